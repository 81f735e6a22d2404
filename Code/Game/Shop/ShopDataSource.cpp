/*
 * Turns the flat item list of the current category into table rows and keeps one item framed. The
 * table asks for the number of rows, their sizes and the rows themselves; tableCellAtIndex reuses
 * or creates a row, hands it its slice of the list and frames the selected cell when the slice
 * holds it. The mode picks both the list and the row layout, so mode and list have to be set
 * together before a reload. The selection is kept as an index beside the cell pointer because
 * cells come and go while scrolling.
 */
#include "Shop/ShopDataSource.h"

#include <algorithm>

#include "Shop/ShopMode.h"
#include "Shop/ShopTableRow.h"

namespace {

// The items of the row r of a list, n to a row.
template <typename Item>
std::vector<Item*> ShopDataSourceRowItems(const std::vector<Item*>& items, size_t first, size_t end)
{
    return std::vector<Item*>(items.begin() + static_cast<ssize_t>(first), items.begin() + static_cast<ssize_t>(end));
}

} // namespace

ShopDataSource::ShopDataSource(VillageDefinition* village, LandDefinition* land)
    : mpVillage(village)
    , mpLand(land)
{
}

int ShopDataSource::RowMode() const
{
    switch (miMode) {
    case kShopModeResourceMarket:
        return ShopTableRow::kResourceRow;
    case kShopModeCastle:
        return ShopTableRow::kCastleRow;
    default:
        return ShopTableRow::kEntityRow;
    }
}

int ShopDataSource::CellsPerRow() const
{
    return ShopTableRow::CellsPerRow(RowMode());
}

size_t ShopDataSource::ItemCount() const
{
    switch (miMode) {
    case kShopModeResourceMarket:
        return mResources.size();
    case kShopModeCastle:
        return mCastleEntities.size();
    default:
        return mEntities.size();
    }
}

ssize_t ShopDataSource::numberOfCellsInTableView(kiln::extension::TableView*)
{
    const ssize_t n = CellsPerRow();
    // Rounds up so that a part-filled last row counts: 7 items at 3 to a row give (7 + 2) / 3 = 3
    // rows, an empty list gives 0.
    return (static_cast<ssize_t>(ItemCount()) + n - 1) / n;
}

kiln::Size ShopDataSource::tableCellSizeForIndex(kiln::extension::TableView*, ssize_t index)
{
    if (miMode == kShopModeResourceMarket)
        return kiln::Size(kMarketRowWidth, kMarketRowHeight);
    return kiln::Size(kRowWidth, index == 0 ? kFirstRowHeight : kRowHeight);
}

void ShopDataSource::SelectCell(ssize_t index, TableCell* cell)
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
        row = ShopTableRow::create(index, mpVillage, mpLand, this);
    if (!row)
        return nullptr;
    row->setIdx(index);
    // Rows lower in the list are drawn under the rows above them.
    row->setLocalZOrder(-static_cast<int>(index));
    const kiln::Size size = tableCellSizeForIndex(table, index);
    const int rowMode = RowMode();
    // A dequeued row may come from another category or be the taller first row, so layout and size
    // are both compared before it is reused as it is.
    if (row->GetRowMode() != rowMode || !row->getContentSize().equals(size))
        row->SetRowMode(rowMode, size);
    const size_t n = static_cast<size_t>(CellsPerRow());
    const size_t count = ItemCount();
    // Both ends are clamped to the list: with 7 items at 3 to a row, row 2 takes items 6 up to 7,
    // and a row past the end gets an empty slice instead of reading beyond the vector.
    const size_t first = std::min(static_cast<size_t>(index) * n, count);
    const size_t end = std::min(first + n, count);
    // A recycled row may hold the framed cell of another row.
    for (TableCell* cell : row->GetCells())
        if (cell == mpSelectedCell)
            mpSelectedCell = nullptr;
    if (rowMode == ShopTableRow::kResourceRow) {
        row->SetResources(ShopDataSourceRowItems(mResources, first, end));
        row->SetTouchEnabled(true);
    } else if (rowMode == ShopTableRow::kCastleRow) {
        row->SetCastleEntities(ShopDataSourceRowItems(mCastleEntities, first, end));
    } else {
        row->SetEntities(ShopDataSourceRowItems(mEntities, first, end));
    }
    if (miSelectedIndex >= static_cast<ssize_t>(first) && miSelectedIndex < static_cast<ssize_t>(end)) {
        const size_t column = static_cast<size_t>(miSelectedIndex) - first;
        if (column < row->GetCells().size())
            SelectCell(miSelectedIndex, row->GetCells()[column]);
    }
    return row;
}

void ShopDataSource::OnTableCellDestroyed(TableCell* cell)
{
    // Without this, the next SelectCell would call SetSelected on a destroyed cell.
    if (cell && cell == mpSelectedCell)
        mpSelectedCell = nullptr;
}
