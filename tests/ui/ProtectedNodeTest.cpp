// The protected node: its second child list drawn interleaved with the
// ordinary one (read back), entering, leaving and cleanup of protected
// children, and the colour and opacity cascade into both lists.
#include <gtest/gtest.h>

#include "UIFixture.h"
#include "kiln/2d/ProtectedNode.h"

namespace {

using kiln::Node;
using kiln::ProtectedNode;
using kiln::Size;
using testsupport::kBlue;
using testsupport::kGreen;
using testsupport::kRed;
using uitest::kBlueFill;
using uitest::kGreenFill;
using uitest::kRedFill;
using uitest::SolidRectNode;

class Holder : public ProtectedNode {
public:
    static Holder* create() { return initAndAutorelease(new Holder()); }
};

// Counts the life-cycle calls it gets.
class Counting : public Node {
public:
    static Counting* create() { return initAndAutorelease(new Counting()); }
    void onEnter() override
    {
        Node::onEnter();
        ++entered;
    }
    void onEnterTransitionDidFinish() override
    {
        Node::onEnterTransitionDidFinish();
        ++finished;
    }
    void onExitTransitionDidStart() override
    {
        ++exitStarted;
        Node::onExitTransitionDidStart();
    }
    void onExit() override
    {
        ++exited;
        Node::onExit();
    }
    void cleanup() override
    {
        ++cleaned;
        Node::cleanup();
    }
    int entered = 0, finished = 0, exitStarted = 0, exited = 0, cleaned = 0;
};

using ProtectedNodeTest = uitest::UIFixture;

struct OrderCase {
    const char* what;
    int protectedZ;
    int ordinaryZ;
    testsupport::Pixel shown; // protected paints red, ordinary green
};

TEST_F(ProtectedNodeTest, BothListsAreDrawnInterleavedByZ)
{
    const OrderCase cases[] = {
        {"protected -1 under ordinary 0", -1, 0, kGreen},
        {"protected 5 still under ordinary 0", 5, 0, kGreen},
        {"ordinary -3 under protected -10", -10, -3, kRed},
        {"both negative, protected lower z still drawn after", -1, -2, kRed},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.what);
        Holder* holder = Holder::create();
        holder->addProtectedChild(SolidRectNode::create(Size(100, 100), kRedFill), c.protectedZ);
        holder->addChild(SolidRectNode::create(Size(100, 100), kGreenFill), c.ordinaryZ);
        showScene([&] {
            kiln::Scene* scene = kiln::Scene::create();
            scene->addChild(holder);
            return scene;
        }());
        expectPixelsOfNextFrame({{50, 50, c.shown, "overlap"}});
    }
}

TEST_F(ProtectedNodeTest, EqualZProtectedChildrenDrawInTheOrderAdded)
{
    Holder* holder = Holder::create();
    holder->addProtectedChild(SolidRectNode::create(Size(100, 100), kRedFill), 1);
    holder->addProtectedChild(SolidRectNode::create(Size(100, 100), kBlueFill), 1);
    runScene({holder});
    expectPixelsOfNextFrame({{50, 50, kBlue, "the later one on top"}});
}

TEST_F(ProtectedNodeTest, ChildrenEnterLeaveAndCleanUpWithTheNode)
{
    Holder* holder = Holder::create();
    runScene({holder});

    Counting* child = Counting::create();
    child->retain();
    holder->addProtectedChild(child, 0, 7);
    EXPECT_EQ(child->entered, 1) << "added to a running node, it enters at once";
    EXPECT_EQ(child->finished, 1);
    EXPECT_EQ(holder->getProtectedChildByTag(7), child);
    EXPECT_EQ(holder->getChildByTag(7), nullptr) << "not among the ordinary children";

    holder->removeAllChildren();
    EXPECT_EQ(child->exited, 0) << "removing ordinary children leaves protected ones";

    holder->removeAllProtectedChildren();
    EXPECT_EQ(child->exitStarted, 1);
    EXPECT_EQ(child->exited, 1);
    EXPECT_EQ(child->cleaned, 1);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_TRUE(holder->getProtectedChildren().empty());
    child->release();
}

TEST_F(ProtectedNodeTest, DestroyedNodeLeavesNoParentLinkInAChildKeptElsewhere)
{
    Node* child = Node::create();
    child->retain();
    {
        Holder* holder = new Holder();
        holder->init();
        holder->addProtectedChild(child);
        EXPECT_EQ(child->getParent(), holder);
        holder->release();
    }
    EXPECT_EQ(child->getParent(), nullptr);
    child->release();
}

TEST_F(ProtectedNodeTest, OpacityAndColourCascadeIntoProtectedChildren)
{
    Holder* holder = Holder::create();
    Node* full = Node::create();
    Node* dim = Node::create();
    dim->setOpacity(100);
    holder->addProtectedChild(full);
    holder->addProtectedChild(dim);
    holder->setCascadeOpacityEnabled(true);
    holder->setOpacity(128);
    EXPECT_EQ(full->getDisplayedOpacity(), 128);
    EXPECT_EQ(dim->getDisplayedOpacity(), 50) << "100 x 128 / 255, truncated";
    holder->setCascadeOpacityEnabled(false);
    EXPECT_EQ(full->getDisplayedOpacity(), 255) << "switching the cascade off resets them";
    EXPECT_EQ(dim->getDisplayedOpacity(), 100);

    holder->setCascadeColorEnabled(true);
    holder->setColor(kiln::Color3B(255, 0, 128));
    EXPECT_EQ(full->getDisplayedColor(), kiln::Color3B(255, 0, 128));
    holder->setCascadeColorEnabled(false);
    EXPECT_EQ(full->getDisplayedColor(), kiln::Color3B::WHITE) << "switching the cascade off resets them";
}

TEST_F(ProtectedNodeTest, RemovingWhatIsNotThereChangesNothing)
{
    Holder* holder = Holder::create();
    Node* child = Node::create();
    holder->addProtectedChild(child, 0, 3);
    Node* stranger = Node::create();
    holder->removeProtectedChild(stranger, true);
    holder->removeProtectedChildByTag(99, true);
    ASSERT_EQ(holder->getProtectedChildren().size(), 1u);
    holder->removeProtectedChildByTag(3, true);
    EXPECT_TRUE(holder->getProtectedChildren().empty());
}

} // namespace
