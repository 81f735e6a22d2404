// Instant actions: when they act (alone, in sequences and in spawns), the
// visibility toggle, callbacks, and nodes that remove themselves while the
// action manager is stepping them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/ActionTestSupport.h"
#include "foundation/DirectorTestSupport.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionManager.h"
#include "kiln/2d/Node.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/AutoreleasePool.h"

using namespace kiln;
using testsupport::Journal;
using testsupport::ProbeInterval;
using testsupport::RecordingNode;

namespace {

class ActionInstantTest : public testsupport::RunningRootFixture {
protected:
    // A running child of the root.
    Node* child()
    {
        Node* node = Node::create();
        // The parent holds the node from here on, so tests need no retain unless they take it out
        // again.
        _root->addChild(node);
        return node;
    }
};

// How often an action made of callbacks calls them, run to the end.
struct CallCountCase {
    const char* name;
    // Gets a maker rather than an action, so each part of a composite is its own CallFunc while
    // all of them share one counter.
    std::function<FiniteTimeAction*(const std::function<FiniteTimeAction*()>& call)> make;
    int calls;
};

// A spawn made of callbacks alone has next to no length, so it is updated at 0 in one frame and at
// 1 in a later one, and each update reaches the callback: one callback acts twice, two make four
// calls. Beside a one-second delay the callback is padded into a sequence, which runs it once.
const CallCountCase kCallCounts[] = {
    {"alone", [](auto& call) { return call(); }, 1},
    {"two in a sequence", [](auto& call) { return Sequence::create(call(), call(), nullptr); }, 2},
    {"after a delay", [](auto& call) { return Sequence::create(DelayTime::create(1), call(), nullptr); }, 1},
    {"before a delay", [](auto& call) { return Sequence::create(call(), DelayTime::create(1), nullptr); }, 1},
    {"spawned beside a longer action",
     [](auto& call) { return Spawn::create(DelayTime::create(1), call(), nullptr); }, 1},
    {"spawned alone acts twice", [](auto& call) { return Spawn::create(call(), nullptr); }, 2},
    {"two spawned act twice each", [](auto& call) { return Spawn::create(call(), call(), nullptr); }, 4},
    {"a reversed sequence", [](auto& call) { return Sequence::create(call(), call(), nullptr)->reverse(); }, 2},
    {"a cloned spawn", [](auto& call) { return Spawn::create(DelayTime::create(1), call(), nullptr)->clone(); },
     1},
};

TEST_F(ActionInstantTest, HowOftenCallbacksAct)
{
    for (const CallCountCase& c : kCallCounts) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        Node* node = child();
        // The callbacks refer to this round's counter, so the action has to be over before the
        // round ends. The check on running actions below confirms it.
        node->runAction(c.make([&calls] { return CallFunc::create([&calls] { ++calls; }); }));
        // The longest case lasts a second and needs five frames, the first of which starts the
        // clock. The other five would show a callback that acts again.
        for (int frame = 0; frame < 10; ++frame)
            step(0.25f);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    }
}

TEST_F(ActionInstantTest, ACallbackRunsInTheNextFrameNotInRunAction)
{
    // Uses the director's own frames instead of step(), so the callback is reached the way it is
    // in a running program.
    _director->runWithScene(Scene::create());
    frame();
    frame();
    Node* node = Node::create();
    _director->getRunningScene()->addChild(node);

    int calls = 0;
    node->runAction(CallFunc::create([&calls] { ++calls; }));
    EXPECT_EQ(calls, 0);
    frame();
    EXPECT_EQ(calls, 1);
    // One more frame shows that the finished action is not run again.
    frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionInstantTest, EmptyCallbacksDoNothing)
{
    Node* node = child();
    node->runAction(CallFunc::create(nullptr));
    node->runAction(CallFuncN::create(nullptr));
    node->runAction(CallFunc::create(nullptr)->reverse());
    // Even a frame of no length is enough, as an instant action is done after its first step.
    step(0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionInstantTest, ReversesAndClonesCallTheSameFunction)
{
    Node* node = child();
    std::vector<Node*> calledWith;
    int calls = 0;
    CallFunc* plain = CallFunc::create([&calls] { ++calls; });
    CallFuncN* withNode = CallFuncN::create([&calledWith](Node* n) { calledWith.push_back(n); });

    CallFunc* reversedN = withNode->reverse();
    // reverse() returns a plain CallFunc pointer, so the cast is what shows that the function
    // taking a node was carried over.
    EXPECT_NE(dynamic_cast<CallFuncN*>(reversedN), nullptr) << "the reverse of a CallFuncN is a CallFuncN";
    node->runAction(plain->reverse());
    node->runAction(plain->clone());
    node->runAction(reversedN);
    node->runAction(withNode->clone());
    step(0);
    // One call from the reverse and one from the clone; the originals themselves are not run.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(calledWith, (std::vector<Node*>{node, node}));
}

// Toggles in a row, and whether the node ends up visible.
struct ToggleCase {
    const char* name;
    std::function<FiniteTimeAction*()> make;
    bool visible;
};

// The nodes start out visible, so an odd number of toggles hides them and an even number shows
// them again. The spawned toggle acts at progress 0 and at 1, and the second undoes the first.
const ToggleCase kToggles[] = {
    {"one", [] { return ToggleVisibility::create(); }, false},
    {"two in a sequence", [] { return Sequence::create(ToggleVisibility::create(), ToggleVisibility::create(), nullptr); },
     true},
    {"three in a sequence",
     [] {
         return Sequence::create(ToggleVisibility::create(), ToggleVisibility::create(), ToggleVisibility::create(),
                                 nullptr);
     },
     false},
    {"the reverse toggles too", [] { return ToggleVisibility::create()->reverse(); }, false},
    {"a spawned toggle acts twice", [] { return Spawn::create(ToggleVisibility::create(), nullptr); }, true},
};

TEST_F(ActionInstantTest, ToggleVisibility)
{
    for (const ToggleCase& c : kToggles) {
        SCOPED_TRACE(c.name);
        Node* node = child();
        node->runAction(c.make());
        EXPECT_TRUE(node->isVisible()) << "nothing happens until the next update";
        // The spawned toggle needs two frames to finish; the remaining ones show that the result
        // stays.
        for (int frame = 0; frame < 4; ++frame)
            step(0.1f);
        EXPECT_EQ(node->isVisible(), c.visible);
    }
}

TEST_F(ActionInstantTest, RemoveSelfWithCleanupEndsTheRunningSequenceUnstopped)
{
    testsupport::Log log;
    RecordingNode* node = RecordingNode::create("n", &log);
    _root->addChild(node);
    // Drops the reference that create() left in the pool. With it in place the node would outlive
    // its removal and "n.destroyed" would not be logged in the step.
    PoolManager::getInstance()->getCurrentPool()->clear();
    ASSERT_EQ(node->getReferenceCount(), 1u) << "held by its parent alone";

    // This and the next variable start with the values that fail the checks, so a callback that is
    // not reached fails the test too.
    bool aliveAfterRemoval = false;
    Node* parentAfterRemoval = _root;
    auto* check = CallFuncN::create([&](Node* n) {
        aliveAfterRemoval = log.back() != "n.destroyed";
        parentAfterRemoval = n->getParent();
    });
    // A probe spawned beside the removal shows whether the spawn is stopped.
    node->runAction(Spawn::create(ProbeInterval::create("beside", 1, &_journal),
                                  Sequence::create(RemoveSelf::create(true), check, nullptr), nullptr));
    step(0.1f);
    EXPECT_TRUE(aliveAfterRemoval) << "the action manager keeps the node until the step is over";
    EXPECT_EQ(parentAfterRemoval, nullptr);
    EXPECT_EQ(log.back(), "n.destroyed");
    EXPECT_EQ(_root->getChildrenCount(), 0);
    // By now the node is gone. A spawn still held by the manager would add "beside(0.1)" to the
    // journal.
    step(0.1f);
    EXPECT_EQ(_journal, (Journal{"beside.start", "beside(0)"})) << "neither stopped nor stepped again";
}

TEST_F(ActionInstantTest, ACallbackRemovingItsOwnNodeGetsTheNodeAlive)
{
    testsupport::Log log;
    RecordingNode* node = RecordingNode::create("n", &log);
    _root->addChild(node);
    PoolManager::getInstance()->getCurrentPool()->clear();

    Node* calledWith = nullptr;
    // Takes the node out, along with its actions, while the manager is in the middle of stepping
    // one of them. The manager must hold the node until that step returns, as the callback uses it
    // after the removal.
    node->runAction(CallFuncN::create([&](Node* n) {
        calledWith = n;
        n->removeFromParentAndCleanup(true);
        n->setTag(7); // still a live node
    }));
    // Added second, so its turn comes after the callback's. Its start is logged by runAction, and
    // the removal leaves it no first update.
    node->runAction(ProbeInterval::create("sibling", 1, &_journal));
    step(0.1f);
    EXPECT_EQ(calledWith, node);
    // Guards the iterator arithmetic below, which needs at least three entries.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(testsupport::Log(log.end() - 3, log.end()), (testsupport::Log{"n.onExit", "n.cleanup", "n.destroyed"}))
        << "destroyed only after its action's step";
    EXPECT_EQ(_journal, (Journal{"sibling.start"})) << "the node's later action was removed before its turn";
}

TEST_F(ActionInstantTest, RemoveSelfWithoutCleanupKeepsTheActionsPaused)
{
    Node* node = child();
    // The parent's reference goes with the removal, and the node is added back later; released at
    // the end of the test.
    node->retain();
    ProbeInterval* probe = ProbeInterval::create("a", 1, &_journal);
    node->runAction(Sequence::create(RemoveSelf::create(false), probe, nullptr));
    // The removal and the probe's first update share this step, so the pause takes hold after
    // "a(0)".
    step(0.1f);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    step(0.5f);
    EXPECT_EQ(_journal, (Journal{"a.start", "a(0)"})) << "paused with the node";

    _root->addChild(node);
    // The node runs again and half a second makes progress 0.5. The half second that passed while
    // it was out of the tree is not counted.
    step(0.5f);
    EXPECT_EQ(_journal, (Journal{"a.start", "a(0)", "a(0.5)"}));
    node->release();
}

} // namespace
