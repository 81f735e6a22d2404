#pragma once
// A bone of an armature: its rest transform and colour, its parent's name
// and the displays it can show.
#include <string>

#include "kiln/base/Vector.h"
#include "kiln/studio/armature/BaseData.h"
#include "kiln/studio/armature/DisplayData.h"

namespace kilnstudio {

class BoneData : public BaseData {
public:
    virtual bool init() { return true; }
    void addDisplay(DisplayData* display);
    // Null for an index outside the list.
    DisplayData* getDisplayData(int index) const;

    std::string name;
    std::string parentName;
    kiln::Vector<DisplayData*> displays;
};

} // namespace kilnstudio
