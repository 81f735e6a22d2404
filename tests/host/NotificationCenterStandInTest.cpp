#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Host/NotificationCenterStandIn.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Center = host::NotificationCenterStandIn;

Center::LocalNotification note(int64_t fireTime, uint64_t tag, const std::string& body = "text", int badge = 0)
{
    Center::LocalNotification n;
    n.fireTime = fireTime;
    n.tag = tag;
    n.body = body;
    n.badge = badge;
    return n;
}

// Keeps the order of scheduled(), so the comparisons check order as well as content.
std::vector<uint64_t> tagsOf(const Center& center)
{
    std::vector<uint64_t> tags;
    for (const auto& n : center.scheduled())
        tags.push_back(n.tag);
    return tags;
}

// Writes the bytes to the inbox and closes, as a push sender does.
void push(int port, const std::string& bytes)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    // The kernel completes the connection from the listen backlog, so this succeeds before the
    // centre has accepted it.
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    size_t sent = 0;
    // A write may take only part of the bytes, so each round goes on from where the last one
    // stopped.
    while (sent < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + sent, bytes.size() - sent);
        if (n <= 0)
            break;
        sent += static_cast<size_t>(n);
    }
    ::close(fd);
}

class NotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        center.setReceiver([this](const Center::Delivery& d) { deliveries.push_back(d); });
    }
    fs::path store() const { return dir.path() / "SystemNotifications.json"; }

    // Declared before the centre so that the folder is still there while the centre is destroyed.
    testsupport::TempDir dir{"notification-center"};
    Center center;
    std::vector<Center::Delivery> deliveries;
};

TEST_F(NotificationCenterTest, DueNotificationsAreDeliveredInFireOrderAndLeaveTheStore)
{
    center.open(store(), 1000);
    center.schedule(note(1300, 3, "third"));
    center.schedule(note(1100, 1, "first"));
    center.schedule(note(1200, 2, "second"));
    center.pump(1099);
    EXPECT_TRUE(deliveries.empty());
    // The fire time itself counts as due: 1099 delivered nothing, while 1200 releases both 1100
    // and 1200. They arrive by fire time although they were scheduled in another order.
    center.pump(1200);
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[0].tag, 1u);
    EXPECT_EQ(deliveries[0].body, "first");
    EXPECT_FALSE(deliveries[0].remote);
    EXPECT_EQ(deliveries[1].tag, 2u);
    EXPECT_EQ(tagsOf(center), std::vector<uint64_t>{3});
}

// Tag 0 means untagged, so cancel(0) removes nothing and isScheduled(0) is false even though such
// a notification is waiting. Only cancelAll() takes it away.
TEST_F(NotificationCenterTest, CancelByTagRemovesEveryCarrierAndTagZeroNothing)
{
    center.open(store(), 0);
    center.schedule(note(10, 666));
    center.schedule(note(20, 666));
    center.schedule(note(30, 0));
    center.schedule(note(40, 12));
    EXPECT_EQ(center.cancel(0), 0);
    EXPECT_FALSE(center.isScheduled(0));
    EXPECT_EQ(center.cancel(666), 2);
    EXPECT_EQ(center.cancel(666), 0);
    EXPECT_EQ(tagsOf(center), (std::vector<uint64_t>{0, 12}));
    center.cancelAll();
    EXPECT_TRUE(center.scheduled().empty());
}

TEST_F(NotificationCenterTest, TheStoreOutlivesTheProcessAndWhatFellDueWhileClosedOnlyRaisesTheBadge)
{
    center.open(store(), 0);
    center.schedule(note(100, 12, "daily", 1));
    center.schedule(note(500, 666, "come back"));
    Center later;
    // The first centre is still open on this store, so schedule() must have written its change at
    // once. At time 200 the notification for 100 is overdue: it leaves the list and its badge of 1
    // is applied.
    later.open(store(), 200);
    ASSERT_EQ(tagsOf(later), std::vector<uint64_t>{666});
    EXPECT_EQ(later.scheduled()[0].body, "come back");
    EXPECT_EQ(later.badgeNumber(), 1);
    // The one shown while closed is gone for good.
    Center third;
    // Opens at the same time as before, so an overdue entry left in the file would show up again.
    // The badge must not depend on that.
    third.open(store(), 200);
    EXPECT_EQ(tagsOf(third), std::vector<uint64_t>{666});
    EXPECT_FALSE(fs::exists(store().string() + ".tmp"));
}

TEST_F(NotificationCenterTest, ADamagedStoreIsSetAsideAndTheCentreStartsEmpty)
{
    // The JSON breaks off in the middle of a number. The temporary stream closes at the end of the
    // statement, so the bytes are on file before open() reads them.
    std::ofstream(store()) << "{\"scheduled\": [ {\"fireTime\": 5";
    center.open(store(), 0);
    EXPECT_TRUE(center.scheduled().empty());
    EXPECT_TRUE(fs::exists(store().string() + ".corrupt"));
    center.schedule(note(10, 1));
    Center again;
    again.open(store(), 0);
    EXPECT_EQ(tagsOf(again), std::vector<uint64_t>{1});
}

TEST_F(NotificationCenterTest, PermissionIsAnsweredAtTheNextFrameByTheHostSettingAndKept)
{
    struct Case {
        bool answer;
        Center::Permission expected;
    };
    for (const Case& c : {Case{true, Center::Permission::granted}, Case{false, Center::Permission::refused}}) {
        SCOPED_TRACE(c.answer);
        // Each case gets its own store, because the answer kept by the first would otherwise
        // decide the second.
        testsupport::TempDir own("notification-permission");
        Center asked;
        asked.open(own.path() / "store.json", 0);
        asked.setPermissionAnswer(c.answer);
        std::vector<bool> answers;
        asked.requestPermission([&](bool granted) { answers.push_back(granted); });
        EXPECT_TRUE(answers.empty());
        EXPECT_EQ(asked.permission(), Center::Permission::notAsked);
        asked.pump(0);
        EXPECT_EQ(answers, std::vector<bool>{c.answer});
        EXPECT_EQ(asked.permission(), c.expected);
        // The phone asks once: a changed setting does not change the answer.
        asked.setPermissionAnswer(!c.answer);
        Center relaunched;
        relaunched.open(own.path() / "store.json", 0);
        relaunched.setPermissionAnswer(!c.answer);
        // The setting now says the opposite, yet the second entry equals the first: the answer
        // comes from the store.
        relaunched.requestPermission([&](bool granted) { answers.push_back(granted); });
        relaunched.pump(0);
        EXPECT_EQ(answers, (std::vector<bool>{c.answer, c.answer}));
    }
}

TEST_F(NotificationCenterTest, TheDeviceTokenComesFromTheGivenSourceAndRegistrationCanFail)
{
    // Registers a fresh centre whose token source is a simple generator started from the seed, so
    // equal seeds give equal tokens. The unsigned arithmetic wraps by definition. No store is
    // opened, so nothing carries over between calls.
    auto tokenFor = [](uint32_t seed) {
        Center c;
        uint32_t state = seed;
        c.setTokenSource([&state] { return state = state * 1103515245u + 12345u; });
        std::optional<std::string> token;
        c.registerForRemote([&](std::optional<std::string> t) { token = t; });
        EXPECT_FALSE(token);
        c.pump(0);
        EXPECT_TRUE(c.isRegisteredForRemote());
        return token.value_or("");
    };
    const std::string token = tokenFor(7);
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(tokenFor(7), token);
    EXPECT_NE(tokenFor(8), token);

    center.setRemoteRegistrationFails(true);
    bool answered = false;
    // A failure still calls back, with an empty optional; answered tells that apart from no call
    // at all.
    center.registerForRemote([&](std::optional<std::string> t) {
        answered = true;
        EXPECT_FALSE(t);
    });
    center.pump(0);
    EXPECT_TRUE(answered);
    EXPECT_FALSE(center.isRegisteredForRemote());
}

// The token belongs to the store, as the phone keeps it for an install: the
// same centre opened on another store (a new install) has none until it
// registers, and the first store's token comes back with it, undrawn.
TEST_F(NotificationCenterTest, TheDeviceTokenIsKeptByItsStoreAndANewStoreDrawsItsOwn)
{
    int draws = 0;
    center.setTokenSource([&draws] { return static_cast<uint32_t>(++draws * 37); });
    // The callback writes to a local by reference, so pump() has to run before the lambda returns.
    auto registered = [this] {
        std::optional<std::string> token;
        center.registerForRemote([&](std::optional<std::string> t) { token = t; });
        center.pump(0);
        return token.value_or("");
    };
    center.open(store(), 0);
    const std::string first = registered();
    // One draw makes one byte, written as two hex digits: 32 draws for the 64 characters. The
    // second store uses draws 33 to 64, so its token differs.
    ASSERT_EQ(draws, 32);

    testsupport::TempDir other("notification-new-install");
    center.open(other.path() / "SystemNotifications.json", 0);
    EXPECT_FALSE(center.isRegisteredForRemote()) << "a new install has no token yet";
    const std::string second = registered();
    EXPECT_EQ(draws, 64);
    EXPECT_NE(second, first);

    center.open(store(), 0);
    EXPECT_TRUE(center.isRegisteredForRemote());
    EXPECT_EQ(registered(), first);
    EXPECT_EQ(draws, 64) << "the kept token is not drawn again";

    // A store whose token is not one the centre gives is read as none.
    std::ofstream(store()) << "{\"permission\": \"granted\", \"token\": \"../x\", \"scheduled\": []}";
    center.open(store(), 0);
    EXPECT_FALSE(center.isRegisteredForRemote());
}

TEST_F(NotificationCenterTest, TheInboxDeliversRemotePayloadsReadingOnlyTheirTag)
{
    // Port 0 lets the system pick a free port, which inboxPort() then reports; a fixed number
    // could already be in use.
    ASSERT_TRUE(center.openInbox(0));
    ASSERT_GT(center.inboxPort(), 0);
    push(center.inboxPort(), R"({"tag": 12, "aps": {"alert": "hello"}})");
    push(center.inboxPort(), R"({"tag": "12"})");
    push(center.inboxPort(), "not json at all");
    push(center.inboxPort(), std::string(Center::kMaxRemotePayload + 10, ' '));
    // The payloads travel through real sockets and may need several frames. The loop stops at the
    // third delivery, or gives up after 50 frames of about 2 ms.
    for (int frame = 0; frame < 50 && deliveries.size() < 3; ++frame) {
        center.pump(0);
        usleep(2000);
    }
    ASSERT_EQ(deliveries.size(), 3u);
    std::vector<uint64_t> tags;
    for (const auto& d : deliveries) {
        EXPECT_TRUE(d.remote);
        tags.push_back(d.tag);
    }
    // Sorted because the order in which separate connections are served is not part of the test.
    // Only one tag is 12: the quoted "12" is not taken for a number, and a payload without a
    // usable tag is delivered with 0.
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(tags, (std::vector<uint64_t>{0, 0, 12}));
    center.closeInbox();
    EXPECT_EQ(center.inboxPort(), 0);
}

} // namespace
