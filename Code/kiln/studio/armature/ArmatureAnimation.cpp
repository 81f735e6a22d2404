/*
 * Runs the movement clock, keeps the bone tweens in step with it and hands out events. play
 * selects a movement, sets the loop state and starts the tweens; update then steps the clock and
 * the tweens, while handleProgress leads from the blend phase to the main phase and on to
 * completion or repetition. Events raised on the way wait in two queues, which update empties
 * after the tweens have moved. When a movement completes, advanceQueue plays the next name of a
 * sequence if one is running.
 */
#include "kiln/studio/armature/ArmatureAnimation.h"

#include <cmath>

#include "kiln/base/Log.h"
#include "kiln/studio/armature/Armature.h"
#include "kiln/studio/armature/Bone.h"
#include "kiln/studio/armature/DisplayManager.h"
#include "kiln/studio/armature/Tween.h"

namespace kilnstudio {

namespace {
// A movement's speed from the file: finite and positive, else 1.
float sanitisedScale(float scale)
{
    // Scales of 0, -2, infinity or NaN all become 1, while 0.5 is kept.
    return std::isfinite(scale) && scale > 0.0f ? scale : 1.0f;
}
} // namespace

ArmatureAnimation::~ArmatureAnimation()
{
    // The references given back below are the ones setAnimationData and setUserObject took.
    clearTweens();
    kiln::safeRelease(_animationData);
    kiln::safeRelease(_userObject);
}

void ArmatureAnimation::clearTweens()
{
    _activeTweens.clear();
}

bool ArmatureAnimation::init(Armature* armature)
{
    // Kept without a reference: the armature owns this object and deletes it, so a reference back
    // would keep both alive.
    _armature = armature;
    clearTweens();
    return true;
}

void ArmatureAnimation::setAnimationData(AnimationData* data)
{
    if (data == _animationData)
        return;
    kiln::safeRetain(data);
    kiln::safeRelease(_animationData);
    _animationData = data;
}

void ArmatureAnimation::setUserObject(kiln::Ref* object)
{
    if (object == _userObject)
        return;
    kiln::safeRetain(object);
    kiln::safeRelease(_userObject);
    _userObject = object;
}

void ArmatureAnimation::pause()
{
    for (Tween* tween : _activeTweens)
        tween->pause();
    ProcessBase::pause();
}

void ArmatureAnimation::resume()
{
    for (Tween* tween : _activeTweens)
        tween->resume();
    ProcessBase::resume();
}

void ArmatureAnimation::stop()
{
    // The tweens are stopped while they are still listed; after clearTweens this object could no
    // longer reach them.
    for (Tween* tween : _activeTweens)
        tween->stop();
    clearTweens();
    ProcessBase::stop();
}

void ArmatureAnimation::setSpeedScale(float scale)
{
    if (scale == _speedScale)
        return;
    _speedScale = scale;
    // The rate is the caller's speed times the movement's own scale: 2 with a movement scale of
    // 0.5 gives 1. play forms the same product, so the speed carries over to later movements.
    _rateScale = _currentMovement ? scale * sanitisedScale(_currentMovement->scale) : scale;
    if (!_armature)
        return;
    for (const auto& [name, bone] : _armature->getBoneMap()) {
        bone->getTween()->setRateScale(_rateScale);
        // An armature shown by a bone gets the combined rate as well, so it keeps pace with this
        // one.
        if (Armature* child = bone->getChildArmature(); child && child->getAnimation())
            child->getAnimation()->setRateScale(_rateScale);
    }
}

void ArmatureAnimation::play(const std::string& name, int transitionFrames, int loop)
{
    MovementData* movement = _animationData ? _animationData->getMovement(name) : nullptr;
    if (!movement || !_armature) {
        kiln::log("ArmatureAnimation: no movement \"%s\" to play", name.c_str());
        return;
    }
    _currentMovement = movement;
    _durationFrames = movement->duration;
    _currentMovementName = name;
    _rateScale = _speedScale * sanitisedScale(movement->scale);

    // A blend length of -1 stands for the movement's own setting, and a negative loop argument for
    // its own loop flag.
    if (transitionFrames == -1)
        transitionFrames = movement->transitionFrames;
    // A tween length of 0 means the movement's natural length: with a duration of 30 and
    // tweenFrames 0, the main phase lasts 30 frames.
    const int tweenFrames = movement->tweenFrames == 0 ? _durationFrames : movement->tweenFrames;
    const int easing = movement->easing;
    if (loop < 0)
        loop = movement->loop ? 1 : 0;

    // Starting a movement directly ends a running sequence. advanceQueue, which also comes through
    // here, sets the flag again afterwards.
    _playingQueue = false;
    ProcessBase::play(transitionFrames, tweenFrames, loop, easing);
    // The clock begins with the blend, so the length of the main phase is put aside until
    // handleProgress switches to it. A movement of duration 0 gets its own state instead, which
    // the default case there handles.
    if (_durationFrames != 0) {
        _mainPhaseFrames = tweenFrames;
        _loopState = loop ? LoopBlendThenRepeat : LoopBlendThenOnce;
    } else {
        _loopState = LoopSingleFrame;
    }

    clearTweens();
    for (const auto& [boneName, bone] : _armature->getBoneMap()) {
        MovementBoneData* track = movement->getMovementBone(boneName);
        Tween* tween = bone->getTween();
        if (track && !track->frames.empty()) {
            _activeTweens.pushBack(tween);
            // This writes to the movement record, not to a copy for this armature; the value
            // depends only on the movement, so repeated plays store the same number.
            track->duration = static_cast<float>(movement->duration);
            tween->play(track, transitionFrames, tweenFrames, loop, easing);
            tween->setRateScale(_rateScale);
            if (Armature* child = bone->getChildArmature(); child && child->getAnimation())
                child->getAnimation()->setRateScale(_rateScale);
        } else if (!bone->isKeepDisplayWhenUntracked()) {
            // A bone the movement has no frames for goes to display index -1 and its tween stops,
            // unless the bone asks to keep its display.
            bone->getDisplayManager()->changeDisplayByIndex(-1, false);
            tween->stop();
        }
    }
    // The zero-length update applies the new pose at once instead of on the next frame. It also
    // delivers events that are already pending, so listeners can run before play returns.
    _armature->update(0.0f);
}

void ArmatureAnimation::playIndex(int index, int transitionFrames, int loop)
{
    if (!_animationData || index < 0 || static_cast<size_t>(index) >= _animationData->movementNames.size())
        return;
    // A copy: playing may not change the list, but the name must outlive it.
    const std::string name = _animationData->movementNames[static_cast<size_t>(index)];
    play(name, transitionFrames, loop);
}

void ArmatureAnimation::playSequence(const std::vector<std::string>& names, int transitionFrames, bool loop)
{
    // Position and settings are reset before advanceQueue starts the first name. An empty list
    // plays nothing and leaves the current movement running.
    _queuedMovements = names;
    _queueLoops = loop;
    _queueBlendFrames = transitionFrames;
    _playingQueue = true;
    _queuePosition = 0;
    advanceQueue();
}

void ArmatureAnimation::playIndexSequence(const std::vector<int>& indexes, int transitionFrames, bool loop)
{
    std::vector<std::string> names;
    if (_animationData) {
        for (int index : indexes) {
            // Indexes outside the list are skipped, so with three movements the request 0, 7, 2
            // plays the first and the third.
            if (index >= 0 && static_cast<size_t>(index) < _animationData->movementNames.size())
                names.push_back(_animationData->movementNames[static_cast<size_t>(index)]);
        }
    }
    playSequence(names, transitionFrames, loop);
}

void ArmatureAnimation::advanceQueue()
{
    if (!_playingQueue || _queuedMovements.empty())
        return;
    if (_queueLoops) {
        if (_queuePosition >= _queuedMovements.size())
            _queuePosition = 0;
        // The name is copied and the position moved on before play, because a listener called from
        // there may start another sequence and replace the list. Three looping names give the
        // positions 0, 1, 2, 0.
        const std::string name = _queuedMovements[_queuePosition];
        _queuePosition = (_queuePosition + 1) % _queuedMovements.size();
        // A loop argument of 0 overrides the movement's own flag: a repeating movement would never
        // reach the completed state that calls advanceQueue.
        play(name, _queueBlendFrames, 0);
        _playingQueue = true;
    } else if (_queuePosition < _queuedMovements.size()) {
        const std::string name = _queuedMovements[_queuePosition++];
        play(name, _queueBlendFrames, 0);
        _playingQueue = true;
    }
}

void ArmatureAnimation::jumpAndPlay(int frameIndex)
{
    // Only frames 0 to duration - 1 of the current movement are accepted; other values leave
    // playback untouched.
    if (frameIndex < 0 || !_currentMovement || frameIndex >= _currentMovement->duration)
        return;
    // The old value is restored at the end, since a jump made from inside a frame listener finds
    // the flag already set by update.
    const bool muted = _frameEventsMuted;
    _frameEventsMuted = true;
    _playing = true;
    _paused = false;
    _completed = false;
    gotoFrame(frameIndex);
    // A movement one frame long has no span to divide by.
    _progress = _currentMovement->duration > 1
        ? static_cast<float>(frameIndex) / static_cast<float>(_currentMovement->duration - 1)
        : 0.0f;
    _framePosition = _phaseFrames * _progress;
    for (Tween* tween : _activeTweens)
        tween->jumpAndPlay(frameIndex);
    if (_armature)
        _armature->update(0.0f);
    _frameEventsMuted = muted;
}

void ArmatureAnimation::jumpAndPause(int frameIndex)
{
    // The jump has to come first, because it clears _paused and would undo an earlier pause.
    jumpAndPlay(frameIndex);
    pause();
}

void ArmatureAnimation::queueMovementEvent(Armature* armature, MovementEventKind kind, const std::string& movementName)
{
    // With neither kind of callback registered the event is dropped at once, so a listener added
    // later does not receive it.
    const bool older = _movementEventTarget && _movementEventCallFunc;
    if (!older && !_movementListener)
        return;
    _pendingMovementEvents.push_back({armature, kind, movementName});
}

void ArmatureAnimation::queueFrameEvent(Bone* bone, const std::string& eventName, int originFrameIndex,
                                        int currentFrameIndex)
{
    const bool older = _frameEventTarget && _frameEventCallFunc;
    if (!older && !_frameListener)
        return;
    _pendingFrameEvents.push_back({bone, eventName, originFrameIndex, currentFrameIndex});
}

void ArmatureAnimation::handleProgress()
{
    if (_progress < 1.0f)
        return;
    switch (_loopState) {
    case LoopOnce:
        _progress = 1.0f;
        _completed = true;
        _playing = false;
        // Queued before the sequence advances, because play ends in an armature update that may
        // deliver it at once. The event carries its own copy of the name, since
        // _currentMovementName may by then be the next one.
        queueMovementEvent(_armature, MovementCompleted, _currentMovementName);
        advanceQueue();
        break;
    case LoopBlendThenOnce:
        _loopState = LoopOnce;
        // Time beyond the blend is carried into the main phase: progress 1.2 over a 5-frame blend
        // leaves 1 frame, which is 0.05 of a 20-frame main phase.
        _framePosition = (_progress - 1.0f) * _phaseFrames;
        _progress = _mainPhaseFrames > 0 ? _framePosition / _mainPhaseFrames : 1.0f;
        // If the remainder already covers the main phase, the state is LoopOnce, so the next call
        // completes the movement.
        if (_progress >= 1.0f)
            break;
        _phaseFrames = _mainPhaseFrames;
        queueMovementEvent(_armature, MovementStarted, _currentMovementName);
        break;
    case LoopBlendThenRepeat:
        _loopState = LoopRepeating;
        _progress = std::fmod(_progress, 1.0f);
        // The position wraps by the length of the blend that has just ended, so it must be
        // computed before _phaseFrames changes: position 6 in a 5-frame blend becomes 1.
        _framePosition = _phaseFrames != 0 ? std::fmod(_framePosition, static_cast<float>(_phaseFrames)) : 0.0f;
        // A length of at least 1 keeps the repeating phase from having no frames.
        _phaseFrames = _mainPhaseFrames > 0 ? _mainPhaseFrames : 1;
        queueMovementEvent(_armature, MovementStarted, _currentMovementName);
        break;
    default:
        // Later rounds wrap by the current phase length, position 21 of 20 becoming 1; the check
        // avoids a remainder by zero.
        if (_phaseFrames > 0)
            _framePosition = std::fmod(_framePosition, static_cast<float>(_phaseFrames));
        queueMovementEvent(_armature, MovementLoopCompleted, _currentMovementName);
        break;
    }
}

void ArmatureAnimation::update(float dt)
{
    ProcessBase::update(dt);
    // A copy: a listener may play another movement and change the list.
    const kiln::Vector<Tween*> tweens = _activeTweens;
    for (Tween* tween : tweens)
        tween->update(dt);

    while (!_pendingFrameEvents.empty()) {
        // The event is copied and removed before the callbacks run, so a listener that triggers
        // another update does not get it twice. Events added meanwhile are delivered by the same
        // loop.
        const PendingFrameEvent event = _pendingFrameEvents.front();
        _pendingFrameEvents.pop_front();
        // The flag is up while frame callbacks run and can be read through isFrameEventsMuted;
        // queueFrameEvent itself does not test it.
        _frameEventsMuted = true;
        if (_frameEventTarget && _frameEventCallFunc)
            (_frameEventTarget->*_frameEventCallFunc)(event.bone, event.eventName, event.originFrameIndex,
                                                      event.currentFrameIndex);
        if (_frameListener)
            _frameListener(event.bone, event.eventName, event.originFrameIndex, event.currentFrameIndex);
        _frameEventsMuted = false;
    }
    while (!_pendingMovementEvents.empty()) {
        const PendingMovementEvent event = _pendingMovementEvents.front();
        _pendingMovementEvents.pop_front();
        // Both kinds of callback may be set, and then both are called, the target and method pair
        // first.
        if (_movementEventTarget && _movementEventCallFunc)
            (_movementEventTarget->*_movementEventCallFunc)(event.armature, event.kind, event.movementName);
        if (_movementListener)
            _movementListener(event.armature, event.kind, event.movementName);
    }
}

} // namespace kilnstudio
