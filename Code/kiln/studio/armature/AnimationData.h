#pragma once
// The movements of an armature, by name and in the order they were added.
#include <string>
#include <vector>

#include "kiln/studio/armature/MovementData.h"
#include "kiln/studio/armature/RetainedMap.h"

namespace kilnstudio {

class AnimationData : public kiln::Ref {
public:
    // Replaces (and releases) a movement already under the name; the name is
    // listed again either way.
    void addMovement(MovementData* movement);
    MovementData* getMovement(const std::string& movementName) const { return movements.at(movementName); }
    int getMovementCount() const { return static_cast<int>(movements.size()); }

    std::string name;
    RetainedMap<MovementData> movements;
    std::vector<std::string> movementNames;
};

} // namespace kilnstudio
