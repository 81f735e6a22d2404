#pragma once
// A display made from an image or sprite frame, with the skin's own
// transform inside its bone.
#include "kiln/studio/armature/BaseData.h"
#include "kiln/studio/armature/DisplayData.h"

namespace kilnstudio {

class SpriteDisplayData : public DisplayData {
public:
    SpriteDisplayData() { displayType = CS_DISPLAY_SPRITE; }
    void copyFrom(const DisplayData* source) override;

    BaseData skinData;
};

} // namespace kilnstudio
