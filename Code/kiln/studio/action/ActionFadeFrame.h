#pragma once
// A fade keyframe: the opacity the widget reaches, kept as a float.
#include "kiln/studio/action/ActionFrame.h"


namespace kilnstudio {

class ActionFadeFrame : public ActionFrame {
public:
    ActionFadeFrame() { _frameType = static_cast<int>(FrameType::Fade); }

    kiln::ActionInterval* getAction(float duration) override;
    using ActionFrame::getAction;

    void setOpacity(int opacity) { _opacity = static_cast<float>(opacity); }
    float getOpacity() const { return _opacity; }

private:
    float _opacity = 255.0f;
};

} // namespace kilnstudio
