#pragma once
// The group tool: one tap collects every piece of the tapped piece's group.
#include "Board/ToolAwaitingAction.h"

class CollectPuzzlesFromGroupAwaitingAction : public AwaitingAction {
public:
    using AwaitingAction::AwaitingAction;
    int GetTargetCount() const override { return 1; }
    float Perform(Board* board, const std::vector<Puzzle*>& targets) override;
    bool CanAddTarget(Puzzle*, const std::vector<Puzzle*>&) const override { return true; }
    bool IsValidTarget(Board* board, Puzzle* piece) const override;
};
