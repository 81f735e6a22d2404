#pragma once
// A rotation keyframe in degrees: played as a turn to the angle, applied at
// a moment as a turn by the difference from the previous keyframe.
#include "kiln/studio/action/ActionFrame.h"


namespace kilnstudio {

class ActionRotationFrame : public ActionFrame {
public:
    ActionRotationFrame() { _frameType = static_cast<int>(FrameType::Rotate); }

    kiln::ActionInterval* getAction(float duration) override;
    kiln::ActionInterval* getAction(float duration, ActionFrame* from) override;
    using ActionFrame::getAction;

    void setRotation(float rotation) { _rotation = rotation; }
    float getRotation() const { return _rotation; }

private:
    float _rotation = 0.0f;
};

} // namespace kilnstudio
