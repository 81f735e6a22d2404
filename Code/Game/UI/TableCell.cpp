/*
 * Hands a dying cell to its listener once only its base part remains.
 */
#include "UI/TableCell.h"

TableCell::TableCell(ITableCellDestructionListener* listener)
    : mpDestructionListener(listener)
{
}

TableCell::~TableCell()
{
    if (mpDestructionListener)
        mpDestructionListener->OnTableCellDestroyed(this);
}
