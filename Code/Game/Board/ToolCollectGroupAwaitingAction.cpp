/*
 * Reads the group from the first target's definition and leaves the collecting to the board;
 * without a board, target or definition it takes 0 seconds.
 */
#include "Board/ToolCollectGroupAwaitingAction.h"

#include "Board/Board.h"
#include "Board/Puzzle.h"

float CollectPuzzlesFromGroupAwaitingAction::Perform(Board* board, const std::vector<Puzzle*>& targets)
{
    if (!board || targets.empty() || !targets[0]->GetDefinition())
        return 0.0f;
    return board->CollectPuzzlesOfGroup(targets[0]->GetDefinition()->groupId);
}

bool CollectPuzzlesFromGroupAwaitingAction::IsValidTarget(Board*, Puzzle* piece) const
{
    const int id = piece->GetPuzzleId();
    // Only the tapped piece is tested here, not the rest of its group.
    return !PuzzleDefinition::IsTreasureMap(id) && !PuzzleDefinition::IsTreasureChest(id) && !piece->IsShip() &&
           id != 253;
}
