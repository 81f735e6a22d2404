// The editable text field: what it shows (placeholder, text, bullets) and in
// which colour, typing and backspacing over multi-byte characters, return
// ending the input, and a delegate refusing each step.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "LabelFixture.h"
#include "kiln/2d/TextFieldTTF.h"
#include "kiln/base/IMEDispatcher.h"
#include "kiln/platform/ios/KLEAGLView.h"

namespace {

using kiln::Color3B;
using kiln::Color4B;
using kiln::IMEDispatcher;
using kiln::TextFieldTTF;
using testsupport::Pixel;

using Heard = std::vector<std::string>;

// The shade expected while the placeholder shows. Its channels of 127 fall inside the range that
// isGrey accepts, so the table tests and the drawing test agree on what counts as grey.
const Color4B kPlaceHolderGrey{127, 127, 127, 255};
const Color4B kWhiteText{255, 255, 255, 255};
// A single bullet takes three bytes in UTF-8, so expected strings must repeat the whole sequence
// and never a part of it.
const std::string kBullet = "\xE2\x80\xA2";

// Builds the string that a secure field should show. A count of zero gives an empty string.
std::string bullets(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += kBullet;
    return text;
}

// Refuses what it is told to and writes down every question it is asked.
class RecordingFieldDelegate : public kiln::TextFieldDelegate {
public:
    // Returning true from a callback means refusal. With these defaults the delegate agrees to
    // attaching, detaching and deleting, and refuses only the insertion of a lone "-", which no
    // test here types.
    bool refuseAttach = false;
    bool refuseDetach = false;
    // Refuses insertions of exactly this text.
    std::string refuseInsert = "-";
    bool refuseDelete = false;
    // The answer given to onVisit. True tells the field that the delegate has done the drawing, so
    // the field should draw nothing itself.
    bool drawsItself = false;
    // Questions in the order they came. Tests compare the whole list, so an extra, missing or
    // reordered question fails them.
    Heard heard;

    bool onTextFieldAttachWithIME(TextFieldTTF*) override
    {
        // Recorded before answering, so a refused question is in the list as well.
        heard.push_back("attach");
        return refuseAttach;
    }
    bool onTextFieldDetachWithIME(TextFieldTTF*) override
    {
        heard.push_back("detach");
        return refuseDetach;
    }
    bool onTextFieldInsertText(TextFieldTTF*, const char* text, size_t length) override
    {
        // Built from pointer and length, because the text may be a run inside a longer buffer,
        // such as the "ab" of "ab\ncd".
        const std::string inserted(text, length);
        heard.push_back("insert " + inserted);
        return inserted == refuseInsert;
    }
    bool onTextFieldDeleteBackward(TextFieldTTF*, const char* text, size_t length) override
    {
        // The text is the whole character about to go, which can be several bytes.
        heard.push_back("delete " + std::string(text, length));
        return refuseDelete;
    }
    bool onVisit(TextFieldTTF*, kiln::Renderer*, const kiln::Mat4&, bool) override
    {
        heard.push_back("visit");
        return drawsItself;
    }
};

// Builds fields and reads back the two sides of one: the text it holds, and what its label part
// displays. The two differ whenever the placeholder or bullets show, so shown() names
// Label::getString explicitly instead of the field's own getString.
class TextFieldTTFTest : public testsupport::LabelFixture {
protected:
    // A field with the placeholder "HHHH" in Arial 40, centred on (480, 320).
    static TextFieldTTF* makeField()
    {
        TextFieldTTF* field = TextFieldTTF::textFieldWithPlaceHolder("HHHH", "Arial", 40);
        field->setPosition(480, 320);
        return field;
    }

    // What the label part shows, and in which colour.
    static const std::string& shown(TextFieldTTF* field) { return field->Label::getString(); }
    static Pixel drawingColour(TextFieldTTF* field) { return rgba(field->getTextColor()); }
    // Turns a colour into a Pixel so that expected and actual colours compare as plain channel
    // values.
    static Pixel rgba(const Color4B& c) { return {c.r, c.g, c.b, c.a}; }

    bool keyboardShown() const { return _eaglView->isFirstResponder(); }
};

// Runs each row's steps on a fresh field, then checks the held text, the displayed text, the
// colour and the character count together, so a step that updates one but forgets another is
// caught.
TEST_F(TextFieldTTFTest, ShowsThePlaceHolderTheTextOrBullets)
{
    // The member text is what the field must report, while shown is what the label must display.
    // For "abc" in secure mode these are "abc" and three bullets.
    struct Case {
        const char* what;
        std::function<void(TextFieldTTF*)> steps;
        std::string text;
        std::string shown;
        Color4B colour;
        int charCount;
    };
    const Case cases[] = {
        {"fresh: the placeholder in grey", [](TextFieldTTF*) {}, "", "HHHH", kPlaceHolderGrey, 0},
        {"typed text in white", [](TextFieldTTF* f) { f->setString("abc"); }, "abc", "abc", kWhiteText, 3},
        {"characters, not bytes, are counted", [](TextFieldTTF* f) { f->setString("a\xC3\xA9\xE4\xB8\xAD"); },
         "a\xC3\xA9\xE4\xB8\xAD", "a\xC3\xA9\xE4\xB8\xAD", kWhiteText, 3},
        {"emptied: the placeholder again",
         [](TextFieldTTF* f) {
             f->setString("abc");
             f->setString("");
         },
         "", "HHHH", kPlaceHolderGrey, 0},
        {"secure: one bullet per byte",
         [](TextFieldTTF* f) {
             // The text is one character of two bytes, so the count is 1 although two bullets
             // show.
             f->setSecureTextEntry(true);
             f->setString("\xC3\xA9");
         },
         "\xC3\xA9", bullets(2), kWhiteText, 1},
        {"secure turned on over shown text",
         [](TextFieldTTF* f) {
             f->setString("abc");
             f->setSecureTextEntry(true);
         },
         "abc", bullets(3), kWhiteText, 3},
        {"secure turned off again",
         [](TextFieldTTF* f) {
             f->setString("abc");
             f->setSecureTextEntry(true);
             f->setSecureTextEntry(false);
         },
         "abc", "abc", kWhiteText, 3},
        {"secure without text shows the placeholder",
         [](TextFieldTTF* f) { f->setSecureTextEntry(true); }, "", "HHHH", kPlaceHolderGrey, 0},
        {"a new placeholder over text waits until the text is gone",
         [](TextFieldTTF* f) {
             f->setString("abc");
             f->setPlaceHolder("name?");
         },
         "abc", "abc", kWhiteText, 3},
        {"a new placeholder shows at once over no text", [](TextFieldTTF* f) { f->setPlaceHolder("name?"); }, "",
         "name?", kPlaceHolderGrey, 0},
        {"a placeholder colour waits for the next change",
         [](TextFieldTTF* f) { f->setPlaceHolderColor(Color4B(1, 2, 3, 4)); }, "", "HHHH", kPlaceHolderGrey, 0},
        {"and is used at it",
         [](TextFieldTTF* f) {
             // The placeholder is already showing when its colour changes, so the old colour
             // stays. Going to "x" and back to "" makes the field show the placeholder again, now
             // in the new colour.
             f->setPlaceHolderColor(Color4B(1, 2, 3, 4));
             f->setString("x");
             f->setString("");
         },
         "", "HHHH", Color4B(1, 2, 3, 4), 0},
        {"a three-channel placeholder colour is opaque",
         [](TextFieldTTF* f) {
             // Color3B carries no alpha, so 255 is expected. Setting a placeholder over no text is
             // the change that brings the colour into use.
             f->setPlaceHolderColor(Color3B(1, 2, 3));
             f->setPlaceHolder("?");
         },
         "", "?", Color4B(1, 2, 3, 255), 0},
        {"a text colour is used at once, even over the placeholder",
         [](TextFieldTTF* f) { f->setTextColor(Color4B::RED); }, "", "HHHH", Color4B::RED, 0},
        {"and for the text that follows",
         [](TextFieldTTF* f) {
             f->setTextColor(Color4B::RED);
             f->setString("a");
         },
         "a", "a", Color4B::RED, 1},
        {"text that is not UTF-8 is refused",
         [](TextFieldTTF* f) {
             // The second string ends in the first byte of a two-byte sequence with nothing after
             // it. The refusal must leave the earlier "ok" and its count of 2 untouched.
             f->setString("ok");
             f->setString("a\xC3");
         },
         "ok", "ok", kWhiteText, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextFieldTTF* field = makeField();
        c.steps(field);
        // Neither getter may ever return the placeholder or the bullets, whatever the label
        // displays.
        EXPECT_EQ(field->getString(), c.text);
        EXPECT_EQ(field->getContentText(), c.text);
        EXPECT_EQ(shown(field), c.shown);
        EXPECT_EQ(drawingColour(field), rgba(c.colour));
        EXPECT_EQ(field->getCharCount(), c.charCount);
    }
}

// Checks the resulting text, the attachment, the keyboard and the exact questions asked for each
// typed string. For "ab\ncd" on top of "p", "ab" is asked about and appended, the return is asked
// about and accepted, the field detaches, and "cd" is never offered.
TEST_F(TextFieldTTFTest, TypingAppendsUpToReturnAndReturnEndsTheInput)
{
    struct Case {
        const char* what;
        std::string typed;
        std::string refuse;
        std::string text;
        bool attachedAfter;
        Heard heard;
    };
    const Case cases[] = {
        {"text", "xy", "-", "pxy", true, {"insert xy"}},
        {"text, return and more: the rest is lost", std::string("ab\ncd", 5), "-", "pab", false,
         {"insert ab", "insert \n", "detach"}},
        {"return alone", "\n", "-", "p", false, {"insert \n", "detach"}},
        {"refused text: return is not seen either", "ab\n", "ab", "p", true, {"insert ab"}},
        {"refused return keeps the field attached", "ab\n", "\n", "pab", true, {"insert ab", "insert \n"}},
        {"nothing at all", "", "-", "p", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextFieldTTF* field = makeField();
        RecordingFieldDelegate delegate;
        delegate.refuseInsert = c.refuse;
        field->setString("p");
        // Attaching happens before the delegate is set, so no "attach" entry appears in the
        // expected lists.
        ASSERT_TRUE(field->attachWithIME());
        field->setDelegate(&delegate);

        field->insertText(c.typed.data(), c.typed.size());
        EXPECT_EQ(field->getString(), c.text);
        EXPECT_EQ(IMEDispatcher::sharedDispatcher()->getAttachedDelegate() == field, c.attachedAfter);
        EXPECT_EQ(keyboardShown(), c.attachedAfter);
        EXPECT_EQ(delegate.heard, c.heard);

        // The delegate is a local of this loop pass, so the field must drop it first. Without a
        // delegate the detach cannot be refused, and the next case starts with nothing attached to
        // the shared dispatcher.
        field->setDelegate(nullptr);
        field->detachWithIME();
    }
}

// Each case deletes once. For "a" followed by a two-byte character, both bytes go in one step and
// the delegate sees them together. Removing a single byte would leave invalid UTF-8 behind.
TEST_F(TextFieldTTFTest, BackspaceRemovesTheLastWholeCharacter)
{
    struct Case {
        const char* what;
        std::string text;
        bool refuse;
        std::string left;
        Heard heard;
    };
    const Case cases[] = {
        {"one byte", "ab", false, "a", {"delete b"}},
        {"a two-byte character", "a\xC3\xA9", false, "a", {"delete \xC3\xA9"}},
        {"the only character, three bytes long", "\xE4\xB8\xAD", false, "", {"delete \xE4\xB8\xAD"}},
        {"refused", "a\xC3\xA9", true, "a\xC3\xA9", {"delete \xC3\xA9"}},
        {"nothing to delete: nobody is asked", "", false, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextFieldTTF* field = makeField();
        RecordingFieldDelegate delegate;
        delegate.refuseDelete = c.refuse;
        field->setString(c.text);
        field->setDelegate(&delegate);

        field->deleteBackward();
        EXPECT_EQ(field->getString(), c.left);
        EXPECT_EQ(delegate.heard, c.heard);
        // This branch also covers the field that was empty from the start: its placeholder must
        // come through whole, not one letter shorter.
        if (c.left.empty()) {
            EXPECT_EQ(shown(field), "HHHH");
            EXPECT_EQ(drawingColour(field), rgba(kPlaceHolderGrey));
            EXPECT_EQ(field->getCharCount(), 0);
        } else {
            EXPECT_EQ(shown(field), c.left);
        }
    }
}

// The attached and detached columns are the return values expected from the two calls, not states.
// When attaching is refused, detaching returns false too, because the field was never attached.
TEST_F(TextFieldTTFTest, AttachingShowsTheKeyboardUnlessRefused)
{
    struct Case {
        const char* what;
        bool refuseAttach;
        bool refuseDetach;
        bool attached;
        bool detached;
    };
    const Case cases[] = {
        {"agreed", false, false, true, true},
        {"attach refused", true, false, false, false},
        {"detach refused", false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextFieldTTF* field = makeField();
        RecordingFieldDelegate delegate;
        delegate.refuseAttach = c.refuseAttach;
        delegate.refuseDetach = c.refuseDetach;
        field->setDelegate(&delegate);

        EXPECT_EQ(field->attachWithIME(), c.attached);
        EXPECT_EQ(keyboardShown(), c.attached);
        EXPECT_EQ(field->detachWithIME(), c.detached);
        // The keyboard stays up only if it came up and the detach failed, which is the case of the
        // refused detach.
        EXPECT_EQ(keyboardShown(), c.attached && !c.detached);

        // Lifting the refusal lets this detach succeed, so no keyboard or attached field carries
        // over into the next case.
        delegate.refuseDetach = false;
        field->detachWithIME();
    }
}

TEST_F(TextFieldTTFTest, WithoutADelegateAListedFieldAlwaysAttaches)
{
    TextFieldTTF* first = makeField();
    TextFieldTTF* second = makeField();
    EXPECT_TRUE(first->attachWithIME());
    EXPECT_TRUE(second->attachWithIME()) << "takes the keyboard over";
    EXPECT_EQ(IMEDispatcher::sharedDispatcher()->getAttachedDelegate(), second);
    EXPECT_TRUE(keyboardShown());
    // Only the currently attached field can detach, and this failed call must leave the second
    // field's keyboard alone.
    EXPECT_FALSE(first->detachWithIME()) << "no longer attached";
    EXPECT_TRUE(second->detachWithIME());
    EXPECT_FALSE(keyboardShown());
}

// The extra retain and release leave the pool's reference as the last one, so the field is
// destroyed when the frame ends. By then the dispatcher must have forgotten it.
TEST_F(TextFieldTTFTest, AFieldGoneWhileAttachedIsNoLongerTyped)
{
    TextFieldTTF* field = makeField();
    field->retain();
    ASSERT_TRUE(field->attachWithIME());
    field->release();
    frame(); // the autorelease pool lets go of it
    EXPECT_EQ(IMEDispatcher::sharedDispatcher()->getAttachedDelegate(), nullptr);
    // With nothing attached the text must go nowhere. A pointer kept to the destroyed field would
    // be used here.
    IMEDispatcher::sharedDispatcher()->dispatchInsertText("x", 1);
}

// Equal channels strictly between 100 and 150: 127 passes, while black, white and tinted pixels do
// not.
bool isGrey(const Pixel& p)
{
    return p[0] > 100 && p[0] < 150 && p[0] == p[1] && p[1] == p[2];
}

using testsupport::isLit;
using testsupport::isWhite;

TEST_F(TextFieldTTFTest, DrawsThePlaceHolderInGreyAndTheTextInWhite)
{
    TextFieldTTF* field = makeField();
    runScene({field});
    // The field is centred on (480, 320), so this row runs through its middle, 120 to either side.
    // Blended glyph edges vary, so the checks ask for more than eight matching pixels instead of
    // an exact number.
    std::vector<Pixel> row = rowOfNextFrame(320, 360, 600);
    EXPECT_GT(std::count_if(row.begin(), row.end(), isGrey), 8) << "placeholder";
    EXPECT_EQ(std::count_if(row.begin(), row.end(), isWhite), 0);

    field->setString("HHHH");
    row = rowOfNextFrame(320, 360, 600);
    EXPECT_GT(std::count_if(row.begin(), row.end(), isWhite), 8) << "text";
}

TEST_F(TextFieldTTFTest, ADelegateThatDrawsTheFieldItselfLeavesNothingDrawn)
{
    TextFieldTTF* field = makeField();
    RecordingFieldDelegate delegate;
    delegate.drawsItself = true;
    field->setDelegate(&delegate);
    runScene({field});
    const std::vector<Pixel> row = rowOfNextFrame(320, 360, 600);
    EXPECT_EQ(std::count_if(row.begin(), row.end(), isLit), 0);
    EXPECT_FALSE(delegate.heard.empty());
    // Several frames may have been drawn, so only the latest entry is checked.
    EXPECT_EQ(delegate.heard.back(), "visit");
    // The delegate ends with this function, before the fixture is torn down, while the field is
    // still in the running scene.
    field->setDelegate(nullptr);
}

} // namespace
