// Collected pieces fly off the board to their resource's place in the board
// inventory, shrinking on the way.
#include "BoardSceneFixture.h"

#include "BoardScene/BoardInventoryNode.h"
#include "Data/PuzzleDefinition.h"
#include "Data/VillageDefinition.h"

namespace boardscenetest {
namespace {

// Collects a board's single barley run by touch and follows the same piece objects from take-off
// to landing.
class InventoryFlightTest : public BoardSceneFixture {
protected:
    static constexpr int kBarley = 4;

    // The pieces of a kind that have left the board for the scene.
    std::vector<Puzzle*> leaving(int kind) const
    {
        // A collected piece is recognised by its parent: it is now a direct child of the scene, so
        // its position is compared with the slot's without converting.
        std::vector<Puzzle*> pieces;
        for (kiln::Node* child : _scene->getChildren())
            if (auto* piece = dynamic_cast<Puzzle*>(child); piece && piece->GetPuzzleId() == kind && piece->isVisible())
                pieces.push_back(piece);
        return pieces;
    }
};

TEST_F(InventoryFlightTest, CollectedPiecesFlyToTheirResourcesPlaceInTheInventory)
{
    VillageDefinition* village = DefinitionsManager::getInstance()->GetVillageDefinition(1);
    ASSERT_NE(village, nullptr);
    village->ActivateBoardPuzzles();
    ASSERT_NE(makeVillageScene(1, village), nullptr);
    // The last string is the bottom row, so column 0 holds barley (4) in rows 0 to 2, the cells
    // the drag passes over.
    ASSERT_TRUE(layOut({
        "1 2 1 2 1 2 1", "2 1 2 1 2 1 2", "1 2 1 2 1 2 1", "2 1 2 1 2 1 2",
        "4 7 8 1 2 1 2", "4 7 8 2 1 2 1", "4 7 8 1 2 1 2",
    }));
    kiln::Director::getInstance()->runWithScene(_scene);
    advance(2.0);
    letTheTutorialPass(_scene);
    BoardInventoryNode* inventory = _scene->GetInventory();
    ASSERT_NE(inventory, nullptr);
    const PuzzleDefinition* barley = DefinitionsManager::getInstance()->GetPuzzleDefinition(kBarley);
    ASSERT_NE(barley, nullptr);
    ASSERT_NE(inventory->GetResourceSlotPosition(barley->resourceId), kiln::Vec2::ZERO)
        << "the inventory has a place for barley";

    drag({{0, 0}, {0, 1}, {0, 2}});
    // Where the barley counter stands as the pieces take off.
    const kiln::Vec2 slot = inventory->GetResourceSlotPosition(barley->resourceId);
    // One short frame lets the pieces change parent while they are still near their start.
    frame(1.0 / 20);
    std::vector<Puzzle*> pieces = leaving(kBarley);
    ASSERT_FALSE(pieces.empty()) << "the chain's pieces leave the board";
    std::vector<float> start;
    for (Puzzle* piece : pieces) {
        // The flight ends with the piece removed, so the test holds its own reference to read it
        // afterwards. The checks up to release() are EXPECTs, which do not return early, so each
        // retain is matched.
        piece->retain();
        start.push_back(piece->getPosition().distance(slot));
    }
    advance(0.35);
    for (size_t i = 0; i < pieces.size(); ++i) {
        // A piece that took off 300 points from the slot must by now be less than 280 away.
        EXPECT_LT(pieces[i]->getPosition().distance(slot), start[i] - 20) << "piece " << i << " flies to the slot";
        EXPECT_LT(pieces[i]->getScale(), 1.0f);
        EXPECT_GT(pieces[i]->getScale(), 0.25f) << "it shrinks only to 0.3 on the way";
    }
    advance(1.0);
    for (Puzzle* piece : pieces) {
        EXPECT_LT(piece->getPosition().distance(slot + kiln::Vec2(-5, -15)), 1.0f) << "it lands beside the slot";
        EXPECT_TRUE(piece->IsRemoved());
        piece->release();
    }
}

} // namespace
} // namespace boardscenetest
