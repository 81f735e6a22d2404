// Pictures fetched into the texture cache: callbacks, owners cancelling,
// shared keys, refused addresses, the size cap and a manager destroyed while
// a download is in flight. A small HTTP server in the test process answers.
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "Download/DownloadManager.h"
#include "kiln/network/HttpClient.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"
#include "rendering/DirectorGLFixture.h"

namespace {

// Answers GET requests with the body routed to their path (404 otherwise),
// one connection at a time, and counts them.
class TinyHttpServer {
public:
    // Listens before the thread starts, so once the constructor returns the port is known and
    // connections can queue, even if the thread has not reached accept yet.
    TinyHttpServer()
    {
        mListener = socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        setsockopt(mListener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port was left at zero, so the system picks a free one and test runs side by side do
        // not clash. getsockname then reads back which one it was.
        bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length);
        mPort = ntohs(address.sin_port);
        listen(mListener, 8);
        mThread = std::thread([this] { serve(); });
    }
    // The order matters: the flag is set first, then shutdown wakes a thread blocked in accept,
    // which close alone does not do on Linux. The join has to come last and before the members go,
    // because the thread uses the routes and the mutex.
    ~TinyHttpServer()
    {
        mStopping = true;
        shutdown(mListener, SHUT_RDWR);
        close(mListener);
        mThread.join();
    }

    void route(const std::string& path, std::string body)
    {
        // The server thread looks up routes while a test may still be adding them.
        std::lock_guard lock(mMutex);
        mRoutes[path] = std::move(body);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(mPort) + path; }
    int requests() const { return mRequests; }

private:
    // Serves one connection to its end before accepting the next, so a second download waits in
    // the listen queue. A failing accept is how the thread learns that the server is being
    // destroyed.
    void serve()
    {
        while (!mStopping) {
            const int connection = accept(mListener, nullptr, nullptr);
            if (connection < 0)
                return;
            std::string request;
            char buffer[1024];
            // A request may arrive in pieces, so this reads on until the empty line that ends the
            // headers. A GET has no body to wait for.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = recv(connection, buffer, sizeof(buffer), 0);
                if (got <= 0)
                    break;
                request.append(buffer, static_cast<size_t>(got));
            }
            // Counted before the route is looked up, so requests answered with 404 are included.
            ++mRequests;
            // Takes the text between the first two spaces: in "GET /banner.png HTTP/1.1" the path
            // starts at 4 and the next space is at 15, which gives the 11 characters of
            // "/banner.png".
            const size_t start = request.find(' ') + 1;
            const std::string path = request.substr(start, request.find(' ', start) - start);
            std::string body;
            bool found = false;
            {
                // The lock is held just for the copy and not during the send, so a slow client
                // cannot block route().
                std::lock_guard lock(mMutex);
                auto it = mRoutes.find(path);
                if (it != mRoutes.end()) {
                    body = it->second;
                    found = true;
                }
            }
            const std::string reply = std::string(found ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") +
                "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
            size_t sent = 0;
            while (sent < reply.size()) {
                // send may take only part of the reply, hence the loop. MSG_NOSIGNAL turns a
                // connection closed by the client into an error return; otherwise SIGPIPE could
                // end the whole test process.
                const ssize_t n = send(connection, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += static_cast<size_t>(n);
            }
            close(connection);
        }
    }

    int mListener = -1;
    int mPort = 0;
    std::atomic<bool> mStopping{false};
    std::atomic<int> mRequests{0};
    std::mutex mMutex;
    std::map<std::string, std::string> mRoutes;
    std::thread mThread;
};

std::string bundlePicture()
{
    std::ifstream in(std::string(MARLWICK_BUNDLE_DIR) + "/error_texture.png", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DownloadManagerTest : public testsupport::DirectorGLFixture {
protected:
    // The director and a running scene come first, because finished downloads are delivered
    // through the scheduler and end up in the director's texture cache. Both picture routes serve
    // the same bytes, so tests tell textures apart by pointer and not by content.
    void SetUp() override
    {
        DirectorGLFixture::SetUp();
        runScene({});
        DownloadManager::create();
        server.route("/banner.png", bundlePicture());
        server.route("/other.png", bundlePicture());
        server.route("/text", "not a picture");
    }
    // The size cap is static and one test lowers it, so it is put back for whatever runs next. The
    // manager and the HTTP client go before the director does.
    void TearDown() override
    {
        DownloadManager::destroy();
        DownloadManager::SetMaxImageBytes(DownloadManager::kDefaultMaxImageBytes);
        kiln::network::HttpClient::destroyInstance();
        DirectorGLFixture::TearDown();
    }

    // Runs frames until the condition holds (responses come back through the
    // scheduler) or a few seconds pass.
    bool until(const std::function<bool()>& condition)
    {
        // 600 rounds of at least 5 ms give a limit of about three seconds.
        for (int i = 0; i < 600 && !condition(); ++i) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Asked once more, so a condition met by the very last frame still counts.
        return condition();
    }

    kiln::TextureCache* cache() const { return kiln::Director::getInstance()->getTextureCache(); }

    TinyHttpServer server;
    // Only its address is used, as the identity under which downloads are registered and
    // cancelled.
    int owner = 0;
};

TEST_F(DownloadManagerTest, PictureArrivesInTheCacheAndTheCallbackOnce)
{
    DownloadManager* downloads = DownloadManager::getInstance();
    int calls = 0;
    kiln::Texture2D* got = nullptr;
    // Set to a different value first, so the 10 read back below can only come from DownloadImage.
    kiln::network::HttpClient::getInstance()->setTimeoutForRead(60);
    downloads->DownloadImage(&owner, server.url("/banner.png"), "promo_banner", [&](kiln::Texture2D* texture) {
        ++calls;
        got = texture;
    });
    EXPECT_EQ(kiln::network::HttpClient::getInstance()->getTimeoutForRead(), 10);
    // Still pending for certain: no frame has run since the request, and responses are delivered
    // during frames.
    EXPECT_EQ(downloads->PendingDownloads(&owner), 1u);
    ASSERT_TRUE(until([&] { return calls > 0; }));
    // A few more frames give a wrong second callback the chance to show up.
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(calls, 1);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got, cache()->getTextureForKey("promo_banner"));
    EXPECT_EQ(downloads->PendingDownloads(&owner), 0u);
}

TEST_F(DownloadManagerTest, CancelledOwnerHearsNothingButTheCacheIsFilled)
{
    DownloadManager* downloads = DownloadManager::getInstance();
    bool called = false;
    downloads->DownloadImage(&owner, server.url("/banner.png"), "cancelled_key", [&](kiln::Texture2D*) { called = true; });
    downloads->CancelDownloads(&owner);
    // The owner is forgotten at once, while the transfer itself goes on and fills the cache later.
    EXPECT_FALSE(downloads->HasOwner(&owner));
    ASSERT_TRUE(until([&] { return cache()->getTextureForKey("cancelled_key") != nullptr; }));
    EXPECT_FALSE(called);
}

TEST_F(DownloadManagerTest, SecondDownloadOfAKeyGetsTheFirstTexture)
{
    DownloadManager* downloads = DownloadManager::getInstance();
    kiln::Texture2D* first = nullptr;
    kiln::Texture2D* second = nullptr;
    downloads->DownloadImage(&owner, server.url("/banner.png"), "shared_key", [&](kiln::Texture2D* t) { first = t; });
    downloads->DownloadImage(&owner, server.url("/other.png"), "shared_key", [&](kiln::Texture2D* t) { second = t; });
    ASSERT_TRUE(until([&] { return first && second; }));
    // The addresses differ but the key is the same, so whichever response comes second gets the
    // texture already cached. The test does not depend on which one that is.
    EXPECT_EQ(first, second);
}

TEST_F(DownloadManagerTest, RefusedAddressesAnswerNullAtOnce)
{
    DownloadManager* downloads = DownloadManager::getInstance();
    for (const char* address : {"", "file:///etc/passwd", "ftp://127.0.0.1/x.png", "javascript:alert(1)", "http://",
                                "/relative.png"}) {
        int calls = 0;
        // Starts as a non-null marker that is never dereferenced, so a null afterwards must have
        // been passed by the callback.
        kiln::Texture2D* got = reinterpret_cast<kiln::Texture2D*>(1);
        downloads->DownloadImage(&owner, address, "refused", [&](kiln::Texture2D* t) {
            ++calls;
            got = t;
        });
        // No frame has run, so the callback must have been called from inside DownloadImage.
        EXPECT_EQ(calls, 1) << address;
        EXPECT_EQ(got, nullptr) << address;
    }
    EXPECT_EQ(downloads->PendingDownloads(&owner), 0u);
    EXPECT_EQ(server.requests(), 0);
    // The scheme is compared without regard to case.
    EXPECT_TRUE(DownloadManager::IsAllowedAddress("HTTPS://example.org/a.png"));
}

TEST_F(DownloadManagerTest, FailuresAndOversizedBodiesCallNobodyAndLeaveNoEntry)
{
    DownloadManager* downloads = DownloadManager::getInstance();
    // Any PNG is longer than 16 bytes, its signature and first chunk header alone taking that
    // much, so the banner goes over the cap. The 404 reply has an empty body and fails for its
    // status instead.
    DownloadManager::SetMaxImageBytes(16);
    bool called = false;
    downloads->DownloadImage(&owner, server.url("/banner.png"), "too_big", [&](kiln::Texture2D*) { called = true; });
    downloads->DownloadImage(&owner, server.url("/missing.png"), "missing", [&](kiln::Texture2D*) { called = true; });
    // No callback will come, so the falling pending count is the only sign that both requests have
    // ended.
    ASSERT_TRUE(until([&] { return downloads->PendingDownloads(&owner) == 0; }));
    EXPECT_FALSE(called);
    EXPECT_EQ(cache()->getTextureForKey("too_big"), nullptr);
    EXPECT_EQ(cache()->getTextureForKey("missing"), nullptr);
}

TEST_F(DownloadManagerTest, ManagerDestroyedMidDownloadIsNeverCalledBack)
{
    bool called = false;
    DownloadManager::getInstance()->DownloadImage(&owner, server.url("/banner.png"), "orphan",
                                                  [&](kiln::Texture2D*) { called = true; });
    // Destroyed before a frame runs, so the response is certain to arrive after the manager that
    // asked for it is gone.
    DownloadManager::destroy();
    DownloadManager::create(); // a new manager at possibly the same address knows nothing of it
    // The picture still reaches the cache, so the response handling does not need the manager to
    // be alive; only the callback is lost.
    ASSERT_TRUE(until([&] { return cache()->getTextureForKey("orphan") != nullptr; }));
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_FALSE(called);
    EXPECT_FALSE(DownloadManager::getInstance()->HasOwner(&owner));
}

} // namespace
