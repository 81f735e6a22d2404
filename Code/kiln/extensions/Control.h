#pragma once
// The base of the extension controls (button, slider, edit box): a layer
// with an enabled, a selected and a highlighted flag, a state, a touch
// listener that swallows the touches it claims, and a target-action table
// that sends control events to the handlers registered for them.
//
// Handlers may add or remove handlers while an event is being sent: the
// dispatch walks a copy of the list, calls only entries still registered,
// and leaves entries added meanwhile for the next dispatch.
#include <unordered_map>

#include "kiln/2d/Layer.h"
#include "kiln/base/Vector.h"
#include "kiln/extensions/Invocation.h"

namespace kiln::extension {

class Control : public Layer {
public:
    using EventType = ControlEventType;
    using Handler = ControlHandler;

    // Single bits too, so that they can key per-state tables.
    enum class State : int {
        NORMAL = 1,
        HIGHLIGHTED = 1 << 1,
        DISABLED = 1 << 2,
    };

    static Control* create();

    ~Control() override;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    bool init() override;

    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() const { return _enabled; }
    virtual void setSelected(bool selected);
    virtual bool isSelected() const { return _selected; }
    virtual void setHighlighted(bool highlighted);
    virtual bool isHighlighted() const { return _highlighted; }
    // Subclasses lay themselves out here.
    virtual void needsLayout() {}
    virtual void sendActionsForControlEvents(EventType controlEvents);
    // Each bit of the set, lowest first.
    virtual void addTargetWithActionForControlEvents(Ref* target, Handler action, EventType controlEvents);
    virtual void removeTargetWithActionForControlEvents(Ref* target, Handler action, EventType controlEvents);
    // The touch in this node's space.
    virtual Vec2 getTouchLocation(Touch* touch);
    // Within the bounding box (edges included), in the parent's space.
    virtual bool isTouchInside(Touch* touch);
    virtual State getState() const { return _state; }

    // One event. The same pair may be added more than once.
    void addTargetWithActionForControlEvent(Ref* target, Handler action, EventType controlEvent);
    // A null target or action matches any; both null empty the list.
    void removeTargetWithActionForControlEvent(Ref* target, Handler action, EventType controlEvent);
    // False when any ancestor is hidden.
    bool hasVisibleParents() const;
    // The entries registered for one event, in order.
    const Vector<Invocation*>& dispatchListForControlEvent(EventType controlEvent);

    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() const override { return _isOpacityModifyRGB; }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

protected:
    Control();

    bool _enabled = false;
    bool _selected = false;
    bool _highlighted = false;
    std::unordered_map<int, Vector<Invocation*>> _dispatchTable;
    bool _isOpacityModifyRGB = false;
    State _state = State::NORMAL;
};

} // namespace kiln::extension
