/*
 * Appends key frames to a track and finds them by position; a null frame is not added.
 */
#include "kiln/studio/armature/MovementBoneData.h"

namespace kilnstudio {

void MovementBoneData::addFrame(FrameData* frame)
{
    if (frame)
        frames.pushBack(frame);
}

FrameData* MovementBoneData::getFrame(int index) const
{
    return index >= 0 && index < frames.size() ? frames.at(index) : nullptr;
}

} // namespace kilnstudio
