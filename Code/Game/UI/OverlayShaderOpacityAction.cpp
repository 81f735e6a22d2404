/*
 * Fades a black overlay on a node by writing an alpha into its shader's u_overlayColor uniform on
 * each update; a target without a program state is left as it is.
 */
#include "UI/CustomActions.h"

#include "kiln/2d/Node.h"
#include "kiln/math/Vec4.h"
#include "kiln/renderer/GLProgramState.h"

OverlayShaderOpacityAction* OverlayShaderOpacityAction::create(float from, float to, float duration)
{
    auto* action = new OverlayShaderOpacityAction();
    action->mfFrom = from;
    action->mfTo = to;
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

OverlayShaderOpacityAction* OverlayShaderOpacityAction::clone() const
{
    return create(mfFrom, mfTo, _duration);
}

OverlayShaderOpacityAction* OverlayShaderOpacityAction::reverse() const
{
    return nullptr;
}

void OverlayShaderOpacityAction::update(float t)
{
    if (!_target || !_target->getGLProgramState())
        return;
    // Linear in t: going from 0.2 to 0.6, t = 0.5 gives an alpha of 0.4.
    const float alpha = mfFrom + (mfTo - mfFrom) * t;
    _target->getGLProgramState()->setUniformVec4("u_overlayColor", kiln::Vec4(0, 0, 0, alpha));
}
