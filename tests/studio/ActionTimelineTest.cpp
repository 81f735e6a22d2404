// UI timelines: key frames put a widget into the state of any moment, played
// timelines agree with that state, easing types wrap as numbered, and nodes
// keep their widget alive.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/SourcePaths.h"
#include "support/TempDir.h"
#include "ui/UIFixture.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/base/AutoreleasePool.h"
#include "kiln/studio/GUIReader.h"
#include "kiln/studio/action/ActionManagerEx.h"
#include "kiln/studio/action/ActionMoveFrame.h"
#include "kiln/studio/action/ActionNode.h"
#include "kiln/studio/action/ActionObject.h"
#include "kiln/studio/action/ActionRotationFrame.h"
#include "kiln/ui/UIWidget.h"

namespace {

using namespace kilnstudio;
using kiln::ui::Widget;

// Exercises UI timelines by reading a widget's state after a jump to a moment or after stepping
// frames of a played timeline. Each test starts from a fresh tree out of current.json, while the
// timelines belong to a manager that outlives the test, so SetUp binds them to the new tree before
// a test body runs. Tests either pick up a bound action node through node(), build nodes and
// frames by hand, or write a small JSON file to a temporary folder. Since the manager is shared, a
// timeline registered by one test stays visible to the next.
class ActionTimelineTest : public uitest::UIFixture {
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        searchIn({testsupport::fixturesFolder() / "studio" / "gui"});
        _root = GUIReader::getInstance()->createWidgetFromFile("current.json");
        // A fatal failure here keeps GoogleTest from running the test body, so the tests can use
        // _root without checking it again.
        ASSERT_NE(_root, nullptr);
        // The first read of "current.json" keeps its timelines for the whole
        // process; later reads rebind nothing, so bind this test's tree.
        for (ActionObject* object : ActionManagerEx::getInstance()->getActions("current.json")) {
            for (ActionNode* node : object->getActionNodes()) {
                // The node receives the root, not its own widget, and finds its target below it:
                // the first timeline ends up on the child named "swatch".
                node->bindTarget(_root);
                // Key frames are stored as frame indices; the unit time turns them into seconds,
                // so the node needs the value of its action object.
                node->setUnitTime(object->getUnitTime());
            }
        }
    }

    // Gives the first action node of a timeline: 0 is "slide", 1 the timeline with a single key
    // frame. The count is checked with EXPECT because ASSERT macros return without a value and
    // cannot be used in a function that returns one.
    ActionNode* node(int timeline) const
    {
        const auto actions = ActionManagerEx::getInstance()->getActions("current.json");
        EXPECT_EQ(actions.size(), 2);
        return actions.at(timeline)->getActionNodes().at(0);
    }

    // A plain pointer: the fixture takes no reference of its own.
    Widget* _root = nullptr;
};

TEST_F(ActionTimelineTest, KeyFramesInterpolateEveryPropertyAtTheirTimes)
{
    const auto actions = ActionManagerEx::getInstance()->getActions("current.json");
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions.at(0)->getName(), "slide");
    EXPECT_FLOAT_EQ(actions.at(0)->getTotalTime(), 1.0f);
    ActionNode* slide = node(0);
    kiln::Node* swatch = slide->getTargetNode();
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(swatch, _root->getChildByName("swatch"));

    // The rows lie on straight lines between the first and the last one. At 0.25, x is 20 + 40 *
    // 0.25 = 30, scaleY is 1 + 2 * 0.25 = 1.5 and opacity is 255 - 200 * 0.25 = 205.
    const struct {
        float time;
        float x, y, scaleX, scaleY, rotation;
        int opacity, red, green;
    } cases[] = {
        {0.0f, 20, 30, 1, 1, 0, 255, 255, 255},
        {0.25f, 30, 40, 1.25f, 1.5f, 22.5f, 205, 205, 230},
        {0.5f, 40, 50, 1.5f, 2, 45, 155, 155, 205},
        {1.0f, 60, 70, 2, 3, 90, 55, 55, 155},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_TRUE(slide->updateToTime(c.time));
        EXPECT_NEAR(swatch->getPositionX(), c.x, 1e-3);
        EXPECT_NEAR(swatch->getPositionY(), c.y, 1e-3);
        EXPECT_NEAR(swatch->getScaleX(), c.scaleX, 1e-4);
        EXPECT_NEAR(swatch->getScaleY(), c.scaleY, 1e-4);
        EXPECT_NEAR(swatch->getRotation(), c.rotation, 1e-3);
        // Opacity and colour are whole numbers, so a difference of 1 is allowed for rounding.
        EXPECT_NEAR(swatch->getOpacity(), c.opacity, 1);
        EXPECT_NEAR(swatch->getColor().r, c.red, 1);
        EXPECT_NEAR(swatch->getColor().g, c.green, 1);
        EXPECT_EQ(swatch->getColor().b, 255);
    }
    // Past the end nothing changes and the walk reports no frame found.
    EXPECT_FALSE(slide->updateToTime(5.0f));
    // 60 is what the last row left behind at time 1.0.
    EXPECT_NEAR(swatch->getPositionX(), 60, 1e-3);
}

// The moment reached by playing is not assumed from the frame count but worked out from x. Jumping
// to that same moment must then reproduce the other properties.
TEST_F(ActionTimelineTest, PlayedTimelineAgreesWithUpdateToTime)
{
    ActionNode* slide = node(0);
    kiln::Node* swatch = slide->getTargetNode();
    ASSERT_NE(swatch, nullptr);
    runScene({_root});
    slide->updateToTime(0.0f);
    slide->playAction();
    EXPECT_FALSE(slide->isActionDone());
    // Twenty frames are a third of a second, well inside the timeline of one second, so the swatch
    // is caught on its way.
    for (int i = 0; i < 20; ++i)
        frame(1.0 / 60);
    const float x = swatch->getPositionX();
    // x must lie strictly between its end values, 20 and 60; at either end it would no longer tell
    // the time.
    ASSERT_GT(x, 20.0f);
    ASSERT_LT(x, 60.0f);
    // Reverses x = 20 + 40 * time; an x of 30, for instance, means 0.25.
    const float time = (x - 20.0f) / 40.0f;
    // The played values are saved first because updateToTime below writes to the same widget.
    const kiln::Vec2 scale(swatch->getScaleX(), swatch->getScaleY());
    const float rotation = swatch->getRotation();
    const int opacity = swatch->getOpacity();
    slide->stopAction();
    slide->updateToTime(time);
    EXPECT_NEAR(swatch->getPositionY(), 30 + 40 * time, 1e-2);
    EXPECT_NEAR(swatch->getScaleX(), scale.x, 1e-3);
    EXPECT_NEAR(swatch->getScaleY(), scale.y, 1e-3);
    EXPECT_NEAR(swatch->getRotation(), rotation, 1e-2);
    EXPECT_NEAR(swatch->getOpacity(), opacity, 1);

    // Played to its end, the node is done at the last key frame.
    slide->playAction();
    // Ninety frames are 1.5 seconds, enough to run past the end at 1.0.
    for (int i = 0; i < 90; ++i)
        frame(1.0 / 60);
    EXPECT_TRUE(slide->isActionDone());
    EXPECT_NEAR(swatch->getPositionX(), 60, 1e-3);
}

// Playing needs a pair of key frames to move between. With one there is no action to build, and
// the node counts as done right after playAction, but a jump to the frame's time still sets the
// position.
TEST_F(ActionTimelineTest, ASingleKeyFrameBuildsNoActionYetAppliesAtItsTime)
{
    ActionNode* single = node(1);
    kiln::Node* button = single->getTargetNode();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(single->rebuildActions(), nullptr);
    single->playAction();
    EXPECT_TRUE(single->isActionDone());
    EXPECT_TRUE(single->updateToTime(1.0f));
    EXPECT_EQ(button->getPosition(), kiln::Vec2(100, 110));
}

TEST_F(ActionTimelineTest, RotationAtAMomentTurnsByTheDifference)
{
    auto* target = Widget::create();
    // This node is assembled without a file or the manager, so its target and unit time have to be
    // set by hand.
    ActionNode timeline;
    timeline.setTarget(target);
    for (const auto& [index, angle] : {std::pair{0, 0.0f}, std::pair{10, 270.0f}}) {
        auto* frame = new ActionRotationFrame();
        frame->setFrameIndex(index);
        frame->setRotation(angle);
        timeline.addFrame(ActionNode::kRotate, frame);
        // Drops the creator's reference; the frame lives on through the one the timeline holds.
        frame->release();
    }
    timeline.setUnitTime(0.1f);
    EXPECT_TRUE(timeline.updateToTime(0.5f));
    // With a unit time of 0.1, frame 10 falls at 1.0 second, so 0.5 is halfway: 270 / 2 = 135.
    // Taking the shorter way round, by -90 degrees, would give -45 instead.
    EXPECT_NEAR(target->getRotation(), 135.0f, 1e-3);
    // A unit time of 0 makes every step 0 seconds long without dividing by it.
    timeline.setUnitTime(0.0f);
    timeline.updateToTime(0.0f);
    EXPECT_TRUE(std::isfinite(target->getRotation()));
}

TEST_F(ActionTimelineTest, EasingTypesWrapAsNumberedAndFallBackToLinear)
{
    auto* target = Widget::create();
    const struct {
        int type;
        std::vector<float> parameters;
        float expectedAtHalf;
    } cases[] = {
        {0, {}, 50.0f},
        {11, {}, 93.75f},          // quartic out: 1 - 0.5^4
        {4, {}, 25.0f},            // quadratic in
        {31, {}, 50.0f},           // unknown types ease nothing
        {-2, {}, 50.0f},
        {-1, {0, 0}, 50.0f},       // too few Bezier values: linear
        {-1, {0, 0, 1, 1}, 50.0f}, // the straight Bezier
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ActionMoveFrame frame;
        // The move runs from x 0 to x 100, so x at half time reads directly as the eased
        // percentage.
        frame.setPosition(kiln::Vec2(100, 0));
        frame.setEasingType(c.type);
        frame.setEasingParameters(c.parameters);
        kiln::ActionInterval* action = frame.getAction(1.0f);
        ASSERT_NE(action, nullptr);
        // The move starts from wherever the target stands. Without this reset the second case
        // would start at 50, where the first one ended, and reach 96.875 instead of 93.75.
        target->setPosition(kiln::Vec2::ZERO);
        action->startWithTarget(target);
        // The action is driven by hand: update takes the fraction of the duration that has passed,
        // not seconds.
        action->update(0.5f);
        EXPECT_NEAR(target->getPositionX(), c.expectedAtHalf, 1e-2);
    }
    // The base frame has no property to animate, so it offers no action.
    ActionFrame plain;
    EXPECT_EQ(plain.getAction(1.0f), nullptr);
}

TEST_F(ActionTimelineTest, ANodeKeepsItsWidgetAliveAfterTheTreeIsDropped)
{
    testsupport::TempDir temp;
    const std::string path = (temp.path() / "freed_timeline.json").string();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the reader opens it. The actiontag 5 of the Text widget is what ties it to the
    // timeline's ActionTag 5.
    std::ofstream(path) << R"({"version":"1.2.0.0","widgetTree":{"classname":"Panel","options":{"name":"r"},
        "children":[{"classname":"Text","options":{"name":"t","actiontag":5}}]},
        "animation":{"actionlist":[{"name":"a","unittime":0.1,"actionnodelist":[{"ActionTag":5,
        "actionframelist":[{"frameid":0,"positionx":0,"positiony":0},{"frameid":10,"positionx":10,"positiony":0}]}]}]}})";
    ASSERT_NE(GUIReader::getInstance()->createWidgetFromFile(path.c_str()), nullptr);
    // The tree had only the autorelease pool's reference: dropped now.
    kiln::PoolManager::getInstance()->getCurrentPool()->clear();
    // Timelines are looked up by file name alone, although the file was read through its full
    // path.
    const auto actions = ActionManagerEx::getInstance()->getActions("freed_timeline.json");
    ASSERT_EQ(actions.size(), 1);
    ActionNode* node = actions.at(0)->getActionNodes().at(0);
    ASSERT_NE(node->getTargetNode(), nullptr);
    EXPECT_TRUE(node->updateToTime(0.5f));
    // Frame 10 falls at 1.0 second, so 0.5 lies halfway between x 0 and x 10.
    EXPECT_NEAR(node->getTargetNode()->getPositionX(), 5.0f, 1e-3);
}

// SetUp has already read the fixture's current.json, so the file written here is the second of
// that name, in another folder. Its widget tree is still built, but its "intruder" timeline does
// not replace the two that are registered.
TEST_F(ActionTimelineTest, TheFirstFileOfANameKeepsItsTimelines)
{
    testsupport::TempDir temp;
    std::filesystem::create_directories(temp.path() / "other");
    const std::string path = (temp.path() / "other" / "current.json").string();
    std::ofstream(path) << R"({"version":"1.2.0.0","widgetTree":{"classname":"Panel"},
        "animation":{"actionlist":[{"name":"intruder"}]}})";
    ASSERT_NE(GUIReader::getInstance()->createWidgetFromFile(path.c_str()), nullptr);
    const auto actions = ActionManagerEx::getInstance()->getActions("current.json");
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions.at(0)->getName(), "slide");
}

} // namespace
