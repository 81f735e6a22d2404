#pragma once
// One row of the coat-of-arms popup's crest table: six crest cells.
#include <vector>

#include "kiln/extensions/TableViewCell.h"

struct CrestDefinition;
class IconTableCell;

class IconTableRow : public kiln::extension::TableViewCell {
public:
    static constexpr int kCellsPerRow = 6;
    static const kiln::Size kRowSize;

    static IconTableRow* create(ssize_t index);

    // Cell j gets crest j, or none past the list's end; every container
    // back to full size and every border hidden.
    void SetCrests(const std::vector<CrestDefinition*>& crests);
    void HideSelection();
    const std::vector<IconTableCell*>& GetCells() const { return mCells; }
    // The cell under a point of the row's space, or null.
    IconTableCell* CellAt(const kiln::Vec2& point) const;

private:
    IconTableRow() = default;
    bool initRow(ssize_t index);

    std::vector<IconTableCell*> mCells;
};
