/*
 * Sorts tool effects by their action code and combines their conditions into one answer. Evaluate
 * takes the test of a single effect from the caller, so the rule itself needs no board.
 */
#include "BoardScene/ToolUsability.h"

namespace ToolUsability {

bool IsMustHold(int code)
{
    return code == 15 || code == 21 || code == 37 || code == 38 || code == 45;
}

bool IsAwaiting(const ActionData& effect)
{
    // Code 44 falls on either side by its first parameter: -1 waits for a target, any other value
    // makes it a selection.
    return (effect.mAction == 44 && static_cast<int>(effect.mParam1) == -1) || effect.mAction == 60 ||
           effect.mAction == 61 || effect.mAction == 62;
}

bool IsSelection(const ActionData& effect)
{
    return effect.mAction == 14 || effect.mAction == 73 ||
           (effect.mAction == 44 && static_cast<int>(effect.mParam1) != -1);
}

bool IsKnown(int code)
{
    switch (code) {
    case 14: case 15: case 16: case 20: case 21: case 37: case 38: case 44: case 45:
    case 58: case 59: case 60: case 61: case 62: case 73:
        return true;
    default:
        return false;
    }
}

bool Evaluate(const std::vector<ActionData>& effects, const std::function<bool(const ActionData&)>& holds)
{
    // Without this, a tool with no effects would pass, since `all` starts out true.
    if (effects.empty())
        return false;
    bool all = true;         // A: every condition
    bool mustHold = true;    // B: every must-hold condition
    bool alternative = false; // C: some alternative condition
    for (const ActionData& effect : effects) {
        const bool known = IsKnown(effect.mAction);
        // An unknown code fails without `holds` being asked.
        const bool ok = known && holds(effect);
        all = all && ok;
        if (known && IsMustHold(effect.mAction))
            mustHold = mustHold && ok;
        else
            alternative = alternative || ok;
    }
    // With 15 holding, 14 failing and 73 holding, the second half gives true. With 15 failing it
    // is false whatever the others say. A lone 15 that holds passes through `all`, as there is no
    // alternative.
    return all || (mustHold && alternative);
}

} // namespace ToolUsability
