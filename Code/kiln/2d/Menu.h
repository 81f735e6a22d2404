#pragma once
// A full-window layer that turns one-finger touches into presses of its
// menu items.
//
// A touch that begins on an enabled, visible item is claimed (and hidden
// from the listeners below); the item under the finger is selected as the
// touch moves, and the one selected when it lifts is activated. Among
// overlapping items the one drawn on top wins. A touch that begins on no
// item passes on.
#include <string>
#include <vector>

#include "kiln/2d/Layer.h"

namespace kiln {

class MenuItem;

class Menu : public Layer {
public:
    // Autoreleased, or null when init fails. The items are added in list
    // order, each with its place in the list as its local Z order.
    static Menu* create();
    static Menu* create(const std::vector<MenuItem*>& items);

    // An empty menu.
    bool init() override;
    bool initWithArray(const std::vector<MenuItem*>& items);

    // "<Menu | Tag = %d>".
    std::string getDescription() const override;

    // Forget the selected item when it is removed.
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    // Leaving the scene mid-press releases the pressed item.
    void onExit() override;

    // A menu's colour never premultiplies.
    void setOpacityModifyRGB(bool) override {}
    bool isOpacityModifyRGB() const override { return false; }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    // A disabled menu ignores touches.
    virtual bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }

    // The item under the tracked touch; null when none.
    MenuItem* getSelectedItem() const { return _selectedItem; }
    bool isTrackingTouch() const { return _state == State::TRACKING_TOUCH; }

protected:
    enum class State { WAITING, TRACKING_TOUCH };

    Menu() = default;

    // The top-most visible, enabled item whose box (edges included) holds
    // the touch; null when none does.
    MenuItem* getItemForTouch(Touch* touch);
    // This menu and every ancestor are visible.
    bool isShownWithAncestors() const;

    bool _enabled = false;
    State _state = State::WAITING;
    // Not retained: a child of this menu while set.
    MenuItem* _selectedItem = nullptr;
};

} // namespace kiln
