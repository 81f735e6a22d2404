/*
 * Copies a display description, taking the skin placement only from a source that is itself a
 * SpriteDisplayData.
 */
#include "kiln/studio/armature/SpriteDisplayData.h"

namespace kilnstudio {

void SpriteDisplayData::copyFrom(const DisplayData* source)
{
    DisplayData::copyFrom(source);
    if (const auto* sprite = dynamic_cast<const SpriteDisplayData*>(source))
        skinData.copyFrom(&sprite->skinData);
}

} // namespace kilnstudio
