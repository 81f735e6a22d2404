#pragma once
// One movement (a named clip): its timing, looping and easing, and one track
// per bone.
#include <string>

#include "kiln/studio/armature/MovementBoneData.h"
#include "kiln/studio/armature/RetainedMap.h"

namespace kilnstudio {

class MovementData : public kiln::Ref {
public:
    // Replaces (and releases) a track already under the name.
    void addMovementBone(MovementBoneData* track);
    MovementBoneData* getMovementBone(const std::string& boneName) const { return movementBones.at(boneName); }

    std::string name;
    int duration = 0;
    float scale = 1.0f;
    int transitionFrames = 0;
    int tweenFrames = 0;
    bool loop = true;
    int easing = 0;
    RetainedMap<MovementBoneData> movementBones;
};

} // namespace kilnstudio
