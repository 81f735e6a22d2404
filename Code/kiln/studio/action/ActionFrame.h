#pragma once
// One keyframe of one property of a UI timeline: its index on the timeline,
// its easing and (in the kinds) its value. A frame makes the engine action
// that takes a widget to its value over a duration, eased.
#include <vector>

#include "kiln/base/Ref.h"

namespace kiln {
class ActionInterval;
}

namespace kilnstudio {

enum class FrameType { Move = 0, Scale = 1, Rotate = 2, Tint = 3, Fade = 4 };

class ActionFrame : public kiln::Ref {
public:
    ActionFrame() = default;

    // The base kind makes no action (logged).
    virtual kiln::ActionInterval* getAction(float duration);
    virtual kiln::ActionInterval* getAction(float duration, ActionFrame* from);
    virtual void setEasingParameters(const std::vector<float>& parameters) { _easingParameters = parameters; }
    // Wraps the action in the easing of this frame's type; types outside
    // -1..30 ease nothing. The Bezier easing (-1) needs four parameters and
    // stays linear with fewer.
    virtual kiln::ActionInterval* applyEasing(kiln::ActionInterval* action);

    void setFrameIndex(int index) { _frameIndex = index; }
    int getFrameIndex() const { return _frameIndex; }
    void setFrameType(int type) { _frameType = type; }
    int getFrameType() const { return _frameType; }
    void setEasingType(int type) { _easingType = type; }
    int getEasingType() const { return _easingType; }
    const std::vector<float>& getEasingParameters() const { return _easingParameters; }

protected:
    int _frameType = 0;
    int _frameIndex = 0;
    int _easingType = 0;
    std::vector<float> _easingParameters;
};

} // namespace kilnstudio
