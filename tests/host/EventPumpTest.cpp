/*
 * Pushes hand-made SDL events and checks what the event pump makes of them: the quit flag, the
 * focus changes and the touch reports. The fixture builds a pump on a 400 by 200 window and
 * discards what start-up queued. The helpers only fill SDL's queue; the pump sees the events when
 * pump() runs. A test therefore pushes first, then lets expectReports() pump, take the reports and
 * compare them in order.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <vector>

#include "Host/EventPump.h"
#include "Host/VideoSystem.h"
#include "Host/Window.h"

namespace {

using host::TouchPhase;
using host::TouchReport;

struct Expected {
    TouchPhase phase;
    std::vector<host::TouchPoint> touches;
};

class EventPumpTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so no test runs without
        // a window or a pump.
        ASSERT_TRUE(_video.ok());
        _window = host::Window::create(_video, {"Events", 400, 200});
        ASSERT_NE(_window, nullptr);
        _pump = std::make_unique<host::EventPump>(*_window);
        // Whatever SDL queued while the window was made is not this test's.
        _pump->pump();
        _pump->takeTouchReports();
    }

    // SDL_PushEvent returns 1 only when the event was queued; 0 means a filter dropped it, which
    // would otherwise go unnoticed.
    void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    void mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0)
    {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = _window->id();
        event.button.which = which;
        event.button.button = button;
        event.button.x = x;
        event.button.y = y;
        push(event);
    }

    void mouseMotion(int x, int y, Uint32 which = 0)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = _window->id();
        event.motion.which = which;
        event.motion.x = x;
        event.motion.y = y;
        push(event);
    }

    // Finger positions are fractions of the window.
    void finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1)
    {
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = device;
        event.tfinger.fingerId = id;
        event.tfinger.x = x;
        event.tfinger.y = y;
        event.tfinger.windowID = _window->id();
        push(event);
    }

    // A windowId of 0 selects the fixture's window; SDL gives no real window that id.
    void windowEvent(Uint8 what, Uint32 windowId = 0)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        event.window.windowID = windowId ? windowId : _window->id();
        push(event);
    }

    // The sizes are asserted before the indexing, so a wrong count cannot read past either list. A
    // failed ASSERT leaves only this helper, not the calling test.
    void expectReports(const std::vector<Expected>& expected)
    {
        _pump->pump();
        const std::vector<TouchReport> reports = _pump->takeTouchReports();
        ASSERT_EQ(reports.size(), expected.size());
        for (size_t r = 0; r < reports.size(); ++r) {
            EXPECT_EQ(reports[r].phase, expected[r].phase) << "report " << r;
            ASSERT_EQ(reports[r].count, expected[r].touches.size()) << "report " << r;
            for (size_t t = 0; t < reports[r].count; ++t) {
                EXPECT_EQ(reports[r].touches[t].id, expected[r].touches[t].id) << "report " << r << " touch " << t;
                EXPECT_FLOAT_EQ(reports[r].touches[t].x, expected[r].touches[t].x) << "report " << r << " touch " << t;
                EXPECT_FLOAT_EQ(reports[r].touches[t].y, expected[r].touches[t].y) << "report " << r << " touch " << t;
            }
        }
    }

    // Members are destroyed in reverse order, so the pump goes before the window it was built on,
    // and the window before the video system.
    host::VideoSystem _video;
    std::unique_ptr<host::Window> _window;
    std::unique_ptr<host::EventPump> _pump;
};

TEST_F(EventPumpTest, QuitIsReported)
{
    int quits = 0;
    _pump->setQuitHandler([&] { ++quits; });
    EXPECT_FALSE(_pump->quitRequested());
    push(SDL_Event{.type = SDL_QUIT});
    _pump->pump();
    EXPECT_TRUE(_pump->quitRequested());
    EXPECT_EQ(quits, 1);
}

// The first pump sees four events but reports one change: the pump starts out focused, the second
// loss repeats the first, and the last event names another window. The later gain adds the second
// entry.
TEST_F(EventPumpTest, FocusChangesAreReportedOnce)
{
    std::vector<bool> changes;
    _pump->setFocusHandler([&](bool focused) { changes.push_back(focused); });
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED); // already focused
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED, _window->id() + 100); // another window's
    _pump->pump();
    EXPECT_FALSE(_pump->focused());
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    _pump->pump();
    EXPECT_TRUE(_pump->focused());
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

// The mouse holds touch id 0 from the left button's press to its release; motion outside that span
// and the right button give nothing. Two motions in one pump stay two reports, so no point of the
// path is lost.
TEST_F(EventPumpTest, MouseIsOneFingerWhileTheLeftButtonIsDown)
{
    mouseMotion(5, 5); // no button: not a touch
    mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT);
    mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20);
    mouseMotion(15, 25);
    mouseMotion(16, 26);
    mouseButton(SDL_MOUSEBUTTONUP, 17, 27);
    mouseMotion(30, 30);
    expectReports({
        {TouchPhase::began, {{0, 10, 20}}},
        {TouchPhase::moved, {{0, 15, 25}}},
        {TouchPhase::moved, {{0, 16, 26}}},
        {TouchPhase::ended, {{0, 17, 27}}},
    });
    EXPECT_EQ(_pump->fingersDown(), 0);
}

// The special mouse and touch ids mark events SDL derived from the other kind of input. Counting
// both would turn one press into two fingers.
TEST_F(EventPumpTest, CopiesBetweenMouseAndTouchAreLeftOut)
{
    // SDL's mouse events made from a touch, and touches made from the mouse.
    mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    mouseMotion(11, 21, SDL_TOUCH_MOUSEID);
    finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID);
    expectReports({});
}

// A new finger gets the smallest free id, and its point is the fraction times the window size:
// (0.5, 0.25) becomes (200, 50). Neighbouring events of one phase from different fingers share a
// report, so the two presses give a single began and the two motions a single moved, in order of
// arrival.
TEST_F(EventPumpTest, FingersGetSmallStableIdsAndWindowPoints)
{
    finger(SDL_FINGERDOWN, 501, 0.5f, 0.25f);
    finger(SDL_FINGERDOWN, 502, 0.25f, 0.5f);
    finger(SDL_FINGERDOWN, 502, 0.75f, 0.75f); // already down
    finger(SDL_FINGERMOTION, 999, 0.1f, 0.1f); // never came down
    finger(SDL_FINGERMOTION, 502, 0.5f, 0.5f);
    finger(SDL_FINGERMOTION, 501, 1.0f, 1.0f);
    finger(SDL_FINGERUP, 501, 1.0f, 1.0f);
    expectReports({
        {TouchPhase::began, {{0, 200, 50}, {1, 100, 100}}},
        {TouchPhase::moved, {{1, 200, 100}, {0, 400, 200}}},
        {TouchPhase::ended, {{0, 400, 200}}},
    });

    // The freed id goes to the next finger; the held one keeps its own. The
    // same finger number on another device is another finger.
    finger(SDL_FINGERDOWN, 502, 0.0f, 0.0f, 2);
    // The mouse draws from the same ids as the fingers: device 2's finger has just taken 0 and the
    // first 502 still holds 1, so it gets 2.
    mouseButton(SDL_MOUSEBUTTONDOWN, 7, 8);
    finger(SDL_FINGERUP, 502, 0.5f, 0.5f);
    expectReports({
        {TouchPhase::began, {{0, 0, 0}, {2, 7, 8}}},
        {TouchPhase::ended, {{1, 200, 100}}},
    });
    EXPECT_EQ(_pump->fingersDown(), 2);
}

TEST_F(EventPumpTest, FingersBeyondTheLimitAreIgnoredForTheirWholeLife)
{
    // The bound is inclusive, so one finger more than the limit is pressed.
    for (SDL_FingerID id = 0; id <= host::EventPump::kMaxFingers; ++id)
        finger(SDL_FINGERDOWN, 100 + id, 0.0f, 0.0f);
    _pump->pump();
    std::vector<TouchReport> reports = _pump->takeTouchReports();
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_EQ(reports[0].count, TouchReport::kMaxTouches);
    for (size_t t = 0; t < reports[0].count; ++t)
        EXPECT_EQ(reports[0].touches[t].id, static_cast<int>(t));

    // The eleventh finger moves and lifts unseen, even once there is room.
    finger(SDL_FINGERUP, 100, 0.0f, 0.0f);
    const SDL_FingerID eleventh = 100 + host::EventPump::kMaxFingers;
    finger(SDL_FINGERMOTION, eleventh, 0.5f, 0.5f);
    finger(SDL_FINGERUP, eleventh, 0.5f, 0.5f);
    // Lifting finger 100 freed id 0, so the mouse gets it. The refused finger's motion and lift
    // add no report in between.
    mouseButton(SDL_MOUSEBUTTONDOWN, 3, 4);
    expectReports({
        {TouchPhase::ended, {{0, 0, 0}}},
        {TouchPhase::began, {{0, 3, 4}}},
    });
}

// All held touches go into one cancelled report, each at its last point: the finger at (0.25 *
// 400, 0.5 * 200) = (100, 100), not where it came down. The late lifts then match no held touch
// and give no ended report.
TEST_F(EventPumpTest, LosingTheFocusCancelsEveryFingerDown)
{
    mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20);
    finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
    finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f);
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    // The lifts that follow belong to cancelled fingers.
    finger(SDL_FINGERUP, 7, 0.25f, 0.5f);
    mouseButton(SDL_MOUSEBUTTONUP, 10, 20);
    expectReports({
        {TouchPhase::began, {{0, 10, 20}, {1, 200, 100}}},
        {TouchPhase::moved, {{1, 100, 100}}},
        {TouchPhase::cancelled, {{0, 10, 20}, {1, 100, 100}}},
    });
    EXPECT_EQ(_pump->fingersDown(), 0);
}

// The press and the motion come from separate pumps yet are taken together, in order. The empty
// second check shows that taking clears the list.
TEST_F(EventPumpTest, ReportsWaitUntilTaken)
{
    mouseButton(SDL_MOUSEBUTTONDOWN, 1, 2);
    _pump->pump();
    mouseMotion(3, 4);
    _pump->pump();
    expectReports({
        {TouchPhase::began, {{0, 1, 2}}},
        {TouchPhase::moved, {{0, 3, 4}}},
    });
    expectReports({});
}

} // namespace
