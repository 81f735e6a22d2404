/*
 * Files a bone under its own name; null is ignored.
 */
#include "kiln/studio/armature/ArmatureData.h"

namespace kilnstudio {

void ArmatureData::addBone(BoneData* bone)
{
    if (bone)
        bones.insert(bone->name, bone);
}

} // namespace kilnstudio
