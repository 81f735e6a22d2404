// The text widgets: the label widget's fonts, fitting and press effect; the
// char-map and bitmap-font text; and the text field's length limit, password
// mode and events, cut only at character boundaries.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "UIFixture.h"
#include "kiln/2d/Label.h"
#include "kiln/base/IMEDispatcher.h"
#include "kiln/ui/UIText.h"
#include "kiln/ui/UITextAtlas.h"
#include "kiln/ui/UITextBMFont.h"
#include "kiln/ui/UITextField.h"
#include "support/SourcePaths.h"

namespace {

using kiln::Size;
using kiln::Vec2;
using kiln::ui::Text;
using kiln::ui::TextAtlas;
using kiln::ui::TextBMFont;
using kiln::ui::TextField;
using kiln::ui::UICCTextField;

class TextWidgetsTest : public uitest::UIFixture {
protected:
    // The base set-up runs first, then the fonts folder is added, so tests can name files such as
    // charmap.png and text.fnt without a path.
    void SetUp() override
    {
        UIFixture::SetUp();
        searchIn({testsupport::fixturesFolder() / "fonts"});
    }
};

TEST_F(TextWidgetsTest, TextStartsInTheSystemFontAndGrowsWhilePressed)
{
    Text* text = Text::create();
    EXPECT_EQ(text->getFontName(), "Thonburi");
    EXPECT_EQ(text->getFontSize(), 10);
    EXPECT_EQ(text->getType(), Text::Type::SYSTEM);
    EXPECT_TRUE(text->isTouchEnabled());
    text->setText("Hello");
    EXPECT_EQ(text->getSize(), text->getLabel()->getContentSize()) << "its size follows its label";

    text->setTouchScaleChangeEnabled(true);
    // With the anchor at zero the text covers the window from (0, 0) to its size, so half its size
    // is a point in its middle.
    text->setAnchorPoint(Vec2::ZERO);
    runScene({text});
    const Size size = text->getSize();
    // A text without width could not be hit, and the touch below would prove nothing.
    ASSERT_GT(size.width, 0);
    begin(Vec2(size.width / 2, size.height / 2));
    // The press adds 0.5 to the label's normal scale of 1, and the release takes it back.
    EXPECT_FLOAT_EQ(text->getLabel()->getScaleX(), 1.5f);
    end(Vec2(size.width / 2, size.height / 2));
    EXPECT_FLOAT_EQ(text->getLabel()->getScaleX(), 1.0f);

    // The fraction is dropped, 120.7 to 120, and the negative height becomes 0.
    text->setTextAreaSize(Size(120.7f, -3));
    EXPECT_EQ(text->getLabel()->getDimensions(), Size(120, 0));
}

TEST_F(TextWidgetsTest, TextFittedToItsSizeScalesItsLabelAfterTheNextVisit)
{
    Text* text = Text::create();
    text->setText("Hi");
    // From here the text keeps the size it is given and fits the label into it, instead of taking
    // its size from the label.
    text->ignoreContentAdaptWithSize(false);
    runScene({text});
    const Size label = text->getLabel()->getContentSize();
    ASSERT_GT(label.width, 0);
    const Size before = text->getLabel()->getDimensions();
    // Only marks the label for fitting. Code that reads the label's dimensions before the next
    // frame still sees the old ones.
    text->setSize(Size(200, 50));
    EXPECT_EQ(text->getLabel()->getDimensions(), before) << "fitted at the next visit, not at once";
    frame();
    EXPECT_EQ(text->getLabel()->getDimensions(), Size(200, 50));
    // The label sits in the middle of the 200 x 50 box.
    EXPECT_EQ(text->getLabel()->getPosition(), Vec2(100, 25));

    Text* copy = dynamic_cast<Text*>(text->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getStringValue(), "Hi");
    EXPECT_EQ(copy->getFontSize(), 10);
}

TEST_F(TextWidgetsTest, TrueTypeFontFilesAreUsedAndClonesKeepTheirSize)
{
    // The test depends on this font being installed at this path. Without it the checks on the
    // TrueType type cannot hold.
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    Text* text = Text::create("Hi", font, 12);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getType(), Text::Type::TTF);
    EXPECT_EQ(text->getLabel()->getTTFConfig().fontSize, 12);
    // A new size must change the label's font configuration and leave its file path alone.
    text->setFontSize(20);
    EXPECT_EQ(text->getLabel()->getTTFConfig().fontFilePath, font);
    EXPECT_EQ(text->getLabel()->getTTFConfig().fontSize, 20);

    // The label of a TrueType text keeps no system-font size: a clone must
    // take the text's own size.
    Text* copy = dynamic_cast<Text*>(text->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getType(), Text::Type::TTF);
    EXPECT_EQ(copy->getFontSize(), 20);
    EXPECT_EQ(copy->getLabel()->getTTFConfig().fontSize, 20);

    // A name that leads to no font file is taken as a system font name, so the type switches back.
    text->setFontName("NoSuchFont");
    EXPECT_EQ(text->getType(), Text::Type::SYSTEM);
}

TEST_F(TextWidgetsTest, TextAtlasRefusesEmptyCellsAndMapsFromTheStartCharacter)
{
    TextAtlas* atlas = TextAtlas::create();
    // The capture spans just the one call, and reading it ends it, so later output goes to the
    // console as usual.
    testing::internal::CaptureStdout();
    atlas->setProperty("12", "charmap.png", 0, 32, "0");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("TextAtlas::setProperty: refusing glyph cells of 0 x 32"), std::string::npos);
    // A refused call leaves the widget as it was made: no text and no size, even though the string
    // and the file were fine.
    EXPECT_EQ(atlas->getStringValue(), "");
    EXPECT_EQ(atlas->getSize(), Size::ZERO);

    // The same call with a real cell width works, so the refusal left nothing behind. Two
    // characters of 16 give the width of 32.
    atlas->setProperty("12", "charmap.png", 16, 32, "0");
    EXPECT_EQ(atlas->getStringValue(), "12");
    EXPECT_EQ(atlas->getSize(), Size(32, 32)) << "two cells of 16 x 32";
}

TEST_F(TextWidgetsTest, BitmapFontTextWaitsForItsFontFile)
{
    TextBMFont* text = TextBMFont::create();
    // Without a font file there is nothing to measure, so the size stays zero. The string is kept
    // and applied when the file arrives.
    text->setText("42");
    EXPECT_EQ(text->getSize(), Size::ZERO);
    text->setFntFile("text.fnt");
    EXPECT_EQ(text->getStringValue(), "42");
    EXPECT_GT(text->getSize().width, 0) << "shown and sized once the font is there";
}

class TextFieldTest : public TextWidgetsTest {
protected:
    // A text field in the scene (its label then has its delegate).
    TextField* field(int maxLength = 0)
    {
        TextField* made = TextField::create();
        if (maxLength > 0) {
            made->setMaxLengthEnabled(true);
            made->setMaxLength(maxLength);
        }
        runScene({made});
        return made;
    }
};

TEST_F(TextFieldTest, InsertionCopiesExactlyTheGivenLength)
{
    TextField* text = field();
    const char buffer[] = {'a', 'b', 'c', 'd', 'e', 'f'}; // no terminating NUL
    // The length alone says where to stop. Looking for a NUL would read past the end of the
    // six-byte buffer.
    text->getRenderer()->insertText(buffer, 3);
    EXPECT_EQ(text->getStringValue(), "abc");
}

TEST_F(TextFieldTest, TheLengthLimitCutsAtCharacterBoundaries)
{
    // Limits count characters, not bytes: nine bytes holding three characters are cut to six under
    // a limit of 2. The literal before "a" is split because a hex escape would otherwise take the
    // a as one more digit.
    struct Case {
        const char* what;
        int maxLength;
        std::string held;
        std::string inserted;
        std::string expected;
    } cases[] = {
        {"ascii over the limit", 5, "abc", "defgh", "abcde"},
        {"three-byte characters", 2, "", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"two-byte characters", 2, "", "\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9"},
        {"two-byte then ascii", 1, "", "\xC3\xA9" "a", "\xC3\xA9"},
        {"full already", 2, "ab", "c", "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextField* text = field(c.maxLength);
        // Puts the held text straight into the label, then inserts after it. With "abc" held and a
        // limit of 5, only "de" of "defgh" still fits.
        text->getRenderer()->setString(c.held);
        // The size passed is in bytes, while the limit is in characters.
        text->getRenderer()->insertText(c.inserted.c_str(), c.inserted.size());
        EXPECT_EQ(text->getStringValue(), c.expected);
    }
}

TEST_F(TextFieldTest, SetTextCutsToTheLimitAtCharacterBoundaries)
{
    TextField* text = field(3);
    text->setText("ab");
    text->setText("abcd");
    EXPECT_EQ(text->getStringValue(), "abc");
    // Setting replaces the text, so the new one is measured by itself: two characters fit a limit
    // of 3 although the field still holds three.
    text->setText("ab");
    EXPECT_EQ(text->getStringValue(), "ab") << "2 + 2 over the limit, but whole";

    TextField* wide = field(1);
    // Two characters in four bytes under a limit of 1. The cut must fall after the second byte,
    // not after the first.
    wide->setText("\xC3\xA9\xC3\xA9");
    EXPECT_EQ(wide->getStringValue(), "\xC3\xA9") << "never half a character";

    TextField* shrinking = field();
    shrinking->setText("abcdef");
    // The limit comes after the text, so setting it has to shorten what the field already holds.
    shrinking->setMaxLengthEnabled(true);
    shrinking->setMaxLength(3);
    EXPECT_EQ(shrinking->getStringValue(), "abc");
}

TEST_F(TextFieldTest, PasswordModeKeepsTheTypedTextAndRefusesOddStyles)
{
    TextField* text = field();
    text->setPasswordEnabled(true);
    text->getRenderer()->insertText("abc", 3);
    // The mask affects only what is shown. Readers of the value get the typed text.
    EXPECT_EQ(text->getStringValue(), "abc");
    // Two characters, a blank and an empty string are each refused, and the style in use, "*",
    // stays.
    for (const char* refused : {"**", " ", ""}) {
        text->setPasswordStyleText(refused);
        EXPECT_EQ(text->getRenderer()->getPasswordStyleText(), "*") << '"' << refused << '"';
    }
    text->setPasswordStyleText("#");
    EXPECT_EQ(text->getRenderer()->getPasswordStyleText(), "#");
    // Changing the mask character must leave the typed text alone.
    EXPECT_EQ(text->getStringValue(), "abc");
}

TEST_F(TextFieldTest, ATouchOpensTheKeyboardAndReturnClosesIt)
{
    TextField* text = field();
    text->setAnchorPoint(Vec2::ZERO);
    std::vector<TextField::EventType> events;
    text->addEventListener([&](kiln::Ref*, TextField::EventType type) { events.push_back(type); });
    const Size size = text->getSize();
    // The field holds no text yet, but it must still have an area that a finger can hit.
    ASSERT_GT(size.width, 0);
    tap(Vec2(size.width / 2, size.height / 2));
    // The events are delivered by the field's update, so a frame has to pass after the tap.
    frame();
    EXPECT_EQ(events, (std::vector<TextField::EventType>{TextField::EventType::ATTACH_WITH_IME}));
    events.clear();
    // Goes through the dispatcher, as keyboard input does, so it reaches the field only because
    // the tap attached it.
    kiln::IMEDispatcher::sharedDispatcher()->dispatchInsertText("\n", 1);
    frame();
    EXPECT_EQ(events, (std::vector<TextField::EventType>{TextField::EventType::DETACH_WITH_IME}))
        << "return detaches; it inserts nothing";
    EXPECT_EQ(text->getStringValue(), "");
}

TEST_F(TextFieldTest, EventsArriveOnceAFrameInTheirOrder)
{
    TextField* text = field(5);
    std::vector<TextField::EventType> events;
    text->addEventListener([&](kiln::Ref*, TextField::EventType type) { events.push_back(type); });
    // Two inserts within one frame are reported as a single event. The text goes from "ab" to
    // "abc" and the delete takes it back to "ab".
    text->getRenderer()->insertText("ab", 2);
    text->getRenderer()->insertText("c", 1);
    text->getRenderer()->deleteBackward();
    EXPECT_TRUE(events.empty()) << "delivered by the next update";
    frame();
    EXPECT_EQ(events, (std::vector<TextField::EventType>{TextField::EventType::INSERT_TEXT,
                                                          TextField::EventType::DELETE_BACKWARD}));
    EXPECT_EQ(text->getStringValue(), "ab");

    events.clear();
    // Fills the field to its limit of five directly in the label. The insert that follows has no
    // room left, so neither the text nor an event gets through.
    text->getRenderer()->setString("abcde");
    text->getRenderer()->insertText("x", 1);
    frame();
    EXPECT_TRUE(events.empty()) << "a full field drops the text before asking the label";
}

} // namespace
