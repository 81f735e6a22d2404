// Village rules: the data-driven actions they apply, the remote prices and
// the entity limits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "DataTestSupport.h"
#include "Events/ORVEventListenerFunctional.h"

namespace {

// Runs on the real bundle's content, so the numbers expected below depend on its tables as well as
// on the rules. Each test changes the rules of village 1 in place, through rules and record().
class VillageRulesTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The loading output is captured and thrown away. GoogleTest allows one stdout capture at
        // a time, so this one has to end here before a test can start its own.
        testing::internal::CaptureStdout();
        store.LoadStaticDefinitions();
        store.LoadDynamicDefinitions();
        testing::internal::GetCapturedStdout();
        village = store.GetVillageDefinition(1);
        ASSERT_NE(village, nullptr);
        rules = village->GetRules();
    }

    // Searches one board's list and returns the live record, so a test can set a starting value
    // through it and read back what an action did. An id that is not on the list gives nullptr,
    // and the tests dereference the result at once, so they must use ids the content has.
    PuzzleBoardSettings* record(int boardKind, int puzzleId)
    {
        for (auto& r : rules->GetPuzzleSet(boardKind))
            if (r->id == puzzleId)
                return r.get();
        return nullptr;
    }

    datatest::BundleScope bundle{datatest::realBundle()};
    datatest::StoreScope scope;
    DefinitionsManager& store = scope.store();
    VillageDefinition* village = nullptr;
    VillageRules* rules = nullptr;
};

// The starting values are chosen so that a plain sum would pass the lower bound: chain length 3 -
// 10 stops at 1, enter price 3 - 5 stops at 1, and coin value 4 - 10 stops at 0. The result of
// ApplyAction tells whether the code is known, not whether something changed.
TEST_F(VillageRulesTest, ActionsByTheirWorkedNumbers)
{
    record(1, 4)->minChainLength = 3;
    rules->Farm->EnterPrice = 3;
    record(1, 1)->coinValue = 4;
    EXPECT_TRUE(rules->ApplyAction(7, 4, -10));
    EXPECT_EQ(record(1, 4)->minChainLength, 1);
    EXPECT_TRUE(rules->ApplyAction(63, -5, 0));
    EXPECT_EQ(rules->Farm->EnterPrice, 1);
    EXPECT_TRUE(rules->ApplyAction(71, 1, -10));
    EXPECT_EQ(record(1, 1)->coinValue, 0);
    EXPECT_TRUE(rules->ApplyAction(64, 2, 0));
    EXPECT_FALSE(rules->ChainRuleSwitch);
    EXPECT_TRUE(rules->ApplyAction(64, 1, 0));
    EXPECT_TRUE(rules->ChainRuleSwitch);
    for (int code : {13, 19, 90, 0, -1})
        EXPECT_FALSE(rules->ApplyAction(code, 1, 1)) << code;
    EXPECT_TRUE(rules->ApplyAction(80, 31, 0));
    EXPECT_EQ(rules->GetPirateRewardPuzzleId(), 31);
    // auto makes a copy here, so the comparison after the two actions is with the old state. Both
    // calls return true and still leave the availability as it was.
    const auto before = rules->PuzzleAvailability;
    EXPECT_TRUE(rules->ApplyAction(9, 4, 1));
    EXPECT_TRUE(rules->ApplyAction(9, 0, 1));
    EXPECT_EQ(rules->PuzzleAvailability, before);
    EXPECT_FALSE(rules->IsPuzzleAvailable(3));
    EXPECT_TRUE(rules->ApplyAction(9, 3, 1));
    EXPECT_TRUE(rules->IsPuzzleAvailable(3));
    // The first number is a tier counted from 1, so tier 2 is index 1 of TierCost.
    EXPECT_TRUE(rules->ApplyAction(72, 2, 5));
    EXPECT_EQ(rules->Mine->TierCost[1], 13);
    EXPECT_TRUE(rules->ApplyAction(49, 12, 0));
    EXPECT_EQ(rules->Sea->ShipImageName, "sea_puzzle_ship_12");
    // Here 4 is a group id, not a puzzle id. Puzzle 9 is checked because it gets the 0.5 as a
    // member of that group.
    EXPECT_TRUE(rules->ApplyAction(2, 4, 0.5f));
    EXPECT_FLOAT_EQ(record(1, 9)->seasonProbabilities[0], 20.5f) << "every member of the group";
}

TEST_F(VillageRulesTest, SeasonLengthPostsTheYear)
{
    // Seasons are counted from 1 in the action: season 2 plus 5 days turns index 1 into 15, and
    // the year becomes 10 + 15 + 10 + 10 = 45. The event arrives before ApplyAction returns, since
    // year is read straight after it.
    rules->Farm->SeasonLength = {10, 10, 10, 10};
    int year = 0;
    ORVEventListenerFunctional* listener = runOnEvent(kORVEventYearLengthChanged, [&](const ORVEvent* event) {
        year = event->GetDataAs<ORVEventData<int>>()->GetValue();
        return true;
    });
    EXPECT_TRUE(rules->ApplyAction(8, 2, 5));
    EXPECT_EQ(rules->Farm->SeasonLength, (std::array<int, 4>{10, 15, 10, 10}));
    EXPECT_EQ(year, 45);
    EXPECT_TRUE(rules->ApplyAction(8, 5, 5)) << "season 5 changes nothing";
    EXPECT_EQ(rules->Farm->GetYearLength(), 45);
    (void)listener;
}

// In C++, converting NaN, infinity or 3e9 to a 32-bit int is undefined, so the test has to be made
// on the float before any conversion. Action 6 is refused for its first number and action 7 for
// its second, which shows that both are checked.
TEST_F(VillageRulesTest, NumbersThatAreNotIntsAreRefusedWithALogLine)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const int moves = rules->Mine->Moves;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(rules->ApplyAction(6, nan, 0));
    EXPECT_FALSE(rules->ApplyAction(6, 3e9f, 0));
    EXPECT_FALSE(rules->ApplyAction(7, 4, std::numeric_limits<float>::infinity()));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rules->Mine->Moves, moves);
    EXPECT_NE(log.find("action 6 refused"), std::string::npos) << log;
}

// An unknown id is not an unknown action: the call still returns true and the problem shows only
// in the log. Code 10 looks up a group, the other codes a puzzle.
TEST_F(VillageRulesTest, UnknownPuzzlesAndGroupsAreReported)
{
    struct Case {
        int code;
        float p1;
        const char* message;
    };
    const Case cases[] = {
        {10, 999, "Couldn't find group id: 999 for kORVEventAddConnectionGroup"},
        {11, 999, "Incorrect puzzle id: 999 for kORVEventChangeJumpProbability"},
        {12, 999, "Incorrect puzzle id: 999 for kORVEventCollectPuzzleForFree"},
        {47, 999, "Incorrect puzzle id: 999 for kORVEventAddConnectionPuzzle"},
        {71, 999, "Incorrect puzzle id: 999 for kORVEventChangePuzzleCoinsValue"},
        {12, 0, "Incorrect puzzle id: 0 for kORVEventCollectPuzzleForFree"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_TRUE(rules->ApplyAction(c.code, c.p1, 1));
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
    }
}

TEST_F(VillageRulesTest, RemotePricesAreRangeChecked)
{
    gametest::openAnalytics();
    host::AdsAnalyticsService& remote = gametest::adsService();
    rules->Sea->SaveSeaPrice = 7;
    struct Case {
        const char* value;
        int price;
    };
    // A remote value replaces the village's own 7 only if it is a number that is not negative. "0"
    // is a valid price and must not be taken for a missing one.
    for (Case c : {Case{"25", 25}, Case{"", 7}, Case{"-40", 7}, Case{"abc", 7}, Case{"0", 0}}) {
        remote.setConfigurationValue("village-001-save_sea", c.value);
        EXPECT_EQ(rules->GetSaveSeaPrice(), c.price) << c.value;
    }
    VillageRules loose(nullptr, 3);
    EXPECT_EQ(loose.GetSaveSeaPrice(), 0) << "no sea settings";
    remote.setConfigurationValue("village-001-change_tier_price", "12");
    EXPECT_EQ(rules->GetChangeTierPrice(), 12);
}

TEST_F(VillageRulesTest, EntityLimits)
{
    Profile* profile = &datatest::freshProfile();
    EXPECT_EQ(village->GetEntityLimit(1001), 2) << "from villages_def.csv";
    EXPECT_EQ(rules->GetEntityLimitById(1004), 0) << "a 0 cell leaves the limit unset";
    // The allowance of 2 is compared with the limit first and the factor comes last: 2 times 3
    // gives the 6 expected below.
    profile->RaiseEntityLimit(1041, 2);
    profile->ToolLimitMultiplier = 3;
    EXPECT_EQ(rules->GetEntityLimitById(1041), 6) << "a tool: the larger of limit and allowance, times the factor";
    EXPECT_EQ(rules->GetEntityLimitById(9999), 0);

    // The profile holds ids only; the refresh turns them into the definitions that AvailableTools
    // lists, so it has to run after Tools has changed.
    profile->Tools = {1039, 1041};
    rules->RefreshAvailableTools();
    ASSERT_EQ(rules->AvailableTools.size(), 2u);
    EXPECT_EQ(rules->AvailableTools[0]->id, 1039);
}

// Puzzle and treasure definitions are shared by all villages, while the rules belong to one.
// Applying copies the rules into the shared definitions, so applying another village's rules must
// also remove values that its own lists don't mention, such as the connection to group 12.
TEST_F(VillageRulesTest, ApplyingTheRulesWritesThePuzzles)
{
    record(1, 4)->minChainLength = 5;
    record(1, 4)->connectableGroupIds.insert(12);
    rules->TreasureWeights[1] = 9.0f;
    rules->ApplyToPuzzleDefinitions();
    const PuzzleDefinition* barley = store.GetPuzzleDefinition(4);
    EXPECT_EQ(barley->minChainLength, 5);
    EXPECT_TRUE(barley->connections.groupIds.count(12));
    EXPECT_FLOAT_EQ(barley->seasonProbabilities[1], 25.0f);
    EXPECT_FLOAT_EQ(store.GetTreasureDefinition(1)->weight, 9.0f);
    // Another village's rules first clear what the last one wrote.
    store.GetVillageDefinition(2)->GetRules()->ApplyToPuzzleDefinitions();
    EXPECT_FLOAT_EQ(store.GetPuzzleDefinition(12)->seasonProbabilities[0], 0.0f) << "not on village 2's lists";
    EXPECT_FALSE(store.GetPuzzleDefinition(4)->connections.groupIds.count(12));
    // Applied once more so that village 1's treasure weight of 9 is back in the definition;
    // otherwise the reset below might have nothing to undo.
    rules->ApplyToPuzzleDefinitions();
    store.ResetTreasureAmounts();
    EXPECT_FLOAT_EQ(store.GetTreasureDefinition(1)->weight, store.GetTreasureDefinition(1)->baseWeight);
    rules->ActivateBoardPuzzles();
    EXPECT_EQ(store.GetActivePuzzleOfGroup(4)->id, 4);
    EXPECT_FALSE(rules->GetBoardPuzzles(1).empty());
    EXPECT_TRUE(rules->GetBoardPuzzles(5).empty());
}

TEST_F(VillageRulesTest, SpecialBoardsSetTheirSwitches)
{
    const CaravanDefinition* caravan = store.GetCaravanDefinition(2);
    ASSERT_NE(caravan, nullptr);
    EXPECT_EQ(caravan->Rules->BoardMode, 3);
    EXPECT_TRUE(caravan->Rules->AllPuzzlesAvailable);
    EXPECT_FALSE(caravan->Rules->GrantsExperience);
    EXPECT_TRUE(caravan->Rules->TracksDiscoveries);
    EXPECT_FALSE(caravan->Rules->EnablesWorkers) << "a caravan's journey has no workers";
    EXPECT_TRUE(store.GetVillageDefinition(1)->GetRules()->EnablesWorkers) << "a village has";
    // Tier costs 10, 0, 10, 0: tiers 1 and 3 open.
    EXPECT_EQ(caravan->Mine->TierUnlocked, (std::array<int, 4>{1, 0, 1, 0}));
    const RoyalQuestDefinition* quest = store.GetRoyalQuestDefinition(1);
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->rules->BoardMode, 4);
    EXPECT_FALSE(quest->rules->TracksDiscoveries);
    EXPECT_FALSE(quest->rules->EnablesWorkers);
    EXPECT_EQ(quest->farm->Rows, 6);
    EXPECT_EQ(quest->farm->Columns, 7);
    // The key is separate from the id: key 502 finds the quest whose id is 2.
    EXPECT_EQ(store.GetRoyalQuestDefinitionByKey(502)->id, 2);
    EXPECT_EQ(store.GetRoyalQuestDefinitionsOfGroup(1).size(), 2u);
    EXPECT_EQ(store.GetRoyalQuestDefinition(3)->sea->ShipImageName, "sea_puzzle_ship_11");
}

} // namespace
