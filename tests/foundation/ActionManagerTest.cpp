// The action manager: starting, stepping and finishing actions, the order of
// its walk, paused targets, lookups by tag, and actions that add, remove or
// destroy while the manager walks its lists; and the node's action services.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/ActionTestSupport.h"
#include "foundation/DirectorTestSupport.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionManager.h"
#include "kiln/2d/Node.h"
#include "kiln/base/AutoreleasePool.h"

using namespace kiln;
using testsupport::Journal;
using testsupport::ProbeInstant;
using testsupport::ProbeInterval;

namespace {

// Drives an ActionManager by hand with probe actions that write their start, updates, stop and
// destruction into a journal, then compares that journal with the expected order. The
// ActionManagerTest fixture makes a separate manager that moves only when a test calls update(),
// while NodeActionsTest goes through the node's own services on the director's manager, moved by
// step(). Probes reach the journal by raw pointer and write to it even while being destroyed, so
// they must die before their fixture does. Nodes and probes are created autoreleased, and
// drainPool() gives up the pool's references where a test must see when an object really goes.
void drainPool()
{
    PoolManager::getInstance()->getCurrentPool()->clear();
}

// Stops the actions of its partner when it is destroyed.
class PartnerNode : public Node {
public:
    // Returned autoreleased, so once the pool is drained only a reference held elsewhere, such as
    // a manager's entry, keeps the node alive.
    static PartnerNode* create(Node* partner)
    {
        auto* node = new PartnerNode(partner);
        node->autorelease();
        return node;
    }
    // Runs wherever the last reference is dropped, which may be in the middle of a manager's
    // update.
    ~PartnerNode() override { _partner->stopAllActions(); }

private:
    explicit PartnerNode(Node* partner)
        : _partner(partner)
    {
    }

    // Not retained: the test must keep the partner alive for longer than this node, since the
    // destructor still calls it.
    Node* _partner;
};

class ActionManagerTest : public testsupport::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        _manager = new ActionManager();
    }

    void TearDown() override
    {
        // A test that released the manager itself sets the pointer to null, so that it is not
        // released twice.
        if (_manager)
            _manager->release();
        // Gives back the retain taken in node(); the manager's entries held references of their
        // own and have gone by now.
        for (Node* node : _nodes)
            node->release();
        DirectorFixture::TearDown();
    }

    // The extra retain keeps the node alive through any drain of the pool until TearDown, so tests
    // can hold plain pointers to it.
    Node* node()
    {
        Node* n = Node::create();
        n->retain();
        _nodes.push_back(n);
        return n;
    }
    // With the default duration of 1, progress equals the seconds elapsed since the first tick, so
    // the numbers in the journal can be read as times.
    ProbeInterval* probe(const std::string& name, float duration = 1)
    {
        return ProbeInterval::create(name, duration, &_journal);
    }
    // A probe that runs `onUpdate` at each update after its first tick.
    ProbeInterval* acting(const std::string& name, std::function<void()> onUpdate)
    {
        ProbeInterval* p = probe(name);
        // The first tick reports progress 0, so a test can set its lists up, spend one update(0)
        // on the first ticks and have the callback act from the second update on.
        p->onUpdate = [onUpdate](float t) {
            if (t > 0)
                onUpdate();
        };
        return p;
    }
    ssize_t count(const Node* target) const { return _manager->getNumberOfRunningActionsInTarget(target); }

    Journal _journal;
    ActionManager* _manager = nullptr;
    std::vector<Node*> _nodes;
};

TEST_F(ActionManagerTest, AnActionStartsWhenAddedAndItsFirstStepIsItsFirstTick)
{
    Node* n = node();
    _manager->addAction(probe("a"), n, false);
    EXPECT_EQ(_journal, (Journal{"a.start"})) << "started at once, not at the next frame";
    EXPECT_EQ(count(n), 1);

    // Five times the duration, yet the first tick drops its elapsed time and reports 0; only the
    // 0.5 of the next step counts.
    _manager->update(5);
    _manager->update(0.5f);
    EXPECT_EQ(_journal, (Journal{"a.start", "a(0)", "a(0.5)"}));
}

TEST_F(ActionManagerTest, AFinishedActionIsStoppedAndItsEntryFreedWithTheTarget)
{
    Node* n = node();
    // Taken as a baseline because the fixture's retain and the pool's reference are already in the
    // count.
    const uint32_t references = n->getReferenceCount();
    _manager->addAction(probe("a"), n, false);
    EXPECT_EQ(n->getReferenceCount(), references + 1) << "the entry keeps its node alive";

    _manager->update(0);
    _manager->update(1);
    EXPECT_EQ(_journal, (Journal{"a.start", "a(0)", "a(1)", "a.stop"}));
    EXPECT_EQ(count(n), 0);
    EXPECT_EQ(n->getReferenceCount(), references);
    // The pool still holds the probe after the manager has let go of it, so the destructor's entry
    // appears only after this drain.
    drainPool();
    EXPECT_EQ(_journal.back(), "a.destroyed");
}

TEST_F(ActionManagerTest, AnInstantActionActsInTheNextUpdate)
{
    Node* n = node();
    _manager->addAction(ProbeInstant::create("i", &_journal), n, false);
    EXPECT_EQ(_journal, (Journal{"i.start"}));
    // An instant spends no first tick at progress 0: this single update acts, stops it and takes
    // it off the node.
    _manager->update(0.1f);
    EXPECT_EQ(_journal, (Journal{"i.start", "i!", "i.stop"}));
    EXPECT_EQ(count(n), 0);
}

TEST_F(ActionManagerTest, EntriesAreWalkedInTheOrderTheyWereCreated)
{
    Node* first = node();
    Node* second = node();
    Node* third = node();
    _manager->addAction(probe("1"), first, false);
    _manager->addAction(probe("2"), second, false);
    _manager->addAction(probe("3"), third, false);
    _manager->addAction(probe("1b"), first, false);
    // 1b was added last but steps right after 1, because the walk goes node by node and finishes
    // one node's list before the next.
    _manager->update(0);
    EXPECT_EQ(_journal, (Journal{"1.start", "2.start", "3.start", "1b.start", "1(0)", "1b(0)", "2(0)", "3(0)"}));

    // A new entry goes to the end; the others keep their order.
    _manager->removeAllActionsFromTarget(second);
    _journal.clear();
    _manager->addAction(probe("2"), second, false);
    // The new probe has its first tick here, hence 2(0) at the end while the others have moved on
    // to 0.5.
    _manager->update(0.5f);
    EXPECT_EQ(_journal, (Journal{"2.start", "1(0.5)", "1b(0.5)", "3(0.5)", "2(0)"}));
}

TEST_F(ActionManagerTest, PausedTargetsWaitAndResumeWithAFirstTick)
{
    Node* n = node();
    // Paused holds back the updates only; the action is still started at once.
    _manager->addAction(probe("a"), n, true);
    // These two steps add up to the whole duration, so an action that ran unseen would be finished
    // by now.
    _manager->update(0.5f);
    _manager->update(0.5f);
    EXPECT_EQ(_journal, (Journal{"a.start"}));

    _manager->resumeTarget(n);
    _manager->update(0.5f);
    _manager->update(0.5f);
    EXPECT_EQ(_journal, (Journal{"a.start", "a(0)", "a(0.5)"}));

    // Frozen in place; the paused time is not replayed.
    _manager->pauseTarget(n);
    _manager->update(0.25f);
    _manager->resumeTarget(n);
    // 0.5 + 0.25 gives 0.75; had the paused 0.25 counted as well, the action would have reached 1
    // and stopped.
    _manager->update(0.25f);
    EXPECT_EQ(_journal.back(), "a(0.75)");
}

TEST_F(ActionManagerTest, ThePausedFlagIsTakenOnlyWhenTheEntryIsCreated)
{
    Node* n = node();
    _manager->addAction(probe("a"), n, true);
    // The node's entry exists already, so the false passed here does not resume it and b waits
    // along with a.
    _manager->addAction(probe("b"), n, false);
    _manager->update(0.5f);
    EXPECT_EQ(_journal, (Journal{"a.start", "b.start"})) << "the entry stays paused";

    // Pausing or resuming a node without an entry makes none.
    Node* other = node();
    _manager->pauseTarget(other);
    // Had the pause been remembered for this node, c would wait and c(0) would be missing below.
    _manager->addAction(probe("c"), other, false);
    _manager->update(0.5f);
    EXPECT_EQ(_journal.back(), "c(0)");
}

TEST_F(ActionManagerTest, RemovingByTagTakesTheFirstStartedOnTheTarget)
{
    Node* n = node();
    Node* elsewhere = node();
    ProbeInterval* a = probe("a");
    ProbeInterval* b = probe("b");
    ProbeInterval* c = probe("c");
    a->setTag(5);
    b->setTag(5);
    c->setTag(6);
    // c goes in first under another tag, so a lookup of 5 has to pass over it; a and b share the
    // tag, and a was added earlier.
    _manager->addAction(c, n, false);
    _manager->addAction(a, n, false);
    _manager->addAction(b, n, false);
    EXPECT_EQ(_manager->getActionByTag(5, n), a);
    EXPECT_EQ(_manager->getActionByTag(7, n), nullptr);
    EXPECT_EQ(_manager->getActionByTag(5, elsewhere), nullptr);

    _manager->removeActionByTag(5, n);
    EXPECT_EQ(count(n), 2);
    EXPECT_EQ(_manager->getActionByTag(5, n), b);

    // Started since on another node: found by tag, but not removed by it.
    c->startWithTarget(elsewhere);
    EXPECT_EQ(_manager->getActionByTag(6, n), c);
    // The lookup goes by the list the action is in, but the removal also wants the action's own
    // target to be this node. c now names `elsewhere`, so it stays and the count remains 2.
    _manager->removeActionByTag(6, n);
    EXPECT_EQ(count(n), 2);
    EXPECT_EQ(_journal, (Journal{"c.start", "a.start", "b.start", "c.start"})) << "removal never stops";
}

// A null action, a null target, an action never added and a node or tag with nothing behind it
// each leave the manager as it was, so the update that follows has nothing to step.
TEST_F(ActionManagerTest, BadArgumentsAreIgnored)
{
    Node* n = node();
    _manager->addAction(nullptr, n, false);
    EXPECT_EQ(count(n), 0);
    _manager->addAction(probe("a"), nullptr, false);
    _manager->removeAction(nullptr);
    _manager->removeAction(probe("never added"));
    _manager->removeAllActionsFromTarget(nullptr);
    _manager->removeAllActionsFromTarget(n);
    _manager->removeActionByTag(1, n);
    _manager->update(1);
    EXPECT_EQ(count(n), 0);
    // The queries treat a null target as one without actions.
    EXPECT_EQ(count(nullptr), 0);
    EXPECT_EQ(_manager->getActionByTag(1, nullptr), nullptr);
}

TEST_F(ActionManagerTest, AnActionRemovingItselfFinishesItsStepUnstopped)
{
    Node* n = node();
    // Declared before the lambda and captured by reference, since the pointer gets its value only
    // when acting() returns; the callback reads it later, during the update.
    ProbeInterval* self = nullptr;
    self = acting("self", [&] { _manager->removeAction(self); });
    _manager->addAction(self, n, false);
    _manager->addAction(probe("next"), n, false);
    _manager->update(0);
    // Leaves the manager as the probe's only owner. It must then hold the probe until the step
    // returns, or the callback would be running inside a destroyed object.
    drainPool();
    _manager->update(0.5f);
    EXPECT_EQ(_journal, (Journal{"self.start", "next.start", "self(0)", "next(0)", "self(0.5)", "self.destroyed",
                                 "next(0.5)"}))
        << "released right after its step, without stop; the next action still steps";
    EXPECT_EQ(count(n), 1);
}

// One action of a list of three, [a, b, c], changes the list during its
// step in the second frame.
struct MutationCase {
    const char* name;
    // Name of the action that makes the change; the other two only record their updates.
    const char* actor;
    const char* action; // "remove a", "remove c", "remove all", "remove all and add d", "add d"
    // The second frame alone, as the journal is cleared after the first.
    Journal secondFrame;
    // Actions left on the node after that frame, an added d included.
    ssize_t countAfter;
};

// Removing a while b steps turns [a, b, c] into [b, c], so the walk's position has to move back by
// one or c would be passed over; removing c shifts nothing already walked. "add d" lengthens the
// list being walked, so d gets its first tick, d(0), in the same frame. After "remove all and add
// d" the walk of this list is over: d is started but not stepped.
const MutationCase kMutationCases[] = {
    {"removing an earlier action does not skip the next", "b", "remove a", {"a(0.5)", "b(0.5)", "c(0.5)"}, 2},
    {"removing a later action means it is not stepped", "b", "remove c", {"a(0.5)", "b(0.5)"}, 2},
    {"removing itself", "b", "remove b", {"a(0.5)", "b(0.5)", "c(0.5)"}, 2},
    {"removing all stops the walk of the list", "a", "remove all", {"a(0.5)"}, 0},
    {"the last action removing all", "c", "remove all", {"a(0.5)", "b(0.5)", "c(0.5)"}, 0},
    {"an action added after removing all keeps the entry", "a", "remove all and add d",
     {"a(0.5)", "d.start"}, 1},
    {"an action added to the list steps in the same frame", "a", "add d",
     {"a(0.5)", "d.start", "b(0.5)", "c(0.5)", "d(0)"}, 4},
};

TEST_F(ActionManagerTest, ActionsChangingTheirOwnListWhileItIsWalked)
{
    for (const MutationCase& c : kMutationCases) {
        SCOPED_TRACE(c.name);
        Node* n = node();
        const uint32_t references = n->getReferenceCount();
        std::map<std::string, ProbeInterval*> actions;
        bool done = false;
        for (const char* name : {"a", "b", "c"}) {
            std::function<void()> act = [] {};
            if (std::string(name) == c.actor) {
                const std::string what = c.action;
                // `what` goes out of scope before the callback runs, so it is captured by value;
                // `actions` and `done` live as long as the case and are shared by reference.
                act = [&, what, n] {
                    if (done)
                        return;
                    done = true;
                    if (what == "remove all" || what == "remove all and add d")
                        _manager->removeAllActionsFromTarget(n);
                    // "remove " has 7 characters, so a size of 8 means that a one-letter name
                    // follows: "remove b" looks up b, while "remove all", with 10, is left to the
                    // branch above.
                    if (what.rfind("remove ", 0) == 0 && what.size() == 8)
                        _manager->removeAction(actions.at(what.substr(7)));
                    if (what == "add d" || what == "remove all and add d")
                        _manager->addAction(probe("d"), n, false);
                };
            }
            actions[name] = acting(name, act);
            _manager->addAction(actions[name], n, false);
        }
        // Spends the first ticks, during which the actor does nothing yet.
        _manager->update(0);
        _journal.clear();
        // The pool is not drained here, so removed probes stay alive and no ".destroyed" entries
        // mix into the expected journal.
        _manager->update(0.5f);
        EXPECT_EQ(_journal, c.secondFrame);
        EXPECT_EQ(count(n), c.countAfter);
        // Empties the node's list before the next case. The count must then be back at its
        // baseline, which shows that the entry's reference was given back exactly once, even where
        // the list was cleared and refilled during the walk.
        _manager->removeAllActionsFromTarget(n);
        EXPECT_EQ(n->getReferenceCount(), references);
        _journal.clear();
    }
}

TEST_F(ActionManagerTest, ActionsAddedForOtherNodesDuringTheWalk)
{
    Node* early = node();
    Node* middle = node();
    Node* late = node();
    _manager->addAction(probe("early"), early, false);
    _manager->addAction(acting("middle",
                               [&] {
                                   // True only until early2 is added, so the additions are made
                                   // once although this callback runs in the later frame too.
                                   if (count(early) == 1) {
                                       _manager->addAction(probe("early2"), early, false);
                                       _manager->addAction(probe("late2"), late, false);
                                   }
                               }),
                        middle, false);
    _manager->update(0);
    _journal.clear();
    _manager->update(0.25f);
    EXPECT_EQ(_journal, (Journal{"early(0.25)", "middle(0.25)", "early2.start", "late2.start", "late2(0)"}))
        << "a new entry after the current one is reached in the same frame; an entry already passed waits";
    _journal.clear();
    // early2 joined an entry that had been passed, so its first tick comes only now, while late2
    // had its own in the frame before and already shows 0.25.
    _manager->update(0.25f);
    EXPECT_EQ(_journal, (Journal{"early(0.5)", "early2(0)", "middle(0.5)", "late2(0.25)"}));
}

TEST_F(ActionManagerTest, AnActionClearingAnotherNodeSkipsThatEntry)
{
    Node* first = node();
    Node* second = node();
    Node* third = node();
    _manager->addAction(acting("1", [&] { _manager->removeAllActionsFromTarget(second); }), first, false);
    _manager->addAction(probe("2"), second, false);
    _manager->addAction(probe("3"), third, false);
    _manager->update(0);
    _journal.clear();
    // The second entry goes while the first is current, so the walk must go straight on to the
    // third, neither ending early nor touching the entry that was removed.
    _manager->update(0.5f);
    EXPECT_EQ(_journal, (Journal{"1(0.5)", "3(0.5)"}));
    EXPECT_EQ(count(second), 0);
}

TEST_F(ActionManagerTest, ANodeDestroyedAtTheEndOfItsTurnMayClearTheNextEntry)
{
    // The node of the first entry is held by the entry alone; its action
    // clears its own node, so the entry is freed when its turn ends, which
    // destroys the node, whose destructor clears the next entry.
    ActionManager* manager = _director->getActionManager();
    Node* partner = node();
    Node* third = node();
    PartnerNode* doomed = PartnerNode::create(partner);
    ProbeInterval* clearing = probe("doomed");
    clearing->onUpdate = [doomed](float t) {
        if (t > 0)
            doomed->stopAllActions();
    };
    doomed->runAction(clearing);
    partner->runAction(probe("partner"));
    third->runAction(probe("third"));
    // Gives up the pool's references: `doomed` is left to its entry and the probes to the manager,
    // while the fixture still holds the other two nodes.
    drainPool();
    // These nodes never entered a running tree, so runAction() made their entries paused; without
    // this, update() would step nothing.
    for (Node* n : {static_cast<Node*>(doomed), partner, third})
        manager->resumeTarget(n);

    manager->update(0);
    _journal.clear();
    // The partner's entry vanishes between two turns, so "partner.destroyed" comes without a
    // partner(0.5). A successor remembered from before the first entry was freed would be gone by
    // the time the walk used it.
    manager->update(0.5f);
    EXPECT_EQ(_journal, (Journal{"doomed(0.5)", "doomed.destroyed", "partner.destroyed", "third(0.5)"}));
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(partner), 0);
    // Takes the last action out of the director's manager, so the probe writes its final entry
    // while the journal still exists.
    third->stopAllActions();
}

TEST_F(ActionManagerTest, TheDestructorReleasesEveryActionAndTarget)
{
    Node* first = node();
    Node* second = node();
    // Drained before the baseline is taken: dropping the pool's references afterwards would lower
    // the counts and spoil the comparison.
    drainPool();
    const uint32_t references = first->getReferenceCount();
    _manager->addAction(probe("a"), first, false);
    _manager->addAction(probe("b"), first, true);
    _manager->addAction(probe("c"), second, false);
    // Leaves the manager as the only owner of the probes, so releasing it destroys them on the
    // spot.
    drainPool();
    _manager->release();
    // Keeps TearDown from releasing the manager a second time.
    _manager = nullptr;
    EXPECT_EQ(first->getReferenceCount(), references);
    EXPECT_EQ(second->getReferenceCount(), references);
    // Within a node the last action added goes first, b before a, but the nodes go in the order of
    // their entries, so c comes last.
    EXPECT_EQ(_journal, (Journal{"a.start", "b.start", "c.start", "b.destroyed", "a.destroyed", "c.destroyed"}))
        << "released, last first, and never stopped";
}

// The node's action services, on the director's action manager.
class NodeActionsTest : public testsupport::RunningRootFixture {
protected:
    ProbeInterval* probe(const std::string& name, float duration = 1)
    {
        return ProbeInterval::create(name, duration, &_journal);
    }
};

TEST_F(NodeActionsTest, ActionsOfANodeThatIsNotRunningWaitForOnEnter)
{
    Node* n = Node::create();
    ProbeInterval* a = probe("a");
    // runAction() hands back the action it was given, so a caller can keep the pointer in the same
    // expression.
    EXPECT_EQ(n->runAction(a), a);
    // No tag was set on the probe, so it carries INVALID_TAG and is found under it.
    EXPECT_EQ(n->getActionByTag(Action::INVALID_TAG), a);
    step(0.5f);
    step(0.5f);
    EXPECT_EQ(_journal, (Journal{"a.start"}));

    // Entering the running root resumes the node's entry; the second that went by before is not
    // made up for.
    _root->addChild(n);
    step(0.5f);
    step(0.25f);
    EXPECT_EQ(_journal, (Journal{"a.start", "a(0)", "a(0.25)"})) << "the first step after entering is the first tick";

    // Removed without cleanup: kept, paused, and resumed when it enters again.
    n->retain();
    // The retain above keeps the node usable whatever the parent and the pool let go of; the
    // release at the end pays it back.
    n->removeFromParentAndCleanup(false);
    step(0.25f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    _root->addChild(n);
    // 0.25 from before the removal plus 0.25 now gives 0.5; the step taken while the node was out
    // of the tree does not count.
    step(0.25f);
    EXPECT_EQ(_journal.back(), "a(0.5)");

    // Cleanup drops them for good.
    n->removeFromParentAndCleanup(true);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
    _root->addChild(n);
    // The journal must still end with the earlier a(0.5): a surviving action would have added an
    // entry here.
    step(0.25f);
    EXPECT_EQ(_journal.back(), "a(0.5)");
    n->release();
}

TEST_F(NodeActionsTest, ARunningNodeStepsItsActionsFromTheNextUpdate)
{
    Node* n = Node::create();
    _root->addChild(n);
    n->runAction(probe("a"));
    step(0.5f);
    EXPECT_EQ(_journal, (Journal{"a.start", "a(0)"}));

    // A paused node's new action waits with the others.
    n->onExit();
    // Joins the paused entry that a already has, so b is started at once but gets no tick.
    n->runAction(probe("b"));
    step(0.5f);
    EXPECT_EQ(_journal.back(), "b.start");
    // Calling onExit() and onEnter() directly pauses and resumes the node while it stays a child
    // of the root. The next step takes a on from 0 to 0.5 and gives b its first tick.
    n->onEnter();
    step(0.5f);
    EXPECT_EQ(_journal, (Journal{"a.start", "a(0)", "b.start", "a(0.5)", "b(0)"}));
}

TEST_F(NodeActionsTest, StoppingActions)
{
    Node* n = Node::create();
    _root->addChild(n);
    ProbeInterval* a = probe("a");
    ProbeInterval* b = probe("b");
    ProbeInterval* c = probe("c");
    b->setTag(2);
    c->setTag(3);
    n->runAction(a);
    n->runAction(b);
    n->runAction(c);
    EXPECT_EQ(n->getNumberOfRunningActions(), 3);
    EXPECT_EQ(n->getActionByTag(2), b);
    EXPECT_EQ(n->getActionByTag(4), nullptr);

    n->stopActionByTag(2);
    EXPECT_EQ(n->getActionByTag(2), nullptr);
    n->stopAction(a);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    // a is no longer on the node, so stopping it again changes nothing.
    n->stopAction(a);
    n->stopAllActions();
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
    // An action left behind would show itself here by its first tick.
    step(1);
    EXPECT_EQ(_journal, (Journal{"a.start", "b.start", "c.start"})) << "stopping a node's actions never calls stop";
}

TEST_F(NodeActionsTest, ANewActionManagerTakesNothingOver)
{
    Node* n = Node::create();
    _root->addChild(n);
    n->runAction(probe("a"));
    auto* other = new ActionManager();
    // The node's actions are dropped from the old manager, not moved, so both counts below are 0.
    n->setActionManager(other);
    EXPECT_EQ(_director->getActionManager()->getNumberOfRunningActionsInTarget(n), 0);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);

    n->runAction(probe("b"));
    EXPECT_EQ(other->getNumberOfRunningActionsInTarget(n), 1);
    // step() moves only the director's manager, so this one is updated directly. b(0) also shows
    // that the new entry is not paused, the node being in a running tree.
    other->update(0);
    EXPECT_EQ(_journal, (Journal{"a.start", "b.start", "b(0)"}));
    n->stopAllActions();
    // Gives up the reference that came with `new`, once the node's actions are out of the manager.
    other->release();
}

} // namespace
