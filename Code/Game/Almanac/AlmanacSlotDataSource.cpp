/*
 * Cuts the id list into rows and fills them on demand, reusing a dequeued row before asking
 * CreateRow for a new one.
 */
#include "Almanac/AlmanacSlotDataSource.h"

#include <algorithm>

#include "Almanac/AlmanacSlotRow.h"

ssize_t AlmanacSlotDataSource::numberOfCellsInTableView(kiln::extension::TableView*)
{
    // Rounds up: at five to a row, 11 ids give 15 / 5 = 3 rows and no ids give none.
    return static_cast<ssize_t>((mvIds.size() + AlmanacSlotRow::kSlots - 1) / AlmanacSlotRow::kSlots);
}

kiln::extension::TableViewCell* AlmanacSlotDataSource::tableCellAtIndex(kiln::extension::TableView* table,
                                                                       ssize_t idx)
{
    auto* row = dynamic_cast<AlmanacSlotRow*>(table->dequeueCell());
    if (row)
        row->setIdx(idx);
    else
        row = CreateRow(idx);
    if (!row)
        return nullptr;
    // Later rows get a lower z, so a row draws over the one after it.
    row->setLocalZOrder(static_cast<int>(-idx));
    const size_t first = static_cast<size_t>(idx) * AlmanacSlotRow::kSlots;
    const size_t last = std::min(mvIds.size(), first + AlmanacSlotRow::kSlots);
    // Row 2 of 11 ids takes just the id at index 10; a start past the end clears the row.
    row->SetIds(first < last ? std::vector<int>(mvIds.begin() + static_cast<long>(first),
                                                mvIds.begin() + static_cast<long>(last))
                             : std::vector<int>());
    return row;
}
