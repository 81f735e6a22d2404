#pragma once
// One key frame of one bone in a movement: transform, colour, timing,
// easing, display, blending and the events it raises.
#include <string>
#include <vector>

#include "kiln/renderer/Types.h"
#include "kiln/studio/armature/BaseData.h"

namespace kilnstudio {

class FrameData : public BaseData {
public:
    FrameData();
    // Copies the transform, colour, timing, easing, display and blending; not
    // the frame index or the texts.
    void copyFrom(const BaseData* source) override;

    int frameIndex = 0;
    int duration = 1;
    int easing = 0;
    int easingParamCount = 0;
    // Owned; its size is easingParamCount.
    std::vector<float> easingParams;
    bool tweened = true;
    int displayIndex = 0;
    kiln::BlendFunc blendFunc;
    std::string eventName;
    std::string movementName;
    std::string soundName;
    std::string soundEffectName;
};

} // namespace kilnstudio
