/*
 * Cuts a flat list of colours into table rows and fills a recycled or new row for each index the
 * table asks for. The row count depends on the colours, on the add-cell flag and on the shared
 * number of cells per row, so a table has to be reloaded when one of them changes. The definitions
 * are held as plain pointers and are not deleted here.
 */
#include "Village/ColorDataSource.h"

#include <algorithm>

#include "Data/ColorDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Village/ColorTableCell.h"
#include "Village/ColorTableRow.h"

ColorDataSource::ColorDataSource(std::vector<ColorDefinition*> colours, int mode)
    : miMode(mode)
{
    SetColors(std::move(colours));
}

void ColorDataSource::SetColors(std::vector<ColorDefinition*> colours)
{
    // A hole in the list would have no colour to show.
    colours.erase(std::remove(colours.begin(), colours.end(), nullptr), colours.end());
    mColours = std::move(colours);
    RefreshAddCell();
}

// One key that is not owned is enough, so the search stops there. Without a definitions manager
// the flag stays false.
void ColorDataSource::RefreshAddCell()
{
    // The shop's colour products name their colours by unlock key; a key is
    // owned once its colours are in the mode's offered list.
    mbHasAddCell = false;
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    if (!definitions)
        return;
    for (int key : definitions->GetPurchasableColorKeys()) {
        const bool owned = miMode == 1 ? definitions->IsCoatColorOffered(key) : definitions->IsColorOffered(key);
        if (!owned) {
            mbHasAddCell = true;
            return;
        }
    }
}

kiln::Size ColorDataSource::cellSizeForTable(kiln::extension::TableView*)
{
    return ColorTableRow::RowSize();
}

// A partly filled row has room for the add cell; only full rows need one more for it. At 5 per
// row, 12 colours take 3 rows either way, while 10 take 2, or 3 with the add cell.
ssize_t ColorDataSource::numberOfCellsInTableView(kiln::extension::TableView*)
{
    const ssize_t n = ColorTableRow::GetCellsPerRow();
    const ssize_t count = static_cast<ssize_t>(mColours.size());
    if (count % n != 0)
        return count / n + 1;
    return count / n + (mbHasAddCell ? 1 : 0);
}

kiln::extension::TableViewCell* ColorDataSource::tableCellAtIndex(kiln::extension::TableView* table, ssize_t index)
{
    const size_t n = static_cast<size_t>(ColorTableRow::GetCellsPerRow());
    // Clamped so that an index past the colours gives an empty range. That is the normal case for
    // a row holding only the add cell: 10 colours at 5 per row, index 2.
    const size_t first = std::min(static_cast<size_t>(std::max<ssize_t>(index, 0)) * n, mColours.size());
    const size_t end = std::min(mColours.size(), first + n);
    std::vector<kiln::Color3B> colours;
    int selected = -1;
    for (size_t i = first; i < end; ++i) {
        colours.push_back(mColours[i]->color);
        if (mColours[i]->color == mSelectedColour)
            selected = static_cast<int>(i - first);
    }
    auto* row = table ? dynamic_cast<ColorTableRow*>(table->dequeueCell()) : nullptr;
    if (!row)
        row = ColorTableRow::create(index);
    if (!row)
        return nullptr;
    row->setIdx(index);
    // Must come before SetColors, which reads the flag to place the add cell.
    row->SetHasAddCell(mbHasAddCell && index + 1 == numberOfCellsInTableView(table));
    row->SetColors(colours);
    // Must come after SetColors, which hides the selection frame of the cells it fills.
    if (selected >= 0)
        row->GetCells()[static_cast<size_t>(selected)]->SetSelectionVisible(true);
    return row;
}
