// The friends' leaderboard as the game fills it from the server after a
// login, and what the action conductor makes of it for the profile.
#include "GameServerFixture.h"

#include "Actions/ActionConductor.h"
#include "App/Loading.h"
#include "Events/ORVEventListenerFunctional.h"
#include "Profile/Profile.h"
#include "Gifts/GiftMessengerManager.h"
#include "Time/TimeManager.h"
#include "Challenges/AchievementManager.h"
#include "Notifications/PNManager.h"
#include "Challenges/ChallengeManager.h"

using namespace gametest;

namespace {

class ServerLeaderboardTest : public GameServerFixture {
protected:
    void SetUp() override
    {
        GameServerFixture::SetUp();
        // Made by the core loading step, which follows the friends' events.
        ActionConductor::getInstance();
        // The profile, time, gifts and achievement managers as the dynamic
        // loading step makes them: the kingdom upload reads the achievements.
        Loading::InitializeDynamicConfig();
    }
    void TearDown() override
    {
        AchievementManager::destroy();
        PNManager::destroy();
        ChallengeManager::destroy();
        ActionConductor::destroy();
        GiftMessengerManager::destroy();
        TimeManager::destroy();
        Profile::destroy();
        Loading::ResetFlags();
        GameServerFixture::TearDown();
    }
};

TEST_F(ServerLeaderboardTest, FriendsOnTheLeaderboardBecomeTheProfilesFriends)
{
    std::vector<std::string> ids;
    for (const char* name : {"ana", "bo", "cy"}) {
        ids.push_back(_model.addUser({"", std::string("fb-") + name, "", "", name, ""}));
        _model.setKingdomJson(ids.back(), std::string("{\"Name\": \"") + name + "\", \"Score\": 5}");
    }
    Profile::getInstance()->SeenFriendsList = {ids[1]};
    int bonusRefreshes = 0;
    auto* listener = runOnEvent(kORVEventFriendXPBonusRefreshed, [&](const ORVEvent*) {
        ++bonusRefreshes;
        return false;
    });
    EventRecorderForServer events({kORVEventLeaderboardsRefreshed});

    logInToFacebook("fb-me", "Me", {"fb-cy", "fb-ana", "fb-bo", "fb-nobody"});
    ASSERT_TRUE(authenticate());
    ASSERT_TRUE(pumpUntil([&] { return events.count(kORVEventLeaderboardsRefreshed) == 1; }));
    EXPECT_TRUE(events.seen[0].second);

    const auto& board = ServerDataManager::getInstance()->getLeaderboardData(false);
    ASSERT_EQ(board.size(), 3u);
    EXPECT_EQ(board[0].Name, "ana");
    EXPECT_EQ(board[0].Score, 5);
    EXPECT_EQ(board[0].Level, -1) << "what the server leaves out keeps its default";
    EXPECT_FALSE(board[0].isValid());
    EXPECT_EQ(ServerDataManager::getInstance()->findLeaderboardEntry(ids[2])->Name, "cy");

    EXPECT_EQ(Profile::getInstance()->FriendList, ids);
    EXPECT_EQ(GiftMessengerManager::getInstance()->GetNewFriends(), (std::set<std::string>{ids[0], ids[2]}))
        << "their welcome presents wait";
    EXPECT_EQ(Profile::getInstance()->SeenFriendsList, (std::vector<std::string>{ids[1], ids[0], ids[2]}));
    EXPECT_EQ(bonusRefreshes, 2) << "the friends' event and the leaderboard's";
    delete listener;
}

TEST_F(ServerLeaderboardTest, AFailedLeaderboardKeepsTheOldOneAndChangesNoFriends)
{
    const std::string ana = _model.addUser({"", "fb-ana", "", "", "ana", ""});
    _model.setKingdomJson(ana, "{\"Name\": \"ana\"}");
    logInToFacebook("fb-me", "Me", {"fb-ana"});
    ASSERT_TRUE(authenticate());
    ServerDataManager* data = ServerDataManager::getInstance();
    ASSERT_TRUE(pumpUntil([&] { return data->getLeaderboardData(false).size() == 1; }));

    _model.setFault("/v1/users/friends/getkingdomdata", testsupport::GameServerModel::Fault::NotObject, 1);
    Profile::getInstance()->FriendList.clear();
    bool answered = false, ok = true;
    data->refreshDataLeaderboards(true, [&](bool good) { answered = true, ok = good; });
    ASSERT_TRUE(pumpUntil([&] { return answered; }));
    EXPECT_FALSE(ok);
    EXPECT_EQ(data->getLeaderboardData(false).size(), 1u);
    EXPECT_TRUE(Profile::getInstance()->FriendList.empty());
}

} // namespace

namespace {

TEST_F(ServerLeaderboardTest, EverySceneChangeAsksTheTimeAndTheRestKeepsToItsDelays)
{
    logInToFacebook("fb-me", "Me");
    Loading::ResetFlags();
    // The social loading step logs the player in, as at a start.
    Loading::InitializeSocial();
    ASSERT_TRUE(pumpUntil([] { return ServerManager::getInstance()->isAuthenticated(); }));
    ASSERT_TRUE(pumpUntil([&] { return requestsTo("/v1/quest/started-by-player").size() == 1; }));
    pumpFor(std::chrono::milliseconds(100));

    for (int change = 1; change <= 2; ++change) {
        SCOPED_TRACE(change);
        dispatchEvent(new ORVEvent("", kORVEventSceneChanged));
        ASSERT_TRUE(pumpUntil([&] { return requestsTo("/v1/ping").size() == static_cast<size_t>(change); }));
        pumpFor(std::chrono::milliseconds(150));
        EXPECT_EQ(requestsTo("/v1/kingdom").size(), 1u) << "uploaded once within its delay";
        EXPECT_EQ(requestsTo("/v1/user/getfrienddata").size(), 2u) << "the login's and the first change's";
    }
    const std::string upload = requestsTo("/v1/kingdom")[0].body;
    EXPECT_NE(upload.find("\"Name\": \"Me\""), std::string::npos) << upload;
    EXPECT_NE(upload.find("\"Level\": " + std::to_string(Profile::getInstance()->Level)), std::string::npos);
    EXPECT_NE(upload.find("\"KingdomName\": \"" + Profile::getInstance()->GetKingdomName() + "\""), std::string::npos);
    ASSERT_EQ(_model.users().size(), 1u);
}

} // namespace
