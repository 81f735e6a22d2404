#pragma once
// One tab on the edge of a tabbed popup: a frame with an icon that reports a
// touch to its owner; the owner decides which tab is selected.
#include <functional>
#include <string>

#include "kiln/2d/Sprite.h"

namespace kiln {
class EventListenerTouchOneByOne;
class Touch;
class Event;
} // namespace kiln

class PopupTab : public kiln::Sprite {
public:
    static PopupTab* create(const std::string& frameName);
    ~PopupTab() override;

    void SetIcon(const std::string& frameName);
    void SetSelected(bool selected);
    void SetTouchEnabled(bool enabled);
    bool onTouchBegan(kiln::Touch* touch, kiln::Event* event);
    void onTouchEnded(kiln::Touch* touch, kiln::Event* event);

    kiln::Sprite* GetIcon() const { return mpIcon; }
    bool IsSelected() const { return mbSelected; }

    int miTabIndex = 0;
    std::function<void(int)> mSelectionCallback;

private:
    PopupTab() = default;

    bool mbSelected = false;
    bool mbTouchEnabled = false;
    kiln::Sprite* mpIcon = nullptr;
    kiln::EventListenerTouchOneByOne* mpListener = nullptr;
};
