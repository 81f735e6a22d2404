#pragma once
// The playback clock of the armature runtime: turns seconds into data frames
// (1/60 s each, whatever the display rate), splits a playback into a
// blend-in phase and a main phase, and reports phase ends to handleProgress.
#include "kiln/base/Ref.h"

namespace kilnstudio {

enum AnimationLoopState {
    LoopSingleFrame = -4,
    LoopBlendThenOnce = -3,
    LoopBlendThenRepeat = -2,
    LoopRepeating = 0,
    LoopOnce = 2,
};

class ProcessBase : public kiln::Ref {
public:
    ProcessBase() = default;

    virtual void play(int transitionFrames, int tweenFrames, int loop, int easing);
    virtual void pause();
    virtual void resume();
    virtual void stop();
    // Frame times above one second are dropped, not caught up.
    virtual void update(float dt);
    virtual int getCurrentFrameIndex();
    virtual void setRateScale(float scale) { _rateScale = scale; }
    virtual float getRateScale() const { return _rateScale; }
    virtual void setPaused(bool paused) { _paused = paused; }
    virtual bool isPaused() const { return _paused; }
    virtual void setCompleted(bool completed) { _completed = completed; }
    virtual bool isCompleted() const { return _completed; }
    virtual void setPlaying(bool playing) { _playing = playing; }
    virtual bool isPlaying() const { return _playing; }
    virtual float getProgress() const { return _progress; }
    virtual int getDurationFrames() const { return _durationFrames; }
    virtual void gotoFrame(int frameIndex);

    int getLoopState() const { return _loopState; }

protected:
    virtual void handleProgress() {}

    float _rateScale = 1.0f;
    bool _paused = true;
    bool _completed = true;
    bool _playing = false;
    float _progress = 0.0f;
    int _durationFrames = 0;
    int _loopState = 1;
    int _defaultEasing = 0;
    float _frameInterval = 1.0f / 60.0f;
    int _mainPhaseFrames = 0;
    float _framePosition = 0.0f;
    int _currentFrameIndex = 0;
    int _phaseFrames = 0;
};

} // namespace kilnstudio
