// The game's own actions on nodes, on the engine's clock.
#include <gtest/gtest.h>

#include "UI/CustomActions.h"
#include "UI/ShaderCache.h"
#include "game/uikit/UikitFixture.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/ActionManager.h"
#include "kiln/base/AutoreleasePool.h"
#include "kiln/base/Director.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/GLProgramState.h"

using kiln::Vec2;

namespace {

class CustomActionsTest : public uikittest::UikitFixture {
protected:
    void TearDown() override
    {
        ShaderCache::destroyInstance();
        uikittest::UikitFixture::TearDown();
    }

    kiln::Node* runningNode()
    {
        kiln::Node* node = kiln::Node::create();
        runScene({node});
        return node;
    }

    // Seconds of frames at 60 per second.
    void run(double seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i)
            frame(1.0 / 60);
    }
};

kiln::BezierConfig config(Vec2 end, Vec2 control)
{
    kiln::BezierConfig c;
    c.endPosition = end;
    c.controlPoint1 = control;
    return c;
}

} // namespace

TEST_F(CustomActionsTest, QuadraticBezierByPassesThroughItsCurveAndStacksWithOtherMoves)
{
    kiln::Node* node = kiln::Node::create();
    node->setPosition(Vec2(10, 20));
    QuadraticBezierBy* move = QuadraticBezierBy::create(config({100, 0}, {50, 100}), 1.0f);
    move->startWithTarget(node);
    move->update(0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(60, 70));
    // Something else moves the node meanwhile: the curve carries it along.
    node->setPosition(node->getPosition() + Vec2(0, 5));
    move->update(1.0f);
    EXPECT_EQ(node->getPosition(), Vec2(110, 25));

    QuadraticBezierBy* back = move->reverse();
    back->startWithTarget(node);
    back->update(1.0f);
    EXPECT_EQ(node->getPosition(), Vec2(10, 25));
}

TEST_F(CustomActionsTest, QuadraticBezierToEndsAtItsPointWhereverItStarts)
{
    for (Vec2 start : {Vec2(0, 0), Vec2(-40, 300)}) {
        kiln::Node* node = kiln::Node::create();
        node->setPosition(start);
        QuadraticBezierTo* move = QuadraticBezierTo::create(config({200, 100}, {0, 300}), 2.0f);
        move->startWithTarget(node);
        move->update(1.0f);
        EXPECT_EQ(node->getPosition(), Vec2(200, 100));
        EXPECT_EQ(move->reverse(), nullptr);
    }
}

TEST_F(CustomActionsTest, TimeFlowSequenceFreezesResumesAndSpeedsUp)
{
    kiln::Node* node = runningNode();
    TimeFlowSequence* walk =
        TimeFlowSequence::create({kiln::MoveBy::create(1.0f, Vec2(60, 0)), kiln::MoveBy::create(1.0f, Vec2(0, 60))});
    ASSERT_NE(walk, nullptr);
    EXPECT_FLOAT_EQ(walk->getDuration(), 2.0f);
    node->runAction(walk);
    run(0.5);
    const Vec2 halfway = node->getPosition();
    EXPECT_NEAR(halfway.x, 30.0f, 1.5f);
    walk->mfTimeFlow = 0.0f;
    run(3.0);
    EXPECT_EQ(node->getPosition(), halfway);
    EXPECT_FALSE(walk->isDone());
    walk->mfTimeFlow = 2.0f;
    run(0.76);
    EXPECT_EQ(node->getPosition(), Vec2(60, 60));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);

    TimeFlowSequence* single = TimeFlowSequence::create({kiln::DelayTime::create(2.0f)});
    ASSERT_NE(single, nullptr);
    EXPECT_FLOAT_EQ(single->getDuration(), 2.0f);
    EXPECT_EQ(TimeFlowSequence::create({}), nullptr);
}

TEST_F(CustomActionsTest, PulsesNeverEndAndLeaveTheNodeWhereTheyStopped)
{
    kiln::Node* node = runningNode();
    PulsateScale* pulse = PulsateScale::create(0.9f, 1.1f, 0.8f);
    node->runAction(pulse);
    run(0.2);
    float lowest = 2.0f;
    float highest = 0.0f;
    for (int i = 0; i < 120; ++i) {
        frame(1.0 / 60);
        lowest = std::min(lowest, node->getScaleX());
        highest = std::max(highest, node->getScaleX());
    }
    EXPECT_FALSE(pulse->isDone());
    EXPECT_EQ(node->getNumberOfRunningActions(), 2) << "the pulse and its repeating scale";
    EXPECT_NEAR(lowest, 0.9f, 0.01f);
    EXPECT_NEAR(highest, 1.1f, 0.01f);
    node->stopAllActions();
    const float stoppedAt = node->getScaleX();
    run(1.0);
    EXPECT_EQ(node->getScaleX(), stoppedAt);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);

    kiln::Sprite* sprite = kiln::Sprite::createWithSpriteFrameName("white_8x8.png");
    node->addChild(sprite);
    sprite->runAction(PulsateOpacity::create(96, 144));
    run(0.35);
    EXPECT_NEAR(sprite->getOpacity(), 144, 2);
    GLubyte low = 255;
    for (int i = 0; i < 60; ++i) {
        frame(1.0 / 60);
        low = std::min(low, sprite->getOpacity());
    }
    EXPECT_NEAR(low, 96, 2);
    // A node removed with its pulse running takes the pulse with it.
    sprite->removeFromParentAndCleanup(true);
    run(0.1);
}

// Stopping a pulse by its tag releases it, and its release stops the
// repeating action it started on the same node: the node's last actions go
// while the action manager is still removing the first (it used to read the
// freed list), from a node's own step and from outside alike.
TEST_F(CustomActionsTest, APulseStoppedByItsTagTakesItsRepeatWithIt)
{
    kiln::Node* outside = kiln::Node::create();
    kiln::Node* stepping = kiln::Node::create();
    kiln::Node* marker = kiln::Node::create();
    runScene({outside, stepping, marker});
    for (kiln::Node* node : {outside, marker}) {
        PulsateScale* pulse = PulsateScale::create(0.9f, 1.1f, 0.8f);
        pulse->setTag(127);
        node->runAction(pulse);
    }
    PulsateOpacity* fade = PulsateOpacity::create(96, 144);
    fade->setTag(127);
    stepping->runAction(fade);
    // A call on another node stops the marker's pulse mid-update.
    stepping->runAction(kiln::Sequence::create(kiln::DelayTime::create(0.2f),
                                               kiln::CallFunc::create([marker] { marker->stopActionByTag(127); }),
                                               nullptr));
    run(0.5);
    EXPECT_EQ(outside->getNumberOfRunningActions(), 2);
    EXPECT_EQ(marker->getNumberOfRunningActions(), 0);
    const float at = outside->getScaleX();
    outside->stopActionByTag(127);
    EXPECT_EQ(outside->getNumberOfRunningActions(), 0);
    run(0.5);
    EXPECT_EQ(outside->getScaleX(), at);
    stepping->stopActionByTag(127);
    EXPECT_EQ(stepping->getNumberOfRunningActions(), 0);
}

// A pulse that starts its repeat on a node, whose node is then cleaned up
// and let go in the same frame, is itself freed only when the frame's
// autorelease pool empties: its end must not reach into the freed node.
// (Under AddressSanitizer the old pulses read the freed node here.)
TEST_F(CustomActionsTest, APulseFreedAfterItsNodeInTheSameFrameLeavesTheNodeAlone)
{
    struct Case {
        const char* what;
        kiln::Action* (*make)();
    };
    for (const Case& c : {Case{"scale", [] { return static_cast<kiln::Action*>(PulsateScale::create(0.9f, 1.1f, 0.8f)); }},
                          Case{"opacity", [] { return static_cast<kiln::Action*>(PulsateOpacity::create(96, 144)); }}}) {
        SCOPED_TRACE(c.what);
        // A picture on the screen that its caller also holds.
        kiln::Node* node = runningNode();
        node->retain();
        kiln::PoolManager::getInstance()->getCurrentPool()->clear();
        node->runAction(c.make());
        // Two steps of the action manager within the frame: the pulse's first
        // step only starts its clock.
        for (int step = 0; step < 2; ++step)
            kiln::Director::getInstance()->getActionManager()->update(0.5f);
        ASSERT_EQ(node->getNumberOfRunningActions(), 2) << "the pulse has started its repeat";
        // Taken off the screen and let go in the same frame.
        node->removeFromParentAndCleanup(true);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0);
        node->release();
        // The pool empties at the frame's end and frees the pulse.
        frame(1.0 / 60);
    }
}

TEST_F(CustomActionsTest, OverlayAlphaDarkensAnOverlaidSprite)
{
    ShaderCache::create();
    kiln::Sprite* sprite = kiln::Sprite::createWithSpriteFrameName("red_8x8.png");
    sprite->setScale(5.0f);
    sprite->setPosition(Vec2(40, 40));
    sprite->setGLProgramState(
        kiln::GLProgramState::create(kiln::GLProgramCache::getInstance()->getGLProgram("OverlayShader")));
    sprite->getGLProgramState()->setUniformVec4("u_overlayColor", kiln::Vec4(0, 0, 0, 0));
    runScene({sprite});
    expectPixelsOfNextFrame({{40, 40, testsupport::kRed, "no overlay yet"}});
    sprite->runAction(OverlayShaderOpacityAction::create(0.0f, 1.0f, 0.5f));
    run(0.6);
    expectPixelsOfNextFrame({{40, 40, testsupport::kBlack, "full black overlay"}});
    EXPECT_EQ(OverlayShaderOpacityAction::create(0, 1, 1)->reverse(), nullptr);
}
