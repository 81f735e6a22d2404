#pragma once
// One display slot of a bone: the display node and the record it was built
// from, both retained.
#include "kiln/2d/Node.h"
#include "kiln/studio/armature/DisplayData.h"

namespace kilnstudio {

class DecorativeDisplay : public kiln::Ref {
public:
    static DecorativeDisplay* create();
    ~DecorativeDisplay() override;

    virtual bool init() { return true; }
    virtual void setDisplay(kiln::Node* display);
    virtual kiln::Node* getDisplay() const { return _display; }
    virtual void setDisplayData(DisplayData* data);
    virtual DisplayData* getDisplayData() const { return _displayData; }

private:
    DecorativeDisplay() = default;

    kiln::Node* _display = nullptr;
    DisplayData* _displayData = nullptr;
};

} // namespace kilnstudio
