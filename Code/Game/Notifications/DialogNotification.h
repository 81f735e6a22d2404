#pragma once
// A speaker peeks in from a screen edge and says one line of a dialog
// (notice kind 1007, the tutorial's lines), or tells what a watched
// rewarded ad brought (kind 1011). It slides in, waits for a tap anywhere,
// slides out and runs its on-dismissed function before the queue hears it
// has hidden.
#include <functional>

#include "Notifications/Notification.h"
#include "Notifications/WorkerNoticeLayout.h"
#include "kiln/math/Vec2.h"

class DialogDefinition;

class DialogNotification : public Notification {
public:
    // Null when the dialog has no line of that index.
    static DialogNotification* create(DialogDefinition* dialog, int sectionIndex, std::function<void()> onDismissed);
    static DialogNotification* createForAdReward(int currencyType, int layoutCode, int amount,
                                                 std::function<void()> onDismissed);
    // Where on the screen a line's position code puts the speaker (in units
    // of the visible size).
    static kiln::Vec2 GetLayoutAnchor(int code);

    ~DialogNotification() override;

    DialogDefinition* GetDialog() const { return mpDialog; }
    int GetSectionIndex() const { return miSectionIndex; }
    int GetStyle() const { return miStyle; }
    bool IsHidden() const { return mbHidden; }
    kiln::Node* GetBubble() const;
    kiln::Node* GetContent() const { return mLayout.content; }
    // The speaker who peeks in from the screen's edge.
    kiln::Node* GetSpeaker() const { return mLayout.pointer; }

    void Show(MWScene* scene) override;
    void Hide() override;
    bool onTouchBegan(kiln::Touch* touch, kiln::Event* event) override;
    void OnShowFinish() override;
    void OnHideFinish() override;

    // Each launch: the herald's next line plays the first voice of its list.
    static void ResetSpeakerSounds();

private:
    explicit DialogNotification(int typeId) : Notification(typeId) {}

    kiln::Node* createDialogContent(int style);
    static kiln::Node* createAdRewardContent(int currencyType, int amount);

    DialogDefinition* mpDialog = nullptr;
    int miSectionIndex = -1;
    std::function<void()> mOnDismissed;
    bool mbHidden = true;
    int miStyle = 1;
    WorkerNoticeLayout mLayout;
};
