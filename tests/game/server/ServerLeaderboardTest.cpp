// The friends' leaderboard as the game fills it from the server after a
// login, and what the action conductor makes of it for the profile.
#include "GameServerFixture.h"

#include "Actions/ActionConductor.h"
#include "Events/ORVEventListenerFunctional.h"
#include "Profile/Profile.h"

using namespace gametest;

namespace {

class ServerLeaderboardTest : public GameServerFixture {
protected:
    void SetUp() override
    {
        GameServerFixture::SetUp();
        Profile::create();
        ActionConductor::getInstance();
    }
    void TearDown() override
    {
        ActionConductor::destroy();
        Profile::destroy();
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
    EXPECT_EQ(OnlineServicesStandIn::NewFriendsGiven(), (std::vector<std::string>{ids[0], ids[2]}));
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
