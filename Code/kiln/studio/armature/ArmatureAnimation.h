/*
 * Steers an armature's playback on top of the ProcessBase clock. init ties it to an armature and
 * setAnimationData supplies the movements, both of which play needs before it can start anything.
 * The caller's speed is multiplied into the clock rate, a sequence moves on through advanceQueue
 * as movements complete, and events collect in two queues until update passes them to the
 * registered callbacks.
 */
#pragma once
// Plays the named movements of an armature: runs the movement clock, starts
// one tween per bone with a track, sequences movements, and delivers frame
// and movement events once per update (frame events first).
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "kiln/base/Vector.h"
#include "kiln/studio/armature/AnimationData.h"
#include "kiln/studio/armature/ProcessBase.h"
#include "kiln/studio/armature/Tween.h"

namespace kilnstudio {

class Armature;
class Bone;

// MovementStarted comes when the blend into a movement ends, not when play is called.
// MovementLoopCompleted comes each time a repeating movement wraps.
enum MovementEventKind { MovementStarted = 0, MovementCompleted = 1, MovementLoopCompleted = 2 };

using SEL_MovementEventCallFunc = void (kiln::Ref::*)(Armature*, MovementEventKind, const std::string&);
using SEL_FrameEventCallFunc = void (kiln::Ref::*)(Bone*, const std::string&, int, int);

class ArmatureAnimation : public ProcessBase {
public:
    using MovementListener = std::function<void(Armature*, MovementEventKind, const std::string&)>;
    using FrameListener = std::function<void(Bone*, const std::string&, int, int)>;

    ArmatureAnimation() = default;
    ~ArmatureAnimation() override;

    virtual bool init(Armature* armature);
    virtual void setSpeedScaleCompat(float scale) { setSpeedScale(scale); }
    virtual float getSpeedScaleCompat() const { return getSpeedScale(); }
    virtual void setSpeedScale(float scale);
    virtual float getSpeedScale() const { return _speedScale; }
    virtual void emptyHook() {}
    // A name the animation data does not hold is logged and plays nothing.
    virtual void play(const std::string& name, int transitionFrames = -1, int loop = -1);
    using ProcessBase::play;
    virtual void playIndexCompat(int index, int transitionFrames = -1, int loop = -1)
    {
        playIndex(index, transitionFrames, loop);
    }
    virtual void playIndex(int index, int transitionFrames = -1, int loop = -1);
    // The loop flag repeats the whole list, not its single movements, and a blend length of -1
    // lets each movement use its own.
    virtual void playSequence(const std::vector<std::string>& names, int transitionFrames = -1, bool loop = false);
    virtual void playIndexSequence(const std::vector<int>& indexes, int transitionFrames = -1, bool loop = false);
    virtual void jumpAndPlay(int frameIndex);
    virtual void jumpAndPause(int frameIndex);
    virtual void setAnimationData(AnimationData* data);
    virtual AnimationData* getAnimationData() const { return _animationData; }
    virtual kiln::Ref* getUserObject() const { return _userObject; }
    virtual void setUserObject(kiln::Ref* object);

    void pause() override;
    void resume() override;
    void stop() override;
    void update(float dt) override;

    // Passing null for the target or the method turns this callback off. It is independent of the
    // std::function set by the overload below, where an empty function does the same.
    void setMovementEventCallFunc(kiln::Ref* target, SEL_MovementEventCallFunc callFunc)
    {
        _movementEventTarget = target;
        _movementEventCallFunc = callFunc;
    }
    void setFrameEventCallFunc(kiln::Ref* target, SEL_FrameEventCallFunc callFunc)
    {
        _frameEventTarget = target;
        _frameEventCallFunc = callFunc;
    }
    void setMovementEventCallFunc(MovementListener listener) { _movementListener = std::move(listener); }
    void setFrameEventCallFunc(FrameListener listener) { _frameListener = std::move(listener); }

    void advanceQueue();
    void queueMovementEvent(Armature* armature, MovementEventKind kind, const std::string& movementName);
    void queueFrameEvent(Bone* bone, const std::string& eventName, int originFrameIndex, int currentFrameIndex);
    bool isFrameEventsMuted() const { return _frameEventsMuted; }
    const std::string& getCurrentMovementID() const { return _currentMovementName; }
    MovementData* getCurrentMovement() const { return _currentMovement; }
    int getMovementCount() const { return _animationData ? _animationData->getMovementCount() : 0; }
    size_t getActiveTweenCount() const { return static_cast<size_t>(_activeTweens.size()); }

protected:
    void handleProgress() override;

private:
    struct PendingMovementEvent {
        Armature* armature;
        MovementEventKind kind;
        // Held by value, because the current movement's name may change before delivery.
        std::string movementName;
    };
    struct PendingFrameEvent {
        Bone* bone;
        std::string eventName;
        int originFrameIndex;
        int currentFrameIndex;
    };

    void clearTweens();

    AnimationData* _animationData = nullptr;
    // The speed the caller asked for, kept apart from _rateScale, which also includes the
    // movement's scale.
    float _speedScale = 1.0f;
    // Borrowed from the animation data; null until play first succeeds.
    MovementData* _currentMovement = nullptr;
    // The owner, held without a reference.
    Armature* _armature = nullptr;
    std::string _currentMovementName;
    // Only the tweens of bones with frames in the current movement; pause, resume, stop and update
    // act on these.
    kiln::Vector<Tween*> _activeTweens;
    bool _frameEventsMuted = false;
    std::deque<PendingFrameEvent> _pendingFrameEvents;
    std::deque<PendingMovementEvent> _pendingMovementEvents;
    std::vector<std::string> _queuedMovements;
    bool _playingQueue = false;
    bool _queueLoops = false;
    // Index of the movement to play next, not of the one playing.
    size_t _queuePosition = 0;
    int _queueBlendFrames = -1;
    // Retained by setUserObject, unlike the two callback targets below, which are plain pointers
    // that the caller must keep valid.
    kiln::Ref* _userObject = nullptr;
    kiln::Ref* _movementEventTarget = nullptr;
    SEL_MovementEventCallFunc _movementEventCallFunc = nullptr;
    kiln::Ref* _frameEventTarget = nullptr;
    SEL_FrameEventCallFunc _frameEventCallFunc = nullptr;
    MovementListener _movementListener;
    FrameListener _frameListener;
};

} // namespace kilnstudio
