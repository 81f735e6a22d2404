// The scene-graph node: geometry, transforms against values worked out step
// by step, child management and drawing order, entering and leaving the
// running scene, scheduling, and the colour and opacity cascade.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/DirectorTestSupport.h"
#include "kiln/2d/Node.h"
#include "kiln/base/Director.h"
#include "kiln/base/Scheduler.h"

using namespace kiln;
using testsupport::Log;
using testsupport::RecordingNode;

namespace {

// Absolute slack, in points, for positions that pass through float sines, tangents and matrix
// inversion, where the last digits of the node's result and the hand-worked one may differ.
constexpr float kNodeTolerance = 1e-3f;
constexpr float kRadians = 3.14159265358979f / 180.0f;

// Exposes the flags the setters raise.
class ProbeNode : public Node {
public:
    // The only reference belongs to the autorelease pool, so a test that needs the node after the
    // pool is cleared must retain it first.
    static ProbeNode* create()
    {
        auto* node = new ProbeNode();
        node->autorelease();
        return node;
    }
    bool transformUpdated() const { return _transformUpdated; }
    // Lowers the flag by hand, so the next check shows only what the setters called since then
    // have done.
    void clearTransformUpdated() { _transformUpdated = false; }
};

// Counts its per-frame updates and timer ticks.
class TickingNode : public Node {
public:
    static TickingNode* create()
    {
        auto* node = new TickingNode();
        node->autorelease();
        return node;
    }
    // Counts calls whatever the time step, so the count equals the number of scheduler updates
    // that reached the node.
    void update(float) override { ++updates; }
    void tick(float dt)
    {
        ++ticks;
        lastTick = dt;
    }

    int updates = 0;
    int ticks = 0;
    float lastTick = 0;
};

// The geometry of one node and where it puts a local point in its parent,
// worked out in the order the transform applies: anchor offset, skew,
// scale, rotation (clockwise, one angle per axis), then the position.
struct Geometry {
    // The table below fills these fields by position, so their order is part of its format:
    // position, anchor, size, two scales, two rotation angles, two skews, then the anchor flag.
    // Entries that stop early take the defaults given here.
    Vec2 position;
    Vec2 anchor;
    Size size;
    float scaleX = 1;
    float scaleY = 1;
    float rotationSkewX = 0;
    float rotationSkewY = 0;
    float skewX = 0;
    float skewY = 0;
    bool ignoreAnchor = false;

    // Writes all the fields, including those at their defaults, so the node and toParent() work
    // from the same values. Angles are handed over in degrees; toParent() converts them to radians
    // itself.
    void applyTo(Node* node) const
    {
        node->setContentSize(size);
        node->setAnchorPoint(anchor);
        node->setPosition(position);
        node->setScale(scaleX, scaleY);
        node->setRotationSkewX(rotationSkewX);
        node->setRotationSkewY(rotationSkewY);
        node->setSkewX(skewX);
        node->setSkewY(skewY);
        node->ignoreAnchorPointForPosition(ignoreAnchor);
    }

    // Works out the expected point without asking the node. For the first table entry, the corner
    // (40, 20) lies (20, 10) from the anchor, becomes (40, 20) after the scale of 2, and lands at
    // (140, 70) once the position (100, 50) is added.
    Vec2 toParent(const Vec2& p) const
    {
        const Vec2 anchorInPoints(anchor.x * size.width, anchor.y * size.height);
        const float qx = p.x - anchorInPoints.x;
        const float qy = p.y - anchorInPoints.y;
        // The names cross over: skewY shears x by the height and skewX shears y by the width. Both
        // lines must read the unsheared qx and qy. With skewX 15 and no anchor, (40, 40) gives kx
        // = 40 and ky = 40 + 0.268 x 40, about 50.7.
        const float kx = (qx + std::tan(skewY * kRadians) * qy) * scaleX;
        const float ky = (std::tan(skewX * kRadians) * qx + qy) * scaleY;
        const float rx = rotationSkewX * kRadians;
        const float ry = rotationSkewY * kRadians;
        // The x axis turns by rotationSkewY and the y axis by rotationSkewX; equal angles make a
        // plain rotation. The signs make positive angles clockwise: at 90 degrees, (10, 0) goes to
        // (0, -10) before the position is added.
        Vec2 result(std::cos(ry) * kx + std::sin(rx) * ky + position.x,
                    -std::sin(ry) * kx + std::cos(rx) * ky + position.y);
        // Adds the anchor offset back unscaled and unrotated. At scale 1 with no rotation, the
        // local origin of the 80 x 60 case goes to (200 - 40 + 40, 100 - 30 + 30) = (200, 100).
        // Scale and rotation still pivot on the anchor, so in the last case that corner does not
        // stay on the position.
        if (ignoreAnchor)
            result += anchorInPoints;
        return result;
    }
};

// Uses EXPECT rather than ASSERT, so a miss on x still lets y be reported and the calling loop go
// on to its other cases.
void expectNear(const Vec2& actual, const Vec2& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, kNodeTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kNodeTolerance) << what;
}

// Tests map points back as well as forward, so an entry must be invertible: a zero scale on either
// axis would break the return checks. The parent chain test picks entries 2, 3 and 5 by index, so
// new entries are best added at the end.
const Geometry kGeometries[] = {
    {{100, 50}, {0.5f, 0.5f}, {40, 20}, 2, 2},
    {{-30, 12}, {0, 0}, {10, 10}, 1, 1, 90, 90},
    {{7, 9}, {0.25f, 0.75f}, {64, 32}, 1.5f, 0.5f, 30, 30},
    // Rotation skew: each axis turned by its own angle.
    {{0, 0}, {0.5f, 0.5f}, {50, 30}, 1, 1, 20, -35},
    // Skew, with and without an anchor.
    {{10, 20}, {0, 0}, {40, 40}, 1, 1, 0, 0, 15, 0},
    {{10, 20}, {0.5f, 0.5f}, {40, 40}, 2, 1, 0, 0, 10, 25},
    {{10, 20}, {1, 0.5f}, {40, 40}, 1, 3, 45, 45, 0, 20},
    // The position names the bottom-left corner.
    {{200, 100}, {0.5f, 0.5f}, {80, 60}, 1, 1, 0, 0, 0, 0, true},
    {{200, 100}, {0.5f, 0.5f}, {80, 60}, 2, 2, 60, 60, 0, 0, true},
};

class NodeTest : public testsupport::DirectorFixture {
protected:
    // A node standing for a running scene.
    Node* runningRoot()
    {
        Node* root = Node::create();
        root->onEnter();
        root->onEnterTransitionDidFinish();
        _roots.push_back(root);
        root->retain();
        return root;
    }

    // Roots exit before they are cleaned up, and the release comes last because both calls still
    // need the node. The base teardown follows, so the nodes leave before the fixture's own state
    // is taken down.
    void TearDown() override
    {
        for (Node* root : _roots) {
            root->onExit();
            root->cleanup();
            root->release();
        }
        DirectorFixture::TearDown();
    }

    // Children in list order, by name.
    static std::vector<std::string> names(const Node* parent)
    {
        std::vector<std::string> result;
        for (const Node* child : parent->getChildren())
            result.push_back(child->getName());
        return result;
    }

    // Holds one owned reference for each root made by runningRoot(); a test may make several.
    std::vector<Node*> _roots;
};

} // namespace

TEST_F(NodeTest, LocalGeometryQueries)
{
    Node* node = Node::create();
    node->setPosition(100, 50);
    node->setAnchorPoint(0.5f, 0.5f);
    node->setContentSize(Size(40, 20));
    node->setScale(2);

    EXPECT_EQ(node->getScaledContentSize(), Size(80, 40));
    // The scaled size is 80 x 40 and the anchor at its middle sits on (100, 50), so the top right
    // corner is (100 + 0.5 x 80, 50 + 0.5 x 40) = (140, 70). The two checks below subtract the
    // same halves and get 60 and 30.
    EXPECT_EQ(node->getPositionAtAnchor(Vec2(1, 1)), Vec2(140, 70));
    EXPECT_FLOAT_EQ(node->getPositionXAtAnchor(0.0f), 60);
    EXPECT_FLOAT_EQ(node->getPositionYAtAnchor(Vec2(0, 0)), 30);
    EXPECT_EQ(node->getContentCenter(), Vec2(20, 10));
    EXPECT_EQ(node->getScaledContentCenter(), Vec2(40, 20));
    EXPECT_EQ(node->getAnchorPointInPoints(), Vec2(20, 10));

    // The scaled size follows the content size and each scale.
    node->setContentSize(Size(10, 30));
    EXPECT_EQ(node->getScaledContentSize(), Size(20, 60));
    node->setScaleX(3);
    EXPECT_EQ(node->getScaledContentSize(), Size(30, 60));
    node->setScaleY(0.5f);
    EXPECT_EQ(node->getScaledContentSize(), Size(30, 15));
}

TEST_F(NodeTest, SettersRaiseTheFlagsOnlyForARealChange)
{
    ProbeNode* node = ProbeNode::create();
    // Scale X has to be 1 already, so that setScale(1) finds it equal and returns with scale Y
    // still at 2.
    node->setScale(1, 2);
    node->clearTransformUpdated();

    node->setScale(1);
    EXPECT_FALSE(node->transformUpdated()) << "only scale X is compared";
    EXPECT_FLOAT_EQ(node->getScaleY(), 2);

    // A move of half FLT_EPSILON on each axis counts as no change, while the 0.01 below is well
    // past the limit.
    node->setPosition(Vec2(FLT_EPSILON / 2, -FLT_EPSILON / 2));
    EXPECT_FALSE(node->transformUpdated());
    node->setPosition(Vec2(0.01f, 0));
    EXPECT_TRUE(node->transformUpdated());

    node->clearTransformUpdated();
    // Hiding leaves the flag down and showing raises it, so the two halves cannot swap places
    // without clearing the flag between them.
    node->setVisible(false);
    EXPECT_FALSE(node->transformUpdated());
    node->setVisible(true);
    EXPECT_TRUE(node->transformUpdated());
}

TEST_F(NodeTest, PositionZAlsoSetsTheGlobalOrderButPosition3DDoesNot)
{
    Node* node = Node::create();
    // Must come before setPositionZ(), which changes the global order; the check for 0 would
    // otherwise say nothing about this setter.
    node->setPosition3D(Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(node->getPositionZ(), 3);
    EXPECT_FLOAT_EQ(node->getGlobalZOrder(), 0);
    EXPECT_EQ(node->getPosition(), Vec2(1, 2));

    node->setPositionZ(5);
    EXPECT_FLOAT_EQ(node->getGlobalZOrder(), 5);
    EXPECT_FLOAT_EQ(node->getPosition3D().z, 5);
}

TEST_F(NodeTest, NodeToParentMatchesTheStepByStepValues)
{
    for (size_t i = 0; i < std::size(kGeometries); ++i) {
        const Geometry& g = kGeometries[i];
        Node* node = Node::create();
        g.applyTo(node);
        // Three points that do not lie on one line fix a flat affine map completely. The third
        // point leaves the diagonal between the first two as long as the height is not 15, which
        // holds for all the table's sizes.
        for (const Vec2& p : {Vec2(0, 0), Vec2(g.size.width, g.size.height), Vec2(g.size.width / 3, 5)}) {
            const std::string what = "case " + std::to_string(i) + " point (" + std::to_string(p.x) + ", "
                                     + std::to_string(p.y) + ")";
            // The node has no parent, so its world space is its parent space and toParent() gives
            // the answer directly. The matrix and affine routes are checked separately against the
            // same value.
            expectNear(node->convertToWorldSpace(p), g.toParent(p), what);
            expectNear(PointApplyAffineTransform(p, node->getNodeToParentAffineTransform()), g.toParent(p), what);
            // And back.
            expectNear(node->convertToNodeSpace(g.toParent(p)), p, what);
            expectNear(PointApplyAffineTransform(g.toParent(p), node->getParentToNodeAffineTransform()), p, what);
        }
    }
}

TEST_F(NodeTest, ParentChainsComposeAndInvert)
{
    const Geometry& outer = kGeometries[2];
    const Geometry& middle = kGeometries[5];
    const Geometry& inner = kGeometries[3];
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    outer.applyTo(a);
    middle.applyTo(b);
    inner.applyTo(c);
    a->addChild(b);
    b->addChild(c);

    for (const Vec2& p : {Vec2(0, 0), Vec2(13, -4), Vec2(50, 30)}) {
        // The innermost node applies first, and its result is a local point for the next one out.
        // The three geometries mix rotation, uneven scale and skew, so composing them in the wrong
        // order would give other points.
        const Vec2 world = outer.toParent(middle.toParent(inner.toParent(p)));
        expectNear(c->convertToWorldSpace(p), world, "matrix");
        expectNear(PointApplyAffineTransform(p, c->getNodeToWorldAffineTransform()), world, "affine");
        expectNear(c->convertToNodeSpace(world), p, "matrix back");
        expectNear(PointApplyAffineTransform(world, c->getWorldToNodeAffineTransform()), p, "affine back");
    }
}

TEST_F(NodeTest, TheInverseFollowsAChangedTransform)
{
    Node* node = Node::create();
    node->setPosition(10, 0);
    // Element 12 is the x translation, and undoing a move by 10 gives -10. This first query
    // matters: an inverse kept from it would still answer -10 after the second move.
    EXPECT_NEAR(node->getParentToNodeTransform().m[12], -10, kNodeTolerance);
    node->setPosition(25, 0);
    // Asked before the forward transform was rebuilt.
    EXPECT_NEAR(node->getParentToNodeTransform().m[12], -25, kNodeTolerance);
}

TEST_F(NodeTest, RotationsAboutTheXAndYAxes)
{
    Node* node = Node::create();
    node->setRotation3D(Vec3(0, 60, 0));
    // Turning about Y foreshortens x to 10 x cos 60 = 5, and the depth is dropped in the 2D
    // result. The turn about X does the same to y.
    expectNear(node->convertToWorldSpace(Vec2(10, 0)), Vec2(5, 0), "about Y");
    node->setRotation3D(Vec3(60, 0, 0));
    expectNear(node->convertToWorldSpace(Vec2(0, 10)), Vec2(0, 5), "about X");
    EXPECT_FLOAT_EQ(node->getRotation3D().x, 60);

    // A turn about Z alone is the ordinary 2D rotation, so it sets the skew angles to the same 90
    // degrees.
    node->setRotation3D(Vec3(0, 0, 90));
    EXPECT_FLOAT_EQ(node->getRotation(), 90);
    EXPECT_FLOAT_EQ(node->getRotationSkewY(), 90);
}

TEST_F(NodeTest, BoundingBoxOfARotatedNode)
{
    Node* node = Node::create();
    node->setContentSize(Size(40, 20));
    node->setRotation(90);
    // With the default anchor, the clockwise quarter turn sends (40, 0) to (0, -40) and (0, 20) to
    // (20, 0). The box therefore reaches below the origin and its width and height trade places.
    const Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 0, kNodeTolerance);
    EXPECT_NEAR(box.origin.y, -40, kNodeTolerance);
    EXPECT_NEAR(box.size.width, 20, kNodeTolerance);
    EXPECT_NEAR(box.size.height, 40, kNodeTolerance);
}

TEST_F(NodeTest, ChildrenBehindTheNodeDrawFirstThenTheRestInOrder)
{
    RecordingNode* parent = RecordingNode::create("P", &_log);
    // The children go in out of order, so the expected drawing needs a real sort. "0" and "0b"
    // share an order and must keep the sequence in which they were added.
    parent->addChild(RecordingNode::create("+1", &_log), 1);
    parent->addChild(RecordingNode::create("0", &_log), 0);
    parent->addChild(RecordingNode::create("-1", &_log), -1);
    parent->addChild(RecordingNode::create("0b", &_log), 0);

    parent->visit(_director->getRenderer(), Mat4::IDENTITY, true);
    EXPECT_EQ(_log, (Log{"-1.draw", "P.draw", "0.draw", "0b.draw", "+1.draw"}));
}

TEST_F(NodeTest, SiblingsOfEqualOrderKeepTheirPlacesFromFrameToFrame)
{
    // Enough siblings that an unstable sort would shuffle them.
    Node* parent = Node::create();
    std::vector<std::string> expected;
    for (int i = 0; i < 200; ++i) {
        Node* child = Node::create();
        child->setName(std::to_string(i));
        // Every third child gets -1, which makes 67 nodes at -1 and 133 at 0, large groups of
        // equals in both halves of the list.
        parent->addChild(child, i % 3 == 0 ? -1 : 0);
    }
    for (int frame = 0; frame < 3; ++frame) {
        parent->visit(_director->getRenderer(), Mat4::IDENTITY, true);
        // The order after the first visit becomes the reference; later visits must reproduce it
        // with the newcomers at the end. Those belong there because 0 is the highest order in use.
        if (frame == 0)
            expected = names(parent);
        else
            EXPECT_EQ(names(parent), expected) << "frame " << frame;
        // A newcomer sorts after its equals; the others do not move.
        Node* late = Node::create();
        late->setName("late" + std::to_string(frame));
        parent->addChild(late, 0);
        expected.push_back(late->getName());
    }
    // Reordering puts the node after its new equals.
    Node* first = parent->getChildren().front();
    parent->reorderChild(first, 0);
    parent->visit(_director->getRenderer(), Mat4::IDENTITY, true);
    EXPECT_EQ(parent->getChildren().back(), first);
}

TEST_F(NodeTest, AddingRefusesANullChildAndOneThatHasAParent)
{
    Node* parent = Node::create();
    Node* other = Node::create();
    Node* child = Node::create();
    other->addChild(child);

    parent->addChild(nullptr);
    parent->addChild(nullptr, 3);
    // The child already belongs to another node, so the call must change neither parent, nor the
    // child lists on either side.
    parent->addChild(child, 1, 2);
    EXPECT_EQ(parent->getChildrenCount(), 0);
    EXPECT_EQ(child->getParent(), other);
    EXPECT_EQ(other->getChildrenCount(), 1);

    // Once removed it may go elsewhere.
    child->retain();
    child->removeFromParent();
    parent->addChild(child);
    EXPECT_EQ(child->getParent(), parent);
    child->release();
}

TEST_F(NodeTest, AddChildKeepsTheChildsOwnOrderAndTagUnlessGiven)
{
    Node* parent = Node::create();
    Node* a = Node::create();
    a->setLocalZOrder(4);
    a->setTag(9);
    parent->addChild(a);
    EXPECT_EQ(a->getLocalZOrder(), 4);
    EXPECT_EQ(a->getTag(), 9);

    Node* b = Node::create();
    b->setTag(5);
    // This form gives an order but no tag, so the order is replaced and the tag 5 stays.
    parent->addChild(b, -2);
    EXPECT_EQ(b->getLocalZOrder(), -2);
    EXPECT_EQ(b->getTag(), 5);

    Node* c = Node::create();
    c->setName("c");
    parent->addChild(c, 1, 7);
    EXPECT_EQ(parent->getChildByTag(7), c);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    EXPECT_EQ(parent->getChildByName("c"), c);
    EXPECT_EQ(parent->getChildByName("d"), nullptr);

    // Tag 9 takes the first child away, while 42 matches nothing and is ignored, which leaves two
    // children.
    parent->removeChildByTag(9);
    parent->removeChildByTag(42);
    EXPECT_EQ(parent->getChildrenCount(), 2);
    EXPECT_EQ(c->getDescription(), "<Node | Tag = 7>");
}

TEST_F(NodeTest, AChildAddedToARunningNodeEntersAtOnce)
{
    Node* root = runningRoot();
    root->addChild(RecordingNode::create("A", &_log));
    EXPECT_EQ(_log, (Log{"A.onEnter", "A.onEnterTransitionDidFinish"}));
    EXPECT_TRUE(root->getChildren().back()->isRunning());

    // Under a node whose transition has not finished, only the enter.
    _log.clear();
    Node* entering = Node::create();
    root->addChild(entering);
    // The running root has already taken this node through both enter steps. Leaving and entering
    // again by hand, without the finishing call, gives a node that runs with its transition still
    // open.
    entering->onExit();
    entering->onEnter();
    entering->addChild(RecordingNode::create("B", &_log));
    EXPECT_EQ(_log, (Log{"B.onEnter"}));
}

TEST_F(NodeTest, RemovingFromARunningNodeExitsAndCleansUpBeforeLettingGo)
{
    Node* root = runningRoot();
    RecordingNode* child = RecordingNode::create("A", &_log);
    child->addChild(RecordingNode::create("a", &_log));
    root->addChild(child);
    _log.clear();

    root->removeChild(child, true);
    // One step goes through the whole subtree, parent before child, before the next step begins.
    // Cleanup comes last, after both nodes have stopped running.
    EXPECT_EQ(_log, (Log{"A.onExitTransitionDidStart", "a.onExitTransitionDidStart", "A.onExit", "a.onExit",
                        "A.cleanup", "a.cleanup"}));
    EXPECT_EQ(root->getChildrenCount(), 0);
}

TEST_F(NodeTest, RemovingAllChildrenSurvivesCallbacksThatChangeTheList)
{
    // A child that takes its sibling away as it exits.
    class GrabbyNode : public Node {
    public:
        Node* sibling = nullptr;
        void onExit() override
        {
            // The base class exits first, and the sibling is then removed while the parent may
            // still be walking its list. getParent() must still answer here, so the parent link
            // may be cut only after onExit().
            Node::onExit();
            if (sibling)
                getParent()->removeChild(sibling, true);
        }
    };
    Node* root = runningRoot();
    auto* grabby = new GrabbyNode();
    Node* victim = Node::create();
    grabby->sibling = victim;
    root->addChild(grabby);
    root->addChild(victim);
    // The node was made with new and not put in the pool, so this gives up the creator's reference
    // and leaves the parent as owner.
    grabby->release();

    // The grabbing child comes first in the list, so its sibling disappears before removal reaches
    // it. The walk must cope with that and still end with an empty list.
    root->removeAllChildren();
    EXPECT_EQ(root->getChildrenCount(), 0);
}

TEST_F(NodeTest, AnInvisibleNodeHidesItsSubtree)
{
    RecordingNode* parent = RecordingNode::create("P", &_log);
    RecordingNode* hidden = RecordingNode::create("H", &_log);
    hidden->addChild(RecordingNode::create("h", &_log));
    parent->addChild(hidden);
    hidden->setVisible(false);

    parent->visit(_director->getRenderer(), Mat4::IDENTITY, true);
    EXPECT_EQ(_log, (Log{"P.draw"}));
    // Adding a child gives it a nonzero arrival number and a visit sets it to 0, so the number
    // left here shows that the visit returned early.
    EXPECT_NE(hidden->getOrderOfArrival(), 0) << "not visited, not reset";
}

TEST_F(NodeTest, UpdatesAndTimersWaitUntilTheNodeRuns)
{
    Scheduler* scheduler = _director->getScheduler();
    TickingNode* node = TickingNode::create();
    node->retain();
    // Scheduling before the node runs registers the update and the timer as paused. Two updates
    // follow, because a timer's first one only arms it; a single update could not show that the
    // timer was held back.
    node->scheduleUpdate();
    node->schedule(scheduleSelector(&TickingNode::tick), 0.5f);
    scheduler->update(1);
    scheduler->update(1);
    EXPECT_EQ(node->updates, 0);
    EXPECT_EQ(node->ticks, 0);

    runningRoot()->addChild(node);
    // Arming takes no time into account, so the next two steps make up the 0.5 interval: one tick,
    // but three per-frame updates.
    scheduler->update(0.25f); // arms the timer
    scheduler->update(0.25f);
    scheduler->update(0.25f);
    EXPECT_EQ(node->updates, 3);
    EXPECT_EQ(node->ticks, 1);

    // Re-timing keeps one timer.
    node->schedule(scheduleSelector(&TickingNode::tick), 0.25f);
    scheduler->update(0.25f);
    EXPECT_EQ(node->ticks, 2);

    // Removed without cleanup: paused, and back when it runs again.
    Node* root = node->getParent();
    node->removeFromParentAndCleanup(false);
    scheduler->update(1);
    EXPECT_EQ(node->updates, 4);
    root->addChild(node);
    scheduler->update(0.25f);
    EXPECT_EQ(node->updates, 5);
    EXPECT_EQ(node->ticks, 3);

    // Cleanup drops them for good.
    node->removeFromParentAndCleanup(true);
    // Entering a scene again resumes what is paused, but cleanup has removed both entries, so
    // there is nothing left to resume and the counts stay at 5 and 3.
    runningRoot()->addChild(node);
    scheduler->update(1);
    EXPECT_EQ(node->updates, 5);
    EXPECT_EQ(node->ticks, 3);

    // Each request is withdrawn before the scheduler runs. The null selector must be accepted
    // without effect, and the second update would catch a timer that the first had merely armed.
    node->scheduleUpdate();
    node->unscheduleUpdate();
    node->schedule(scheduleSelector(&TickingNode::tick));
    node->unschedule(scheduleSelector(&TickingNode::tick));
    node->unschedule(nullptr);
    scheduler->update(1);
    scheduler->update(1);
    EXPECT_EQ(node->updates, 5);
    EXPECT_EQ(node->ticks, 3);
    node->release();
}

TEST_F(NodeTest, ANodeDroppedWithoutCleanupLeavesNoUpdateBehind)
{
    Scheduler* scheduler = _director->getScheduler();
    TickingNode* node = TickingNode::create();
    node->retain();
    // Goes straight to the scheduler with paused set to false, because the node is not running and
    // its own scheduleUpdate() would leave the update paused. The timer below starts paused for
    // that reason, hence the resumeTarget() call.
    scheduler->scheduleUpdate(node, 0, false);
    node->schedule(scheduleSelector(&TickingNode::tick));
    scheduler->resumeTarget(node);
    scheduler->update(0.1f);
    // Stops the test if the node was never really scheduled, as the rest would then prove nothing.
    ASSERT_EQ(node->updates, 1);
    node->release();
    frame(); // clears the pool: the node is gone
    // No expectation follows: the point is that these updates run without reaching the destroyed
    // node. An entry left behind would be called through a dangling pointer.
    scheduler->update(0.1f);
    scheduler->update(0.1f);
}

TEST_F(NodeTest, UserObjectIsRetained)
{
    Node* node = Node::create();
    Node* object = Node::create();
    node->setUserObject(object);
    // One reference from creation, still held by the pool, and one from the node. Setting null
    // gives the second back.
    EXPECT_EQ(object->getReferenceCount(), 2u);
    node->setUserObject(nullptr);
    EXPECT_EQ(object->getReferenceCount(), 1u);
    // User data is a bare pointer to a local variable here, so the node stores it and must not try
    // to own it.
    int data = 3;
    node->setUserData(&data);
    EXPECT_EQ(node->getUserData(), &data);
}

TEST_F(NodeTest, OpacityCascadesToChildren)
{
    Node* parent = Node::create();
    Node* full = Node::create();
    Node* faint = Node::create();
    faint->setOpacity(100);
    parent->addChild(full);
    parent->addChild(faint);
    parent->setCascadeOpacityEnabled(true);

    parent->setOpacity(128);
    EXPECT_EQ(full->getDisplayedOpacity(), 128);
    EXPECT_EQ(faint->getDisplayedOpacity(), 50); // trunc(100 x 128 / 255)
    EXPECT_EQ(faint->getOpacity(), 100);

    // A child added later takes the parent's opacity in.
    Node* late = Node::create();
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 128);

    // Turning the cascade off gives the children their own values back, 255 and 100, while the
    // parent keeps its own 128.
    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(full->getDisplayedOpacity(), 255);
    EXPECT_EQ(faint->getDisplayedOpacity(), 100);
    EXPECT_EQ(parent->getDisplayedOpacity(), 128);
}

TEST_F(NodeTest, ColourCascadesToChildren)
{
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grey = Node::create();
    grey->setColor(Color3B(128, 128, 128));
    parent->addChild(child);
    parent->addChild(grey);
    parent->setCascadeColorEnabled(true);

    parent->setColor(Color3B(255, 128, 0));
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 128, 0));
    // Each channel is multiplied by the parent's and divided by 255: 128 x 255 / 255 = 128, 128 x
    // 128 / 255 = 64.25 cut to 64, and 128 x 0 = 0.
    EXPECT_EQ(grey->getDisplayedColor(), Color3B(128, 64, 0));

    parent->setCascadeColorEnabled(false);
    EXPECT_EQ(child->getDisplayedColor(), Color3B::WHITE);
    EXPECT_EQ(grey->getDisplayedColor(), Color3B(128, 128, 128));
    EXPECT_EQ(parent->getDisplayedColor(), Color3B(255, 128, 0)) << "the node's own colour stays";
}

TEST_F(NodeTest, ANodeOutsideAnySceneHasNoScene)
{
    Node* parent = Node::create();
    Node* node = Node::create();
    parent->addChild(node);
    // The topmost ancestor is a plain node, so having a parent is not enough to have a scene.
    EXPECT_EQ(node->getScene(), nullptr);
}
