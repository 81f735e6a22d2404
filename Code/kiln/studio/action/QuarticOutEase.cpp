/*
 * Bends the progress passed to an inner action, while copies and reversals wrap a new inner
 * action.
 */
#include "kiln/studio/action/QuarticOutEase.h"

#include "kiln/2d/TweenFunction.h"

namespace kilnstudio {

QuarticOutEase* QuarticOutEase::create(kiln::ActionInterval* action)
{
    return wrap(new QuarticOutEase(), action);
}

QuarticOutEase* QuarticOutEase::clone() const
{
    return _inner ? create(_inner->clone()) : nullptr;
}

QuarticOutEase* QuarticOutEase::reverse() const
{
    return _inner ? create(_inner->reverse()) : nullptr;
}

void QuarticOutEase::update(float t)
{
    // Halfway, at t = 0.5, the inner action receives 1 - 0.5^4 = 0.9375.
    if (_inner)
        _inner->update(kiln::easing::easeByType(t, kiln::easing::QuarticOut, nullptr));
}

} // namespace kilnstudio
