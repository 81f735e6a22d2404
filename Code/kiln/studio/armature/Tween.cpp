/*
 * Plays one bone's key-frame track by keeping a current span, made of a start record and a
 * difference, and writing start plus difference times a fraction into the bone's pose. play sets
 * up the first span, usually a blend from the present pose. After that handleProgress moves
 * through the loop states and asks locateSpan for the fraction, which replaces the span through
 * setSpan when the played frame leaves it. setSpan also enters the key frame, so display and
 * nested movement changes happen there. init must run before play, because it allocates the span
 * records.
 */
#include "kiln/studio/armature/Tween.h"

#include <cmath>

#include "kiln/studio/armature/Armature.h"
#include "kiln/studio/armature/ArmatureAnimation.h"
#include "kiln/studio/armature/Bone.h"
#include "kiln/studio/armature/DisplayManager.h"
#include "kiln/studio/armature/TransformHelp.h"

namespace kilnstudio {

namespace {
constexpr int kHoldEasing = 10000;

// Frame counts from a scale: finite and within int, else the unscaled count.
int scaledFrames(int frames, float scale)
{
    const double value = static_cast<double>(frames) * scale;
    // Tested before the cast, since converting a double outside int's range is undefined.
    if (!std::isfinite(value) || value < 0.0 || value > 1e9)
        return frames;
    return static_cast<int>(value);
}
} // namespace

// Only the two span records are owned here; the pose, bone, track and animation are borrowed.
Tween::~Tween()
{
    delete _spanStart;
    delete _spanDelta;
}

bool Tween::init(Bone* bone)
{
    delete _spanStart;
    delete _spanDelta;
    _spanStart = new FrameData();
    _spanDelta = new FrameData();
    _bone = bone;
    _pose = bone ? bone->getPose() : nullptr;
    if (_pose)
        _pose->displayIndex = -1;
    _animation = bone && bone->getArmature() ? bone->getArmature()->getAnimation() : nullptr;
    return true;
}

// A span of zero frames contains no position, so the next locateSpan has to search again, starting
// at the first key frame.
void Tween::resetSpan()
{
    _spanStartIndex = 0;
    _spanEndIndex = 0;
    _spanFrames = 0;
    _spanStartFrame = 0;
}

void Tween::play(MovementBoneData* track, int transitionFrames, int tweenFrames, int loop, int easing)
{
    ProcessBase::play(transitionFrames, tweenFrames, loop, easing);
    _loopState = loop ? LoopBlendThenRepeat : LoopBlendThenOnce;
    resetSpan();
    _pastLastKeyFrame = false;
    MovementBoneData* previous = _track;
    _track = track;
    if (!_track || _track->frames.empty() || !_pose) {
        _durationFrames = 0;
        return;
    }
    const double duration = _track->duration;
    _durationFrames = std::isfinite(duration) && duration > 0 && duration < 1e9 ? static_cast<int>(duration) : 0;
    FrameData* first = _track->getFrame(0);
    _pose->displayIndex = first->displayIndex;
    // The pose is kept in key-frame space (the bone adds its rest values when
    // it composes), so there is nothing to convert back here.
    if (_durationFrames == 0) {
        // Without a usable duration there is only the first key frame to reach: blend to it from
        // the current pose, or start on it when there is no transition.
        _loopState = LoopSingleFrame;
        setSpan(transitionFrames == 0 ? first : _pose, first, true);
        _spanEasing = 0;
    } else if (_track->frames.size() >= 2) {
        // A scale of 1.5 stretches 40 frames to 60; a non-finite scale counts as 1.
        _mainPhaseFrames = scaledFrames(tweenFrames, std::isfinite(_track->scale) ? _track->scale : 1.0f);
        if (loop && _track->delay != 0.0f) {
            // With a delay of 0.25 the loop is entered at 0.75 of the track, so the blend has to
            // aim at the pose there. locateSpan runs first, as the argument, and sets the span
            // applyPose reads. _spanDelta doubles as scratch space, which works because each field
            // is read before it is overwritten.
            applyPose(locateSpan(1.0f - _track->delay), _spanDelta);
            FrameData delayed;
            delayed.copyFrom(_spanDelta);
            setSpan(_pose, &delayed, true);
        } else if (transitionFrames == 0 || previous == _track) {
            // No transition, or the same track again: start on the first key frame instead of
            // blending.
            setSpan(first, first, true);
        } else {
            setSpan(_pose, first, true);
        }
    }
    // Writes the span's start into the pose now rather than at the next update.
    applyPose(0.0f, _pose);
}

void Tween::complete()
{
    _progress = 1.0f;
    _completed = true;
    _playing = false;
}

void Tween::handleProgress()
{
    float p = _progress;
    if (p >= 1.0f) {
        switch (_loopState) {
        case LoopSingleFrame:
        case LoopOnce:
            complete();
            p = 1.0f;
            break;
        case LoopBlendThenOnce:
            _loopState = LoopOnce;
            if (_mainPhaseFrames <= 0) {
                complete();
                p = 1.0f;
                break;
            }
            // Carries the overshoot into the main phase. Progress 1.2 of a 10-frame blend is 2
            // frames too far, which is 0.05 of a 40-frame phase, and the frame position becomes 2.
            p = (p - 1.0f) * _phaseFrames / _mainPhaseFrames;
            _progress = p;
            if (p >= 1.0f) {
                complete();
                p = 1.0f;
            } else {
                _phaseFrames = _mainPhaseFrames;
                _framePosition = _mainPhaseFrames * p;
                resetSpan();
            }
            break;
        case LoopBlendThenRepeat:
            _loopState = LoopRepeating;
            // At least one frame, because the delayed case below divides by it.
            _phaseFrames = _mainPhaseFrames > 0 ? _mainPhaseFrames : 1;
            if (!_track || _track->delay == 0.0f) {
                p = 0.0f;
                _framePosition = 0.0f;
            } else {
                // A delay of 0.25 in a 40-frame phase starts at frame 30, matching the pose play
                // blended towards.
                _framePosition = _phaseFrames * (1.0f - _track->delay);
                p = _framePosition / _phaseFrames;
            }
            _progress = p;
            resetSpan();
            break;
        default:
            // Wraps only the frame position, so 43 of 40 becomes 3. p keeps its value for this
            // call, and locateSpan wraps it for tracks with a delay.
            if (_phaseFrames > 0)
                _framePosition = std::fmod(_framePosition, static_cast<float>(_phaseFrames));
            break;
        }
    }
    float e = p;
    // Negative states ease the span play has set along a quarter sine, so p 0.5 gives about 0.707.
    // Other states look up the key frames.
    if (_loopState < 0 && p < 1.0f) {
        e = static_cast<float>(std::sin(p * 3.141592653589793 / 2.0));
        _progress = e;
    } else if (_loopState >= 0) {
        e = locateSpan(p);
    }
    // A held span leaves the pose as it is, though locateSpan above may still have entered a key
    // frame.
    if (_spanEasing != kHoldEasing)
        applyPose(e, _pose);
}

float Tween::locateSpan(float p)
{
    if (!_track || _track->frames.empty())
        return 0.0f;
    if (!std::isfinite(p))
        p = 0.0f;
    if (p > 1.0f && _track->delay != 0.0f)
        p = std::fmod(p, 1.0f);
    // Frames count from zero, so progress 1 is duration minus one: with 41 frames, 0.5 lands on
    // frame 20. Between keys at 10 and 30 the fraction is then 0.5.
    const float t = p * static_cast<float>(_durationFrames - 1);
    const kiln::Vector<FrameData*>& frames = _track->frames;
    const int count = static_cast<int>(frames.size());
    const bool insideSpan = t >= _spanStartFrame && t < static_cast<float>(_spanStartFrame) + _spanFrames;
    if (!insideSpan) {
        FrameData* first = frames.at(0);
        FrameData* last = frames.at(count - 1);
        if (t < first->frameIndex) {
            setSpan(first, first, true);
            return _progress;
        }
        if (t >= last->frameIndex) {
            // The first arrival at the last key frame goes on to the walk, which can queue that
            // frame's event. Later calls just hold the frame.
            if (_pastLastKeyFrame) {
                setSpan(last, last, true);
                return _progress;
            }
            _pastLastKeyFrame = true;
        } else {
            _pastLastKeyFrame = false;
        }
        if (_spanEndIndex < 0 || _spanEndIndex >= count)
            _spanEndIndex = 0;
        FrameData* start = nullptr;
        FrameData* end = nullptr;
        // Each key frame becomes a start at most once per walk: bounded by
        // the number of frames even when t lies outside every pair.
        for (int step = 0; step <= count; ++step) {
            // Resumes from the key that ended the old span, so keys jumped over still queue their
            // events. With keys at 0, 10, 20 and 30, going from the first span to frame 22 visits
            // 10 and then 20.
            _spanStartIndex = _spanEndIndex;
            start = frames.at(_spanStartIndex);
            _spanStartFrame = start->frameIndex;
            _spanEndIndex = _spanStartIndex + 1 < count ? _spanStartIndex + 1 : 0;
            end = frames.at(_spanEndIndex);
            if (!start->eventName.empty() && _bone && _animation && !_animation->isFrameEventsMuted())
                _animation->queueFrameEvent(_bone, start->eventName, start->frameIndex, static_cast<int>(t));
            if (t == start->frameIndex || (_pastLastKeyFrame && _spanStartIndex == count - 1) ||
                (start->frameIndex <= t && t < end->frameIndex))
                break;
        }
        _spanFrames = end->frameIndex - start->frameIndex;
        _spanEasing = start->easing;
        setSpan(start, end, false);
    }
    float e = _spanFrames != 0 ? (t - _spanStartFrame) / _spanFrames : 0.0f;
    // A key frame without its own easing uses the tween's default; past the last key frame no
    // curve is applied.
    const int type = _spanEasing != 0 ? _spanEasing : _defaultEasing;
    if (type != 0 && type != kHoldEasing && !_pastLastKeyFrame)
        e = applyEasing(e, type, _spanStart->easingParams);
    return e;
}

void Tween::setSpan(FrameData* start, FrameData* end, bool limitAngles)
{
    if (!start || !end)
        return;
    // Copy first: start or end may be the pose or a scratch record.
    FrameData from;
    from.copyFrom(start);
    from.eventName = start->eventName;
    from.movementName = start->movementName;
    FrameData to;
    to.copyFrom(end);
    // A negative display index means nothing is shown, so there is nothing sensible to blend from
    // or to. The side with a display is used for both ends and stays still.
    if (start->displayIndex < 0 && end->displayIndex >= 0) {
        _spanStart->copyFrom(&to);
        _spanDelta->setToDifference(&to, &to, limitAngles);
    } else if (start->displayIndex >= 0 && end->displayIndex < 0) {
        _spanStart->copyFrom(&from);
        _spanDelta->setToDifference(&from, &from, limitAngles);
    } else {
        _spanStart->copyFrom(&from);
        _spanDelta->setToDifference(&from, &to, limitAngles);
    }
    // A key frame that does not tween is copied to the pose whole. The flag is then set again,
    // because a later blend that starts from the pose would otherwise be frozen by applyPose.
    if (!from.tweened && _pose) {
        _pose->copyFrom(&from);
        _pose->tweened = true;
    }
    enterKeyFrame(start);
}

// A null target means the pose. From x 10 with a difference of 4, a fraction of 0.25 gives 11; a
// start that does not tween stays at 10.
FrameData* Tween::applyPose(float percent, FrameData* target)
{
    if (!target)
        target = _pose;
    if (!target)
        return nullptr;
    const float q = _spanStart->tweened ? percent : 0.0f;
    target->x = _spanStart->x + _spanDelta->x * q;
    target->y = _spanStart->y + _spanDelta->y * q;
    target->scaleX = _spanStart->scaleX + _spanDelta->scaleX * q;
    target->scaleY = _spanStart->scaleY + _spanDelta->scaleY * q;
    target->skewX = _spanStart->skewX + _spanDelta->skewX * q;
    target->skewY = _spanStart->skewY + _spanDelta->skewY * q;
    if (_bone)
        _bone->setTransformDirty(true);
    if (_spanDelta->useColor)
        applyColor(q, target);
    return target;
}

void Tween::applyColor(float percent, FrameData* target)
{
    if (!target)
        return;
    const auto channel = [percent](int start, int delta) {
        const double value = start + delta * static_cast<double>(percent);
        // Overshooting easings must not leave the channel range.
        return clampChannel(std::isfinite(value) ? static_cast<long long>(value) : 255);
    };
    target->a = channel(_spanStart->a, _spanDelta->a);
    target->r = channel(_spanStart->r, _spanDelta->r);
    target->g = channel(_spanStart->g, _spanDelta->g);
    target->b = channel(_spanStart->b, _spanDelta->b);
    target->useColor = true;
    if (_bone)
        _bone->updateColor();
}

void Tween::enterKeyFrame(FrameData* keyFrame)
{
    if (!keyFrame || !_bone || !_pose)
        return;
    DisplayManager* displays = _bone->getDisplayManager();
    // A forced display takes precedence over the one the key frame names.
    if (displays && !displays->isForceChange())
        displays->changeDisplayByIndex(keyFrame->displayIndex, false);
    _pose->zOrder = keyFrame->zOrder;
    _bone->refreshZOrder();
    _bone->setBlendFunc(keyFrame->blendFunc);
    if (Armature* child = _bone->getChildArmature()) {
        if (!keyFrame->movementName.empty() && child->getAnimation())
            child->getAnimation()->play(keyFrame->movementName, -1, -1);
    }
}

void Tween::jumpAndPlay(int frameIndex)
{
    gotoFrame(frameIndex);
    // Drops the old span so that the next update searches from the first key frame.
    resetSpan();
    _playing = true;
    _paused = false;
    _completed = false;
    // A track of one frame has no span to divide by.
    _progress = _durationFrames > 1 ? static_cast<float>(_currentFrameIndex) / (_durationFrames - 1) : 0.0f;
    _framePosition = _phaseFrames * _progress;
}

void Tween::jumpAndPause(int frameIndex)
{
    // Pausing comes second because jumpAndPlay clears the paused flag.
    jumpAndPlay(frameIndex);
    pause();
}

} // namespace kilnstudio
