/*
 * Lays out a fixed set of crest cells once and refills them whenever the row is given new crests.
 * The cells are children of the row, and mCells lists them from left to right, so crest j belongs
 * to cell j.
 */
#include "Kingdom/IconTableRow.h"

#include "Kingdom/IconTableCell.h"

const kiln::Size IconTableRow::kRowSize(435, 75);

IconTableRow* IconTableRow::create(ssize_t index)
{
    auto* row = new IconTableRow();
    if (!row->initRow(index)) {
        delete row;
        return nullptr;
    }
    row->autorelease();
    return row;
}

bool IconTableRow::initRow(ssize_t index)
{
    if (!kiln::extension::TableViewCell::init())
        return false;
    setIdx(index);
    setContentSize(kRowSize);
    for (int j = 0; j < kCellsPerRow; ++j) {
        IconTableCell* cell = IconTableCell::create();
        if (!cell)
            return false;
        cell->setAnchorPoint(kiln::Vec2::ZERO);
        // The first cell starts at 15 and the sixth at 70 * 5 + 15 = 365, ending at 435, the row's
        // width; 2.5 centres 70 points in the height of 75.
        cell->setPosition(IconTableCell::kSize * static_cast<float>(j) + 15, 2.5f);
        addChild(cell);
        mCells.push_back(cell);
    }
    return true;
}

void IconTableRow::SetCrests(const std::vector<CrestDefinition*>& crests)
{
    // Runs over the cells, not the crests, so that a short last row clears what earlier use left
    // in the rest.
    for (size_t j = 0; j < mCells.size(); ++j) {
        mCells[j]->SetCrestDefinition(j < crests.size() ? crests[j] : nullptr);
        mCells[j]->GetContainer()->setScale(1);
        mCells[j]->SetSelectionVisible(false);
    }
}

void IconTableRow::HideSelection()
{
    for (IconTableCell* cell : mCells)
        cell->SetSelectionVisible(false);
}

IconTableCell* IconTableRow::CellAt(const kiln::Vec2& point) const
{
    // A cell's bounding box is in its parent's space, which is the row's, so the point needs no
    // conversion.
    for (IconTableCell* cell : mCells)
        if (cell->getBoundingBox().containsPoint(point))
            return cell;
    return nullptr;
}
