#pragma once
// The track of one bone in one movement: its key frames, delay and scale.
#include <string>

#include "kiln/base/Vector.h"
#include "kiln/studio/armature/FrameData.h"

namespace kilnstudio {

class MovementBoneData : public kiln::Ref {
public:
    virtual bool init() { return true; }
    void addFrame(FrameData* frame);
    // Null for an index outside the list.
    FrameData* getFrame(int index) const;

    float delay = 0.0f;
    float scale = 1.0f;
    float duration = 0.0f;
    std::string name;
    kiln::Vector<FrameData*> frames;
};

} // namespace kilnstudio
