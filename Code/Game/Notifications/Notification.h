#pragma once
// The node every in-game notice derives from. The notice queue builds it,
// adds it to the scene and calls Show; the notice animates in, waits, and
// when told to hide (or deciding to) animates out and ends in OnHideFinish,
// the one place that removes it and posts "Notification hidden" (193) with
// itself, so the queue can show the next one. Busy is true exactly while a
// show or hide animation runs.
#include <string>

#include "kiln/2d/Node.h"

namespace kiln {
class Event;
class EventListenerTouchOneByOne;
class RepeatForever;
class Touch;
} // namespace kiln

class MWScene;

class Notification : public kiln::Node {
public:
    // Notices draw above everything else of the scene.
    static constexpr int kNotificationZOrder = 200;

    explicit Notification(int typeId) : miTypeId(typeId) {}
    ~Notification() override;

    bool init() override;

    int GetTypeId() const { return miTypeId; }
    bool IsBusy() const { return mbBusy; }

    virtual void Show(MWScene* scene);
    virtual void Hide();
    virtual void HideIfIdle();
    virtual void SetTouchEnabled(bool on);
    // Claims every touch that reaches the notice.
    virtual bool onTouchBegan(kiln::Touch* touch, kiln::Event* event);
    virtual void onTouchEnded(kiln::Touch* touch, kiln::Event* event);
    virtual void OnShowFinish();
    virtual void OnHideFinish();

    bool IsTouchEnabled() const { return mpTouchListener != nullptr; }

    // The swaying worker figure that peeks in beside a notice, turned to the
    // screen edge of the pointer type.
    static kiln::Node* CreatePointerNode(const std::string& frameName, int pointerType);
    static kiln::RepeatForever* CreatePointerWobble();
    // The pointer type and bubble direction for a screen anchor (in units of
    // the visible size).
    static int ChoosePointerType(float x, float y);
    static int ChooseBubbleDirection(float x);

private:
    int miTypeId;
    kiln::EventListenerTouchOneByOne* mpTouchListener = nullptr;
    bool mbBusy = false;
};
