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

namespace {

constexpr int kAlmanacPopup = 17;
constexpr int kResearchedPuzzle = 9;

void collectCounters(kiln::Node* node, std::vector<ResourceCounter*>& found)
{
    if (auto* counter = dynamic_cast<ResourceCounter*>(node))
        found.push_back(counter);
    for (kiln::Node* child : node->getChildren())
        collectCounters(child, found);
}

class ResourcePicturesRoadTest : public gametest::SecondVillageRoad {};

// Continue into the second village, the book from the bottom bar, a puzzle
// still to research touched in the puzzlepedia: the research's resource
// counters show each resource's own picture.
TEST_F(ResourcePicturesRoadTest, TheBooksResearchCountersShowTheResourcesPicturesRightAfterContinue)
{
    VillageScene* village = reachTheSecondVillage([](Profile* profile) {
        profile->UnlockPuzzle(kResearchedPuzzle, true);
        profile->SetPuzzleResearchState(kResearchedPuzzle, 0);
        profile->UnlockedAlmanacTabs[kAlmanacModePuzzlepedia] = {true, false, false, false};
        profile->LastAlmanacTab = kAlmanacModePuzzlepedia;
    });
    ASSERT_NE(village, nullptr);
    ASSERT_FALSE(kiln::SpriteFrameCache::getInstance()->isFileLoaded("Atlases/inventory_panel.plist"))
        << "nothing has shown a resource yet on this road";
    letNoticesPass();
    if (gametest::dialogLineWaiting())
        tapAwayDialogLines();
    BottomMenuBar* bar = village->GetBottomMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetAlmanacButton(), nullptr);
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
    kiln::Node* container = list->FindPuzzleContainer(kResearchedPuzzle);
    ASSERT_NE(container, nullptr);
    list->ScrollToPuzzleNode(container);
    runFor(0.2);
    tap(list->FindPuzzleContainer(kResearchedPuzzle));
    runFor(0.5);
    std::vector<ResourceCounter*> counters;
    collectCounters(book, counters);
    ASSERT_EQ(counters.size(),
              DefinitionsManager::getInstance()->GetPuzzleDefinition(kResearchedPuzzle)->researchCosts.size())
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
