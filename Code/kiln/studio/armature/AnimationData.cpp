/*
 * Files a movement under its name and appends that name to the ordered list.
 */
#include "kiln/studio/armature/AnimationData.h"

namespace kilnstudio {

void AnimationData::addMovement(MovementData* movement)
{
    if (!movement)
        return;
    movements.insert(movement->name, movement);
    movementNames.push_back(movement->name);
}

} // namespace kilnstudio
