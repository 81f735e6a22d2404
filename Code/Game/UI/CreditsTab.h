#pragma once
// The credits page of the almanac: a title over a dotted line and a window
// in which the credits rise without end.
#include "Almanac/AlmanacRightTab.h"

class CreditsContentsNode;
namespace kiln {
class EventListenerTouchOneByOne;
class Touch;
class Event;
} // namespace kiln

class CreditsTab : public AlmanacRightTab {
public:
    static constexpr float kScrollSeconds = 65.0f;

    static CreditsTab* create(float width, float height);
    void SetTabEnabled(bool enabled) override;
    bool onTouchBegan(kiln::Touch* touch, kiln::Event* event);
    void StartScrolling();

    CreditsContentsNode* GetContents() const { return mpContents; }
    float GetWindowTop() const { return mfWindowTop; }

private:
    CreditsTab() = default;
    bool init(float width, float height);

    CreditsContentsNode* mpContents = nullptr;
    kiln::EventListenerTouchOneByOne* mpListener = nullptr;
    float mfWidth = 0.0f;
    float mfWindowTop = 0.0f;
};
