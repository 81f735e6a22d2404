/*
 * Turns the crest definitions into rows for the table view. The constructor makes one sorted list,
 * and a row is a slice of it found from the row's index, shown in a recycled IconTableRow where
 * the table has one to give. The selection is a pointer kept here and applied whenever a row is
 * filled, so it survives the reuse of rows.
 */
#include "Kingdom/IconDataSource.h"

#include <algorithm>

#include "Data/CrestDefinition.h"
#include "Kingdom/IconTableCell.h"
#include "Kingdom/IconTableRow.h"

IconDataSource::IconDataSource(const std::map<int, CrestDefinition*>& crests)
{
    for (const auto& [id, crest] : crests)
        if (crest)
            mCrests.push_back(crest);
    // The table's sort order is its third column.
    std::sort(mCrests.begin(), mCrests.end(),
              [](const CrestDefinition* a, const CrestDefinition* b) { return a->ValueA < b->ValueA; });
}

kiln::Size IconDataSource::cellSizeForTable(kiln::extension::TableView*)
{
    return IconTableRow::kRowSize;
}

ssize_t IconDataSource::numberOfCellsInTableView(kiln::extension::TableView*)
{
    const size_t n = IconTableRow::kCellsPerRow;
    // Rounds up so that a part-filled last row counts: 13 crests give (13 + 5) / 6 = 3 rows.
    return static_cast<ssize_t>((mCrests.size() + n - 1) / n);
}

kiln::extension::TableViewCell* IconDataSource::tableCellAtIndex(kiln::extension::TableView* table, ssize_t index)
{
    const size_t n = IconTableRow::kCellsPerRow;
    // A negative index counts as row 0 and one past the end gives an empty slice. With 13 crests,
    // row 2 runs from 12 to 13 and holds one crest.
    const size_t first = std::min(static_cast<size_t>(std::max<ssize_t>(index, 0)) * n, mCrests.size());
    const size_t end = std::min(mCrests.size(), first + n);
    const std::vector<CrestDefinition*> shown(mCrests.begin() + static_cast<std::ptrdiff_t>(first),
                                              mCrests.begin() + static_cast<std::ptrdiff_t>(end));
    auto* row = table ? dynamic_cast<IconTableRow*>(table->dequeueCell()) : nullptr;
    if (!row)
        row = IconTableRow::create(index);
    if (!row)
        return nullptr;
    row->setIdx(index);
    // Clears the borders a recycled row still carries, so the selection must be marked after it.
    row->SetCrests(shown);
    // The chosen crest is known by its icon.
    if (mpSelected)
        for (size_t j = shown.size(); j-- > 0;)
            if (shown[j]->ImageName == mpSelected->ImageName) {
                row->GetCells()[j]->SetSelectionVisible(true);
                break;
            }
    return row;
}
