// Currencies, experience and levels, influence, spending and the almanac's
// counters, by their worked examples, and the wide, clamped arithmetic.
#include <gtest/gtest.h>

#include <limits>

#include "Events/ORVEventDispatcher.h"
#include "Data/PuzzleDefinition.h"
#include "Profile/ResearchUnlockListener.h"
#include "ProfileTestSupport.h"
#include "Challenges/ChallengeManager.h"

namespace {

using namespace profiletest;

using ProfileProgress = ProfileTest;

// Follows a balance from nothing through a gain and a loss. Only the gain posts the money event,
// while gains and losses both reach the analytics.
TEST_F(ProfileProgress, GoldAndRunesByTheWorkedExamples)
{
    Profile& p = createProfile();
    EventRecorder events({kORVAchievementEventMoneyValueIncreased, kORVEventRuneTotalChanged});

    p.AddGold(0, "nothing");
    EXPECT_TRUE(events.seen.empty());
    EXPECT_TRUE(gametest::analyticsLines("Log Gold").empty()) << "no analytics for 0";
    EXPECT_FALSE(p.GoldUnlocked);

    p.AddGold(5, "chest");
    p.AddGold(-5, "buy");
    EXPECT_EQ(p.Gold, 0);
    EXPECT_TRUE(p.GoldUnlocked) << "once shown, the counter stays";
    EXPECT_EQ(events.count(kORVAchievementEventMoneyValueIncreased), 1);
    EXPECT_EQ(gametest::analyticsLines("Log Gold spent Target area=buy Currency spent=5;").size(), 1u);
    EXPECT_EQ(gametest::analyticsLines("Log Gold gained Village ID=").size(), 1u) << "by village and by reason";

    p.Gold = 100;
    p.PendingGoldChange = -30;
    // The amount includes changes not yet booked: 100 - 30 = 70. An unknown currency reads as 0,
    // and adding to it changes nothing.
    EXPECT_EQ(p.GetCurrencyAmount(CurrencyGold), 70);
    EXPECT_EQ(p.GetCurrencyAmount(99), 0);
    p.AddCurrency(99, 10, "unknown");
    EXPECT_EQ(p.Gold, 100);

    p.AddRunes(3, "level up");
    EXPECT_EQ(p.Runes, 3);
    EXPECT_TRUE(p.RunesUnlocked);
    EXPECT_EQ(events.count(kORVEventRuneTotalChanged), 1);
}

// Balances stop at the ends of the 32-bit range in both directions. Wrapping would turn a rich
// player's next gain into a huge debt.
TEST_F(ProfileProgress, BalancesSaturateInsteadOfWrapping)
{
    Profile& p = createProfile();
    p.Gold = std::numeric_limits<int32_t>::max() - 5;
    p.AddGold(100, "huge");
    EXPECT_EQ(p.Gold, std::numeric_limits<int32_t>::max());
    p.Runes = std::numeric_limits<int32_t>::min() + 1;
    p.AddRunes(-100, "huge");
    EXPECT_EQ(p.Runes, std::numeric_limits<int32_t>::min());
    p.Gold = 10;
    p.PendingGoldChange = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(p.GetCurrencyAmount(CurrencyGold), std::numeric_limits<int32_t>::max());
    // The check sums balance and pending change, 10 + 2147483647, which covers the cost. Only Gold
    // is debited, so it drops far below zero while the pending amount is what covers it.
    EXPECT_TRUE(p.SpendCurrency(CurrencyGold, std::numeric_limits<int32_t>::max(), "wide"))
        << "the balance is summed in 64 bits";
    EXPECT_EQ(p.Gold, 10 - std::numeric_limits<int32_t>::max());
}

TEST_F(ProfileProgress, InfluenceIsClampedAtZeroAndAtTheTop)
{
    Profile& p = createProfile();
    EventRecorder events({kORVEventInfluenceChanged});
    // 40 - 50 is cut to 0. The maximum keeps its 40, and the cut change still posts its event,
    // which makes two.
    p.AddInfluence(40, false, "village");
    p.AddInfluence(-50, false, "castle");
    EXPECT_EQ(p.Influence, 0u);
    EXPECT_EQ(p.MaxInfluence, 40u) << "spending never lowers the maximum";
    EXPECT_EQ(gametest::analyticsLines("Log Influence spent Target area=castle Currency spent=50;").size(), 1u)
        << "analytics report the full amount asked";
    EXPECT_EQ(events.count(kORVEventInfluenceChanged), 2);

    // Five below the largest unsigned 32-bit value, so the gain would wrap without the upper
    // clamp.
    p.Influence = 4294967290u;
    p.AddInfluence(std::numeric_limits<int32_t>::max(), false, "");
    EXPECT_EQ(p.Influence, 4294967295u);
    EXPECT_EQ(p.MaxInfluence, 4294967295u);

    p.Influence = 0;
    p.DelayedInfluence = 4000000000u;
    events.clear();
    // The smallest int32 has no positive counterpart in 32 bits, so its size has to be worked out
    // in a wider type. 4000000000 - 2147483648 leaves 1852516352 waiting.
    p.AddInfluence(std::numeric_limits<int32_t>::min(), true, "");
    EXPECT_EQ(p.DelayedInfluence, 4000000000u - 2147483648u) << "a delayed loss is taken wide";
    EXPECT_TRUE(events.seen.empty()) << "a delayed gain posts nothing";
    // Moves everything that waits into the balance and reports whether there was anything to move,
    // hence the false on the second call.
    EXPECT_TRUE(p.FlushDelayedInfluence());
    EXPECT_EQ(p.Influence, 4000000000u - 2147483648u) << "credited whole, even above the int range";
    EXPECT_EQ(p.DelayedInfluence, 0u);
    EXPECT_FALSE(p.FlushDelayedInfluence());
}

// The return value tells three cases apart: 0 when nothing moved, 1 when experience moved, 2 when
// a level was gained. Each block sets the pool and thresholds itself, so the order of the blocks
// matters only where one reads on from the last.
TEST_F(ProfileProgress, ExperienceMovesFromThePoolByTheWorkedExamples)
{
    Profile& p = createProfile();
    p.UpdateLevelThresholds();
    ASSERT_EQ(p.ExpLevelStart, 0);
    ASSERT_EQ(p.ExpNextLevel, 40u);

    p.ExpPool = 1;
    // A step of one millisecond still moves a whole point; otherwise a small remainder could stay
    // in the pool for good.
    EXPECT_EQ(p.AddExperienceFromPool(0.001f), 1);
    EXPECT_EQ(p.ExpCurrent, 1u);
    EXPECT_EQ(p.AddExperienceFromPool(1.f), 0) << "an empty pool";

    p.ExpCurrent = 0;
    p.ExpPool = 1000;
    // Set far away so that the level's end does not limit the move, and only the time step decides
    // how much leaves the pool.
    p.ExpNextLevel = 100000;
    EXPECT_EQ(p.AddExperienceFromPool(1.f / 60.f), 1);
    EXPECT_EQ(p.ExpCurrent, 166u);

    // Zero means that no threshold is known. Taken as a real limit it would be passed at once, so
    // the pool is emptied without a level-up.
    p.ExpNextLevel = 0;
    p.ExpPool = 500;
    EXPECT_EQ(p.AddExperienceFromPool(500.f), 1) << "thresholds never computed: no level-up";
    EXPECT_EQ(p.ExpPool, 0u);
    EXPECT_EQ(p.Level, 1);

    p.ExpCurrent = 30;
    p.ExpPool = 25;
    p.UpdateLevelThresholds();
    // From 30 only 10 points are needed to reach 40, so 10 of the 25 move and 15 stay. Stopping at
    // the threshold gives each level its own reward and new thresholds before more is credited.
    EXPECT_EQ(p.AddExperienceFromPool(1000.f), 2) << "one level at most per call";
    EXPECT_EQ(p.Level, 2);
    EXPECT_EQ(p.ExpCurrent, 40u);
    EXPECT_EQ(p.ExpPool, 15u) << "the excess waits in the pool";
    EXPECT_EQ(p.Gold, 50) << "the reward of row 2";
    EXPECT_EQ(p.ExpNextLevel, 100u);
    const std::vector<std::string> gained = gametest::analyticsLines("Log Currency gained Currency type=Gold ");
    ASSERT_EQ(gained.size(), 1u);
    EXPECT_NE(gained[0].find("Level up=50;"), std::string::npos) << gained[0];

    // The current experience is 40 here. Added in 32 bits the sum would wrap to 39, so it has to
    // stop at the largest value instead.
    p.ExpPool = std::numeric_limits<uint32_t>::max();
    p.ExpNextLevel = 0;
    EXPECT_EQ(p.AddExperienceFromPool(std::numeric_limits<float>::max()), 1) << "a huge step cannot overflow";
    EXPECT_EQ(p.ExpCurrent, std::numeric_limits<uint32_t>::max()) << "saturates";
}

// Past the last row each level adds the last step of 100: level 5 runs from 280 to 380, level 6
// from 380 to 480. No level therefore lacks a threshold.
TEST_F(ProfileProgress, LevelThresholdsExtrapolatePastTheTable)
{
    Profile& p = createProfile();
    struct Row {
        int level;
        int increase;
        int start;
        uint32_t next;
    };
    // Five rows: 0, 40, 100, 180, 280; the last step is 100.
    const Row rows[] = {{1, 0, 0, 40}, {4, 0, 180, 280}, {5, 0, 280, 380}, {6, 0, 380, 480}, {7, 0, 480, 580}, {12, 9, 180, 280}};
    for (const Row& row : rows) {
        p.Level = row.level;
        p.ActiveVillageLevelIncrease = row.increase;
        p.UpdateLevelThresholds();
        EXPECT_EQ(p.ExpLevelStart, row.start) << "level " << row.level;
        EXPECT_EQ(p.ExpNextLevel, row.next) << "level " << row.level;
    }
    p.Level = 12;
    p.ActiveVillageLevelIncrease = 9;
    // The local level is the difference, 12 - 9 = 3. The thresholds of the last row above start
    // one level higher, at 180, so the two values must not be mixed up.
    EXPECT_EQ(p.GetLocalLevel(), 3);
}

// The end of a village leaves the current experience at 0 for the next
// village's first entry; play that goes on elsewhere (the kingdom, an ended
// village) finds it at the level's floor, never below: the bar counts from
// the level's start and the next level costs only its own span.
TEST_F(ProfileProgress, PlayGoingOnStartsTheLevelAtItsFloorNeverBelowIt)
{
    Profile& p = createProfile();
    // The starting experience for a level and what it must be after leaving for the kingdom.
    struct Case {
        int level;
        int increase;
        uint32_t current;
        uint32_t expected;
    };
    const Case cases[] = {
        {4, 0, 0, 180},    // left at 0 by the end of a village
        {12, 9, 0, 180},   // the local level (3) plus 1 starts at row 4
        {4, 0, 230, 230},  // already within the level: kept
        {1, 0, 0, 0},      // the first level starts at 0
    };
    for (const Case& c : cases) {
        p.Level = c.level;
        p.ActiveVillageLevelIncrease = c.increase;
        p.ExpCurrent = c.current;
        p.ExpPool = 7;
        // Leaving for no village is the moment when the floor is applied: 0 at level 4 is lifted
        // to 180, while 230 is already above it and stays.
        p.SetCurrentVillage(-1);
        EXPECT_EQ(p.ExpCurrent, c.expected) << "level " << c.level << " from " << c.current;
        EXPECT_EQ(p.ExpPool, 7u) << "what waits in the pool stays there";
    }

    // The level's own span (180 to 280) reaches the next level.
    p.Level = 4;
    p.ActiveVillageLevelIncrease = 0;
    p.ExpCurrent = 0;
    p.SetCurrentVillage(-1);
    p.ExpPool = 100;
    // The 100 points reach exactly 280, and reaching the threshold is enough for the level-up.
    // Without the floor the player would stand at 100 and still be 180 short.
    EXPECT_EQ(p.AddExperienceFromPool(1000.f), 2);
    EXPECT_EQ(p.Level, 5);
}

// 90 + 20 covers 100, but only Gold is debited, which leaves -10 until the pending 20 is booked.
// Without the pending part the same purchase is refused and nothing changes.
TEST_F(ProfileProgress, SpendingChecksTheBalanceWithPendingChanges)
{
    Profile& p = createProfile();
    p.Gold = 90;
    p.PendingGoldChange = 20;
    EXPECT_TRUE(p.SpendCurrency(CurrencyGold, 100, "tool"));
    EXPECT_EQ(p.Gold, -10);
    p.Gold = 90;
    p.PendingGoldChange = 0;
    EXPECT_FALSE(p.SpendCurrency(CurrencyGold, 100, "tool"));
    EXPECT_EQ(p.Gold, 90);
}

// Resource 32 is kept as influence and not as a stock of its own. A cost of 50 against 40 is
// refused as a whole, yet the village's resource count takes the delta both times: -50, then -100.
TEST_F(ProfileProgress, KingdomInfluenceGoesThroughTheInfluenceBalance)
{
    Profile& p = createProfile();
    p.Influence = 40;
    p.AddKingdomResource(32, -50, true);
    EXPECT_EQ(p.Influence, 40u) << "refused";
    EXPECT_EQ(p.ResourcesCountInCurrentVillage, -50);
    p.Influence = 60;
    p.AddKingdomResource(32, -50, true);
    EXPECT_EQ(p.Influence, 10u);
    EXPECT_EQ(p.ResourcesCountInCurrentVillage, -100);
    EXPECT_EQ(p.GetKingdomResourceQuantity(32), 10);
}

// A first change is stored unclamped, so -3 stands until the next one: -3 + 2 = -1 becomes 0.
TEST_F(ProfileProgress, ToolsAndLimits)
{
    Profile& p = createProfile();
    p.AddTools(7, -3);
    EXPECT_EQ(p.GetToolCount(7), -3) << "a new entry takes the delta as it is";
    p.AddTools(7, 2);
    EXPECT_EQ(p.GetToolCount(7), 0) << "later changes are clamped at 0";
    p.AddTools(7, std::numeric_limits<int32_t>::max());
    p.AddTools(7, 5);
    EXPECT_EQ(p.GetToolCount(7), std::numeric_limits<int32_t>::max());

    p.AddEntityLimitBonus(12, 3);
    EXPECT_EQ(p.GetEntityLimit(12), 3) << "the bonus creates a zero limit";
    EXPECT_EQ(p.GetEntityLimit(13), 0);
    p.RaiseEntityLimit(12, 2);
    EXPECT_EQ(p.GetEntityLimit(12), 5);
    // The bonus and the raised base are held apart. The bonus of 3 falls to 0 and not to -7, so
    // the base of 2 remains.
    p.AddEntityLimitBonus(12, -10);
    EXPECT_EQ(p.GetEntityLimit(12), 2) << "a bonus never goes below 0";
}

// Statuses 3 and 4 both count as completed, and the counter moves only on entering that group.
// Repeating a status must not change the result either.
TEST_F(ProfileProgress, VillageStatusesHistoryAndNames)
{
    Profile& p = createProfile();
    p.SetVillageStatus(5, 1);
    p.SetVillageStatus(5, 1);
    EXPECT_EQ(p.LastActiveVillageID, 5);
    p.SetVillageStatus(6, 3);
    p.SetVillageStatus(6, 4);
    EXPECT_EQ(p.CompletedVillagesCount, 1) << "3 then 4 counts once";

    p.VillagesHistory = {1, 2, 3};
    // A village visited again moves to the end instead of appearing twice, so the list stays
    // ordered by last visit.
    p.AddVillageToHistory(2);
    EXPECT_EQ(p.VillagesHistory, (std::vector<int>{1, 3, 2}));
    p.Villages = {{1, 3}, {2, 0}, {3, 1}};
    EXPECT_EQ(p.GetLastVillageWithStatus(1), 3);

    p.SetVillageName(2, "Brook");
    // Only the first placeholder is replaced. A marker without a number after it is left as it is,
    // also at the very end of the text.
    EXPECT_EQ(p.ReplaceVillageNamePlaceholder("Welcome to @$2, and @$2!"), "Welcome to Brook, and @$2!");
    EXPECT_EQ(p.ReplaceVillageNamePlaceholder("at @$x"), "at @$x");
    EXPECT_EQ(p.ReplaceVillageNamePlaceholder("end @$"), "end @$");
    EXPECT_TRUE(p.SetBoardHighscore(5, 100));
    // An equal score is not a new record.
    EXPECT_FALSE(p.SetBoardHighscore(5, 100));
}

// Each unlock returns true only the first time, and its event follows that result. An id of -1 is
// refused without leaving an entry behind.
TEST_F(ProfileProgress, UnlocksAreCountedOnce)
{
    Profile& p = createProfile();
    // The achievement manager keeps the new-tool event to itself: it steps
    // aside while the posts are counted.
    removeEventListenerFromAllTypes(AchievementManager::getInstance());
    EventRecorder events({kORVAchievementEventNewToolUnlocked, kORVEventPuzzleWasUnlocked});
    EXPECT_TRUE(p.UnlockTool(1039));
    EXPECT_FALSE(p.UnlockTool(1039));
    EXPECT_EQ(events.count(kORVAchievementEventNewToolUnlocked), 1);
    EXPECT_FALSE(p.UnlockResource(-1, true));
    EXPECT_TRUE(p.UnlockedResources.empty());
    EXPECT_TRUE(p.UnlockResource(7, false));
    EXPECT_TRUE(p.IsResourceVisible(7)) << "every unlocked resource is visible";
    EXPECT_TRUE(p.UnlockPuzzle(300, true));
    EXPECT_FALSE(p.UnlockPuzzle(300, true));
    EXPECT_EQ(events.count(kORVEventPuzzleWasUnlocked), 1);
    EXPECT_FALSE(p.CompleteUnlockPuzzleChallenge(-1));
    EXPECT_TRUE(p.CompleteUnlockPuzzleChallenge(4));
    EXPECT_FALSE(p.CompleteUnlockPuzzleChallenge(4));
    p.AddOneTimeChallengeToSkip(3);
    p.AddOneTimeChallengeToSkip(3);
    EXPECT_EQ(p.OneTimeChallengesToBeSkippedIDs, (std::vector<int>{3}));
}

// The challenges skipped once a puzzle is the player's are those that give
// the puzzle as their reward (kind 3), on an unlock and after a load.
TEST_F(ProfileProgress, ChallengesRewardingAnOwnedPuzzleAreSkipped)
{
    // Registers a challenge with the manager, which keeps the pointer; the test does not delete
    // it. Rewards are pairs of kind and value, so {3, 300} gives puzzle 300.
    auto add = [](int id, std::vector<std::pair<int, int>> rewards, int objectiveKind, int target) {
        auto* challenge = new ChallengeDefinition();
        challenge->id = id;
        challenge->rewards = std::move(rewards);
        challenge->objectiveKind = objectiveKind;
        challenge->targetItem = target;
        challenge->category = 0;
        ChallengeManager::getInstance()->AddChallenge(challenge);
    };
    add(1, {{1, 50}, {3, 300}}, 26, -1); // gives puzzle 300
    add(2, {{1, 50}}, 3, 300);           // asks for an unlock, gives gold
    add(3, {{2, 300}}, 26, -1);          // 300 of another reward kind
    add(4, {{3, 301}}, 26, -1);          // another puzzle
    Profile& p = createProfile();
    // Only challenge 1 has the exact pair of kind 3 and puzzle 300. The other three each match in
    // one part only, so a comparison of the number or the kind alone would skip too many.
    EXPECT_TRUE(p.UnlockPuzzle(300, false));
    EXPECT_EQ(p.OneTimeChallengesToBeSkippedIDs, (std::vector<int>{1}));

    // Emptied so that the next result can come only from the puzzles the profile already owns, not
    // from the unlock above.
    p.OneTimeChallengesToBeSkippedIDs.clear();
    p.InitializeAfterLoad();
    EXPECT_EQ(p.OneTimeChallengesToBeSkippedIDs, (std::vector<int>{1})) << "the owned puzzles, after a load";
}

// Each showing without a rating adds to the count, and the third switches the offer off.
TEST_F(ProfileProgress, RateGamePopupIsOfferedThreeTimes)
{
    Profile& p = createProfile();
    p.ShowRateGamePopup = true;
    for (int i = 0; i < 3; ++i)
        p.OnRateGamePopupShown(false);
    EXPECT_EQ(p.RateGameReminderCount, 3);
    EXPECT_FALSE(p.ShowRateGamePopup);
}

// The five items of a collection live in a fixed array: an index from a bad
// table or a damaged save must not reach past it.
TEST_F(ProfileProgress, CollectionItemIndicesAreRangeChecked)
{
    Profile& p = createProfile();
    // Covers both neighbours of the valid range 0 to 4 and values far outside it. Reading such an
    // index gives false, and neither call may create an entry for the collection.
    for (int bad : {-1, 5, 1000, std::numeric_limits<int>::min()}) {
        p.SetCollectionItemFound(1, bad, true);
        EXPECT_FALSE(p.IsCollectionItemFound(1, bad)) << bad;
    }
    EXPECT_EQ(p.FoundCollectionItems.count(1), 0u);
    p.SetCollectionItemFound(1, 2, true);
    EXPECT_EQ(p.FoundCollectionItems.at(1), (std::array<bool, 5>{false, false, true, false, false}));
    // The pick is random, so only what must hold for any result is checked. Once all five are
    // found there is nothing to pick, and -1 is returned.
    EXPECT_NE(p.GetRandomMissingCollectionItem(1), 2) << "a found item is never missing";
    for (int item = 0; item < 5; ++item)
        p.SetCollectionItemFound(1, item, true);
    EXPECT_TRUE(p.IsCollectionComplete(1));
    EXPECT_EQ(p.GetRandomMissingCollectionItem(1), -1);
}

// Events mark the change between zero and non-zero, not every change of the count. The first
// notice posts one event for the tab and one for the button; the second only raises the count to
// 2.
TEST_F(ProfileProgress, AlmanacCountersPostOnTheirEdgesAndNeverGoNegative)
{
    Profile& p = createProfile();
    p.UnlockedAlmanacTabs[4][0] = true;
    EventRecorder events({kORVEventAlmanacTabStateChanged, kORVEventAlmanacButtonStateChanged});
    p.AddAlmanacNotification(4, 1, -1);
    p.AddAlmanacNotification(4, 1, -1);
    EXPECT_EQ(p.GetAlmanacNotificationCount(4, -1), 2);
    EXPECT_EQ(events.seen.size(), 2u) << "posted once, when the counter left 0";

    p.ChallengeNotificationCounts[7] = 3;
    events.clear();
    // The third argument selects a challenge's own counter instead of the tab's. Taking 5 from 3
    // stops at 0 and posts the tab change.
    p.RemoveAlmanacNotification(2, 5, 7);
    EXPECT_EQ(p.GetAlmanacNotificationCount(2, 7), 0);
    EXPECT_EQ(events.count(kORVEventAlmanacTabStateChanged), 1);

    p.RemoveAlmanacNotification(4, 5, -1);
    EXPECT_EQ(p.GetAlmanacNotificationCount(4, -1), 0) << "clamped at 0";
    events.clear();
    // Shows why the clamp matters: from 0 the count becomes 1 and crosses the edge again. Had it
    // gone to -3, this notice would give -2 and the button would stay dark.
    p.AddAlmanacNotification(4, 1, -1);
    EXPECT_EQ(p.GetAlmanacNotificationCount(4, -1), 1);
    EXPECT_EQ(events.count(kORVEventAlmanacButtonStateChanged), 1) << "the next notice lights the button again";

    events.clear();
    p.SetAlmanacTabFlag(12, 2, true, true);
    p.SetAlmanacTabFlag(5, 4, true, true);
    EXPECT_TRUE(events.seen.empty());
    p.PlayerOnKingdom = true;
    for (int type : p.GetAlmanacNotificationTypes())
        EXPECT_TRUE(type == 1 || type == 3) << "on the kingdom map only badges and achievements count";
}

// 2 of 3 posts nothing; the third point sets state 2, posts completion before the status change,
// and saves. Progress beyond the requirement posts the same pair again, so listeners must cope
// with repeats.
TEST_F(ProfileProgress, ResearchCompletesAtItsRequirement)
{
    Profile& p = createProfile();
    PuzzleDefinition puzzle;
    puzzle.SetId(77);
    puzzle.researchRequirement = 3;
    EXPECT_EQ(p.GetPuzzleResearchProgress(&puzzle), -1) << "never researched: -1, not 0";
    EventRecorder events({kORVEventResearchComplete, kORVEventResearchStatusChanged});
    p.AddPuzzleResearchProgress(&puzzle, 2);
    EXPECT_TRUE(events.seen.empty());
    p.AddPuzzleResearchProgress(&puzzle, 1);
    EXPECT_EQ(p.GetPuzzleResearchState(77), 2);
    EXPECT_EQ(events.seen, (std::vector<int>{kORVEventResearchComplete, kORVEventResearchStatusChanged}));
    EXPECT_NE(readSave(Profile::kDocumentName).find("\"Progress\": 3"), std::string::npos) << "saved at once";
    p.AddPuzzleResearchProgress(&puzzle, 1);
    EXPECT_EQ(events.seen.size(), 4u) << "already researched: both events again";
    EXPECT_FALSE(p.IsLongChainGoalReached(4)) << "no counter, no definition";
    EXPECT_FALSE(p.RemoveLongChainCounter(4));
    p.AddLongChainCount(4, 2);
    // Removal reports whether a counter existed: false before any chain was counted, true after
    // the first count.
    EXPECT_TRUE(p.RemoveLongChainCounter(4));
}

} // namespace

namespace {

// The listener starts switched off and is controlled only by events. While it is on, it must take
// a collected entry that is null and an unlock of a puzzle that is not in research.
TEST_F(ProfileProgress, TheResearchListenerFollowsItsSwitch)
{
    createProfile();
    ResearchUnlockListener listener;
    EXPECT_FALSE(listener.IsActive());
    dispatchEvent(new ORVEvent("SetResearchListenerActive", kORVEventSetResearchListenerActive,
                               new ORVEventData<bool>(true)));
    EXPECT_TRUE(listener.IsActive());
    // The whole saved text is compared before and after, so even a save with a small change in it
    // would show.
    const std::string before = readSave(Profile::kDocumentName);
    dispatchEvent(new ORVEvent("Puzzles collected", kORVEventPuzzlesCollected,
                               new PuzzlesCollectedData({nullptr}, false, false)));
    EXPECT_EQ(readSave(Profile::kDocumentName), before) << "no kind in research: nothing saved";
    dispatchEvent(new ORVEvent("Puzzle Selected", kORVEventPuzzleWasUnlocked, new ORVEventData<int>(12345)));
    dispatchEvent(new ORVEvent("SetResearchListenerActive", kORVEventSetResearchListenerActive,
                               new ORVEventData<bool>(false)));
    EXPECT_FALSE(listener.IsActive());
}

} // namespace
