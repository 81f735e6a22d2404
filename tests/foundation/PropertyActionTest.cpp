// Node property actions: started on a node and driven with fixed progress
// values, they must land on the positions, angles, scales, opacities and
// colours worked out by hand below.
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <typeinfo>
#include <vector>

#include "foundation/DirectorTestSupport.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Node.h"
#include "kiln/base/AutoreleasePool.h"

using namespace kiln;

namespace {

// Absolute tolerance for positions, angles and scales, which go through float arithmetic.
// Opacities and colours are whole bytes and are compared exactly instead.
constexpr float kPropertyTolerance = 1e-4f;

// Gives each test one node, which serves as the target of the actions. Most tests feed progress
// straight to update, so no time passes and the duration given to an action does not affect the
// result.
class PropertyActionTest : public testsupport::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        _node = Node::create();
        // The test holds its own reference, so the node outlives a clear of the autorelease pool,
        // which one test does by hand in the middle of its run.
        _node->retain();
    }

    void TearDown() override
    {
        // The node is let go before the base fixture is torn down, the reverse of the order in
        // SetUp.
        _node->release();
        DirectorFixture::TearDown();
    }

    // Starts the action on the node and applies the progress values in order.
    void drive(Action* action, std::initializer_list<float> progress)
    {
        // Starting reads the node's present state, so callers set position, angle, scale or colour
        // first. Driving the same action again restarts it from wherever the node is by then.
        action->startWithTarget(_node);
        for (float t : progress)
            action->update(t);
    }

    void expectPosition(float x, float y)
    {
        EXPECT_NEAR(_node->getPosition().x, x, kPropertyTolerance);
        EXPECT_NEAR(_node->getPosition().y, y, kPropertyTolerance);
    }

    // Valid from SetUp to TearDown through the single retain taken there.
    Node* _node = nullptr;
};

// The points mean different things to the two users: BezierBy takes them relative to the start
// position, BezierTo as absolute positions. From (10, 20), the relative end (100, 0) and the
// absolute end (110, 20) describe the same point.
BezierConfig bezier(Vec2 control1, Vec2 control2, Vec2 end)
{
    BezierConfig config;
    config.controlPoint1 = control1;
    config.controlPoint2 = control2;
    config.endPosition = end;
    return config;
}

} // namespace

TEST_F(PropertyActionTest, MovesLandOnTheirPathAtEachProgress)
{
    // Worked values: MoveBy at 0.25 gives 10 + 100 x 0.25 = 35 and 20 - 40 x 0.25 = 10. JumpBy at
    // 0.125 is a quarter into its first jump, so the height is 50 x 4 x 0.25 x 0.75 = 37.5 and y
    // is 57.5. BezierBy at 0.5 weighs its points 1/8, 3/8, 3/8, 1/8, which adds (50, 75) to the
    // start.
    struct Case {
        const char* name;
        // A factory instead of a ready action, so each case builds its own and no start state
        // carries over from one to the next.
        std::function<ActionInterval*()> make;
        float t;
        // Zero jumps still travel along the straight line, here to the midpoint (60, 20), while a
        // negative count leaves the node where it started.
        Vec2 expected;
    };
    // Every move starts from (10, 20).
    const Case cases[] = {
        {"MoveBy at 0", [] { return MoveBy::create(1, Vec2(100, -40)); }, 0.0f, Vec2(10, 20)},
        {"MoveBy at 0.25", [] { return MoveBy::create(1, Vec2(100, -40)); }, 0.25f, Vec2(35, 10)},
        {"MoveBy at 1", [] { return MoveBy::create(1, Vec2(100, -40)); }, 1.0f, Vec2(110, -20)},
        {"MoveTo at 0.5", [] { return MoveTo::create(1, Vec2(50, 60)); }, 0.5f, Vec2(30, 40)},
        {"MoveTo at 1", [] { return MoveTo::create(1, Vec2(50, 60)); }, 1.0f, Vec2(50, 60)},
        // Two jumps of height 50: the top of the first at 0.25, touching the
        // line at 0.5.
        {"JumpBy at 0.125", [] { return JumpBy::create(1, Vec2(100, 0), 50, 2); }, 0.125f, Vec2(22.5f, 57.5f)},
        {"JumpBy at 0.25", [] { return JumpBy::create(1, Vec2(100, 0), 50, 2); }, 0.25f, Vec2(35, 70)},
        {"JumpBy at 0.5", [] { return JumpBy::create(1, Vec2(100, 0), 50, 2); }, 0.5f, Vec2(60, 20)},
        {"JumpBy at 1", [] { return JumpBy::create(1, Vec2(100, 0), 50, 2); }, 1.0f, Vec2(110, 20)},
        {"JumpBy of no jumps", [] { return JumpBy::create(1, Vec2(100, 0), 50, 0); }, 0.5f, Vec2(60, 20)},
        {"JumpBy of negative jumps", [] { return JumpBy::create(1, Vec2(100, 0), 50, -1); }, 0.5f, Vec2(10, 20)},
        {"JumpTo at 0.5", [] { return JumpTo::create(1, Vec2(110, 20), 50, 1); }, 0.5f, Vec2(60, 70)},
        {"JumpTo at 1", [] { return JumpTo::create(1, Vec2(110, 20), 50, 1); }, 1.0f, Vec2(110, 20)},
        {"BezierBy at 0.5", [] { return BezierBy::create(1, bezier(Vec2(0, 100), Vec2(100, 100), Vec2(100, 0))); },
         0.5f, Vec2(60, 95)},
        {"BezierBy at 0.75", [] { return BezierBy::create(1, bezier(Vec2(0, 100), Vec2(100, 100), Vec2(100, 0))); },
         0.75f, Vec2(94.375f, 76.25f)},
        {"BezierBy at 1", [] { return BezierBy::create(1, bezier(Vec2(0, 100), Vec2(100, 100), Vec2(100, 0))); },
         1.0f, Vec2(110, 20)},
        {"BezierTo at 0.5", [] { return BezierTo::create(1, bezier(Vec2(10, 120), Vec2(110, 120), Vec2(110, 20))); },
         0.5f, Vec2(60, 95)},
        {"BezierTo at 1", [] { return BezierTo::create(1, bezier(Vec2(10, 120), Vec2(110, 120), Vec2(110, 20))); },
         1.0f, Vec2(110, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This comes before drive, because the start position is read when the action starts.
        _node->setPosition(10, 20);
        drive(c.make(), {c.t});
        expectPosition(c.expected.x, c.expected.y);
    }
}

TEST_F(PropertyActionTest, MovesCarryAlongWhatElseMovedTheNode)
{
    // Game code shifts the node by +30 halfway through.
    _node->setPosition(0, 0);
    MoveBy* move = MoveBy::create(1, Vec2(100, 0));
    drive(move, {0.0f, 0.5f});
    // The move has brought the node to x = 50, and 80 is that plus the shift of 30. The last
    // update adds the remaining 50 to where the node is now, giving 130; setting start plus delta
    // would give 100 and lose the shift.
    _node->setPosition(80, 0);
    move->update(1);
    expectPosition(130, 0);

    // Two moves add up; a MoveTo beside a MoveBy ends shifted by the other.
    struct Pair {
        // Both actions are started from the same point before either is updated, and their updates
        // then alternate.
        const char* name;
        ActionInterval* first;
        ActionInterval* second;
        Vec2 expected;
    };
    const Pair pairs[] = {
        {"MoveBy + MoveBy", MoveBy::create(1, Vec2(100, 0)), MoveBy::create(1, Vec2(0, 50)), Vec2(100, 50)},
        {"MoveTo + MoveBy", MoveTo::create(1, Vec2(100, 0)), MoveBy::create(1, Vec2(0, 50)), Vec2(100, 50)},
        {"JumpBy + MoveBy", JumpBy::create(1, Vec2(100, 0), 40, 3), MoveBy::create(1, Vec2(0, 50)), Vec2(100, 50)},
        {"BezierBy + MoveBy", BezierBy::create(1, bezier(Vec2(0, 100), Vec2(100, 100), Vec2(100, 0))),
         MoveBy::create(1, Vec2(0, 50)), Vec2(100, 50)},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.name);
        _node->setPosition(0, 0);
        p.first->startWithTarget(_node);
        p.second->startWithTarget(_node);
        // Each update must add its own share on top of what the other has just done. If one wrote
        // an absolute position, the progress of the other would be wiped out at every step.
        for (float t : {0.3f, 0.6f, 1.0f}) {
            p.first->update(t);
            p.second->update(t);
        }
        expectPosition(p.expected.x, p.expected.y);
    }
}

TEST_F(PropertyActionTest, MoveReversesRetraceTheirPath)
{
    _node->setPosition(10, 20);
    // The reverse has the delta (-100, 40), so from (10, 20) it ends at (-90, 60).
    drive(MoveBy::create(1, Vec2(100, -40))->reverse(), {1.0f});
    expectPosition(-90, 60);

    // MoveTo reverses by the delta of its last start; before any start it is a
    // zero move.
    MoveTo* moveTo = MoveTo::create(1, Vec2(50, 60));
    _node->setPosition(10, 20);
    drive(moveTo->reverse(), {1.0f});
    expectPosition(10, 20);
    // This start fixes the delta at (40, 40) and the run ends on (50, 60). The reverse has to be
    // asked for after it, since it takes (-40, -40) from here and so returns to (10, 20).
    drive(moveTo, {1.0f});
    drive(moveTo->reverse(), {1.0f});
    expectPosition(10, 20);

    _node->setPosition(10, 20);
    // Only the travel changes sign; the jumps still go up. At 0.25 x is 10 - 25 = -15, and the
    // first of two jumps is at its top, 20 + 50 = 70.
    drive(JumpBy::create(1, Vec2(100, 0), 50, 2)->reverse(), {0.25f});
    expectPosition(-15, 70);

    // The reversed Bezier runs the same curve backwards from its end.
    BezierBy* curve = BezierBy::create(1, bezier(Vec2(0, 100), Vec2(100, 100), Vec2(100, 0)));
    // This is where the forward curve would end when started from (10, 20), so the reverse can be
    // compared with it point by point. A quarter of the way back is the same point as 0.75
    // forward.
    _node->setPosition(110, 20);
    BezierBy* back = curve->reverse();
    drive(back, {0.25f});
    expectPosition(94.375f, 76.25f);
    back->update(1);
    expectPosition(10, 20);
}

TEST_F(PropertyActionTest, JumpToLandsOnItsEndFromAnyStart)
{
    // The end is absolute, so the delta has to be worked out anew at every start. A delta kept
    // from the start at (0, 0) would take the second start, (-50, 300), to (150, 400).
    JumpTo* jump = JumpTo::create(1, Vec2(200, 100), 30, 2);
    for (ActionInterval* action : {static_cast<ActionInterval*>(jump), static_cast<ActionInterval*>(jump->clone())}) {
        for (Vec2 start : {Vec2(0, 0), Vec2(-50, 300)}) {
            _node->setPosition(start);
            drive(action, {0.5f, 1.0f});
            expectPosition(200, 100);
        }
    }
}

TEST_F(PropertyActionTest, RotationsTakeTheExpectedTurn)
{
    // RotateTo brings the start angle into one turn and then goes the shorter way: 10 - 350 = -340
    // becomes +20. The correction is a single turn, so a target of 720 from 0 still leaves 360.
    // For the two axes at once, 30 to 90 is half done at 60, while -400 counts as -40 and is half
    // done at 25.
    struct Case {
        const char* name;
        float startX;
        float startY;
        std::function<ActionInterval*()> make;
        float t;
        // The expected angles are not brought back under 360: going from 350 to 10 ends at 370, so
        // the angle runs on without a jump.
        float expectedX;
        float expectedY;
    };
    const Case cases[] = {
        {"RotateTo 10 from 350 turns +20", 350, 350, [] { return RotateTo::create(1, 10); }, 1.0f, 370, 370},
        {"RotateTo 10 from 350, halfway", 350, 350, [] { return RotateTo::create(1, 10); }, 0.5f, 360, 360},
        {"RotateTo 180 from -90 turns -90", -90, -90, [] { return RotateTo::create(1, 180); }, 1.0f, -180, -180},
        {"RotateTo from 370 shows 10 first", 370, 370, [] { return RotateTo::create(1, 20); }, 0.0f, 10, 10},
        {"RotateTo 720 from 0 is one turn", 0, 0, [] { return RotateTo::create(1, 720); }, 1.0f, 360, 360},
        {"RotateTo -170 from 170 turns +20", 170, 170, [] { return RotateTo::create(1, -170); }, 1.0f, 190, 190},
        {"RotateTo each axis on its own", 30, -400, [] { return RotateTo::create(1, 90); }, 0.5f, 60, 25},
        {"RotateBy one angle", 30, 30, [] { return RotateBy::create(1, 90); }, 0.5f, 75, 75},
        {"RotateBy two angles", 30, 30, [] { return RotateBy::create(1, 30, -60); }, 1.0f, 60, -30},
        {"RotateBy reversed", 30, 30, [] { return RotateBy::create(1, 30, -60)->reverse(); }, 1.0f, 0, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // X and Y are set apart from each other because some cases start the axes at different
        // angles.
        _node->setRotationSkewX(c.startX);
        _node->setRotationSkewY(c.startY);
        drive(c.make(), {c.t});
        EXPECT_NEAR(_node->getRotationSkewX(), c.expectedX, kPropertyTolerance);
        EXPECT_NEAR(_node->getRotationSkewY(), c.expectedY, kPropertyTolerance);
    }
}

TEST_F(PropertyActionTest, RotateByInThreeDimensions)
{
    _node->setRotation3D(Vec3(1, 2, 3));
    RotateBy* rotate = RotateBy::create(1, Vec3(10, 20, 30));
    drive(rotate, {0.5f});
    // Half of (10, 20, 30) on top of (1, 2, 3) gives (6, 12, 18). The steps below go on from
    // there, as the node is not reset in between.
    const Vec3 halfway = _node->getRotation3D();
    EXPECT_NEAR(halfway.x, 6, kPropertyTolerance);
    EXPECT_NEAR(halfway.y, 12, kPropertyTolerance);
    EXPECT_NEAR(halfway.z, 18, kPropertyTolerance);

    // The reverse and the clone stay three-dimensional.
    drive(rotate->reverse(), {1.0f});
    // The whole reverse takes (10, 20, 30) off (6, 12, 18).
    const Vec3 back = _node->getRotation3D();
    EXPECT_NEAR(back.x, -4, kPropertyTolerance);
    EXPECT_NEAR(back.y, -8, kPropertyTolerance);
    EXPECT_NEAR(back.z, -12, kPropertyTolerance);
    drive(rotate->clone(), {1.0f});
    // The clone adds its full 30 to the -12 left by the reverse.
    EXPECT_NEAR(_node->getRotation3D().z, 18, kPropertyTolerance);
}

TEST_F(PropertyActionTest, ScalesReachTheirEndOnEveryAxis)
{
    // ScaleTo with two values drives Z to 1 instead of leaving it alone: from 4 it is at 2.5
    // halfway. ScaleBy multiplies the start but moves there linearly, so factor 2 from 1.5 is at
    // 2.25 halfway. Its reverse uses the reciprocals, and (2, 6, 2) times 1/2, 1/3 and 2 gives (1,
    // 2, 4).
    struct Case {
        const char* name;
        float start[3];
        std::function<ActionInterval*()> make;
        float t;
        float expected[3];
    };
    const Case cases[] = {
        {"ScaleTo one value, halfway", {1, 1, 1}, [] { return ScaleTo::create(1, 2); }, 0.5f, {1.5f, 1.5f, 1.5f}},
        {"ScaleTo one value also scales Z", {1, 1, 1}, [] { return ScaleTo::create(1, 2); }, 1.0f, {2, 2, 2}},
        {"ScaleTo two values scales Z to 1", {1, 1, 4}, [] { return ScaleTo::create(1, 2, 3); }, 1.0f, {2, 3, 1}},
        {"ScaleTo two values, halfway", {1, 1, 4}, [] { return ScaleTo::create(1, 2, 3); }, 0.5f, {1.5f, 2, 2.5f}},
        {"ScaleBy 2 from 1.5", {1.5f, 1.5f, 1.5f}, [] { return ScaleBy::create(1, 2); }, 1.0f, {3, 3, 3}},
        {"ScaleBy 2 from 1.5, halfway", {1.5f, 1.5f, 1.5f}, [] { return ScaleBy::create(1, 2); }, 0.5f, {2.25f, 2.25f, 2.25f}},
        {"ScaleBy per axis", {1, 2, 4}, [] { return ScaleBy::create(1, 2, 3, 0.5f); }, 1.0f, {2, 6, 2}},
        {"ScaleBy reversed", {3, 3, 3}, [] { return ScaleBy::create(1, 2)->reverse(); }, 1.0f, {1.5f, 1.5f, 1.5f}},
        {"ScaleBy per axis reversed", {2, 6, 2}, [] { return ScaleBy::create(1, 2, 3, 0.5f)->reverse(); }, 1.0f, {1, 2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _node->setScaleX(c.start[0]);
        _node->setScaleY(c.start[1]);
        _node->setScaleZ(c.start[2]);
        drive(c.make(), {c.t});
        EXPECT_NEAR(_node->getScaleX(), c.expected[0], kPropertyTolerance);
        EXPECT_NEAR(_node->getScaleY(), c.expected[1], kPropertyTolerance);
        EXPECT_NEAR(_node->getScaleZ(), c.expected[2], kPropertyTolerance);
    }
}

TEST_F(PropertyActionTest, OpacityFollowsTheByteRuleAndHoldsAtItsLimits)
{
    // Opacity is computed as a real number, held to 0..255 and then truncated, not rounded: 255 x
    // 0.75 = 191.25 gives 191 and 127.5 gives 127. Holding has to come before the narrowing to a
    // byte, otherwise an eased value beyond the limits would wrap round to the other end.
    struct Case {
        const char* name;
        GLubyte start;
        std::function<ActionInterval*()> make;
        // This is the progress given to the outermost action. In the eased cases the fade receives
        // the eased value, so 0.1 through EaseElasticOut reaches it as 1.25.
        float t;
        GLubyte expected;
    };
    const Case cases[] = {
        {"FadeTo 0 from 255, halfway truncates 127.5", 255, [] { return FadeTo::create(1, 0); }, 0.5f, 127},
        {"FadeTo 0 from 255 at 0.25", 255, [] { return FadeTo::create(1, 0); }, 0.25f, 191},
        {"FadeTo up", 100, [] { return FadeTo::create(1, 200); }, 0.333f, 133},
        {"FadeTo at 1", 100, [] { return FadeTo::create(1, 200); }, 1.0f, 200},
        {"FadeIn from 0", 0, [] { return FadeIn::create(1); }, 0.5f, 127},
        {"FadeIn from 255 changes nothing", 255, [] { return FadeIn::create(1); }, 0.5f, 255},
        {"FadeOut from 200", 200, [] { return FadeOut::create(1); }, 0.75f, 50},
        // Progress outside 0..1: 280.5 and -25.5 hold at the limits instead
        // of wrapping to 24 and 231.
        {"FadeTo below the start", 255, [] { return FadeTo::create(1, 0); }, -0.1f, 255},
        {"FadeTo past the end", 255, [] { return FadeTo::create(1, 0); }, 1.1f, 0},
        {"EaseBackIn fade out starts above 255", 255,
         [] { return EaseBackIn::create(FadeTo::create(1, 0)); }, 0.25f, 255},
        {"EaseBackOut fade out ends below 0", 255,
         [] { return EaseBackOut::create(FadeTo::create(1, 0)); }, 0.5f, 0},
        {"EaseElasticOut fade in overshoots 255", 0,
         [] { return EaseElasticOut::create(FadeIn::create(1)); }, 0.1f, 255},
        {"EaseBackIn fade in dips below 0", 10,
         [] { return EaseBackIn::create(FadeIn::create(1)); }, 0.4f, 0},
        // In range an eased fade is unaffected: 255 - 255 x 0.18259 = 208.44.
        {"EaseBackIn fade out in range", 255,
         [] { return EaseBackIn::create(FadeTo::create(1, 0)); }, 0.75f, 208},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _node->setOpacity(c.start);
        drive(c.make(), {c.t});
        EXPECT_EQ(_node->getOpacity(), c.expected);
    }
}

TEST_F(PropertyActionTest, EasedFadeStaysInRangeOverAWholeRun)
{
    // Stepped frame by frame, an EaseBackIn fade out never jumps to a nearly
    // transparent value during its overshoot.
    _node->setOpacity(255);
    ActionInterval* fade = EaseBackIn::create(FadeTo::create(1, 0));
    fade->startWithTarget(_node);
    GLubyte previous = 255;
    // One second takes 60 steps of this size; the other ten are slack, and the loop leaves earlier
    // once the action is done.
    for (int frame = 0; frame < 70 && !fade->isDone(); ++frame) {
        fade->step(1.0f / 60);
        // While the ease is below zero the opacity must stay at 255. At progress 0.25, for
        // example, the plain value is about 271, which as a byte would wrap to 15 and then climb
        // again, breaking this check.
        EXPECT_LE(_node->getOpacity(), previous) << "frame " << frame;
        previous = _node->getOpacity();
    }
    EXPECT_EQ(_node->getOpacity(), 0);
}

TEST_F(PropertyActionTest, TintFollowsTheByteRulePerChannel)
{
    // Halfway from (255, 0, 100) to (0, 128, 255) the channels are 127.5, 64 and 177.5, truncated
    // to 127, 64 and 177.
    struct Case {
        const char* name;
        std::function<ActionInterval*()> make;
        float t;
        Color3B expected;
    };
    const Case cases[] = {
        {"halfway", [] { return TintTo::create(1, 0, 128, 255); }, 0.5f, Color3B(127, 64, 177)},
        {"at 1", [] { return TintTo::create(1, 0, 128, 255); }, 1.0f, Color3B(0, 128, 255)},
        // 1.25: -63.75, 160 and 293.75 clamp per channel.
        {"elastic overshoot", [] { return EaseElasticOut::create(TintTo::create(1, 0, 128, 255)); }, 0.1f,
         Color3B(0, 160, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // From this start one channel falls and two rise, so the overshoot passes the lower limit
        // in red and the upper one in blue while green stays in range.
        _node->setColor(Color3B(255, 0, 100));
        drive(c.make(), {c.t});
        EXPECT_EQ(_node->getColor(), c.expected);
    }
}

TEST_F(PropertyActionTest, ReverseOfAFadeReturnsToWhereTheFadeStarted)
{
    struct Case {
        const char* name;
        // Typed as FadeTo because both fades are handled through it, and their reverse is passed
        // on as one.
        std::function<FadeTo*()> make;
        GLubyte start;
    };
    const Case cases[] = {
        {"FadeIn then its reverse", [] { return FadeIn::create(1); }, 100},
        {"FadeOut then its reverse", [] { return FadeOut::create(1); }, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _node->setOpacity(c.start);
        FadeTo* fade = c.make();
        // The reverse is created before the fade has run, so it cannot know the starting opacity
        // yet; it has to look it up in the fade when its own turn comes. Both parts last equally
        // long, so 0.5 is the end of the fade and 1.0 the end of the way back.
        ActionInterval* both = Sequence::create(fade, fade->reverse(), nullptr);
        ASSERT_NE(both, nullptr);
        drive(both, {0.25f, 0.5f, 0.75f, 1.0f});
        // The fixed ends, 0 after a FadeIn and 255 after a FadeOut, would fail here, since the
        // starts are 100 and 180.
        EXPECT_EQ(_node->getOpacity(), c.start);
    }

    // Halfway back from 255 to 100: 255 - 155 x 0.5 = 177.5.
    _node->setOpacity(100);
    FadeIn* in = FadeIn::create(1);
    drive(in, {1.0f});
    EXPECT_EQ(_node->getOpacity(), 255);
    // Unlike in the sequence, the reverse is created here after the fade has run, and it finds the
    // same starting opacity of 100.
    drive(in->reverse(), {0.5f});
    EXPECT_EQ(_node->getOpacity(), 177);
}

TEST_F(PropertyActionTest, ClonedOrUnrunFadeLinksFallBackToTheDefaultEnd)
{
    _node->setOpacity(100);
    FadeIn* in = FadeIn::create(1);
    drive(in, {1.0f});
    // A clone of a reverse is not linked: a plain FadeOut.
    drive(in->reverse()->clone(), {1.0f});
    // A linked reverse would have gone back to 100.
    EXPECT_EQ(_node->getOpacity(), 0);

    // The reverse of a fade that never ran has nothing to return to.
    _node->setOpacity(200);
    // Without a recorded start, the reverse goes to the fixed end of the opposite fade: 0 for a
    // FadeIn here and 255 for a FadeOut below. The opacities 200 and 60 are set so that neither
    // end is reached by standing still.
    drive(FadeIn::create(1)->reverse(), {1.0f});
    EXPECT_EQ(_node->getOpacity(), 0);
    _node->setOpacity(60);
    drive(FadeOut::create(1)->reverse(), {1.0f});
    EXPECT_EQ(_node->getOpacity(), 255);
}

TEST_F(PropertyActionTest, FadeReverseKeepsTheFadeItCameFromAlive)
{
    _node->setOpacity(90);
    FadeIn* in = FadeIn::create(1);
    // The test keeps its own references to both fades, because the pool is cleared below while
    // they are still needed.
    in->retain();
    FadeTo* out = in->reverse();
    out->retain();
    drive(in, {1.0f});
    // The opacity recorded at the start has to survive the stop, because the reverse reads it
    // further down.
    in->stop();
    // Only the reverse holds the FadeIn now.
    PoolManager::getInstance()->getCurrentPool()->clear();
    // The clear dropped the pool's reference and this drops the test's. Reading the count
    // afterwards is possible because the reverse still holds the last one.
    in->release();
    EXPECT_EQ(in->getReferenceCount(), 1u);

    drive(out, {1.0f});
    // Had the reverse lost its fade, it would have ended on 0, the fixed end of a FadeOut.
    EXPECT_EQ(_node->getOpacity(), 90);
    // This gives up the test's hold on the reverse; neither fade may be touched after this.
    out->release();
}

TEST_F(PropertyActionTest, ClassesWithoutReverseGiveNull)
{
    // MoveTo is not in the list, since it can be reversed by the delta of its last start.
    const std::vector<ActionInterval*> oneWay = {
        RotateTo::create(1, 10),
        ScaleTo::create(1, 2),
        FadeTo::create(1, 10),
        TintTo::create(1, 1, 2, 3),
        JumpTo::create(1, Vec2(1, 1), 5, 1),
        BezierTo::create(1, bezier(Vec2(1, 1), Vec2(2, 2), Vec2(3, 3))),
    };
    for (ActionInterval* action : oneWay)
        EXPECT_EQ(action->reverse(), nullptr) << typeid(*action).name();
    // One child without a reverse is enough to make the whole sequence irreversible, so the result
    // is null and not a sequence with that child left out.
    EXPECT_EQ(Sequence::create(MoveBy::create(1, Vec2(1, 1)), ScaleTo::create(1, 2), nullptr)->reverse(), nullptr);
}

TEST_F(PropertyActionTest, ClonesRunLikeTheirOriginalAndDoNotShareState)
{
    // Each action is run first and cloned afterwards, so a clone that carried over the original's
    // progress or start values would show up as a different result.
    struct Case {
        const char* name;
        ActionInterval* action;
    };
    const Case cases[] = {
        {"MoveBy", MoveBy::create(2, Vec2(30, -10))},
        {"MoveTo", MoveTo::create(2, Vec2(30, -10))},
        {"JumpBy", JumpBy::create(2, Vec2(30, -10), 12, 3)},
        {"BezierBy", BezierBy::create(2, bezier(Vec2(5, 40), Vec2(25, 40), Vec2(30, -10)))},
        {"BezierTo", BezierTo::create(2, bezier(Vec2(5, 40), Vec2(25, 40), Vec2(30, -10)))},
        {"RotateTo", RotateTo::create(2, 200)},
        {"RotateBy", RotateBy::create(2, 45, 15)},
        {"ScaleTo", ScaleTo::create(2, 3, 0.5f)},
        {"ScaleBy", ScaleBy::create(2, 3, 0.5f, 2)},
        {"FadeTo", FadeTo::create(2, 20)},
        {"FadeIn", FadeIn::create(2)},
        {"FadeOut", FadeOut::create(2)},
        {"TintTo", TintTo::create(2, 10, 20, 30)},
    };
    // Holds every property the listed actions change, so a clone that touched one it should leave
    // alone is noticed as well.
    struct Snapshot {
        Vec2 position;
        float rotationX;
        float rotationY;
        float scaleX;
        float scaleY;
        float scaleZ;
        GLubyte opacity;
        Color3B color;
    };
    // All properties are set back before each run, because relative actions build on what they
    // find. The run stops at 0.7 on purpose of the comparison: an end value alone would not show a
    // difference in the path.
    auto run = [this](Action* action) {
        _node->setPosition(3, 4);
        _node->setRotationSkewX(10);
        _node->setRotationSkewY(10);
        _node->setScaleX(1);
        _node->setScaleY(1);
        _node->setScaleZ(1);
        _node->setOpacity(128);
        _node->setColor(Color3B(200, 100, 50));
        drive(action, {0.0f, 0.4f, 0.7f});
        return Snapshot{_node->getPosition(), _node->getRotationSkewX(), _node->getRotationSkewY(), _node->getScaleX(),
                        _node->getScaleY(), _node->getScaleZ(), _node->getOpacity(), _node->getColor()};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Snapshot original = run(c.action);
        ActionInterval* copy = c.action->clone();
        // Dereferencing makes typeid report the dynamic type, so a FadeIn cloned as a plain FadeTo
        // fails here even though both may come back through the same pointer type.
        EXPECT_EQ(typeid(*copy), typeid(*c.action));
        EXPECT_EQ(copy->getDuration(), 2.0f);
        EXPECT_EQ(copy->getTag(), Action::INVALID_TAG);
        const Snapshot cloned = run(copy);
        // Exact equality is fair for the floats too: both runs do the same arithmetic from the
        // same start values, so no rounding difference is expected.
        EXPECT_TRUE(cloned.position.equals(original.position));
        EXPECT_EQ(cloned.rotationX, original.rotationX);
        EXPECT_EQ(cloned.rotationY, original.rotationY);
        EXPECT_EQ(cloned.scaleX, original.scaleX);
        EXPECT_EQ(cloned.scaleY, original.scaleY);
        EXPECT_EQ(cloned.scaleZ, original.scaleZ);
        EXPECT_EQ(cloned.opacity, original.opacity);
        EXPECT_EQ(cloned.color, original.color);
    }
}

TEST_F(PropertyActionTest, UpdateWithoutATargetDoesNothing)
{
    // None of these is ever started, so update runs before any target has been set.
    const std::vector<ActionInterval*> actions = {
        MoveBy::create(1, Vec2(1, 1)), JumpBy::create(1, Vec2(1, 1), 2, 1),
        BezierBy::create(1, bezier(Vec2(1, 1), Vec2(2, 2), Vec2(3, 3))),
        RotateTo::create(1, 10), RotateBy::create(1, 10), RotateBy::create(1, Vec3(1, 2, 3)),
        ScaleTo::create(1, 2), ScaleBy::create(1, 2), FadeTo::create(1, 10), FadeIn::create(1),
        TintTo::create(1, 1, 2, 3),
    };
    for (ActionInterval* action : actions)
        action->update(0.5f); // nothing to change, nothing to crash on
    SUCCEED();
}

TEST_F(PropertyActionTest, ZeroDurationBecomesTheSmallestStep)
{
    // A duration of zero is replaced by FLT_EPSILON, which keeps a division by the duration
    // finite. The comparison is exact because the value is substituted, not computed.
    for (ActionInterval* action : std::vector<ActionInterval*>{
             MoveBy::create(0, Vec2(1, 1)), RotateTo::create(0, 5), ScaleBy::create(0, 2), FadeOut::create(0),
             TintTo::create(0, 1, 2, 3), JumpTo::create(0, Vec2(1, 1), 1, 1)})
        EXPECT_EQ(action->getDuration(), FLT_EPSILON) << typeid(*action).name();
}

TEST_F(PropertyActionTest, RunThroughTheActionManagerFrameByFrame)
{
    // A move eased with sine in-out, run on a scene's node: it ends on its
    // end point and is removed after its last frame.
    Scene* scene = Scene::create();
    _director->runWithScene(scene);
    frame();
    scene->addChild(_node);
    _node->setPosition(0, 0);
    _node->runAction(EaseSineInOut::create(MoveTo::create(0.5f, Vec2(40, 80))));
    // The move needs 0.5 s, or 30 frames at this rate. Forty frames cover about 0.67 s, which
    // leaves room for the last update and for the removal that follows it.
    for (int i = 0; i < 40; ++i)
        frame(1.0 / 60);
    expectPosition(40, 80);
    // The test never stops the action itself, so a count of zero means it was dropped on
    // finishing.
    EXPECT_EQ(_node->getNumberOfRunningActions(), 0);
}
