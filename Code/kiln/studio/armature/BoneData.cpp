/*
 * Stores a bone's displays in the order added, so position is index; null is dropped.
 */
#include "kiln/studio/armature/BoneData.h"

namespace kilnstudio {

void BoneData::addDisplay(DisplayData* display)
{
    if (display)
        displays.pushBack(display);
}

DisplayData* BoneData::getDisplayData(int index) const
{
    return index >= 0 && index < displays.size() ? displays.at(index) : nullptr;
}

} // namespace kilnstudio
