#pragma once
// A move keyframe: the position the widget reaches.
#include "kiln/studio/action/ActionFrame.h"
#include "kiln/math/Vec2.h"

namespace kilnstudio {

class ActionMoveFrame : public ActionFrame {
public:
    ActionMoveFrame() { _frameType = static_cast<int>(FrameType::Move); }

    kiln::ActionInterval* getAction(float duration) override;
    using ActionFrame::getAction;

    void setPosition(const kiln::Vec2& position) { _position = position; }
    const kiln::Vec2& getPosition() const { return _position; }

private:
    kiln::Vec2 _position;
};

} // namespace kilnstudio
