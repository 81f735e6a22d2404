#pragma once
// An armature: its bones by name and the format version it was read from.
#include <string>

#include "kiln/base/Ref.h"
#include "kiln/studio/armature/BoneData.h"
#include "kiln/studio/armature/RetainedMap.h"

namespace kilnstudio {

class ArmatureData : public kiln::Ref {
public:
    bool init() { return true; }
    // Replaces (and releases) a bone already under the name.
    void addBone(BoneData* bone);
    BoneData* getBone(const std::string& boneName) const { return bones.at(boneName); }

    std::string name;
    RetainedMap<BoneData> bones;
    float dataVersion = 0.1f;
};

} // namespace kilnstudio
