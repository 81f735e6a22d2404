#pragma once
// One display a bone can show: 0 sprite, 1 nested armature, 2 particle
// system, 3 none.
#include <string>

#include "kiln/base/Ref.h"

namespace kilnstudio {

enum DisplayType { CS_DISPLAY_SPRITE = 0, CS_DISPLAY_ARMATURE = 1, CS_DISPLAY_PARTICLE = 2, CS_DISPLAY_MAX = 3 };

class DisplayData : public kiln::Ref {
public:
    DisplayData() = default;
    virtual void copyFrom(const DisplayData* source);

    int displayType = CS_DISPLAY_MAX;
    std::string displayName;
};

} // namespace kilnstudio
