#pragma once
// A texture entry of an armature description: its pivot (a fraction of its
// size) and its collision contours.
#include <string>

#include "kiln/base/Vector.h"
#include "kiln/studio/armature/ContourData.h"

namespace kilnstudio {

class TextureData : public kiln::Ref {
public:
    virtual bool init() { return true; }
    void addContour(ContourData* contour)
    {
        if (contour)
            contours.pushBack(contour);
    }

    float height = 0.0f;
    float width = 0.0f;
    float pivotX = 0.5f;
    float pivotY = 0.5f;
    std::string name;
    kiln::Vector<ContourData*> contours;
};

} // namespace kilnstudio
