#include "kiln/network/HttpClient.h"

#include <curl/curl.h>

#include <cctype>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kiln/base/Director.h"
#include "kiln/base/Scheduler.h"
#include "kiln/network/HttpRequest.h"
#include "kiln/network/HttpResponse.h"

namespace kiln::network {

namespace {

HttpClient* s_instance = nullptr;

// The only schemes fetched: anything else (file, ftp, ...) would let a
// caller's address reach local files or other services. Redirects keep the
// origin, scheme included, so what began over TLS stays over TLS.
constexpr const char* kAllowedProtocols = "http,https";

// One request's libcurl handle and header list, freed together.
class CurlSession {
public:
    CurlSession()
        : _curl(curl_easy_init())
    {
    }
    ~CurlSession()
    {
        curl_easy_cleanup(_curl);
        curl_slist_free_all(_headers);
    }
    CurlSession(const CurlSession&) = delete;
    CurlSession& operator=(const CurlSession&) = delete;

    CURL* handle() const { return _curl; }

    // Sets one option unless an earlier one failed; the first failure sticks.
    template <typename T>
    CurlSession& set(CURLoption option, T value)
    {
        if (_result == CURLE_OK)
            _result = curl_easy_setopt(_curl, option, value);
        return *this;
    }

    // Builds the header list from the lines, in order, and sets it.
    CurlSession& setHeaders(const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines) {
            curl_slist* longer = curl_slist_append(_headers, line.c_str());
            if (!longer) {
                _result = CURLE_OUT_OF_MEMORY;
                return *this;
            }
            _headers = longer;
        }
        return set(CURLOPT_HTTPHEADER, _headers);
    }

    // Runs the transfer (unless preparing it failed) and reads the status.
    CURLcode perform(long& code)
    {
        if (_result == CURLE_OK)
            _result = curl_easy_perform(_curl);
        if (_result == CURLE_OK)
            _result = curl_easy_getinfo(_curl, CURLINFO_RESPONSE_CODE, &code);
        if (_result != CURLE_OK)
            code = -1;
        return _result;
    }

private:
    CURL* _curl;
    curl_slist* _headers = nullptr;
    CURLcode _result = CURLE_OK;
};

// Where the body or the header lines go, and how much of them is taken.
struct Sink {
    std::vector<char>* bytes;
    size_t limit;
    bool overflowed = false;
};

// The body and header writers: append what arrives up to the sink's limit;
// past it the transfer is refused (libcurl then ends it with a write error).
size_t appendBytes(char* data, size_t size, size_t count, void* target)
{
    auto* sink = static_cast<Sink*>(target);
    const size_t length = size * count;
    if (length > sink->limit || sink->bytes->size() > sink->limit - length) {
        sink->overflowed = true;
        return 0;
    }
    sink->bytes->insert(sink->bytes->end(), data, data + length);
    return length;
}

// Scheme, host and port of an absolute URL, the default port filled in;
// empty when it does not parse.
std::string originOf(const char* url)
{
    std::string origin;
    CURLU* parsed = curl_url();
    if (!parsed)
        return origin;
    if (curl_url_set(parsed, CURLUPART_URL, url, 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        char* port = nullptr;
        if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
            origin = std::string(scheme) + "://" + host + ":" + port;
            for (char& c : origin)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        curl_free(scheme);
        curl_free(host);
        curl_free(port);
    }
    curl_url_cleanup(parsed);
    return origin;
}

// Ends a transfer in progress once the client is being destroyed, so that
// shutting down waits for no server.
int abortOnQuit(void* quit, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<std::atomic<bool>*>(quit)->load() ? 1 : 0;
}

bool isKnownType(HttpRequest::Type type)
{
    using Type = HttpRequest::Type;
    return type == Type::GET || type == Type::POST || type == Type::PUT || type == Type::DELETE;
}

// A line break would end the header line early and start a header (or a
// whole request) of the caller's input's choosing.
bool hasLineBreak(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        if (line.find_first_of("\r\n") != std::string::npos)
            return true;
    }
    return false;
}

struct Outcome {
    bool ok;
    long code;
    std::string error;
};

} // namespace

struct HttpClient::Worker {
    Worker(HttpClient* owner, Scheduler* responseScheduler)
        : client(owner)
        , scheduler(responseScheduler)
    {
        safeRetain(scheduler);
    }

    // Main thread: stops the worker, then releases what it never delivered.
    ~Worker()
    {
        {
            std::lock_guard<std::mutex> lock(requestMutex);
            quit = true;
        }
        wake.notify_one();
        thread.join();
        for (HttpResponse* response : requests)
            response->release();
        for (HttpResponse* response : responses)
            response->release();
        safeRelease(scheduler);
    }

    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void run(const std::weak_ptr<Worker>& self);
    Outcome perform(const HttpRequest& request, std::vector<char>& body, std::vector<char>& header);

    HttpClient* client;
    Scheduler* scheduler; // retained; null when there was no director
    std::mutex requestMutex;
    std::condition_variable wake;
    // Sent and waiting. Each is the response the request will get, made on
    // the main thread at send so that the worker touches no reference count.
    std::deque<HttpResponse*> requests;
    std::mutex responseMutex;
    std::deque<HttpResponse*> responses; // performed, waiting for delivery
    std::atomic<bool> quit{false};
    // Sent and not yet performed to the end (the queue and the transfer).
    std::atomic<int> unfinished{0};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::thread thread;
};

void HttpClient::Worker::run(const std::weak_ptr<Worker>& self)
{
    for (;;) {
        HttpResponse* response;
        {
            std::unique_lock<std::mutex> lock(requestMutex);
            wake.wait(lock, [this] { return quit || !requests.empty(); });
            if (quit)
                return;
            response = requests.front();
            requests.pop_front();
        }

        std::vector<char> body;
        std::vector<char> header;
        const Outcome outcome = perform(*response->getHttpRequest(), body, header);
        response->setSucceed(outcome.ok);
        response->setResponseCode(outcome.code);
        response->setErrorBuffer(outcome.error);
        response->setResponseData(std::move(body));
        response->setResponseHeader(std::move(header));

        {
            std::lock_guard<std::mutex> lock(responseMutex);
            responses.push_back(response);
        }
        if (scheduler) {
            scheduler->performFunctionInKilnThread([owner = client, self] {
                if (!self.expired())
                    owner->dispatchResponseCallbacks();
            });
        }
        --unfinished;
    }
}

Outcome HttpClient::Worker::perform(const HttpRequest& request, std::vector<char>& body,
                                    std::vector<char>& header)
{
    using Type = HttpRequest::Type;
    const Type type = request.getRequestType();
    if (!isKnownType(type))
        return {false, -1, "request type not set"};
    if (hasLineBreak(request.getHeaders()))
        return {false, -1, "header line holds a line break"};

    CurlSession session;
    if (!session.handle())
        return {false, -1, "cannot create a transfer"};

    errorBuffer[0] = '\0';
    const int timeout = request.getTimeout();
    const int connectTimeout = request.getConnectTimeout() > 0 ? request.getConnectTimeout()
        : timeout > 0                                          ? timeout
                                                               : client->getTimeoutForConnect();
    session.set(CURLOPT_ERRORBUFFER, errorBuffer)
        .set(CURLOPT_TIMEOUT, static_cast<long>(timeout > 0 ? timeout : client->getTimeoutForRead()))
        .set(CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeout));
    if (!request.getCaFile().empty())
        session.set(CURLOPT_CAINFO, request.getCaFile().c_str());
    // Timeouts must not raise signals in a multi-threaded program.
    curl_easy_setopt(session.handle(), CURLOPT_NOSIGNAL, 1L);
    session.set(CURLOPT_PROTOCOLS_STR, kAllowedProtocols)
        .set(CURLOPT_XFERINFOFUNCTION, &abortOnQuit)
        .set(CURLOPT_XFERINFODATA, &quit)
        .set(CURLOPT_NOPROGRESS, 0L);
    if (!request.getHeaders().empty())
        session.setHeaders(request.getHeaders());
    const size_t maxBody = HttpClient::kMaxResponseBytes;
    Sink bodySink{&body, maxBody};
    Sink headerSink{&header, HttpClient::kMaxHeaderBytes};
    session.set(CURLOPT_URL, request.getUrl().c_str())
        .set(CURLOPT_WRITEFUNCTION, &appendBytes)
        .set(CURLOPT_WRITEDATA, &bodySink)
        .set(CURLOPT_HEADERFUNCTION, &appendBytes)
        .set(CURLOPT_HEADERDATA, &headerSink)
        // A stated length past the cap is refused before any of it arrives.
        .set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBody))
        // Redirects are followed below, where their target can be checked.
        .set(CURLOPT_FOLLOWLOCATION, 0L);

    const std::vector<char>& data = request.getRequestData();
    const char* fields = data.empty() ? nullptr : data.data();
    switch (type) {
    case Type::GET:
        break;
    case Type::POST:
        session.set(CURLOPT_POST, 1L)
            .set(CURLOPT_POSTFIELDS, fields)
            .set(CURLOPT_POSTFIELDSIZE, static_cast<long>(data.size()));
        break;
    case Type::PUT:
        session.set(CURLOPT_CUSTOMREQUEST, "PUT")
            .set(CURLOPT_POSTFIELDS, fields)
            .set(CURLOPT_POSTFIELDSIZE, static_cast<long>(data.size()));
        break;
    case Type::DELETE:
        session.set(CURLOPT_CUSTOMREQUEST, "DELETE");
        break;
    case Type::UNKNOWN:
        break;
    }

    const bool follows = (type == Type::GET || type == Type::DELETE) && request.getFollowRedirects();
    const std::string origin = originOf(request.getUrl().c_str());
    long code = -1;
    for (int redirects = 0;; ++redirects) {
        const CURLcode result = session.perform(code);
        if (bodySink.overflowed || result == CURLE_FILESIZE_EXCEEDED)
            return {false, -1, "the reply is larger than " + std::to_string(maxBody) + " bytes"};
        if (headerSink.overflowed)
            return {false, -1, "the reply's header lines are longer than " +
                                   std::to_string(HttpClient::kMaxHeaderBytes) + " bytes"};
        if (result != CURLE_OK)
            return {false, -1, errorBuffer[0] ? errorBuffer : curl_easy_strerror(result)};
        if (code >= 200 && code <= 299)
            return {true, code, {}};
        char* location = nullptr;
        if (!follows || code < 300 || code > 399 ||
            curl_easy_getinfo(session.handle(), CURLINFO_REDIRECT_URL, &location) != CURLE_OK || !location)
            return {false, code, errorBuffer[0] ? errorBuffer : "HTTP status " + std::to_string(code)};
        if (origin.empty() || originOf(location) != origin)
            return {false, code, "a redirect to another origin is not followed"};
        if (redirects == HttpClient::kMaxRedirects)
            return {false, code, "more than " + std::to_string(HttpClient::kMaxRedirects) + " redirects"};
        // Only the last reply's body is kept; every reply's header lines are.
        const std::string next = location;
        body.clear();
        session.set(CURLOPT_URL, next.c_str());
    }
}

HttpClient* HttpClient::getInstance()
{
    if (!s_instance)
        s_instance = new HttpClient();
    return s_instance;
}

void HttpClient::destroyInstance()
{
    delete std::exchange(s_instance, nullptr);
}

HttpClient::~HttpClient()
{
    _worker.reset();
}

void HttpClient::send(HttpRequest* request)
{
    if (!_worker) {
        // libcurl's global set-up is not safe to race, so it happens here,
        // on the main thread, before any worker exists.
        static const CURLcode globalInit = curl_global_init(CURL_GLOBAL_DEFAULT);
        (void)globalInit;
        Director* director = Director::getInstance();
        _worker = std::make_shared<Worker>(this, director ? director->getScheduler() : nullptr);
        _worker->thread = std::thread(&Worker::run, _worker.get(), std::weak_ptr<Worker>(_worker));
    }
    if (!request)
        return;

    auto* response = new HttpResponse(request);
    ++_worker->unfinished;
    {
        std::lock_guard<std::mutex> lock(_worker->requestMutex);
        _worker->requests.push_back(response);
    }
    _worker->wake.notify_one();
}

int HttpClient::unfinishedRequests() const
{
    return _worker ? _worker->unfinished.load() : 0;
}

void HttpClient::dispatchResponseCallbacks()
{
    if (!_worker)
        return;
    HttpResponse* response;
    {
        std::lock_guard<std::mutex> lock(_worker->responseMutex);
        if (_worker->responses.empty())
            return;
        response = _worker->responses.front();
        _worker->responses.pop_front();
    }

    // The callback may destroy the client: nothing below touches it.
    const HttpRequest* request = response->getHttpRequest();
    if (request->getResponseCallback())
        request->getResponseCallback()(this, response);
    else if (request->getTarget() && request->getSelector())
        (request->getTarget()->*request->getSelector())(this, response);
    response->release();
}

} // namespace kiln::network
