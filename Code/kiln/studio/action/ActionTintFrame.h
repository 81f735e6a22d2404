/*
 * Holds a target colour that getAction turns into an eased tween; the constructor marks the
 * inherited _frameType as a tint frame.
 */
#pragma once
// A tint keyframe: the colour the widget reaches.
#include "kiln/studio/action/ActionFrame.h"
#include "kiln/math/Color.h"

namespace kilnstudio {

class ActionTintFrame : public ActionFrame {
public:
    ActionTintFrame() { _frameType = static_cast<int>(FrameType::Tint); }

    kiln::ActionInterval* getAction(float duration) override;
    using ActionFrame::getAction;

    void setColor(const kiln::Color3B& color) { _color = color; }
    const kiln::Color3B& getColor() const { return _color; }

private:
    // White until setColor replaces it.
    kiln::Color3B _color = kiln::Color3B(255, 255, 255);
};

} // namespace kilnstudio
