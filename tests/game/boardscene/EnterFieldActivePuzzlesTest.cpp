// The kinds the enter-field popup shows become the village's active kinds
// whether the popup is closed or the farm entered.
#include "BoardSceneFixture.h"

#include "Village/VillageScene.h"
#include "game/support/VillageMapIcons.h"
#include "BoardScene/EnterFieldPopup.h"
#include "Data/PuzzleGroup.h"
#include "Data/VillageDefinition.h"

namespace boardscenetest {
namespace {

class EnterFieldActivePuzzlesTest : public BoardSceneFixture {
protected:
    // What the puzzle groups hold active now, in their order.
    static std::vector<int> groupsActive()
    {
        std::vector<int> active;
        for (const auto& [id, group] : DefinitionsManager::getInstance()->GetPuzzleGroups())
            if (group->GetActivePuzzle() != 0)
                active.push_back(group->GetActivePuzzle());
        return active;
    }
};

TEST_F(EnterFieldActivePuzzlesTest, ClosingOrEnteringMakesTheShownKindsTheVillages)
{
    VillageDefinition* village = DefinitionsManager::getInstance()->GetVillageDefinition(1);
    ASSERT_NE(village, nullptr);
    Profile::getInstance()->Gold = 1000;
    VillageScene* entry = gametest::firstVillageScene();
    kiln::Director::getInstance()->runWithScene(entry);
    advance(1.0);
    ASSERT_FALSE(groupsActive().empty());

    for (const bool enters : {false, true}) {
        SCOPED_TRACE(enters ? "entered" : "closed");
        kiln::MenuItemSprite* fields = gametest::scrollToMapIcon(entry, VillageScene::kFieldsIconTag);
        ASSERT_NE(fields, nullptr);
        advance(1.0);
        letNoticesPass();
        // A new player's first village greets with the tutorial's lines.
        letTheTutorialPass(entry);
        tap(centreOf(fields));
        advance(1.0);
        auto* popup = dynamic_cast<EnterFieldPopup*>(entry->FindPopup(3));
        ASSERT_NE(popup, nullptr);
        // The player picks the other kind of a group (as the kind chooser
        // does): the village's list is behind until the popup goes.
        PuzzleGroup* barleys = DefinitionsManager::getInstance()->GetPuzzleGroup(4);
        ASSERT_NE(barleys, nullptr);
        barleys->SetActivePuzzle(barleys->GetActivePuzzle() == 9 ? 4 : 9);
        ASSERT_NE(village->GetActivePuzzles(), groupsActive());
        tap(centreOf(enters ? static_cast<kiln::Node*>(popup->GetEnterButton()) : popup->GetCloseButton()));
        advance(enters ? 0.1 : 1.0);
        EXPECT_EQ(village->GetActivePuzzles(), groupsActive());
    }
    advance(2.0);
}

} // namespace
} // namespace boardscenetest
