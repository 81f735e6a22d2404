/*
 * Moves a node along a quadratic curve relative to where it stood at the start. Only endPosition
 * and controlPoint1 shape the path.
 */
#include "UI/CustomActions.h"

#include "kiln/2d/Node.h"

QuadraticBezierBy* QuadraticBezierBy::create(const kiln::BezierConfig& config, float duration)
{
    auto* action = new QuadraticBezierBy();
    action->initWithConfig(config, duration);
    action->autorelease();
    return action;
}

bool QuadraticBezierBy::initWithConfig(const kiln::BezierConfig& config, float duration)
{
    mConfig = config;
    return initWithDuration(duration);
}

QuadraticBezierBy* QuadraticBezierBy::clone() const
{
    return create(mConfig, _duration);
}

QuadraticBezierBy* QuadraticBezierBy::reverse() const
{
    kiln::BezierConfig reversed;
    // The same curve seen from its far end: end (100, 0) with control (50, 80) becomes end (-100,
    // 0) with control (-50, 80).
    reversed.endPosition = -mConfig.endPosition;
    reversed.controlPoint1 = mConfig.controlPoint1 - mConfig.endPosition;
    reversed.controlPoint2 = kiln::Vec2::ZERO;
    return create(reversed, _duration);
}

void QuadraticBezierBy::startWithTarget(kiln::Node* target)
{
    kiln::ActionInterval::startWithTarget(target);
    mStartPosition = mPreviousPosition = target->getPosition();
}

void QuadraticBezierBy::update(float t)
{
    if (!_target)
        return;
    // The curve's first point is zero, so its term drops out. With end (100, 0) and control (50,
    // 80), t = 0.5 gives (50, 40).
    const kiln::Vec2 offset(t * t * mConfig.endPosition.x + 2 * t * (1 - t) * mConfig.controlPoint1.x,
                            t * t * mConfig.endPosition.y + 2 * t * (1 - t) * mConfig.controlPoint1.y);
    // Movement from elsewhere since the last update shifts the start, so it adds to the curve
    // instead of being overwritten.
    mStartPosition += _target->getPosition() - mPreviousPosition;
    const kiln::Vec2 position = mStartPosition + offset;
    _target->setPosition(position);
    mPreviousPosition = position;
}
