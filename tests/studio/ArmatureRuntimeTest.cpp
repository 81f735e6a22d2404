// The armature runtime: movement and frame events in order with a fixed
// frame time, tweening to the halfway pose, display changes and nested
// armatures, opacity cascade, bone trees that form cycles, and an armature
// that plays and draws headless.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "support/SourcePaths.h"
#include "ui/UIFixture.h"
#include "kiln/renderer/CustomCommand.h"
#include "kiln/renderer/Renderer.h"
#include "kiln/studio/armature/Armature.h"
#include "kiln/studio/armature/ArmatureAnimation.h"
#include "kiln/studio/armature/ArmatureDataManager.h"
#include "kiln/studio/armature/Bone.h"
#include "kiln/studio/armature/ColliderDetector.h"
#include "kiln/studio/armature/DisplayManager.h"
#include "kiln/studio/armature/Skin.h"
#include "kiln/studio/armature/TransformHelp.h"

namespace {

using namespace kilnstudio;

// One step at sixty frames a second. The tests count time in these steps: "slide" takes ten of
// them, so five reach its middle.
constexpr float kFrame = 1.0f / 60.0f;

// Loads both fixture armatures for each test and keeps a text log of the events that the animation
// callbacks deliver. Most checks drive an armature by calling update directly with a chosen time,
// so they do not depend on a running scene or a real clock.
class ArmatureRuntimeTest : public uitest::UIFixture {
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        searchIn({testsupport::fixturesFolder() / "studio"});
        ArmatureDataManager::getInstance()->loadConfigFile("armature/jhero.ExportJson");
        // Both descriptions are needed, because the arm bone of "runner" has the "jhero" armature
        // as one of its displays.
        ArmatureDataManager::getInstance()->loadConfigFile("armature/runner.ExportJson");
    }
    void TearDown() override
    {
        // Records read from JSON are kept under the empty path, so this is the call that removes
        // them. The two calls after it cover the files' own paths.
        ArmatureDataManager::getInstance()->unloadConfigFile("");
        ArmatureDataManager::getInstance()->unloadConfigFile("armature/jhero.ExportJson");
        ArmatureDataManager::getInstance()->unloadConfigFile("armature/runner.ExportJson");
        UIFixture::TearDown();
    }

    // Records events as text, in delivery order.
    void listen(Armature* armature)
    {
        // The event kind is used directly as an index, so these texts must stay in the order of
        // the enum's values, and a new kind would need an entry here before it could be logged.
        static const char* const kinds[] = {"started", "completed", "loop"};
        // The callbacks capture the fixture itself, so they must not fire after the test has
        // ended.
        armature->getAnimation()->setMovementEventCallFunc(
            [this](Armature*, MovementEventKind kind, const std::string& name) {
                events.push_back(std::string(kinds[kind]) + ":" + name);
            });
        // The origin is the index at which the key frame was placed, which makes the text exact
        // even if an update lands past that frame. The last argument is not logged.
        armature->getAnimation()->setFrameEventCallFunc([this](Bone* bone, const std::string& name, int origin, int) {
            events.push_back("frame:" + bone->getName() + ":" + name + "@" + std::to_string(origin));
        });
    }

    // Both callbacks append to this one list, so it shows how frame events and movement events
    // interleave. Tests clear it between phases to compare only what came since.
    std::vector<std::string> events;
};

// Plays one movement that does not repeat from its first pose to its end, comparing the complete
// event log, and reads the pose in the middle.
TEST_F(ArmatureRuntimeTest, EventsArriveInOrderAndTheTweenReachesHalfwayAtHalfTime)
{
    Armature* armature = Armature::create("runner");
    ASSERT_NE(armature, nullptr);
    listen(armature);
    Bone* root = armature->getBone("root");
    ASSERT_NE(root, nullptr);
    armature->getAnimation()->play("slide", 0, 0);
    // Playing applies the first pose at once: the blend-in of 0 frames ends
    // in that update, and the frame event of the first key frame comes
    // before the movement event of the same update.
    EXPECT_EQ(events, (std::vector<std::string>{"frame:root:start@0", "started:slide"}));
    // The events of the first pose are dropped, so the comparison after ten updates sees only what
    // those updates caused.
    events.clear();
    for (int i = 0; i < 5; ++i)
        armature->update(kFrame);
    EXPECT_NEAR(root->getPose()->x, 45.0f, 1e-3) << "half of 0..90 at half of the movement";
    for (int i = 0; i < 5; ++i)
        armature->update(kFrame);
    // The order of the first update holds at the end too: the key frame at index 9 reports before
    // the movement reports its completion.
    EXPECT_EQ(events, (std::vector<std::string>{"frame:root:end@9", "completed:slide"}));
    EXPECT_NEAR(root->getPose()->x, 90.0f, 1e-3);
    EXPECT_TRUE(armature->getAnimation()->isCompleted());

    // A frame time above one second is dropped.
    armature->getAnimation()->play("slide", 0, 0);
    // Read right after playing starts, so the comparison below shows what the long update alone
    // did. The step is dropped whole, not shortened to one second, and the progress must therefore
    // be exactly equal.
    const float before = armature->getAnimation()->getProgress();
    armature->update(1.5f);
    EXPECT_EQ(armature->getAnimation()->getProgress(), before);
}

// Separates the three movement events: a repeating movement starts once, reports a loop each time
// it wraps and never completes, while each member of a sequence starts and completes.
TEST_F(ArmatureRuntimeTest, RepeatingMovementsStartOnceThenLoop)
{
    Armature* armature = Armature::create("runner");
    ASSERT_NE(armature, nullptr);
    listen(armature);
    // No loop argument is passed here, and the movement repeats, as the loop events below show.
    armature->getAnimation()->play("spin");
    for (int i = 0; i < 13; ++i)
        armature->update(kFrame);
    // Calling front() on an empty vector is undefined, so the test must stop here if no event
    // arrived.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "started:spin");
    EXPECT_EQ(std::count(events.begin(), events.end(), "started:spin"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "loop:spin"), 3);
    EXPECT_EQ(std::count(events.begin(), events.end(), "completed:spin"), 0);

    // A sequence plays each movement once, in order, then stops.
    events.clear();
    // The 0 asks for no blending between the movements and the false for no repeat of the
    // sequence.
    armature->getAnimation()->playSequence({"slide", "blink"}, 0, false);
    for (int i = 0; i < 40; ++i)
        armature->update(kFrame);
    std::vector<std::string> movementEvents;
    for (const std::string& event : events) {
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix. "frame:root:end@9" gives 0 and is skipped; "started:slide" gives npos and is
        // kept.
        if (event.rfind("frame:", 0) != 0)
            movementEvents.push_back(event);
    }
    EXPECT_EQ(movementEvents, (std::vector<std::string>{"started:slide", "completed:slide", "started:blink",
                                                        "completed:blink"}));
}

// Follows one bone through a nested armature, a skin, an index that does not exist and no display
// at all, checking at each change that the links between bone and nested armature agree.
TEST_F(ArmatureRuntimeTest, DisplaysChangeByKeyFrameAndNestedArmaturesJoinTheirBone)
{
    Armature* armature = Armature::create("runner");
    ASSERT_NE(armature, nullptr);
    Bone* arm = armature->getBone("arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->getParentBone(), armature->getBone("root"));
    armature->getAnimation()->play("blink", 0, 0);
    armature->update(kFrame);
    auto* nested = dynamic_cast<Armature*>(arm->getDisplayNode());
    ASSERT_NE(nested, nullptr) << "display 1 is the nested armature";
    // The link runs both ways, and both ends must be set when the armature is shown and cleared
    // when it is not. A one-sided link would leave updates or transforms following the wrong
    // object.
    EXPECT_EQ(arm->getChildArmature(), nested);
    EXPECT_EQ(nested->getParentBone(), arm);
    EXPECT_EQ(nested->getName(), "jhero");
    for (int i = 0; i < 2; ++i)
        armature->update(kFrame);
    EXPECT_NE(dynamic_cast<Skin*>(arm->getDisplayNode()), nullptr) << "display 0 is the skin";
    EXPECT_EQ(arm->getChildArmature(), nullptr);
    // Display 7 does not exist: the skin stays.
    for (int i = 0; i < 3; ++i)
        armature->update(kFrame);
    EXPECT_EQ(arm->getDisplayManager()->getCurrentDisplayIndex(), 0);
    EXPECT_NE(arm->getDisplayNode(), nullptr);
    // Index -1 means no display: the node is null and the type takes the end value of the enum
    // instead of keeping the type of the last display shown.
    arm->changeDisplayByIndex(-1, true);
    EXPECT_EQ(arm->getDisplayNode(), nullptr);
    EXPECT_EQ(arm->getDisplayNodeType(), CS_DISPLAY_MAX);

    // A nested armature kept by someone else outlives its bone without
    // pointing back at it.
    nested->retain();
    // Choosing display 1 again brings back the same armature object: it was kept while hidden, not
    // built anew.
    arm->changeDisplayByIndex(1, true);
    EXPECT_EQ(nested->getParentBone(), arm);
    armature->removeBone(arm, true);
    EXPECT_EQ(armature->getBone("arm"), nullptr);
    EXPECT_EQ(nested->getParentBone(), nullptr);
    // Updating both armatures after the removal shows that neither still follows a pointer to the
    // removed bone.
    nested->update(kFrame);
    nested->release();
    armature->update(kFrame);
}

// Opacity and colour set on the armature must reach the display nodes through their bones. No
// update runs between the setters and the checks, so the cascade has to happen in the setters.
TEST_F(ArmatureRuntimeTest, OpacityAndColourCascadeToTheDisplays)
{
    Armature* armature = Armature::create("runner");
    ASSERT_NE(armature, nullptr);
    armature->getAnimation()->play("slide", 0, 0);
    armature->update(kFrame);
    armature->setOpacity(128);
    armature->setColor(kiln::Color3B(255, 0, 255));
    kiln::Node* rootDisplay = armature->getBone("root")->getDisplayNode();
    kiln::Node* armDisplay = armature->getBone("arm")->getDisplayNode();
    ASSERT_NE(rootDisplay, nullptr);
    ASSERT_NE(armDisplay, nullptr);
    EXPECT_EQ(rootDisplay->getOpacity(), 128);
    // The two opacities are multiplied as fractions of 255: 128 * 128 / 255 = 64.25, kept as 64.
    // The root has no alpha of its own in this pose and shows the full 128.
    EXPECT_EQ(armDisplay->getOpacity(), 64) << "pose alpha 128 of displayed 128";
    EXPECT_EQ(rootDisplay->getColor(), kiln::Color3B(255, 0, 255));
}

// Builds an armature whose bone data cannot form a proper tree, then covers names that have no
// data. Each case must end in a usable result or a null pointer, not in endless recursion.
TEST_F(ArmatureRuntimeTest, CyclesAndMissingNamesGiveRootsAndNoDisplays)
{
    Armature* tangle = Armature::create("tangle");
    ASSERT_NE(tangle, nullptr);
    EXPECT_EQ(tangle->getBoneMap().size(), 4u);
    Bone* a = tangle->getBone("a");
    Bone* b = tangle->getBone("b");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // One of the pair ends up the root of the other; neither is its own
    // ancestor.
    EXPECT_TRUE((a->getParentBone() == b && b->getParentBone() == nullptr) ||
                (b->getParentBone() == a && a->getParentBone() == nullptr));
    EXPECT_EQ(tangle->getBone("loner")->getParentBone(), nullptr);
    // Every bone is a child node of the armature once, and of nothing else:
    // child bones are kept in a list of their own.
    EXPECT_EQ(tangle->getChildrenCount(), 4u);
    for (const auto& [name, bone] : tangle->getBoneMap())
        EXPECT_TRUE(bone->getChildren().empty()) << name;
    Bone* self = tangle->getBone("self");
    // Building this display would create another "tangle", whose own bone would need yet another,
    // without end. The display is refused and the bone stays empty.
    self->changeDisplayByIndex(0, true);
    EXPECT_EQ(self->getDisplayNode(), nullptr) << "an armature cannot show itself";
    // An update walks from the root bones down to their children, so it returns only if the cycle
    // was really broken.
    tangle->update(kFrame);

    // An unknown name and an empty one are different cases. The first gives null; the second gives
    // a blank armature with a default name, and data for it is registered with the manager under
    // that name.
    EXPECT_EQ(Armature::create("never_loaded"), nullptr);
    Armature* blank = Armature::create("");
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->getName(), "new_armature");
    EXPECT_NE(ArmatureDataManager::getInstance()->getArmatureData("new_armature"), nullptr);
}

// Checks that recomputing a bone does not add its rest values again, then plays a movement of a
// single frame, where there is no distance between first and last frame.
TEST_F(ArmatureRuntimeTest, ABoneDirtiedByItsParentDoesNotDriftAndOneFrameMovementsJump)
{
    Armature* armature = Armature::create("runner");
    ASSERT_NE(armature, nullptr);
    Bone* root = armature->getBone("root");
    Bone* arm = armature->getBone("arm");
    armature->getAnimation()->play("slide", 0, 0);
    // With the animation paused the pose cannot change, so a different x after the loop can come
    // only from recomputation.
    armature->getAnimation()->pause();
    armature->update(kFrame);
    const float armX = arm->getArmatureSpacePose()->x;
    for (int i = 0; i < 10; ++i) {
        // Marking only the root forces the arm to be worked out again through its parent, although
        // its own pose has not changed. If rest values were added into the stored pose, x would
        // grow by 5 on each turn: 5, 10, 15.
        root->setTransformDirty(true);
        armature->update(kFrame);
    }
    EXPECT_FLOAT_EQ(arm->getArmatureSpacePose()->x, armX) << "rest values are added once, not every frame";
    EXPECT_FLOAT_EQ(armX, 5.0f) << "the arm's rest x in the root's space";

    armature->getAnimation()->play("still", 0, 0);
    armature->getAnimation()->jumpAndPlay(0);
    // A share of a single-frame movement can end in a division by zero, so the progress must be
    // checked for NaN and infinity before anything relies on it.
    EXPECT_TRUE(std::isfinite(armature->getAnimation()->getProgress()));
    EXPECT_NEAR(root->getPose()->x, 3.0f, 1e-4);
    armature->getAnimation()->jumpAndPlay(1);  // equal to the duration: ignored
    // No expectation follows: an unknown movement name only has to return without failing.
    armature->getAnimation()->play("no_such_movement");
}

TEST_F(ArmatureRuntimeTest, AnArmatureKeepsItsDataAndDrawsWhilePlaying)
{
    Armature* armature = Armature::create("runner");
    ASSERT_NE(armature, nullptr);
    armature->setPosition(kiln::Vec2(300, 200));
    // Enlarging the skin gives the pixel probe some room. It is 32 wide on screen, so a pivot at a
    // quarter of the width lies 8 from the left edge: 300 - 8 = 292, and 292 + 32 = 324.
    armature->setScale(4.0f);
    runScene({armature});
    armature->getAnimation()->play("spin");
    // The records go away with their files; the armature keeps what it uses.
    ArmatureDataManager::getInstance()->unloadConfigFile("");
    // Confirms that the records are really gone; otherwise the frames that follow would prove
    // nothing about what the armature keeps for itself.
    EXPECT_EQ(ArmatureDataManager::getInstance()->getArmatureData("runner"), nullptr);
    for (int i = 0; i < 120; ++i)
        frame(1.0 / 60);
    EXPECT_TRUE(armature->getAnimation()->isPlaying());
    // The root's red skin hangs from its texture pivot (0.25, 0) at the
    // armature's origin: scaled four times it covers (292..324, 200..232)
    // when unskewed, and the probe stays inside it while it skews.
    expectPixelsOfNextFrame({
        {302, 203, testsupport::kRed, "the root bone's skin"},
        {600, 500, testsupport::kBlack, "nothing far from the armature"},
    });
}

// A collider belongs to a display, not to the bone. This test moves the armature once with the
// display shown and once with it hidden, and compares the body's vertices.
TEST_F(ArmatureRuntimeTest, CollidersFollowTheShownDisplayOnly)
{
    Armature* armature = Armature::create("runner");
    ASSERT_NE(armature, nullptr);
    Bone* root = armature->getBone("root");
    armature->getAnimation()->play("slide", 0, 0);
    // Paused, the bone keeps its pose, so only the armature's own position can move the body.
    armature->getAnimation()->pause();
    ColliderDetector* detector = root->getColliderDetector();
    ASSERT_NE(detector, nullptr) << "the skin's texture entry has a contour";
    EXPECT_TRUE(detector->getActive());
    ASSERT_EQ(detector->getBodies().size(), 1);
    ColliderBody* body = detector->getBodies().at(0);
    ASSERT_EQ(body->getTransformedVertices().size(), 3u);
    // This must be a copy. The update below rewrites the body's vertices, and a reference would
    // compare them with themselves.
    const std::vector<kiln::Vec2> before = body->getTransformedVertices();

    armature->setPosition(kiln::Vec2(10, 5));
    // The returned matrix is not used. The call brings the armature's transform up to date after
    // the move, before the update places the bodies with it.
    armature->getNodeToParentTransform();
    // No time passes, but the update still places the bodies again.
    armature->update(0.0f);
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(body->getTransformedVertices()[i].x, before[i].x + 10, 1e-3);
        EXPECT_NEAR(body->getTransformedVertices()[i].y, before[i].y + 5, 1e-3);
    }
    // Hidden, the display's detector is switched off and stays where it was.
    root->changeDisplayByIndex(-1, true);
    EXPECT_FALSE(detector->getActive());
    // The bone hands out the detector of the shown display, so it now returns null, while the
    // pointer taken earlier still reaches the hidden display's detector.
    EXPECT_EQ(root->getColliderDetector(), nullptr);
    const std::vector<kiln::Vec2> moved = body->getTransformedVertices();
    armature->setPosition(kiln::Vec2(50, 50));
    armature->getNodeToParentTransform();
    armature->update(0.0f);
    // Exact equality fits here, because a detector that is switched off must not be written to at
    // all.
    EXPECT_EQ(body->getTransformedVertices(), moved);
}

// Draws an armature's collider outlines in world space when the frame is
// rendered, as a debugging overlay would.
class ColliderOutlineNode : public kiln::Node {
public:
    explicit ColliderOutlineNode(Armature* armature)
        : _armature(armature)
    {
        // The node releases its first reference to the pool, so the plain new in the test does not
        // leak. It must be put into a scene before the pool is drained.
        autorelease();
    }

    // Nothing is drawn here. The method only queues a command, and the outlines are drawn when the
    // renderer runs the callback.
    void draw(kiln::Renderer* renderer, const kiln::Mat4&, bool) override
    {
        _command.init(_globalZOrder);
        _command.func = [this] {
            kiln::Director* director = kiln::Director::getInstance();
            director->pushMatrix(kiln::MatrixStackType::MODELVIEW);
            // The body vertices are already in world space, so the matrix is set to identity; with
            // a node transform still loaded they would be moved twice. Push and pop give later
            // commands their matrix back.
            director->loadMatrix(kiln::MatrixStackType::MODELVIEW, kiln::Mat4::IDENTITY);
            _armature->drawColliderOutlines();
            director->popMatrix(kiln::MatrixStackType::MODELVIEW);
        };
        renderer->addCommand(&_command);
    }

private:
    // Not retained. The test adds the armature as a child of this node, which keeps it alive for
    // as long as the callback may run.
    Armature* _armature;
    // A member and not a local, because the renderer is given its address and uses it after draw
    // has returned.
    kiln::CustomCommand _command;
};

// Works out from the body's vertices where the lines should be, then reads those pixels and one in
// the middle from the rendered frame.
TEST_F(ArmatureRuntimeTest, ColliderOutlinesAreDrawnWhereTheBodiesAre)
{
    Armature* armature = Armature::create("runner");
    ASSERT_NE(armature, nullptr);
    armature->getAnimation()->play("slide", 0, 0);
    armature->getAnimation()->pause();
    // The contour is a triangle one unit across.
    armature->setPosition(kiln::Vec2(300, 200));
    // Makes the edges tens of pixels long, so that a probe on one edge stays clear of the others.
    armature->setScale(40.0f);
    armature->getNodeToParentTransform();
    armature->update(0.0f);
    ColliderDetector* detector = armature->getBone("root")->getColliderDetector();
    ASSERT_NE(detector, nullptr);
    const std::vector<kiln::Vec2> points = detector->getBodies().at(0)->getTransformedVertices();
    ASSERT_EQ(points.size(), 3u);

    // The armature itself is not drawn: only its outlines are on screen.
    auto* outlines = new ColliderOutlineNode(armature);
    // The armature's own skin would cover the probes, so it is hidden. The outlines still appear
    // because the parent node draws them.
    armature->setVisible(false);
    outlines->addChild(armature);
    runScene({outlines});
    std::vector<std::array<int, 2>> probes;
    kiln::Vec2 centre;
    for (size_t i = 0; i < points.size(); ++i) {
        const kiln::Vec2& from = points[i];
        // The remainder wraps the last point back to the first, giving the edges 0-1, 1-2 and 2-0.
        const kiln::Vec2& to = points[(i + 1) % points.size()];
        ASSERT_GT(from.distance(to), 12.0f) << "edges long enough to probe";
        // Around a point a third of the way along each edge, the closing
        // edge included.
        const kiln::Vec2 at = from + (to - from) * (1.0f / 3.0f);
        // Rounding may put a line one pixel to either side, so the nine pixels around the point
        // are read, and one white pixel among them is enough.
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy)
                probes.push_back({static_cast<int>(std::lround(at.x)) + dx, static_cast<int>(std::lround(at.y)) + dy});
        }
        // A third of each corner, added over the three corners, gives the centroid, which lies
        // inside any triangle.
        centre = centre + from * (1.0f / 3.0f);
    }
    // Added after the 3 * 9 = 27 edge probes, so it is the last pixel and back() finds it below.
    probes.push_back({static_cast<int>(std::lround(centre.x)), static_cast<int>(std::lround(centre.y))});
    const std::vector<testsupport::Pixel> pixels = pixelsOfNextFrame(probes);
    ASSERT_EQ(pixels.size(), probes.size());
    const testsupport::Pixel white{255, 255, 255, 255};
    for (size_t edge = 0; edge < 3; ++edge) {
        bool lit = false;
        // Relies on the order in which the probes were added: edge 1, for example, owns the pixels
        // 9 to 17.
        for (size_t k = 0; k < 9; ++k)
            lit = lit || pixels[edge * 9 + k] == white;
        EXPECT_TRUE(lit) << "edge " << edge << " of the outline";
    }
    EXPECT_EQ(pixels.back(), testsupport::kBlack) << "an outline, not a filled shape";
}

// Covers an easing curve that overshoots its end value, and skins used on their own: creation by
// frame name, placement and the invisible case.
TEST_F(ArmatureRuntimeTest, InterpolatedColoursStayInRangeAndSkinsPlaceThemselves)
{
    Armature* armature = Armature::create("runner");
    ASSERT_NE(armature, nullptr);
    Bone* arm = armature->getBone("arm");
    armature->getAnimation()->play("flash", 0, 0);
    int highest = 0;
    for (int i = 0; i < 12; ++i) {
        armature->update(kFrame);
        // The overshoot lasts for only part of the movement, so the highest alpha is collected
        // over all updates. Stored in a byte, a value such as 260 would wrap to 4 and make the
        // display flicker.
        highest = std::max(highest, arm->getPose()->a);
        EXPECT_GE(arm->getPose()->a, 0);
    }
    EXPECT_EQ(highest, 255) << "the overshoot is clamped, not wrapped";

    EXPECT_EQ(Skin::createWithSpriteFrameName("no_such_frame.png"), nullptr);
    Skin* skin = Skin::createWithSpriteFrameName("jhero_arm.png");
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->getDisplayName(), "jhero_arm.png");
    BaseData placement;
    placement.skewX = 0.5f;
    placement.skewY = 0.5f;
    skin->setSkinData(placement);
    // Radians become degrees, 0.5 * 180 / 3.14159 = 28.648, and the y skew changes its sign on the
    // way to the node.
    EXPECT_NEAR(skin->getRotationSkewX(), 28.64789f, 1e-3);
    EXPECT_NEAR(skin->getRotationSkewY(), -28.64789f, 1e-3);
    skin->setVisible(false);
    // The quad is filled in by this call, so it has to run after the skin is hidden. Corners
    // collapsed to zero leave no area to draw.
    skin->updateTransform();
    const kiln::Vec3& corner = skin->getQuad().tr.vertices;
    EXPECT_TRUE(corner.x == 0 && corner.y == 0 && corner.z == 0) << "an invisible skin draws nothing";
}

TEST(ArmatureEasingTest, TooFewParametersAreLinearAndAZeroPeriodTakesTheDefault)
{
    const float e = 0.3f;
    // With too few values the input must come back unchanged, so exact equality is used. Reading
    // on would pass the end of the three given.
    EXPECT_EQ(applyEasing(e, -1, {0.1f, 0.2f, 0.3f}), e) << "the custom curve needs eight values";
    EXPECT_EQ(applyEasing(e, 0, {}), e);
    // The 0.3 in the list is the period, not the time, which only happens to be equal. A zero
    // period cannot be divided by, so zero and a missing value must both give this result.
    const float withDefault = applyEasing(e, 22, {0.3f});
    EXPECT_EQ(applyEasing(e, 22, {0.0f}), withDefault);
    EXPECT_EQ(applyEasing(e, 22, {}), withDefault);
    EXPECT_TRUE(std::isfinite(applyEasing(e, 23, {0.0f})));
    // The expected value is that of a quartic ease-out at half time: 1 - 0.5^4 = 0.9375.
    EXPECT_NEAR(applyEasing(0.5f, 11, {}), 0.9375f, 1e-5);
}

} // namespace
