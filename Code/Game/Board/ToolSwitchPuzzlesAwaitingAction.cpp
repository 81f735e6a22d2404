/*
 * Hands the first two targets to the board to trade places, after refusing ships and repeated
 * kinds.
 */
#include "Board/ToolSwitchPuzzlesAwaitingAction.h"

#include <algorithm>

#include "Board/Board.h"
#include "Board/Puzzle.h"

float SwitchPuzzlesAwaitingAction::Perform(Board* board, const std::vector<Puzzle*>& targets)
{
    if (!board || targets.size() < 2)
        return 0.0f;
    return board->SwitchPuzzles(targets[0], targets[1]);
}

bool SwitchPuzzlesAwaitingAction::CanAddTarget(Puzzle* piece, const std::vector<Puzzle*>& targets) const
{
    // Comparing ids rather than pointers also refuses a second tap on the same piece; with no
    // targets yet, the first tap passes.
    return std::none_of(targets.begin(), targets.end(),
                        [piece](const Puzzle* t) { return t->GetPuzzleId() == piece->GetPuzzleId(); });
}

bool SwitchPuzzlesAwaitingAction::IsValidTarget(Board*, Puzzle* piece) const
{
    return !piece->IsShip();
}
