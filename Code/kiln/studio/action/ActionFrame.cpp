#include "kiln/studio/action/ActionFrame.h"

#include "kiln/2d/ActionEase.h"
#include "kiln/base/Log.h"
#include "kiln/studio/action/QuarticOutEase.h"

namespace kilnstudio {

kiln::ActionInterval* ActionFrame::getAction(float /*duration*/)
{
    kiln::log("Need a definition of <getAction> for ActionFrame");
    return nullptr;
}

kiln::ActionInterval* ActionFrame::getAction(float duration, ActionFrame* /*from*/)
{
    return getAction(duration);
}

kiln::ActionInterval* ActionFrame::applyEasing(kiln::ActionInterval* action)
{
    using namespace kiln;
    if (!action)
        return nullptr;
    switch (_easingType) {
    case -1: {
        // Four control values; with fewer the step stays linear rather than
        // reading past the list.
        if (_easingParameters.size() < 4)
            return action;
        EaseBezierAction* bezier = EaseBezierAction::create(action);
        if (bezier)
            bezier->setBezierParams(_easingParameters[0], _easingParameters[1], _easingParameters[2],
                                    _easingParameters[3]);
        return bezier;
    }
    case 1: return EaseSineIn::create(action);
    case 2: return EaseSineOut::create(action);
    case 3: return EaseSineInOut::create(action);
    case 4: return EaseQuadraticActionIn::create(action);
    case 5: return EaseQuadraticActionOut::create(action);
    case 6: return EaseQuadraticActionInOut::create(action);
    case 7: return EaseCubicActionIn::create(action);
    case 8: return EaseCubicActionOut::create(action);
    case 9: return EaseCubicActionInOut::create(action);
    case 10: return EaseQuarticActionIn::create(action);
    case 11: return QuarticOutEase::create(action);
    case 12: return EaseQuarticActionInOut::create(action);
    case 13: return EaseQuinticActionIn::create(action);
    case 14: return EaseQuinticActionOut::create(action);
    case 15: return EaseQuinticActionInOut::create(action);
    case 16: return EaseExponentialIn::create(action);
    case 17: return EaseExponentialOut::create(action);
    case 18: return EaseExponentialInOut::create(action);
    case 19: return EaseCircleActionIn::create(action);
    case 20: return EaseCircleActionOut::create(action);
    case 21: return EaseCircleActionInOut::create(action);
    case 22: return EaseElasticIn::create(action, 0.3f);
    case 23: return EaseElasticOut::create(action, 0.3f);
    case 24: return EaseElasticInOut::create(action, 0.3f);
    case 25: return EaseBackIn::create(action);
    case 26: return EaseBackOut::create(action);
    case 27: return EaseBackInOut::create(action);
    case 28: return EaseBounceIn::create(action);
    case 29: return EaseBounceOut::create(action);
    case 30: return EaseBounceInOut::create(action);
    default:
        return action;
    }
}

} // namespace kilnstudio
