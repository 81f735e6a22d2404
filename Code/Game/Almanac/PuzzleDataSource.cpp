#include "Almanac/PuzzleDataSource.h"

#include <algorithm>

#include "Almanac/PuzzleTableRow.h"

ssize_t PuzzleDataSource::numberOfCellsInTableView(kiln::extension::TableView*)
{
    return static_cast<ssize_t>((mvPuzzleIds.size() + PuzzleTableRow::kSlots - 1) / PuzzleTableRow::kSlots);
}

kiln::extension::TableViewCell* PuzzleDataSource::tableCellAtIndex(kiln::extension::TableView* table, ssize_t idx)
{
    auto* row = dynamic_cast<PuzzleTableRow*>(table->dequeueCell());
    if (row)
        row->setIdx(idx);
    else
        row = PuzzleTableRow::create(idx);
    row->setLocalZOrder(static_cast<int>(-idx));
    const size_t first = static_cast<size_t>(idx) * PuzzleTableRow::kSlots;
    const size_t last = std::min(mvPuzzleIds.size(), first + PuzzleTableRow::kSlots);
    row->SetPuzzles(first < last ? std::vector<int>(mvPuzzleIds.begin() + static_cast<long>(first),
                                                    mvPuzzleIds.begin() + static_cast<long>(last))
                                 : std::vector<int>());
    return row;
}
