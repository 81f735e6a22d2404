/*
 * Shows the tools for the current board as a two-column list below an info panel, and turns
 * touches into purchases and tool uses. A touch goes through tableCellHighlight, which picks the
 * tool, while update times a long press; tableCellTouched then buys the tool if none is owned and
 * hands it to the scene. miSelected keeps the chosen tool across reloads, while miHighlighted
 * names the cell that is lit now. Events rebuild the list or end the selection, and a tutorial
 * finger can be hung on one tool's cell.
 */
#include "BoardScene/BoardInventoryNode.h"

#include <algorithm>
#include <cmath>

#include "Board/Board.h"
#include "Animation/SamAnimNode.h"
#include "Board/BoardState.h"
#include "BoardScene/BoardGuiSheet.h"
#include "BoardScene/BoardScene.h"
#include "UI/EntityTableCell.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/VillageDefinition.h"
#include "Data/VillageRules.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Profile/Profile.h"
#include "Tutorial/FingerPointer.h"
#include "UI/MWScale9Node.h"
#include "Village/VillageInventoryInfoNode.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Log.h"

using kiln::extension::TableView;

namespace {
constexpr int kTakeBackTool = 1039;
// The ship's cannon: its use fires from the touched cell.
constexpr int kShipFireTool = 1080;
} // namespace

using kiln::extension::TableViewCell;

std::vector<EntityDefinition*> BoardInventoryNode::ToolsForBoard(const VillageRules* rules, int boardType)
{
    std::vector<EntityDefinition*> tools;
    if (!rules)
        return tools;
    // Category 0 fits any board: board type 2 gets the tools of categories 0 and 2. Null entries
    // are dropped here, so code that reads mTools does not test for them. The order of the rules
    // is kept, as a tool's index is also its place in the list.
    for (EntityDefinition* tool : rules->AvailableTools)
        if (tool && (tool->category == 0 || tool->category == boardType))
            tools.push_back(tool);
    return tools;
}

// A null village is accepted: the rules are then null too and the list stays empty.
BoardInventoryNode* BoardInventoryNode::createWithVillage(BoardScene* scene, const kiln::Size& size,
                                                          VillageDefinition* village)
{
    auto* node = new BoardInventoryNode();
    if (!node->initInventory(scene, size, village ? village->GetRules() : nullptr, village)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

// Without a village the info panel opens on the active challenges instead of the backpack.
BoardInventoryNode* BoardInventoryNode::createWithRules(BoardScene* scene, const kiln::Size& size, VillageRules* rules)
{
    auto* node = new BoardInventoryNode();
    if (!node->initInventory(scene, size, rules, nullptr)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

BoardInventoryNode::~BoardInventoryNode()
{
    mPointerCallback = nullptr;
    // Balances the retain in pointAt.
    if (mpFinger)
        mpFinger->release();
    // The dispatcher must not keep a listener that no longer exists.
    removeEventListenerFromAllTypes(this);
}

bool BoardInventoryNode::initInventory(BoardScene* scene, const kiln::Size& size, VillageRules* rules,
                                       VillageDefinition* village)
{
    if (!kiln::Node::init())
        return false;
    mpScene = scene;
    mpRules = rules;
    mpVillage = village;
    setContentSize(size);
    if (MWScale9Node* frame = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", size))
        addChild(frame, 0);
    LoadBoardGuiSheet();
    // Leaves 10 at either side and 150 in height for the info panel and margins: a node of 300 by
    // 600 gets an inner area of 280 by 450.
    const kiln::Size inner(size.width - 20, size.height - 150);
    if (MWScale9Node* back = MWScale9Node::create("popup_bg_01.png", "popup_bg_02.png", "popup_bg_03.png", inner)) {
        back->setPosition(10, 10);
        addChild(back, 2);
        // The faint crest behind the tools, always 219 points wide.
        if (kiln::Sprite* mark = kiln::Sprite::createWithSpriteFrameName("watermark.png")) {
            // Brings a picture of any width to the same size: one 438 wide is scaled by 0.5.
            mark->setScale(219.0f / mark->getContentSize().width);
            mark->setPosition(inner.width / 2, inner.height / 2);
            back->addChild(mark, 1, kWatermarkTag);
        }
    }
    // The carved rim lies over the table, so the cells scroll in under it.
    if (MWScale9Node* rim = MWScale9Node::create("popup_bg_04.png", "popup_bg_05.png", "", inner)) {
        rim->setPosition(10, 10);
        addChild(rim, 4, kRimTag);
    }
    mpInfoPanel = VillageInventoryInfoNode::create(this, village, rules, kiln::Size(inner.width, 128));
    if (mpInfoPanel) {
        // Hung 10 below the top edge. In a node 600 high, a panel 128 high starts at 462, just
        // above the inner area, which ends at 460.
        mpInfoPanel->setPosition(10, size.height - 10 - mpInfoPanel->getContentSize().height);
        addChild(mpInfoPanel, 1);
    }
    // Filled before the table is made, because the table asks this node for its cells. Without a
    // scene the type is 0, which leaves the tools of category 0.
    mTools = ToolsForBoard(rules, scene ? scene->GetBoardType() : 0);
    // The 26 taken off the width are 13 on either side, which is why the table starts at 10 + 13.
    mpTable = TableView::create(this, kiln::Size(inner.width - 26, inner.height));
    mpTable->setDelegate(this);
    mpTable->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
    mpTable->setPosition(10 + 13, 10);
    addChild(mpTable, 3);
    if (mpInfoPanel)
        dispatchEvent(new ORVEvent(village ? "ChangeInventoryNodeToBackpack" : "ChangeInventoryNodeToActiveChallenges",
                                   village ? kORVEventChangeInventoryNodeToBackpack
                                           : kORVEventChangeInventoryNodeToActiveChallenges,
                                   nullptr));
    RefreshList();
    RegisterEventTypes();
    // The long press is timed in update, so it would never be recognised without this.
    scheduleUpdate();
    SetTouchEnabled(true);
    return true;
}

void BoardInventoryNode::SetTouchEnabled(bool enabled)
{
    if (mpTable)
        mpTable->setTouchEnabled(enabled);
    if (mpInfoPanel)
        mpInfoPanel->SetTouchEnabled(enabled);
}

// Zero is also the answer when there is no panel.
kiln::Vec2 BoardInventoryNode::GetResourceSlotPosition(int resourceId) const
{
    return mpInfoPanel ? mpInfoPanel->GetResourceSlotPosition(resourceId) : kiln::Vec2::ZERO;
}

void BoardInventoryNode::RegisterEventTypes()
{
    for (int type : {kORVEventRefreshToolsUsability, kORVEventPuzzlesCollected, kORVEventPuzzleDestroyed,
                     kORVEventInAppBought})
        addEventListener(this, type);
}

bool BoardInventoryNode::HandleEvent(const ORVEvent* event)
{
    switch (event->GetType()) {
    case kORVEventRefreshToolsUsability:
        RefreshList();
        break;
    case kORVEventPuzzlesCollected:
        mbWaitingForPuzzles = true;
        miFlyingPuzzles = 0;
        // Without data, or with mFlag2 set, no puzzles are counted, and the next destroyed puzzle
        // ends the wait.
        if (auto* collected = event->GetDataAs<PuzzlesCollectedData>())
            miFlyingPuzzles = collected->mFlag2 ? 0 : static_cast<int>(collected->mPuzzles.size());
        break;
    case kORVEventPuzzleDestroyed:
        if (mbWaitingForPuzzles) {
            // With three puzzles the count goes 3, 2, 1, and the third destruction finds 1 and
            // ends the wait. The test also takes in 0, so the count cannot become negative.
            if (miFlyingPuzzles <= 1) {
                miSelected = kNoSelection;
                if (mpInfoPanel)
                    dispatchEvent(new ORVEvent("AllFlyingPuzzlesDestroyed", kORVEventAllFlyingPuzzlesDestroyed, nullptr));
                mbWaitingForPuzzles = false;
                miFlyingPuzzles = 0;
            } else {
                --miFlyingPuzzles;
            }
        }
        break;
    case kORVEventInAppBought:
        // Must come before RefreshList, which reads the rules' tool list through ToolsForBoard.
        if (mpRules)
            mpRules->RefreshAvailableTools();
        RefreshList();
        break;
    default:
        break;
    }
    // The answer is the same for handled and unknown events.
    return false;
}

void BoardInventoryNode::RefreshList()
{
    const std::vector<EntityDefinition*> listed = ToolsForBoard(mpRules, mpScene ? mpScene->GetBoardType() : 0);
    if (listed.size() != mTools.size())
        mTools = listed;
    kiln::log("Refreshing list");
    if (!mpTable)
        return;
    // A table without rows has no scroll position worth keeping, so its first fill leaves the
    // offset to reloadData. All three values are read before the reload changes them.
    const bool hadRows = !mpTable->getCellsUsed().empty();
    kiln::Vec2 offset = mpTable->getContentOffset();
    const float oldHeight = mpTable->getContainer()->getContentSize().height;
    // The cells are made anew and unlit. tableCellAtIndex sets this again when it makes the cell
    // of miSelected.
    miHighlighted = kNoSelection;
    mpTable->reloadData();
    if (!hadRows)
        return;
    // The rows fill from the top, so the offset is kept as the distance from
    // the first row: a list that grew or shrank shows the rows it showed.
    offset.y -= mpTable->getContainer()->getContentSize().height - oldHeight;
    const kiln::Vec2 lowest = mpTable->minContainerOffset();
    // When the rows do not fill the view, the lowest offset can exceed the highest. The inner max
    // then makes both limits the lowest one, so the range is never inverted.
    offset.y = std::min(std::max(offset.y, lowest.y), std::max(lowest.y, mpTable->maxContainerOffset().y));
    mpTable->setContentOffset(offset);
}

// Null for a missing row, an empty column or a child of another type, so callers test just the
// result.
EntityTableCell* BoardInventoryNode::cellOf(TableViewCell* row, int column) const
{
    return row ? dynamic_cast<EntityTableCell*>(row->getChildByTag(kFirstCellTag + column)) : nullptr;
}

TableViewCell* BoardInventoryNode::tableCellAtIndex(TableView* table, ssize_t idx)
{
    TableViewCell* row = table->dequeueCell();
    if (row) {
        // A reused row still holds the cells of other tools. A finger among them survives, because
        // this node retains it.
        row->removeAllChildren();
        row->setVisible(true);
    } else {
        row = TableViewCell::create();
    }
    Profile* profile = Profile::getInstance();
    bool fingerRow = false;
    for (int c = 0; c < 2; ++c) {
        const size_t index = static_cast<size_t>(2 * idx + c);
        // Row idx holds tools 2 * idx and 2 * idx + 1. With seven tools, row 3 shows index 6 and
        // leaves its second column empty.
        if (index >= mTools.size())
            break;
        EntityDefinition* tool = mTools[index];
        const int owned = profile ? profile->GetToolCount(tool->id) : 0;
        EntityTableCell* cell = EntityTableCell::createForBoard(mpRules, kiln::Size(kCellSide, kCellSide), nullptr);
        if (!cell) {
            kiln::log("BoardInventoryNode: no cell for tool %d", tool->id);
            continue;
        }
        cell->SetEntity(tool);
        // Gives each cell a margin of 3 on both sides: the first starts at 3, the second at
        // kCellSide + 9, with 6 between them.
        cell->setPosition(kCellSide * c + 3 * (2 * c + 1), 3);
        row->addChild(cell, -c, kFirstCellTag + c);
        // A tool that cannot be used now stays in the list under a lock. When none is owned its
        // buy nodes go too, so it does not invite a purchase.
        if (mpScene && !mpScene->CanUseTool(tool, false)) {
            cell->AddLockIcon();
            if (owned < 1)
                cell->RemoveBuyNodes();
        }
        if (mpFinger && tool->id == miPointedTool) {
            // The finger may still hang on the cell made before, and a node has to leave its old
            // parent before it gets a new one.
            mpFinger->removeFromParent();
            mpFinger->setPosition(kCellSide / 2, kCellSide / 2);
            cell->addChild(mpFinger, 2147483647);
            // The finger's cell and row stand over their neighbours, whose
            // tiles would cover its bubble, and the bubble keeps inside the
            // list, which cuts off what passes its edges.
            cell->setLocalZOrder(1);
            fingerRow = true;
            mpFinger->SetHoldBubbleBounds([this] { return listBox(); });
        }
        if (tool->id == 1002)
            kiln::log(mpScene && mpScene->CanUseTool(tool, false) ? "Can use dynamite" : "Cannot use dynamite");
        // Lights the chosen tool again after a reload or when its row scrolls back into view.
        if (static_cast<int>(index) == miSelected) {
            cell->SetSelected(true);
            miHighlighted = static_cast<int>(index);
        }
    }
    // Rows otherwise lie in falling order, row 0 at 0 and row 3 at -3, so 1 lifts the finger's row
    // over all of them.
    row->setLocalZOrder(fingerRow ? 1 : static_cast<int>(-idx));
    return row;
}

bool BoardInventoryNode::SelectTool(int index)
{
    // Rejects the empty place beside a last odd tool before anything is changed. Lighting the cell
    // is left to the caller.
    if (index < 0 || static_cast<size_t>(index) >= mTools.size())
        return false;
    miSelected = index;
    dispatchEvent(new ORVEvent("ChangeInventoryNodeToToolDescription", 212,
                               new ChangeToolDescriptionData(mTools[static_cast<size_t>(index)], 0.2f)));
    return true;
}

// Forgets both indexes: with miSelected left in place, the next reload would light the cell again.
// The lit cell may be missing when its row is not in use, hence the test.
void BoardInventoryNode::ClearSelection()
{
    if (mpTable && miHighlighted != kNoSelection)
        if (EntityTableCell* cell = cellOf(mpTable->cellAtIndex(miHighlighted / 2), miHighlighted % 2))
            cell->SetSelected(false);
    miHighlighted = kNoSelection;
    miSelected = kNoSelection;
}

void BoardInventoryNode::tableCellHighlight(TableView*, TableViewCell* row, kiln::Vec2 touchInCell)
{
    mfLongPressTimer = 0.0f;
    mbLongPress = false;
    mbTouchPending = false;
    Board* board = mpScene ? mpScene->GetBoard() : nullptr;
    // While a tool waits for its targets the selection stays as it is; tableCellTouched deals with
    // that touch.
    if ((board && board->GetState() == BOARD_STATE_WAITING_FOR_INPUT_FOR_TOOL) || touchInCell.x > kRowWidth ||
        touchInCell.x < 0 || !row)
        return;
    // The min keeps a touch beyond twice kRowHeight in the second column.
    const int column = std::min(1, static_cast<int>(touchInCell.x / kRowHeight));
    // Row 2, column 1 gives index 5, and 5 / 2 and 5 % 2 lead back to the same cell.
    const int index = static_cast<int>(2 * row->getIdx() + column);
    if (SelectTool(index)) {
        // The old cell goes dark before the new one is lit. In the other order, touching the lit
        // cell again would leave it dark.
        if (mpTable && miHighlighted != kNoSelection)
            if (EntityTableCell* old = cellOf(mpTable->cellAtIndex(miHighlighted / 2), miHighlighted % 2))
                old->SetSelected(false);
        if (EntityTableCell* cell = cellOf(row, column)) {
            cell->SetSelected(true);
            miHighlighted = index;
            mbTouchPending = true;
        }
    } else if (mpTable && miHighlighted != kNoSelection) {
        // The touch fell on an empty place. With the highlight gone, tableCellTouched finds
        // nothing to use.
        if (EntityTableCell* old = cellOf(mpTable->cellAtIndex(miHighlighted / 2), miHighlighted % 2))
            old->SetSelected(false);
        miHighlighted = kNoSelection;
    }
}

void BoardInventoryNode::update(float dt)
{
    if (mbTouchPending && !mbLongPress) {
        mfLongPressTimer += dt;
        // After half a second the touch counts as a long press: the timer stops, and
        // tableCellTouched no longer uses the tool, so a player can hold a cell to read its
        // description.
        if (mfLongPressTimer >= 0.5f) {
            mbLongPress = true;
            mfLongPressTimer = 0.0f;
        }
    }
}

void BoardInventoryNode::tableTouchEnded()
{
    mfLongPressTimer = 0.0f;
    // tableCellTouched reads this flag, so it has to run before the flag is cleared here.
    mbLongPress = false;
    mbTouchPending = false;
}

void BoardInventoryNode::tableCellTouched(TableView*, TableViewCell* row, kiln::Vec2 touchInCell)
{
    Board* board = mpScene ? mpScene->GetBoard() : nullptr;
    const int state = board ? board->GetState() : -1;
    // A touch on the tool waiting for its targets puts it back. The list may
    // have been reloaded since it was chosen (a tool bought on the spot), so
    // this does not rely on the selection.
    if (state == BOARD_STATE_WAITING_FOR_INPUT_FOR_TOOL) {
        const int column = std::min(1, static_cast<int>(touchInCell.x / kRowHeight));
        // mpScene needs no test here, because the state was read from its board.
        if (EntityTableCell* touched = cellOf(row, column))
            if (touched->GetEntity() && touched->GetEntity() == mpScene->GetToolInUse())
                board->CancelAwaitingAction();
        // Touches on other tools are swallowed too, so a second tool cannot start while the first
        // one waits.
        return;
    }
    // Nothing is lit, the touch was a long press, or the list has become shorter than the stored
    // index.
    if (miHighlighted == kNoSelection || mbLongPress || static_cast<size_t>(miHighlighted) >= mTools.size())
        return;
    EntityDefinition* tool = mTools[static_cast<size_t>(miHighlighted)];
    if (!mpScene) {
        MWScene::PlayGameSound(87, false);
        return;
    }
    if (!mpScene->CanUseTool(tool, true)) {
        MWScene::PlayGameSound(87, false);
        return;
    }
    if (state != BOARD_STATE_WAITING_FOR_INPUT)
        return;
    Profile* profile = Profile::getInstance();
    bool bought = false;
    // A currency of -1 marks a tool that is not sold here. A tool already owned is used without
    // payment.
    if (tool->priceCurrency != -1 && profile && profile->GetToolCount(tool->id) < 1) {
        const DefinitionsManager* store = DefinitionsManager::getInstance();
        const int price = store ? store->GetBoardToolPrice(tool) : 0;
        // A failed payment returns before the event is sent and the tool is added, so the player
        // is just offered more of that currency.
        if (!profile->SpendCurrencyForEntity(tool, price, "board tool")) {
            mpScene->ShowPopupForMoreCurrency(tool->priceCurrency, "tools board");
            return;
        }
        dispatchEvent(new ORVEvent("Tool Bought Gold", kORVEventToolBoughtGold, new ToolBoughtData(tool, true)));
        // The bought tool joins the profile first and then takes the same path as an owned one.
        profile->AddTools(tool->id, 1);
        bought = true;
        // A take-back bought on the spot costs its price when it is undone.
        if (tool->id == kTakeBackTool && board)
            board->SetTakeBackCosts(true);
    }
    // Worked out while the row is still in its place, since the reload at the end makes the rows
    // anew.
    const kiln::Vec2 world = row ? row->convertToWorldSpace(touchInCell) : kiln::Vec2::ZERO;
    if (tool->id == kShipFireTool)
        if (SamAnim::SamAnimNode* fire = SamAnim::SamAnimNode::create("Animations/ship_fire.sam")) {
            fire->setScale(2.0f);
            // The effect is a child of the scene and not of the list, so the world point is turned
            // into the scene's own space.
            fire->setPosition(mpScene->convertToNodeSpace(world));
            mpScene->addChild(fire, 111);
            fire->PlaySectionOnceAndRemove("01");
        }
    mpScene->UseTool(tool, world);
    if (miPointedTool >= 0 && mPointerCallback) {
        // The tutorial may take its pointer away inside its callback.
        const std::function<void(bool)> callback = mPointerCallback;
        // Called through the copy, because RemovePointer empties mPointerCallback and would
        // destroy the function while it runs.
        callback(true);
    }
    // Shows the new count. It stands last because it rebuilds the rows, including the one this
    // touch came from.
    if (bought)
        RefreshList();
}

void BoardInventoryNode::PointAtTool(int toolId, std::function<void(bool)> callback)
{
    pointAt(toolId, std::move(callback), 0);
}

// Differs from PointAtTool in the finger kind alone, 1 instead of 0.
void BoardInventoryNode::PointAtToolHold(int toolId, std::function<void(bool)> callback)
{
    pointAt(toolId, std::move(callback), 1);
}

void BoardInventoryNode::pointAt(int toolId, std::function<void(bool)> callback, int fingerKind)
{
    // Has to come first: it clears the tool id and the callback, so a later call would wipe the
    // new ones.
    RemovePointer();
    miPointedTool = toolId;
    mPointerCallback = std::move(callback);
    mpFinger = FingerPointer::create(fingerKind, -50);
    if (mpFinger) {
        // Reloads take the finger off one cell and put it on another. Without this reference it
        // could be destroyed in between, or while its tool's row is out of view.
        mpFinger->retain();
        mpFinger->setOpacity(0);
        mpFinger->runAction(kiln::EaseSineInOut::create(kiln::FadeIn::create(0.3f)));
    }
    // The pointed tool's cell takes the finger as it is made again.
    RefreshList();
}

void BoardInventoryNode::RemovePointer()
{
    // Cleared even without a finger, since pointAt stores the id and the callback also when the
    // finger could not be made.
    miPointedTool = -1;
    mPointerCallback = nullptr;
    if (!mpFinger)
        return;
    mpFinger->removeFromParent();
    mpFinger->release();
    mpFinger = nullptr;
}

EntityTableCell* BoardInventoryNode::GetToolCell(int index) const
{
    if (!mpTable || index < 0)
        return nullptr;
    // Index 5 is row 2, column 1. A row the table does not hold at the moment gives null through
    // cellOf.
    return cellOf(mpTable->cellAtIndex(index / 2), index % 2);
}

kiln::Rect BoardInventoryNode::listBox() const
{
    if (!mpTable)
        return kiln::Rect();
    // Both corners are converted, so the size is in world units even when a parent is scaled.
    // tableCellAtIndex hands this box to the finger as the bounds of its bubble.
    const kiln::Vec2 low = mpTable->convertToWorldSpace(kiln::Vec2::ZERO);
    const kiln::Vec2 high = mpTable->convertToWorldSpace(kiln::Vec2(mpTable->getViewSize().width, mpTable->getViewSize().height));
    return kiln::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
}

kiln::Vec2 BoardInventoryNode::GetToolCellCentre(int index) const
{
    EntityTableCell* cell = GetToolCell(index);
    // Zero stands for a tool whose cell does not exist at the moment.
    if (!cell)
        return kiln::Vec2::ZERO;
    return cell->convertToWorldSpace(kiln::Vec2(kCellSide / 2, kCellSide / 2));
}
