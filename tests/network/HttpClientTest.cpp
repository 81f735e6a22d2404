// The HTTP client against a server inside the test process: what reaches the
// server, what comes back, when and on which thread the callback runs, the
// order of requests, failures, the refused forms, and shutting down.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/DirectorTestSupport.h"
#include "support/TempDir.h"
#include "kiln/network/HttpClient.h"
#include "kiln/network/HttpRequest.h"
#include "kiln/network/HttpResponse.h"
#include "network/LocalServer.h"
#include "support/PumpUntil.h"

using kiln::network::HttpClient;
using kiln::network::HttpRequest;
using kiln::network::HttpResponse;
using testsupport::CannedReply;
using testsupport::LocalServer;
using Type = HttpRequest::Type;

namespace {

// What a callback saw, copied out of the response.
struct Delivery {
    std::string tag;
    bool succeed = false;
    // Stays 0 in a Delivery that was never filled in. The client reports -1 when a request fails
    // without a usable HTTP reply, so the two can be told apart.
    int64_t code = 0;
    std::string body;
    std::string header;
    std::string error;
    std::thread::id thread;
};

// Counts its destruction, to show when the client lets a request go.
class TrackedRequest : public HttpRequest {
public:
    // The counter belongs to the test and must outlive every request that points to it, because
    // the destructor writes through the pointer.
    explicit TrackedRequest(int* destroyed)
        : _destroyed(destroyed)
    {
    }
    ~TrackedRequest() override { ++*_destroyed; }

private:
    int* _destroyed;
};

// A target of the older callback form.
class Receiver : public kiln::Ref {
public:
    // Copies the code instead of keeping the response. The client pointer is stored for comparison
    // only.
    void onResponse(HttpClient* client, HttpResponse* response)
    {
        clients.push_back(client);
        codes.push_back(response->getResponseCode());
    }

    std::vector<HttpClient*> clients;
    std::vector<int64_t> codes;
};

// Every test gets a server and a delivery list of its own, while the client is a singleton that
// has to be torn down between tests.
class HttpClientTest : public testsupport::DirectorFixture {
protected:
    void TearDown() override
    {
        // The client must go before the base fixture and the members. Its requests hold callbacks
        // that capture this fixture, and its deliveries run through the scheduler.
        HttpClient::destroyInstance();
        DirectorFixture::TearDown();
    }

    // A request whose callback records its response in _deliveries.
    HttpRequest* makeRequest(Type type, const std::string& url, const std::string& tag = {},
                             HttpRequest* request = new HttpRequest())
    {
        // The caller owns the one reference of the returned request and gives it up through
        // send(). The default argument is evaluated at each call, so every call gets a new
        // request.
        request->setRequestType(type);
        request->setUrl(url);
        request->setTag(tag);
        // A test that sets another function object afterwards replaces this one, and nothing is
        // then recorded here.
        request->setResponseCallback([this](HttpClient* client, HttpResponse* response) {
            EXPECT_EQ(client, HttpClient::getInstance());
            // Body and header are byte buffers without a terminator, so they are copied by their
            // ranges while the response is at hand.
            const auto& body = response->getResponseData();
            const auto& header = response->getResponseHeader();
            _deliveries.push_back({response->getHttpRequest()->getTag(), response->isSucceed(),
                                   response->getResponseCode(), std::string(body.begin(), body.end()),
                                   std::string(header.begin(), header.end()), response->getErrorBuffer(),
                                   std::this_thread::get_id()});
        });
        return request;
    }

    // Sends and lets go at once, as the game does.
    void send(HttpRequest* request)
    {
        // After the release the client's reference is what keeps the request alive, so the caller
        // must not use the pointer again.
        HttpClient::getInstance()->send(request);
        request->release();
    }

    // Runs frames until the condition holds; false after 10 s.
    bool pumpUntil(const std::function<bool()>& condition)
    {
        return testsupport::pumpUntil([this] { frame(); }, condition, std::chrono::seconds(10));
    }

    // Sends one request and waits for its delivery.
    Delivery fetch(HttpRequest* request)
    {
        // Counting from the present size lets a test call fetch() repeatedly. It returns the
        // newest delivery, so no other request should be pending at that time.
        const size_t before = _deliveries.size();
        send(request);
        EXPECT_TRUE(pumpUntil([&] { return _deliveries.size() > before; })) << "no response delivered";
        // After a timeout the list may be empty, where back() would be undefined. A default
        // Delivery lets the caller's own checks fail instead.
        return _deliveries.size() > before ? _deliveries.back() : Delivery{};
    }

    // Runs frames for a while, for tests that expect nothing to happen.
    void pumpFor(std::chrono::milliseconds duration)
    {
        // Frames keep running so that a stray delivery would have its chance to arrive; the short
        // sleep leaves time to the other threads.
        const auto end = std::chrono::steady_clock::now() + duration;
        while (std::chrono::steady_clock::now() < end) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    LocalServer _server;
    std::vector<Delivery> _deliveries;
};

// One row for each request type: the method name expected on the wire, which also names the test,
// and whether the request's data may reach the server.
struct MethodCase {
    Type type;
    const char* method;
    bool sendsBody;
};

class HttpMethodTest : public HttpClientTest, public ::testing::WithParamInterface<MethodCase> {};

TEST_P(HttpMethodTest, ReachesTheServerAndBringsTheReplyBack)
{
    const MethodCase& c = GetParam();
    // The route is set without the query that the request carries, so the server matches on the
    // path alone.
    _server.route("/items", {200, {"X-Reply: yes"}, "reply body"});
    HttpRequest* request = makeRequest(c.type, _server.url("/items?id=7&page=2"), "tagged");
    // The data is set for GET and DELETE too, where it must not be sent: the body check below then
    // expects an empty string.
    const std::string data = "name=kiln&level=3";
    request->setRequestData(data.data(), data.size());
    request->setHeaders({"X-Game: marlwick", "Content-Type: application/json", "X-Order: second"});

    const Delivery delivery = fetch(request);

    const auto received = _server.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, c.method);
    EXPECT_EQ(received[0].target, "/items?id=7&page=2");
    EXPECT_EQ(received[0].header("X-Game"), "marlwick");
    EXPECT_EQ(received[0].header("Content-Type"), "application/json");
    // The raw lines are compared by their position in the list, which header() cannot show.
    const auto& lines = received[0].headers;
    const auto first = std::find(lines.begin(), lines.end(), "X-Game: marlwick");
    const auto second = std::find(lines.begin(), lines.end(), "X-Order: second");
    EXPECT_LT(first, second) << "header lines keep their order";
    EXPECT_EQ(received[0].body, c.sendsBody ? data : "");

    EXPECT_EQ(delivery.tag, "tagged");
    EXPECT_TRUE(delivery.succeed);
    EXPECT_EQ(delivery.code, 200);
    EXPECT_EQ(delivery.body, "reply body");
    // The header buffer starts with the status line and keeps the line ends, so it is the raw text
    // of the reply's head.
    EXPECT_NE(delivery.header.find("HTTP/1.1 200"), std::string::npos);
    EXPECT_NE(delivery.header.find("X-Reply: yes\r\n"), std::string::npos);
    EXPECT_EQ(delivery.error, "");
    EXPECT_EQ(delivery.thread, std::this_thread::get_id());
}

INSTANTIATE_TEST_SUITE_P(Methods, HttpMethodTest,
                         ::testing::Values(MethodCase{Type::GET, "GET", false}, MethodCase{Type::POST, "POST", true},
                                           MethodCase{Type::PUT, "PUT", true},
                                           MethodCase{Type::DELETE, "DELETE", false}),
                         [](const auto& testParam) { return std::string(testParam.param.method); });

TEST_F(HttpClientTest, OnlyA2xxStatusSucceedsAndAFailedOneKeepsItsBody)
{
    // The rows meet at the upper edge of success: 299 still succeeds and 300 does not. The 300
    // reply has no Location, so no redirect comes into play.
    const struct {
        int status;
        bool succeed;
    } cases[] = {{200, true}, {204, true}, {299, true}, {300, false}, {404, false}, {500, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // A 204 reply carries no content in HTTP, so its expected body is empty.
        const std::string body = c.status == 204 ? "" : "status " + std::to_string(c.status);
        _server.route("/status", {c.status, {}, body});
        const Delivery delivery = fetch(makeRequest(Type::POST, _server.url("/status")));
        EXPECT_EQ(delivery.succeed, c.succeed);
        EXPECT_EQ(delivery.code, c.status);
        EXPECT_EQ(delivery.body, body);
        // The error text is filled for a bad status as well, even though the transfer itself
        // worked and the body arrived.
        EXPECT_EQ(delivery.error.empty(), c.succeed) << delivery.error;
    }
}

TEST_F(HttpClientTest, PostAndPutWithoutBodySendAnEmptyOne)
{
    for (const Type type : {Type::POST, Type::PUT}) {
        // No route is set for this path: the server answers such paths with a success, which other
        // tests here also rely on.
        const Delivery delivery = fetch(makeRequest(type, _server.url("/empty")));
        EXPECT_TRUE(delivery.succeed) << delivery.error;
    }
    const auto received = _server.received();
    ASSERT_EQ(received.size(), 2u);
    for (const auto& request : received) {
        // The length must be stated even for an empty body, so that the server knows at once that
        // none follows.
        EXPECT_EQ(request.header("Content-Length"), "0");
        EXPECT_EQ(request.body, "");
    }
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[1].method, "PUT");
}

TEST_F(HttpClientTest, GetAndDeleteFollowRedirectsButPostAndPutDoNot)
{
    _server.route("/moved", {302, {"Location: /target"}, "moved"});
    _server.route("/target", {200, {}, "arrived"});
    const struct {
        Type type;
        const char* method;
        bool follows;
    } cases[] = {{Type::GET, "GET", true},
                 {Type::DELETE, "DELETE", true},
                 {Type::POST, "POST", false},
                 {Type::PUT, "PUT", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        // The server's list grows over all cases, so each case counts from where the last one
        // ended.
        const size_t before = _server.received().size();
        const Delivery delivery = fetch(makeRequest(c.type, _server.url("/moved")));
        const auto received = _server.received();
        // A followed redirect costs two requests, /moved and then /target; otherwise /moved is the
        // last one.
        ASSERT_EQ(received.size(), before + (c.follows ? 2 : 1));
        if (c.follows) {
            EXPECT_EQ(received.back().target, "/target");
            // The method survives the redirect: a DELETE arrives at /target as a DELETE and does
            // not turn into a GET.
            EXPECT_EQ(received.back().method, c.method);
        }
        EXPECT_EQ(delivery.succeed, c.follows);
        EXPECT_EQ(delivery.code, c.follows ? 200 : 302);
        EXPECT_EQ(delivery.body, c.follows ? "arrived" : "moved");
    }
}

TEST_F(HttpClientTest, RedirectsStayWithinTheirOriginAndAreFewAndALoopEnds)
{
    // A second server on its own port. It would answer 200 if asked, so a redirect that crossed
    // over would show in the code, the body and its list.
    LocalServer other;
    other.route("/target", {200, {}, "elsewhere"});
    // This leads to the same server and port under another host name. An origin is compared by
    // name, so this counts as foreign even though the route for it exists.
    const std::string sameHostOtherName =
        "http://localhost:" + std::to_string(_server.port()) + "/target";
    _server.route("/target", {200, {}, "arrived"});
    _server.route("/to-other-port", {302, {"Location: " + other.url("/target")}, "moved"});
    _server.route("/to-other-host", {302, {"Location: " + sameHostOtherName}, "moved"});
    _server.route("/loop", {302, {"Location: /loop"}, "again"});
    // Each hop of a chain within the origin: followed up to the limit.
    for (int hop = 0; hop < HttpClient::kMaxRedirects; ++hop)
        _server.route("/chain" + std::to_string(hop),
                      {301, {"Location: /chain" + std::to_string(hop + 1)}, "on"});
    _server.route("/chain" + std::to_string(HttpClient::kMaxRedirects), {200, {}, "end of the chain"});

    // A refused redirect ends with its own 302 and body after a single request. The loop and the
    // chain both use the whole limit: with a limit of 3, /chain0 to /chain2 redirect and /chain3
    // answers, which makes 4 requests. The loop also makes 4, and its last 302 becomes the result.
    const struct {
        const char* path;
        bool succeed;
        int64_t code;
        size_t requests; // that reached our server
        const char* body;
    } cases[] = {
        {"/to-other-port", false, 302, 1, "moved"},
        {"/to-other-host", false, 302, 1, "moved"},
        {"/loop", false, 302, HttpClient::kMaxRedirects + 1, "again"},
        {"/chain0", true, 200, HttpClient::kMaxRedirects + 1, "end of the chain"},
    };
    // GET and DELETE are the types that follow redirects, so the limits are tried on both.
    for (Type type : {Type::GET, Type::DELETE})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.path) + (type == Type::GET ? " GET" : " DELETE"));
            const size_t before = _server.received().size();
            const Delivery delivery = fetch(makeRequest(type, _server.url(c.path)));
            EXPECT_EQ(delivery.succeed, c.succeed) << delivery.error;
            EXPECT_EQ(delivery.code, c.code);
            EXPECT_EQ(delivery.body, c.body);
            EXPECT_EQ(_server.received().size() - before, c.requests);
        }
    EXPECT_TRUE(other.received().empty()) << "another origin is never asked";
}

TEST_F(HttpClientTest, AReplyPastItsCapFailsTheRequestWithoutHoldingIt)
{
    const size_t cap = HttpClient::kMaxResponseBytes;
    CannedReply endless;
    endless.endless = true;
    // The endless reply is built from a block of 64 KiB, that is 65536 bytes.
    endless.body = std::string(64 << 10, 'x');
    _server.route("/endless", endless);
    _server.route("/past", {200, {}, std::string(cap + 1, 'p')});
    _server.route("/full", {200, {}, std::string(cap, 'f')});

    // The first case has no end the client could wait for, so it must stop while reading. The
    // other two lie on either side of the limit: cap + 1 fails and cap passes, so the limit itself
    // is still allowed.
    const struct {
        const char* what;
        const char* path;
        bool succeed;
    } cases[] = {
        {"a body that never ends", "/endless", false},
        {"a stated length one past the cap", "/past", false},
        {"a body of exactly the cap", "/full", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Delivery delivery = fetch(makeRequest(Type::GET, _server.url(c.path)));
        EXPECT_EQ(delivery.succeed, c.succeed);
        if (c.succeed) {
            EXPECT_EQ(delivery.body.size(), cap);
        } else {
            // The server answered /past with 200, but a reply that is cut off counts as a failed
            // transfer and its status is not passed on.
            EXPECT_EQ(delivery.code, -1);
            EXPECT_NE(delivery.error.find("larger than"), std::string::npos) << delivery.error;
            // What was read before the stop may be delivered, but never more than the cap.
            EXPECT_LE(delivery.body.size(), cap);
        }
    }
    // The worker carries on.
    EXPECT_TRUE(fetch(makeRequest(Type::GET, _server.url("/headers"))).succeed);
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAreFetched)
{
    // A redirect may not lead to a local file either.
    _server.route("/to-file", {302, {"Location: file:///etc/passwd"}, ""});
    // The ftp and dict addresses point at our own server's port, so an attempt to use them would
    // show in its connection count.
    const std::string urls[] = {"file:///etc/passwd", "ftp://127.0.0.1:" + std::to_string(_server.port()) + "/x",
                                "dict://127.0.0.1:" + std::to_string(_server.port()) + "/d:word",
                                _server.url("/to-file")};
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        const Delivery delivery = fetch(makeRequest(Type::GET, url));
        EXPECT_FALSE(delivery.succeed);
        // The redirect ends the request with its own status: not followed.
        EXPECT_EQ(delivery.code, url == _server.url("/to-file") ? 302 : -1);
        EXPECT_NE(delivery.error, "");
        // A typical password file has a line starting with root:, so finding this text would mean
        // that the local file had been read.
        EXPECT_EQ(delivery.body.find("root:"), std::string::npos);
    }
    // Only the redirecting request reached the server.
    EXPECT_EQ(_server.connections(), 1u);
}

TEST_F(HttpClientTest, AHeaderLineWithALineBreakFailsTheRequestUnsent)
{
    // The lines cover CR LF, a lone LF, a lone CR, and an empty line that would end the header
    // block and start a second request on the same connection.
    const std::string injected[] = {"X-A: 1\r\nX-Injected: 2", "X-A: 1\nX-Injected: 2", "X-A: 1\rX-Injected: 2",
                                    "X-A: 1\r\n\r\nGET /smuggled HTTP/1.1"};
    for (const std::string& line : injected) {
        HttpRequest* request = makeRequest(Type::POST, _server.url("/headers"));
        // One good line goes first: a single bad line must fail the whole request, not just be
        // left out.
        request->setHeaders({"X-Fine: yes", line});
        const Delivery delivery = fetch(request);
        EXPECT_FALSE(delivery.succeed);
        EXPECT_EQ(delivery.code, -1);
        EXPECT_NE(delivery.error, "");
    }
    // Not even a connection was opened, so the lines are checked before the transfer begins.
    EXPECT_EQ(_server.connections(), 0u);

    // The worker carries on with the next request.
    HttpRequest* clean = makeRequest(Type::GET, _server.url("/headers"));
    clean->setHeaders({"X-Fine: yes"});
    EXPECT_TRUE(fetch(clean).succeed);
}

TEST_F(HttpClientTest, AnUnreachableServerFailsWithLibcurlsText)
{
    const Delivery delivery
        = fetch(makeRequest(Type::GET, "http://127.0.0.1:" + std::to_string(testsupport::closedPort()) + "/"));
    EXPECT_FALSE(delivery.succeed);
    EXPECT_EQ(delivery.code, -1);
    // The first letter is left out so that both "Connect" and "connect" match, whatever the
    // wording of the libcurl in use.
    EXPECT_NE(delivery.error.find("onnect"), std::string::npos) << delivery.error;
}

TEST_F(HttpClientTest, ASilentServerTimesOut)
{
    CannedReply silent;
    silent.silent = true;
    _server.route("/silent", silent);
    // The value is in seconds and belongs to the client, not to a single request.
    HttpClient::getInstance()->setTimeoutForRead(1);

    const auto start = std::chrono::steady_clock::now();
    const Delivery delivery = fetch(makeRequest(Type::GET, _server.url("/silent")));
    const auto elapsed = std::chrono::steady_clock::now() - start;

    EXPECT_FALSE(delivery.succeed);
    EXPECT_EQ(delivery.code, -1);
    EXPECT_NE(delivery.error.find("timed out"), std::string::npos) << delivery.error;
    // The lower bound shows that the request really waited and did not fail at once. It lies a
    // little under the full second to leave room for timer precision; the upper bound is the 10 s
    // of fetch().
    EXPECT_GE(elapsed, std::chrono::milliseconds(900));
}

TEST_F(HttpClientTest, ATimeoutChangedAfterSendAppliesToRequestsNotYetStarted)
{
    CannedReply gate;
    // A held reply is kept back until release() is called on the server.
    gate.held = true;
    CannedReply silent;
    silent.silent = true;
    _server.route("/gate", gate);
    _server.route("/silent", silent);

    // The first request keeps the worker busy while the second waits its turn.
    send(makeRequest(Type::GET, _server.url("/gate"), "gate"));
    // The gate request must have started before the timeout changes, or it would also come under
    // the new value and the test would prove nothing about waiting requests.
    ASSERT_TRUE(LocalServer::waitFor([&] { return _server.received().size() == 1; }));
    send(makeRequest(Type::GET, _server.url("/silent"), "silent"));
    // Set after both sends but before the gate opens, so the silent request is still in the queue
    // when the value changes.
    HttpClient::getInstance()->setTimeoutForRead(1);
    _server.release();

    // With the 60 s default the silent request would outlast the wait.
    ASSERT_TRUE(pumpUntil([&] { return _deliveries.size() == 2; }));
    EXPECT_TRUE(_deliveries[0].succeed);
    EXPECT_EQ(_deliveries[1].tag, "silent");
    EXPECT_NE(_deliveries[1].error.find("timed out"), std::string::npos) << _deliveries[1].error;
}

TEST_F(HttpClientTest, RequestsRunOneAtATimeAndAreDeliveredInOrder)
{
    CannedReply slow;
    // The delay makes any overlap visible: if two requests ran at once, the server would count
    // more than one.
    slow.delay = std::chrono::milliseconds(100);
    _server.route("/slow", slow);
    for (const char* tag : {"a", "b", "c"})
        send(makeRequest(Type::GET, _server.url(std::string("/slow?") + tag), tag));

    ASSERT_TRUE(pumpUntil([&] { return _deliveries.size() == 3; }));
    // Two orders are checked: the one in which the requests reached the server, by their query,
    // and the one in which the callbacks ran, by their tags.
    const auto received = _server.received();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].target, "/slow?a");
    EXPECT_EQ(received[1].target, "/slow?b");
    EXPECT_EQ(received[2].target, "/slow?c");
    EXPECT_EQ(_server.maxConcurrent(), 1);
    EXPECT_EQ(_deliveries[0].tag, "a");
    EXPECT_EQ(_deliveries[1].tag, "b");
    EXPECT_EQ(_deliveries[2].tag, "c");
}

TEST_F(HttpClientTest, CallbacksRunOnlyInsideTheSchedulersUpdate)
{
    send(makeRequest(Type::GET, _server.url("/")));
    // This wait runs no frames, unlike pumpUntil(). The reply is out, and the pause after it gives
    // the worker time to finish its part.
    ASSERT_TRUE(LocalServer::waitFor([&] { return _server.answered() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(_deliveries.empty()) << "delivered without a frame";

    ASSERT_TRUE(pumpUntil([&] { return !_deliveries.empty(); }));
    EXPECT_EQ(_deliveries[0].thread, std::this_thread::get_id());
}

TEST_F(HttpClientTest, TheClientKeepsTheRequestUntilItsResponseIsDelivered)
{
    int destroyed = 0;
    int userData = 0;
    HttpRequest* request = makeRequest(Type::GET, _server.url("/"), "kept", new TrackedRequest(&destroyed));
    request->setUserData(&userData);
    // Replaces the callback from makeRequest() to look at the request while its response is being
    // delivered.
    request->setResponseCallback([&](HttpClient*, HttpResponse* response) {
        EXPECT_EQ(destroyed, 0);
        EXPECT_EQ(response->getHttpRequest()->getTag(), "kept");
        EXPECT_EQ(response->getHttpRequest()->getUserData(), &userData);
        // An empty entry is enough here: it tells the wait below that the callback ran.
        _deliveries.push_back({});
    });
    // The test's own reference ends inside send(), so a count still at 0 afterwards proves that
    // the client holds one.
    send(request);
    EXPECT_EQ(destroyed, 0);

    ASSERT_TRUE(pumpUntil([&] { return !_deliveries.empty(); }));
    // The client lets go in the same frame that delivers the response; the test runs no further
    // frame before this check.
    EXPECT_EQ(destroyed, 1);
}

TEST_F(HttpClientTest, ARequestWithoutTypeIsNotSentAndFails)
{
    // The callback is still called, with a failure, so a sender waiting for its answer is not left
    // hanging.
    const Delivery delivery = fetch(makeRequest(Type::UNKNOWN, _server.url("/")));
    EXPECT_FALSE(delivery.succeed);
    EXPECT_EQ(delivery.code, -1);
    EXPECT_NE(delivery.error, "");
    EXPECT_EQ(_server.connections(), 0u);
}

TEST_F(HttpClientTest, ANullRequestIsIgnored)
{
    HttpClient::getInstance()->send(nullptr);
    // A real request behind the null one shows that the queue still works. The extra frames then
    // give a stray second delivery time to turn up.
    fetch(makeRequest(Type::GET, _server.url("/"), "real"));
    pumpFor(std::chrono::milliseconds(50));
    ASSERT_EQ(_deliveries.size(), 1u);
    EXPECT_EQ(_deliveries[0].tag, "real");
}

TEST_F(HttpClientTest, TheTargetAndSelectorFormHoldsItsTarget)
{
    auto* receiver = new Receiver();
    auto* request = new HttpRequest();
    request->setRequestType(Type::GET);
    request->setUrl(_server.url("/"));
    request->setResponseCallback(receiver, kiln::network::responseSelector(&Receiver::onResponse));
    // One reference is the test's and the other is held by the request from the moment the
    // callback is set.
    EXPECT_EQ(receiver->getReferenceCount(), 2u);
    send(request);

    ASSERT_TRUE(pumpUntil([&] { return !receiver->codes.empty(); }));
    EXPECT_EQ(receiver->codes, std::vector<int64_t>{200});
    EXPECT_EQ(receiver->clients, std::vector<HttpClient*>{HttpClient::getInstance()});
    EXPECT_EQ(receiver->getReferenceCount(), 1u) << "the finished request let its target go";

    // A function object, when set too, is the one called.
    HttpRequest* both = makeRequest(Type::GET, _server.url("/"));
    // The function object from makeRequest() is still in place, so this request has both forms.
    // The fetch sees its delivery while the receiver's list stays at one entry.
    both->setResponseCallback(receiver, kiln::network::responseSelector(&Receiver::onResponse));
    fetch(both);
    EXPECT_EQ(receiver->codes.size(), 1u);
    receiver->release();
}

// Four requests are caught at different stages: answered, in progress, and two in the queue. All
// must be released, and none may call back.
TEST_F(HttpClientTest, DestroyingTheClientDropsWhatItHasNotDelivered)
{
    CannedReply silent;
    silent.silent = true;
    _server.route("/silent", silent);
    int destroyed = 0;
    auto* receiver = new Receiver();

    // Answered but not yet delivered: no frame runs before the shutdown.
    send(makeRequest(Type::GET, _server.url("/done"), "done", new TrackedRequest(&destroyed)));
    // Waiting without frames keeps the first response undelivered, which is the state this test
    // needs.
    ASSERT_TRUE(LocalServer::waitFor([&] { return _server.answered() == 1; }));
    // In progress when the client goes.
    send(makeRequest(Type::GET, _server.url("/silent"), "running", new TrackedRequest(&destroyed)));
    ASSERT_TRUE(LocalServer::waitFor([&] { return _server.received().size() == 2; }));
    // Still queued.
    send(makeRequest(Type::GET, _server.url("/queued"), "queued", new TrackedRequest(&destroyed)));
    // This one uses the target form, so the receiver's reference count can show that a dropped
    // request also lets its target go.
    auto* held = new TrackedRequest(&destroyed);
    held->setRequestType(Type::GET);
    held->setUrl(_server.url("/queued"));
    held->setResponseCallback(receiver, kiln::network::responseSelector(&Receiver::onResponse));
    send(held);

    const auto start = std::chrono::steady_clock::now();
    HttpClient::destroyInstance();
    // The bound is far below the 60 s read timeout, so the shutdown has to break off the running
    // transfer instead of waiting for it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5))
        << "shutting down waited for the silent server";

    EXPECT_EQ(destroyed, 4);
    EXPECT_EQ(receiver->getReferenceCount(), 1u);
    // Frames run after the shutdown to bring out any delivery still left with the scheduler.
    pumpFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(_deliveries.empty());
    EXPECT_TRUE(receiver->codes.empty());
    EXPECT_EQ(_server.received().size(), 2u) << "queued requests were not performed";
    receiver->release();

    // A fresh client starts over with the default timeouts.
    HttpClient* fresh = HttpClient::getInstance();
    EXPECT_EQ(fresh->getTimeoutForConnect(), 30);
    EXPECT_EQ(fresh->getTimeoutForRead(), 60);
    EXPECT_TRUE(fetch(makeRequest(Type::GET, _server.url("/again"), "again")).succeed);
    EXPECT_EQ(_deliveries.size(), 1u);
}

TEST_F(HttpClientTest, ACallbackMayDestroyTheClient)
{
    CannedReply slow;
    slow.delay = std::chrono::milliseconds(50);
    _server.route("/slow", slow);
    HttpRequest* first = makeRequest(Type::GET, _server.url("/first"));
    first->setResponseCallback([&](HttpClient*, HttpResponse*) {
        // The delivery is recorded before the client goes, so the callback touches nothing it
        // captured once its request may be gone.
        _deliveries.push_back({});
        HttpClient::destroyInstance();
    });
    send(first);
    // This request waits behind the first and keeps the callback that records. A second entry in
    // the list would mean that it outlived its client.
    send(makeRequest(Type::GET, _server.url("/slow"), "second"));

    ASSERT_TRUE(pumpUntil([&] { return !_deliveries.empty(); }));
    pumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(_deliveries.size(), 1u);
}

// Adds a TLS server beside the plain one, so a test can send a request from one to the other.
class HttpsTest : public HttpClientTest {
protected:
    LocalServer _tlsServer{LocalServer::Mode::Tls};
};

TEST_F(HttpsTest, ASelfSignedCertificateIsRejected)
{
    const Delivery delivery = fetch(makeRequest(Type::GET, _tlsServer.url("/secret")));
    EXPECT_FALSE(delivery.succeed);
    EXPECT_EQ(delivery.code, -1);
    EXPECT_NE(delivery.error.find("certificate"), std::string::npos) << delivery.error;
    // The connection is made, but the handshake fails before any request is sent, so the server
    // has seen a connection and no request.
    EXPECT_EQ(_tlsServer.connections(), 1u);
    EXPECT_TRUE(_tlsServer.received().empty());
    // The server notices the failed handshake on its own side and perhaps later than the client,
    // so its report is waited for.
    EXPECT_TRUE(LocalServer::waitFor([&] { return !_tlsServer.tlsFailure().empty(); }));
}

} // namespace

namespace {

TEST_F(HttpsTest, AVerifiedRequestIsNeverRedirectedToPlainHttp)
{
    const testsupport::TempDir folder("https-test");
    const std::string caFile = (folder.path() / "ca.pem").string();
    // Given as the CA file of a request, the server's own certificate is accepted. Without it
    // every fetch here would fail at the handshake and never reach a redirect.
    _tlsServer.writeCertificate(caFile);
    _server.route("/target", {200, {}, "in the clear"});
    _tlsServer.route("/down", {302, {"Location: " + _server.url("/target")}, "moved"});
    // The counterpart to /down: a redirect within the TLS server is still followed, so the refusal
    // above comes from the change to plain HTTP and not from redirects being off under TLS.
    _tlsServer.route("/across", {302, {"Location: /landed"}, "moved"});
    _tlsServer.route("/landed", {200, {}, "still secure"});

    HttpRequest* down = makeRequest(Type::GET, _tlsServer.url("/down"));
    down->setCaFile(caFile);
    const Delivery refused = fetch(down);
    EXPECT_FALSE(refused.succeed);
    EXPECT_EQ(refused.body.find("in the clear"), std::string::npos);
    EXPECT_TRUE(_server.received().empty()) << "the plain server was never asked";

    HttpRequest* across = makeRequest(Type::GET, _tlsServer.url("/across"));
    across->setCaFile(caFile);
    const Delivery followed = fetch(across);
    EXPECT_TRUE(followed.succeed) << followed.error;
    EXPECT_EQ(followed.body, "still secure");
}

} // namespace

// A request counts as unfinished while it waits its turn and while it is
// performed; once its transfer is over its delivery waits on the scheduler
// and it counts no more: a driver that waits for none to be unfinished
// after each frame gets every reply at the frame after.
TEST_F(HttpClientTest, UnfinishedRequestsAreThoseQueuedOrBeingPerformed)
{
    CannedReply gate;
    gate.held = true;
    _server.route("/gate", gate);
    _server.route("/next", {200, {}, "next"});
    EXPECT_EQ(HttpClient::getInstance()->unfinishedRequests(), 0);

    send(makeRequest(Type::GET, _server.url("/gate"), "gate"));
    // With the gate request at the server and its reply held, the count of 2 below is exactly one
    // being performed and one queued.
    ASSERT_TRUE(LocalServer::waitFor([&] { return _server.received().size() == 1; }));
    send(makeRequest(Type::GET, _server.url("/next"), "next"));
    // A frame while the gate is shut has nothing to deliver and must not change the count.
    frame();
    EXPECT_EQ(HttpClient::getInstance()->unfinishedRequests(), 2);
    EXPECT_TRUE(_deliveries.empty());

    _server.release();
    // Waits without frames, so the count has to fall through the worker alone. It reaches 0 only
    // after /next has been performed too.
    ASSERT_TRUE(LocalServer::waitFor([] { return HttpClient::getInstance()->unfinishedRequests() == 0; }));
    EXPECT_TRUE(_deliveries.empty()) << "nothing is delivered between frames";
    frame();
    ASSERT_EQ(_deliveries.size(), 2u) << "both deliveries wait on the scheduler for the next frame";
    EXPECT_EQ(_deliveries[0].tag, "gate");
    EXPECT_EQ(_deliveries[1].tag, "next");
    EXPECT_EQ(HttpClient::getInstance()->unfinishedRequests(), 0);
}
