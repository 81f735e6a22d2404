// Touches: the touch record, and how the dispatcher lets one-by-one listeners
// claim and swallow touches and hands the rest to all-at-once listeners.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/DirectorTestSupport.h"
#include "kiln/2d/Node.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/EventTouch.h"
#include "kiln/base/Touch.h"

using namespace kiln;

namespace {

using Code = EventTouch::EventCode;
using Heard = std::vector<std::string>;

// The start point is set once per Touch object, not once per id: the change from id 3 to 4 moves
// the location to (18, 30) but leaves the start at (10, 20).
TEST(TouchRecordTest, FirstReportSetsTheStartAndLaterOnesMoveThePoints)
{
    Touch touch;
    EXPECT_EQ(touch.getID(), 0);
    EXPECT_EQ(touch.getLocationInView(), Vec2(0, 0));
    EXPECT_EQ(touch.getStartLocationInView(), Vec2(0, 0));

    touch.setTouchInfo(3, 10, 20);
    EXPECT_EQ(touch.getID(), 3);
    EXPECT_EQ(touch.getLocationInView(), Vec2(10, 20));
    EXPECT_EQ(touch.getStartLocationInView(), Vec2(10, 20));

    touch.setTouchInfo(3, 15, 28);
    touch.setTouchInfo(4, 18, 30);
    EXPECT_EQ(touch.getID(), 4);
    EXPECT_EQ(touch.getLocationInView(), Vec2(18, 30));
    EXPECT_EQ(touch.getStartLocationInView(), Vec2(10, 20));
}

// Runs a scene with the dispatcher switched on and turns each listener call into a string. Tests
// register listeners, send touches through report() and compare the strings, so both who was
// called and in what order are checked.
class TouchDispatchTest : public testsupport::DirectorFixture {
public:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        dispatcher = _director->getEventDispatcher();
        // Without a window the dispatcher starts off, and then no listener would be called.
        dispatcher->setEnabled(true);
        scene = Scene::create();
        // The scene takes over while a frame is drawn; the first frame after
        // starting is skipped.
        _director->runWithScene(scene);
        frame();
        frame();
        ASSERT_EQ(_director->getRunningScene(), scene);
        // Each touch's id equals its index, so the digits in the expected strings are also indices
        // into touches.
        for (int id = 0; id < 2; ++id)
            touches[id].setTouchInfo(id, 10.0f * id, 10.0f * id);
    }

    // A node drawn in front of every node added before it.
    Node* addNode()
    {
        // Nothing here retains the node, so a test that takes it off the scene has to hold it
        // itself, as MissedEndTest does.
        Node* node = Node::create();
        scene->addChild(node);
        return node;
    }

    // A one-by-one listener that notes every call as "name:phase:touch id".
    // `began` decides the claim (claims everything when empty).
    EventListenerTouchOneByOne* oneByOne(const std::string& name, bool swallow,
                                         std::function<bool(Touch*, Event*)> began = {})
    {
        // The listener is only built here. It hears nothing until the caller registers it, by node
        // through oneByOneOn() or with a fixed priority.
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        // The call is noted before the claim is decided, so a declined touch still leaves a
        // "began" entry. Name and began are captured by value because the listener outlives this
        // function's arguments.
        listener->onTouchBegan = [this, name, began](Touch* touch, Event* event) {
            note(name, "began", touch);
            // Calling an empty std::function would throw, hence the test first.
            return began ? began(touch, event) : true;
        };
        listener->onTouchMoved = [this, name](Touch* touch, Event*) { note(name, "moved", touch); };
        listener->onTouchEnded = [this, name](Touch* touch, Event*) { note(name, "ended", touch); };
        listener->onTouchCancelled = [this, name](Touch* touch, Event*) { note(name, "cancelled", touch); };
        return listener;
    }

    EventListenerTouchOneByOne* oneByOneOn(Node* node, const std::string& name, bool swallow,
                                           std::function<bool(Touch*, Event*)> began = {})
    {
        auto* listener = oneByOne(name, swallow, std::move(began));
        dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }

    // An all-at-once listener that notes "name:phase:ids".
    EventListenerTouchAllAtOnce* allAtOnce(const std::string& name, int priority)
    {
        auto* listener = EventListenerTouchAllAtOnce::create();
        // Builds one callback per phase. Capturing the phase as a bare pointer works because the
        // callers pass string literals, which last for the whole program.
        auto noting = [this, name](const char* phase) {
            return [this, name, phase](const std::vector<Touch*>& list, Event*) {
                std::string ids;
                for (Touch* touch : list)
                    ids += (ids.empty() ? "" : ",") + std::to_string(touch->getID());
                // A whole list makes a single entry: touches 0 and 1 in one call give
                // "all:began:0,1", whereas a one-by-one listener would leave two entries.
                heard.push_back(name + ":" + phase + ":" + ids);
            };
        };
        listener->onTouchesBegan = noting("began");
        listener->onTouchesMoved = noting("moved");
        listener->onTouchesEnded = noting("ended");
        listener->onTouchesCancelled = noting("cancelled");
        dispatcher->addEventListenerWithFixedPriority(listener, priority);
        return listener;
    }

    void note(const std::string& name, const char* phase, Touch* touch)
    {
        heard.push_back(name + ":" + phase + ":" + std::to_string(touch->getID()));
    }

    // One platform report of the given touches.
    Heard report(Code code, std::vector<Touch*> list)
    {
        // Clearing first makes the result hold just the calls caused by this report, so a test can
        // compare each phase on its own.
        heard.clear();
        EventTouch event;
        event.setEventCode(code);
        event.getTouches() = std::move(list);
        // Listeners run inside this call, so the log is complete when it returns. The event lives
        // on the stack, and a listener must not keep its pointer.
        dispatcher->dispatchEvent(&event);
        return heard;
    }

    Heard report(Code code) { return report(code, {&touches[0]}); }

    EventDispatcher* dispatcher = nullptr;
    Scene* scene = nullptr;
    // Reports pass pointers to these same objects, so a later touch in a test can have the address
    // of an earlier one; MissedEndTest relies on that.
    Touch touches[2];
    Heard heard;
};

TEST_F(TouchDispatchTest, SwallowingClaimerHidesTheTouchFromListenersBelowInEveryPhase)
{
    oneByOneOn(addNode(), "lower", false);
    // Added last, so its node is in front and it is asked first. Its claim keeps even the "began"
    // from lower, which therefore has no claim for the later phases.
    oneByOneOn(addNode(), "upper", true);

    EXPECT_EQ(report(Code::BEGAN), (Heard{"upper:began:0"}));
    EXPECT_EQ(report(Code::MOVED), (Heard{"upper:moved:0"}));
    EXPECT_EQ(report(Code::ENDED), (Heard{"upper:ended:0"}));
}

TEST_F(TouchDispatchTest, ClaimersThatDoNotSwallowAllFollowTheTouchFrontFirst)
{
    oneByOneOn(addNode(), "lower", false);
    oneByOneOn(addNode(), "upper", false);

    EXPECT_EQ(report(Code::BEGAN), (Heard{"upper:began:0", "lower:began:0"}));
    EXPECT_EQ(report(Code::MOVED), (Heard{"upper:moved:0", "lower:moved:0"}));
    EXPECT_EQ(report(Code::CANCELLED), (Heard{"upper:cancelled:0", "lower:cancelled:0"}));
}

TEST_F(TouchDispatchTest, TouchDeclinedBySwallowingListenerPassesOnAndFollowsItsClaimerOnly)
{
    oneByOneOn(addNode(), "lower", true);
    // Swallowing takes effect only together with a claim: upper returns false, so the touch goes
    // on to lower, and upper hears nothing more of it.
    oneByOneOn(addNode(), "upper", true, [](Touch*, Event*) { return false; });

    EXPECT_EQ(report(Code::BEGAN), (Heard{"upper:began:0", "lower:began:0"}));
    EXPECT_EQ(report(Code::MOVED), (Heard{"lower:moved:0"}));
    EXPECT_EQ(report(Code::ENDED), (Heard{"lower:ended:0"}));
}

TEST_F(TouchDispatchTest, AllAtOnceListenersGetTheTouchesNobodySwallowed)
{
    // Claims and swallows touch 0 only.
    oneByOneOn(addNode(), "first", true, [](Touch* touch, Event*) { return touch->getID() == 0; });
    allAtOnce("all", 1);
    allAtOnce("all2", 2);

    const std::vector<Touch*> both = {&touches[0], &touches[1]};
    // One-by-one listeners go first, touch by touch. Touch 0 is claimed and swallowed; touch 1 is
    // declined and goes to both all-at-once listeners, in priority order.
    EXPECT_EQ(report(Code::BEGAN, both), (Heard{"first:began:0", "first:began:1", "all:began:1", "all2:began:1"}));
    EXPECT_EQ(report(Code::MOVED, both), (Heard{"first:moved:0", "all:moved:1", "all2:moved:1"}));
    EXPECT_EQ(report(Code::ENDED, both), (Heard{"first:ended:0", "all:ended:1", "all2:ended:1"}));
}

TEST_F(TouchDispatchTest, AllAtOnceListenersAloneReceiveTheWholeReportInEachPhase)
{
    allAtOnce("all", -1);
    const std::vector<Touch*> both = {&touches[0], &touches[1]};
    const struct {
        Code code;
        const char* expected;
    } phases[] = {
        {Code::BEGAN, "all:began:0,1"},
        {Code::MOVED, "all:moved:0,1"},
        {Code::ENDED, "all:ended:0,1"},
        {Code::CANCELLED, "all:cancelled:0,1"},
    };
    // The cancel after the end is still delivered: these listeners follow no claims and get
    // whatever the report contains.
    for (const auto& phase : phases)
        EXPECT_EQ(report(phase.code, both), (Heard{phase.expected}));
}

TEST_F(TouchDispatchTest, MovesOfUnclaimedTouchesReachOnlyAllAtOnceListeners)
{
    oneByOneOn(addNode(), "picky", true, [](Touch*, Event*) { return false; });
    allAtOnce("all", 1);

    EXPECT_EQ(report(Code::BEGAN), (Heard{"picky:began:0", "all:began:0"}));
    // Having declined at the start, picky is left out of the later phases, and its swallow flag
    // holds nothing back.
    EXPECT_EQ(report(Code::MOVED), (Heard{"all:moved:0"}));
    EXPECT_EQ(report(Code::ENDED), (Heard{"all:ended:0"}));
}

TEST_F(TouchDispatchTest, StoppingTheFirstTouchEndsTheWholeReport)
{
    oneByOneOn(addNode(), "lower", false);
    // Its node is in front, so the stop comes while touch 0 is first offered. Lower misses that
    // touch, touch 1 is offered to nobody, and the all-at-once listener is not called.
    oneByOneOn(addNode(), "stopper", false, [](Touch*, Event* event) {
        event->stopPropagation();
        return true;
    });
    allAtOnce("all", 1);

    EXPECT_EQ(report(Code::BEGAN, {&touches[0], &touches[1]}), (Heard{"stopper:began:0"}));
}

TEST_F(TouchDispatchTest, FixedPrioritiesAndNodesShareOneOrder)
{
    auto* early = oneByOne("early", false);
    dispatcher->addEventListenerWithFixedPriority(early, -1);
    auto* late = oneByOne("late", false);
    dispatcher->addEventListenerWithFixedPriority(late, 1);
    // Registered last but heard second: negative priorities come before listeners bound to nodes,
    // positive ones after them.
    oneByOneOn(addNode(), "node", false);

    EXPECT_EQ(report(Code::BEGAN), (Heard{"early:began:0", "node:began:0", "late:began:0"}));
}

TEST_F(TouchDispatchTest, CurrentTargetIsTheListenersNode)
{
    Node* node = addNode();
    std::vector<Node*> targets;
    auto* bound = oneByOneOn(node, "bound", false, [&](Touch*, Event* event) {
        targets.push_back(event->getCurrentTarget());
        return true;
    });
    auto* fixed = oneByOne("fixed", false, [&](Touch*, Event* event) {
        targets.push_back(event->getCurrentTarget());
        return true;
    });
    dispatcher->addEventListenerWithFixedPriority(fixed, 1);
    ASSERT_TRUE(bound->isRegistered());

    report(Code::BEGAN);
    // A listener with a fixed priority has no node, so a handler shared by both kinds must expect
    // a null target.
    EXPECT_EQ(targets, (std::vector<Node*>{node, nullptr}));
}

TEST_F(TouchDispatchTest, ListenerAddedInsideBeganHearsTheNextReportButNotThatTouch)
{
    oneByOneOn(addNode(), "adder", false, [this](Touch* touch, Event*) {
        // Without this check the second touch would add yet another listener.
        if (touch->getID() == 0)
            oneByOneOn(addNode(), "added", false);
        return true;
    });

    EXPECT_EQ(report(Code::BEGAN), (Heard{"adder:began:0"}));
    EXPECT_EQ(report(Code::MOVED), (Heard{"adder:moved:0"}));
    // The added listener's node is now in front, so it hears touch 1 first. It was never offered
    // touch 0, so that touch's move and end pass it by.
    EXPECT_EQ(report(Code::BEGAN, {&touches[1]}), (Heard{"added:began:1", "adder:began:1"}));
    EXPECT_EQ(report(Code::ENDED), (Heard{"adder:ended:0"}));
}

TEST_F(TouchDispatchTest, ListenerRemovedWhileFollowingATouchHearsNoMore)
{
    EventListenerTouchOneByOne* quitter = nullptr;
    quitter = oneByOneOn(addNode(), "quitter", false);
    // This replaces the handler that oneByOne() set, so it has to note the call itself. The
    // removal happens in the middle of a dispatch, while the listener still has its claim on touch
    // 0.
    quitter->onTouchMoved = [&](Touch* touch, Event*) {
        note("quitter", "moved", touch);
        dispatcher->removeEventListener(quitter);
    };
    oneByOneOn(addNode(), "upper", false);

    report(Code::BEGAN);
    EXPECT_EQ(report(Code::MOVED), (Heard{"upper:moved:0", "quitter:moved:0"}));
    EXPECT_EQ(report(Code::ENDED), (Heard{"upper:ended:0"}));
}

// A claimer that misses the end of its touch must not mistake a later touch at
// the same address for it.
struct MissedEndCase;

// The case type is only declared above because the two need each other: a case holds steps that
// take this fixture, and the fixture is parameterised by the case.
class MissedEndTest : public TouchDispatchTest, public ::testing::WithParamInterface<MissedEndCase> {
public:
    // Public so that the steps, which are plain functions outside the class, can reach them. The
    // test body fills in the claimer and its node before the first step runs.
    EventListener* claimer = nullptr;
    Node* claimerNode = nullptr;
    EventListener* stopper = nullptr;
};

using Step = std::function<void(MissedEndTest&)>;

// The steps run around two touches: beforeBegan, first touch begins, beforeEnd, first touch ends,
// afterEnd, second touch begins and moves.
struct MissedEndCase {
    const char* name;
    Step beforeBegan; // may be empty
    Step beforeEnd;   // makes the claimer miss the end
    Step afterEnd;    // puts things back
    Code end;
    // What the report of the end should leave in the log; the claimer must not appear in it.
    Heard atEnd;
};

// GoogleTest finds this by argument lookup and prints the case's name where it would otherwise
// dump its bytes.
void PrintTo(const MissedEndCase& c, std::ostream* os)
{
    *os << c.name;
}

TEST_P(MissedEndTest, StaleClaimIsForgotten)
{
    const MissedEndCase& c = GetParam();
    claimerNode = addNode();
    // One case takes the node off the scene and later puts it back; this reference keeps it alive
    // in between and is given up at the end of the test.
    claimerNode->retain();
    bool claimNext = true;
    // claimNext is captured by reference, so the same listener can claim the first touch and
    // decline the second.
    claimer = oneByOneOn(claimerNode, "claimer", false, [&](Touch*, Event*) { return claimNext; });
    allAtOnce("all", 1);
    if (c.beforeBegan)
        c.beforeBegan(*this);

    EXPECT_EQ(report(Code::BEGAN), (Heard{"claimer:began:0", "all:began:0"}));
    c.beforeEnd(*this);
    EXPECT_EQ(report(c.end), c.atEnd);
    c.afterEnd(*this);

    // The view releases the ended touch, and the next touch happens to get its
    // address. The claimer declines it, so its moves are not the claimer's.
    claimNext = false;
    EXPECT_EQ(report(Code::BEGAN), (Heard{"claimer:began:0", "all:began:0"}));
    // A claim left over from the first touch would show up here as an extra "claimer:moved:0".
    EXPECT_EQ(report(Code::MOVED), (Heard{"all:moved:0"}));
    claimerNode->release();
}

// The first three cases put the claimer out of reach by disabling it, taking its node away or
// removing it. The last leaves it registered and stops the event ahead of it.
const MissedEndCase kMissedEndCases[] = {
    {"DisabledAtTheEnd", {}, [](MissedEndTest& t) { t.claimer->setEnabled(false); },
     [](MissedEndTest& t) { t.claimer->setEnabled(true); }, Code::ENDED, {"all:ended:0"}},
    {"OffTheSceneAtTheCancel", {}, [](MissedEndTest& t) { t.claimerNode->removeFromParentAndCleanup(false); },
     [](MissedEndTest& t) { t.scene->addChild(t.claimerNode); }, Code::CANCELLED, {"all:cancelled:0"}},
    {"RemovedAtTheEndAndAddedAgain", {}, [](MissedEndTest& t) { t.dispatcher->removeEventListener(t.claimer); },
     [](MissedEndTest& t) { t.dispatcher->addEventListenerWithSceneGraphPriority(t.claimer, t.claimerNode); },
     Code::ENDED, {"all:ended:0"}},
    {"EndStoppedBeforeReachingIt",
     [](MissedEndTest& t) {
         // Follows the touch ahead of the claimer and stops its end.
         auto* stopper = EventListenerTouchOneByOne::create();
         // It has to claim the touch, or the end would not be delivered to it. Its handlers note
         // nothing, so it never shows in the expected strings.
         stopper->onTouchBegan = [](Touch*, Event*) { return true; };
         stopper->onTouchEnded = [](Touch*, Event* event) { event->stopPropagation(); };
         // Priority -1 puts it ahead of the claimer, which is bound to a node. Stopping the end
         // there also keeps it from the all-at-once listener, hence the empty expectation.
         t.dispatcher->addEventListenerWithFixedPriority(stopper, -1);
         t.stopper = stopper;
     },
     [](MissedEndTest&) {}, [](MissedEndTest& t) { t.dispatcher->removeEventListener(t.stopper); }, Code::ENDED,
     {}},
};

// The case name becomes the last part of the test name, as in
// Cases/MissedEndTest.StaleClaimIsForgotten/DisabledAtTheEnd, so it must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MissedEndTest, ::testing::ValuesIn(kMissedEndCases),
                         [](const ::testing::TestParamInfo<MissedEndCase>& param) { return param.param.name; });

} // namespace
