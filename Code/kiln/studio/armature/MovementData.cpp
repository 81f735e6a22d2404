/*
 * Files a track under the name it has when added.
 */
#include "kiln/studio/armature/MovementData.h"

namespace kilnstudio {

void MovementData::addMovementBone(MovementBoneData* track)
{
    if (track)
        movementBones.insert(track->name, track);
}

} // namespace kilnstudio
