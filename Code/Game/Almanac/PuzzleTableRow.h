#pragma once
// One row of a friend's puzzlepedia: five puzzle slots, each tagged with the
// puzzle it shows; the slots past the row's puzzles are hidden.
#include "Almanac/AlmanacSlotRow.h"

class PuzzleTableRow : public AlmanacSlotRow {
public:
    static PuzzleTableRow* create(ssize_t idx);
    void SetPuzzles(const std::vector<int>& ids) { SetIds(ids); }
    // The puzzle of the first shown slot under the point, -1 for none.
    int GetPuzzleIdAt(const kiln::Vec2& pointInRow) const { return GetIdAt(pointInRow); }
    kiln::Vec2 GetPuzzleCenterAt(const kiln::Vec2& pointInRow) const { return GetCenterAt(pointInRow); }

protected:
    std::string FrameOf(int id) const override;
};
