/*
 * Asks for two targets, vetted by CanAddTarget() and IsValidTarget() and marked through
 * OnTargetSelected(), before Perform() hands the pair to the board and returns the seconds the
 * trade takes.
 */
#pragma once
// The switch tool: two pieces of different kinds trade places.
#include "Board/ToolAwaitingAction.h"

class SwitchPuzzlesAwaitingAction : public AwaitingAction {
public:
    using AwaitingAction::AwaitingAction;
    int GetTargetCount() const override { return 2; }
    float Perform(Board* board, const std::vector<Puzzle*>& targets) override;
    void OnTargetSelected(Board* board, Puzzle* piece) override { addMarker(board, piece); }
    float GetDelay() const override { return 0.25f; }
    bool CanAddTarget(Puzzle* piece, const std::vector<Puzzle*>& targets) const override;
    bool IsValidTarget(Board* board, Puzzle* piece) const override;
};
