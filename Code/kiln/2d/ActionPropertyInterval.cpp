/*
 * Drives a node's position, rotation, scale, opacity, colour or sprite frame from a progress value
 * t. For the interpolated properties, startWithTarget captures the starting state and update
 * writes the start plus a share t of a change, so a start has to come before the updates. Several
 * subclasses run the base class start and then replace the delta, leaving the inherited update to
 * do the rest. Position actions share stackPosition, which keeps their start and previous points
 * in step. Animate instead walks a table of frame start times built at creation and remembers
 * which frame comes next.
 */
#include "kiln/2d/ActionPropertyInterval.h"

#include <algorithm>
#include <cmath>

#include "kiln/2d/Node.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/TweenFunction.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventCustom.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/Log.h"

namespace kiln {

namespace {

// from + (to - from) x t as a byte. Eased progress can leave 0..1 (back,
// elastic): the value then holds at 0 or 255 instead of wrapping around.
GLubyte interpolateByte(GLubyte from, GLubyte to, float t)
{
    const float value = from + (static_cast<int>(to) - static_cast<int>(from)) * t;
    // The limits are tested before the cast, since converting a float outside the byte's range is
    // undefined. Going from 200 to 250 at t = 1.2 gives 260 and returns 255.
    if (value >= 255.0f)
        return 255;
    return value > 0.0f ? static_cast<GLubyte>(value) : 0;
}

// Moves the node to start + offset, first carrying into the start whatever
// moved the node since the previous update, so that moves stack.
void stackPosition(Node* target, Vec2& start, Vec2& previous, const Vec2& offset)
{
    // With start 0 and previous 10, a node found at 15 was pushed 5 by something else. The start
    // becomes 5, and an offset of 20 puts the node at 25 instead of 20.
    start += target->getPosition() - previous;
    const Vec2 position = start + offset;
    target->setPosition(position);
    previous = position;
}

} // namespace

// MoveBy / MoveTo

MoveBy* MoveBy::create(float duration, const Vec2& deltaPosition)
{
    auto* move = new MoveBy();
    move->initWithDuration(duration);
    move->_positionDelta = deltaPosition;
    return autoreleased(move);
}

MoveBy* MoveBy::clone() const
{
    return create(_duration, _positionDelta);
}

MoveBy* MoveBy::reverse() const
{
    return create(_duration, -_positionDelta);
}

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Both points begin at the current position, so the first update sees no outside movement. On
    // a restart, a leftover previous position would be taken for a push and shift the whole path.
    _previousPosition = _startPosition = target->getPosition();
}

void MoveBy::update(float t)
{
    if (_target)
        stackPosition(_target, _startPosition, _previousPosition, _positionDelta * t);
}

MoveTo* MoveTo::create(float duration, const Vec2& position)
{
    auto* move = new MoveTo();
    move->initWithDuration(duration);
    move->_endPosition = position;
    return autoreleased(move);
}

MoveTo* MoveTo::clone() const
{
    return create(_duration, _endPosition);
}

void MoveTo::startWithTarget(Node* target)
{
    MoveBy::startWithTarget(target);
    // The delta depends on where the node stands, so it is set at each start: from (10, 0) to an
    // end of (50, 0) it is (40, 0), and MoveBy::update needs nothing more.
    _positionDelta = _endPosition - target->getPosition();
}

// JumpBy / JumpTo

void JumpBy::initJumps(float duration, const Vec2& delta, float height, int jumps)
{
    initWithDuration(duration);
    if (jumps < 0)
        return;
    _delta = delta;
    _height = height;
    _jumps = jumps;
}

JumpBy* JumpBy::create(float duration, const Vec2& position, float height, int jumps)
{
    auto* jump = new JumpBy();
    jump->initJumps(duration, position, height, jumps);
    return autoreleased(jump);
}

JumpBy* JumpBy::clone() const
{
    return create(_duration, _delta, _height, _jumps);
}

JumpBy* JumpBy::reverse() const
{
    return create(_duration, -_delta, _height, _jumps);
}

void JumpBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _previousPosition = _startPosition = target->getPosition();
}

void JumpBy::update(float t)
{
    if (!_target)
        return;
    // Each jump is a parabola over its share of the time.
    const float frac = std::fmod(t * static_cast<float>(_jumps), 1.0f);
    // The arc term is zero at both ends of a jump and equals the height in its middle: with 2
    // jumps of height 50, t = 0.25 gives frac 0.5 and 0.5 x (0.5 x 200) = 50. At t = 1 frac is 0,
    // which leaves just the delta. Zero jumps also keep frac at 0 and give a straight slide.
    const float y = _delta.y * t + (1 - frac) * (frac * (4 * _height));
    stackPosition(_target, _startPosition, _previousPosition, Vec2(_delta.x * t, y));
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps)
{
    auto* jump = new JumpTo();
    jump->initJumps(duration, position, height, jumps);
    jump->_endPosition = position;
    return autoreleased(jump);
}

JumpTo* JumpTo::clone() const
{
    return create(_duration, _endPosition, _height, _jumps);
}

JumpTo* JumpTo::reverse() const
{
    return nullptr;
}

void JumpTo::startWithTarget(Node* target)
{
    JumpBy::startWithTarget(target);
    // JumpBy's start has to come first because it stores _startPosition. This line also replaces
    // the absolute position that create passed to initJumps as the delta.
    _delta = _endPosition - _startPosition;
}

// BezierBy / BezierTo

BezierBy* BezierBy::create(float duration, const BezierConfig& config)
{
    auto* bezier = new BezierBy();
    bezier->initWithDuration(duration);
    bezier->_config = config;
    return autoreleased(bezier);
}

BezierBy* BezierBy::clone() const
{
    return create(_duration, _config);
}

BezierBy* BezierBy::reverse() const
{
    // The reversed path starts at the old end, so its points are measured from there and the
    // control points swap places. With end (100, 0) and control points (20, 50) and (80, 50), the
    // result ends at (-100, 0) with control points (-20, 50) and (-80, 50).
    BezierConfig reversed;
    reversed.endPosition = -_config.endPosition;
    reversed.controlPoint1 = _config.controlPoint2 - _config.endPosition;
    reversed.controlPoint2 = _config.controlPoint1 - _config.endPosition;
    return create(_duration, reversed);
}

void BezierBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _previousPosition = _startPosition = target->getPosition();
}

void BezierBy::update(float t)
{
    if (!_target)
        return;
    const BezierConfig& c = _config;
    const float x = easing::cubicBezier(0, c.controlPoint1.x, c.controlPoint2.x, c.endPosition.x, t);
    const float y = easing::cubicBezier(0, c.controlPoint1.y, c.controlPoint2.y, c.endPosition.y, t);
    stackPosition(_target, _startPosition, _previousPosition, Vec2(x, y));
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config)
{
    auto* bezier = new BezierTo();
    bezier->initWithDuration(duration);
    bezier->_toConfig = config;
    return autoreleased(bezier);
}

BezierTo* BezierTo::clone() const
{
    return create(_duration, _toConfig);
}

BezierTo* BezierTo::reverse() const
{
    return nullptr;
}

void BezierTo::startWithTarget(Node* target)
{
    BezierBy::startWithTarget(target);
    // _toConfig stays in absolute points and _config is derived afresh, so a restart from another
    // place still ends at the same point. The base start must run first, as it sets
    // _startPosition.
    _config.controlPoint1 = _toConfig.controlPoint1 - _startPosition;
    _config.controlPoint2 = _toConfig.controlPoint2 - _startPosition;
    _config.endPosition = _toConfig.endPosition - _startPosition;
}

// RotateTo / RotateBy

RotateTo* RotateTo::create(float duration, float angle)
{
    auto* rotate = new RotateTo();
    rotate->initWithDuration(duration);
    rotate->_endAngleX = rotate->_endAngleY = angle;
    return autoreleased(rotate);
}

RotateTo* RotateTo::clone() const
{
    return create(_duration, _endAngleX);
}

RotateTo* RotateTo::reverse() const
{
    return nullptr;
}

namespace {

// Brings the current angle into -360..360 and picks the shorter turn to the
// end angle.
void shortestTurn(float current, float end, float& start, float& difference)
{
    // fmod keeps the sign of the current angle: 730 becomes 10 and -370 becomes -10.
    start = current > 0 ? std::fmod(current, 360.0f) : std::fmod(current, -360.0f);
    // For a start of 350 and an end of 10 the raw difference is -340. Adding 360 makes it +20, so
    // the node turns on to 370, the same heading as 10, instead of almost a full turn back.
    difference = end - start;
    if (difference > 180)
        difference -= 360;
    if (difference < -180)
        difference += 360;
}

} // namespace

void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    shortestTurn(target->getRotationSkewX(), _endAngleX, _startAngleX, _diffAngleX);
    shortestTurn(target->getRotationSkewY(), _endAngleY, _startAngleY, _diffAngleY);
}

void RotateTo::update(float t)
{
    if (!_target)
        return;
    _target->setRotationSkewX(_startAngleX + _diffAngleX * t);
    _target->setRotationSkewY(_startAngleY + _diffAngleY * t);
}

RotateBy* RotateBy::create(float duration, float deltaAngle)
{
    return create(duration, deltaAngle, deltaAngle);
}

RotateBy* RotateBy::create(float duration, float deltaAngleX, float deltaAngleY)
{
    auto* rotate = new RotateBy();
    rotate->initWithDuration(duration);
    rotate->_angleX = deltaAngleX;
    rotate->_angleY = deltaAngleY;
    return autoreleased(rotate);
}

RotateBy* RotateBy::create(float duration, const Vec3& deltaAngle3D)
{
    auto* rotate = new RotateBy();
    rotate->initWithDuration(duration);
    rotate->_angle3D = deltaAngle3D;
    rotate->_is3D = true;
    return autoreleased(rotate);
}

RotateBy* RotateBy::clone() const
{
    return _is3D ? create(_duration, _angle3D) : create(_duration, _angleX, _angleY);
}

RotateBy* RotateBy::reverse() const
{
    if (_is3D)
        return create(_duration, Vec3(-_angle3D.x, -_angle3D.y, -_angle3D.z));
    return create(_duration, -_angleX, -_angleY);
}

void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (_is3D) {
        _startAngle3D = target->getRotation3D();
    } else {
        _startAngleX = target->getRotationSkewX();
        _startAngleY = target->getRotationSkewY();
    }
}

// The angles are rebuilt from the start values each time. Unlike with the moves, a rotation
// written by something else in between is overwritten, not added.
void RotateBy::update(float t)
{
    if (!_target)
        return;
    if (_is3D) {
        _target->setRotation3D(Vec3(_startAngle3D.x + _angle3D.x * t, _startAngle3D.y + _angle3D.y * t,
                                    _startAngle3D.z + _angle3D.z * t));
    } else {
        _target->setRotationSkewX(_startAngleX + _angleX * t);
        _target->setRotationSkewY(_startAngleY + _angleY * t);
    }
}

// ScaleTo / ScaleBy

void ScaleTo::initScale(float duration, float sx, float sy, float sz)
{
    initWithDuration(duration);
    _endScaleX = sx;
    _endScaleY = sy;
    _endScaleZ = sz;
}

ScaleTo* ScaleTo::create(float duration, float s)
{
    auto* scale = new ScaleTo();
    scale->initScale(duration, s, s, s);
    return autoreleased(scale);
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy)
{
    auto* scale = new ScaleTo();
    scale->initScale(duration, sx, sy, 1.0f);
    return autoreleased(scale);
}

ScaleTo* ScaleTo::clone() const
{
    // Built through initScale because no create overload of ScaleTo takes a separate Z value;
    // create with sx and sy would set the end Z to 1.
    auto* scale = new ScaleTo();
    scale->initScale(_duration, _endScaleX, _endScaleY, _endScaleZ);
    return autoreleased(scale);
}

ScaleTo* ScaleTo::reverse() const
{
    return nullptr;
}

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _startScaleX = target->getScaleX();
    _startScaleY = target->getScaleY();
    _startScaleZ = target->getScaleZ();
    _deltaX = _endScaleX - _startScaleX;
    _deltaY = _endScaleY - _startScaleY;
    _deltaZ = _endScaleZ - _startScaleZ;
}

void ScaleTo::update(float t)
{
    if (!_target)
        return;
    _target->setScaleX(_startScaleX + _deltaX * t);
    _target->setScaleY(_startScaleY + _deltaY * t);
    _target->setScaleZ(_startScaleZ + _deltaZ * t);
}

ScaleBy* ScaleBy::create(float duration, float s)
{
    return create(duration, s, s, s);
}

ScaleBy* ScaleBy::create(float duration, float sx, float sy, float sz)
{
    auto* scale = new ScaleBy();
    scale->initScale(duration, sx, sy, sz);
    return autoreleased(scale);
}

ScaleBy* ScaleBy::clone() const
{
    return create(_duration, _endScaleX, _endScaleY, _endScaleZ);
}

ScaleBy* ScaleBy::reverse() const
{
    // The inverse factor undoes the scaling: a factor of 4 reverses to 0.25, so a scale of 2 goes
    // to 8 and back to 2.
    return create(_duration, 1 / _endScaleX, 1 / _endScaleY, 1 / _endScaleZ);
}

void ScaleBy::startWithTarget(Node* target)
{
    ScaleTo::startWithTarget(target);
    // ScaleTo's start records the start scales but computes its deltas as if the factors were end
    // values, so they are replaced here. With start 2 and factor 3 the delta changes from 1 to 2 x
    // 3 - 2 = 4, and the scale ends at 6.
    _deltaX = _startScaleX * _endScaleX - _startScaleX;
    _deltaY = _startScaleY * _endScaleY - _startScaleY;
    _deltaZ = _startScaleZ * _endScaleZ - _startScaleZ;
}

// FadeTo / FadeIn / FadeOut

FadeTo* FadeTo::create(float duration, GLubyte opacity)
{
    auto* fade = new FadeTo();
    fade->initWithDuration(duration);
    fade->_toOpacity = opacity;
    return autoreleased(fade);
}

FadeTo::~FadeTo()
{
    safeRelease(_reverseOf);
}

FadeTo* FadeTo::clone() const
{
    return create(_duration, _toOpacity);
}

FadeTo* FadeTo::reverse() const
{
    return nullptr;
}

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _fromOpacity = target->getOpacity();
}

void FadeTo::update(float t)
{
    if (_target)
        _target->setOpacity(interpolateByte(_fromOpacity, _toOpacity, t));
}

// Expects a freshly created fade, as a link already present would be overwritten without a
// release. The retain, balanced in the destructor, keeps origin's _fromOpacity readable until the
// reverse starts.
void FadeTo::linkReverse(FadeTo* fade, const FadeTo* origin)
{
    // Holding a reference does not change the origin fade itself.
    fade->_reverseOf = const_cast<FadeTo*>(origin);
    fade->_reverseOf->retain();
}

void FadeTo::startTowards(Node* target, GLubyte defaultOpacity)
{
    // A linked fade that never ran has no starting opacity to return to.
    const bool linkedFadeRan = _reverseOf && _reverseOf->getOriginalTarget();
    // The origin is asked at each start, not when the reverse is made, so it can run in between. A
    // FadeIn begun at opacity 40 sends its reverse back to 40; if it never ran, the FadeOut goes
    // to 0.
    _toOpacity = linkedFadeRan ? _reverseOf->_fromOpacity : defaultOpacity;
    // The qualified call matters: a plain startWithTarget would dispatch to the FadeIn or FadeOut
    // override, which calls this method again without end.
    FadeTo::startWithTarget(target);
}

FadeIn* FadeIn::create(float duration)
{
    auto* fade = new FadeIn();
    fade->initWithDuration(duration);
    fade->_toOpacity = 255;
    return autoreleased(fade);
}

FadeIn* FadeIn::clone() const
{
    return create(_duration);
}

FadeTo* FadeIn::reverse() const
{
    FadeOut* fade = FadeOut::create(_duration);
    linkReverse(fade, this);
    return fade;
}

void FadeIn::startWithTarget(Node* target)
{
    startTowards(target, 255);
}

FadeOut* FadeOut::create(float duration)
{
    auto* fade = new FadeOut();
    fade->initWithDuration(duration);
    fade->_toOpacity = 0;
    return autoreleased(fade);
}

FadeOut* FadeOut::clone() const
{
    return create(_duration);
}

FadeTo* FadeOut::reverse() const
{
    FadeIn* fade = FadeIn::create(_duration);
    linkReverse(fade, this);
    return fade;
}

void FadeOut::startWithTarget(Node* target)
{
    startTowards(target, 0);
}

// TintTo

TintTo* TintTo::create(float duration, GLubyte red, GLubyte green, GLubyte blue)
{
    auto* tint = new TintTo();
    tint->initWithDuration(duration);
    tint->_to = Color3B(red, green, blue);
    return autoreleased(tint);
}

TintTo* TintTo::clone() const
{
    return create(_duration, _to.r, _to.g, _to.b);
}

TintTo* TintTo::reverse() const
{
    return nullptr;
}

void TintTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}

void TintTo::update(float t)
{
    if (!_target)
        return;
    _target->setColor(Color3B(interpolateByte(_from.r, _to.r, t), interpolateByte(_from.g, _to.g, t),
                              interpolateByte(_from.b, _to.b, t)));
}

// Animate

Animate* Animate::create(Animation* animation)
{
    auto* animate = new Animate();
    if (!animate->initWithAnimation(animation)) {
        delete animate;
        return nullptr;
    }
    return autoreleased(animate);
}

Animate::~Animate()
{
    safeRelease(_animation);
    safeRelease(_origFrame);
}

bool Animate::initWithAnimation(Animation* animation)
{
    if (!animation) {
        log("Animate: refusing a null animation");
        return false;
    }
    const float singleDuration = animation->getDuration();
    initWithDuration(singleDuration * animation->getLoops());
    _nextFrame = 0;
    setAnimation(animation);
    safeRelease(_origFrame);
    _executedLoops = 0;

    // Each frame starts where the delay units before it end. An animation
    // that lasts no time (no delay units, or units of no length) starts
    // every frame at 0 instead of dividing by zero.
    const bool lasts = singleDuration != 0.0f;
    const float unit = lasts ? singleDuration / animation->getTotalDelayUnits() : 0.0f;
    float accumulatedDelayUnits = 0.0f;
    _splitTimes.clear();
    _splitTimes.reserve(static_cast<size_t>(animation->getFrames().size()));
    for (const AnimationFrame* frame : animation->getFrames()) {
        // The expression comes down to accumulated units over total units. Delays of 1, 2 and 1
        // units at 0.5 s each give a duration of 2 s, a unit of 0.5 and starts at 0, 0.25 and
        // 0.75.
        _splitTimes.push_back(lasts ? unit * accumulatedDelayUnits / singleDuration : 0.0f);
        accumulatedDelayUnits += frame->getDelayUnits();
    }
    return true;
}

void Animate::setAnimation(Animation* animation)
{
    // Retaining before releasing means that passing the animation already held cannot destroy it.
    // The duration and split times are not touched here; initWithAnimation computes them.
    safeRetain(animation);
    safeRelease(_animation);
    _animation = animation;
}

Animate* Animate::clone() const
{
    return create(_animation->clone());
}

Animate* Animate::reverse() const
{
    const Vector<AnimationFrame*>& frames = _animation->getFrames();
    Vector<AnimationFrame*> reversed;
    reversed.reserve(frames.size());
    // The iterator steps back before it is read, as end() refers to no element. Delays travel with
    // their frames: delays 1 and 3, starting at 0 and 0.25, become 3 and 1, starting at 0 and
    // 0.75.
    for (auto it = frames.end(); it != frames.begin();)
        reversed.pushBack((*--it)->clone());
    Animation* animation = Animation::create(reversed, _animation->getDelayPerUnit(), _animation->getLoops());
    animation->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return create(animation);
}

Sprite* Animate::targetSprite() const
{
    // Gives null both for a missing target and for one of another type, so callers need a single
    // test.
    return dynamic_cast<Sprite*>(_target);
}

void Animate::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    safeRelease(_origFrame);
    Sprite* sprite = targetSprite();
    if (!sprite)
        log("Animate: the target is not a sprite; nothing will be shown");
    else if (_animation->getRestoreOriginalFrame()) {
        _origFrame = sprite->getSpriteFrame();
        _origFrame->retain();
    }
    // A restarted action must begin at the first frame again, while these counters still hold the
    // end of the last run.
    _nextFrame = 0;
    _executedLoops = 0;
}

void Animate::stop()
{
    // Looked up before the base class stop, because the lookup depends on _target.
    Sprite* sprite = targetSprite();
    if (_animation->getRestoreOriginalFrame() && sprite && _origFrame)
        sprite->setSpriteFrame(_origFrame);
    ActionInterval::stop();
}

void Animate::update(float t)
{
    Sprite* sprite = targetSprite();
    if (!sprite)
        return;

    // t = 1 skips the loop arithmetic. The remainder would be 0 and lead back to the first frame,
    // whereas 1 lets the frames still waiting in the last loop be shown.
    if (t < 1.0f) {
        // With 2 loops, t = 0.6 becomes 1.2. The whole part 1 exceeds an _executedLoops of 0, so
        // the frame index restarts, and the remainder 0.2 is the place within the second loop.
        t *= static_cast<float>(_animation->getLoops());
        // A new loop starts again from the first frame; one loop per update
        // at most.
        if (_executedLoops < static_cast<unsigned int>(t)) {
            _nextFrame = 0;
            ++_executedLoops;
        }
        t = fmodf(t, 1.0f);
    }

    const Vector<AnimationFrame*>& frames = _animation->getFrames();
    // Bounded by both lists, in case the frames were changed against the rule.
    const int frameCount = static_cast<int>(std::min(frames.size(), static_cast<ssize_t>(_splitTimes.size())));
    // Resumes after the last frame shown, so a frame is not set again within a loop. With starts
    // 0, 0.25 and 0.75, a first update at 0.3 shows two frames in turn and stops at the third.
    for (int i = _nextFrame; i < frameCount; ++i) {
        if (_splitTimes[static_cast<size_t>(i)] > t)
            break;
        AnimationFrame* frame = frames.at(i);
        sprite->setSpriteFrame(frame->getSpriteFrame());
        if (!frame->getUserInfo().empty()) {
            // One record is reused for each event and userInfo points into the frame's own map, so
            // a listener that needs the data later has to copy it.
            _frameDisplayedEventInfo.target = _target;
            _frameDisplayedEventInfo.userInfo = &frame->getUserInfo();
            // Made where it is sent; it lives only for the dispatch.
            EventCustom event(FRAME_DISPLAYED_EVENT);
            event.setUserData(&_frameDisplayedEventInfo);
            if (Director* director = Director::getInstance())
                director->getEventDispatcher()->dispatchEvent(&event);
        }
        _nextFrame = i + 1;
    }
}

} // namespace kiln
