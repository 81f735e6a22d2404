/*
 * Exercises host::CloudFolder on real files in a temporary directory: the container lookup,
 * injected download and conflict states, and whole-file copies. The lookup test hands the folder a
 * poster that only queues the callback, so the answer arrives when the test drains that queue on
 * its own thread. The other two tests call the folder directly and set no poster. The second also
 * depends on its exact order of calls, because the folder's log is compared entry by entry at the
 * end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>

#include "Host/CloudFolder.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A main-thread queue: the worker posts, the test drains.
struct Queue {
    std::mutex mutex;
    std::deque<std::function<void()>> items;
    // The returned function keeps a pointer to this queue, so the queue must stay alive and in
    // place until the last post.
    host::CloudFolder::Poster poster()
    {
        return [this](std::function<void()> f) {
            std::lock_guard lock(mutex);
            items.push_back(std::move(f));
        };
    }
    int drain()
    {
        // The items are swapped out under the lock and run after it is released. A callback that
        // posts again therefore cannot deadlock, and its item waits for the next drain.
        std::deque<std::function<void()>> now;
        {
            std::lock_guard lock(mutex);
            now.swap(items);
        }
        for (auto& f : now)
            f();
        return static_cast<int>(now.size());
    }
};

TEST(CloudFolder, LookupReportsOnTheMainQueueAfterItsDelayAndOnlyWhenSignedIn)
{
    testsupport::TempDir dir("marlwick-cloud");
    struct Case {
        const char* what;
        std::string token;
        bool available;
        bool expectFound;
    };
    const Case cases[] = {
        {"signed in, container there", "token-1", true, true},
        {"signed out", "", true, false},
        {"signed in, no container", "token-1", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own subfolder, so a container made for the first case cannot be found
        // by the later ones.
        host::CloudFolder cloud(dir.path() / c.what);
        Queue queue;
        cloud.setMainThreadPoster(queue.poster());
        cloud.setIdentityToken(c.token);
        cloud.setContainerAvailable(c.available);
        cloud.setLookupDelay(30ms);
        // The outer optional tells whether the callback ran, the inner whether a container was
        // found. Signed out, the outer is set and the inner empty.
        std::optional<std::optional<fs::path>> answer;
        const std::thread::id mainThread = std::this_thread::get_id();
        std::thread::id reportedOn;
        const auto started = std::chrono::steady_clock::now();
        cloud.lookUpContainer([&](std::optional<fs::path> found) {
            answer = found;
            reportedOn = std::this_thread::get_id();
        });
        EXPECT_FALSE(answer) << "nothing is reported before the main queue runs";
        // Once this returns the post has been made; draining earlier could find the queue empty.
        cloud.waitForLookup();
        EXPECT_GE(std::chrono::steady_clock::now() - started, 30ms);
        EXPECT_FALSE(answer);
        EXPECT_EQ(queue.drain(), 1);
        ASSERT_TRUE(answer);
        EXPECT_EQ(reportedOn, mainThread);
        EXPECT_EQ(answer->has_value(), c.expectFound);
        if (c.expectFound) {
            EXPECT_EQ(**answer, cloud.documentsFolder());
            EXPECT_TRUE(fs::is_directory(cloud.documentsFolder()));
        }
        EXPECT_EQ(cloud.calls().back(), "lookUpContainer");
    }
}

TEST(CloudFolder, InjectedStateVersionsDuplicatesAndRefusals)
{
    testsupport::TempDir dir("marlwick-cloud");
    host::CloudFolder cloud(dir.path());
    // A name nothing has been set for counts as downloaded.
    EXPECT_TRUE(cloud.isDownloaded("mw2.orvsave"));
    cloud.setDownloaded("mw2.orvsave", false);
    EXPECT_FALSE(cloud.isDownloaded("mw2.orvsave"));
    EXPECT_TRUE(cloud.startDownloading("mw2.orvsave"));
    cloud.setDownloadFails(true);
    EXPECT_FALSE(cloud.startDownloading("mw2.orvsave"));

    // Added as 100, 300, 200, so the expected 300, 200, 100 is neither the order of adding nor its
    // reverse.
    cloud.addConflictVersion("mw2.orvsave", "older", 100);
    cloud.addConflictVersion("mw2.orvsave", "newest", 300);
    cloud.addConflictVersion("mw2.orvsave", "middle", 200);
    auto versions = cloud.conflictVersions("mw2.orvsave");
    ASSERT_EQ(versions.size(), 3u);
    EXPECT_EQ(readFile(versions[0].path), "newest");
    EXPECT_EQ(readFile(versions[2].path), "older");
    cloud.removeConflictVersions("mw2.orvsave");
    EXPECT_TRUE(cloud.conflictVersions("mw2.orvsave").empty());
    EXPECT_FALSE(fs::exists(versions[0].path));

    fs::path duplicate = cloud.injectDuplicate("mw2.orvsave", 2, "dup");
    EXPECT_EQ(duplicate, cloud.documentsFolder() / "mw2 2.orvsave");
    EXPECT_EQ(readFile(duplicate), "dup");

    EXPECT_TRUE(cloud.coordinate("read", duplicate));
    cloud.setRefuseCoordination(true);
    EXPECT_FALSE(cloud.coordinate("write", duplicate));
    // Refused calls are logged like the others, and coordinate logs the bare file name. A logged
    // call added above needs its entry here at the same place.
    const std::vector<std::string> expected = {
        "isDownloaded mw2.orvsave",   "setDownloaded mw2.orvsave 0", "isDownloaded mw2.orvsave",
        "startDownloading mw2.orvsave", "setDownloadFails",          "startDownloading mw2.orvsave",
        "addConflictVersion mw2.orvsave", "addConflictVersion mw2.orvsave", "addConflictVersion mw2.orvsave",
        "conflictVersions mw2.orvsave", "removeConflictVersions mw2.orvsave", "conflictVersions mw2.orvsave",
        "injectDuplicate mw2.orvsave 2", "coordinate read mw2 2.orvsave", "setRefuseCoordination",
        "coordinate write mw2 2.orvsave",
    };
    EXPECT_EQ(cloud.calls(), expected);
}

TEST(CloudFolder, CopyIntoReplacesTheTargetWholeAndKeepsTheSource)
{
    testsupport::TempDir dir("marlwick-cloud");
    host::CloudFolder cloud(dir.path());
    fs::create_directories(cloud.documentsFolder());
    const fs::path local = dir.path() / "mw2.orvsave";
    const fs::path target = cloud.documentsFolder() / "mw2.orvsave";
    std::ofstream(local, std::ios::binary) << "local bytes";
    // The old 23 bytes outnumber the new 11, so overwriting without truncating would leave a tail.
    std::ofstream(target, std::ios::binary) << "old cloud bytes, longer";
    ASSERT_TRUE(cloud.copyInto(local, target));
    EXPECT_EQ(readFile(target), "local bytes");
    EXPECT_EQ(readFile(local), "local bytes");
    std::ofstream(local, std::ios::binary | std::ios::trunc);
    ASSERT_TRUE(cloud.copyInto(local, target)) << "an empty file copies too";
    EXPECT_EQ(readFile(target), "");
    EXPECT_FALSE(cloud.copyInto(dir.path() / "missing", target));
    // Run last, this covers the failed copy as well as the two that succeeded.
    for (const auto& entry : fs::directory_iterator(cloud.documentsFolder()))
        EXPECT_EQ(entry.path().filename(), "mw2.orvsave") << "no temporary file is left";
}

} // namespace
