#pragma once
// What the board inventory asks of the information panel above its tools:
// touch on and off, touches, where a collected resource flies to, and the
// game events the panel follows. The village inventory panel is the only one.
#include "Events/ORVEventListener.h"
#include "kiln/2d/Node.h"

namespace kiln {
class Event;
class Touch;
} // namespace kiln

class InventoryInfoNode : public kiln::Node, public ORVEventListener {
public:
    ~InventoryInfoNode() override;

    virtual void SetTouchEnabled(bool enabled) = 0;
    virtual bool onTouchBegan(kiln::Touch* touch, kiln::Event* event) = 0;
    virtual void onTouchEnded(kiln::Touch* touch, kiln::Event* event) = 0;
    // A world point.
    virtual kiln::Vec2 GetResourceSlotPosition(int resourceId) = 0;

protected:
    InventoryInfoNode() = default;
};
