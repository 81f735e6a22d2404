#pragma once
// One row of a friend's puzzlepedia: five puzzle slots, each tagged with the
// puzzle it shows; the slots past the row's puzzles are hidden.
#include <vector>

#include "kiln/extensions/TableViewCell.h"

namespace kiln {
class Sprite;
}

class PuzzleTableRow : public kiln::extension::TableViewCell {
public:
    static constexpr int kSlots = 5;

    static PuzzleTableRow* create(ssize_t idx);
    void SetPuzzles(const std::vector<int>& ids);
    // The puzzle of the first shown slot under the point, -1 for none.
    int GetPuzzleIdAt(const kiln::Vec2& pointInRow) const;
    kiln::Vec2 GetPuzzleCenterAt(const kiln::Vec2& pointInRow) const;
    const std::vector<kiln::Sprite*>& GetSlots() const { return mvSlots; }

private:
    bool init(ssize_t idx);
    const kiln::Sprite* SlotAt(const kiln::Vec2& pointInRow) const;

    std::vector<kiln::Sprite*> mvSlots;
};
