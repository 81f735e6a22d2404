// The stand-in native text field: the player's edits in UTF-16 units that
// never split a character, what it asks its delegate, and the keyboard it
// shows, hides and hands from one field to the next.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Host/NativeTextFieldStandIn.h"
#include "Host/TextInput.h"
#include "Host/VideoSystem.h"
#include "Host/Window.h"

namespace {

using host::NativeTextFieldStandIn;
using Name = host::KeyboardNotification::Name;

// Logs each question and change as a short string, so that a test can compare the whole exchange
// in order. A change reads as location+length and the new text: "change 1+2 b" puts b in place of
// two units from unit 1. Only the question about beginning can be refused, through allowBegin.
class Recording : public NativeTextFieldStandIn::Delegate {
public:
    bool shouldBeginEditing(NativeTextFieldStandIn&) override
    {
        heard.push_back("begin?");
        return allowBegin;
    }
    bool shouldEndEditing(NativeTextFieldStandIn&) override
    {
        heard.push_back("end?");
        return true;
    }
    bool shouldChangeCharacters(NativeTextFieldStandIn&, NativeTextFieldStandIn::Range range,
                                const std::string& text) override
    {
        heard.push_back("change " + std::to_string(range.location) + "+" + std::to_string(range.length) + " " +
                        text);
        return true;
    }
    void editingChanged(NativeTextFieldStandIn& field) override { heard.push_back("now " + field.text()); }

    bool allowBegin = true;
    std::vector<std::string> heard;
};

class NativeTextFieldStandInTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _window = host::Window::create(_video, {"Field", 320, 200});
        ASSERT_NE(_window, nullptr);
        _keyboard = std::make_unique<host::TextInput>(*_window);
    }

    // The order matters: the keyboard is built on the window and the window on the video system,
    // so they are destroyed the other way round.
    host::VideoSystem _video;
    std::unique_ptr<host::Window> _window;
    std::unique_ptr<host::TextInput> _keyboard;
};

const std::string kSmile = "\xF0\x9F\x98\x80"; // two UTF-16 units
const std::string kE = "\xC3\xA9";             // one unit

TEST_F(NativeTextFieldStandInTest, LengthsAndOffsetsCountUtf16UnitsOnCharacterBoundaries)
{
    // The columns are the length in UTF-16 units, an offset in those units, and the UTF-8 byte it
    // maps to. In "a", smile, "b" the length is 1 + 2 + 1 = 4, and offset 3 lies after the smile,
    // at byte 1 + 4 = 5.
    struct Case {
        std::string text;
        size_t units;
        size_t offset;
        size_t byte;
    };
    const Case cases[] = {
        {"abc", 3, 2, 2},
        {kE + "a", 2, 1, 2},
        {"a" + kSmile + "b", 4, 2, 1}, // inside the pair: back to its start
        {"a" + kSmile + "b", 4, 3, 5},
        {kSmile, 2, 9, 4},             // past the end
        {"", 0, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NativeTextFieldStandIn::utf16Length(c.text), c.units) << c.text;
        EXPECT_EQ(NativeTextFieldStandIn::byteOffset(c.text, c.offset), c.byte) << c.text;
    }
}

TEST_F(NativeTextFieldStandInTest, EditsAskTheDelegateAndNeverSplitACharacter)
{
    NativeTextFieldStandIn field(*_keyboard, {0, 0, 100, 30});
    Recording delegate;
    field.setDelegate(&delegate);
    field.type("a" + kSmile);
    // Half of the pair selected: the whole pair is replaced.
    field.replace({2, 1}, "b");
    // After the replacement the text is "ab" with the caret at its end, so one unit at 1 goes. The
    // new text is empty, which is why the expected entry ends in a space.
    field.deleteBackward();
    const std::vector<std::string> expected = {"change 0+0 a" + kSmile, "now a" + kSmile, "change 1+2 b", "now ab",
                                               "change 1+1 ", "now a"};
    EXPECT_EQ(delegate.heard, expected);
}

TEST_F(NativeTextFieldStandInTest, TheKeyboardShowsForTheFirstResponderAndPassesBetweenFields)
{
    NativeTextFieldStandIn first(*_keyboard, {0, 0, 100, 30});
    NativeTextFieldStandIn second(*_keyboard, {0, 40, 100, 30});
    Recording one;
    Recording two;
    first.setDelegate(&one);
    second.setDelegate(&two);

    // A refusal by the delegate must leave the keyboard down and the field without the focus.
    two.allowBegin = false;
    EXPECT_FALSE(second.becomeFirstResponder());
    EXPECT_FALSE(_keyboard->isShown());

    EXPECT_TRUE(first.becomeFirstResponder());
    EXPECT_TRUE(_keyboard->isShown());
    two.allowBegin = true;
    EXPECT_TRUE(second.becomeFirstResponder());
    EXPECT_FALSE(first.isFirstResponder());
    EXPECT_EQ(NativeTextFieldStandIn::firstResponder(), &second);
    // The two notifications date from the first field's turn; the handover adds none. Resigning
    // later adds two more, starting with willHide at index 2.
    EXPECT_EQ(_keyboard->notifications().size(), 2u) << "handed over without going down";
    // The field that loses the keyboard is still asked whether it may end editing.
    EXPECT_EQ(one.heard.back(), "end?");

    EXPECT_TRUE(second.resignFirstResponder());
    EXPECT_FALSE(_keyboard->isShown());
    ASSERT_EQ(_keyboard->notifications().size(), 4u);
    EXPECT_EQ(_keyboard->notifications()[2].name, Name::willHide);
}

// The first responder is shared by all fields, so a destroyed field has to withdraw itself;
// otherwise the pointer would outlive it and the keyboard would stay up.
TEST_F(NativeTextFieldStandInTest, AFieldGoneWhileHoldingTheKeyboardTakesItDown)
{
    {
        NativeTextFieldStandIn field(*_keyboard, {0, 0, 100, 30});
        field.becomeFirstResponder();
        EXPECT_TRUE(_keyboard->isShown());
    }
    EXPECT_FALSE(_keyboard->isShown());
    EXPECT_EQ(NativeTextFieldStandIn::firstResponder(), nullptr);
}

} // namespace
