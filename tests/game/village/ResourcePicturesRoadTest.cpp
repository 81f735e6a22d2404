// The resources' pictures live on the inventory panel's sheet. A player who
// Continues into a village and opens the book before anything else has shown
// a resource still sees the real pictures, not the engine's placeholder.
#include <gtest/gtest.h>

#include "Almanac/Almanac.h"
#include "Almanac/AlmanacTab.h"
#include "Almanac/PuzzlepediaTab.h"
#include "Data/DefinitionsManager.h"
#include "Data/PuzzleDefinition.h"
#include "Data/ResourceDefinition.h"
#include "Profile/Profile.h"
#include "UI/BottomMenuBar.h"
#include "UI/ResourceCounter.h"
#include "Village/VillageScene.h"
#include "game/support/SecondVillageRoad.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/extensions/TableView.h"

namespace {

constexpr int kAlmanacPopup = 17;

void collectCounters(kiln::Node* node, std::vector<ResourceCounter*>& found)
{
    if (auto* counter = dynamic_cast<ResourceCounter*>(node))
        found.push_back(counter);
    for (kiln::Node* child : node->getChildren())
        collectCounters(child, found);
}

// Spelt, researched for barley: a long chain of barley leaves a gift basket
// on the farm, and the basket collected holds the spelt.
constexpr int kSpelt = 9;
constexpr int kBarleyPiece = 4;
constexpr size_t kLongBarleyChain = 4;
constexpr int kGiftBasket = 245;

class ResourcePicturesRoadTest : public gametest::SecondVillageRoad {
protected:
    // The puzzlepedia's list dragged up, then down, as the player drags it,
    // until the puzzle's box stands inside the list's window.
    bool dragUntilListed(PuzzlepediaTab* list, int puzzle)
    {
        kiln::extension::TableView* table = list->GetTableView();
        if (!table)
            return false;
        const kiln::Size view = table->getViewSize();
        const kiln::Vec2 corner = table->convertToWorldSpace(kiln::Vec2(0, 0));
        const kiln::Vec2 middle = corner + kiln::Vec2(view.width / 2, view.height / 2);
        const auto listed = [&] {
            kiln::Node* box = list->FindPuzzleContainer(puzzle);
            if (!box)
                return false;
            const kiln::Size size = box->getContentSize();
            const kiln::Vec2 centre = box->convertToWorldSpace(kiln::Vec2(size.width / 2, size.height / 2));
            return centre.x >= corner.x && centre.x <= corner.x + view.width && centre.y >= corner.y &&
                   centre.y <= corner.y + view.height;
        };
        for (int drag = 0; drag < 8 && !listed(); ++drag)
            dragMap(middle, kiln::Vec2(0, 120));
        for (int drag = 0; drag < 16 && !listed(); ++drag)
            dragMap(middle, kiln::Vec2(0, -120));
        runFor(0.5);
        return listed();
    }

    // The village's farm entered and long chains of barley drawn (a harvest
    // where the board shows none), the basket one leaves collected, until
    // the spelt is found; then the farm left. The village come back to, or null (a failure added).
    VillageScene* findTheSpelt(VillageScene* village)
    {
        BoardScene* farm = enterTheFarmAndSettle(village);
        if (!farm)
            return nullptr;
        Board* board = farm->GetBoard();
        Profile* profile = Profile::getInstance();
        for (int move = 0; move < 40 && !profile->IsPuzzleUnlocked(kSpelt); ++move) {
            waitForInput(board);
            if (farm->GetTopPopup() && !closeTheTopPopup(farm))
                break;
            if (farm->FindPopup(gametest::kBoardFinishedPopup))
                break;
            // The basket a long chain left is collected with a tap.
            std::vector<std::pair<int, int>> chain = gametest::findChainOfKind(board, kGiftBasket, 1);
            if (chain.empty())
                chain = gametest::findChainOfKind(board, kBarleyPiece, kLongBarleyChain);
            if (chain.empty())
                chain = gametest::findHarvestChain(board);
            if (chain.empty())
                break;
            playChain(board, chain);
            tapAwayDialogLines(1.0);
        }
        if (!profile->IsPuzzleUnlocked(kSpelt)) {
            ADD_FAILURE() << "the farm's barley finds the spelt";
            return nullptr;
        }
        runFor(1.0);
        answerPopupsAndLines(farm);
        return leaveTheBoard(farm);
    }
};

// The spelt found on the second village's farm, its research still to
// start; the game quit and Continued into the village, the book from the
// bottom bar, the spelt touched in the puzzlepedia: the research's resource
// counters show each resource's own picture.
TEST_F(ResourcePicturesRoadTest, TheBooksResearchCountersShowTheResourcesPicturesRightAfterContinue)
{
    ASSERT_NE(findTheSpelt(reachTheSecondVillage()), nullptr);
    EXPECT_EQ(Profile::getInstance()->GetPuzzleResearchState(kSpelt), 0) << "its research still to start";
    VillageScene* village = settleInto(continueIntoTheVillage());
    ASSERT_NE(village, nullptr);
    letNoticesPass();
    if (gametest::dialogLineWaiting())
        tapAwayDialogLines();
    ASSERT_EQ(village->GetTopPopup(), nullptr) << noticeState(village);
    ASSERT_FALSE(kiln::SpriteFrameCache::getInstance()->isFileLoaded("Atlases/inventory_panel.plist"))
        << "nothing has shown a resource yet since the launch";
    BottomMenuBar* bar = village->GetBottomMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetAlmanacButton(), nullptr);
    ASSERT_TRUE(Profile::getInstance()->UnlockedAlmanacTabs[kAlmanacModePuzzlepedia][0]) << "the puzzlepedia is open";
    tap(bar->GetAlmanacButton());
    runFor(1.0);
    auto* book = dynamic_cast<Almanac*>(village->FindPopup(kAlmanacPopup));
    ASSERT_NE(book, nullptr) << "the bottom bar opens the book";
    if (!dynamic_cast<PuzzlepediaTab*>(book->GetLeftTab())) {
        ASSERT_NE(book->FindTabButton(kAlmanacModePuzzlepedia), nullptr);
        tap(book->FindTabButton(kAlmanacModePuzzlepedia));
        runFor(0.5);
    }
    auto* list = dynamic_cast<PuzzlepediaTab*>(book->GetLeftTab());
    ASSERT_NE(list, nullptr) << "on the puzzlepedia";
    kiln::Node* container = list->FindPuzzleContainer(kSpelt);
    ASSERT_NE(container, nullptr);
    ASSERT_TRUE(dragUntilListed(list, kSpelt)) << "the list dragged shows the spelt";
    tap(list->FindPuzzleContainer(kSpelt));
    runFor(0.5);
    std::vector<ResourceCounter*> counters;
    collectCounters(book, counters);
    ASSERT_EQ(counters.size(),
              DefinitionsManager::getInstance()->GetPuzzleDefinition(kSpelt)->researchCosts.size())
        << "a counter for each resource the research takes";
    for (ResourceCounter* counter : counters) {
        auto* resource = static_cast<ResourceDefinition*>(counter->getUserData());
        ASSERT_NE(resource, nullptr);
        SCOPED_TRACE(resource->iconName);
        kiln::SpriteFrame* picture = kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName(resource->iconName);
        ASSERT_NE(picture, nullptr) << "the resource's picture is loaded";
        ASSERT_NE(counter->GetIcon(), nullptr);
        EXPECT_TRUE(counter->GetIcon()->isFrameDisplayed(picture)) << "the counter shows the resource, no placeholder";
    }
}

} // namespace
