#pragma once
// The tutorial's pointing hand: it acts out a gesture over the point where
// it stands (0 tap, 1 touch and hold, 2 swipe towards negative x). Its loop
// runs while it has a parent and starts again each time it is added. It
// takes no touches and knows nothing of the tutorial's state.
#include <functional>

#include "kiln/2d/Node.h"
#include "kiln/math/Geometry.h"
#include "kiln/math/Vec2.h"

namespace kiln {
class FiniteTimeAction;
class Sprite;
} // namespace kiln
class EntityBubble;

class FingerPointer : public kiln::Node {
public:
    static constexpr int kTap = 0;
    static constexpr int kTouchAndHold = 1;
    static constexpr int kSwipe = 2;

    static FingerPointer* create(int animationType, float angleDegrees);
    virtual bool initWithAnimationType(int animationType, float angleDegrees);

    void setParent(kiln::Node* parent) override;
    void setOpacity(GLubyte opacity) override;

    void startAnimation();
    void scheduleTapAnimation();
    void scheduleTouchAndHoldAnimation();
    void scheduleSwipeAnimation();
    void fadeIn();
    void fadeOut();
    void fadeOutAndRemove();
    void setFlippedX(bool flipped);
    void centerInParent();

    // Where the hand rests for an angle: (0, -15) turned clockwise by it.
    static kiln::Vec2 RestOffset(float angleDegrees);

    int GetAnimationType() const { return miAnimationType; }
    float GetAngle() const { return mfAngle; }
    kiln::Sprite* GetHand() const { return mpHand; }
    EntityBubble* GetHoldBubble() const { return mpHoldBubble; }
    // The box, in world points, the touch-and-hold bubble keeps inside each
    // time it shows (a list that cuts off what passes its edges); none: the
    // bubble stands where the hand puts it.
    void SetHoldBubbleBounds(std::function<kiln::Rect()> worldBounds) { mHoldBubbleBounds = std::move(worldBounds); }

private:
    // The hand pressing down (by -rest) and lifting back (by rest).
    kiln::FiniteTimeAction* createPress(const kiln::Vec2& rest) const;
    kiln::FiniteTimeAction* createRelease(const kiln::Vec2& rest) const;
    void keepHoldBubbleInside();

    kiln::Sprite* mpHand = nullptr;
    EntityBubble* mpHoldBubble = nullptr;
    std::function<kiln::Rect()> mHoldBubbleBounds;
    float mfAngle = 0;
    int miAnimationType = 0;
};
