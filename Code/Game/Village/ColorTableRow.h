#pragma once
// One row of a colour table: a fixed number of swatches side by side, the
// last of the list possibly the add-colour cell. Rows are recycled by the
// table and refilled with SetColors.
#include <vector>

#include "kiln/extensions/TableViewCell.h"
#include "kiln/math/Color.h"

class ColorTableCell;

class ColorTableRow : public kiln::extension::TableViewCell {
public:
    // Swatches per row: each popup sets it before it builds its table (the
    // paint popup 5, the coat of arms 6).
    static void SetCellsPerRow(int cells);
    static int GetCellsPerRow() { return sCellsPerRow; }
    // (70 x cells per row + 15, 75).
    static kiln::Size RowSize();

    static ColorTableRow* create(ssize_t index);

    // The first colours fill the first cells; with an add cell the next cell
    // becomes it; the rest are hidden.
    void SetColors(const std::vector<kiln::Color3B>& colours);
    void HideSelection();
    void SetHasAddCell(bool hasAddCell) { mbHasAddCell = hasAddCell; }
    bool HasAddCell() const { return mbHasAddCell; }
    const std::vector<ColorTableCell*>& GetCells() const { return mCells; }

private:
    ColorTableRow() = default;
    bool initRow(ssize_t index);

    static int sCellsPerRow;
    std::vector<ColorTableCell*> mCells;
    bool mbHasAddCell = false;
};
