#pragma once
// A display that is a particle system, its description file named by displayName.
#include "kiln/studio/armature/DisplayData.h"

namespace kilnstudio {

class ParticleDisplayData : public DisplayData {
public:
    ParticleDisplayData() { displayType = CS_DISPLAY_PARTICLE; }
};

} // namespace kilnstudio
