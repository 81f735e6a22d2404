// The experience bonus: the stored part, the friends' part behind the server
// switch, the boost's doubling, and the percentage the top bar is told.
#include <gtest/gtest.h>

#include "ProfileTestSupport.h"

#include "Actions/ActionConductor.h"

namespace {

using namespace profiletest;

using ProfileBonus = ProfileTest;

TEST_F(ProfileBonus, FriendsCountOnlyWithTheServerFeaturesAndTheBoostDoublesTheTotal)
{
    Profile& p = createProfile();
    store().friend_xp_bonus = 5.0f; // percent per friend
    p.FriendList = {"ann", "bo"};
    p.ExperienceBonus = 0.1;
    // leaderboards shown, server switch -> total (10 % stored, 2 friends at 5 %)
    struct Row {
        bool shown;
        bool server;
        double total;
    };
    for (const Row& row : {Row{true, true, 0.2}, Row{true, false, 0.1}, Row{false, true, 0.1}}) {
        // As the settlement's action sets it.
        ActionConductor::getInstance()->PerformAction(70, nullptr, row.shown ? 1.0f : 0.0f, 0);
        store().serverFeaturesEnabled = row.server;
        EXPECT_NEAR(p.GetExperienceBonus(true), row.total, 1e-6) << row.shown << row.server;
        p.AddXPBonusTime(60);
        EXPECT_NEAR(p.GetExperienceBonus(true), row.total * 2 + 1, 1e-6) << "while a boost runs";
        EXPECT_NEAR(p.GetExperienceBonus(false), row.total, 1e-6) << "unless the boost is left out";
        p.AddXPBonusTime(-90);
        EXPECT_FALSE(p.IsXPBonusBoostActive()) << "taking more than is left ends it";
    }
    ActionConductor::destroy();
}

TEST_F(ProfileBonus, TheTopBarIsToldTheWholePercentage)
{
    Profile& p = createProfile();
    EventRecorder events({kORVEventBonusExperienceValueChanged});
    p.AddExperienceBonus(0.339);
    p.AddExperienceBonus(0.001);
    EXPECT_EQ(events.ints, (std::vector<int>{33, 34}));
}

} // namespace
