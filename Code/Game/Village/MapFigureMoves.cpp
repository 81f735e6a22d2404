/*
 * Makes the action that moves a figure along one path segment, and plays a squash-and-stretch
 * bounce on a node.
 */
#include "Village/MapFigureMoves.h"

#include "UI/CustomActions.h"
#include "Village/MapPath.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Node.h"

namespace MapFigureMoves {

kiln::FiniteTimeAction* AlongSegment(const MapPathSegment& segment, float speed)
{
    kiln::BezierConfig config;
    // The segment has a single control point, so both of the config's are set to it.
    config.controlPoint1 = segment.control;
    config.controlPoint2 = segment.control;
    config.endPosition = segment.end;
    // Length 120 at speed 60 takes 2 seconds; a speed of zero or less gives a duration of 0 rather
    // than a division by zero.
    return QuadraticBezierTo::create(config, speed > 0 ? segment.GetLength() / speed : 0.0f);
}

void Bounce(kiln::Node* node, float s)
{
    // Tagged: the surfer bounces the node that also runs its ride.
    constexpr int kBounceTag = 0x5B0;
    node->stopActionByTag(kBounceTag);
    // Starts wide and flat at once, then swings ever closer to s in five steps of 0.1 seconds. The
    // last step is exactly s, so a bounce restarted midway still ends at the right scale.
    node->setScale(1.35f * s, 0.8f * s);
    const float steps[][2] = {{0.9f, 1.2f}, {1.1f, 0.9f}, {0.95f, 1.05f}, {1.02f, 0.98f}, {1.0f, 1.0f}};
    kiln::Vector<kiln::FiniteTimeAction*> bounce;
    for (const auto& step : steps)
        bounce.pushBack(kiln::EaseSineInOut::create(kiln::ScaleTo::create(0.1f, step[0] * s, step[1] * s)));
    kiln::Action* action = kiln::Sequence::create(bounce);
    action->setTag(kBounceTag);
    node->runAction(action);
}

} // namespace MapFigureMoves
