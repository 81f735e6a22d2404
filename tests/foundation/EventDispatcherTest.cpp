// The event dispatcher: delivery order, pausing, and listeners added and
// removed while events are being delivered.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/DirectorTestSupport.h"
#include "kiln/2d/Node.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/AutoreleasePool.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventCustom.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerCustom.h"
#include "kiln/base/EventListenerTouch.h"

using namespace kiln;

namespace {

// Default event id for makeListener, send and deliver, so a listener and a dispatch that name no
// event meet under the same id.
const std::string kPing = "ping";

using Heard = std::vector<std::string>;

// Members are public because the builders in kOrderCases are plain lambdas that get the fixture by
// reference. Callbacks from makeListener hold a raw `this` and write to `heard`, so the fixture
// must outlive each dispatch that reaches them.
class EventDispatcherTest : public testsupport::DirectorFixture {
public:
    // The base set-up must come first because `_director` is read right after it. The scene is
    // created but not run: a test whose node listeners have to hear calls runScene() itself, while
    // tests with fixed priorities alone can do without it.
    void SetUp() override
    {
        DirectorFixture::SetUp();
        dispatcher = _director->getEventDispatcher();
        dispatcher->setEnabled(true);
        scene = Scene::create();
    }

    // Makes `scene` the running scene: the director switches scenes while
    // drawing a frame, and skips the first frame after starting.
    void runScene()
    {
        _director->runWithScene(scene);
        frame();
        frame();
        // ASSERT_EQ leaves just this helper, which must therefore return void. The calling test
        // carries on after a failure recorded here.
        ASSERT_EQ(_director->getRunningScene(), scene);
    }

    // A child of `parent`. Parents sort their children when drawn; the tests
    // sort at once, as a drawn frame would.
    Node* addNode(Node* parent, int localZOrder = 0)
    {
        Node* node = Node::create();
        parent->addChild(node, localZOrder);
        parent->sortAllChildren();
        return node;
    }

    // A listener for `kPing` that notes `name`, then runs `then`.
    EventListenerCustom* makeListener(const std::string& name, std::function<void(EventCustom*)> then = {},
                                      const std::string& eventName = kPing)
    {
        // `name` and `then` are copied into the callback because the caller's arguments are gone
        // when it runs. The name is logged before `then`, so whatever a nested send() reaches
        // stands after the listener that sent it.
        return EventListenerCustom::create(eventName, [this, name, then](EventCustom* event) {
            heard.push_back(name);
            if (then)
                then(event);
        });
    }

    // The returned pointer is borrowed. Until drainPool() the pool holds a reference as well as
    // the dispatcher; after it, removing the listener can leave the pointer dangling.
    EventListenerCustom* listenOn(Node* node, const std::string& name, std::function<void(EventCustom*)> then = {})
    {
        EventListenerCustom* listener = makeListener(name, std::move(then));
        dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }

    // `priority` must not be 0, which the dispatcher refuses. Negative values hear before the
    // scene-graph listeners and positive ones after them, lowest first.
    EventListenerCustom* listenAt(int priority, const std::string& name, std::function<void(EventCustom*)> then = {})
    {
        EventListenerCustom* listener = makeListener(name, std::move(then));
        dispatcher->addEventListenerWithFixedPriority(listener, priority);
        return listener;
    }

    // Each call builds a fresh event on the stack, so a nested send() starts unstopped whatever
    // happened to the outer event. Callbacks must not keep the pointer they are given.
    void send(const std::string& eventName = kPing)
    {
        EventCustom event(eventName);
        dispatcher->dispatchEvent(&event);
    }

    // What one dispatch of `kPing` reaches, in order.
    Heard deliver()
    {
        // Clearing the log makes each result stand for one outer dispatch. Callbacks therefore
        // nest with send() and not with deliver(), which would wipe what the outer dispatch has
        // logged so far.
        heard.clear();
        send();
        return heard;
    }

    // Leaves the dispatcher and the scene graph as the only owners.
    static void drainPool() { PoolManager::getInstance()->getCurrentPool()->clear(); }

    EventDispatcher* dispatcher = nullptr;
    Scene* scene = nullptr;
    Heard heard;
};

// A value that lives exactly as long as the listener whose callback holds it.
struct Lifetime {
    // Shared and not unique, because std::function needs a callback that can be copied. Each copy
    // of the callback adds a reference to the token.
    std::shared_ptr<int> token = std::make_shared<int>(0);
    // Must stay declared after `token`, from which it is initialised; in the other order it would
    // not watch the value. handOver() moves the token out, so it can be used once per Lifetime.
    std::weak_ptr<int> watch = token;

    // To be captured by the listener's callback; the caller keeps no copy.
    std::shared_ptr<int> handOver() { return std::move(token); }
    // True once the last copy of the callback holding the token is destroyed. With the pool
    // drained, that tells whether the dispatcher still keeps the listener.
    bool ended() const { return watch.expired(); }
};

// --- Order ------------------------------------------------------------------

struct OrderCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits.
    const char* name;
    // Called with the scene already running, so nodes it adds below `scene` enter at once and
    // their listeners are not left paused.
    std::function<void(EventDispatcherTest&)> build;
    Heard expected;
};

// googletest finds this overload through the argument's namespace and prints the case by name;
// otherwise it would dump the struct's raw bytes.
void PrintTo(const OrderCase& c, std::ostream* os)
{
    *os << c.name;
}

// WithParamInterface adds the parameter without a second ::testing::Test base, since the fixture
// already brings one.
class DeliveryOrderTest : public EventDispatcherTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(DeliveryOrderTest, FollowsDrawingOrderAndFixedPriorities)
{
    runScene();
    GetParam().build(*this);
    EXPECT_EQ(deliver(), GetParam().expected);
}

// Expected lists are the reverse of drawing order for scene-graph listeners: what is drawn last
// lies on top and hears first. The order in which a builder adds its listeners is meant not to
// matter.
const OrderCase kOrderCases[] = {
    {"LaterSiblingHearsFirst",
     [](EventDispatcherTest& t) {
         // Both nodes have local z 0, so insertion order decides: A is drawn, then B over it, and
         // B hears first.
         t.listenOn(t.addNode(t.scene), "A");
         t.listenOn(t.addNode(t.scene), "B");
     },
     {"B", "A"}},
    {"ChildrenAroundTheirParentByLocalZ",
     [](EventDispatcherTest& t) {
         // Drawing goes D (-1), P, C (1), because children with negative local z are drawn before
         // their parent. Reversed, that is C, P, D.
         Node* parent = t.addNode(t.scene);
         t.listenOn(t.addNode(parent, -1), "D");
         t.listenOn(parent, "P");
         t.listenOn(t.addNode(parent, 1), "C");
     },
     {"C", "P", "D"}},
    {"DeeperTreeInReverseDrawingOrder",
     [](EventDispatcherTest& t) {
         // `first` and `second` both have z 0 and are drawn after `parent`; G at -1 is drawn just
         // before its own parent C1. Drawing gives P, G, C1, C2, and hearing is the reverse.
         Node* parent = t.addNode(t.scene);
         Node* first = t.addNode(parent);
         Node* second = t.addNode(parent);
         t.listenOn(t.addNode(first, -1), "G");
         t.listenOn(second, "C2");
         t.listenOn(parent, "P");
         t.listenOn(first, "C1");
     },
     {"C2", "C1", "G", "P"}},
    {"HigherGlobalZOrderOutranksTheTree",
     [](EventDispatcherTest& t) {
         // Global z is compared before the tree. `raised` (10) beats everything although its
         // parent lies at the back, and `sunk` (-1) comes last although its local z of 1 would put
         // it above `front`. The two nodes left at 0 fall back to sibling order.
         Node* back = t.addNode(t.scene);
         Node* raised = t.addNode(back);
         raised->setGlobalZOrder(10);
         Node* front = t.addNode(t.scene);
         Node* sunk = t.addNode(front, 1);
         sunk->setGlobalZOrder(-1);
         t.listenOn(back, "back");
         t.listenOn(raised, "raised");
         t.listenOn(front, "front");
         t.listenOn(sunk, "sunk");
     },
     {"raised", "front", "back", "sunk"}},
    {"NegativeFixedFirstPositiveFixedLast",
     [](EventDispatcherTest& t) {
         // Added out of order on purpose. The negatives run upwards, -5 then -1, next come the
         // node listeners with the later sibling S1 ahead of S2, and then 3.
         t.listenAt(3, "3");
         t.listenOn(t.addNode(t.scene), "S2");
         t.listenAt(-1, "-1");
         t.listenOn(t.addNode(t.scene), "S1");
         t.listenAt(-5, "-5");
     },
     {"-5", "-1", "S1", "S2", "3"}},
    {"OnlyFixedPriorities",
     [](EventDispatcherTest& t) {
         // With no scene-graph listener between them, negative and positive priorities still form
         // one rising list: -7, 2, 7.
         t.listenAt(7, "7");
         t.listenAt(-7, "-7");
         t.listenAt(2, "2");
     },
     {"-7", "2", "7"}},
};

// The lambda replaces googletest's default numbering with the case name, so a failure reads as,
// for example, FollowsDrawingOrderAndFixedPriorities/LaterSiblingHearsFirst.
INSTANTIATE_TEST_SUITE_P(Cases, DeliveryOrderTest, ::testing::ValuesIn(kOrderCases),
                         [](const ::testing::TestParamInfo<OrderCase>& param) { return param.param.name; });

TEST_F(EventDispatcherTest, ZOrderChangesTakeEffectAtTheNextDispatch)
{
    runScene();
    Node* a = addNode(scene);
    Node* b = addNode(scene);
    listenOn(a, "A");
    listenOn(b, "B");
    ASSERT_EQ(deliver(), (Heard{"B", "A"}));

    // Raising A to 1 makes the children B, A, so A is now on top. No frame is drawn here, hence
    // the explicit sort on the next line.
    a->setLocalZOrder(1);
    scene->sortAllChildren();
    EXPECT_EQ(deliver(), (Heard{"A", "B"}));

    // A global z change needs no sorting of children: 5 against A's 0 puts B first although A
    // still has the higher local z.
    b->setGlobalZOrder(5);
    EXPECT_EQ(deliver(), (Heard{"B", "A"}));
}

TEST_F(EventDispatcherTest, ListenersAreSortedOnceASceneRuns)
{
    // Running nodes outside any running scene: nothing to sort by yet, so the
    // listeners hear in the order they were added.
    Node* root = Node::create();
    Node* a = addNode(root);
    Node* b = addNode(root);
    // Calling onEnter() by hand makes the nodes run without a scene, so the listeners added below
    // are not paused and can be heard.
    root->onEnter();
    listenOn(a, "A");
    listenOn(b, "B");
    EXPECT_EQ(deliver(), (Heard{"A", "B"}));

    // Undoes the onEnter() above, so that the nodes enter once more with the scene when runScene()
    // starts it. B is the later sibling and moves ahead of A.
    root->onExit();
    scene->addChild(root);
    runScene();
    EXPECT_EQ(deliver(), (Heard{"B", "A"}));
}

TEST_F(EventDispatcherTest, StoppedEventReachesNoLaterListener)
{
    runScene();
    listenAt(-1, "first");
    // Stopping happens in the middle group: the negative priority has been served by then, and the
    // positive one behind the scene graph is cut off.
    listenOn(addNode(scene), "stops", [](EventCustom* event) { event->stopPropagation(); });
    listenAt(1, "last");
    EXPECT_EQ(deliver(), (Heard{"first", "stops"}));
}

// --- Custom events ----------------------------------------------------------

TEST_F(EventDispatcherTest, CustomEventReachesExactlyTheListenersOfItsName)
{
    runScene();
    Node* node = addNode(scene);
    int payload = 42;
    // Pairs the target and the user data as each callback saw them. They are noted during the call
    // because the current target changes from one listener to the next.
    std::vector<std::pair<Node*, void*>> seen;
    auto note = [&seen](EventCustom* event) { seen.emplace_back(event->getCurrentTarget(), event->getUserData()); };
    dispatcher->addEventListenerWithSceneGraphPriority(makeListener("update@node", note, "director_after_update"),
                                                       node);
    dispatcher->addEventListenerWithFixedPriority(makeListener("update@1", note, "director_after_update"), 1);
    // This listener and the next one sit under other ids and must stay silent; either of them in
    // `heard` would mean that ids are mixed up.
    listenAt(1, "ping");
    dispatcher->addEventListenerWithFixedPriority(makeListener("other", {}, "director_after_visit"), 1);

    EventCustom event("director_after_update");
    event.setUserData(&payload);
    dispatcher->dispatchEvent(&event);

    EXPECT_EQ(heard, (Heard{"update@node", "update@1"}));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, node);
    // A fixed-priority listener has no node, so its target is null. It is called after the node's
    // listener, which also shows that the earlier target does not linger.
    EXPECT_EQ(seen[1].first, nullptr);
    EXPECT_EQ(seen[0].second, &payload);
    EXPECT_EQ(seen[1].second, &payload);
}

TEST_F(EventDispatcherTest, DisabledDispatcherCallsNothingAndLosesNoOrder)
{
    listenAt(2, "2");
    listenAt(1, "1");
    // Disabled before the two listeners were ever delivered to, so their sorting is still due. The
    // dispatch that calls nobody must not use up that pending sort: afterwards 1 still precedes 2
    // although it was added second.
    dispatcher->setEnabled(false);
    EXPECT_TRUE(deliver().empty());

    dispatcher->setEnabled(true);
    EXPECT_EQ(deliver(), (Heard{"1", "2"}));
}

TEST_F(EventDispatcherTest, DisabledListenerIsSkippedAndKeepsItsPlace)
{
    listenAt(1, "1");
    EventListener* middle = listenAt(2, "2");
    listenAt(3, "3");
    // Disabling leaves the listener filed, so enabling it again brings it back between 1 and 3 and
    // not at the end.
    middle->setEnabled(false);
    EXPECT_EQ(deliver(), (Heard{"1", "3"}));
    middle->setEnabled(true);
    EXPECT_EQ(deliver(), (Heard{"1", "2", "3"}));
}

// --- Adding -----------------------------------------------------------------

TEST_F(EventDispatcherTest, AddsThatCannotBeFiledAreIgnored)
{
    runScene();
    Node* node = addNode(scene);
    // One listener for each reason to refuse: priority 0, no node, and a custom listener without a
    // callback. `twice` is valid, and just its repeated adds are refused.
    EventListener* zeroPriority = makeListener("zero priority");
    EventListener* noNode = makeListener("no node");
    EventListener* unavailable = EventListenerCustom::create(kPing, nullptr);
    EventListener* twice = makeListener("twice");

    dispatcher->addEventListenerWithFixedPriority(zeroPriority, 0);
    dispatcher->addEventListenerWithSceneGraphPriority(noNode, nullptr);
    dispatcher->addEventListenerWithFixedPriority(unavailable, 1);
    dispatcher->addEventListenerWithSceneGraphPriority(nullptr, node);
    dispatcher->addEventListenerWithFixedPriority(twice, 1);
    dispatcher->addEventListenerWithFixedPriority(twice, 2);
    dispatcher->addEventListenerWithSceneGraphPriority(twice, node);

    for (EventListener* ignored : {zeroPriority, noNode, unavailable}) {
        EXPECT_FALSE(ignored->isRegistered());
        EXPECT_EQ(ignored->getReferenceCount(), 1u); // the pool's only
    }
    // One reference from the pool and one from the first add. The refused adds must neither retain
    // it again nor overwrite its priority of 1 with 2.
    EXPECT_EQ(twice->getReferenceCount(), 2u);
    EXPECT_EQ(twice->getFixedPriority(), 1);
    EXPECT_EQ(deliver(), (Heard{"twice"}));
}

TEST_F(EventDispatcherTest, FixedPriorityListenerHearsAtOnceSceneGraphOneOnlyWhileItsNodeRuns)
{
    EventListener* fixed = listenAt(1, "fixed");
    EXPECT_TRUE(fixed->isRegistered());
    EXPECT_FALSE(fixed->isPaused());

    runScene();
    Node* outside = Node::create();
    // Keeps the node alive while it is outside the scene, where no parent owns it; the release()
    // at the end balances this.
    outside->retain();
    EventListener* bound = listenOn(outside, "bound");
    EXPECT_TRUE(bound->isRegistered());
    EXPECT_TRUE(bound->isPaused());
    EXPECT_EQ(bound->getAssociatedNode(), outside);
    EXPECT_EQ(deliver(), (Heard{"fixed"}));

    // Entering the running scene resumes the listener with no further call to the dispatcher.
    scene->addChild(outside);
    EXPECT_EQ(deliver(), (Heard{"bound", "fixed"}));

    outside->removeFromParentAndCleanup(false);
    EXPECT_TRUE(bound->isPaused());
    EXPECT_EQ(deliver(), (Heard{"fixed"}));

    // Back in, behind a newer sibling: the listener kept its filing and takes
    // its place by drawing order again.
    listenOn(addNode(scene), "sibling");
    // Local z -1 puts the node behind the sibling at 0, so the sibling hears first although its
    // listener was added later.
    scene->addChild(outside, -1);
    scene->sortAllChildren();
    EXPECT_EQ(deliver(), (Heard{"sibling", "bound", "fixed"}));
    outside->release();
}

// --- Removing ---------------------------------------------------------------

TEST_F(EventDispatcherTest, RemovedListenerIsReleased)
{
    Lifetime life;
    // The token moves into the callback, which leaves the listener as its one owner once the
    // temporary copies of this statement are gone.
    EventListener* listener = makeListener("gone", [token = life.handOver()](EventCustom*) {});
    dispatcher->addEventListenerWithFixedPriority(listener, 1);
    // Without this the pool's reference would keep the listener alive past its removal, and the
    // check on `life` would fail.
    drainPool();
    EXPECT_FALSE(life.ended());

    dispatcher->removeEventListener(listener);
    EXPECT_TRUE(life.ended());
    EXPECT_TRUE(deliver().empty());

    dispatcher->removeEventListener(nullptr); // ignored
}

TEST_F(EventDispatcherTest, RemovingTargetListenersOptionallyRecurses)
{
    runScene();
    Node* parent = addNode(scene);
    Node* child = addNode(parent);
    Node* grandchild = addNode(child);
    listenOn(parent, "parent");
    listenOn(child, "child");
    listenOn(grandchild, "grandchild");
    listenAt(1, "fixed");

    // Without the recursive flag just the child's own listener goes. The grandchild, drawn above
    // the parent, still hears first.
    dispatcher->removeEventListenersForTarget(child);
    EXPECT_EQ(deliver(), (Heard{"grandchild", "parent", "fixed"}));

    // The recursion has to pass through `child`, which has no listeners left, to reach the
    // grandchild's.
    dispatcher->removeEventListenersForTarget(parent, true);
    EXPECT_EQ(deliver(), (Heard{"fixed"}));
}

TEST_F(EventDispatcherTest, RemoveAllKeepsTheReservedIds)
{
    dispatcher->addEventListenerWithFixedPriority(makeListener("foreground", {}, "event_come_to_foreground"), 1);
    dispatcher->addEventListenerWithFixedPriority(makeListener("background", {}, "event_come_to_background"), 1);
    listenAt(1, "ping");
    dispatcher->addEventListenerWithFixedPriority(makeListener("other", {}, "other"), 1);

    dispatcher->removeAllListeners();
    heard.clear();
    // `heard` is cleared once before the loop, so it gathers the answers to all four names;
    // deliver() would show a single id.
    for (const char* name : {"event_come_to_foreground", "event_come_to_background", "ping", "other"})
        send(name);
    EXPECT_EQ(heard, (Heard{"foreground", "background"}));

    // After the clearing the dispatcher must still take new listeners under an id that was
    // emptied.
    listenAt(1, "ping again");
    EXPECT_EQ(deliver(), (Heard{"ping again"}));
}

// --- Changes during a dispatch ------------------------------------------------

TEST_F(EventDispatcherTest, ListenerRemovingItselfIsNotCalledAgainAndIsReleasedAfterTheDispatch)
{
    Lifetime life;
    bool aliveDuringDispatch = false;
    EventListener* self = nullptr;
    // `self` is captured by reference because it gets its value after the lambda is built. The
    // nested dispatch reaches just "next", then the outer one goes on to it as well: self, next,
    // next.
    self = makeListener("self", [this, &self, token = life.handOver()](EventCustom*) {
        dispatcher->removeEventListener(self);
        send(); // nested: must not reach it again
    });
    dispatcher->addEventListenerWithFixedPriority(self, 1);
    // Runs twice, and the later call, in the outer dispatch, leaves the final value. It therefore
    // shows that the end of the nested dispatch did not release the removed listener.
    listenAt(2, "next", [&](EventCustom*) { aliveDuringDispatch = !life.ended(); });
    drainPool();

    EXPECT_EQ(deliver(), (Heard{"self", "next", "next"}));
    EXPECT_TRUE(aliveDuringDispatch);
    EXPECT_TRUE(life.ended());
    EXPECT_EQ(deliver(), (Heard{"next"}));
}

TEST_F(EventDispatcherTest, ListenerRemovedByAnotherIsSkippedForTheRestOfTheDispatch)
{
    runScene();
    // Filled in after the remover is made, hence the capture by reference; the remover must not be
    // called before that.
    EventListener* victim = nullptr;
    listenAt(-1, "remover", [&](EventCustom*) { dispatcher->removeEventListener(victim); });
    victim = listenOn(addNode(scene), "victim");
    listenAt(1, "last");
    EXPECT_EQ(deliver(), (Heard{"remover", "last"}));
    // The pool is not drained here, so the removed listener still exists and can be examined.
    EXPECT_FALSE(victim->isRegistered());
    EXPECT_EQ(victim->getAssociatedNode(), nullptr);
}

TEST_F(EventDispatcherTest, ListenerAddedDuringDispatchHearsFromTheNextEvent)
{
    bool added = false;
    listenAt(1, "adder", [&](EventCustom*) {
        if (added)
            return;
        // Set before the nested send(), which calls this listener again; set afterwards, the calls
        // would nest without end.
        added = true;
        listenAt(-10, "new");
        send(); // nested: the new listener is not filed yet
    });
    listenAt(2, "other");

    // The outer "adder" logs first, the nested dispatch adds "adder" and "other", and the outer
    // one ends with "other". At -10 the new listener would come first, so its absence shows that
    // neither dispatch picked it up.
    EXPECT_EQ(deliver(), (Heard{"adder", "adder", "other", "other"}));
    EXPECT_EQ(deliver(), (Heard{"new", "adder", "other"}));
}

TEST_F(EventDispatcherTest, NestedDispatchOfTheSameIdLeavesTheOuterWalkIntact)
{
    // The nested dispatch ends while the outer one still walks the same list;
    // nothing may be dropped from under it.
    bool entered = false;
    bool finished = false;
    EventListener* first = nullptr;
    first = listenAt(1, "first", [&](EventCustom*) {
        if (entered)
            return;
        entered = true;
        // With the pool drained the dispatcher holds the last reference, so releasing the listener
        // at the end of the nested dispatch would destroy this lambda while it runs.
        dispatcher->removeEventListener(first);
        send();
        finished = true; // the callback itself must still exist here
    });
    EventListener* second = nullptr;
    second = listenAt(2, "second", [&](EventCustom*) { dispatcher->removeEventListener(second); });
    listenAt(3, "third");
    drainPool();

    // The nested dispatch skips "first" and calls "second", which removes itself, and "third".
    // Back in the outer one, "second" is skipped and "third" is called once more.
    EXPECT_EQ(deliver(), (Heard{"first", "second", "third", "third"}));
    EXPECT_TRUE(finished);
    EXPECT_EQ(deliver(), (Heard{"third"}));
}

TEST_F(EventDispatcherTest, NestedDispatchDoesNotReorderTheListBeingWalked)
{
    runScene();
    Node* a = addNode(scene);
    Node* b = addNode(scene);
    Node* c = addNode(scene);
    listenOn(a, "A");
    listenOn(b, "B");
    bool nested = false;
    listenOn(c, "C", [&](EventCustom*) {
        if (nested)
            return;
        nested = true;
        // C goes to the back and the scene is redrawn before the nested
        // dispatch; the outer walk has C behind it and B, A still to go.
        c->setLocalZOrder(-1);
        scene->sortAllChildren();
        send();
    });

    // The nested dispatch still uses the old order C, B, A, and the outer one then finishes B, A.
    // Sorting in between would move C behind them and could repeat or skip a listener; the new
    // order shows in the next dispatch.
    EXPECT_EQ(deliver(), (Heard{"C", "C", "B", "A", "B", "A"}));
    EXPECT_EQ(deliver(), (Heard{"B", "A", "C"}));
}

TEST_F(EventDispatcherTest, ListenerRemovedAndAddedAgainDuringDispatchIsFiledOnce)
{
    EventListener* juggled = nullptr;
    bool done = false;
    juggled = listenAt(1, "juggled", [&](EventCustom*) {
        if (done)
            return;
        done = true;
        dispatcher->removeEventListener(juggled);
        // The new priority of 5 would lie ahead of the outer walk, yet the listener must not be
        // called twice for this event. From the next one on it follows "other" at 2.
        dispatcher->addEventListenerWithFixedPriority(juggled, 5);
    });
    listenAt(2, "other");

    EXPECT_EQ(deliver(), (Heard{"juggled", "other"}));
    EXPECT_EQ(deliver(), (Heard{"other", "juggled"}));
    EXPECT_EQ(juggled->getReferenceCount(), 2u); // the pool's and the dispatcher's
}

TEST_F(EventDispatcherTest, ListenerOfAnotherIdRemovedDuringDispatchIsReleasedWhenItEnds)
{
    Lifetime life;
    // Filed under a different id from the one being dispatched, so its list is not being walked.
    // Its release still waits until the dispatch is over.
    EventListener* elsewhere = makeListener("elsewhere", [token = life.handOver()](EventCustom*) {}, "elsewhere");
    dispatcher->addEventListenerWithFixedPriority(elsewhere, 1);
    listenAt(1, "remover", [&](EventCustom*) {
        dispatcher->removeEventListener(elsewhere);
        EXPECT_FALSE(life.ended());
    });
    drainPool();

    EXPECT_EQ(deliver(), (Heard{"remover"}));
    EXPECT_TRUE(life.ended());
    heard.clear();
    send("elsewhere");
    EXPECT_TRUE(heard.empty());
}

TEST_F(EventDispatcherTest, NodesDestroyedDuringDispatchAreNotReachedAgain)
{
    runScene();
    Node* back = addNode(scene);
    Node* front = addNode(scene);
    Lifetime backLife;
    Lifetime frontLife;
    dispatcher->addEventListenerWithSceneGraphPriority(
        makeListener("back", [token = backLife.handOver()](EventCustom*) {}), back);
    dispatcher->addEventListenerWithSceneGraphPriority(
        makeListener("front",
                     [back, front, token = frontLife.handOver()](EventCustom*) {
                         // The drained pool leaves the scene graph as the nodes' owner, so both
                         // are destroyed inside this callback. `back` comes after `front` in the
                         // order and must be skipped; neither pointer may be used afterwards.
                         back->removeFromParent();
                         front->removeFromParent(); // the node of the listener being called
                     }),
        front);
    listenAt(1, "fixed");
    drainPool();

    EXPECT_EQ(deliver(), (Heard{"front", "fixed"}));
    EXPECT_TRUE(backLife.ended());
    EXPECT_TRUE(frontLife.ended());
    EXPECT_EQ(deliver(), (Heard{"fixed"}));
}

TEST_F(EventDispatcherTest, ListenerWaitingToBeFiledFollowsItsNodeInAndOut)
{
    runScene();
    Node* node = Node::create();
    node->retain();
    bool done = false;
    listenAt(1, "mover", [&](EventCustom*) {
        if (done)
            return;
        done = true;
        listenOn(node, "late");
        scene->addChild(node); // enters while its listener waits to be filed
        // The node has left again, so the listener must end up paused. Had the exit been missed
        // while it waited to be filed, "late" would show in the second dispatch below.
        node->removeFromParentAndCleanup(false);
    });

    EXPECT_EQ(deliver(), (Heard{"mover"}));
    EXPECT_EQ(deliver(), (Heard{"mover"}));
    scene->addChild(node);
    EXPECT_EQ(deliver(), (Heard{"late", "mover"}));
    node->release();
}

TEST_F(EventDispatcherTest, RemovingAllDuringDispatchStopsEveryoneAndReleasesAfter)
{
    Lifetime life;
    // Clears the list that is being walked, including the listener whose callback is running.
    // "after" at priority 2 is still to come and must be skipped.
    listenAt(1, "clearer", [this](EventCustom*) { dispatcher->removeAllListeners(); });
    dispatcher->addEventListenerWithFixedPriority(makeListener("after", [token = life.handOver()](EventCustom*) {}),
                                                  2);
    drainPool();

    EXPECT_EQ(deliver(), (Heard{"clearer"}));
    EXPECT_TRUE(life.ended());
    EXPECT_TRUE(deliver().empty());
}

} // namespace

// What a touch would be offered to, read without touching: the nodes of
// live one-by-one touch listeners, front-most first; a disabled, paused or
// off-scene listener, and listeners of other kinds, are not among them.
TEST_F(EventDispatcherTest, TouchTargetsAreTheLiveTouchListenersFrontMostFirst)
{
    auto touchOn = [this](Node* node) {
        auto* listener = EventListenerTouchOneByOne::create();
        // The callback is needed just so the listener counts as available; without onTouchBegan
        // the dispatcher would refuse it.
        listener->onTouchBegan = [](Touch*, Event*) { return true; };
        dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    };
    Node* back = addNode(scene, 0);
    Node* front = addNode(scene, 5);
    Node* disabled = addNode(scene, 3);
    Node* custom = addNode(scene, 4);
    Node* paused = addNode(scene, 2);
    Node* offScene = Node::create();
    touchOn(back);
    touchOn(front);
    touchOn(disabled)->setEnabled(false);
    touchOn(paused);
    touchOn(offScene);
    listenOn(custom, "custom");
    runScene();
    // Must follow runScene(), because entering the scene resumes a node's listeners and would undo
    // an earlier pause.
    dispatcher->pauseEventListenersForTarget(paused);

    // By local z the candidates run 5, 4, 3, 2, 0. Of these, 4 has a custom listener, 3 is
    // disabled and 2 is paused, which leaves front and back. No touch is dispatched first, so the
    // order cannot rest on an earlier one.
    EXPECT_EQ(dispatcher->touchTargets(), (std::vector<Node*>{front, back}));

    // Resumed, the node takes its place by z between 5 and 0 and not at the end.
    dispatcher->resumeEventListenersForTarget(paused);
    EXPECT_EQ(dispatcher->touchTargets(), (std::vector<Node*>{front, paused, back}));
}
