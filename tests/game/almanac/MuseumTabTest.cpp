// The museum: one row per unlocked collection, the new marks, and rewards
// collected once, saved with the mark that they were taken.
#include <functional>

#include "game/almanac/AlmanacFixture.h"

#include "Almanac/MuseumTab.h"
#include "Almanac/MuseumTabCell.h"
#include "Almanac/MuseumTutorialTab.h"
#include "Data/CollectionDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/LandSpotDefinition.h"
#include "Localisation/LocalisationManager.h"
#include "Almanac/PuzzleDiscoveryPopup.h"
#include "UI/MWButton.h"
#include "kiln/2d/Sprite.h"

namespace {

using almanactest::AlmanacFixture;
using gametest::EventLog;

// The helpers work on the profile singleton, so the order in a test matters: open the village, put
// collections into the profile, then open the museum and read its rows. The book is popup type 17
// in the village scene, and a test that opens it more than once closes it by that number in
// between.
class MuseumTabTest : public AlmanacFixture {
protected:
    // Leaves the reward untaken, which is the state in which a row offers its collect button.
    static void completeCollection(int id)
    {
        Profile* profile = Profile::getInstance();
        profile->UnlockCollection(id);
        for (int item = 0; item < 5; ++item)
            profile->SetCollectionItemFound(id, item, true);
    }

    // The book opens at the tab the profile remembers, so the museum is written there before the
    // bar is used. Gives null when the book does not open or its left page is not the museum.
    MuseumTab* openMuseum()
    {
        unlockAllTabs();
        Profile::getInstance()->LastAlmanacTab = kAlmanacModeMuseum;
        Almanac* book = openFromBottomBar();
        return book ? dynamic_cast<MuseumTab*>(book->GetLeftTab()) : nullptr;
    }

    // A table row is a wrapper: the museum's own cell hangs in it under kCellTag, and the new mark
    // beside that cell under kMarkTag. Null when the table has no cell at that index.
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
    // Taken before the reward, so the sums below hold whatever gold the player starts with.
    const int gold = profile->GetCurrencyAmount(1);
    // Heard before the museum, which keeps the event to itself.
    EventLog log({kORVEventRefreshMuseum});
    MuseumTab* museum = openMuseum();
    ASSERT_NE(museum, nullptr);
    ASSERT_EQ(museum->GetCollections().size(), 1u);
    MuseumTabCell* cell = cellOf(museum, 0);
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->GetCollectButton(), nullptr);
    // Worked out once, before the first tap, because collecting rebuilds the row without its
    // button. The second tap then lands on the same spot without going through the old cell.
    const kiln::Vec2 button = worldCentre(cell->GetCollectButton());
    tap(button);
    tap(button);
    advance(0.5);
    // Collection 1 pays 150; if the second tap paid as well, this would read gold + 300.
    EXPECT_EQ(profile->GetCurrencyAmount(1), gold + 150);
    EXPECT_TRUE(profile->IsCollectionRewardTaken(1));
    EXPECT_EQ(log.count(kORVEventRefreshMuseum), 1);
    // The row comes back collected, without its button.
    MuseumTabCell* reloaded = cellOf(museum, 0);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_TRUE(reloaded->IsRewardTaken());
    EXPECT_EQ(reloaded->GetCollectButton(), nullptr);

    // From here only the reloaded profile is read, so the checks speak for what was saved and not
    // for what was in memory.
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
    // Checked before any time passes: the tap itself grants the reward and unlocks the puzzle, and
    // the popup only reveals what is already owned.
    EXPECT_TRUE(profile->IsCollectionRewardTaken(3));
    EXPECT_TRUE(profile->IsPuzzleUnlocked(19));
    advance(0.5);
    auto* popup = dynamic_cast<PuzzleDiscoveryPopup*>(_villageScene->FindPopup(16));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetPuzzle()->id, 19);
    // Variant 1 is the reveal that a puzzle bought in the puzzlepedia gets too; it plays sound 100
    // where variant 0 plays 55.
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
    // Unlocking alone sets the mark. Without this check the last expectation could pass on a mark
    // that was never there. The 4 is the kind used for collections, as puzzles use 0.
    ASSERT_TRUE(profile->IsNewlyUnlockedObject(4, 2, -1));
    MuseumTab* museum = openMuseum();
    ASSERT_NE(museum, nullptr);
    // The wrapper is kept as well as the cell, since the mark is the wrapper's child.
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

// Where a collection is found is told by the villages' names: the name the
// player gave, else the land's name for the place (a village not reached
// yet has none of its own, and the card said only "Found only in:").
TEST_F(MuseumTabTest, EachCardNamesTheVillagesItsCollectionIsFoundIn)
{
    ASSERT_NE(openVillage(), nullptr);
    Profile* profile = Profile::getInstance();
    const CollectionDefinition* lamp = DefinitionsManager::getInstance()->GetCollectionDefinition(2);
    ASSERT_NE(lamp, nullptr);
    // The order matters too: the card lists the villages in the order of this list.
    ASSERT_EQ(lamp->villageIds, (std::vector<int>{2, 3})) << "the miner's lamp is found in villages not reached yet";
    for (int village : lamp->villageIds)
        ASSERT_EQ(profile->GetVillageName(village), "") << village;
    profile->UnlockCollection(2);
    // Only village 3 gets a name, so one card shows both cases: the land's name for village 2,
    // then "Lamplight" for village 3.
    profile->SetVillageName(3, "Lamplight");
    inTheLongestLanguages([&](LocalisationManager* texts) {
        MuseumTab* museum = openMuseum();
        ASSERT_NE(museum, nullptr);
        MuseumTabCell* cell = cellOf(museum, 0);
        ASSERT_NE(cell, nullptr);
        const std::string intro = texts->GetText("collection_only_in_village");
        const LandSpotDefinition* second = DefinitionsManager::getInstance()->GetVillageLandSpotDefinition(2);
        ASSERT_NE(second, nullptr);
        const std::string expected = intro + " " + texts->GetText(second->NameKey.c_str()) + ", Lamplight";
        std::string shown;
        // A std::function, since the search calls itself by name to go down the tree.
        std::function<void(kiln::Node*)> find = [&](kiln::Node* node) {
            for (kiln::Node* child : node->getChildren()) {
                // rfind from position 0 matches only at the start, so the label is found by its
                // intro whatever names follow it. If none is found, shown stays empty and the
                // comparison fails.
                if (auto* label = dynamic_cast<kiln::Label*>(child); label && label->getString().rfind(intro, 0) == 0)
                    shown = label->getString();
                find(child);
            }
        };
        find(cell);
        EXPECT_EQ(shown, expected);
        // The book is closed and given time to go, so that the next language opens a new one.
        _villageScene->ClosePopup(17);
        advance(1.0);
    });
}

// The museum's pages keep their texts on their paper, clear of the spine,
// the close button and the cards' board icons, in the languages whose texts
// run longest: a collection half found, one complete with its reward
// waiting, and the page beside them (its heading ran under the close
// button, the collections' names over their board icons).
TEST_F(MuseumTabTest, ThePagesTextsKeepToTheirPaperClearOfTheSpine)
{
    ASSERT_NE(openVillage(), nullptr);
    Profile* profile = Profile::getInstance();
    completeCollection(1);
    profile->UnlockCollection(2);
    // One item of five, so row two is incomplete while collection 1 still has its reward waiting.
    profile->SetCollectionItemFound(2, 1, true);
    inTheLongestLanguages([&](LocalisationManager* texts) {
        MuseumTab* museum = openMuseum();
        ASSERT_NE(museum, nullptr);
        auto* book = dynamic_cast<Almanac*>(_villageScene->FindPopup(17));
        ASSERT_NE(book, nullptr);
        ASSERT_NE(book->GetRightTab(), nullptr);
        // Counts the texts examined, so that pages on which nothing was found to measure cannot
        // pass.
        int read = 0;
        // The casts give both pages one type, which the braced list needs.
        for (kiln::Node* page : {static_cast<kiln::Node*>(museum), static_cast<kiln::Node*>(book->GetRightTab())})
            for (const std::string& fault : textsOffThePaper(page, book, &read))
                ADD_FAILURE() << fault;
        // Each collection's name starts past its board's icon, the card's
        // leftmost picture.
        for (int row = 0; row < 2; ++row) {
            MuseumTabCell* cell = cellOf(museum, row);
            ASSERT_NE(cell, nullptr) << row;
            const std::string name = texts->GetText(cell->GetCollection()->nameKey);
            kiln::Label* title = nullptr;
            std::function<void(kiln::Node*)> find = [&](kiln::Node* node) {
                for (kiln::Node* child : node->getChildren()) {
                    if (auto* label = dynamic_cast<kiln::Label*>(child); label && label->getString() == name)
                        title = label;
                    find(child);
                }
            };
            find(cell);
            ASSERT_NE(title, nullptr) << name;
            const kiln::Sprite* icon = nullptr;
            for (kiln::Node* sibling : title->getParent()->getChildren())
                if (auto* picture = dynamic_cast<kiln::Sprite*>(sibling);
                    picture && (!icon || worldBox(picture).getMinX() < worldBox(icon).getMinX()))
                    icon = picture;
            ASSERT_NE(icon, nullptr) << name;
            EXPECT_GE(worldBox(title).getMinX(), worldBox(icon).getMaxX()) << "over its board's icon: " << name;
            // Nor under the ornament that holds the chest at the card's top.
            const kiln::Node* ornament = nullptr;
            // The ornament is told from the other pictures by having children of its own; if
            // several do, the last one counts.
            for (kiln::Node* sibling : title->getParent()->getChildren())
                if (dynamic_cast<kiln::Sprite*>(sibling) && !sibling->getChildren().empty())
                    ornament = sibling;
            ASSERT_NE(ornament, nullptr) << name;
            const kiln::Rect shown = worldBox(title), over = worldBox(ornament);
            // Boxes overlap only when they do so both across and up. The comparisons are strict,
            // so touching is allowed: a name ending at 100 beside an ornament starting at 100
            // passes.
            EXPECT_FALSE(shown.getMaxX() > over.getMinX() && shown.getMinX() < over.getMaxX() &&
                         shown.getMaxY() > over.getMinY() && shown.getMinY() < over.getMaxY())
                << "under the chest's ornament: " << name;
        }
        EXPECT_GE(read, 4) << "the collections' names and counts, the page beside";
        _villageScene->ClosePopup(17);
        advance(1.0);
    });
}

} // namespace
