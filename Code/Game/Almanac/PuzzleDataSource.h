#pragma once
// The list of a friend's puzzlepedia: the friend's puzzles, five to a row.
#include <vector>

#include "kiln/extensions/TableView.h"

class PuzzleDataSource : public kiln::extension::TableViewDataSource {
public:
    explicit PuzzleDataSource(std::vector<int> puzzleIds) : mvPuzzleIds(std::move(puzzleIds)) {}

    ssize_t numberOfCellsInTableView(kiln::extension::TableView*) override;
    kiln::Size tableCellSizeForIndex(kiln::extension::TableView*, ssize_t) override { return kiln::Size(440, 90); }
    kiln::extension::TableViewCell* tableCellAtIndex(kiln::extension::TableView* table, ssize_t idx) override;
    const std::vector<int>& GetPuzzleIds() const { return mvPuzzleIds; }

private:
    std::vector<int> mvPuzzleIds;
};
