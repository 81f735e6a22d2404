// The initialisation after loading, the achievement scores and the smaller
// services of the profile.
#include <gtest/gtest.h>

#include "App/AppVersion.h"
#include "Data/AchievementDefinition.h"
#include "ProfileTestSupport.h"
#include "Challenges/DailyRewardsManager.h"

namespace {

using namespace profiletest;

using ProfileAfterLoad = ProfileTest;

// Creating the profile and initialising it after loading are separate steps, and the tests here
// call the second one themselves.
TEST_F(ProfileAfterLoad, ANewPlayerGetsTheMainVillagesAndTheFixesApplied)
{
    Profile& p = createProfile();
    p.InitializeAfterLoad();
    // Having a record does not mean a village was started: these six have one, yet the started
    // count below is 0. Village 6 gets no record at this point.
    for (int village : {1, 2, 3, 4, 5, 7})
        EXPECT_EQ(p.Villages.count(village), 1u) << village;
    EXPECT_EQ(p.Villages.count(6), 0u);
    EXPECT_EQ(p.GetStartedVillagesCount(), 0);
    EXPECT_EQ(p.IsPortalBuiltInAnyVillage, 0);
    EXPECT_EQ(p.IsSettlementBuiltInSecondVillage, 0);
    EXPECT_TRUE(p.HasAppliedFixVersion1_3_0);
    EXPECT_TRUE(p.HasAppliedFixVersion1_4_0_1);
    EXPECT_TRUE(p.DailyRewards->takenAlternativeRewards.empty()) << "a new player owns no alternative reward yet";
    EXPECT_FALSE(p.AreDailyRewardsAvailable());
    EXPECT_EQ(gametest::analyticsLines("Custom ").size(), 2u) << "a fresh start is reported";
}

// Experience below the start of the current level is lifted to it, and the total grows by the same
// amount. Level 3 starts at 100, so 60 is short by 40: the current value becomes 100 and the total
// goes from 1000 to 1040.
TEST_F(ProfileAfterLoad, ExperienceIsRaisedToTheLevelsStart)
{
    Profile& p = createProfile();
    p.Level = 3; // starts at 100
    p.ExpCurrent = 60;
    p.ExpTotal = 1000;
    p.InitializeAfterLoad();
    EXPECT_EQ(p.ExpLevelStart, 100);
    EXPECT_EQ(p.ExpCurrent, 100u);
    EXPECT_EQ(p.ExpTotal, 1040u);
}

// The entries stay the same and only their order changes, from 30, 10, 20 to ascending. No next
// building is chosen.
TEST_F(ProfileAfterLoad, KingdomHistoryIsSortedWhenNoLandReplacesIt)
{
    Profile& p = createProfile();
    p.KingdomBuildingsHistory = {30, 10, 20};
    p.InitializeAfterLoad();
    EXPECT_EQ(p.KingdomBuildingsHistory, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(p.NextKingdomBuilding, nullptr);
}

TEST_F(ProfileAfterLoad, NewPlayerVersionFlagsFromTheShortVersion)
{
    struct Row {
        const char* version;
        bool since14;
        bool since15;
    };
    for (const Row& row : {Row{"1.5", true, true}, Row{"1.4.2", true, false}, Row{"1.3.9", false, false}}) {
        // The version has to be set before the initialisation reads it. The old profile must go
        // first because a create call keeps an existing instance, and its flags would carry over
        // into the next row.
        AppVersion::SetShortVersionForTests(row.version);
        Profile::destroy();
        Profile& p = createProfile();
        p.InitializeAfterLoad();
        EXPECT_EQ(p.NewPlayerSinceVersion1_4, row.since14) << row.version;
        EXPECT_EQ(p.NewPlayerSinceVersion1_5, row.since15) << row.version;
        EXPECT_EQ(p.PreviousGameVersionString, row.version);
        EXPECT_FALSE(p.ShowUpdatePopups) << "no what's-new popups for a new player";
    }
    // This build's own version is the one kept; a returning player's older
    // one brings the what's-new popups.
    AppVersion::SetShortVersionForTests("");
    Profile::destroy();
    Profile& fresh = createProfile();
    fresh.InitializeAfterLoad();
    EXPECT_EQ(fresh.PreviousGameVersionString, AppVersion::kShortVersion);
    // Turns the same instance into a returning player. The second initialisation needs the older
    // version string to decide on the popups and then replaces it with the current one, so that
    // decision depends on the string's old value.
    fresh.IsFreshStart = false;
    fresh.PreviousGameVersionString = "2.6.0";
    fresh.InitializeAfterLoad();
    EXPECT_EQ(fresh.PreviousGameVersionString, AppVersion::kShortVersion);
    EXPECT_TRUE(fresh.ShowUpdatePopups);
}

TEST_F(ProfileAfterLoad, ANewPlayersScoresAreLevelOneAndZeroes)
{
    Profile& p = createProfile();
    // One record per kind the recount sets, each with a goal not reached.
    struct Kind {
        int type, parameter, expected;
        const char* why;
    };
    const Kind kinds[] = {{1044, 0, 1, "any parameter matches"},
                          {1000, 4, 0, "status 4 is not exactly 3"},
                          {1002, 0, 0, "no village finished"},
                          {1064, -1, 0, "no castle part built"}};
    AchievementManager* achievements = AchievementManager::getInstance();
    // Ids run from 1 to 4 in row order. The counter is reset before the last loop so that each row
    // finds its own record again.
    int id = 1;
    for (const Kind& kind : kinds) {
        auto* record = new AchievementDefinition();
        record->id = id++;
        record->type = kind.type;
        record->parameter = kind.parameter;
        record->target = 100;
        achievements->AddAchievement(record);
    }
    // The indexes are built once all records are in and before the recount and the lookups by id.
    achievements->BuildIndexes();
    // Village 4 is put past status 3, so a recount that asked for at least 3 would score 1 in the
    // second row instead of 0.
    p.SetVillageStatus(4, 4);
    p.RecalculateAchievementScores();
    id = 1;
    for (const Kind& kind : kinds)
        EXPECT_EQ(achievements->GetAchievementDefinition(id++)->CurrentScore, kind.expected) << kind.why;
    EXPECT_FALSE(p.GetAlmanacTabFlag(1, 2));
    EXPECT_FALSE(p.GetAlmanacTabFlag(3, 2));
}

// The flag decides whether tools are granted when no village board can hold them; the event does
// not depend on it. The final count of 3 comes from the second call alone, otherwise it would be
// 6.
TEST_F(ProfileAfterLoad, BonusToolsWithoutAVillageNeedGrantAll)
{
    Profile& p = createProfile();
    EventRecorder events({kORVEventToolCollectedFromBonus});
    p.AddToolsFromBonus(1039, 3, false);
    EXPECT_EQ(p.GetToolCount(1039), 0) << "no room on a board without a village";
    p.AddToolsFromBonus(1039, 3, true);
    EXPECT_EQ(p.GetToolCount(1039), 3);
    EXPECT_TRUE(p.IsToolUnlocked(1039));
    EXPECT_EQ(events.count(kORVEventToolCollectedFromBonus), 2) << "posted either way";
}

TEST_F(ProfileAfterLoad, DailyRewardsOpenWithTheSecondVillageOrTheFirstsEnd)
{
    // A cycle of two days to offer.
    table("daily_rewards.csv", "id,day,prize,currency,amount,icon\n1,1,-1,1,50,a\n2,2,-1,1,80,a\n");
    // The table is written first, then loaded, and only then is the profile created, so the cycle
    // is already known when rewards are checked.
    store().LoadDailyRewards();
    Profile& p = createProfile();
    EventRecorder events({kORVEventShowDailyRewardPopup});
    p.CheckDailyReward();
    EXPECT_TRUE(events.seen.empty());
    // Village 1 at status 4 is enough by itself; no second village is started here.
    p.SetVillageStatus(1, 4);
    EXPECT_TRUE(p.AreDailyRewardsAvailable());
    p.CheckDailyReward();
    // The recorder has listened since before the first check, so one event in total means the
    // first check posted nothing and the second posted once.
    EXPECT_EQ(events.seen.size(), 1u);
}

} // namespace
