/*
 * Chains actions into nested pairs and plays them at a speed set by mfTimeFlow.
 */
#include "UI/CustomActions.h"

#include <algorithm>
#include <cfloat>

TimeFlowSequence* TimeFlowSequence::createWithTwoActions(kiln::FiniteTimeAction* one, kiln::FiniteTimeAction* two)
{
    if (!one || !two)
        return nullptr;
    auto* sequence = new TimeFlowSequence();
    sequence->initWithTwoActions(one, two);
    sequence->mfTimeFlow = 1.0f;
    sequence->autorelease();
    return sequence;
}

// Three actions A, B and C become ((A, B), C). An empty list gives null, and a single action is
// paired with an ExtraAction because a pair needs two.
TimeFlowSequence* TimeFlowSequence::create(const std::vector<kiln::FiniteTimeAction*>& actions)
{
    if (actions.empty())
        return nullptr;
    if (actions.size() == 1)
        return createWithTwoActions(actions[0], ExtraAction::create());
    TimeFlowSequence* sequence = createWithTwoActions(actions[0], actions[1]);
    for (size_t i = 2; i < actions.size() && sequence; ++i)
        sequence = createWithTwoActions(sequence, actions[i]);
    return sequence;
}

void TimeFlowSequence::step(float dt)
{
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0.0f;
    } else {
        // A flow of 2 turns a dt of 0.1 into 0.2 of progress.
        _elapsed += mfTimeFlow * dt;
    }
    // The epsilon keeps a zero duration from dividing by zero.
    update(std::clamp(_elapsed / std::max(_duration, FLT_EPSILON), 0.0f, 1.0f));
}
