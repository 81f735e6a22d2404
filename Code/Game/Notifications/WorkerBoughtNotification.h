#pragma once
// The notice of a newly hired worker: the worker rises from the bottom of
// the screen with a speech bubble of what it does (N pieces of a group into
// one resource, N pieces of one group into one of the next, or a plain
// "hired" text), the number counting to its new value. Shortly after it has
// appeared the bubble shrinks away and the worker's sprite is handed to the
// village, which lets the worker jump into the village.
#include <functional>
#include <string>

#include "Notifications/Notification.h"
#include "kiln/math/Vec2.h"

namespace kiln {
class Sprite;
}
class SpeechBubble;

class WorkerBoughtNotification : public Notification {
public:
    static constexpr int kTypeId = 1000;
    // The child of the pointer node that is the worker's sprite.
    static constexpr int kWorkerSpriteTag = 1010;
    // The auto-hide's action.
    static constexpr int kAutoHideActionTag = 123;
    enum State { kShown = 0, kHiding = 1, kHidden = 2 };

    static WorkerBoughtNotification* createForResource(int workerId, int resourceId, int count, int change);
    static WorkerBoughtNotification* createForPuzzleGroup(int workerId, int puzzleGroupId, int count, int change);
    static WorkerBoughtNotification* createForWorker(int workerId);

    static kiln::Node* createSpeechBubbleContents(const std::string& leftImage, const std::string& rightImage,
                                                  int count, int change, int sound);
    static kiln::Node* createHiredContents();
    static SpeechBubble* createSpeechBubble(kiln::Node* content, int pointerType, int bubbleDirection);

    void choosePointerLayout(const kiln::Vec2& anchor);

    void Show(MWScene* scene) override;
    void Hide() override;
    void OnShowFinish() override;
    void OnHideFinish() override;
    bool onTouchBegan(kiln::Touch* touch, kiln::Event* event) override;
    void onTouchEnded(kiln::Touch* touch, kiln::Event* event) override;
    void HideAndJumpWorker();
    void hideWithCallback(const std::function<void()>& done);

    void SetOnWorkerReleased(std::function<void(kiln::Sprite*)> released) { mOnWorkerReleased = std::move(released); }
    int GetState() const { return miState; }
    int GetPointerType() const { return miPointerType; }
    int GetBubbleDirection() const { return miBubbleDirection; }
    kiln::Node* GetContent() const { return mpContent; }
    kiln::Node* GetPointer() const { return mpPointer; }
    SpeechBubble* GetBubble() const { return mpBubble; }
    const kiln::Vec2& GetMoveBy() const { return mMoveBy; }

    // The picture of a puzzle in a bubble: its group's picture when the
    // atlas has one, else its own.
    static std::string PuzzlePicture(int puzzleId);
    // The sound of a group's lowest-numbered puzzle; 0 for an unknown or
    // empty group.
    static int GroupSound(int groupId);

private:
    WorkerBoughtNotification() : Notification(kTypeId) {}
    // The build shared by the three kinds; the content is made by the kind.
    bool initWithContent(int workerId, const std::function<kiln::Node*()>& makeContent);

    int miWorkerId = -1;
    int miResourceId = -1;
    int miPuzzleGroupId = -1;
    int miCount = -1;
    int miChange = -1;
    int miState = kHidden;
    int miPointerType = 4;
    int miBubbleDirection = 8;
    SpeechBubble* mpBubble = nullptr;
    kiln::Node* mpContent = nullptr;
    kiln::Node* mpPointer = nullptr;
    kiln::Vec2 mMoveBy;
    kiln::Vec2 mBubbleScale;
    bool mbAutoHide = true;
    std::function<void(kiln::Sprite*)> mOnWorkerReleased;
};
