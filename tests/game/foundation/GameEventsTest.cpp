// The game's event post office: delivery order, handling, re-entrant posts,
// one-shot listeners and listener lifetimes during a delivery.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"

namespace {

// Counts payloads alive, so each test can see that every payload died once.
struct CountedPayload : IORVEventData {
    // Static, so the counts outlast a single test; SetUp sets them back to zero.
    static inline int alive = 0;
    static inline int deleted = 0;
    CountedPayload() { ++alive; }
    ~CountedPayload() override
    {
        --alive;
        ++deleted;
    }
};

struct CountedEvent : ORVEvent {
    static inline int alive = 0;
    // The payload is handed to the base class and goes when the event does, which is why tests
    // never delete one themselves.
    CountedEvent(int type, IORVEventData* payload = nullptr) : ORVEvent("counted", type, payload) { ++alive; }
    ~CountedEvent() override { --alive; }
};

// A listener whose reaction is a function, registered for the given types.
class Recorder : public ORVEventListener {
public:
    // Starts listening in the body, after the members are set, because RegisterEventTypes reads
    // mTypes. A call from the base constructor would not reach this class's override.
    Recorder(std::string name, std::vector<std::string>& log, std::vector<int> types, bool handles = false)
        : mName(std::move(name)), mLog(log), mTypes(std::move(types)), mHandles(handles)
    {
        StartListening();
    }

    bool HandleEvent(const ORVEvent* event) override
    {
        // Logged before the reaction runs, so lines from a nested post come after this one.
        mLog.push_back(mName + ":" + std::to_string(event->GetType()));
        if (onEvent)
            onEvent(event);
        // Reads a member after onEvent returns, so a reaction may destroy other recorders but not
        // the one it belongs to.
        return mHandles;
    }

    void RegisterEventTypes() override
    {
        for (int type : mTypes)
            addEventListener(this, type);
    }

    std::function<void(const ORVEvent*)> onEvent;

private:
    std::string mName;
    std::vector<std::string>& mLog;
    std::vector<int> mTypes;
    bool mHandles;
};

class GameEventsTest : public ::testing::Test {
protected:
    // The dispatcher must exist before a test builds its first Recorder, since recorders register
    // themselves on construction.
    void SetUp() override
    {
        ORVEventDispatcher::create();
        CountedPayload::alive = CountedPayload::deleted = 0;
        CountedEvent::alive = 0;
    }
    // Recorders local to a test are gone by now, and with the dispatcher destroyed as well, a
    // count above zero means an event or payload was never deleted.
    void TearDown() override
    {
        ORVEventDispatcher::destroy();
        EXPECT_EQ(CountedPayload::alive, 0);
        EXPECT_EQ(CountedEvent::alive, 0);
    }

    // Ownership passes to dispatchEvent, whether or not anyone listens.
    static void post(int type) { dispatchEvent(new CountedEvent(type, new CountedPayload())); }

    std::vector<std::string> log;
};

TEST_F(GameEventsTest, TypeNumbersAreTheGamesAndEventClassesCarryThem)
{
    EXPECT_EQ(kORVEventTypeCount, 235);
    EXPECT_EQ(kORVEventAddConnectionGroup, 10);
    EXPECT_EQ(kORVEventPuzzlesCollected, 87);
    EXPECT_EQ(kORVEventSceneChanged, 191);
    EXPECT_EQ(kORVAchievementEventVillageFinished, 152);
    // This number lies above the type count of 235, so the count must not be used as an upper
    // bound for type numbers.
    EXPECT_EQ(kORVEventVillageSpoilerShown, 320);
    ORVEventSceneChanging changing;
    EXPECT_EQ(changing.GetType(), 192);
    ORVEventSceneChanged changed("Scene changed event", kORVEventSceneChanged, new ORVEventData<int>(3));
    EXPECT_EQ(changed.GetName(), "Scene changed event");
    ASSERT_NE(changed.GetDataAs<ORVEventData<int>>(), nullptr);
    EXPECT_EQ(changed.GetDataAs<ORVEventData<int>>()->GetValue(), 3);
    // Asking for a payload class that does not match gives null and not a wrongly cast pointer.
    EXPECT_EQ(changed.GetDataAs<ActionIntIntData>(), nullptr);
}

TEST_F(GameEventsTest, ListenersHearInRegistrationOrderUntilOneHandles)
{
    struct Case {
        bool bHandles;
        std::vector<std::string> heard;
    };
    for (const Case& c : {Case{false, {"A:150", "B:150", "C:150"}}, Case{true, {"A:150", "B:150"}}}) {
        log.clear();
        // The recorders live for one pass of the loop and unregister at its end, so the second
        // case starts with an empty list.
        Recorder a("A", log, {150});
        Recorder b("B", log, {150}, c.bHandles);
        Recorder c2("C", log, {150});
        post(150);
        EXPECT_EQ(log, c.heard) << "B handles: " << c.bHandles;
    }
    // One payload per pass: an event that is handled early is deleted just like one that reaches
    // everybody.
    EXPECT_EQ(CountedPayload::deleted, 2);
}

TEST_F(GameEventsTest, EventWithoutListenersIsDeletedWithItsPayload)
{
    post(300);
    Recorder other("X", log, {301});
    post(300);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(CountedPayload::deleted, 2);
}

TEST_F(GameEventsTest, RegisteringTwiceKeepsOneEntry)
{
    // Built without types, so the first explicit registration below is really the first.
    Recorder a("A", log, {});
    EXPECT_TRUE(addEventListener(&a, 111));
    EXPECT_FALSE(addEventListener(&a, 111));
    post(111);
    EXPECT_EQ(log, (std::vector<std::string>{"A:111"}));
}

TEST_F(GameEventsTest, ListenerAddedDuringDeliveryMissesItAndHearsTheNext)
{
    std::unique_ptr<Recorder> late;
    Recorder a("A", log, {150});
    a.onEvent = [&](const ORVEvent*) {
        // A hears the second post too, and without this check it would replace the late listener
        // in the middle of that delivery.
        if (!late)
            late = std::make_unique<Recorder>("Late", log, std::vector<int>{150});
    };
    post(150);
    EXPECT_EQ(log, (std::vector<std::string>{"A:150"}));
    post(150);
    EXPECT_EQ(log, (std::vector<std::string>{"A:150", "A:150", "Late:150"}));
}

TEST_F(GameEventsTest, ListenerUnregisteredDuringDeliveryStillHearsItButNoMore)
{
    Recorder a("A", log, {150});
    Recorder b("B", log, {150});
    a.onEvent = [&](const ORVEvent*) { removeEventListener(&b, 150); };
    post(150);
    post(150);
    // B hears the first post although A had just removed it: a delivery keeps to the listeners it
    // began with, as long as they are alive.
    EXPECT_EQ(log, (std::vector<std::string>{"A:150", "B:150", "A:150"}));
}

TEST_F(GameEventsTest, ListenerDestroyedDuringDeliveryIsSkipped)
{
    auto b = std::make_unique<Recorder>("B", log, std::vector<int>{150});
    Recorder a("A", log, {150});
    auto c = std::make_unique<Recorder>("C", log, std::vector<int>{150});
    // A stands behind B; destroying C (behind A) must keep C from being called.
    a.onEvent = [&](const ORVEvent*) { c.reset(); };
    post(150);
    EXPECT_EQ(log, (std::vector<std::string>{"B:150", "A:150"}));
}

TEST_F(GameEventsTest, NestedPostFinishesBeforeTheOuterDeliveryGoesOn)
{
    Recorder a("A", log, {150});
    Recorder b("B", log, {150, 151});
    a.onEvent = [&](const ORVEvent* event) {
        if (event->GetType() == 150) {
            // The nested event is delivered and deleted before post returns, so one payload is
            // gone here while the outer one is still in use.
            post(151);
            log.push_back("inner payload deleted:" + std::to_string(CountedPayload::deleted));
        }
    };
    post(150);
    EXPECT_EQ(log, (std::vector<std::string>{"A:150", "B:151", "inner payload deleted:1", "B:150"}));
    EXPECT_EQ(CountedPayload::deleted, 2);
}

TEST_F(GameEventsTest, DestroyedListenerLeavesEveryList)
{
    auto a = std::make_unique<Recorder>("A", log, std::vector<int>{150, 151});
    EXPECT_EQ(ORVEventDispatcher::getInstance()->listenersOf(150).size(), 1u);
    a.reset();
    post(150);
    post(151);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(ORVEventDispatcher::getInstance()->listenersOf(151).empty());
}

TEST_F(GameEventsTest, OneShotRunsUntilTrueThenLeavesAndDies)
{
    int calls = 0;
    // Returns false on calls 1 and 2 and true on call 3, so the fourth post must no longer reach
    // it.
    ORVEventListenerFunctional* once = runOnEvent(kORVEventSceneChanged, [&](const ORVEvent*) { return ++calls == 3; });
    ASSERT_NE(once, nullptr);
    Recorder after("After", log, {191}, true);
    for (int i = 0; i < 4; ++i)
        post(191);
    EXPECT_EQ(calls, 3);
    // The later listener hears all four posts, including the third: a one-shot's true means it is
    // finished, not that the event is handled.
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(ORVEventDispatcher::getInstance()->listenersOf(191).size(), 1u);
    // The sanitizer build reports a leak here if the one-shot never died.
}

TEST_F(GameEventsTest, OneShotIsDeletedOnlyAfterItsFunctionReturns)
{
    // The captured text lives in the listener's function: were the listener
    // deleted while the function runs, reading it afterwards would be a use
    // after free under the sanitizers.
    std::string seen;
    std::string captured = "still here";
    int depth = 0;
    runOnEvent(kORVEventPopupOpened, [&seen, &depth, captured](const ORVEvent*) {
        // Only the outermost call posts again. The inner call returns true first and so finishes
        // the one-shot while the outer call still has to read its captured text.
        if (depth++ == 0)
            post(kORVEventPopupOpened); // nested delivery of the same type
        seen += captured;
        return true;
    });
    post(kORVEventPopupOpened);
    EXPECT_EQ(seen, "still herestill here");
    EXPECT_TRUE(ORVEventDispatcher::getInstance()->listenersOf(kORVEventPopupOpened).empty());
}

TEST_F(GameEventsTest, FunctionalListenerMayDeleteItselfDuringItsCall)
{
    std::string captured = "captured";
    std::string seen;
    // The listener is deleted while its own function runs, and the captured text is read after
    // that, so the function object has to outlive the listener for the length of the call.
    auto* self = new ORVEventListenerFunctional([&seen, captured](ORVEventListenerFunctional* me, const ORVEvent*) {
        removeEventListenerFromAllTypes(me);
        delete me;
        seen = captured;
        return true;
    });
    addEventListener(self, 150);
    Recorder after("After", log, {150});
    post(150);
    EXPECT_EQ(seen, "captured");
    EXPECT_TRUE(log.empty()); // the functional listener handled it
}

TEST_F(GameEventsTest, KeptOneShotCanBeDeletedBeforeItFires)
{
    ORVEventListenerFunctional* once = runOnEvent(kORVEventSceneChanged, [](const ORVEvent*) { return true; });
    // Deleting the listener also takes it off the list, so the caller may drop a one-shot it no
    // longer needs; after it has fired, the pointer is dead.
    delete once;
    post(191);
    EXPECT_TRUE(ORVEventDispatcher::getInstance()->listenersOf(191).empty());
}

TEST_F(GameEventsTest, RecreatedDispatcherForgetsEarlierRegistrations)
{
    Recorder early("Early", log, {150});
    // Early stays alive but is unknown to the new dispatcher. Its destructor later meets a
    // dispatcher that never registered it, which must do no harm.
    ORVEventDispatcher::destroy();
    ORVEventDispatcher::create();
    Recorder late("Late", log, {150});
    post(150);
    EXPECT_EQ(log, (std::vector<std::string>{"Late:150"}));
}

TEST_F(GameEventsTest, WithoutDispatcherNothingFailsAndEventsStillDie)
{
    auto a = std::make_unique<Recorder>("A", log, std::vector<int>{150});
    ORVEventDispatcher::destroy();
    // dispatchEvent takes ownership even when there is no dispatcher, so the event and its payload
    // are still deleted.
    post(150);
    EXPECT_EQ(CountedPayload::deleted, 1);
    EXPECT_FALSE(removeEventListenerFromAllTypes(a.get()));
    EXPECT_FALSE(addEventListener(a.get(), 151));
    EXPECT_EQ(runOnEvent(kORVEventSceneChanged, [](const ORVEvent*) { return true; }), nullptr);
    a.reset(); // destroying a listener after shut-down does nothing
    // Puts a dispatcher back, so TearDown finds the state it has after the other tests.
    ORVEventDispatcher::create();
}

TEST_F(GameEventsTest, HandlerThatResetsTheDispatcherMidDeliveryIsSafe)
{
    // The loading's reset destroys and recreates the dispatcher; it may come
    // from a handler.
    auto b = std::make_unique<Recorder>("B", log, std::vector<int>{150});
    Recorder a("A", log, {150});
    // Replaces the dispatcher and destroys B, which has already been called, in the middle of the
    // delivery.
    a.onEvent = [&](const ORVEvent*) {
        ORVEventDispatcher::destroy();
        ORVEventDispatcher::create();
        b.reset();
    };
    auto c = std::make_unique<Recorder>("C", log, std::vector<int>{150});
    post(150);
    // C is still called although the new dispatcher does not know it: the running delivery goes on
    // with its own listeners and not with the new dispatcher's lists.
    EXPECT_EQ(log, (std::vector<std::string>{"B:150", "A:150", "C:150"}));
}

} // namespace
