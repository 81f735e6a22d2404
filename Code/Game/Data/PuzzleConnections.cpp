/*
 * Checks ids before groups, so the definitions store is asked only when neither id set lists the
 * kind; an unknown kind cannot connect.
 */
#include "Data/PuzzleConnections.h"

#include "Data/DefinitionsManager.h"

bool PuzzleConnections::CanConnect(int puzzleId) const
{
    if (puzzleIds.count(puzzleId) || secondPuzzleIds.count(puzzleId))
        return true;
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    const PuzzleDefinition* puzzle = store ? store->GetPuzzleDefinition(puzzleId) : nullptr;
    return puzzle && (groupIds.count(puzzle->groupId) || secondGroupIds.count(puzzle->groupId));
}
