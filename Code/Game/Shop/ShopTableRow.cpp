/*
 * Builds the cells of a shop row for one of three kinds, fills them from lists of items, and shows
 * a bubble for a touched resource. SetRowMode comes first, since it makes the cells that the Set
 * methods fill; a recycled row can go through it again for another kind. The bubble is added to
 * the running scene, not to the row, so the row itself has to take it away when its kind changes,
 * touch is disabled or it is destroyed.
 */
#include "Shop/ShopTableRow.h"

#include <cmath>

#include "Data/DefinitionsManager.h"
#include "Data/PuzzleDefinition.h"
#include "Data/ResourceDefinition.h"
#include "Data/VillageDefinition.h"
#include "Kingdom/CastleEntityTableCell.h"
#include "UI/EntityTableCell.h"
#include "UI/MWPopup.h"
#include "UI/PuzzleToResourceBubble.h"
#include "UI/ResourceEntityTableCell.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/Touch.h"

// The row comes back without cells: SetRowMode has to run before any item can show.
ShopTableRow* ShopTableRow::create(ssize_t index, VillageDefinition* village, LandDefinition* land,
                                   ITableCellDestructionListener* listener)
{
    auto* row = new ShopTableRow();
    if (!row->init()) {
        delete row;
        return nullptr;
    }
    row->setIdx(index);
    row->mpVillage = village;
    row->mpLand = land;
    row->mpListener = listener;
    row->autorelease();
    return row;
}

ShopTableRow::~ShopTableRow()
{
    // The data source may be gone before the table frees its rows.
    DetachCells();
    RemoveBubble();
    SetTouchEnabled(false);
}

void ShopTableRow::DetachCells()
{
    for (TableCell* cell : mCells)
        cell->SetDestructionListener(nullptr);
}

int ShopTableRow::CellsPerRow(int rowMode)
{
    return rowMode == kResourceRow ? 5 : 3;
}

kiln::Size ShopTableRow::CellSize(int rowMode)
{
    return rowMode == kResourceRow ? kiln::Size(95, 95) : kiln::Size(127, 127);
}

void ShopTableRow::SetRowMode(int rowMode, const kiln::Size& rowSize)
{
    // Detached before removeAllChildren, so that the cells dropped here no longer reach the
    // listener.
    DetachCells();
    RemoveBubble();
    removeAllChildren();
    mCells.clear();
    if (rowMode != kResourceRow)
        SetTouchEnabled(false);
    miRowMode = rowMode;
    setContentSize(rowSize);
    const int n = CellsPerRow(rowMode);
    const kiln::Size size = CellSize(rowMode);
    for (int i = 0; i < n; ++i) {
        TableCell* cell = nullptr;
        if (rowMode == kResourceRow)
            cell = ResourceEntityTableCell::create(mpVillage, size, false, mpListener);
        else if (rowMode == kCastleRow)
            cell = CastleEntityTableCell::create(mpLand, size, mpListener);
        else
            cell = EntityTableCell::createForVillage(mpVillage, size, mpListener);
        // A cell that could not be made leaves its column empty; Fill then hands the items to the
        // cells there are, in order.
        if (!cell)
            continue;
        cell->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        // Centres of equal columns: in a row 480 wide with 5 cells each column is 96 wide, and the
        // cells sit at x = 48, 144, 240, 336 and 432.
        cell->setPosition(rowSize.width / n * (i + 0.5f), rowSize.height / 2);
        addChild(cell, 0, kFirstCellTag + i);
        mCells.push_back(cell);
    }
}

// Items go in by position: with 3 cells and 2 items the third cell is hidden, and items beyond the
// last cell are ignored. Cells of another kind than the setter's are left untouched.
template <typename Cell, typename Item>
void ShopTableRow::Fill(const std::vector<Item*>& items, void (Cell::*set)(Item*))
{
    for (size_t i = 0; i < mCells.size(); ++i) {
        auto* cell = dynamic_cast<Cell*>(mCells[i]);
        if (!cell)
            continue;
        cell->SetSelected(false);
        if (i < items.size() && items[i]) {
            (cell->*set)(items[i]);
            cell->setVisible(true);
        } else {
            // The setter is not called here, so a hidden cell may keep its former item;
            // OnTouchBegan therefore checks visibility too.
            cell->setVisible(false);
        }
    }
}

void ShopTableRow::SetEntities(const std::vector<EntityDefinition*>& entities)
{
    Fill(entities, &EntityTableCell::SetEntity);
}

void ShopTableRow::SetResources(const std::vector<ResourceDefinition*>& resources)
{
    Fill(resources, &ResourceEntityTableCell::SetResource);
}

void ShopTableRow::SetCastleEntities(const std::vector<CastleEntityDefinition*>& entities)
{
    Fill(entities, &CastleEntityTableCell::SetCastleEntity);
}

EntityTableCell* ShopTableRow::GetEntityCell(size_t column) const
{
    return column < mCells.size() ? dynamic_cast<EntityTableCell*>(mCells[column]) : nullptr;
}

ResourceEntityTableCell* ShopTableRow::GetResourceCell(size_t column) const
{
    return column < mCells.size() ? dynamic_cast<ResourceEntityTableCell*>(mCells[column]) : nullptr;
}

CastleEntityTableCell* ShopTableRow::GetCastleCell(size_t column) const
{
    return column < mCells.size() ? dynamic_cast<CastleEntityTableCell*>(mCells[column]) : nullptr;
}

// Enabling is ignored outside resource rows, while disabling goes through in any mode, which lets
// SetRowMode drop the listener before it changes miRowMode.
void ShopTableRow::SetTouchEnabled(bool enabled)
{
    if (enabled && miRowMode != kResourceRow)
        return;
    // Noted before the switch, so that the move and cancel handlers are set just once, on a newly
    // made listener.
    const bool had = mpTouchListener != nullptr;
    MWPopup::SwitchTouchListener(
        this, mpTouchListener, enabled, 0, [this](kiln::Touch* touch, kiln::Event* event) { return OnTouchBegan(touch, event); },
        [this](kiln::Touch*, kiln::Event*) { RemoveBubble(); });
    if (mpTouchListener && !had) {
        mpTouchListener->onTouchMoved = [this](kiln::Touch* touch, kiln::Event* event) { OnTouchMoved(touch, event); };
        mpTouchListener->onTouchCancelled = [this](kiln::Touch*, kiln::Event*) { RemoveBubble(); };
    }
    if (!enabled)
        RemoveBubble();
}

bool ShopTableRow::OnTouchBegan(kiln::Touch* touch, kiln::Event*)
{
    if (!touch || !isVisible())
        return false;
    const kiln::Vec2 at = touch->getLocation();
    ResourceEntityTableCell* touched = nullptr;
    for (TableCell* cell : mCells) {
        auto* resourceCell = dynamic_cast<ResourceEntityTableCell*>(cell);
        if (!resourceCell || !resourceCell->isVisible() || !resourceCell->GetResource())
            continue;
        const kiln::Vec2 local = resourceCell->convertToNodeSpace(at);
        const kiln::Size& size = resourceCell->getContentSize();
        if (local.x >= 0 && local.y >= 0 && local.x < size.width && local.y < size.height)
            touched = resourceCell;
    }
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    PuzzleDefinition* puzzle =
        touched && definitions ? definitions->GetPuzzleDefinition(touched->GetResource()->GetSourcePuzzleId()) : nullptr;
    kiln::Scene* scene = kiln::Director::getInstance()->getRunningScene();
    if (!puzzle || !scene)
        return false;
    // An older bubble goes first: overwriting mpBubble would lose the reference held on it.
    RemoveBubble();
    mpBubble = PuzzleToResourceBubble::createAtTouch(puzzle, mpVillage ? mpVillage->GetCollectibleQuantity(puzzle->id) : 0,
                                                     at);
    if (!mpBubble)
        return false;
    // Held while shown: the scene may go before the row does.
    mpBubble->retain();
    scene->addChild(mpBubble, kBubbleZ);
    mfDragged = 0;
    return true;
}

// Sums vertical movement in both directions: 6 up and then 5 down makes 11, over the limit of 10,
// though the finger ends 1 away from its start. Exactly 10 keeps the bubble.
void ShopTableRow::OnTouchMoved(kiln::Touch* touch, kiln::Event*)
{
    if (!touch)
        return;
    mfDragged += std::fabs(touch->getDelta().y);
    if (mfDragged > kBubbleDragLimit)
        RemoveBubble();
}

// Does nothing when no bubble is shown. The release balances the retain in OnTouchBegan.
void ShopTableRow::RemoveBubble()
{
    if (mpBubble) {
        mpBubble->removeFromParent();
        mpBubble->release();
    }
    mpBubble = nullptr;
}
