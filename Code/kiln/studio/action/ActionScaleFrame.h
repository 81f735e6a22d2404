/*
 * Holds a pair of target scales that getAction turns into an eased tween; the constructor marks
 * the inherited _frameType as a scale frame.
 */
#pragma once
// A scale keyframe: the two scales the widget reaches.
#include "kiln/studio/action/ActionFrame.h"


namespace kilnstudio {

class ActionScaleFrame : public ActionFrame {
public:
    ActionScaleFrame() { _frameType = static_cast<int>(FrameType::Scale); }

    kiln::ActionInterval* getAction(float duration) override;
    using ActionFrame::getAction;

    void setScaleX(float scale) { _scaleX = scale; }
    void setScaleY(float scale) { _scaleY = scale; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

private:
    // Both axes start at 1, the unscaled size.
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
};

} // namespace kilnstudio
