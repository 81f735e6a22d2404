// The move bars' worked numbers: farm seasons and their ids, the mine's
// tiers, season tracking at the ends, the few-moves notice, the mine rescue
// price growing with each finish, and extra moves never pushing the moves
// used below zero.
#include "BoardSceneFixture.h"

#include "BoardScene/FarmTimeFlowBar.h"
#include "BoardScene/MineTimeFlowBar.h"
#include "BoardScene/SeaTimeFlowBar.h"
#include "Data/SeaBoardSettings.h"

namespace boardscenetest {
namespace {

// The seasons end at running totals 3, 5 and 9, and a total equal to the moves used is already
// over: 3 used gives id 3, not 1. From 9 on no total is greater, so the answer is -1, while a
// negative count falls in the first season.
TEST(SeasonTrackingTest, FirstSeasonWhoseRunningTotalIsAboveTheMovesUsed)
{
    const std::vector<int> lengths{3, 2, 4};
    const std::vector<int> ids{1, 3, 4};
    struct Case {
        int used;
        int season;
    };
    for (const Case& c : {Case{0, 1}, Case{2, 1}, Case{3, 3}, Case{4, 3}, Case{5, 4}, Case{8, 4}, Case{9, -1},
                          Case{40, -1}, Case{-2, 1}})
        EXPECT_EQ(TimeFlowBar::FindSeason(lengths, ids, c.used), c.season) << c.used;
    EXPECT_EQ(TimeFlowBar::FindSeason({}, {}, 0), -1);
    EXPECT_EQ(TimeFlowBar::FindSeason({0}, {1}, 0), -1) << "a limit of 0 has no current season";
    EXPECT_EQ(TimeFlowBar::FindSeason({2, 2}, {1}, 3), -1) << "lengths without ids are never read";
}

// firstTier counts from 0 and indexes costs and unlocked, while the ids expected back count from
// 1. The expected lengths add up to moves, or are empty when no tier can be laid out.
struct TierCase {
    int moves;
    int firstTier;
    std::array<int, 4> costs;
    std::array<int, 4> unlocked;
    std::vector<int> lengths;
    std::vector<int> ids;
};

// A tier takes its cost only while moves last and the next tier is open. With 60 moves from index
// 1, tier 2 takes 30; tier 3 costs 25 but tier 4 is locked, so it takes the remaining 30. A start
// of 7 lays out nothing, while -3 counts as the first tier.
TEST(MineTiersTest, TiersFromTheirCostsAndWhatIsUnlocked)
{
    const TierCase cases[] = {
        // Every tier open: each costs its moves, the last takes the rest.
        {100, 0, {20, 30, 25, 0}, {1, 1, 1, 1}, {20, 30, 25, 25}, {1, 2, 3, 4}},
        // A tier whose next one is locked takes every move left.
        {50, 0, {20, 30, 25, 0}, {1, 0, 1, 1}, {50}, {1}},
        // The walk stops once the moves are laid out.
        {40, 0, {20, 30, 25, 0}, {1, 1, 1, 1}, {20, 20}, {1, 2}},
        // Starting from the second tier.
        {60, 1, {20, 30, 25, 0}, {1, 1, 1, 0}, {30, 30}, {2, 3}},
        // Tiers outside their range, no moves, nothing unlocked.
        {60, 7, {20, 30, 25, 0}, {1, 1, 1, 1}, {}, {}},
        {60, -3, {20, 30, 25, 0}, {1, 0, 0, 0}, {60}, {1}},
        {0, 0, {20, 30, 25, 0}, {1, 1, 1, 1}, {}, {}},
        {60, 0, {20, 30, 25, 0}, {0, 0, 0, 0}, {}, {}},
        // A free tier would never end: it takes the rest.
        {30, 0, {0, 30, 25, 0}, {1, 1, 0, 0}, {30}, {1}},
    };
    for (const TierCase& c : cases) {
        // LayOutTiers fills these two, and declaring them inside the loop hands it empty vectors
        // for each case, so no tiers of the case before can show up in the comparison.
        std::vector<int> lengths, ids;
        MineTimeFlowBar::LayOutTiers(c.moves, c.firstTier, c.costs, c.unlocked, lengths, ids);
        EXPECT_EQ(lengths, c.lengths) << c.moves << " from tier " << c.firstTier;
        EXPECT_EQ(ids, c.ids) << c.moves << " from tier " << c.firstTier;
    }
}

// The numbers fit a strip of 160 units across its width: at 320 wide a unit is 2, so move 0 stands
// at 10 * 2 = 20 and move 150 at 160 * 2 = 320, the far edge.
TEST(MineTiersTest, StripUnitsPutMoveZeroTenUnitsIn)
{
    EXPECT_FLOAT_EQ(MineTimeFlowBar::StripX(320, 0), 20);
    EXPECT_FLOAT_EQ(MineTimeFlowBar::StripX(320, 150), 320);
}

using TimeFlowBarTest = BoardSceneFixture;

TEST_F(TimeFlowBarTest, OnlyFarmMineAndSeaBarsExist)
{
    TimeFlowBar* farm = TimeFlowBar::create(1, 600);
    ASSERT_NE(farm, nullptr);
    farm->retain();
    EXPECT_EQ(TimeFlowBar::GetCurrent(), farm);
    for (int type : {0, 4, -1})
        EXPECT_EQ(TimeFlowBar::create(type, 600), nullptr) << type;
    EXPECT_EQ(TimeFlowBar::GetCurrent(), farm) << "a refused type leaves the current bar";
    // This gives up the test's own reference; the bar is expected to be gone only once the next
    // frame has run.
    farm->release();
    frame();
    EXPECT_EQ(TimeFlowBar::GetCurrent(), nullptr) << "a destroyed bar is no longer current";
}

// Each length is multiplied by FieldsMultiplier: {2, 0, 1, 3} becomes 4, 0, 2 and 6. The empty
// second season drops out but the others keep their ids, so the limit is 12 and the season changes
// at 4 and 6 moves used.
TEST_F(TimeFlowBarTest, FarmSeasonsSkipEmptyOnesAndKeepTheLastAtTheEnd)
{
    EventLog events({kORVEventSeasonChanged, kORVEvent3OrLessMovesLeft});
    auto rules = std::make_unique<VillageRules>(nullptr, 1);
    FarmBoardSettings farm;
    farm.SeasonLength = {2, 0, 1, 3};
    farm.FieldsMultiplier = 2;
    rules->Farm = &farm;
    TimeFlowBar* bar = TimeFlowBar::create(1, 600);
    ASSERT_NE(bar, nullptr);
    bar->retain();
    bar->Setup(rules.get());
    EXPECT_EQ(bar->GetSeasonIds(), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(bar->GetSeasonLengths(), (std::vector<int>{4, 2, 6}));
    EXPECT_EQ(bar->GetMoveLimit(), 12);
    EXPECT_EQ(bar->GetCurrentSeason(), 1);
    EXPECT_EQ(events.count(kORVEventSeasonChanged), 1) << "the first set-up finds its season";
    bar->ChangeMoves(4, false);
    EXPECT_EQ(bar->GetCurrentSeason(), 3);
    EXPECT_EQ(static_cast<FarmTimeFlowBar*>(bar)->GetHighlightedSeason(), 3);
    bar->ChangeMoves(4, false);
    EXPECT_EQ(bar->GetCurrentSeason(), 4);
    // This brings the moves used to 12, where FindSeason alone would answer -1; the bar keeps
    // season 4 instead and sends no further season event.
    bar->ChangeMoves(4, false);
    EXPECT_EQ(bar->GetMovesLeft(), 0);
    EXPECT_EQ(bar->GetCurrentSeason(), 4) << "all used: the last season stays";
    EXPECT_EQ(events.count(kORVEventSeasonChanged), 3);
    // The three spends left 8, 4 and 0 moves. The count is read only after the last one, so it
    // fixes the total, not which spend sent which notice.
    EXPECT_EQ(events.count(kORVEvent3OrLessMovesLeft), 3);
    // The moves used go back from 12 to 9, leaving 3, still within the last season.
    bar->ChangeMoves(-3, false);
    EXPECT_EQ(events.count(kORVEvent3OrLessMovesLeft), 3) << "moves given back are not a move";
    EXPECT_EQ(bar->GetCurrentSeason(), 4);
    bar->release();
}

TEST_F(TimeFlowBarTest, BarsWithoutSettingsHaveNoMovesAndNoSeason)
{
    EventLog events({kORVEventSeasonChanged});
    for (int type : {1, 2, 3}) {
        TimeFlowBar* bar = TimeFlowBar::create(type, 600);
        ASSERT_NE(bar, nullptr);
        bar->retain();
        bar->Setup(nullptr);
        EXPECT_EQ(bar->GetMoveLimit(), 0) << type;
        EXPECT_EQ(bar->GetCurrentSeason(), -1) << type;
        bar->release();
    }
    EXPECT_EQ(events.count(kORVEventSeasonChanged), 0);
}

TEST_F(TimeFlowBarTest, MineRescuePriceGrowsWithEachFinish)
{
    VillageRules rules(nullptr, 1);
    MineBoardSettings mine;
    mine.BoardSwitch = true;
    mine.MoreMovesPrice = 15;
    rules.Mine = &mine;
    // The last argument is the number of finishes so far, and the price is first * (finishes + 1).
    // It must be above 0, or the multiples below would hold for a price of nothing.
    const int first = BoardFinishedPopup::RescuePrice(2, &rules, 0);
    ASSERT_GT(first, 0);
    EXPECT_EQ(BoardFinishedPopup::RescuePrice(2, &rules, 1), 2 * first);
    EXPECT_EQ(BoardFinishedPopup::RescuePrice(2, &rules, 2), 3 * first);
    // The rules point at this local object, so the change reaches the next call without setting
    // them again.
    mine.BoardSwitch = false;
    EXPECT_EQ(BoardFinishedPopup::RescuePrice(2, &rules, 0), 0) << "no rescue without the switch";
    EXPECT_EQ(BoardFinishedPopup::RescuePrice(2, nullptr, 0), 0);
    EXPECT_EQ(BoardFinishedPopup::RescuePrice(4, &rules, 0), 0);
}

// The farm has a single season of 5 moves, and the chain of three at the bottom left uses one of
// them.
TEST_F(TimeFlowBarTest, ExtraMovesNeverTakeTheMovesUsedBelowZero)
{
    BoardScene* scene = enter(farmRules({5, 0, 0, 0}), 1, {
        "2 3 2 3 2 3", "3 2 3 2 3 2", "2 3 2 3 2 3", "1 1 1 5 5 5", "1 1 1 5 5 5", "1 1 1 2 2 2",
    });
    ASSERT_NE(scene, nullptr);
    drag({{0, 0}, {1, 0}, {2, 0}});
    advance(3.0);
    ASSERT_EQ(scene->GetTimeFlowBar()->GetMovesUsed(), 1);
    // Only the one used move can be given back: the count stops at 0 instead of -9, and the limit
    // stays 5, so the other nine are not added to it.
    scene->AddExtraMoves(10, 0);
    EXPECT_EQ(scene->GetTimeFlowBar()->GetMovesUsed(), 0);
    EXPECT_EQ(scene->GetTimeFlowBar()->GetMovesLeft(), 5);
    // Subtracted like any other gift, -4 would raise the moves used from 0 to 4.
    scene->AddExtraMoves(-4, 0);
    EXPECT_EQ(scene->GetTimeFlowBar()->GetMovesUsed(), 0) << "a negative gift takes nothing";
}

} // namespace
} // namespace boardscenetest

namespace boardscenetest {
namespace {

TEST(CollectibleProgressTest, WholeResourcesAndTheRestOfTheProgress)
{
    struct Case {
        int progress;
        int perResource;
        int made;
        int rest;
    };
    for (const Case& c : {Case{5, 3, 1, 2}, Case{9, 3, 3, 0}, Case{2, 3, 0, 2}, Case{14, 4, 3, 2},
                          // A step of 0 or less ends at once and keeps the progress.
                          Case{7, 0, 0, 7}, Case{7, -2, 0, 7}, Case{0, 5, 0, 0}}) {
        // The call takes its progress by reference and leaves the rest in it, so it needs a copy
        // that can change: 14 at 4 per resource returns 3 and leaves 2.
        int progress = c.progress;
        EXPECT_EQ(BoardScene::ConvertCollectibleProgress(progress, c.perResource), c.made)
            << c.progress << " at " << c.perResource;
        EXPECT_EQ(progress, c.rest) << c.progress << " at " << c.perResource;
    }
}

} // namespace
} // namespace boardscenetest
