/*
 * Supplies the puzzle list with a row for the requested index.
 */
#include "Almanac/PuzzleDataSource.h"

#include "Almanac/PuzzleTableRow.h"

AlmanacSlotRow* PuzzleDataSource::CreateRow(ssize_t idx)
{
    return PuzzleTableRow::create(idx);
}
