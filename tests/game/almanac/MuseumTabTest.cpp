// The museum: one row per unlocked collection, the new marks, and rewards
// collected once, saved with the mark that they were taken.
#include "game/almanac/AlmanacFixture.h"

#include "Almanac/MuseumTab.h"
#include "Almanac/MuseumTabCell.h"
#include "Almanac/MuseumTutorialTab.h"
#include "Almanac/PuzzleDiscoveryPopup.h"
#include "UI/MWButton.h"

namespace {

using almanactest::AlmanacFixture;
using gametest::EventLog;

class MuseumTabTest : public AlmanacFixture {
protected:
    static void completeCollection(int id)
    {
        Profile* profile = Profile::getInstance();
        profile->UnlockCollection(id);
        for (int item = 0; item < 5; ++item)
            profile->SetCollectionItemFound(id, item, true);
    }

    MuseumTab* openMuseum()
    {
        unlockAllTabs();
        Profile::getInstance()->LastAlmanacTab = kAlmanacModeMuseum;
        Almanac* book = openFromBottomBar();
        return book ? dynamic_cast<MuseumTab*>(book->GetLeftTab()) : nullptr;
    }

    static MuseumTabCell* cellOf(MuseumTab* museum, int row)
    {
        kiln::extension::TableViewCell* cell = museum->GetTableView()->cellAtIndex(row);
        return cell ? dynamic_cast<MuseumTabCell*>(cell->getChildByTag(MuseumTab::kCellTag)) : nullptr;
    }
};

TEST_F(MuseumTabTest, AGoldRewardIsPaidOnceAndSavedAsTaken)
{
    ASSERT_NE(openVillage(), nullptr);
    completeCollection(1);
    Profile* profile = Profile::getInstance();
    const int gold = profile->GetCurrencyAmount(1);
    // Heard before the museum, which keeps the event to itself.
    EventLog log({kORVEventRefreshMuseum});
    MuseumTab* museum = openMuseum();
    ASSERT_NE(museum, nullptr);
    ASSERT_EQ(museum->GetCollections().size(), 1u);
    MuseumTabCell* cell = cellOf(museum, 0);
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->GetCollectButton(), nullptr);
    const kiln::Vec2 button = worldCentre(cell->GetCollectButton());
    tap(button);
    tap(button);
    advance(0.5);
    EXPECT_EQ(profile->GetCurrencyAmount(1), gold + 150);
    EXPECT_TRUE(profile->IsCollectionRewardTaken(1));
    EXPECT_EQ(log.count(kORVEventRefreshMuseum), 1);
    // The row comes back collected, without its button.
    MuseumTabCell* reloaded = cellOf(museum, 0);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_TRUE(reloaded->IsRewardTaken());
    EXPECT_EQ(reloaded->GetCollectButton(), nullptr);

    Profile* reread = reloadProfile();
    EXPECT_TRUE(reread->IsCollectionRewardTaken(1));
    EXPECT_EQ(reread->GetCurrencyAmount(1), gold + 150);
}

TEST_F(MuseumTabTest, APuzzleRewardIsUnlockedWithTheRewardAndRevealedByTheDiscoveryPopup)
{
    ASSERT_NE(openVillage(), nullptr);
    completeCollection(3);
    MuseumTab* museum = openMuseum();
    ASSERT_NE(museum, nullptr);
    MuseumTabCell* cell = cellOf(museum, 0);
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->GetCollectButton(), nullptr);
    tap(worldCentre(cell->GetCollectButton()));
    Profile* profile = Profile::getInstance();
    EXPECT_TRUE(profile->IsCollectionRewardTaken(3));
    EXPECT_TRUE(profile->IsPuzzleUnlocked(19));
    advance(0.5);
    auto* popup = dynamic_cast<PuzzleDiscoveryPopup*>(_villageScene->FindPopup(16));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetPuzzle()->id, 19);
    EXPECT_EQ(popup->GetVariant(), 1);
    // Quit before the popup is dismissed: the reward and its puzzle are kept.
    Profile* reread = reloadProfile();
    EXPECT_TRUE(reread->IsCollectionRewardTaken(3));
    EXPECT_TRUE(reread->IsPuzzleUnlocked(19));
}

TEST_F(MuseumTabTest, TouchingANewRowTakesItsMarkAway)
{
    ASSERT_NE(openVillage(), nullptr);
    Profile* profile = Profile::getInstance();
    profile->UnlockCollection(2);
    ASSERT_TRUE(profile->IsNewlyUnlockedObject(4, 2, -1));
    MuseumTab* museum = openMuseum();
    ASSERT_NE(museum, nullptr);
    kiln::extension::TableViewCell* row = museum->GetTableView()->cellAtIndex(0);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->getChildByTag(MuseumTab::kMarkTag), nullptr);
    MuseumTabCell* cell = cellOf(museum, 0);
    EXPECT_FALSE(cell->IsComplete());
    EXPECT_EQ(cell->GetCollectButton(), nullptr);
    tap(worldCentre(cell));
    EXPECT_EQ(row->getChildByTag(MuseumTab::kMarkTag), nullptr);
    EXPECT_FALSE(profile->IsNewlyUnlockedObject(4, 2, -1));
}

TEST_F(MuseumTabTest, AnEmptyMuseumShowsTheHeraldsNotice)
{
    ASSERT_NE(openVillage(), nullptr);
    MuseumTab* museum = openMuseum();
    ASSERT_NE(museum, nullptr);
    EXPECT_EQ(museum->numberOfCellsInTableView(museum->GetTableView()), 0);
    EXPECT_NE(museum->getChildByTag(MuseumTab::kEmptyNoticeTag), nullptr);
}


} // namespace
