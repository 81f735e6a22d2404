#pragma once
// One row of a friend's picture list (puzzles, trophies): five slots of
// 80 x 80, each tagged with the id it shows; ids the game does not know take
// no slot, and the slots past the row's ids are hidden.
#include <string>
#include <vector>

#include "kiln/extensions/TableViewCell.h"

namespace kiln {
class Sprite;
}

class AlmanacSlotRow : public kiln::extension::TableViewCell {
public:
    static constexpr int kSlots = 5;

    void SetIds(const std::vector<int>& ids);
    // The id of the first shown slot under the point, -1 for none.
    int GetIdAt(const kiln::Vec2& pointInRow) const;
    // That slot's centre, else the point itself.
    kiln::Vec2 GetCenterAt(const kiln::Vec2& pointInRow) const;
    const std::vector<kiln::Sprite*>& GetSlots() const { return mvSlots; }

protected:
    bool init(ssize_t idx);
    // The picture of an id; empty for an id the game does not know.
    virtual std::string FrameOf(int id) const = 0;

private:
    const kiln::Sprite* SlotAt(const kiln::Vec2& pointInRow) const;

    std::vector<kiln::Sprite*> mvSlots;
};
