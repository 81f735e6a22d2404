/*
 * Copies a display's name and type; a null source or a self-copy changes nothing.
 */
#include "kiln/studio/armature/DisplayData.h"

namespace kilnstudio {

void DisplayData::copyFrom(const DisplayData* source)
{
    if (!source || source == this)
        return;
    displayName = source->displayName;
    displayType = source->displayType;
}

} // namespace kilnstudio
