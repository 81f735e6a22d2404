#pragma once
// A component that receives its owner's per-frame update and, through
// InputDelegate, touches, keys and the accelerometer.
#include "kiln/2d/Component.h"
#include "kiln/studio/component/InputDelegate.h"

namespace kilnstudio {

class ComController : public kiln::Component, public InputDelegate {
public:
    static ComController* create();
    static kiln::Ref* createInstance();

    bool init() override { return true; }
    // Schedules the owner's update, so its components get update each frame.
    void onEnter() override;

protected:
    ComController();
};

} // namespace kilnstudio
