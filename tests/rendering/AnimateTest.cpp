// The frame-animation action on a sprite: which frames each update shows
// (split times, loops, unequal units, catching up on a slow frame), the
// restored frame, the frame-displayed notification, reverse and clone, and
// targets that are not sprites.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <utility>
#include <vector>

#include "SpriteFixture.h"
#include "kiln/2d/ActionManager.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Animation.h"
#include "kiln/2d/Node.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventCustom.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerCustom.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"

namespace {

using kiln::Animate;
using kiln::Animation;
using kiln::AnimationFrame;
using kiln::Rect;
using kiln::SpriteFrame;
using kiln::Value;
using kiln::ValueMap;
using kiln::Vector;

using Shown = std::vector<int>;

// The texture x of the sprite's rectangle before any frame is shown; the
// frames made here show x = 0, 1, 2...
constexpr int kOriginal = 7;

// Records the x of every sprite frame it is told to show.
class RecordingSprite : public kiln::Sprite {
public:
    // Returns an autoreleased sprite: the reference from new passes to the pool, so callers must
    // not release it. Its rectangle starts at x = 7, which no frame in these tests uses, so an
    // untouched or restored sprite can be told from an animated one.
    static RecordingSprite* create(kiln::Texture2D* texture)
    {
        auto* sprite = new RecordingSprite();
        sprite->initWithTexture(texture, Rect(kOriginal, 0, 1, 1));
        sprite->autorelease();
        return sprite;
    }

    using Sprite::setSpriteFrame;
    // Logs the frame, then forwards it, so the sprite really changes and showing() agrees with the
    // last entry. The using-declaration above keeps the base class's other overloads visible,
    // which this override would otherwise hide.
    void setSpriteFrame(SpriteFrame* frame) override
    {
        shown.push_back(static_cast<int>(frame->getRect().origin.x));
        Sprite::setSpriteFrame(frame);
    }

    // Reads the sprite's rectangle rather than the log, so it also sees changes that do not pass
    // through setSpriteFrame, such as a test's own setTextureRect.
    int showing() const { return static_cast<int>(getTextureRect().origin.x); }

    // Grows until a test clears it. The tests clear it before each update, so a step is compared
    // with that update's frames alone.
    Shown shown;
};

// One update of a run and the frames it must show, in order.
struct Step {
    // In play() this is progress from 0 to 1 over all loops together; in
    // RunsThroughTheActionManager it is the seconds passed since the previous update.
    float t;
    // Order and repeats count; an empty list means the update must not set a frame at all.
    Shown shown;
};

// Gives each test a texture and a recording sprite. Both pointers are plain and add no reference,
// so the sprite is valid only as long as the autorelease pool or something else holds it.
class AnimateTest : public testsupport::SpriteFixture {
protected:
    void SetUp() override
    {
        // Must come first: the next line already uses the director and its texture cache.
        SpriteFixture::SetUp();
        _texture = _director->getTextureCache()->addImage("sheet.png");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a
        // null _sprite.
        ASSERT_NE(_texture, nullptr);
        _sprite = RecordingSprite::create(_texture);
    }

    // Frame i shows x = i and lasts units[i]; infos[i], when given, is its
    // user information.
    Animation* animation(const std::vector<float>& units, float delayPerUnit, unsigned int loops,
                         const std::vector<ValueMap>& infos = {})
    {
        Vector<AnimationFrame*> frames;
        for (size_t i = 0; i < units.size(); ++i) {
            SpriteFrame* spriteFrame = SpriteFrame::createWithTexture(_texture, Rect(static_cast<float>(i), 0, 1, 1));
            // infos may be shorter than units; frames past its end get an empty map. One map for
            // four frames gives only frame 0 user information.
            frames.pushBack(AnimationFrame::create(spriteFrame, units[i], i < infos.size() ? infos[i] : ValueMap()));
        }
        return Animation::create(frames, delayPerUnit, loops);
    }

    // Starts the action on the sprite and checks what each update shows.
    void play(Animate* animate, const std::vector<Step>& steps, const std::string& label)
    {
        // A fatal assertion leaves this helper only, and the calling test goes on. A test that
        // uses the action itself afterwards needs its own check.
        ASSERT_NE(animate, nullptr) << label;
        // Drives the action directly, without the action manager, so each t reaches update()
        // unscaled. The action is not stopped at the end: tests about restoring call stop()
        // themselves.
        animate->startWithTarget(_sprite);
        for (const Step& step : steps) {
            _sprite->shown.clear();
            animate->update(step.t);
            EXPECT_EQ(_sprite->shown, step.shown) << label << " at t = " << step.t;
        }
    }

    kiln::Texture2D* _texture = nullptr;
    RecordingSprite* _sprite = nullptr;
};

TEST_F(AnimateTest, EachUpdateShowsTheFramesWhoseStartItHasReached)
{
    // A frame starts at the units before it divided by the total, and each loop takes an equal
    // share of t. With four equal frames and two loops, frame i of loop k starts at k/2 + i/8, so
    // t = 0.625 is frame 1 of the second loop. In the last case t = 0.9 of three loops is 2.7
    // loops in: the skipped loop is dropped and frames 0 and 1 of the third show once.
    const struct {
        const char* label;
        std::vector<float> units;
        unsigned int loops;
        std::vector<Step> steps;
    } cases[] = {
        {"four frames of one unit start at 0, 0.25, 0.5 and 0.75",
         {1, 1, 1, 1},
         1,
         {{0, {0}}, {0.2f, {}}, {0.25f, {1}}, {0.6f, {2}}, {0.74f, {}}, {0.75f, {3}}, {1, {}}}},
        {"the last update shows every remaining frame", {1, 1, 1, 1}, 1, {{0, {0}}, {1, {1, 2, 3}}}},
        {"a slow frame shows every frame it passed", {1, 1, 1, 1}, 1, {{0, {0}}, {0.6f, {1, 2}}}},
        {"the second of two loops starts at 0.5 with the first frame",
         {1, 1, 1, 1},
         2,
         {{0, {0}},
          {0.125f, {1}},
          {0.25f, {2}},
          {0.375f, {3}},
          {0.5f, {0}},
          {0.625f, {1}},
          {0.8f, {2}},
          {1, {3}}}},
        {"frames of 1, 2 and 0.5 units start at 0, 1/3.5 and 3/3.5",
         {1, 2, 0.5f},
         1,
         {{0, {0}}, {0.28f, {}}, {0.29f, {1}}, {0.85f, {}}, {0.86f, {2}}, {1, {}}}},
        {"a frame of no units shows with the next", {1, 0, 1}, 1, {{0, {0}}, {0.49f, {}}, {0.5f, {1, 2}}}},
        {"an update that jumps loops restarts the frames once", {1, 1}, 3, {{0, {0}}, {0.9f, {0, 1}}}},
    };
    for (const auto& c : cases)
        play(Animate::create(animation(c.units, 0.1f, c.loops)), c.steps, c.label);
}

TEST_F(AnimateTest, LastsTheAnimationsDurationTimesItsLoops)
{
    // Compared exactly, so the expected products multiply in the order units, delay, loops;
    // another order could round differently in single precision. With no loops or no frames the
    // product is zero, and the action lasts FLT_EPSILON instead.
    const struct {
        std::vector<float> units;
        float delayPerUnit;
        unsigned int loops;
        float duration;
    } cases[] = {
        {{1, 1, 1, 1}, 0.1f, 1, 4 * 0.1f},
        {{1, 1, 1, 1}, 0.1f, 3, 4 * 0.1f * 3},
        {{1, 2, 0.5f}, 0.2f, 2, 3.5f * 0.2f * 2},
        {{1, 1}, 0.1f, 0, FLT_EPSILON},
        {{}, 0.1f, 1, FLT_EPSILON},
    };
    for (const auto& c : cases) {
        Animate* animate = Animate::create(animation(c.units, c.delayPerUnit, c.loops));
        ASSERT_NE(animate, nullptr);
        EXPECT_EQ(animate->getDuration(), c.duration) << c.units.size() << " frames, " << c.loops << " loops";
    }
}

// No delay units, or units of no length: every frame starts at once rather
// than at a start time of 0 / 0.
TEST_F(AnimateTest, AnAnimationOfNoLengthShowsAllItsFramesAtOnce)
{
    play(Animate::create(animation({0, 0, 0}, 0.1f, 1)), {{0, {0, 1, 2}}, {1, {}}}, "no delay units");
    // With two loops the frames still show once: 0 and 1 at t = 0, then nothing at t = 1.
    play(Animate::create(animation({1, 1}, 0, 2)), {{0, {0, 1}}, {1, {}}}, "units of no length");
    // The last frame of the second run stays on the sprite.
    EXPECT_EQ(_sprite->showing(), 1);
}

TEST_F(AnimateTest, RunsThroughTheActionManager)
{
    // The sprite is in no scene, so the test enters it by hand before running the action and calls
    // onExit at the end to match.
    _sprite->onEnter();
    _sprite->runAction(Animate::create(animation({1, 1, 1, 1}, 0.1f, 1)));
    kiln::ActionManager* manager = _director->getActionManager();
    // Seconds against a duration of 0.4: after 0.1 t is 0.25 (frame 1), after 0.15 it is 0.375
    // (nothing new), and after 0.45 it has passed the end, so frames 2 and 3 show together and the
    // action finishes.
    const std::vector<Step> steps = {{0, {0}}, {0.1f, {1}}, {0.05f, {}}, {0.3f, {2, 3}}};
    for (const Step& step : steps) {
        _sprite->shown.clear();
        manager->update(step.t);
        EXPECT_EQ(_sprite->shown, step.shown) << "after " << step.t << " s";
    }
    // The manager drops the finished action by itself, and the sprite keeps the last frame because
    // restoring was not asked for.
    EXPECT_EQ(_sprite->getNumberOfRunningActions(), 0);
    EXPECT_EQ(_sprite->showing(), 3);
    _sprite->onExit();
}

TEST_F(AnimateTest, StoppingBringsBackThePreviousFrameOnlyWhenAsked)
{
    for (bool restore : {true, false}) {
        // Puts the sprite back to x = 7, so each pass starts alike whatever the one before left
        // showing.
        _sprite->setTextureRect(Rect(kOriginal, 0, 1, 1));
        Animation* frames = animation({1, 1, 1}, 0.1f, 1);
        frames->setRestoreOriginalFrame(restore);
        Animate* animate = Animate::create(frames);
        play(animate, {{0, {0}}, {1, {1, 2}}}, restore ? "restoring" : "not restoring");
        // The run has ended on frame 2; stopping is the step that brings back x = 7, or leaves 2
        // when restoring is off. The target is cleared in both cases.
        animate->stop();
        EXPECT_EQ(_sprite->showing(), restore ? kOriginal : 2) << restore;
        EXPECT_EQ(animate->getTarget(), nullptr);
    }
}

TEST_F(AnimateTest, EachShownFrameWithUserInformationIsAnnounced)
{
    std::vector<std::pair<kiln::Node*, int>> notices;
    auto* listener = kiln::EventListenerCustom::create(Animate::FRAME_DISPLAYED_EVENT, [&](kiln::EventCustom* event) {
        auto* info = static_cast<AnimationFrame::DisplayedEventInfo*>(event->getUserData());
        // Inside the lambda a fatal assertion returns from the listener only; the missing notice
        // then fails the comparison below.
        ASSERT_NE(info, nullptr);
        ASSERT_NE(info->userInfo, nullptr);
        notices.emplace_back(info->target, info->userInfo->at("step").asInt());
    });
    _director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    // Only frames 1 and 3 carry information, so two loops give four notices: 1, 3, 1, 3. At t =
    // 0.4 frames 2 and 3 show in one update, but only 3 is announced.
    const std::vector<ValueMap> infos = {{}, {{"step", Value(1)}}, {}, {{"step", Value(3)}}};
    play(Animate::create(animation({1, 1, 1, 1}, 0.1f, 2, infos)),
         {{0, {0}}, {0.125f, {1}}, {0.4f, {2, 3}}, {0.5f, {0}}, {0.625f, {1}}, {0.75f, {2}}, {1, {3}}},
         "two loops");
    const std::vector<std::pair<kiln::Node*, int>> expected = {{_sprite, 1}, {_sprite, 3}, {_sprite, 1}, {_sprite, 3}};
    EXPECT_EQ(notices, expected);
    // The listener refers to this test's locals, so it has to go before they do.
    _director->getEventDispatcher()->removeEventListener(listener);
}

// A listener that stops one notice must not silence the notices after it.
TEST_F(AnimateTest, AStoppedNoticeDoesNotSilenceTheNextOnes)
{
    int stopped = 0;
    int reachedBehind = 0;
    auto* first = kiln::EventListenerCustom::create(Animate::FRAME_DISPLAYED_EVENT, [&](kiln::EventCustom* event) {
        // Only the first notice is stopped. The listener behind therefore hears the second and
        // third, which come from frames 1 and 2 in the single update at t = 1: a stop must not
        // carry over even there.
        if (stopped++ == 0)
            event->stopPropagation();
    });
    auto* behind =
        kiln::EventListenerCustom::create(Animate::FRAME_DISPLAYED_EVENT, [&](kiln::EventCustom*) { ++reachedBehind; });
    kiln::EventDispatcher* dispatcher = _director->getEventDispatcher();
    // Priority 1 is served before priority 2, which lets this listener keep a notice from the
    // other.
    dispatcher->addEventListenerWithFixedPriority(first, 1);
    dispatcher->addEventListenerWithFixedPriority(behind, 2);

    const ValueMap info{{"step", Value(1)}};
    play(Animate::create(animation({1, 1, 1}, 0.1f, 1, {info, info, info})), {{0, {0}}, {1, {1, 2}}}, "three notices");
    EXPECT_EQ(stopped, 3);
    EXPECT_EQ(reachedBehind, 2);
    dispatcher->removeEventListener(first);
    dispatcher->removeEventListener(behind);
}

TEST_F(AnimateTest, ReversePlaysClonedFramesBackwards)
{
    // The units are not symmetrical and only frame 0 has information, so frames put in the wrong
    // order show up in the checks below.
    Animation* forward = animation({1, 2, 1, 1}, 0.1f, 1, {{{"step", Value(0)}}});
    forward->setRestoreOriginalFrame(true);
    Animate* reversed = Animate::create(forward)->reverse();
    ASSERT_NE(reversed, nullptr);

    Animation* backward = reversed->getAnimation();
    ASSERT_EQ(backward->getFrames().size(), 4);
    for (ssize_t i = 0; i < 4; ++i) {
        // Frame i of the reversed animation matches frame 3 - i of the forward one. Both the frame
        // and its sprite frame must be new objects, so that changing one animation leaves the
        // other alone.
        const AnimationFrame* source = forward->getFrames().at(3 - i);
        const AnimationFrame* frame = backward->getFrames().at(i);
        EXPECT_NE(frame, source) << i;
        EXPECT_NE(frame->getSpriteFrame(), source->getSpriteFrame()) << i;
        EXPECT_EQ(frame->getDelayUnits(), source->getDelayUnits()) << i;
        EXPECT_EQ(frame->getUserInfo().size(), source->getUserInfo().size()) << i;
    }
    EXPECT_EQ(backward->getDelayPerUnit(), 0.1f);
    EXPECT_EQ(backward->getLoops(), 1u);
    EXPECT_TRUE(backward->getRestoreOriginalFrame());
    EXPECT_EQ(reversed->getDuration(), Animate::create(forward)->getDuration());

    // Units 1, 1, 2, 1 backwards: starts at 0, 0.2, 0.4 and 0.8.
    play(reversed, {{0, {3}}, {0.2f, {2}}, {0.79f, {1}}, {1, {0}}}, "reversed");
    // The restore setting is carried into the reversed animation, so stopping brings back x = 7
    // here too.
    reversed->stop();
    EXPECT_EQ(_sprite->showing(), kOriginal);
}

TEST_F(AnimateTest, ACloneSharesTheFramesAndPlaysTheSame)
{
    Animation* frames = animation({1, 2, 1}, 0.1f, 2);
    Animate* original = Animate::create(frames);
    Animate* copy = original->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->getAnimation(), frames);
    // Unlike reverse(), clone() makes a new animation that points at the same frame objects, so an
    // edit to a frame shows in both.
    EXPECT_EQ(copy->getAnimation()->getFrames().at(1), frames->getFrames().at(1));
    EXPECT_EQ(copy->getDuration(), original->getDuration());

    // Four units a loop and two loops: frames start at 0, 0.125 and 0.375, then again at 0.5,
    // 0.625 and 0.875. So t = 0.2 shows frame 1, and the jump from 0.5 to 1 shows 1 and 2.
    const std::vector<Step> steps = {{0, {0}}, {0.2f, {1}}, {0.4f, {2}}, {0.5f, {0}}, {1, {1, 2}}};
    play(original, steps, "original");
    // Runs after the original on the same sprite; it must begin at frame 0, since each action
    // keeps its own place in the frames.
    play(copy, steps, "clone");
}

TEST_F(AnimateTest, OnlySpritesAreAnimated)
{
    EXPECT_EQ(Animate::create(nullptr), nullptr);

    // Information on frame 0 and the restore setting are both on, so that showing, announcing and
    // restoring would each have work to do if the target were a sprite.
    Animation* frames = animation({1, 1}, 0.1f, 1, {{{"step", Value(0)}}});
    frames->setRestoreOriginalFrame(true);
    int notices = 0;
    auto* listener = kiln::EventListenerCustom::create(Animate::FRAME_DISPLAYED_EVENT,
                                                       [&](kiln::EventCustom*) { ++notices; });
    _director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    // Never started: no target, nothing to show.
    Animate* animate = Animate::create(frames);
    animate->update(1);

    // A plain node: nothing happens, and nothing breaks.
    kiln::Node* node = kiln::Node::create();
    animate->startWithTarget(node);
    animate->update(0);
    animate->update(1);
    animate->stop();
    // Counts over both parts: neither the update without a target nor the run on the node may
    // announce frame 0.
    EXPECT_EQ(notices, 0);
    _director->getEventDispatcher()->removeEventListener(listener);
}

} // namespace
