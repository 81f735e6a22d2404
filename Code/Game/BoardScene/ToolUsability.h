#pragma once
// Whether a tool can be used, from its effects: every condition holds, or
// every must-hold condition holds and some alternative does. Effects whose
// code the board does not know count as an alternative that fails.
#include <functional>
#include <vector>

#include "Events/ORVEventData.h"

namespace ToolUsability {

// Must-hold effects: the next-puzzle, undo, special-piece, map and chest
// effects (15, 21, 37, 38, 45).
bool IsMustHold(int code);
// Effects that wait for the player to pick a target on the board.
bool IsAwaiting(const ActionData& effect);
// Effects that collect pieces (14, 44 with a group, 73).
bool IsSelection(const ActionData& effect);
// True for the codes the tools use.
bool IsKnown(int code);

// `holds` answers one effect's condition.
bool Evaluate(const std::vector<ActionData>& effects, const std::function<bool(const ActionData&)>& holds);

} // namespace ToolUsability
