#include "Shop/ShopTableRow.h"

#include "UI/EntityTableCell.h"

ShopTableRow* ShopTableRow::create(ssize_t index, VillageDefinition* village, ITableCellDestructionListener* listener)
{
    auto* row = new ShopTableRow();
    if (!row->init()) {
        delete row;
        return nullptr;
    }
    row->setIdx(index);
    row->mpVillage = village;
    row->mpListener = listener;
    row->autorelease();
    return row;
}

ShopTableRow::~ShopTableRow()
{
    // The data source may be gone before the table frees its rows.
    DetachCells();
}

void ShopTableRow::DetachCells()
{
    for (EntityTableCell* cell : mCells)
        cell->SetDestructionListener(nullptr);
}

int ShopTableRow::CellsPerRow(int)
{
    return 3;
}

kiln::Size ShopTableRow::CellSize(int)
{
    return kiln::Size(127, 127);
}

void ShopTableRow::SetRowMode(int rowMode, const kiln::Size& rowSize)
{
    DetachCells();
    removeAllChildren();
    mCells.clear();
    miRowMode = rowMode;
    setContentSize(rowSize);
    const int n = CellsPerRow(rowMode);
    for (int i = 0; i < n; ++i) {
        EntityTableCell* cell = EntityTableCell::createForVillage(mpVillage, CellSize(rowMode), mpListener);
        if (!cell)
            continue;
        cell->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        cell->setPosition(rowSize.width / n * (i + 0.5f), rowSize.height / 2);
        addChild(cell, 0, kFirstCellTag + i);
        mCells.push_back(cell);
    }
}

void ShopTableRow::SetEntities(const std::vector<EntityDefinition*>& entities)
{
    for (size_t i = 0; i < mCells.size(); ++i) {
        EntityTableCell* cell = mCells[i];
        cell->SetSelected(false);
        if (i < entities.size() && entities[i]) {
            cell->SetEntity(entities[i]);
            cell->setVisible(true);
        } else {
            cell->setVisible(false);
        }
    }
}
