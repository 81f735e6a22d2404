/*
 * Passes the tapped piece and the record's group number to the board, which does the collecting;
 * the tapped piece itself need not belong to that group.
 */
#include "Board/ToolCollectGroupIn3x3AwaitingAction.h"

#include "Board/Board.h"
#include "Board/Puzzle.h"

float CollectPuzzlesFromGroupIn3x3AwaitingAction::Perform(Board* board, const std::vector<Puzzle*>& targets)
{
    if (!board || targets.empty())
        return 0.0f;
    return board->CollectGroupIn3x3(targets[0], value());
}

bool CollectPuzzlesFromGroupIn3x3AwaitingAction::IsValidTarget(Board* board, Puzzle* piece) const
{
    const int group = value();
    // A piece without a definition matches no group.
    auto inGroup = [group](const Puzzle* p) { return p->GetDefinition() && p->GetDefinition()->groupId == group; };
    if (inGroup(piece))
        return true;
    // One matching neighbour is enough to accept the tap.
    for (Puzzle* other : board->GetNeighbourSet(piece, false, false))
        if (inGroup(other))
            return true;
    return false;
}
