// The story page of the book as a new player meets it: in the first village
// the book opened from the bottom bar lists the village's story challenges,
// one centred row each, a newly given one marked until its row is touched.
// Where there is nothing to list (no village under way) the herald says so;
// on a caravan journey the list stands even while it is empty.
#include <gtest/gtest.h>

#include <algorithm>

#include "Almanac/Almanac.h"
#include "Almanac/AlmanacTab.h"
#include "Challenges/ChallengeManager.h"
#include "Challenges/ChallengeManagerInterface.h"
#include "Challenges/StoryChallengeCell.h"
#include "Challenges/StoryChallengesTab.h"
#include "Data/ChallengeDefinition.h"
#include "Profile/Profile.h"
#include "UI/BottomMenuBar.h"
#include "Village/VillageScene.h"
#include "game/support/GameRoad.h"
#include "game/support/ShowsText.h"
#include "kiln/2d/Label.h"
#include "kiln/extensions/TableView.h"

namespace {

constexpr int kStoryTabFirstVillage = 1;

class StoryChallengesTabRoadTest : public gametest::GameRoad {
protected:
    // The player opens the book from the bottom bar and turns to the
    // challenges when it opened elsewhere.
    StoryChallengesTab* openStoryPage(VillageScene* village)
    {
        book_ = openTheBook(village, kAlmanacModeChallenges);
        return book_ ? dynamic_cast<StoryChallengesTab*>(book_->GetLeftTab()) : nullptr;
    }

    static ChallengeManager* hub() { return ChallengeManager::getInstance(); }

    Almanac* book_ = nullptr;
};

TEST_F(StoryChallengesTabRoadTest, TheFirstVillagesBookListsItsStoryChallengesOneCentredRowEach)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    const int count = hub()->GetChallengesCount(ChallengeCategoryStory, kStoryTabFirstVillage);
    ASSERT_GT(count, 0) << "the first village gives its story from the start";
    StoryChallengesTab* page = openStoryPage(village);
    ASSERT_NE(page, nullptr) << "the challenges page is the story page";
    EXPECT_EQ(book_->GetCurrentMode(), kAlmanacModeChallenges);
    EXPECT_EQ(page->GetListKind(), StoryChallengesTab::kStoryList);
    EXPECT_EQ(page->getChildByTag(StoryChallengesTab::kEmptyStateTag), nullptr) << "no herald over a list";
    kiln::extension::TableView* table = page->GetTableView();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(page->numberOfCellsInTableView(table), count);
    EXPECT_EQ(page->GetTableSize().width, page->getContentSize().width);
    // The rows in view: as many as the page's height holds.
    const int inView = std::min(count, static_cast<int>(page->GetTableSize().height / 160) + 1);
    for (int i = 0; i < inView; ++i) {
        kiln::extension::TableViewCell* row = table->cellAtIndex(i);
        ASSERT_NE(row, nullptr) << "row " << i << " is in view";
        auto* cell = dynamic_cast<StoryChallengeCell*>(row->getChildByTag(StoryChallengesTab::kCellTag));
        ASSERT_NE(cell, nullptr) << "row " << i;
        EXPECT_EQ(cell->GetChallenge(), hub()->GetChallengeAt(i, ChallengeCategoryStory, kStoryTabFirstVillage));
        EXPECT_EQ(cell->getContentSize().width, 440);
        EXPECT_FLOAT_EQ(cell->getPositionX() + cell->getContentSize().width / 2, page->GetTableSize().width / 2)
            << "centred in the list";
        EXPECT_LT(row->getLocalZOrder(), i == 0 ? 1 : table->cellAtIndex(i - 1)->getLocalZOrder())
            << "earlier rows lie above later ones";
    }
}

TEST_F(StoryChallengesTabRoadTest, ANewlyGivenChallengeIsMarkedUntilItsRowIsTouched)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    ChallengeDefinition* first = hub()->GetChallengeAt(0, ChallengeCategoryStory, kStoryTabFirstVillage);
    ASSERT_NE(first, nullptr);
    Profile* profile = Profile::getInstance();
    // Given while the player was away from the book.
    profile->AddNewlyUnlockedObject(2, first->id, false, -1);
    ASSERT_TRUE(profile->IsNewlyUnlockedObject(2, first->id, -1));
    StoryChallengesTab* page = openStoryPage(village);
    ASSERT_NE(page, nullptr);
    kiln::extension::TableViewCell* row = page->GetTableView()->cellAtIndex(0);
    ASSERT_NE(row, nullptr);
    kiln::Node* mark = row->getChildByTag(StoryChallengesTab::kNewMarkTag);
    ASSERT_NE(mark, nullptr) << "the new challenge's row is marked";
    EXPECT_GT(mark->getNumberOfRunningActions(), 0u) << "the mark breathes";
    // The player touches the row (away from its claim area).
    tap(row->getChildByTag(StoryChallengesTab::kCellTag));
    runFor(0.5);
    EXPECT_EQ(row->getChildByTag(StoryChallengesTab::kNewMarkTag), nullptr);
    EXPECT_FALSE(profile->IsNewlyUnlockedObject(2, first->id, -1));
    // Turned to again, the page marks nothing.
    book_->SwitchToTab(kAlmanacModePuzzlepedia);
    book_->SwitchToTab(kAlmanacModeChallenges);
    auto* again = dynamic_cast<StoryChallengesTab*>(book_->GetLeftTab());
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->GetTableView()->cellAtIndex(0), nullptr);
    EXPECT_EQ(again->GetTableView()->cellAtIndex(0)->getChildByTag(StoryChallengesTab::kNewMarkTag), nullptr);
}

TEST_F(StoryChallengesTabRoadTest, WhereThePlayerIsChoosesTheListOrTheHeraldsWords)
{
    struct Case {
        const char* where;
        bool onCaravan;
        bool noVillage;
        int listKind;
        bool table;
    };
    const Case cases[] = {
        {"a caravan journey with no missions listed yet", true, false, StoryChallengesTab::kCaravanList, true},
        {"no village under way", false, true, StoryChallengesTab::kNoList, false},
    };
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    Profile* profile = Profile::getInstance();
    const int villageId = profile->CurrentVillage;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        profile->PlayerOnCaravan = c.onCaravan;
        profile->CurrentVillage = c.noVillage ? -1 : villageId;
        StoryChallengesTab* page = openStoryPage(village);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetListKind(), c.listKind);
        EXPECT_EQ(page->GetTableView() != nullptr, c.table);
        kiln::Node* herald = page->getChildByTag(StoryChallengesTab::kEmptyStateTag);
        EXPECT_EQ(herald == nullptr, c.table) << "the herald speaks only where no list stands";
        if (herald) {
            EXPECT_TRUE(gametest::showsText(herald, LocalisationManager::getInstance()->GetText("quests_after_h")));
            EXPECT_TRUE(gametest::showsText(herald, LocalisationManager::getInstance()->GetText("quests_after_t")));
        }
        // The bottom bar's button closes the book again.
        tap(village->GetBottomMenuBar()->GetAlmanacButton());
        runFor(1.0);
        ASSERT_EQ(village->FindPopup(17), nullptr);
    }
    profile->PlayerOnCaravan = false;
    profile->CurrentVillage = villageId;
}

} // namespace
