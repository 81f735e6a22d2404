#pragma once
// One tab button of the almanac book, standing out of its left edge: the
// tab's picture with an icon; a touch that begins on it selects its tab
// (wherever it ends). The book moves it out further when it is selected; the
// button itself shifts its icon, pulses while highlighted and can bounce.
#include <string>

#include "Almanac/AlmanacMode.h"
#include "kiln/2d/Sprite.h"

namespace kiln {
class EventListenerTouchOneByOne;
class Touch;
class Event;
} // namespace kiln

class Almanac;

// One entry of the book's tab list.
struct AlmanacTabInfo {
    std::string tabImage;
    std::string iconImage;
    AlmanacMode mode = kAlmanacModeNone;
};

class AlmanacTab : public kiln::Sprite {
public:
    static constexpr int kHighlightActionTag = 21;

    static AlmanacTab* create(const AlmanacTabInfo& info);
    ~AlmanacTab() override;

    virtual bool onTouchBegan(kiln::Touch* touch, kiln::Event* event);
    virtual void onTouchEnded(kiln::Touch* touch, kiln::Event* event);
    virtual void onTouchCancelled(kiln::Touch* touch, kiln::Event* event);

    void SetIcon(const std::string& frameName);
    void SetSelected(bool selected);
    void SetTouchEnabled(bool enabled);
    void SetHighlighted(bool highlighted);
    void PlayBounce();

    void SetMode(AlmanacMode mode) { meMode = mode; }
    AlmanacMode GetMode() const { return meMode; }
    bool IsSelected() const { return mbSelected; }
    bool IsTouchEnabled() const { return mbTouchEnabled; }
    bool IsHighlighted() const { return mbHighlighted; }
    kiln::Sprite* GetIcon() const { return mpIcon; }
    Almanac* GetBook() const { return mpBook; }
    kiln::EventListenerTouchOneByOne* GetTouchListener() const { return mpTouchListener; }

private:
    kiln::Sprite* mpIcon = nullptr;
    bool mbSelected = false;
    bool mbTouchEnabled = false;
    bool mbHighlighted = false;
    AlmanacMode meMode = kAlmanacModeNone;
    kiln::EventListenerTouchOneByOne* mpTouchListener = nullptr;
    Almanac* mpBook = nullptr;
};
