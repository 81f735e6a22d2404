/*
 * Follows a curve given in absolute points by turning them into offsets at each start. The
 * absolute set is kept apart, so a restart from another place works out fresh offsets.
 */
#include "UI/CustomActions.h"

QuadraticBezierTo* QuadraticBezierTo::create(const kiln::BezierConfig& config, float duration)
{
    auto* action = new QuadraticBezierTo();
    action->mAbsoluteConfig = config;
    action->initWithConfig(config, duration);
    action->autorelease();
    return action;
}

QuadraticBezierTo* QuadraticBezierTo::clone() const
{
    return create(mAbsoluteConfig, _duration);
}

QuadraticBezierTo* QuadraticBezierTo::reverse() const
{
    return nullptr;
}

void QuadraticBezierTo::startWithTarget(kiln::Node* target)
{
    // Must come first, as it sets mStartPosition. From (30, 10), an end of (130, 10) becomes (100,
    // 0).
    QuadraticBezierBy::startWithTarget(target);
    mConfig.endPosition = mAbsoluteConfig.endPosition - mStartPosition;
    mConfig.controlPoint1 = mAbsoluteConfig.controlPoint1 - mStartPosition;
    mConfig.controlPoint2 = mAbsoluteConfig.controlPoint2 - mStartPosition;
}
