/*
 * Plays a looping hand gesture built from relative moves. Adding the node to a parent calls
 * setParent, which starts the loop for miAnimationType. Each loop first puts mpHand at its rest
 * offset, then presses to the node's origin and lifts back, and it must end where it began or the
 * hand would drift. The gestures run on mpHand while the fades run on the node itself, so
 * restarting a gesture leaves a fade alone.
 */
#include "Tutorial/FingerPointer.h"

#include <cmath>

#include "Localisation/LocalisationManager.h"
#include "Village/EntityBubble.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Log.h"

namespace {

// Replaces the angle the caller gave for a swipe, so GetAngle returns -10 once that loop has
// started.
constexpr float kFingerSwipeAngle = -10.f;

} // namespace

FingerPointer* FingerPointer::create(int animationType, float angleDegrees)
{
    auto* pointer = new FingerPointer();
    if (!pointer->initWithAnimationType(animationType, angleDegrees)) {
        delete pointer;
        return nullptr;
    }
    pointer->autorelease();
    return pointer;
}

// Only builds the hand; nothing moves until the node gets a parent. Without the sprite frame it
// fails, and create then returns null.
bool FingerPointer::initWithAnimationType(int animationType, float angleDegrees)
{
    if (!kiln::Node::init())
        return false;
    mfAngle = angleDegrees;
    miAnimationType = animationType;
    mpHand = kiln::Sprite::createWithSpriteFrameName("tutorial_hand.png");
    if (!mpHand) {
        kiln::log("FingerPointer: no frame tutorial_hand.png");
        return false;
    }
    // The hand is placed, turned and scaled about this point, so it is the point that meets the
    // node's origin when pressed.
    mpHand->setAnchorPoint(kiln::Vec2(0.41f, 0.95f));
    mpHand->setRotation(angleDegrees);
    addChild(mpHand, 0);
    return true;
}

kiln::Vec2 FingerPointer::RestOffset(float angleDegrees)
{
    // 0 degrees gives (0, -15), 90 gives (-15, 0), and the swipe's -10 gives about (2.6, -14.8).
    const float radians = angleDegrees * static_cast<float>(M_PI) / 180.f;
    return kiln::Vec2(-15.f * std::sin(radians), -15.f * std::cos(radians));
}

void FingerPointer::setParent(kiln::Node* parent)
{
    kiln::Node::setParent(parent);
    // Stopped on every change of parent: a second endless loop on top of the first would add its
    // moves to it. With a null parent the hand just stops.
    if (mpHand)
        mpHand->stopAllActions();
    if (parent)
        startAnimation();
}

void FingerPointer::setOpacity(GLubyte opacity)
{
    // The hand is set explicitly, so a fade running on this node reaches it at each step.
    kiln::Node::setOpacity(opacity);
    if (mpHand)
        mpHand->setOpacity(opacity);
}

void FingerPointer::startAnimation()
{
    switch (miAnimationType) {
    case kTap:
        scheduleTapAnimation();
        break;
    case kTouchAndHold:
        scheduleTouchAndHoldAnimation();
        break;
    case kSwipe:
        scheduleSwipeAnimation();
        break;
    default:
        break;
    }
}

kiln::FiniteTimeAction* FingerPointer::createPress(const kiln::Vec2& rest) const
{
    // Moves from rest to the origin: at angle 0, from (0, -15) up by 15. createRelease undoes both
    // the move and the scale, so a press and a release cancel out.
    return kiln::Spawn::create(kiln::EaseSineInOut::create(kiln::MoveBy::create(0.4f, -rest)),
                               kiln::EaseSineInOut::create(kiln::ScaleTo::create(0.4f, 0.95f)), nullptr);
}

kiln::FiniteTimeAction* FingerPointer::createRelease(const kiln::Vec2& rest) const
{
    return kiln::Spawn::create(kiln::EaseSineInOut::create(kiln::MoveBy::create(0.4f, rest)),
                               kiln::EaseSineInOut::create(kiln::ScaleTo::create(0.4f, 1.0f)), nullptr);
}

void FingerPointer::scheduleTapAnimation()
{
    if (!mpHand)
        return;
    const kiln::Vec2 rest = RestOffset(mfAngle);
    mpHand->setPosition(rest);
    mpHand->runAction(kiln::RepeatForever::create(kiln::Sequence::create(createPress(rest), createRelease(rest), nullptr)));
}

void FingerPointer::scheduleTouchAndHoldAnimation()
{
    if (!mpHand)
        return;
    // The node can be added again, and each start makes a new bubble; the old one is taken out
    // first so that they don't pile up.
    if (mpHoldBubble) {
        mpHoldBubble->stopAllActions();
        mpHoldBubble->removeFromParent();
        mpHoldBubble = nullptr;
    }
    LocalisationManager* texts = LocalisationManager::getInstance();
    // Without a LocalisationManager the key itself is shown.
    mpHoldBubble = EntityBubble::create("", texts ? texts->GetText("hold_t") : std::string("hold_t"), false);
    if (mpHoldBubble) {
        addChild(mpHoldBubble, 2);
        mpHoldBubble->setVisible(false);
        mpHoldBubble->setPosition(mpHand->getPosition() + kiln::Vec2(10, -28));
    }
    const kiln::Vec2 rest = RestOffset(mfAngle);
    mpHand->setPosition(rest);
    // One round takes 0.4 s to press, 0.87 s to hold and 0.4 s to lift. The bubble is fitted to
    // the bounds just before each show, since they may have changed since the last round.
    mpHand->runAction(kiln::RepeatForever::create(kiln::Sequence::create(
        createPress(rest), kiln::CallFunc::create([this] {
            keepHoldBubbleInside();
            if (mpHoldBubble)
                mpHoldBubble->show();
        }),
        kiln::DelayTime::create(0.87f), kiln::CallFunc::create([this] {
            // The same bubble is shown again next round, so it has to outlive this fade.
            if (mpHoldBubble)
                mpHoldBubble->fadeOutAndCleanup(false);
        }),
        createRelease(rest), nullptr)));
}

void FingerPointer::keepHoldBubbleInside()
{
    kiln::Node* frame = mpHoldBubble ? mpHoldBubble->GetFrame() : nullptr;
    if (!frame || !mHoldBubbleBounds)
        return;
    const kiln::Rect bounds = mHoldBubbleBounds();
    // Measured as the bubble rests (its pop-in starts it small).
    const kiln::Rect box = frame->getBoundingBox();
    const kiln::Vec2 at = mpHoldBubble->getPosition();
    const kiln::Vec2 low = convertToWorldSpace(at + kiln::Vec2(box.getMinX(), box.getMinY()));
    const kiln::Vec2 high = convertToWorldSpace(at + kiln::Vec2(box.getMaxX(), box.getMaxY()));
    // A box without width would mean dividing by zero below.
    if (bounds.size.width <= 0 || box.size.width <= 0 || high.x <= low.x)
        return;
    float dx = 0;
    if (high.x > bounds.getMaxX())
        dx = bounds.getMaxX() - high.x;
    // Checked after the right edge and with that shift included, so the left edge wins when the
    // bubble is wider than the bounds. Only x is corrected.
    if (low.x + dx < bounds.getMinX())
        dx = bounds.getMinX() - low.x;
    // dx is in world points, while the frame moves in its own units. A box 100 wide that covers 50
    // world points and sticks out by 10 on the right is shifted by -20. Less than half a point is
    // ignored.
    if (std::fabs(dx) >= 0.5f)
        mpHoldBubble->ShiftFrame(dx * box.size.width / (high.x - low.x));
}

void FingerPointer::scheduleSwipeAnimation()
{
    if (!mpHand)
        return;
    mfAngle = kFingerSwipeAngle;
    mpHand->setRotation(mfAngle);
    const kiln::Vec2 rest = RestOffset(mfAngle);
    // The x positions add up to a closed loop, leaving rest aside: start at 125, swipe by -250 to
    // -125, reset by +250 to 125. The press removes rest, and the second half of the swipe adds it
    // back while the other move still runs, so the two moves must add up.
    mpHand->setPosition(rest + kiln::Vec2(125, 0));
    auto* swipe = kiln::Spawn::create(
        kiln::EaseQuadraticActionOut::create(kiln::MoveBy::create(0.6f, kiln::Vec2(-250, 0))),
        kiln::EaseQuadraticActionOut::create(kiln::RotateTo::create(0.6f, -40.f)),
        kiln::Sequence::create(kiln::DelayTime::create(0.3f),
                               kiln::Spawn::create(kiln::EaseSineOut::create(kiln::MoveBy::create(0.3f, rest)),
                                                   kiln::EaseSineOut::create(kiln::ScaleTo::create(0.3f, 1.0f)),
                                                   nullptr),
                               nullptr),
        nullptr);
    // Takes no time and comes between the fade out and the fade in, so the jump back to the start
    // is not seen. It also turns the hand from -40 back to -10.
    auto* reset = kiln::Spawn::create(kiln::MoveBy::create(0, kiln::Vec2(250, 0)), kiln::RotateTo::create(0, mfAngle),
                                      nullptr);
    mpHand->runAction(kiln::RepeatForever::create(kiln::Sequence::create(
        createPress(rest), swipe, kiln::EaseSineInOut::create(kiln::FadeOut::create(0.2f)), reset,
        kiln::EaseSineInOut::create(kiln::FadeIn::create(0.3f)), nullptr)));
}

void FingerPointer::fadeIn()
{
    // Starts from the current opacity, so a pointer that should appear from nothing must be set to
    // 0 first.
    runAction(kiln::EaseSineInOut::create(kiln::FadeTo::create(0.3f, 255)));
}

void FingerPointer::fadeOut()
{
    runAction(kiln::EaseSineInOut::create(kiln::FadeTo::create(0.2f, 0)));
}

void FingerPointer::fadeOutAndRemove()
{
    // Removal waits for the fade to end. It may destroy the pointer unless something else retains
    // it, so the owner should not use it afterwards.
    runAction(kiln::Sequence::create(kiln::EaseSineInOut::create(kiln::FadeTo::create(0.2f, 0)),
                                     kiln::CallFunc::create([this] { removeFromParentAndCleanup(true); }), nullptr));
}

void FingerPointer::setFlippedX(bool flipped)
{
    // Mirrors the picture only; the rest offset and the swipe's direction stay as they are.
    if (mpHand)
        mpHand->setFlippedX(flipped);
}

void FingerPointer::centerInParent()
{
    // Works once, from the parent's present size: 200 by 100 gives (100, 50). It does nothing
    // before the node is added.
    if (kiln::Node* parent = getParent())
        setPosition(kiln::Vec2(parent->getContentSize().width / 2, parent->getContentSize().height / 2));
}
