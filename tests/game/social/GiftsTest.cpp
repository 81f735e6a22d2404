// Gifts: messengers that travel and come home (timed events and local
// notifications with the same tags), presents sent and collected through the
// test server, welcome presents, new presents noticed, the gift document.
#include <gtest/gtest.h>

#include <set>

#include "Actions/ActionConductor.h"
#include "Data/DefinitionsManager.h"
#include "Gifts/GiftMessengerManager.h"
#include "Profile/Profile.h"
#include "Save/SaveGlobals.h"
#include "Time/TimeManager.h"
#include "game/server/GameServerFixture.h"

namespace gametest {
namespace {

constexpr int64_t kGiftTravel = 3600;

class GiftsTest : public GameServerFixture {
protected:
    void SetUp() override
    {
        GameServerFixture::SetUp();
        // As the loading steps make them: tables, profile, time, notifications.
        DefinitionsManager::create();
        testing::internal::CaptureStdout();
        DefinitionsManager::getInstance()->LoadStaticDefinitions();
        DefinitionsManager::getInstance()->LoadDynamicDefinitions();
        testing::internal::GetCapturedStdout();
        DefinitionsManager::getInstance()->ambasadors = 3;
        DefinitionsManager::getInstance()->ambasador_timer = static_cast<int>(kGiftTravel);
        // The save step has run: the time manager's document is kept.
        gSaveInitialized = true;
        Profile::create();
        Profile::getInstance()->Tools = {1040};
        TimeManager::create();
        SystemNotificationsManager::create();
        host::NotificationCenterStandIn& center = host::NotificationCenterStandIn::shared();
        center.requestPermission([](bool) {});
        center.pump(host::WallClock::now());
        Settings::getInstance()->meNotificationGiftMessengerRegenerated = 1;
    }

    void TearDown() override
    {
        GiftMessengerManager::destroy();
        TimeManager::destroy();
        Profile::destroy();
        gSaveInitialized = false;
        GameServerFixture::TearDown();
    }

    // The player on the server, with friends who play too; their user ids.
    std::vector<std::string> meAndFriends(int friends)
    {
        std::vector<std::string> facebookFriends, ids;
        for (int i = 0; i < friends; ++i) {
            const std::string fb = "fb-friend" + std::to_string(i);
            facebookFriends.push_back(fb);
            ids.push_back(_model.addUser({"", fb, "", "", "Friend" + std::to_string(i), ""}));
            _model.setKingdomJson(ids.back(), "{\"Name\": \"K\", \"Score\": 5, \"Level\": 3, \"KingdomLevel\": 1}");
        }
        logInToFacebook("fb-me", "Me", facebookFriends);
        EXPECT_TRUE(authenticate());
        EXPECT_TRUE(pumpUntil([] { return !ServerDataManager::getInstance()->getUserID().empty(); }));
        GiftMessengerManager::create();
        return ids;
    }

    bool send(const std::string& friendId)
    {
        bool answered = false, result = false;
        GiftMessengerManager::getInstance()->sendPresent(friendId, [&](bool ok) {
            answered = true;
            result = ok;
        });
        EXPECT_TRUE(pumpUntil([&] { return answered; }));
        return result;
    }

    struct Received {
        bool answered = false, ok = false, welcome = false;
        int tool = -2;
    };
    Received receive(const std::string& friendId)
    {
        Received seen;
        GiftMessengerManager::getInstance()->receivePresent(friendId, [&seen](bool ok, int tool, bool welcome) {
            seen = {true, ok, welcome, tool};
        });
        EXPECT_TRUE(pumpUntil([&] { return seen.answered; }));
        return seen;
    }

    bool refreshPresents()
    {
        bool answered = false, result = false;
        ServerDataManager::getInstance()->refreshDataUserPresents(true, [&](bool ok) {
            answered = true;
            result = ok;
        });
        EXPECT_TRUE(pumpUntil([&] { return answered; }));
        return result;
    }

    static std::set<uint64_t> scheduledTags()
    {
        std::set<uint64_t> tags;
        for (const auto& n : host::NotificationCenterStandIn::shared().scheduled())
            tags.insert(n.tag);
        return tags;
    }
};

// Three sends in the same second: three messengers on their way, home one
// after another, each with a local notification of its own tag; the first
// home frees one messenger and says so.
TEST_F(GiftsTest, ThreeSendsQueueThreeMessengersWithTheirNotifications)
{
    const std::vector<std::string> friends = meAndFriends(3);
    GiftMessengerManager* gifts = GiftMessengerManager::getInstance();
    ASSERT_EQ(gifts->GetAvailableMessengers(), 3);
    const int64_t now = host::WallClock::now();
    for (const std::string& id : friends)
        EXPECT_TRUE(send(id));
    TimeManager* time = TimeManager::getInstance();
    for (int i = 0; i < 3; ++i) {
        const uint64_t tag = (static_cast<uint64_t>(i) << 32) | 10;
        EXPECT_EQ(GiftMessengerManager::MessengerTag(i), tag);
        ASSERT_TRUE(time->IsEventRunning(tag)) << i;
        EXPECT_EQ(time->GetEventEndTime(tag), now + kGiftTravel * (i + 1)) << i;
    }
    EXPECT_EQ(scheduledTags(), (std::set<uint64_t>{10, (1ull << 32) | 10, (2ull << 32) | 10}));
    EXPECT_EQ(gifts->GetAvailableMessengers(), 0);
    EXPECT_EQ(gifts->GetNextRegenerationTime(), now + kGiftTravel);
    EXPECT_EQ(_model.presents().size(), 3u);
    // The friend's row shows the present on its way.
    ASSERT_TRUE(refreshPresents());
    EXPECT_TRUE(gifts->HasSentPresentTo(friends[0]));

    EventRecorderForServer events({kORVEventGiftMessengerRegenerated});
    host::WallClock::advance(kGiftTravel + 1);
    ASSERT_TRUE(pumpUntil([&] { return events.count(kORVEventGiftMessengerRegenerated) == 1; }));
    EXPECT_EQ(gifts->GetAvailableMessengers(), 1);
    EXPECT_FALSE(time->HasEvent(10));
    EXPECT_EQ(scheduledTags(), (std::set<uint64_t>{(1ull << 32) | 10, (2ull << 32) | 10}));
    EXPECT_EQ(gifts->GetNextRegenerationTime(), now + 2 * kGiftTravel);
}

// A messenger whose trip ended while the game was closed is home at start:
// its notification is cancelled and its return announced.
TEST_F(GiftsTest, AMessengerHomeWhileTheGameWasClosedIsCountedHomeAtStart)
{
    const std::vector<std::string> friends = meAndFriends(1);
    ASSERT_TRUE(send(friends[0]));
    ASSERT_EQ(scheduledTags(), std::set<uint64_t>{10});
    GiftMessengerManager::destroy();
    TimeManager::destroy();

    host::WallClock::advance(kGiftTravel + 60);
    TimeManager::create();
    EventRecorderForServer events({kORVEventGiftMessengerRegenerated});
    GiftMessengerManager::create();
    for (int i = 0; i < 3 && events.seen.empty(); ++i)
        frame();
    EXPECT_EQ(events.count(kORVEventGiftMessengerRegenerated), 1);
    EXPECT_EQ(GiftMessengerManager::getInstance()->GetAvailableMessengers(), 3);
    EXPECT_TRUE(scheduledTags().empty());
    EXPECT_FALSE(TimeManager::getInstance()->HasEvent(10));
}

// The server took the present but the refresh after it fails: the send
// still counts and the messenger is still paid for.
TEST_F(GiftsTest, ASendTheServerTookCountsEvenWhenTheRefreshAfterItFails)
{
    const std::vector<std::string> friends = meAndFriends(1);
    // The presents the login asked for are in: the fault meets the send's own
    // refresh.
    ASSERT_TRUE(refreshPresents());
    _model.setFault("/v1/user/getpresents", testsupport::GameServerModel::Fault::Status404, 1);
    EventRecorderForServer refreshed({kORVEventUserPresentsRefreshed});
    EXPECT_TRUE(send(friends[0]));
    EXPECT_EQ(refreshed.seen, (std::vector<std::pair<int, bool>>{{kORVEventUserPresentsRefreshed, false}}));
    EXPECT_EQ(GiftMessengerManager::getInstance()->GetAvailableMessengers(), 2);
    // The friend's row shows the present on its way, not a second send.
    EXPECT_TRUE(GiftMessengerManager::getInstance()->HasSentPresentTo(friends[0]));
    // A send the server refuses charges nothing.
    _model.setFault("/v1/user/sendpresent", testsupport::GameServerModel::Fault::Status404, 1);
    EXPECT_FALSE(send(friends[0]));
    EXPECT_EQ(GiftMessengerManager::getInstance()->GetAvailableMessengers(), 2);
}

// The server gave the present up but the refresh after it fails: the
// present is the player's all the same, and it is not offered again, so it
// cannot be collected twice.
TEST_F(GiftsTest, ACollectedPresentCountsAndIsGoneEvenWhenTheRefreshAfterItFails)
{
    const std::vector<std::string> friends = meAndFriends(1);
    const std::string me = ServerDataManager::getInstance()->getUserID();
    _model.addPresent({"", friends[0], me, false});
    ASSERT_TRUE(refreshPresents());
    GiftMessengerManager* gifts = GiftMessengerManager::getInstance();
    ASSERT_TRUE(gifts->CanReceivePresentFrom(friends[0]));

    _model.setFault("/v1/user/getpresents", testsupport::GameServerModel::Fault::Status404, 1);
    EventRecorderForServer refreshed({kORVEventUserPresentsRefreshed});
    const Received collected = receive(friends[0]);
    EXPECT_TRUE(collected.ok);
    EXPECT_FALSE(collected.welcome);
    EXPECT_EQ(collected.tool, 1040);
    EXPECT_TRUE(_model.presents().empty());
    ASSERT_TRUE(pumpUntil([&] { return refreshed.count(kORVEventUserPresentsRefreshed) > 0; }));
    EXPECT_EQ(refreshed.seen, (std::vector<std::pair<int, bool>>{{kORVEventUserPresentsRefreshed, false}}))
        << "the refresh after the collection failed";

    EXPECT_FALSE(gifts->CanReceivePresentFrom(friends[0])) << "collected once";
    const size_t before = _server.received().size();
    const Received again = receive(friends[0]);
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.tool, -1);
    EXPECT_EQ(_server.received().size(), before) << "nothing asked of the server";
}

// The save-dependent state rebuilt while the server gives a present up (the
// manager that asked is destroyed, as the loading's reset destroys it; the
// next one is made before or after the answer): the present is not lost.
// The call whose manager went hands nothing over; the next manager keeps the
// present, with the tool drawn for it, through a reload of its document,
// until the player collects it, without asking the server again.
class GiftsAcrossAResetTest : public GiftsTest, public testing::WithParamInterface<bool> {};

TEST_P(GiftsAcrossAResetTest, APresentTheServerGaveUpMeanwhileIsKeptForTheNextCollection)
{
    const bool nextManagerBeforeTheAnswer = GetParam();
    const std::vector<std::string> friends = meAndFriends(1);
    const std::string me = ServerDataManager::getInstance()->getUserID();
    _model.addPresent({"", friends[0], me, false});
    ASSERT_TRUE(refreshPresents());
    auto deletes = [this] {
        size_t count = 0;
        for (const auto& request : _server.received())
            count += request.method == "DELETE" ? 1 : 0;
        return count;
    };

    _model.setFault("/v1/user/present/", testsupport::GameServerModel::Fault::Held, 1);
    Received first;
    GiftMessengerManager::getInstance()->receivePresent(
        friends[0], [&first](bool ok, int tool, bool welcome) { first = {true, ok, welcome, tool}; });
    ASSERT_TRUE(pumpUntil([&] { return _model.presents().empty(); })) << "the server gave the present up";
    GiftMessengerManager::destroy();
    if (nextManagerBeforeTheAnswer)
        GiftMessengerManager::create();
    _server.release();
    ASSERT_TRUE(pumpUntil([&] { return first.answered; }));
    EXPECT_FALSE(first.ok) << "nobody was there to hand it over";
    EXPECT_EQ(first.tool, 1040);
    if (!nextManagerBeforeTheAnswer)
        GiftMessengerManager::create();
    // The next player's tools would draw another: the kept present keeps its own.
    Profile::getInstance()->Tools = {1039};
    GiftMessengerManager::destroy();
    GiftMessengerManager::create();
    GiftMessengerManager* gifts = GiftMessengerManager::getInstance();
    ASSERT_TRUE(gifts->CanReceivePresentFrom(friends[0])) << "kept for the player";

    const size_t before = deletes();
    const Received kept = receive(friends[0]);
    EXPECT_TRUE(kept.ok);
    EXPECT_FALSE(kept.welcome);
    EXPECT_EQ(kept.tool, 1040);
    EXPECT_EQ(deletes(), before) << "the server was not asked again";
    EXPECT_FALSE(gifts->CanReceivePresentFrom(friends[0])) << "collected once";
    EXPECT_EQ(gifts->GetFriendGiftMap().count(friends[0]), 0u) << "the next present draws its tool anew";
    GiftMessengerManager::destroy();
    GiftMessengerManager::create();
    EXPECT_FALSE(GiftMessengerManager::getInstance()->CanReceivePresentFrom(friends[0])) << "and so says the document";
}

INSTANTIATE_TEST_SUITE_P(, GiftsAcrossAResetTest, testing::Bool(), [](const testing::TestParamInfo<bool>& when) {
    return when.param ? "NextManagerBeforeTheAnswer" : "NextManagerAfterTheAnswer";
});

// A friend who sent a reply and an ordinary present: the reply is collected
// first, and each collection forgets the friend's drawn tool.
TEST_F(GiftsTest, ReplyPresentsAreCollectedBeforeOrdinaryOnes)
{
    const std::vector<std::string> friends = meAndFriends(1);
    const std::string me = ServerDataManager::getInstance()->getUserID();
    _model.addPresent({"", friends[0], me, false});
    const std::string reply = _model.addPresent({"", friends[0], me, true});
    ASSERT_TRUE(refreshPresents());
    GiftMessengerManager* gifts = GiftMessengerManager::getInstance();
    EXPECT_TRUE(gifts->CanReceivePresentFrom(friends[0]));
    const Received first = receive(friends[0]);
    EXPECT_TRUE(first.ok);
    EXPECT_FALSE(first.welcome);
    EXPECT_EQ(first.tool, 1040) << "the only tool with a weight";
    ASSERT_EQ(_model.presents().size(), 1u);
    EXPECT_NE(_model.presents()[0].id, reply) << "the reply went first";
    EXPECT_FALSE(_model.presents()[0].ambassadorReply);
    EXPECT_EQ(gifts->GetFriendGiftMap().count(friends[0]), 0u);
    ASSERT_TRUE(pumpUntil([&] { return ServerDataManager::getInstance()->getUserPresents().size() == 1; }));
    EXPECT_TRUE(receive(friends[0]).ok);
    ASSERT_TRUE(refreshPresents());
    EXPECT_FALSE(receive(friends[0]).ok) << "nothing left to collect";
}

// A friend new on the leaderboard brings a present that needs no server;
// it waits across a restart (the leaderboard has recorded the friend as
// seen and never brings it again), and once collected it is gone for good.
TEST_F(GiftsTest, AWelcomePresentIsCollectedWithoutAnyRequest)
{
    meAndFriends(0);
    GiftMessengerManager* gifts = GiftMessengerManager::getInstance();
    gifts->AddNewFriends({"u-new"});
    EXPECT_TRUE(gifts->CanReceivePresentFrom("u-new"));
    GiftMessengerManager::destroy();
    GiftMessengerManager::create();
    gifts = GiftMessengerManager::getInstance();
    EXPECT_TRUE(gifts->CanReceivePresentFrom("u-new")) << "the welcome present waits across a restart";
    // The login's own refreshes may still be reaching the server (its friend
    // data, its presents); only a request that takes or sends a present
    // would be this present's.
    const auto presentRequests = [&] {
        size_t count = 0;
        for (const auto& request : _server.received())
            count += request.target.rfind("/v1/user/present/", 0) == 0 || request.target == "/v1/user/sendpresent";
        return count;
    };
    const size_t before = presentRequests();
    const Received seen = receive("u-new");
    EXPECT_TRUE(seen.ok);
    EXPECT_TRUE(seen.welcome);
    EXPECT_EQ(seen.tool, 1040);
    EXPECT_EQ(presentRequests(), before);
    EXPECT_FALSE(gifts->CanReceivePresentFrom("u-new")) << "one welcome present";
    GiftMessengerManager::destroy();
    GiftMessengerManager::create();
    EXPECT_FALSE(GiftMessengerManager::getInstance()->CanReceivePresentFrom("u-new")) << "nor a second after a restart";
}

// Only presents from friends on the leaderboard are news; a stranger's are not.
TEST_F(GiftsTest, OnlySendersOnTheLeaderboardCountAsNew)
{
    const std::vector<std::string> friends = meAndFriends(1);
    const std::string stranger = _model.addUser({"", "fb-stranger", "", "", "Stranger", ""});
    const std::string me = ServerDataManager::getInstance()->getUserID();
    ASSERT_TRUE(pumpUntil([&] { return ServerDataManager::getInstance()->findLeaderboardEntry(friends[0]); }));
    // The settlement built: its action shows the leaderboards.
    ActionConductor::getInstance()->PerformAction(70, nullptr, 1, 0);
    ActionConductor::destroy();
    ASSERT_TRUE(Profile::getInstance()->CanShowLeaderboardsIcon());
    _model.addPresent({"", friends[0], me, false});
    _model.addPresent({"", stranger, me, false});
    EventRecorderForServer events({kORVEventNewPresentReceived});
    ASSERT_TRUE(refreshPresents());
    EXPECT_EQ(GiftMessengerManager::getInstance()->GetFriendsWithNewPresents(), std::set<std::string>{friends[0]});
    EXPECT_EQ(events.count(kORVEventNewPresentReceived), 1);
    // Told once: seen presents are not news again.
    GiftMessengerManager::getInstance()->MarkPresentSeen(friends[0]);
    ASSERT_TRUE(refreshPresents());
    EXPECT_EQ(events.count(kORVEventNewPresentReceived), 1);
}

// The gift tool: drawn by price among the unlocked tools, remembered; none
// without an unlocked tool (nothing stored), none but remembered when every
// tool weighs nothing.
TEST_F(GiftsTest, TheGiftToolIsDrawnByPriceAndRemembered)
{
    meAndFriends(0);
    GiftMessengerManager* gifts = GiftMessengerManager::getInstance();
    Profile::getInstance()->Tools.clear();
    testing::internal::CaptureStdout();
    EXPECT_EQ(gifts->getGiftToolIdForFriend("a"), -1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("you're getting gifts from"), std::string::npos);
    EXPECT_EQ(gifts->GetFriendGiftMap().count("a"), 0u);
    Profile::getInstance()->Tools = {1041}; // free: no weight
    EXPECT_EQ(gifts->getGiftToolIdForFriend("b"), -1);
    EXPECT_EQ(gifts->GetFriendGiftMap().at("b"), -1);
    Profile::getInstance()->Tools = {1039, 1040, 1041};
    std::map<int, int> drawn;
    for (int i = 0; i < 200; ++i)
        ++drawn[gifts->getGiftToolIdForFriend("f" + std::to_string(i))];
    EXPECT_EQ(drawn.count(1041), 0u);
    // Runes weigh 200 times their price: 600 against 40.
    EXPECT_GT(drawn[1039], drawn[1040] * 4);
    EXPECT_EQ(gifts->getGiftToolIdForFriend("f0"), gifts->GetFriendGiftMap().at("f0"));
}

TEST_F(GiftsTest, TheGiftDocumentLoadsOnlyWellFormedPairsAndIsNotWrittenWithGiftingOff)
{
    CloudSaveManager::getInstance()->writeCache(
        GiftMessengerManager::kDocumentName,
        "{\"FriendGiftMap\": [[\"a\", 3], [\"b\"], [5, 6]], \"FriendsIDsWithSeenPresents\": [\"s\", 4],"
        " \"FriendsIDsWithNewPresents\": 7}",
        -1);
    meAndFriends(0);
    GiftMessengerManager* gifts = GiftMessengerManager::getInstance();
    EXPECT_EQ(gifts->GetFriendGiftMap(), (std::map<std::string, int>{{"a", 3}}));
    EXPECT_EQ(gifts->GetFriendsWithSeenPresents(), std::set<std::string>{"s"});
    EXPECT_TRUE(gifts->GetFriendsWithNewPresents().empty());

    DefinitionsManager::getInstance()->giftingSystemEnabled = false;
    gifts->MarkPresentSeen("z");
    EXPECT_EQ(CloudSaveManager::getInstance()->readCache(GiftMessengerManager::kDocumentName).find("\"z\""),
              std::string::npos);
    // Gifting off: every call answers at once, and no request leaves.
    const size_t before = _server.received().size();
    bool answered = false;
    gifts->receivePresent("a", [&](bool ok, int, bool) { answered = !ok; });
    EXPECT_TRUE(answered);
    answered = false;
    gifts->sendPresent("a", [&](bool ok) { answered = !ok; });
    EXPECT_TRUE(answered);
    EXPECT_EQ(_server.received().size(), before);
}

} // namespace
} // namespace gametest
