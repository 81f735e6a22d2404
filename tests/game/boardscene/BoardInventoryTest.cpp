// The board inventory: which tools it lists and in how many rows, and a tool
// chosen and used by touches (owned or bought on the spot).
#include "BoardScene/BoardInventoryNode.h"
#include "UI/EntityTableCell.h"
#include "Tutorial/FingerPointer.h"
#include "Village/EntityBubble.h"
#include "game/support/InTheLongestLanguages.h"
#include "game/support/TutorialState.h"
#include "Data/EntityDefinition.h"
#include "BoardSceneFixture.h"
#include "UI/MWScale9Node.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrameCache.h"

#include <cmath>

namespace boardscenetest {
namespace {

// The rows come from the tool count alone, while the listed tools are picked from the rules'
// available ones by category.
TEST(BoardInventoryRowsTest, TwoToolsARowAndOnlyTheToolsOfThisBoard)
{
    // An odd tool out takes a row of its own: 5 tools fill two rows and start a third, so 5 and 6
    // both give 3, and no tools give no row.
    for (const auto& [tools, rows] : std::vector<std::pair<size_t, int>>{{0, 0}, {1, 1}, {2, 1}, {5, 3}, {6, 3}})
        EXPECT_EQ(BoardInventoryNode::RowCount(tools), rows) << tools;

    // One tool of each category. Category 0 is listed on every board asked for here, the others
    // only where the category equals the board's number, and the order of AvailableTools is kept.
    VillageRules rules(nullptr, 1);
    EntityDefinition any, farm, mine, sea;
    any.category = 0;
    farm.category = 1;
    mine.category = 2;
    sea.category = 3;
    rules.AvailableTools = {&any, &farm, &mine, &sea};
    EXPECT_EQ(BoardInventoryNode::ToolsForBoard(&rules, 1), (std::vector<EntityDefinition*>{&any, &farm}));
    EXPECT_EQ(BoardInventoryNode::ToolsForBoard(&rules, 2), (std::vector<EntityDefinition*>{&any, &mine}));
    EXPECT_EQ(BoardInventoryNode::ToolsForBoard(&rules, 3), (std::vector<EntityDefinition*>{&any, &sea}));
    // Without rules the answer is an empty list, so a caller needs no null check of its own before
    // asking.
    EXPECT_TRUE(BoardInventoryNode::ToolsForBoard(nullptr, 1).empty());
}

// The tests share one small farm, so a tool's place in the list is known: 1040 is at index 0 and
// 1041 at index 1.
class BoardInventoryTest : public BoardSceneFixture {
protected:
    // A farm with a run of clovers and the scythe (collects every clover)
    // and the lantern in the inventory.
    BoardScene* farmWithTools()
    {
        VillageRules* rules = farmRules({5, 0, 0, 0});
        rules->ToolsIgnoreLimits = true;
        // Unlocking only puts the two tools in the list. None is owned until a test calls
        // AddTools, which is what lets one test buy the scythe.
        Profile::getInstance()->UnlockTool(1040);
        Profile::getInstance()->UnlockTool(1041);
        // The last row holds the only 1s, three side by side. The rows above alternate 2 and 3, so
        // no two equal pieces are neighbours along a row or a column there.
        BoardScene* scene = enter(rules, 1, {
            "2 3 2 3 2 3", "3 2 3 2 3 2", "2 3 2 3 2 3", "3 2 3 2 3 2", "2 3 2 3 2 3", "1 1 1 5 2 5",
        });
        return scene;
    }
};

TEST_F(BoardInventoryTest, ATapSelectsAToolAndUsesItWhenItLetsGo)
{
    BoardScene* scene = farmWithTools();
    ASSERT_NE(scene, nullptr);
    BoardInventoryNode* inventory = scene->GetInventory();
    ASSERT_NE(inventory, nullptr);
    const std::vector<EntityDefinition*>& tools = inventory->GetTools();
    // Cells are asked for by index further down, so the list's size and its first tool are settled
    // before anything is tapped.
    ASSERT_EQ(tools.size(), 2u);
    ASSERT_EQ(tools[0]->id, 1040);
    Profile::getInstance()->AddTools(1040, 1);
    // The count was changed in the profile, behind the list's back. The refresh takes it up and
    // the frame lets the cells settle before a position is read from them.
    scene->RefreshInventory();
    frame();
    const kiln::Vec2 scythe = inventory->GetToolCellCentre(0);
    // A zero position is taken to mean that no cell was found; a tap there would miss the tool.
    ASSERT_NE(scythe, kiln::Vec2::ZERO);
    // The board's first tutorial line is sent away first: it takes every touch.
    gametest::dismissNotices([this](double seconds) { advance(seconds); });

    // The log starts after the notices are gone, so it counts only what the one tap below causes.
    EventLog events({kORVEventToolUsed, kORVEventPuzzlesCollected, 212});
    tap(scythe);
    advance(0.2);
    EXPECT_EQ(inventory->GetSelectedIndex(), 0);
    EXPECT_EQ(events.count(212), 1) << "the description is asked for as the touch begins";
    EXPECT_EQ(events.count(kORVEventToolUsed), 1) << "the selected tool is used as the touch ends";
    EXPECT_EQ(events.count(kORVEventPuzzlesCollected), 1);
    // One scythe was added and one spent, which brings the count from 1 to 0.
    EXPECT_EQ(Profile::getInstance()->GetToolCount(1040), 0);
    // Using the tool sets the board moving; by now it must be ready for the player again.
    advance(3.0);
    EXPECT_EQ(scene->GetBoard()->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
}

// The tutorial's finger sits in the pointed tool's cell (a tap or a
// touch-and-hold finger, fading in), stays there through a refresh, hears of
// the tool's use, and goes with the pointer without calling back.
TEST_F(BoardInventoryTest, TheTutorialPointsAtAToolCellAndHearsOfItsUse)
{
    BoardScene* scene = farmWithTools();
    ASSERT_NE(scene, nullptr);
    BoardInventoryNode* inventory = scene->GetInventory();
    ASSERT_NE(inventory, nullptr);
    // With one scythe owned, the tap further down uses it and no purchase comes into play.
    Profile::getInstance()->AddTools(1040, 1);
    // The finger's picture is on the GUI sheet the game loads at its start.
    kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
    // Both pointers' callbacks append here, so its length counts the calls from either of them.
    std::vector<bool> heard;
    inventory->PointAtToolHold(1041, [&heard](bool used) { heard.push_back(used); });
    FingerPointer* finger = inventory->GetFinger();
    ASSERT_NE(finger, nullptr);
    // Type 1 is the touch-and-hold finger and type 0, checked further down, the tap finger.
    EXPECT_EQ(finger->GetAnimationType(), 1);
    EXPECT_EQ(finger->getParent(), inventory->GetToolCell(1)) << "in the lantern's cell";
    EXPECT_EQ(finger->getOpacity(), 0);
    advance(0.4);
    EXPECT_EQ(finger->getOpacity(), 255) << "faded in";

    // The second pointer is set while the first still stands. The finger is fetched anew
    // afterwards, since the one held so far belonged to the replaced pointer.
    inventory->PointAtTool(1040, [&heard](bool used) { heard.push_back(used); });
    finger = inventory->GetFinger();
    ASSERT_NE(finger, nullptr);
    EXPECT_EQ(finger->GetAnimationType(), 0);
    EXPECT_EQ(inventory->GetPointedTool(), 1040);
    // The finger is not fetched again after this refresh: the same node must have moved into the
    // new cell.
    scene->RefreshInventory();
    frame();
    EXPECT_EQ(finger->getParent(), inventory->GetToolCell(0)) << "the rebuilt scythe cell takes it again";
    EXPECT_TRUE(heard.empty()) << "a pointer replaced is not called back";

    tap(inventory->GetToolCellCentre(0));
    advance(0.2);
    // One entry for two pointers: only the one in place at the tap was called.
    EXPECT_EQ(heard, std::vector<bool>{true});
    advance(3.0);

    inventory->RemovePointer();
    EXPECT_EQ(inventory->GetFinger(), nullptr);
    EXPECT_EQ(inventory->GetPointedTool(), -1);
    // A refresh after the removal must not bring the finger back, nor call the listener a second
    // time.
    scene->RefreshInventory();
    frame();
    EXPECT_EQ(heard.size(), 1u);
    EntityTableCell* cell = inventory->GetToolCell(0);
    ASSERT_NE(cell, nullptr);
    for (kiln::Node* child : cell->getChildren())
        EXPECT_EQ(dynamic_cast<FingerPointer*>(child), nullptr) << "no finger left in the cell";
}

// The touch-and-hold finger's bubble ("Hold your finger here") on a tool of
// the right column: it shows whole inside the list, which cuts off what
// passes its edges, and its cell and row stand over their neighbours, whose
// tiles would cover it.
TEST_F(BoardInventoryTest, TheHoldFingersBubbleShowsWholeOverTheNeighbouringTiles)
{
    BoardScene* scene = farmWithTools();
    ASSERT_NE(scene, nullptr);
    BoardInventoryNode* inventory = scene->GetInventory();
    ASSERT_NE(inventory, nullptr);
    kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
    // The body runs once for each language, as the bubble's width follows its text. It therefore
    // sets its own pointer and takes it away again at the end.
    gametest::inTheLongestLanguages([&](LocalisationManager* texts) {
        inventory->PointAtToolHold(1041, nullptr);
        frame();
        FingerPointer* finger = inventory->GetFinger();
        ASSERT_NE(finger, nullptr);
        EntityTableCell* cell = inventory->GetToolCell(1);
        ASSERT_EQ(finger->getParent(), cell) << "in the lantern's cell, the right one";
        EntityBubble* bubble = finger->GetHoldBubble();
        ASSERT_NE(bubble, nullptr);
        // The hand presses (0.4 s), then the bubble pops in.
        advance(0.8);
        ASSERT_TRUE(bubble->isVisible()) << "the bubble shows while the hand holds";
        kiln::Node* frameNode = bubble->GetFrame();
        ASSERT_NE(frameNode, nullptr);
        // The box is in the bubble's own coordinates, so its corners go through the bubble to be
        // compared with the list's box. Only the left and right edges are checked, with half a
        // point to spare.
        const kiln::Rect box = frameNode->getBoundingBox();
        const kiln::Vec2 low = bubble->convertToWorldSpace(kiln::Vec2(box.getMinX(), box.getMinY()));
        const kiln::Vec2 high = bubble->convertToWorldSpace(kiln::Vec2(box.getMaxX(), box.getMaxY()));
        const kiln::Rect list = inventory->listBox();
        const std::string text = texts->GetText("hold_t");
        EXPECT_GE(low.x, list.getMinX() - 0.5f) << "\"" << text << "\" starts inside the list";
        EXPECT_LE(high.x, list.getMaxX() + 0.5f)
            << "\"" << text << "\" ends inside the list: at " << high.x << ", the list at " << list.getMaxX();
        // The cell's parent is its row. An equal order would not do: the finger's cell must be
        // strictly above each neighbour.
        for (kiln::Node* sibling : cell->getParent()->getChildren()) {
            if (sibling != cell) {
                EXPECT_GT(cell->getLocalZOrder(), sibling->getLocalZOrder()) << "the finger's cell over its neighbour";
            }
        }
        inventory->RemovePointer();
        frame();
    });
}

TEST_F(BoardInventoryTest, AHeldToolIsOnlySelected)
{
    BoardScene* scene = farmWithTools();
    ASSERT_NE(scene, nullptr);
    BoardInventoryNode* inventory = scene->GetInventory();
    Profile::getInstance()->AddTools(1040, 1);
    scene->RefreshInventory();
    frame();
    const kiln::Vec2 scythe = inventory->GetToolCellCentre(0);
    EventLog events({kORVEventToolUsed});
    // The touch's beginning and end are sent apart, with 0.7 s between them, so that the hold is
    // recognised before the finger lifts.
    touch(&kiln::GLViewProtocol::handleTouchesBegin, scythe);
    advance(0.7);
    EXPECT_TRUE(inventory->IsLongPress());
    touch(&kiln::GLViewProtocol::handleTouchesEnd, scythe);
    frame();
    // The same touch without the wait would use the tool. After a hold the selection stays, but
    // the scythe is still owned.
    EXPECT_EQ(events.count(kORVEventToolUsed), 0);
    EXPECT_EQ(inventory->GetSelectedIndex(), 0);
    EXPECT_EQ(Profile::getInstance()->GetToolCount(1040), 1);
}

// The same cell is tapped twice, first with an empty purse and then with plenty of gold. The log
// spans both taps, so the final counts of 1 also show that the first tap added nothing.
TEST_F(BoardInventoryTest, AToolNotOwnedIsBoughtOrTheOfferForMoreGoldOpens)
{
    BoardScene* scene = farmWithTools();
    ASSERT_NE(scene, nullptr);
    BoardInventoryNode* inventory = scene->GetInventory();
    frame();
    const kiln::Vec2 scythe = inventory->GetToolCellCentre(0);
    Profile* profile = Profile::getInstance();
    EventLog events({kORVEventToolUsed, kORVEventToolBoughtGold});
    profile->SetGold(0);
    tap(scythe);
    advance(0.2);
    // The price taken from the purse is rounded up. If price times factor came to 7.5, the player
    // would pay 8.
    const int price = static_cast<int>(std::ceil(inventory->GetTools()[0]->GetPrice() * BoardScene::ToolPriceFactor()));
    // A refusal can be seen only when the tool costs something.
    if (price > 0) {
        EXPECT_EQ(events.count(kORVEventToolUsed), 0) << "no gold, no tool";
        EXPECT_EQ(events.count(kORVEventToolBoughtGold), 0);
        EXPECT_EQ(profile->Gold, 0);
        advance(1.0);
        // The offer has to be gone before the second tap. Popups are closed from the top, each
        // given a second to leave, until none remains.
        while (MWPopup* top = scene->GetTopPopup()) {
            scene->ClosePopup(top->GetPopupType());
            advance(1.0);
        }
    }
    profile->SetGold(10000);
    tap(scythe);
    advance(0.2);
    EXPECT_EQ(events.count(kORVEventToolBoughtGold), 1);
    EXPECT_EQ(events.count(kORVEventToolUsed), 1);
    EXPECT_EQ(profile->Gold, 10000 - price);
    EXPECT_EQ(profile->GetToolCount(1040), 0) << "bought and spent";
    // The board's own total rounds down where the purse rounds up: a product of 7.5 counts as 7
    // here though 8 gold was paid.
    EXPECT_EQ(scene->GetGoldSpentOnBoard(), static_cast<int>(inventory->GetTools()[0]->GetPrice() * BoardScene::ToolPriceFactor()));
}

TEST_F(BoardInventoryTest, TheToolsLieOnAWatermarkUnderACarvedRim)
{
    BoardScene* scene = enter(farmRules({5, 0, 0, 0}), 1);
    ASSERT_NE(scene, nullptr);
    BoardInventoryNode* inventory = scene->GetInventory();
    ASSERT_NE(inventory, nullptr);
    // The watermark lies one level down, inside one of the inventory's children, so each child is
    // asked for the tag and the first sprite found is kept.
    kiln::Sprite* mark = nullptr;
    for (kiln::Node* child : inventory->getChildren())
        if (!mark)
            mark = dynamic_cast<kiln::Sprite*>(child->getChildByTag(BoardInventoryNode::kWatermarkTag));
    ASSERT_NE(mark, nullptr) << "watermark.png is a frame of the board's interface sheet";
    // The content size is the picture's own, so the width on screen is that times the scale.
    EXPECT_NEAR(mark->getContentSize().width * mark->getScaleX(), 219, 0.01) << "always 219 wide";
    // The watermark's parent is the inner background, whose size is the measure for both the
    // centring and the rim.
    const kiln::Size inner = mark->getParent()->getContentSize();
    EXPECT_FLOAT_EQ(mark->getPositionX(), inner.width / 2);
    EXPECT_FLOAT_EQ(mark->getPositionY(), inner.height / 2);

    auto* rim = dynamic_cast<MWScale9Node*>(inventory->getChildByTag(BoardInventoryNode::kRimTag));
    ASSERT_NE(rim, nullptr) << "popup_bg_04.png and popup_bg_05.png frame the inner background";
    EXPECT_EQ(rim->getContentSize(), inner);
    EXPECT_EQ(rim->getPosition(), mark->getParent()->getPosition());
    EXPECT_EQ(rim->GetCentre(), nullptr) << "open in the middle";
    EXPECT_GT(rim->getLocalZOrder(), inventory->GetTable()->getLocalZOrder()) << "the cells scroll in under it";

    // Read back: the crest's crossing at the middle, the bare background
    // beside it, and the rim's dark edge where the inner background starts.
    const kiln::Vec2 middle = mark->getParent()->convertToWorldSpace(mark->getPosition());
    // The bare point is on the middle line too, but only 16 points above the bottom, clear of the
    // crest. The edge point lies 1.5 points below the top, within the rim's line.
    const kiln::Vec2 bare = mark->getParent()->convertToWorldSpace(kiln::Vec2(inner.width / 2, 16));
    const kiln::Vec2 edge = rim->convertToWorldSpace(kiln::Vec2(inner.width / 2, inner.height - 1.5f));
    const std::vector<testsupport::Pixel> pixels = pixelsOfNextFrame(
        {{static_cast<int>(middle.x), static_cast<int>(middle.y)}, {static_cast<int>(bare.x), static_cast<int>(bare.y)},
         {static_cast<int>(edge.x), static_cast<int>(edge.y)}});
    // Brightness is compared as the sum of the three colour channels, at most 765. The crest need
    // only be darker than the bare spot, while the rim must be darker by more than 150: with a
    // background of 600, below 450.
    EXPECT_LT(int(pixels[0][0]) + pixels[0][1] + pixels[0][2], int(pixels[1][0]) + pixels[1][1] + pixels[1][2])
        << "the crest is drawn a little darker than the parchment";
    EXPECT_LT(int(pixels[2][0]) + pixels[2][1] + pixels[2][2], int(pixels[1][0]) + pixels[1][1] + pixels[1][2] - 150)
        << "the rim's dark line is drawn";
}

} // namespace
} // namespace boardscenetest
