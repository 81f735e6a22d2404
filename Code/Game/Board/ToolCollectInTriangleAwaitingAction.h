#pragma once
// The triangle tool: three taps within the tool's range; the ordinary pieces
// inside the triangle (or on the row, column or diagonal the three span) are
// collected.
#include "Board/ToolAwaitingAction.h"

class CollectPuzzlesInTriangleAwaitingAction : public AwaitingAction {
public:
    using AwaitingAction::AwaitingAction;
    int GetTargetCount() const override { return 3; }
    float Perform(Board* board, const std::vector<Puzzle*>& targets) override;
    void OnTargetSelected(Board* board, Puzzle* piece) override { addMarker(board, piece); }
    float GetDelay() const override { return 0.25f; }
    bool CanAddTarget(Puzzle* piece, const std::vector<Puzzle*>& targets) const override;
    bool IsValidTarget(Board*, Puzzle*) const override { return true; }
};
