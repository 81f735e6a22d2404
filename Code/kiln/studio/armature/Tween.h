#pragma once
// Turns one bone's track of a movement into the bone's pose, frame by frame:
// blends from the bone's current pose into the track, then interpolates
// between the key frames that bracket the played frame with their easing,
// and at key frames switches display, draw order, blending and nested
// movements and queues frame events.
#include "kiln/studio/armature/FrameData.h"
#include "kiln/studio/armature/MovementBoneData.h"
#include "kiln/studio/armature/ProcessBase.h"

namespace kilnstudio {

class ArmatureAnimation;
class Bone;

class Tween : public ProcessBase {
public:
    Tween() = default;
    ~Tween() override;

    virtual bool init(Bone* bone);
    virtual void play(MovementBoneData* track, int transitionFrames, int tweenFrames, int loop, int easing);
    using ProcessBase::play;
    virtual void jumpAndPlay(int frameIndex);
    virtual void jumpAndPause(int frameIndex);
    virtual void setTrack(MovementBoneData* track) { _track = track; }
    virtual MovementBoneData* getTrack() const { return _track; }
    // The eased fraction of the span that holds progress p.
    virtual float locateSpan(float p);
    virtual void setSpan(FrameData* start, FrameData* end, bool limitAngles);
    virtual FrameData* applyPose(float percent, FrameData* target);
    virtual void applyColor(float percent, FrameData* target);
    virtual void enterKeyFrame(FrameData* keyFrame);

    void setAnimation(ArmatureAnimation* animation) { _animation = animation; }
    // Called by a bone that goes away while an animation still holds its
    // tween: the tween then changes nothing.
    void detachBone()
    {
        _bone = nullptr;
        _pose = nullptr;
    }
    ArmatureAnimation* getAnimation() const { return _animation; }

protected:
    void handleProgress() override;

private:
    void complete();
    void resetSpan();

    MovementBoneData* _track = nullptr;
    FrameData* _pose = nullptr;
    FrameData* _spanStart = nullptr;
    FrameData* _spanDelta = nullptr;
    Bone* _bone = nullptr;
    int _spanEasing = 0;
    int _spanFrames = 0;
    int _spanStartFrame = 0;
    int _spanStartIndex = 0;
    int _spanEndIndex = 0;
    ArmatureAnimation* _animation = nullptr;
    bool _pastLastKeyFrame = false;
};

} // namespace kilnstudio
