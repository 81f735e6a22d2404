/*
 * Vets three corner pieces one by one, then hands them to the board in the order they were chosen.
 */
#include "Board/ToolCollectInTriangleAwaitingAction.h"

#include <algorithm>

#include "Board/Board.h"
#include "Board/Puzzle.h"

float CollectPuzzlesInTriangleAwaitingAction::Perform(Board* board, const std::vector<Puzzle*>& targets)
{
    if (!board || targets.size() < 3)
        return 0.0f;
    return board->CollectInTriangle(targets[0], targets[1], targets[2]);
}

bool CollectPuzzlesInTriangleAwaitingAction::CanAddTarget(Puzzle* piece, const std::vector<Puzzle*>& targets) const
{
    if (std::find(targets.begin(), targets.end(), piece) != targets.end())
        return false;
    const int range = value();
    // Each new corner is measured against all earlier ones: with range 3, a piece 2 away from the
    // first but 4 from the second is refused.
    return std::all_of(targets.begin(), targets.end(),
                       [piece, range](const Puzzle* t) { return Board::GetCellDistance(piece, t) <= range; });
}
