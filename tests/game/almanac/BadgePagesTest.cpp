// The badges page: only the groups the player has started, the lower waiting
// tier paid first (once, saved with its mark), a badge's crest unlocked, and
// the tier fills safe when two tiers share a target.
#include "game/almanac/AlmanacFixture.h"

#include "Almanac/BadgesCell.h"
#include "Almanac/BadgesTab.h"
#include "Challenges/AchievementManager.h"
#include "Data/AchievementDefinition.h"
#include "UI/MWRewardButton.h"
#include "UI/TopBar.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/ProgressTimer.h"

namespace {

using almanactest::AlmanacFixture;
using gametest::EventLog;

// Checks how badge tiers are counted, shown, paid and saved. The tier definitions belong to the
// AchievementManager singleton, and the tests write scores straight into them before opening the
// book, since the page lists its groups from those scores. A tap on a row's reward button then
// credits the Profile, marks the tier as taken and rebuilds the row. Cells therefore have to be
// fetched again after each payment, while plain progress keeps the same cell.
constexpr int kBuilderBadge = 1;   // two tiers: 5 and 15 buildings
constexpr int kHarvesterBadge = 2; // three tiers: 10, 50 and 100 pieces
constexpr int kMerchantBadge = 3;  // six tiers: 1, 3, 5, 10, 25 and 50 offers

class BadgePagesTest : public AlmanacFixture {
protected:
    // A fatal failure here keeps the test body from running, so the tests can rely on the village.
    // The badges tab is both unlocked and remembered, because a remembered tab without a button
    // would open the first one instead.
    void SetUp() override
    {
        AlmanacFixture::SetUp();
        ASSERT_NE(openVillage(), nullptr);
        unlockAllTabs();
        Profile::getInstance()->LastAlmanacTab = kAlmanacModeBadges;
    }

    // Hands out the manager's own definitions in rising order of target, so index 0 is the first
    // tier, and a write through a pointer changes what the page shows.
    static std::vector<AchievementDefinition*> tiers(int group)
    {
        return AchievementManager::getInstance()->GetBadgeGroup(group);
    }

    // The group counted up to the score, as the manager counts it.
    static void count(int group, int score)
    {
        // Every tier gets the same score and compares it with its own target: 4 for the merchant
        // completes the tiers at 1 and 3 and leaves the one at 5 counting.
        for (AchievementDefinition* tier : tiers(group)) {
            tier->Highscore = tier->CurrentScore = score;
            tier->UpdateCompletion();
        }
    }

    // Returns null both when the book does not open and when its left page is not the badges page.
    // _book is kept for the rest of the test.
    BadgesTab* openBadges()
    {
        _book = openFromBottomBar();
        return _book ? dynamic_cast<BadgesTab*>(_book->GetLeftTab()) : nullptr;
    }

    // Turns a group into its table row, or -1 when the group is not listed. Rows depend on which
    // groups have started, so a fixed number would not do.
    static int rowOf(BadgesTab* page, int group)
    {
        const auto& groups = page->GetGroups();
        const auto at = std::find(groups.begin(), groups.end(), group);
        return at == groups.end() ? -1 : static_cast<int>(at - groups.begin());
    }

    Almanac* _book = nullptr;
};

// Uses plain TEST because TierRatio is a static calculation that needs no village.
TEST(BadgeTierRatioTest, AFillIsSafeForEverySpan)
{
    AchievementDefinition done;
    done.IsDone = true;
    AchievementDefinition counting;
    // The score and span are both measured from the tier beneath. 5 of 10 gives 0.5 and 30 of 10
    // is held at 1. A span of 0 cannot be divided by, so IsDone decides between 0 and 1, and a
    // negative span gives 0.
    const struct {
        const AchievementDefinition* tier;
        float score;
        float span;
        float ratio;
        const char* why;
    } cases[] = {{&counting, 5, 10, 0.5f, "half the span"},
                 {&counting, 30, 10, 1.0f, "never past full"},
                 {&counting, 0, 0, 0.0f, "a tier sharing the target below, not yet done"},
                 {&done, 0, 0, 1.0f, "the same tier once done"},
                 {&counting, 3, -5, 0.0f, "a target below the tier beneath"}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(BadgesCell::TierRatio(c.tier, c.score, c.span), c.ratio) << c.why;
}

TEST_F(BadgePagesTest, OnlyStartedGroupsAreListedAndASixTierGroupTakesTwoLines)
{
    count(kHarvesterBadge, 20);
    count(kMerchantBadge, 4);
    BadgesTab* page = openBadges();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetGroups(), (std::vector<int>{kHarvesterBadge, kMerchantBadge})) << "the builder has counted nothing";
    kiln::extension::TableView* table = page->GetTableView();
    // One line of icons takes 114 and a second line adds 60. An index past the last group gets
    // height 0.
    EXPECT_FLOAT_EQ(page->tableCellSizeForIndex(table, 0).height, 114);
    EXPECT_FLOAT_EQ(page->tableCellSizeForIndex(table, 1).height, 174);
    EXPECT_EQ(page->tableCellSizeForIndex(table, 2).height, 0);
    BadgesCell* merchant = page->CellOfRow(1);
    ASSERT_NE(merchant, nullptr);
    // Tiers 1 and 2 done, the third counting: 1 of the 2 between 3 and 5.
    EXPECT_EQ(merchant->GetCurrentTier(), tiers(kMerchantBadge)[2]);
    // The tier being counted and the tier being paid differ here: the third is counting while the
    // first still waits for its reward.
    EXPECT_EQ(merchant->GetRewardTier(), tiers(kMerchantBadge)[0]) << "the lower waiting tier first";
    EXPECT_TRUE(merchant->IsRewardAvailable());
    // Icons are tagged from kIconTag by tier index, so +2 is the third tier, and its fill is a
    // child of that icon.
    auto* fill = dynamic_cast<kiln::ProgressTimer*>(
        merchant->getChildByTag(BadgesCell::kIconTag + 2)->getChildByTag(BadgesCell::kProgressTag));
    ASSERT_NE(fill, nullptr);
    // A score of 4 between targets 3 and 5 is (4 - 3) / (5 - 3), which is 50 percent.
    EXPECT_FLOAT_EQ(fill->getPercentage(), 50);
    // The sixth icon starts the second line, below the first.
    EXPECT_LT(merchant->getChildByTag(BadgesCell::kIconTag + 5)->getPositionY(),
              merchant->getChildByTag(BadgesCell::kIconTag + 4)->getPositionY());
    // The label follows the tier to be paid, whose target is 1, and not the counting tier with
    // target 5.
    EXPECT_EQ(merchant->GetTargetLabel()->getString(), "/1");
}

TEST_F(BadgePagesTest, TheLowerWaitingTierIsPaidFirstOnceAndSavedThenTheNextIsReady)
{
    count(kMerchantBadge, 3); // tiers 1 (20 gold) and 2 (40 gold) done
    Profile* profile = Profile::getInstance();
    // The starting gold is read rather than assumed, so the checks below are about differences.
    const int gold = profile->GetCurrencyAmount(1);
    BadgesTab* page = openBadges();
    ASSERT_NE(page, nullptr);
    const int row = rowOf(page, kMerchantBadge);
    ASSERT_GE(row, 0);
    BadgesCell* cell = page->CellOfRow(row);
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->GetRewardButton(), nullptr);
    EventLog log({kORVEventBadgeRewardCollected});
    tap(worldCentre(cell->GetRewardButton()));
    // Read straight after the tap with no advance, so the payment may not wait for an animation.
    EXPECT_EQ(profile->GetCurrencyAmount(1), gold + 20) << "credited at once";
    EXPECT_TRUE(tiers(kMerchantBadge)[0]->RewardTaken);
    EXPECT_FALSE(tiers(kMerchantBadge)[1]->RewardTaken);
    EXPECT_EQ(log.count(kORVEventBadgeRewardCollected), 1);
    // The row is rebuilt with the second tier's reward ready.
    cell = page->CellOfRow(row);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetRewardTier(), tiers(kMerchantBadge)[1]);
    EXPECT_TRUE(cell->IsRewardAvailable());
    tap(worldCentre(cell->GetRewardButton()));
    // 20 from the first tier and 40 from the second.
    EXPECT_EQ(profile->GetCurrencyAmount(1), gold + 60);
    EXPECT_EQ(log.count(kORVEventBadgeRewardCollected), 2);
    cell = page->CellOfRow(row);
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->IsRewardAvailable());
    EXPECT_FALSE(cell->GetRewardButton()->isEnabled()) << "the third tier is not reached";
    // A tap on the disabled button must leave the purse as it was.
    tap(worldCentre(cell->GetRewardButton()));
    EXPECT_EQ(profile->GetCurrencyAmount(1), gold + 60);

    Profile* reread = reloadProfile();
    EXPECT_EQ(reread->GetCurrencyAmount(1), gold + 60);
    // Clears the marks in memory only, so that any mark seen after Load must have come from the
    // save.
    for (AchievementDefinition* tier : tiers(kMerchantBadge))
        tier->RewardTaken = false;
    ASSERT_EQ(AchievementManager::getInstance()->Load(), 0);
    EXPECT_TRUE(tiers(kMerchantBadge)[0]->RewardTaken);
    EXPECT_TRUE(tiers(kMerchantBadge)[1]->RewardTaken);
    EXPECT_FALSE(tiers(kMerchantBadge)[2]->RewardTaken);
}

// The purse on show takes the badge's gold at once: the book's page pays in
// one save and throws no coin to the bar, so nothing else would tell it.
TEST_F(BadgePagesTest, TheTopBarShowsTheGoldABadgeTierPays)
{
    count(kMerchantBadge, 1); // tier 1: 20 gold
    Profile* profile = Profile::getInstance();
    const int gold = profile->GetCurrencyAmount(1);
    BadgesTab* page = openBadges();
    ASSERT_NE(page, nullptr);
    TopBar* bar = TopBar::GetCurrent();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetCoinsLabel(), nullptr);
    // Shows that the label agrees with the purse before the payment, so the later difference is
    // the reward.
    EXPECT_EQ(bar->GetCoinsLabel()->getString(), std::to_string(gold));
    const int row = rowOf(page, kMerchantBadge);
    ASSERT_GE(row, 0);
    BadgesCell* cell = page->CellOfRow(row);
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->GetRewardButton(), nullptr);
    tap(worldCentre(cell->GetRewardButton()));
    ASSERT_EQ(profile->GetCurrencyAmount(1), gold + 20);
    // Gives the bar time to bring its label to the new amount.
    advance(3.0);
    EXPECT_EQ(bar->GetCoinsLabel()->getString(), std::to_string(gold + 20));
}

TEST_F(BadgePagesTest, ABadgeTiersCrestIsUnlockedWithItsReward)
{
    count(kBuilderBadge, 15);
    // A score of 15 completes both tiers. With the first marked as paid, the tier waiting is the
    // second, which carries the crest.
    tiers(kBuilderBadge)[0]->RewardTaken = true; // the 50 gold of the first tier
    Profile* profile = Profile::getInstance();
    ASSERT_FALSE(profile->IsCrestUnlocked(2));
    BadgesTab* page = openBadges();
    ASSERT_NE(page, nullptr);
    BadgesCell* cell = page->CellOfRow(rowOf(page, kBuilderBadge));
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->GetRewardTier(), tiers(kBuilderBadge)[1]);
    ASSERT_NE(cell->GetRewardButton(), nullptr);
    tap(worldCentre(cell->GetRewardButton()));
    EXPECT_TRUE(profile->IsCrestUnlocked(2));
    cell = page->CellOfRow(rowOf(page, kBuilderBadge));
    ASSERT_NE(cell, nullptr);
    // The group keeps its row after its last reward, but without a button or a target, so code
    // that reads either must allow for null.
    EXPECT_EQ(cell->GetRewardButton(), nullptr) << "every reward taken";
    EXPECT_EQ(cell->GetTargetLabel(), nullptr);
    // Reading the profile back shows that the crest was saved with the payment and not only set in
    // memory.
    EXPECT_TRUE(reloadProfile()->IsCrestUnlocked(2));
}

TEST_F(BadgePagesTest, ProgressWhileOpenReadiesTheRowWithoutRebuildingIt)
{
    count(kHarvesterBadge, 5);
    BadgesTab* page = openBadges();
    ASSERT_NE(page, nullptr);
    BadgesCell* cell = page->CellOfRow(0);
    ASSERT_NE(cell, nullptr);
    ASSERT_FALSE(cell->IsRewardAvailable());
    // Adds 6 to the 5 already counted, and 11 passes the first target of 10.
    AchievementManager::getInstance()->NormalProgressAchievement(1014, AchievementManager::kAnyParameter, 6);
    advance(0.2);
    // The same pointer shows that the cell was updated rather than replaced, unlike after a
    // payment.
    EXPECT_EQ(page->CellOfRow(0), cell) << "refreshed in place";
    EXPECT_TRUE(cell->IsRewardAvailable());
    EXPECT_TRUE(cell->GetRewardButton()->isEnabled());
    EXPECT_EQ(cell->GetScoreLabel()->getString(), "11");
}

} // namespace
