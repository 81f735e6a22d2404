#pragma once
// One display slot of a bone: the display node and the record it was built
// from and the collision outlines of its texture, all retained.
#include "kiln/2d/Node.h"
#include "kiln/studio/armature/ColliderDetector.h"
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
    virtual void setColliderDetector(ColliderDetector* detector);
    virtual ColliderDetector* getColliderDetector() const { return _colliderDetector; }

private:
    DecorativeDisplay() = default;

    kiln::Node* _display = nullptr;
    DisplayData* _displayData = nullptr;
    ColliderDetector* _colliderDetector = nullptr;
};

} // namespace kilnstudio
