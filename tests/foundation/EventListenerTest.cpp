// Events and listeners: their records, availability, callbacks and clones.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/DirectorTestSupport.h"
#include "kiln/2d/Node.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventAcceleration.h"
#include "kiln/base/EventCustom.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventFocus.h"
#include "kiln/base/EventKeyboard.h"
#include "kiln/base/EventListenerAcceleration.h"
#include "kiln/base/EventListenerCustom.h"
#include "kiln/base/EventListenerKeyboard.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/EventTouch.h"
#include "kiln/base/Touch.h"

using namespace kiln;

namespace {

using Key = EventKeyboard::KeyCode;

// Needs no director: an event is a plain value that can be built and stopped outside a dispatch.
// The current target stays null until a dispatcher sets it for a listener with a node.
TEST(EventTest, StartsUnstoppedWithoutTarget)
{
    EventCustom event("name");
    EXPECT_EQ(event.getType(), Event::Type::CUSTOM);
    EXPECT_FALSE(event.isStopped());
    EXPECT_EQ(event.getCurrentTarget(), nullptr);
    EXPECT_EQ(event.getEventName(), "name");
    EXPECT_EQ(event.getUserData(), nullptr);

    event.stopPropagation();
    EXPECT_TRUE(event.isStopped());
}

TEST(EventTest, EachKindHasItsType)
{
    EventTouch touch;
    EventKeyboard key(Key::KEY_ESCAPE, true);
    EventAcceleration acceleration(Acceleration{});
    EventFocus focus(nullptr, nullptr);
    EXPECT_EQ(touch.getType(), Event::Type::TOUCH);
    EXPECT_EQ(key.getType(), Event::Type::KEYBOARD);
    EXPECT_EQ(acceleration.getType(), Event::Type::ACCELERATION);
    EXPECT_EQ(focus.getType(), Event::Type::FOCUS);
    EXPECT_TRUE(touch.getTouches().empty());
    // Room for five touches is reserved up front while the list is still empty. The check is "at
    // least", as a vector may reserve more than it is asked for.
    EXPECT_GE(touch.getTouches().capacity(), 5u);
    // Pins the number behind the name; the keyboard test below expects the same value in "released
    // 6".
    EXPECT_EQ(static_cast<int>(Key::KEY_BACK), 6);
}

TEST(EventTest, FocusEventTakesTheLosingWidgetFirst)
{
    // Made-up addresses, fine here because the event just stores and returns them; they must not
    // be dereferenced. They differ so that swapped arguments would show.
    auto* a = reinterpret_cast<ui::Widget*>(0x10);
    auto* b = reinterpret_cast<ui::Widget*>(0x20);
    EventFocus event(a, b);
    EXPECT_EQ(event.getWidgetLosingFocus(), a);
    EXPECT_EQ(event.getWidgetGettingFocus(), b);
}

TEST(EventTest, AccelerationEventKeepsItsOwnCopy)
{
    // Four different values, so that mixed-up fields would be noticed as well.
    Acceleration sample{0.1, -0.2, 0.98, 12.5};
    EventAcceleration event(sample);
    // Changed after the event was built: an event that kept a pointer to the sample would now
    // report 7 in place of 0.1.
    sample.x = 7;
    const Acceleration* kept = event.getAcceleration();
    EXPECT_DOUBLE_EQ(kept->x, 0.1);
    EXPECT_DOUBLE_EQ(kept->y, -0.2);
    EXPECT_DOUBLE_EQ(kept->z, 0.98);
    EXPECT_DOUBLE_EQ(kept->timestamp, 12.5);
}

// Listeners need an enabled dispatcher, and nodes need the director.
class EventListenerTest : public testsupport::DirectorFixture {
protected:
    // The base set-up provides `_director` and so has to run first. The dispatcher is enabled
    // explicitly because a disabled one calls no listener, and every delivery check below would
    // fail.
    void SetUp() override
    {
        DirectorFixture::SetUp();
        dispatcher = _director->getEventDispatcher();
        dispatcher->setEnabled(true);
    }

    EventDispatcher* dispatcher = nullptr;
};

TEST_F(EventListenerTest, NewListenersAreUnregisteredPausedAndEnabled)
{
    // Each create() hands back an autoreleased listener, so the table holds borrowed pointers that
    // stay valid until the pool is drained. A custom listener's id is its event name; the built-in
    // kinds have fixed ids.
    const struct {
        EventListener* listener;
        EventListener::Type type;
        const char* id;
    } made[] = {
        {EventListenerKeyboard::create(), EventListener::Type::KEYBOARD, "__kl_keyboard"},
        {EventListenerAcceleration::create([](Acceleration*, Event*) {}), EventListener::Type::ACCELERATION,
         "__kl_acceleration"},
        {EventListenerCustom::create("game_event", [](EventCustom*) {}), EventListener::Type::CUSTOM, "game_event"},
        {EventListenerTouchOneByOne::create(), EventListener::Type::TOUCH_ONE_BY_ONE, "__kl_touch_one_by_one"},
        {EventListenerTouchAllAtOnce::create(), EventListener::Type::TOUCH_ALL_IN_ONE, "__kl_touch_all_at_once"},
    };
    for (const auto& entry : made) {
        // Names the entry in the failure output, as the checks in the loop are the same for each
        // kind.
        SCOPED_TRACE(entry.id);
        ASSERT_NE(entry.listener, nullptr);
        EXPECT_EQ(entry.listener->getType(), entry.type);
        EXPECT_EQ(entry.listener->getListenerID(), entry.id);
        EXPECT_FALSE(entry.listener->isRegistered());
        EXPECT_TRUE(entry.listener->isPaused());
        EXPECT_TRUE(entry.listener->isEnabled());
        // Zero doubles as "no fixed priority", which is why the dispatcher does not accept it as a
        // real one.
        EXPECT_EQ(entry.listener->getFixedPriority(), 0);
        EXPECT_EQ(entry.listener->getAssociatedNode(), nullptr);
        EXPECT_EQ(entry.listener->getReferenceCount(), 1u); // the pool's
    }
}

TEST_F(EventListenerTest, AvailabilityFollowsTheCallbacksSet)
{
    // Each helper makes a listener, lets `set` fill in callbacks and returns whether it could be
    // added. A fresh listener per case keeps callbacks from leaking into the next one.
    auto keyboard = [](std::function<void(EventListenerKeyboard*)> set) {
        auto* listener = EventListenerKeyboard::create();
        set(listener);
        return listener->checkAvailable();
    };
    auto oneByOne = [](std::function<void(EventListenerTouchOneByOne*)> set) {
        auto* listener = EventListenerTouchOneByOne::create();
        set(listener);
        return listener->checkAvailable();
    };
    auto allAtOnce = [](std::function<void(EventListenerTouchAllAtOnce*)> set) {
        auto* listener = EventListenerTouchAllAtOnce::create();
        set(listener);
        return listener->checkAvailable();
    };
    // These do nothing but are not empty: availability depends on a callback being set, not on
    // what it does.
    auto noKey = [](Key, Event*) {};
    auto noTouch = [](Touch*, Event*) {};
    auto noTouches = [](const std::vector<Touch*>&, Event*) {};

    // The answers are worked out while the table is built, so the loop below just compares them.
    // The kinds differ: keyboard and all-at-once listeners need any one callback, one-by-one needs
    // onTouchBegan in particular, and acceleration passes even with a null callback where custom
    // does not.
    const struct {
        const char* name;
        bool available;
        bool expected;
    } cases[] = {
        {"keyboard without callbacks", keyboard([](auto*) {}), false},
        {"keyboard, pressed only", keyboard([&](auto* l) { l->onKeyPressed = noKey; }), true},
        {"keyboard, released only", keyboard([&](auto* l) { l->onKeyReleased = noKey; }), true},
        {"acceleration, empty callback", EventListenerAcceleration::create(nullptr)->checkAvailable(), true},
        {"custom, empty callback", EventListenerCustom::create("x", nullptr)->checkAvailable(), false},
        {"custom with callback", EventListenerCustom::create("x", [](EventCustom*) {})->checkAvailable(), true},
        {"one-by-one without began", oneByOne([&](auto* l) {
             // Two of the later phases are set and the listener is still unavailable, because no
             // touch can be claimed without onTouchBegan.
             l->onTouchMoved = noTouch;
             l->onTouchEnded = noTouch;
         }),
         false},
        {"one-by-one with began", oneByOne([](auto* l) { l->onTouchBegan = [](Touch*, Event*) { return true; }; }),
         true},
        {"all-at-once without callbacks", allAtOnce([](auto*) {}), false},
        {"all-at-once, cancelled only", allAtOnce([&](auto* l) { l->onTouchesCancelled = noTouches; }), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.available, c.expected) << c.name;
}

TEST_F(EventListenerTest, UnavailableListenerIsNotAdded)
{
    auto* listener = EventListenerCustom::create("ping", nullptr);
    dispatcher->addEventListenerWithFixedPriority(listener, 1);
    EXPECT_FALSE(listener->isRegistered());
    // Still just the pool's reference: a refused listener must not be retained.
    EXPECT_EQ(listener->getReferenceCount(), 1u);
}

TEST_F(EventListenerTest, KeyboardListenerCallsTheCallbackOfThePhase)
{
    std::vector<std::string> calls;
    auto* listener = EventListenerKeyboard::create();
    // Only the release phase gets a callback at first. The press sent below must be passed over
    // quietly, without calling an empty std::function.
    listener->onKeyReleased = [&](Key key, Event* event) {
        calls.push_back("released " + std::to_string(static_cast<int>(key)));
        EXPECT_EQ(event->getType(), Event::Type::KEYBOARD);
    };
    dispatcher->addEventListenerWithFixedPriority(listener, 1);

    EventKeyboard press(Key::KEY_BACK, true);
    dispatcher->dispatchEvent(&press); // reaches it, calls nothing
    EventKeyboard release(Key::KEY_BACK, false);
    dispatcher->dispatchEvent(&release);
    EXPECT_EQ(calls, (std::vector<std::string>{"released 6"}));

    // Set while the listener is already filed. The dispatcher must look at the current callback
    // for each event and not at a copy taken when the listener was added.
    listener->onKeyPressed = [&](Key key, Event*) { calls.push_back("pressed " + std::to_string(static_cast<int>(key))); };
    // A code made from a plain number, to show that the value arrives unchanged.
    EventKeyboard other(static_cast<Key>(123), true);
    dispatcher->dispatchEvent(&other);
    EXPECT_EQ(calls.back(), "pressed 123");
}

TEST_F(EventListenerTest, AccelerationListenerReadsTheEventsSample)
{
    std::vector<double> xs;
    // Compared by address with the event on the stack below, to show that the callback receives
    // the dispatched event itself.
    Event* seen = nullptr;
    dispatcher->addEventListenerWithFixedPriority(EventListenerAcceleration::create([&](Acceleration* a, Event* event) {
                                                      xs.push_back(a->x);
                                                      seen = event;
                                                  }),
                                                  1);
    EventAcceleration event(Acceleration{0.5, 0, -1, 3});
    dispatcher->dispatchEvent(&event);
    EXPECT_EQ(xs, (std::vector<double>{0.5}));
    EXPECT_EQ(seen, &event);
}

TEST_F(EventListenerTest, FocusEventsReachNobody)
{
    int calls = 0;
    // The strongest candidate for hearing a focus event by mistake: it is filed under the very id
    // such an event would use. A call would hand it an EventFocus as if it were an EventCustom.
    dispatcher->addEventListenerWithFixedPriority(EventListenerCustom::create("__kl_focus_event",
                                                                              [&](EventCustom*) { ++calls; }),
                                                  1);
    EventFocus event(nullptr, nullptr);
    dispatcher->dispatchEvent(&event);
    EXPECT_EQ(calls, 0); // a custom listener under the focus id cannot read it
}

TEST_F(EventListenerTest, EventsUnderAnotherKindsIdAreNotMisread)
{
    // A custom event named like a built-in id, and a custom listener filed
    // under one: each side only reads events of its own kind.
    int keyCalls = 0;
    int accelerationCalls = 0;
    int customCalls = 0;
    auto* keyboard = EventListenerKeyboard::create();
    // Both phases are set, so a custom event wrongly read as a key event would count whichever
    // phase it appeared to have.
    keyboard->onKeyPressed = [&](Key, Event*) { ++keyCalls; };
    keyboard->onKeyReleased = [&](Key, Event*) { ++keyCalls; };
    dispatcher->addEventListenerWithFixedPriority(keyboard, 1);
    dispatcher->addEventListenerWithFixedPriority(
        EventListenerAcceleration::create([&](Acceleration*, Event*) { ++accelerationCalls; }), 1);
    // Shares its id with the keyboard listener above and comes after it. Both lie on the path of
    // the same events, and each must answer to its own kind.
    dispatcher->addEventListenerWithFixedPriority(
        EventListenerCustom::create("__kl_keyboard", [&](EventCustom*) { ++customCalls; }), 2);
    auto* touch = EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [](Touch*, Event*) { return true; };
    dispatcher->addEventListenerWithFixedPriority(touch, 1);

    // Of the three events the first alone finds a custom listener, so customCalls ends at 1. The
    // keyboard, acceleration and touch listeners are reached by id but must leave the event alone.
    for (const char* name : {"__kl_keyboard", "__kl_acceleration", "__kl_touch_one_by_one"}) {
        EventCustom event(name);
        dispatcher->dispatchEvent(&event);
    }
    EXPECT_EQ(keyCalls, 0);
    EXPECT_EQ(accelerationCalls, 0);
    EXPECT_EQ(customCalls, 1);

    // The reverse direction: a real key event under the shared id calls onKeyReleased once and
    // passes the custom listener by, so both counters stand at 1.
    EventKeyboard key(Key::KEY_ESCAPE, false);
    dispatcher->dispatchEvent(&key);
    EXPECT_EQ(keyCalls, 1);
    EXPECT_EQ(customCalls, 1);
}

TEST_F(EventListenerTest, CloneOfAFiledListenerStartsAfreshWithTheSameCallbacks)
{
    // The scene is not run, so the originals filed under its node stay paused. Together with
    // disabling them below, this ensures that calls logged at the end come from the clones.
    Scene* scene = Scene::create();
    Node* node = Node::create();
    scene->addChild(node);

    std::vector<std::string> calls;
    auto* keyboard = EventListenerKeyboard::create();
    keyboard->onKeyReleased = [&](Key, Event*) { calls.push_back("key"); };
    auto* acceleration = EventListenerAcceleration::create([&](Acceleration*, Event*) { calls.push_back("tilt"); });
    auto* custom = EventListenerCustom::create("ping", [&](EventCustom*) { calls.push_back("ping"); });
    auto* oneByOne = EventListenerTouchOneByOne::create();
    oneByOne->onTouchBegan = [](Touch*, Event*) { return true; };
    auto* allAtOnce = EventListenerTouchAllAtOnce::create();
    allAtOnce->onTouchesEnded = [](const std::vector<Touch*>&, Event*) {};

    for (EventListener* original : std::vector<EventListener*>{keyboard, acceleration, custom, oneByOne, allAtOnce}) {
        SCOPED_TRACE(original->getListenerID());
        // The original gets a node, a registration and a disabled state before it is cloned. A
        // copy that simply took over the fields would fail the checks below.
        dispatcher->addEventListenerWithSceneGraphPriority(original, node);
        original->setEnabled(false);
        EventListener* copy = original->clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getType(), original->getType());
        EXPECT_EQ(copy->getListenerID(), original->getListenerID());
        EXPECT_FALSE(copy->isRegistered());
        EXPECT_TRUE(copy->isPaused());
        EXPECT_TRUE(copy->isEnabled());
        EXPECT_EQ(copy->getAssociatedNode(), nullptr);
        EXPECT_EQ(copy->getFixedPriority(), 0);
        EXPECT_TRUE(copy->checkAvailable());
        EXPECT_EQ(copy->getReferenceCount(), 1u); // autoreleased
        // Filing the copy proves that it is independent: a listener that still counted as
        // registered would be refused and would hear nothing.
        dispatcher->addEventListenerWithFixedPriority(copy, 1);
    }

    // `false` makes this a release, which matches the one keyboard callback that was set.
    EventKeyboard key(Key::KEY_NONE, false);
    EventAcceleration tilt(Acceleration{});
    EventCustom ping("ping");
    for (Event* event : std::vector<Event*>{&key, &tilt, &ping})
        dispatcher->dispatchEvent(event);
    // One entry per event: the clones run the copied callbacks, which write to the same `calls`,
    // and the disabled originals add nothing. The two touch clones are covered by the checks in
    // the loop.
    EXPECT_EQ(calls, (std::vector<std::string>{"key", "tilt", "ping"}));
}

TEST_F(EventListenerTest, CloneOfAOneByOneListenerKeepsItsSwallowing)
{
    auto* original = EventListenerTouchOneByOne::create();
    original->onTouchBegan = [](Touch*, Event*) { return true; };
    original->setSwallowTouches(true);
    // Just the clone is filed, so any swallowing must come from the copied flag. At -1 it is
    // offered the touch before the listener at 1.
    dispatcher->addEventListenerWithFixedPriority(original->clone(), -1);
    int below = 0;
    auto* lower = EventListenerTouchOneByOne::create();
    lower->onTouchBegan = [&](Touch*, Event*) {
        ++below;
        return true;
    };
    dispatcher->addEventListenerWithFixedPriority(lower, 1);

    // The touch and its event live on the stack and are used for a single dispatch. The event
    // carries the touch by pointer, so `touch` must outlive it.
    Touch touch;
    EventTouch event;
    event.setEventCode(EventTouch::EventCode::BEGAN);
    event.getTouches().push_back(&touch);
    dispatcher->dispatchEvent(&event);
    // The clone claims the touch by returning true and swallows it, so the lower listener is not
    // asked. Had clone() dropped the flag, the count would be 1.
    EXPECT_EQ(below, 0);
}

} // namespace
