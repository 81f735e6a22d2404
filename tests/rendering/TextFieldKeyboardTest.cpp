// The keyboard side of text fields: the host's stand-in keyboard shown and
// hidden through the EAGL view, its notifications turned into design units
// for the IME delegates, marked text, moving the view out of the keyboard's
// way, and typing on the host's keyboard reaching an attached field.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "DirectorGLFixture.h"
#include "Host/EventPump.h"
#include "Host/TextInput.h"
#include "kiln/2d/TextFieldTTF.h"
#include "kiln/base/IMEDispatcher.h"
#include "kiln/platform/ios/KLEAGLView.h"

namespace {

using host::KeyboardNotification;
using host::TextInput;
using kiln::IMEDispatcher;
using kiln::IMEKeyboardNotificationInfo;
using kiln::Rect;
using kiln::ResolutionPolicy;
using kiln::TextFieldTTF;

using Name = KeyboardNotification::Name;

// Keeps every keyboard notification it hears, and what is typed once it is
// attached.
class KeyboardListener : public kiln::IMEDelegate {
public:
    // One notification as it arrived. The info comes in by reference and is copied here, so a test
    // can compare it after the call that delivered it has returned.
    struct Heard {
        Name name;
        IMEKeyboardNotificationInfo info;
    };
    std::vector<Heard> heard;
    // Each call adds one entry, so text sent twice or in pieces can be told from text sent once.
    std::vector<std::string> typed;

    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    // Builds the string from the pointer and the length, so the text need not end in a null.
    void insertText(const char* text, size_t length) override { typed.emplace_back(text, length); }
    // Deletions go into the same list as the text, under a marker, which keeps the order of typing
    // and deleting visible.
    void deleteBackward() override { typed.emplace_back("<delete>"); }
    void keyboardWillShow(IMEKeyboardNotificationInfo& info) override { heard.push_back({Name::willShow, info}); }
    void keyboardDidShow(IMEKeyboardNotificationInfo& info) override { heard.push_back({Name::didShow, info}); }
    void keyboardWillHide(IMEKeyboardNotificationInfo& info) override { heard.push_back({Name::willHide, info}); }
    void keyboardDidHide(IMEKeyboardNotificationInfo& info) override { heard.push_back({Name::didHide, info}); }
};

// Compares edge by edge with float tolerance, because the rectangles come out of scaling. These
// are EXPECTs, so one call reports every edge that is off, each with the caller's label.
void expectRect(const Rect& actual, const Rect& expected, const char* what)
{
    EXPECT_FLOAT_EQ(actual.origin.x, expected.origin.x) << what;
    EXPECT_FLOAT_EQ(actual.origin.y, expected.origin.y) << what;
    EXPECT_FLOAT_EQ(actual.size.width, expected.size.width) << what;
    EXPECT_FLOAT_EQ(actual.size.height, expected.size.height) << what;
}

class TextFieldKeyboardTest : public testsupport::DirectorGLFixture {
protected:
    void SetUp() override
    {
        // The base has to run first, since it makes the view that the next check uses. A fatal
        // failure in SetUp() keeps the test body from running, so no case counts with a scale
        // other than 1.
        DirectorGLFixture::SetUp();
        // The cases below count in points that are pixels.
        ASSERT_FLOAT_EQ(_eaglView->getContentScaleFactor(), 1.0f);
    }

    TextInput& keyboard() const { return _eaglView->getTextInput(); }
};

TEST_F(TextFieldKeyboardTest, TheViewTakesTheKeyboardOnlyWhenTheGLViewShowsIt)
{
    EXPECT_TRUE(_eaglView->isUseUITextField());
    EXPECT_FALSE(_eaglView->canBecomeFirstResponder());
    EXPECT_FALSE(keyboard().isShown());
    EXPECT_FALSE(SDL_IsTextInputActive());

    _glView->setIMEKeyboardState(true);
    EXPECT_TRUE(_eaglView->isFirstResponder());
    EXPECT_TRUE(keyboard().isShown());
    EXPECT_TRUE(SDL_IsTextInputActive());
    _glView->setIMEKeyboardState(true);
    // willShow and didShow from the first call; asking again for a keyboard that is already up
    // adds nothing.
    EXPECT_EQ(keyboard().notifications().size(), 2u) << "shown once";

    _glView->setIMEKeyboardState(false);
    EXPECT_FALSE(_eaglView->isFirstResponder());
    EXPECT_TRUE(_eaglView->isUseUITextField());
    EXPECT_FALSE(keyboard().isShown());
    EXPECT_FALSE(SDL_IsTextInputActive());
    // Guards the indexing in the loop below. The list still holds the two entries from showing, so
    // the hiding pair is at 2 and 3.
    ASSERT_EQ(keyboard().notifications().size(), 4u);
    const Name names[] = {Name::willShow, Name::didShow, Name::willHide, Name::didHide};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(keyboard().notifications()[i].name, names[i]) << i;
}

TEST_F(TextFieldKeyboardTest, KeyboardFramesReachEveryDelegateInDesignUnits)
{
    // The window is 960 x 640 points; the stand-in keyboard is 216 high and
    // slides up from just below the window.
    struct Case {
        const char* what;
        float designWidth;
        float designHeight;
        ResolutionPolicy policy;
        Rect shown;
        Rect below;
    };
    // In design units y points up and 0 is the lower edge, so a keyboard below the window has a
    // negative y. NO_BORDER takes the larger of 960 / 480 = 2 and 640 / 400 = 1.6, which makes the
    // viewport 800 high, 80 of it below the screen. The keyboard's top is then at (216 + 80) / 2 =
    // 148, and the slide is 216 / 2 = 108. Hidden, its top is at -108 + 148 = 40, which is the
    // screen's lower edge, 80 / 2.
    const Case cases[] = {
        {"design size is the frame", 960, 640, ResolutionPolicy::EXACT_FIT, Rect(0, 0, 960, 216),
         Rect(0, -216, 960, 216)},
        {"half the frame", 480, 320, ResolutionPolicy::EXACT_FIT, Rect(0, 0, 480, 108), Rect(0, -108, 480, 108)},
        // Scale 2 and a viewport 80 pixels below the screen: the keyboard
        // covers that much more of the design area, whether it is the frame
        // the animation starts or ends with.
        {"a viewport below the screen", 480, 400, ResolutionPolicy::NO_BORDER, Rect(0, 0, 480, 148),
         Rect(0, -108, 480, 148)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the field is attached, because the rectangles are converted with the design
        // size in force when the keyboard moves.
        _glView->setDesignResolutionSize(c.designWidth, c.designHeight, c.policy);
        // Neither listener is ever attached: existing is enough to hear the keyboard. Both go out
        // of scope at the end of the round, so each round starts with fresh lists.
        KeyboardListener older;
        KeyboardListener newer;
        TextFieldTTF* field = TextFieldTTF::textFieldWithPlaceHolder("", "Arial", 20);
        // Attaching the field shows the keyboard and detaching hides it, which gives the four
        // notifications counted below.
        ASSERT_TRUE(field->attachWithIME());
        ASSERT_TRUE(field->detachWithIME());

        for (const KeyboardListener* listener : {&older, &newer}) {
            ASSERT_EQ(listener->heard.size(), 4u);
            for (size_t i = 0; i < 4; ++i) {
                // Entries 0 and 1 are the showing pair and travel from below to shown; 2 and 3 are
                // the hiding pair with the two frames swapped.
                const bool showing = i < 2;
                const IMEKeyboardNotificationInfo& info = listener->heard[i].info;
                expectRect(info.begin, showing ? c.below : c.shown, "begin");
                expectRect(info.end, showing ? c.shown : c.below, "end");
                EXPECT_FLOAT_EQ(info.duration, 0.25f);
            }
        }
    }
}

TEST_F(TextFieldKeyboardTest, NewerDelegatesHearFirst)
{
    std::vector<const void*> order;
    struct Listener : kiln::IMEDelegate {
        std::vector<const void*>* order = nullptr;
        void keyboardWillShow(IMEKeyboardNotificationInfo&) override { order->push_back(this); }
    };
    Listener older;
    Listener newer;
    // Has to be set before the keyboard shows, as keyboardWillShow() writes through this pointer
    // without a check.
    older.order = newer.order = &order;
    _glView->setIMEKeyboardState(true);
    // Only willShow is overridden, so showing the keyboard once records each listener once, the
    // one made last in front.
    EXPECT_EQ(order, (std::vector<const void*>{&newer, &older}));
}

TEST_F(TextFieldKeyboardTest, TheCaretSitsAboveAShownKeyboard)
{
    EXPECT_FALSE(_eaglView->isKeyboardShown());
    _glView->setIMEKeyboardState(true);
    EXPECT_TRUE(_eaglView->isKeyboardShown());
    // The keyboard's top is 216 up; 12 points of font size above it, counted
    // from the top of the 640-point view.
    expectRect(_eaglView->caretRectForPosition(), Rect(0, 640 - (216 + 12), 960, 0), "caret");

    _glView->setIMEKeyboardState(false);
    EXPECT_FALSE(_eaglView->isKeyboardShown());
    expectRect(_eaglView->caretRectForPosition(), Rect::ZERO, "caret");
}

TEST_F(TextFieldKeyboardTest, AnotherEditRepeatsTheLastWillShow)
{
    KeyboardListener listener;
    _eaglView->doAnimationWhenAnotherEditBeClicked();
    EXPECT_TRUE(listener.heard.empty()) << "the keyboard never showed";

    _glView->setIMEKeyboardState(true);
    _eaglView->doAnimationWhenAnotherEditBeClicked();
    // Showing gave willShow and didShow; the repeat adds a single willShow at index 2, with no
    // didShow after it.
    ASSERT_EQ(listener.heard.size(), 3u);
    EXPECT_EQ(listener.heard[2].name, Name::willShow);
    expectRect(listener.heard[2].info.end, Rect(0, 0, 960, 216), "end");
}

TEST_F(TextFieldKeyboardTest, MarkedTextIsDeliveredOnlyWhenUnmarked)
{
    KeyboardListener listener;
    ASSERT_TRUE(listener.attachWithIME());

    _eaglView->setMarkedText("ka");
    // Marked text is replaced, not extended: the listener gets "kan", not "kakan". The second
    // unmarkText() below finds nothing left to send.
    _eaglView->setMarkedText("kan");
    EXPECT_TRUE(listener.typed.empty());
    _eaglView->unmarkText();
    _eaglView->unmarkText();
    EXPECT_EQ(listener.typed, (std::vector<std::string>{"kan"})) << "once";

    listener.typed.clear();
    _eaglView->setMarkedText("x");
    // Deleting or inserting throws the pending marked text away and is itself sent on at once, so
    // neither "x" nor "y" ever reaches the listener.
    _eaglView->deleteBackward();
    _eaglView->unmarkText();
    _eaglView->setMarkedText("y");
    _eaglView->insertText("z");
    _eaglView->unmarkText();
    EXPECT_EQ(listener.typed, (std::vector<std::string>{"<delete>", "z"})) << "dropped by typing";
    EXPECT_FALSE(_eaglView->hasText());
}

TEST_F(TextFieldKeyboardTest, TheViewMovesUpOutOfTheKeyboardsWay)
{
    struct Case {
        const char* what;
        float designHeight;
        float distance;
        float y;
    };
    // The rows run on one view, and their order matters. The second gives -200 and not -300, so a
    // move is counted from the resting place and not from where the view is; the last two need a
    // view that has been moved before.
    const Case cases[] = {
        {"design units are points", 640, 100, -100},
        {"design units are half points", 320, 100, -200},
        {"no distance: back where it was", 640, 0, 0},
        {"a negative distance counts as none", 640, -50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A width of 1.5 times the height keeps the shape of the 960 x 640 window, so both axes
        // scale alike. At a height of 320 one design unit is 2 points, and a distance of 100 moves
        // the view by 200.
        _glView->setDesignResolutionSize(c.designHeight * 1.5f, c.designHeight, ResolutionPolicy::EXACT_FIT);
        _eaglView->doAnimationWhenKeyboardMoveWithDuration(0.3f, c.distance);
        // Read straight after the call: the frame holds its final value at once, without waiting
        // for the 0.3 seconds. Up is negative here, since the view's y runs down.
        expectRect(_eaglView->getFrame(), Rect(0, c.y, 960, 640), "frame");
    }
}

TEST_F(TextFieldKeyboardTest, AnUprightViewMovesWithItsLongerSideAsTheWidth)
{
    kiln::KLEAGLView* tall = kiln::KLEAGLView::viewWithFrame(Rect(0, 0, 320, 480));
    ASSERT_NE(tall, nullptr);
    tall->doAnimationWhenKeyboardMoveWithDuration(0.3f, 10);
    // The 320 x 480 frame comes back as 480 x 320, with the move applied to y of the turned frame.
    expectRect(tall->getFrame(), Rect(0, -10, 480, 320), "frame");
    // GL calls go to whichever context is current, so the fixture's own is put back after the
    // second view was made.
    _eaglView->makeContextCurrent();
}

class HostTypingTest : public TextFieldKeyboardTest {
protected:
    void SetUp() override
    {
        // The pump is built on the view's window, so the base has to make the view first.
        TextFieldKeyboardTest::SetUp();
        _events = std::make_unique<host::EventPump>(_eaglView->getWindow());
        // Whatever SDL queued while the window was made is not this test's.
        _events->pump();
        _events->takeTextInput();
    }

    // SDL_PushEvent() copies the event into the queue, so the callers' local events may go away.
    // It returns 1 when the event was queued and 0 when a filter dropped it, so a dropped event
    // fails here as well.
    void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    void typeText(const char* text)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = _eaglView->getWindow().id();
        // The event starts zeroed and at most size - 1 bytes are copied, so the text always ends
        // in a null. Text longer than the event's fixed buffer would be cut, so the strings passed
        // in have to be short.
        std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
        push(event);
    }

    void composeText(const char* text)
    {
        SDL_Event event{};
        event.type = SDL_TEXTEDITING;
        event.edit.windowID = _eaglView->getWindow().id();
        std::strncpy(event.edit.text, text, sizeof(event.edit.text) - 1);
        push(event);
    }

    void pressKey(SDL_Keycode key)
    {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.windowID = _eaglView->getWindow().id();
        event.key.keysym.sym = key;
        push(event);
    }

    // What the host gathered goes to the engine, as between two frames.
    void deliver()
    {
        _events->pump();
        // Has to follow pump(), which gathers the queued SDL events; the other way round, events
        // just pushed would wait for the next delivery.
        _eaglView->dispatchTextInput(*_events);
    }

    std::unique_ptr<host::EventPump> _events;
};

TEST_F(HostTypingTest, TypingOnTheHostReachesTheAttachedField)
{
    TextFieldTTF* field = TextFieldTTF::textFieldWithPlaceHolder("name?", "Arial", 20);
    ASSERT_TRUE(field->attachWithIME());

    // The two pieces are delivered together and have to arrive in the order they were pushed.
    typeText("h\xC3\xA9");
    typeText("llo");
    deliver();
    EXPECT_EQ(field->getString(), "h\xC3\xA9llo");

    pressKey(SDLK_BACKSPACE);
    pressKey(SDLK_BACKSPACE);
    // Three presses take "llo" away again, one character each; the letter key after them must
    // leave the text as it is.
    pressKey(SDLK_BACKSPACE);
    pressKey(SDLK_a); // types nothing by itself: its text comes as text input
    deliver();
    EXPECT_EQ(field->getString(), "h\xC3\xA9");
    pressKey(SDLK_BACKSPACE);
    deliver();
    EXPECT_EQ(field->getString(), "h") << "the whole two-byte character";

    pressKey(SDLK_RETURN);
    deliver();
    // Return adds no line break to the text.
    EXPECT_EQ(field->getString(), "h");
    EXPECT_EQ(IMEDispatcher::sharedDispatcher()->getAttachedDelegate(), nullptr) << "return ends the input";
    EXPECT_FALSE(keyboard().isShown());
}

TEST_F(HostTypingTest, KeysCountOnlyWhileTheKeyboardShows)
{
    TextFieldTTF* field = TextFieldTTF::textFieldWithPlaceHolder("name?", "Arial", 20);
    field->setString("ab");
    pressKey(SDLK_BACKSPACE);
    pressKey(SDLK_RETURN);
    // Only pumped, not delivered: the next line looks into the pump itself, which shows that the
    // keys were already ignored while gathering and did not merely fail to find a field.
    _events->pump();
    EXPECT_TRUE(_events->takeTextInput().empty());
    EXPECT_EQ(field->getString(), "ab");
}

TEST_F(HostTypingTest, TheInputMethodsCompositionIsMarkedText)
{
    KeyboardListener listener;
    ASSERT_TRUE(listener.attachWithIME());
    // The listener is a bare delegate, so the keyboard is brought up here by hand; the pump does
    // not count keys while it is hidden.
    _glView->setIMEKeyboardState(true);
    composeText("\xE3\x81\x8B");
    deliver();
    // Has to hold before the next line dereferences the optional.
    ASSERT_TRUE(_eaglView->getMarkedText().has_value());
    EXPECT_EQ(*_eaglView->getMarkedText(), "\xE3\x81\x8B");
    EXPECT_TRUE(listener.typed.empty());

    typeText("\xE6\x9B\xB8");
    deliver();
    EXPECT_FALSE(_eaglView->getMarkedText().has_value());
    // The finished text takes the place of the composition: the listener gets that one piece, and
    // the marked text is dropped without being sent.
    EXPECT_EQ(listener.typed, (std::vector<std::string>{"\xE6\x9B\xB8"}));
}

} // namespace
