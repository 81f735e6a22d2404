#pragma once
// The list of a friend's puzzlepedia: the friend's puzzles, five to a row.
#include "Almanac/AlmanacSlotDataSource.h"

class PuzzleDataSource : public AlmanacSlotDataSource {
public:
    explicit PuzzleDataSource(std::vector<int> puzzleIds) : AlmanacSlotDataSource(std::move(puzzleIds)) {}
    const std::vector<int>& GetPuzzleIds() const { return GetIds(); }

protected:
    AlmanacSlotRow* CreateRow(ssize_t idx) override;
};
