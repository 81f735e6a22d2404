#pragma once
// A display that is a nested armature, named by displayName.
#include "kiln/studio/armature/DisplayData.h"

namespace kilnstudio {

class ArmatureDisplayData : public DisplayData {
public:
    ArmatureDisplayData() { displayType = CS_DISPLAY_ARMATURE; }
};

} // namespace kilnstudio
