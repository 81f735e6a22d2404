// The tutorial's pointing hand and arrow, placed in the first village as the
// scripts place them: the loops start when the node is added and stop when
// it is taken away, the swipe always turns the same way, the hold bubble is
// one, fades reach the hand but not the bubble, and the arrow's frame stays
// valid however often arrows come and go.
#include <gtest/gtest.h>

#include <cmath>

#include "Tutorial/FingerPointer.h"
#include "Tutorial/TutorialArrow.h"
#include "Village/EntityBubble.h"
#include "Village/VillageScene.h"
#include "game/support/GameRoad.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrameCache.h"

namespace {

// SetUp walks the game to its first village and hangs a plain holder node there, and the tests add
// their pointers and arrows to that holder. A fatal failure in SetUp skips the test body but still
// runs TearDown, so holder_ may be null there.
class TutorialPointersTest : public gametest::GameRoad {
protected:
    void SetUp() override
    {
        GameRoad::SetUp();
        village_ = reachTheFirstVillage();
        ASSERT_NE(village_, nullptr);
        holder_ = kiln::Node::create();
        // The size gives centerInParent something to measure: half of 200 by 100 is the (100, 50)
        // the first test expects.
        holder_->setContentSize(kiln::Size(200, 100));
        village_->addChild(holder_, 300);
    }
    void TearDown() override
    {
        // The holder goes first, while the village it hangs in still stands; GameRoad::TearDown
        // comes after.
        if (holder_)
            holder_->removeFromParent();
        GameRoad::TearDown();
    }
    // Counts the bubbles among the children themselves, because GetHoldBubble returns a single
    // pointer and could not show a second one left beside it.
    static int bubbles(FingerPointer* pointer)
    {
        int count = 0;
        for (kiln::Node* child : pointer->getChildren())
            count += dynamic_cast<EntityBubble*>(child) ? 1 : 0;
        return count;
    }

    VillageScene* village_ = nullptr;
    kiln::Node* holder_ = nullptr;
};

TEST_F(TutorialPointersTest, TheLoopRunsOnlyWhileThePointerHasAParent)
{
    FingerPointer* pointer = FingerPointer::create(FingerPointer::kTap, 30);
    ASSERT_NE(pointer, nullptr);
    // No parent holds the pointer yet, so the test keeps its own reference over the frames of
    // runFor and gives it up once the holder has the node.
    pointer->retain();
    kiln::Sprite* hand = pointer->GetHand();
    runFor(0.5);
    EXPECT_EQ(hand->getPosition(), kiln::Vec2::ZERO) << "never added: still";
    EXPECT_EQ(hand->getNumberOfRunningActions(), 0);

    holder_->addChild(pointer);
    pointer->release();
    pointer->centerInParent();
    EXPECT_EQ(pointer->getPosition(), kiln::Vec2(100, 50));
    const kiln::Vec2 rest = FingerPointer::RestOffset(30);
    // The hand rests 15 units from the point: for 30 degrees, -15 * sin 30 = -7.5 and -15 * cos 30
    // = -12.99.
    EXPECT_NEAR(rest.x, -7.5f, 0.01f);
    EXPECT_NEAR(rest.y, -12.99f, 0.01f);
    EXPECT_EQ(hand->getPosition(), rest) << "the loop starts at rest";
    runFor(0.4);
    EXPECT_LT(hand->getPosition().length(), 1.f) << "pressed: the fingertip on the point";
    EXPECT_NEAR(hand->getScale(), 0.95f, 0.01f);
    runFor(0.4);
    EXPECT_LT(hand->getPosition().distance(rest), 1.f) << "released";

    // Removal drops the parent's reference; this one keeps the hand readable until the last check.
    pointer->retain();
    pointer->removeFromParent();
    const kiln::Vec2 frozen = hand->getPosition();
    runFor(0.3);
    EXPECT_EQ(hand->getPosition(), frozen) << "taken away: the hand stops";
    pointer->release();
}

TEST_F(TutorialPointersTest, TheSwipeRestsAtMinusTenAndTurnsToMinusForty)
{
    // The angle passed in must not matter to a swipe, so three different ones have to give the
    // same -10 degrees.
    for (float angle : {0.f, 45.f, -120.f}) {
        FingerPointer* pointer = FingerPointer::create(FingerPointer::kSwipe, angle);
        ASSERT_NE(pointer, nullptr);
        pointer->setFlippedX(true);
        holder_->addChild(pointer);
        kiln::Sprite* hand = pointer->GetHand();
        EXPECT_FLOAT_EQ(pointer->GetAngle(), -10.f) << angle;
        EXPECT_FLOAT_EQ(hand->getRotation(), -10.f) << angle;
        const kiln::Vec2 start = hand->getPosition();
        // The swipe begins 125 to the right of the rest offset for -10 degrees, whose x is 15 *
        // sin 10 = 2.605.
        EXPECT_NEAR(start.x, 125 + 2.605f, 0.01f);
        // The turn to -40 is reached at 1.0 s, and the 0.5 s run further down completes a cycle of
        // 1.5 s.
        runFor(0.4 + 0.6);
        EXPECT_NEAR(hand->getRotation(), -40.f, 0.5f) << angle;
        EXPECT_LT(hand->getPositionX(), start.x - 200) << "towards negative x, flipped or not";
        runFor(0.5);
        EXPECT_LT(hand->getPosition().distance(start), 1.f) << "the cycle ends where it began";
        pointer->removeFromParent();
    }
}

TEST_F(TutorialPointersTest, AnUnknownTypeShowsAStillHand)
{
    FingerPointer* pointer = FingerPointer::create(7, 0);
    ASSERT_NE(pointer, nullptr);
    holder_->addChild(pointer);
    runFor(0.5);
    EXPECT_EQ(pointer->GetHand()->getNumberOfRunningActions(), 0);
    EXPECT_EQ(pointer->GetHand()->getPosition(), kiln::Vec2::ZERO);
}

TEST_F(TutorialPointersTest, TheHoldBubbleIsOneAndOnlyTheHandFades)
{
    FingerPointer* pointer = FingerPointer::create(FingerPointer::kTouchAndHold, -40);
    ASSERT_NE(pointer, nullptr);
    holder_->addChild(pointer);
    ASSERT_NE(pointer->GetHoldBubble(), nullptr);
    EXPECT_EQ(pointer->GetHoldBubble()->getPosition(), kiln::Vec2(10, -28));
    // Leaving and entering again runs the start of the loop twice on one pointer, which is where a
    // second bubble could appear.
    pointer->retain();
    pointer->removeFromParent();
    holder_->addChild(pointer);
    pointer->release();
    EXPECT_EQ(bubbles(pointer), 1) << "added again: one bubble";
    runFor(0.5);
    EXPECT_TRUE(pointer->GetHoldBubble()->isVisible()) << "shown while pressed";

    const GLubyte bubbleOpacity = pointer->GetHoldBubble()->getOpacity();
    pointer->setOpacity(0);
    pointer->fadeIn();
    // At 0.15 s the fade must be part of the way, and at 0.35 s complete.
    runFor(0.15);
    EXPECT_GT(pointer->GetHand()->getOpacity(), 0);
    EXPECT_LT(pointer->GetHand()->getOpacity(), 255);
    runFor(0.2);
    EXPECT_EQ(pointer->GetHand()->getOpacity(), 255);
    EXPECT_EQ(pointer->GetHoldBubble()->getOpacity(), bubbleOpacity);

    // The pointer may be gone after this fade, so the check asks the holder for its children and
    // leaves the pointer alone.
    pointer->fadeOutAndRemove();
    runFor(0.3);
    EXPECT_EQ(holder_->getChildrenCount(), 0);
}

TEST_F(TutorialPointersTest, ArrowsKeepTheirFrameThoughTheCacheLetsItGo)
{
    TutorialArrow* first = TutorialArrow::create();
    ASSERT_NE(first, nullptr);
    holder_->addChild(first);
    first->fadeIn();
    // The opacity is read before a frame has run: fadeIn itself has to set it to 0, or the arrow
    // would flash.
    EXPECT_EQ(first->getOpacity(), 0);
    runFor(0.35);
    EXPECT_EQ(first->getOpacity(), 255);
    first->removeFromParent();
    // The sheet's frames dropped from the cache: the held frame still draws.
    kiln::SpriteFrameCache::getInstance()->removeSpriteFrameByName("tutorial_arrow.png");
    TutorialArrow* second = TutorialArrow::create();
    ASSERT_NE(second, nullptr) << "made from the held frame";
    holder_->addChild(second);
    auto* sprite = dynamic_cast<kiln::Sprite*>(second->getChildren().at(0));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getPosition(), kiln::Vec2(0, 20));
    // The bob takes the sprite from y 20 down to 0 in 0.4 s; the next 0.4 s bring in the second
    // half before the fade is asked for.
    runFor(0.4);
    EXPECT_NEAR(sprite->getPositionY(), 0.f, 1.f) << "the tip at the origin half-way";
    runFor(0.4);
    frame();
    second->fadeOut();
    runFor(0.3);
    EXPECT_EQ(second->getOpacity(), 0);
}

} // namespace
