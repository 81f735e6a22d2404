#include "Shop/ShopDataSource.h"

#include <algorithm>

#include "Shop/ShopTableRow.h"
#include "UI/EntityTableCell.h"

ShopDataSource::ShopDataSource(VillageDefinition* village)
    : mpVillage(village)
{
}

int ShopDataSource::CellsPerRow() const
{
    return ShopTableRow::CellsPerRow(ShopTableRow::kEntityRow);
}

ssize_t ShopDataSource::numberOfCellsInTableView(kiln::extension::TableView*)
{
    const ssize_t n = CellsPerRow();
    return (static_cast<ssize_t>(mEntities.size()) + n - 1) / n;
}

kiln::Size ShopDataSource::tableCellSizeForIndex(kiln::extension::TableView*, ssize_t index)
{
    return kiln::Size(kRowWidth, index == 0 ? kFirstRowHeight : kRowHeight);
}

void ShopDataSource::SelectCell(ssize_t index, EntityTableCell* cell)
{
    miSelectedIndex = index;
    if (mpSelectedCell && mpSelectedCell != cell)
        mpSelectedCell->SetSelected(false);
    mpSelectedCell = cell;
    if (cell)
        cell->SetSelected(true);
}

kiln::extension::TableViewCell* ShopDataSource::tableCellAtIndex(kiln::extension::TableView* table, ssize_t index)
{
    if (miMode == 0 || index < 0)
        return nullptr;
    auto* row = table ? dynamic_cast<ShopTableRow*>(table->dequeueCell()) : nullptr;
    if (!row)
        row = ShopTableRow::create(index, mpVillage, this);
    if (!row)
        return nullptr;
    row->setIdx(index);
    // Rows lower in the list are drawn under the rows above them.
    row->setLocalZOrder(-static_cast<int>(index));
    const kiln::Size size = tableCellSizeForIndex(table, index);
    if (row->GetRowMode() != ShopTableRow::kEntityRow || !row->getContentSize().equals(size))
        row->SetRowMode(ShopTableRow::kEntityRow, size);
    const size_t n = static_cast<size_t>(CellsPerRow());
    const size_t first = std::min(static_cast<size_t>(index) * n, mEntities.size());
    const size_t end = std::min(first + n, mEntities.size());
    const std::vector<EntityDefinition*> items(mEntities.begin() + static_cast<ssize_t>(first),
                                               mEntities.begin() + static_cast<ssize_t>(end));
    // A recycled row may hold the framed cell of another row.
    for (EntityTableCell* cell : row->GetCells())
        if (cell == mpSelectedCell)
            mpSelectedCell = nullptr;
    row->SetEntities(items);
    if (miSelectedIndex >= static_cast<ssize_t>(first) && miSelectedIndex < static_cast<ssize_t>(end)) {
        const size_t column = static_cast<size_t>(miSelectedIndex) - first;
        if (column < row->GetCells().size())
            SelectCell(miSelectedIndex, row->GetCells()[column]);
    }
    return row;
}

void ShopDataSource::OnTableCellDestroyed(TableCell* cell)
{
    if (cell && cell == mpSelectedCell)
        mpSelectedCell = nullptr;
}
