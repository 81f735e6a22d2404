#pragma once
// A small HTTP/1.1 server inside the test process, on 127.0.0.1 and a port
// the system picks. It answers canned replies by path, records what it was
// sent, and can hold a reply back. In TLS mode it serves a throwaway
// self-signed certificate made for 127.0.0.1.
#include <openssl/ssl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct ReceivedRequest {
    std::string method;
    std::string target; // path and query, as on the request line
    std::vector<std::string> headers; // "Name: value" lines, in order
    std::string body;

    // The value of the first header with this name (any case), or empty.
    std::string header(const std::string& name) const;
};

struct CannedReply {
    int status = 200;
    std::vector<std::string> headers;
    std::string body;
    std::chrono::milliseconds delay{0};
    bool held = false; // answered only after release()
    bool silent = false; // never answered (until hangUp()); the client must give up
    // The body never ends: sent again and again, with no length, until the
    // client hangs up.
    bool endless = false;
};

class LocalServer {
public:
    enum class Mode { Http, Tls };

    explicit LocalServer(Mode mode = Mode::Http);
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    int port() const { return _port; }
    // "http://127.0.0.1:<port>" (or https) followed by target.
    std::string url(const std::string& target) const;

    // The reply for a path (the target without its query); others get an
    // empty 200.
    void route(const std::string& path, CannedReply reply);
    // Answers every request not routed above (a stateful model of a service);
    // runs on the connection's thread, one request at a time.
    void handle(std::function<CannedReply(const ReceivedRequest&)> handler);
    // Writes the certificate to a file that a client can name as its CA file.
    void writeCertificate(const std::string& path) const;
    // Lets held replies go.
    void release();
    // Closes the connections of silent replies without an answer, as a server
    // that gave up on them would: the client's request fails at once.
    void hangUp();

    std::vector<ReceivedRequest> received() const;
    size_t connections() const { return _connections; }
    size_t answered() const { return _answered; }
    // The most requests that were being worked on at one moment.
    int maxConcurrent() const { return _maxConcurrent; }
    // The TLS certificate in PEM form (empty for plain HTTP): a client that
    // trusts it as its CA reaches the server over verified TLS.
    const std::string& certificatePem() const { return _certificatePem; }
    // Why the last TLS handshake failed, empty when none did.
    std::string tlsFailure() const;

    // Polls until the condition holds; false when it did not within 10 s.
    static bool waitFor(const std::function<bool()>& condition);

private:
    void acceptLoop();
    void serve(int socket);

    Mode _mode;
    int _listener = -1;
    int _port = 0;
    SSL_CTX* _tls = nullptr;
    std::string _certificatePem;

    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::map<std::string, CannedReply> _routes;
    std::function<CannedReply(const ReceivedRequest&)> _handler;
    std::mutex _handlerMutex; // one request in the handler at a time
    std::vector<ReceivedRequest> _received;
    std::string _tlsFailure;
    bool _released = false;
    bool _hungUp = false;
    int _active = 0;

    std::atomic<size_t> _connections{0};
    std::atomic<size_t> _answered{0};
    std::atomic<int> _maxConcurrent{0};
    std::atomic<bool> _stop{false}; // set under _mutex, so waiters see it
    std::vector<std::thread> _handlers; // touched by the accept thread only
    std::thread _acceptor;
};

// A port on 127.0.0.1 that nothing listens on.
int closedPort();

} // namespace testsupport
