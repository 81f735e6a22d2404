// The ship's cannon on the sea, bought and fired from the board's tool list:
// the shot flies from the touched cell, every sloop and brig sinks (the
// admiral takes no tool), and the tool is paid once and spent.
#include <cmath>

#include "Animation/SamAnimNode.h"
#include "BoardScene/BoardInventoryNode.h"
#include "Data/EntityDefinition.h"
#include "BoardSceneFixture.h"

namespace boardscenetest {
namespace {

// Follows one tool from the inventory's list to its effect on a sea laid out by hand. The test
// unlocks the cannon, enters the sea, finds the tool's cell and taps it once. It then reads the
// shot from the scene's children, the losses from the board, the payment from the profile and the
// purchase from the event log. Rules and unlocking are settled before the scene is entered, gold
// and log just before the tap.
constexpr int kShipCannon = 1080;
constexpr int kSloop = 251;
constexpr int kBrig = 252;
constexpr int kAdmiral = 253;

class ShipCannonToolTest : public BoardSceneFixture {
protected:
    // The shots on the scene: the ship's fire animation, drawn twice its size.
    std::vector<SamAnim::SamAnimNode*> shots() const
    {
        // Only direct children of the scene are searched, and type, drawing order and scale must
        // all match, to tell a shot from other animations. The scale can be compared exactly
        // because 2.0 has an exact float value.
        std::vector<SamAnim::SamAnimNode*> found;
        for (kiln::Node* child : _scene->getChildren())
            if (auto* animation = dynamic_cast<SamAnim::SamAnimNode*>(child);
                animation && child->getLocalZOrder() == 111 && child->getScale() == 2.0f)
                found.push_back(animation);
        return found;
    }
};

TEST_F(ShipCannonToolTest, BoughtFromTheToolListItFiresFromTheCellAndSinksSloopsAndBrigs)
{
    EntityDefinition* cannon = DefinitionsManager::getInstance()->GetEntityDefinition(kShipCannon);
    ASSERT_NE(cannon, nullptr) << "the content has the ship's cannon";
    VillageRules* rules = seaRules();
    rules->ToolsIgnoreLimits = true;
    Profile* profile = Profile::getInstance();
    profile->UnlockTool(kShipCannon);
    // Two sloops far apart, one brig and one admiral: a shot that reached only one spot would
    // leave some of them afloat.
    BoardScene* sea = enterSea({
        "251 28 28 28 28 28", "28 29 28 29 251 29", "28 28 28 28 28 28",
        "29 28 29 28 29 28", "28 29 253 29 28 252", "28 23 28 23 29 38",
    }, rules);
    ASSERT_NE(sea, nullptr);
    letTheTutorialPass(sea);
    Board* board = sea->GetBoard();
    ASSERT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    ASSERT_EQ(board->CountPuzzlesOfKind(kSloop), 2);
    ASSERT_TRUE(sea->CanUseTool(cannon, true));

    BoardInventoryNode* inventory = sea->GetInventory();
    const std::vector<EntityDefinition*>& tools = inventory->GetTools();
    // Found by pointer, so the list must hold the very definition object the manager returned.
    const auto listed = std::find(tools.begin(), tools.end(), cannon);
    ASSERT_NE(listed, tools.end()) << "the sea lists the cannon";
    // One frame runs before the cell's place is read.
    frame();
    // The iterator difference is the tool's index in the list. It is taken before the tap, since
    // buying and spending may change the list.
    const kiln::Vec2 cell = inventory->GetToolCellCentre(static_cast<int>(listed - tools.begin()));
    // Set after entering, so that the tap's purchase is the only thing between 1000 and the final
    // amount.
    profile->SetGold(1000);
    EventLog events({kORVEventToolUsed, kORVEventToolBoughtGold});

    tap(cell);
    // Fatal, because front() below needs a shot. The list is gathered anew each time and no
    // pointer is kept, as the node goes when its animation ends.
    ASSERT_EQ(shots().size(), 1u) << "the shot goes off at once";
    // The shot's position is in the scene's space and the cell's centre in world space, so one is
    // converted before the distance is taken.
    const kiln::Vec2 shot = sea->convertToWorldSpace(shots().front()->getPosition());
    EXPECT_LT(shot.distance(cell), 2.0f) << "from the touched cell";
    EXPECT_EQ(shots().front()->GetCurrentSection(), "01");
    advance(3.0);
    EXPECT_TRUE(shots().empty()) << "the shot plays once and goes";

    EXPECT_EQ(board->CountPuzzlesOfKind(kSloop), 0) << "every sloop sank";
    EXPECT_EQ(board->CountPuzzlesOfKind(kBrig), 0) << "and every brig";
    EXPECT_EQ(board->CountPuzzlesOfKind(kAdmiral), 1) << "the admiral takes no tool";
    EXPECT_EQ(events.count(kORVEventToolBoughtGold), 1);
    EXPECT_EQ(events.count(kORVEventToolUsed), 1);
    // The price is rounded up after the factor is applied: a product of 37.5 would cost 38.
    const int price = static_cast<int>(std::ceil(cannon->GetPrice() * BoardScene::ToolPriceFactor()));
    EXPECT_EQ(profile->Gold, 1000 - price);
    // Together with the gold taken, a count of zero shows that the cannon bought was also used up.
    EXPECT_EQ(profile->GetToolCount(kShipCannon), 0) << "bought and spent";
    EXPECT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    EXPECT_FALSE(sea->CanUseTool(cannon, true)) << "with only the admiral left there is no target";

}

} // namespace
} // namespace boardscenetest
