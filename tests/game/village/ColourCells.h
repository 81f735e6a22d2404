#pragma once
// The swatches of the paint popup's colour tables, found as the player sees
// them: the visible cells of the rows on screen.
#include "Village/ColorTableCell.h"
#include "Village/ColorTableRow.h"
#include "kiln/extensions/TableView.h"
#include "kiln/math/Color.h"

namespace villagetest {

// The swatch of a colour in a table's rows on screen, or null.
inline ColorTableCell* colourCellOf(kiln::extension::TableView* table, const kiln::Color3B& colour)
{
    for (kiln::extension::TableViewCell* used : table->getCellsUsed())
        if (auto* row = dynamic_cast<ColorTableRow*>(used))
            for (ColorTableCell* cell : row->GetCells())
                if (cell->isVisible() && !cell->IsAddCell() && cell->getColor() == colour)
                    return cell;
    return nullptr;
}

} // namespace villagetest
