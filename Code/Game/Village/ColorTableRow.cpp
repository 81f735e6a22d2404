/*
 * Makes its cells once and afterwards only recolours, shows or hides them, which lets the table
 * recycle rows. A row takes the shared number of cells when it is made, so one built before
 * SetCellsPerRow keeps its old count.
 */
#include "Village/ColorTableRow.h"

#include <algorithm>

#include "Village/ColorTableCell.h"

int ColorTableRow::sCellsPerRow = 5;

void ColorTableRow::SetCellsPerRow(int cells)
{
    // A row of no cells could never show a colour.
    sCellsPerRow = std::max(cells, 1);
}

// The 15 is the margin left of the first cell, and the height leaves 2.5 above and below a cell of
// 70. Five cells give 365 by 75.
kiln::Size ColorTableRow::RowSize()
{
    return kiln::Size(ColorTableCell::kSize * static_cast<float>(sCellsPerRow) + 15, 75);
}

ColorTableRow* ColorTableRow::create(ssize_t index)
{
    auto* row = new ColorTableRow();
    if (!row->initRow(index)) {
        delete row;
        return nullptr;
    }
    row->autorelease();
    return row;
}

bool ColorTableRow::initRow(ssize_t index)
{
    if (!kiln::Node::init())
        return false;
    for (int i = 0; i < sCellsPerRow; ++i) {
        ColorTableCell* cell = ColorTableCell::create();
        if (!cell)
            return false;
        cell->setAnchorPoint(kiln::Vec2::ZERO);
        // Cells start at x 15, 85, 155 and so on.
        cell->setPosition(15 + static_cast<float>(i) * ColorTableCell::kSize, 2.5f);
        addChild(cell);
        mCells.push_back(cell);
    }
    setIdx(index);
    setContentSize(RowSize());
    return true;
}

// SetHasAddCell has to be called first. With 3 colours, 5 cells and the flag set, cells 0 to 2
// show colours, cell 3 the add button, and cell 4 is hidden. Colours beyond the last cell are
// dropped, and a full row shows no add cell.
void ColorTableRow::SetColors(const std::vector<kiln::Color3B>& colours)
{
    size_t shown = std::min(colours.size(), mCells.size());
    for (size_t i = 0; i < shown; ++i) {
        ColorTableCell* cell = mCells[i];
        // In a recycled row this cell may have been the add cell, shrunk, hidden or selected, so
        // each of these states is reset.
        cell->SetAddButton(false);
        cell->setColor(colours[i]);
        cell->setVisible(true);
        cell->SetHighlighted(false);
        cell->SetSelectionVisible(false);
    }
    if (mbHasAddCell && shown < mCells.size()) {
        ColorTableCell* cell = mCells[shown];
        cell->SetAddButton(true);
        cell->setVisible(true);
        cell->SetHighlighted(false);
        cell->SetSelectionVisible(false);
        ++shown;
    }
    for (size_t i = shown; i < mCells.size(); ++i)
        mCells[i]->setVisible(false);
}

void ColorTableRow::HideSelection()
{
    for (ColorTableCell* cell : mCells)
        cell->SetSelectionVisible(false);
}
