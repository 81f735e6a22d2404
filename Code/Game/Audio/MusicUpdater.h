#pragma once
// Carries the music cross-fade (one second, the old channel down to 0 while
// the new one comes up to its volume) and the timers that forget finished
// effects. Never in a scene: it marks itself running so its update and
// actions run.
#include <functional>

#include "kiln/2d/Node.h"

class MusicUpdater : public kiln::Node {
public:
    // Null without a director. Not autoreleased: the caller owns it.
    static MusicUpdater* create(std::function<void()> onFinished);
    ~MusicUpdater() override;

    void Start(float from, float to, float duration);
    bool IsFading() const { return mFading; }
    void update(float delta) override;
    // Stops the fade and the timers and leaves the running state.
    void Shutdown();

private:
    explicit MusicUpdater(std::function<void()> onFinished);

    float mFrom = 0.f;
    float mTo = 0.f;
    float mDuration = 0.f;
    float mElapsed = 0.f;
    bool mFading = false;
    std::function<void()> mOnFinished;
};
