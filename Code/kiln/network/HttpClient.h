#pragma once
// The engine's asynchronous HTTP client.
//
// One worker thread performs the requests one at a time, in the order they
// were sent, through libcurl. Each response is handed back through the
// scheduler of the director current at the first send, so callbacks run on
// the main thread at the end of a scheduler update, never on the worker.
//
// Only http and https are fetched (redirects included); TLS peers are always
// verified. GET and DELETE follow a few redirects within their own origin,
// never to another. A reply's body is capped (a server that never stops
// sending fails the request instead of filling memory), and so are its
// header lines. Every failure comes back as a response that is not
// succeeded, with the status (-1 when none was obtained) and an error text.
//
// Reference counts belong to the main thread, so the worker never retains or
// releases: the response (holding its request) is made when the request is
// sent, and the last reference goes on the main thread, after delivery or
// when the client is destroyed.
#include <atomic>
#include <cstddef>
#include <memory>

namespace kiln::network {

class HttpRequest;

class HttpClient {
public:
    // The largest reply body a request takes.
    static constexpr size_t kMaxResponseBytes = size_t{4} << 20;
    // The header lines of one request's replies, redirects included.
    static constexpr size_t kMaxHeaderBytes = size_t{256} << 10;
    // Redirects followed within one origin before the request fails.
    static constexpr int kMaxRedirects = 5;

    // The shared client, made on first use with timeouts of 30 s (connect)
    // and 60 s (whole transfer). Making it starts no thread.
    static HttpClient* getInstance();
    // Stops the worker and drops what it has not delivered: queued requests
    // are not performed, a transfer in progress is aborted, and no callback
    // runs for any of them. Callbacks may call this.
    static void destroyInstance();

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Queues the request (a null one is ignored); the first send starts the
    // worker. The client holds the request until its response is delivered.
    void send(HttpRequest* request);

    // Read by the worker as it prepares each request, so a change applies to
    // every request not yet started, queued ones included.
    void setTimeoutForConnect(int seconds) { _timeoutForConnect = seconds; }
    int getTimeoutForConnect() const { return _timeoutForConnect; }
    void setTimeoutForRead(int seconds) { _timeoutForRead = seconds; }
    int getTimeoutForRead() const { return _timeoutForRead; }

    // Requests sent whose transfer has not finished yet (queued or being
    // performed); a finished one counts no more once its delivery is on the
    // scheduler. For drivers that want every reply delivered at the frame
    // after its request, as on a quick network.
    int unfinishedRequests() const;

    // Main thread: hands the oldest finished response to its request's
    // callback, then releases it. The worker schedules one call per response.
    void dispatchResponseCallbacks();

private:
    struct Worker;

    HttpClient() = default;
    virtual ~HttpClient();

    std::atomic<int> _timeoutForConnect{30};
    std::atomic<int> _timeoutForRead{60};
    // Made by the first send. Functions queued on the scheduler hold it
    // weakly, so one that runs after the client is gone does nothing.
    std::shared_ptr<Worker> _worker;
};

} // namespace kiln::network
