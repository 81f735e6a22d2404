/*
 * Supplies AlmanacSlotRow with the image frame name for a puzzle id, and creates rows held by the
 * autorelease pool, or null when init fails.
 */
#include "Almanac/PuzzleTableRow.h"

#include "Data/DefinitionsManager.h"
#include "Data/PuzzleDefinition.h"

PuzzleTableRow* PuzzleTableRow::create(ssize_t idx)
{
    auto* row = new PuzzleTableRow();
    if (!row->init(idx)) {
        delete row;
        return nullptr;
    }
    row->autorelease();
    return row;
}

std::string PuzzleTableRow::FrameOf(int id) const
{
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const PuzzleDefinition* puzzle = definitions ? definitions->GetPuzzleDefinition(id) : nullptr;
    return puzzle ? puzzle->GetImageFileName() : std::string();
}
