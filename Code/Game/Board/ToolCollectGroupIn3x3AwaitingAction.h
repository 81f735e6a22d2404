#pragma once
// The 3x3 tool: one tap collects the pieces of the tool's group among the
// tapped piece and its eight neighbours.
#include "Board/ToolAwaitingAction.h"

class CollectPuzzlesFromGroupIn3x3AwaitingAction : public AwaitingAction {
public:
    using AwaitingAction::AwaitingAction;
    int GetTargetCount() const override { return 1; }
    float Perform(Board* board, const std::vector<Puzzle*>& targets) override;
    bool CanAddTarget(Puzzle*, const std::vector<Puzzle*>& targets) const override { return targets.empty(); }
    bool IsValidTarget(Board* board, Puzzle* piece) const override;
};
