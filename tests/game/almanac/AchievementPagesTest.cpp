// The achievements pages: the list by category with truncated progress, the
// selection that fills the description page, and rewards collected once on
// the first tap, credited and saved before they are shown; a crest flies to
// the badges tab.
#include "game/almanac/AlmanacFixture.h"

#include <cmath>

#include "Almanac/AchievementDescriptionTab.h"
#include "Almanac/AchievementsTab.h"
#include "Almanac/AlmanacProgressFill.h"
#include "Challenges/AchievementManager.h"
#include "Data/AchievementDefinition.h"
#include "UI/MWButton.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/ProgressTimer.h"
#include "kiln/2d/Sprite.h"

namespace {

using almanactest::AlmanacFixture;
using gametest::EventLog;

constexpr int kAny = AchievementManager::kAnyParameter;

// Starts each test in a village with the almanac's tabs unlocked. A test prepares its achievement
// records first and then calls openAchievements(), which sets the page pointers that touchTrophy()
// and the checks use.
class AchievementPagesTest : public AlmanacFixture {
protected:
    void SetUp() override
    {
        AlmanacFixture::SetUp();
        ASSERT_NE(openVillage(), nullptr);
        unlockAllTabs();
        // The book opens on the tab the profile remembers, which is how openAchievements() finds
        // the achievements pages on both sides.
        Profile::getInstance()->LastAlmanacTab = kAlmanacModeAchievements;
    }

    // Gives the manager's own record, not a copy, so what a test writes through it is what the
    // pages read.
    static AchievementDefinition* record(int id)
    {
        return AchievementManager::getInstance()->GetAchievementDefinition(id);
    }

    static void complete(int id)
    {
        AchievementDefinition* done = record(id);
        // A goal of 0, as record 7 has, still gets a score of 1. RewardTaken is left alone, so the
        // reward is still to be collected.
        done->Highscore = done->CurrentScore = std::max(done->target, 1);
        done->IsDone = true;
    }

    // False when the book does not open or either side shows another kind of page, so tests assert
    // on it before using the pointers.
    bool openAchievements()
    {
        _book = openFromBottomBar();
        if (!_book)
            return false;
        _list = dynamic_cast<AchievementsTab*>(_book->GetLeftTab());
        _description = dynamic_cast<AchievementDescriptionTab*>(_book->GetRightTab());
        return _list && _description;
    }

    // The player scrolls the trophy into view and touches it.
    void touchTrophy(int id)
    {
        kiln::Sprite* trophy = _list->FindTrophy(record(id));
        ASSERT_NE(trophy, nullptr) << id;
        _list->ScrollToNode(trophy);
        advance(0.2);
        // The centre is taken only now, because scrolling moves the trophy, and the trophy is
        // looked up afresh instead of trusting the earlier pointer.
        tap(worldCentre(_list->FindTrophy(record(id))));
        advance(0.2);
    }

    // Gives an empty string for null or for a node that is not a label, so a missing child fails
    // the text comparison instead of crashing.
    static std::string labelText(kiln::Node* node)
    {
        auto* label = dynamic_cast<kiln::Label*>(node);
        return label ? label->getString() : std::string();
    }

    // These stay null until openAchievements() has run.
    Almanac* _book = nullptr;
    AchievementsTab* _list = nullptr;
    AchievementDescriptionTab* _description = nullptr;
};

TEST(AlmanacPercentTest, APercentageIsWrittenTruncated)
{
    const struct {
        float percent;
        const char* shown;
    } cases[] = {{37.9f, "37%"}, {0.4f, "0%"}, {99.99f, "99%"}, {100.0f, "100%"}, {std::nanf(""), "0%"}};
    // Truncation keeps "100%" for a full score: 99.99 still reads "99%". A percentage that is not
    // a number reads "0%".
    for (const auto& c : cases)
        EXPECT_EQ(AlmanacPercentText(c.percent), c.shown) << c.percent;
}

TEST_F(AchievementPagesTest, TheListShowsEveryCategoryWithItsCountAndTruncatedProgress)
{
    record(8)->Highscore = 189; // 37.8 % of 500
    complete(7);
    ASSERT_TRUE(openAchievements());
    // Six categories, none empty: a title line and one row of trophies each.
    for (int category = 1; category <= 6; ++category)
        ASSERT_NE(AchievementManager::getInstance()->GetAchievementsInCategory(category), nullptr) << category;
    // That is 800 for the six categories.
    EXPECT_FLOAT_EQ(_list->GetContentHeight(), 6 * 140 - 40);
    // The count covers finished achievements only: record 7 is the one completed here, and it
    // belongs to category 1.
    EXPECT_EQ(_list->GetCategoryCount(1), 1);
    for (int category = 2; category <= 6; ++category)
        EXPECT_EQ(_list->GetCategoryCount(category), 0) << category;

    kiln::Sprite* gatherer = _list->FindTrophy(record(8));
    ASSERT_NE(gatherer, nullptr);
    EXPECT_EQ(labelText(gatherer->getChildByTag(AchievementsTab::kPercentTag)), "37%");
    auto* fill = dynamic_cast<kiln::ProgressTimer*>(gatherer->getChildByTag(AchievementsTab::kFillTag));
    ASSERT_NE(fill, nullptr);
    // The fill keeps the fraction that the label drops: 189 of 500 is 37.8, shown as "37%".
    EXPECT_NEAR(fill->getPercentage(), 37.8f, 0.01f);
    // Nothing counted yet: no fill, no label.
    kiln::Sprite* scholar = _list->FindTrophy(record(12));
    ASSERT_NE(scholar, nullptr);
    EXPECT_EQ(scholar->getChildByTag(AchievementsTab::kPercentTag), nullptr);
    EXPECT_EQ(scholar->getChildByTag(AchievementsTab::kFillTag), nullptr);
    // A done trophy with its reward waiting pulses, and the list opens on it.
    kiln::Sprite* firstHarvest = _list->FindTrophy(record(7));
    ASSERT_NE(firstHarvest, nullptr);
    EXPECT_NE(firstHarvest->getActionByTag(AchievementsTab::kPulseTag), nullptr);
    EXPECT_EQ(firstHarvest->getChildByTag(AchievementsTab::kFillTag), nullptr);
    EXPECT_EQ(_list->GetScrollTarget(), firstHarvest);
}

TEST_F(AchievementPagesTest, ProgressOnTheOpenPageMovesTheFillAndACompletionRebuildsTheList)
{
    ASSERT_TRUE(openAchievements());
    // Pieces collected while the page is open: the gatherer's fill rises, and
    // the first-harvest trophy (a goal of 0) completes without a division.
    AchievementManager::getInstance()->NormalProgressAchievement(1014, kAny, 100);
    advance(0.2);
    // Looked up only after the progress, since a completion rebuilds the list and an earlier
    // pointer could be stale. 100 of 500 gives the 20%.
    kiln::Sprite* gatherer = _list->FindTrophy(record(8));
    ASSERT_NE(gatherer, nullptr);
    EXPECT_EQ(labelText(gatherer->getChildByTag(AchievementsTab::kPercentTag)), "20%");
    EXPECT_TRUE(record(7)->IsDone);
    EXPECT_EQ(_list->GetCategoryCount(1), 1);
    kiln::Sprite* firstHarvest = _list->FindTrophy(record(7));
    ASSERT_NE(firstHarvest, nullptr);
    EXPECT_NE(firstHarvest->getActionByTag(AchievementsTab::kPulseTag), nullptr);
}

TEST_F(AchievementPagesTest, ATouchSelectsATrophyOnceAndFillsTheDescriptionPage)
{
    record(8)->Highscore = 100;
    ASSERT_TRUE(openAchievements());
    // Created after the book is open, so only the touches below are counted.
    EventLog log({kORVEventAchievementSelect});
    touchTrophy(8);
    EXPECT_EQ(log.count(kORVEventAchievementSelect), 1);
    EXPECT_EQ(_description->GetSelectedAchievement(), record(8));
    // Unfinished: the reward is shown with a button that takes no tap.
    ASSERT_NE(_description->GetRewardMenu(), nullptr);
    ASSERT_NE(_description->GetCollectButton(), nullptr);
    EXPECT_FALSE(_description->GetCollectButton()->isEnabled());
    touchTrophy(8);
    EXPECT_EQ(log.count(kORVEventAchievementSelect), 1) << "the selected trophy again does nothing";
    touchTrophy(1);
    EXPECT_EQ(log.count(kORVEventAchievementSelect), 2);
    // The trophy that lost the selection is at 0.8 and the selected one at 0.7.
    EXPECT_FLOAT_EQ(_list->FindTrophy(record(8))->getScale(), 0.8f);
    EXPECT_FLOAT_EQ(_list->FindTrophy(record(1))->getScale(), 0.7f);
    EXPECT_TRUE(_list->GetSelectionMarker()->isVisible());
    // An unfinished crest reward: the crest alone, no button.
    EXPECT_EQ(_description->GetSelectedAchievement(), record(1));
    EXPECT_NE(_description->GetCrestNode(), nullptr);
    EXPECT_EQ(_description->GetCollectButton(), nullptr);
}

TEST_F(AchievementPagesTest, ACurrencyRewardIsPaidOnceOnTheFirstTapAndSavedTaken)
{
    complete(13); // 5 runes
    Profile* profile = Profile::getInstance();
    // The flag is set by hand, so finding it cleared after the tap shows that collecting did it.
    profile->SetAlmanacTabFlag(kAlmanacModeAchievements, 2, true, false);
    // The checks below compare with this amount, so they hold whatever the profile starts with.
    const int runes = profile->GetCurrencyAmount(2);
    ASSERT_TRUE(openAchievements());
    touchTrophy(13);
    MWButton* collect = _description->GetCollectButton();
    ASSERT_NE(collect, nullptr);
    ASSERT_TRUE(collect->isEnabled());
    EventLog log({kORVEventAchievementRewardCollected});
    // The point is kept so that the second tap hits the same spot as the first.
    const kiln::Vec2 at = worldCentre(collect);
    tap(at);
    // Credited and saved taken at once, before anything flies.
    EXPECT_EQ(profile->GetCurrencyAmount(2), runes + 5);
    EXPECT_TRUE(record(13)->RewardTaken);
    EXPECT_FALSE(collect->isEnabled()) << "the button is off after the first tap";
    // This tap comes before the page is given time to rebuild, so the button is still there and
    // must not pay again.
    tap(at);
    EXPECT_EQ(profile->GetCurrencyAmount(2), runes + 5);
    EXPECT_EQ(log.count(kORVEventAchievementRewardCollected), 1);
    EXPECT_FALSE(profile->GetAlmanacTabFlag(kAlmanacModeAchievements, 2)) << "no reward waits any more";
    // After this the reward menu is gone, so collect must not be used any more.
    advance(0.3);
    // Rebuilt without the reward, with the achievement's done text.
    EXPECT_EQ(_description->GetRewardMenu(), nullptr);
    EXPECT_EQ(labelText(_description->GetDescription()), "Two collections fill the museum.");
    EXPECT_EQ(_list->FindTrophy(record(13))->getActionByTag(AchievementsTab::kPulseTag), nullptr);

    // Quit now: the runes and the mark are both in the save.
    Profile* reread = reloadProfile();
    EXPECT_EQ(reread->GetCurrencyAmount(2), runes + 5);
    // Cleared in memory first, so the mark can only come back from what Load() reads.
    record(13)->RewardTaken = false;
    ASSERT_EQ(AchievementManager::getInstance()->Load(), 0);
    EXPECT_TRUE(record(13)->RewardTaken);
}

TEST_F(AchievementPagesTest, ACrestRewardIsUnlockedAndSavedThenFliesToTheBadgesTab)
{
    complete(12); // crest 5
    Profile* profile = Profile::getInstance();
    // Without this the unlock check after the tap would prove nothing.
    ASSERT_FALSE(profile->IsCrestUnlocked(5));
    ASSERT_TRUE(openAchievements());
    touchTrophy(12);
    // The pointer is kept across the tap because this same node leaves the page and is followed
    // through its flight.
    kiln::Node* crest = _description->GetCrestNode();
    ASSERT_NE(crest, nullptr);
    ASSERT_NE(_description->GetCollectButton(), nullptr);
    tap(worldCentre(_description->GetCollectButton()));
    // Checked before any time is advanced, so the unlock cannot depend on the crest landing.
    EXPECT_TRUE(profile->IsCrestUnlocked(5));
    EXPECT_TRUE(record(12)->RewardTaken);
    // The crest now flies in the book, above everything.
    EXPECT_EQ(crest->getParent(), _book);
    advance(0.3);
    EXPECT_NE(_description->GetRewardMenu(), nullptr) << "the page waits for the crest to land";
    // 0.9 seconds after the tap the crest has landed: it is hidden, and the page has dropped the
    // reward.
    advance(0.6);
    EXPECT_FALSE(crest->isVisible());
    EXPECT_EQ(_description->GetRewardMenu(), nullptr);

    // A profile read back from the save shows that the unlock was stored and not just set in
    // memory.
    Profile* reread = reloadProfile();
    EXPECT_TRUE(reread->IsCrestUnlocked(5));
}

TEST_F(AchievementPagesTest, TheTutorialPointsAtATrophyAndItsCollectButtonAndLetsGo)
{
    complete(13);
    ASSERT_TRUE(openAchievements());
    // The collect button exists only while its achievement is selected, so the trophy is touched
    // before the book is told to point.
    touchTrophy(13);
    _book->PointAtAchievement(13);
    kiln::Sprite* trophy = _list->FindTrophy(record(13));
    ASSERT_NE(trophy, nullptr);
    EXPECT_NE(trophy->getChildByTag(AchievementsTab::kFingerTag), nullptr);
    ASSERT_NE(_description->GetCollectButton(), nullptr);
    EXPECT_NE(_description->GetCollectButton()->getChildByTag(AchievementDescriptionTab::kFingerTag), nullptr);
    _book->ClearTutorialPointer();
    // One call on the book must clear the finger on both pages.
    EXPECT_EQ(_list->FindTrophy(record(13))->getChildByTag(AchievementsTab::kFingerTag), nullptr);
    EXPECT_EQ(_description->GetCollectButton()->getChildByTag(AchievementDescriptionTab::kFingerTag), nullptr);
    // -1 stands for no highlighted achievement.
    EXPECT_EQ(_list->GetHighlightedAchievement(), -1);
}

} // namespace
