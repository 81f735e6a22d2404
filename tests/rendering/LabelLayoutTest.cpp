// Atlas labels: where the letters go (alignment, boxes, wrapping, kerning),
// the lazy rebuild and the letter sprites, on the grid font of LabelFixture.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "LabelFixture.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"

namespace {

using kiln::Label;
using kiln::Size;
using kiln::TextHAlignment;
using kiln::TextVAlignment;
using kiln::Vec2;
using testsupport::ProbeLabel;

// The expected numbers below follow from the grid font. A Latin letter advances the line by 10, an
// ideograph by 20, and a line is 20 high. A letter's image starts 1 to the right and 2 below the
// top of its cell, so "a" alone has its corner at (1, 20 - 2) = (1, 18).
class LabelLayoutTest : public testsupport::LabelFixture {};

struct LayoutCase {
    const char* what;
    const char* text;
    // Zero in a direction leaves the label free there: its content size then comes from the text.
    Size dimensions;
    // Zero sets no limit.
    unsigned int maxLineWidth;
    TextHAlignment hAlignment;
    TextVAlignment vAlignment;
    // The text as laid out: wrapping inserts line breaks.
    std::u16string laidOut;
    Size contentSize;
    // Top-left corners of some letters, by index into the laid-out text.
    std::vector<std::pair<size_t, Vec2>> corners;
};

TEST_F(LabelLayoutTest, LettersAreAlignedInsideTheirBoxAndWrappedAtTheLineWidth)
{
    using H = TextHAlignment;
    using V = TextVAlignment;
    // Horizontal alignment shifts a line by its free space. Centred "ab" in 30 starts at (30 - 19)
    // / 2 = 5.5, and the image offset of 1 gives 6.5; right-aligned it is 11 + 1 = 12. Vertical
    // alignment counts the lines that fit: two lines of 20 centred in 50 have their top at (50 +
    // 40) / 2 = 45, so the first corner is at 43. At the bottom the top is at 40 and the corner at
    // 38.
    const LayoutCase cases[] = {
        {"one line", "abc", Size::ZERO, 0, H::LEFT, V::TOP, u"abc", Size(30, 20), {{0, Vec2(1, 18)}, {2, Vec2(21, 18)}}},
        {"a line break", "ab\ncd", Size::ZERO, 0, H::LEFT, V::TOP, u"ab\ncd", Size(20, 40),
         {{0, Vec2(1, 38)}, {1, Vec2(11, 38)}, {3, Vec2(1, 18)}, {4, Vec2(11, 18)}}},
        // Lines end where their last letter's image ends (19 and 29 here).
        {"centred lines", "ab\ncde", Size::ZERO, 0, H::CENTER, V::TOP, u"ab\ncde", Size(30, 40),
         {{0, Vec2(6.5f, 38)}, {3, Vec2(1.5f, 18)}}},
        {"right-aligned lines", "ab\ncde", Size::ZERO, 0, H::RIGHT, V::TOP, u"ab\ncde", Size(30, 40),
         {{0, Vec2(12, 38)}, {3, Vec2(2, 18)}}},
        {"right in a width", "ab", Size(50, 0), 0, H::RIGHT, V::TOP, u"ab", Size(50, 20), {{0, Vec2(32, 18)}}},
        {"centred in a width", "ab", Size(50, 0), 0, H::CENTER, V::TOP, u"ab", Size(50, 20), {{0, Vec2(16.5f, 18)}}},
        // Three lines of 20 in a box of 50: two fit, the third is not placed.
        {"top of a box", "ab\ncd\nef", Size(60, 50), 0, H::LEFT, V::TOP, u"ab\ncd\nef", Size(60, 50),
         {{0, Vec2(1, 48)}, {3, Vec2(1, 28)}}},
        {"middle of a box", "ab\ncd\nef", Size(60, 50), 0, H::LEFT, V::CENTER, u"ab\ncd\nef", Size(60, 50),
         {{0, Vec2(1, 43)}, {3, Vec2(1, 23)}}},
        {"bottom of a box", "ab\ncd\nef", Size(60, 50), 0, H::LEFT, V::BOTTOM, u"ab\ncd\nef", Size(60, 50),
         {{0, Vec2(1, 38)}, {3, Vec2(1, 18)}}},
        {"middle of a tall box", "ab", Size(0, 60), 0, H::LEFT, V::CENTER, u"ab", Size(20, 60), {{0, Vec2(1, 38)}}},
        // The space before the break goes.
        {"wrapped at a space", "abc de", Size::ZERO, 40, H::LEFT, V::TOP, u"abc\nde", Size(30, 40),
         {{0, Vec2(1, 38)}, {4, Vec2(1, 18)}, {5, Vec2(11, 18)}}},
        {"wrapped at the width of the box", "ab cd ef", Size(50, 0), 0, H::LEFT, V::TOP, u"ab cd\nef",
         Size(50, 40), {{3, Vec2(31, 38)}, {6, Vec2(1, 18)}}},
        {"a word longer than the line", "abcdefg", Size::ZERO, 40, H::LEFT, V::TOP, u"abcdefg", Size(70, 20),
         {{6, Vec2(61, 18)}}},
        {"a line break inside the width", "ab\ncd", Size::ZERO, 40, H::LEFT, V::TOP, u"ab\ncd", Size(20, 40),
         {{3, Vec2(1, 18)}}},
        {"ideographs break anywhere", "\u4E00\u4E8C\u4E09", Size::ZERO, 45, H::LEFT, V::TOP,
         u"\u4E00\u4E8C\n\u4E09", Size(40, 40), {{1, Vec2(21, 38)}, {3, Vec2(1, 18)}}},
        {"a Latin word after an ideograph is a word", "\u4E00abc", Size::ZERO, 35, H::LEFT, V::TOP,
         u"\u4E00\nabc", Size(30, 40), {{0, Vec2(1, 38)}, {2, Vec2(1, 18)}}},
        // The pair's kerning moves the first letter and shortens its advance.
        {"kerning", "AV", Size::ZERO, 0, H::LEFT, V::TOP, u"AV", Size(17, 20), {{0, Vec2(-2, 18)}, {1, Vec2(8, 18)}}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        ProbeLabel* label = ProbeLabel::createWithBMFont(c.text, c.maxLineWidth);
        // A size of zero must leave the line width given at creation in force, or the rows with a
        // width of 40, 45 or 35 would not wrap.
        label->setDimensions(static_cast<unsigned int>(c.dimensions.width),
                             static_cast<unsigned int>(c.dimensions.height));
        label->setAlignment(c.hAlignment, c.vAlignment);

        // The size comes first because asking for it carries out the pending layout, whose result
        // the checks after it read.
        EXPECT_EQ(label->getContentSize(), c.contentSize);
        EXPECT_TRUE(label->laidOutText() == c.laidOut);
        // Breaks made by wrapping stay out of the label's own string: "abc de" is laid out as
        // "abc\nde" but still reads "abc de".
        EXPECT_EQ(label->getString(), c.text) << "the text as given stays";
        // The index counts line breaks as letters, so in "ab\ncd" the "c" is number 3.
        for (const auto& [index, corner] : c.corners)
            EXPECT_EQ(label->letterTopLeft(index), corner) << "letter " << index;
    }
}

TEST_F(LabelLayoutTest, TextBeyondTheBoxIsNotPlaced)
{
    ProbeLabel* label = ProbeLabel::createWithBMFont("ab\ncd\nef");
    label->setDimensions(60, 50);
    // Called for its effect, not its value: the counts below exist once the layout has run.
    label->getContentSize();
    // "a", "b", break, "c", "d", break: the last line does not fit.
    EXPECT_EQ(label->shownLetters(), 6);
    // The text has 8 units, and "e" and "f" get no entry at all, so an index into the string can
    // lie beyond the letters.
    EXPECT_EQ(label->letters().size(), 6u);
}

TEST_F(LabelLayoutTest, WithBreakAnywhereALineBreaksInsideAWord)
{
    struct Case {
        const char* text;
        unsigned int maxLineWidth;
        std::u16string laidOut;
    };
    // At 35, "abc" takes 30 and a fourth letter would need 40, so the break falls before "d". In
    // the last row the ideograph is wider than the line but nothing stands before it, so no empty
    // line may be put in front.
    const Case cases[] = {
        {"abcdef", 35, u"abc\ndef"},
        // A unit wider than the whole line stays alone on its line.
        {"a\u4E00", 10, u"a\n\u4E00"},
        {"\u4E00", 10, u"\u4E00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ProbeLabel* label = ProbeLabel::createWithBMFont(c.text, c.maxLineWidth);
        // Set before the size query, so that the first layout already uses it; with word wrapping
        // "abcdef" would stay on one line.
        label->setBreakAnywhere(true);
        label->getContentSize();
        EXPECT_TRUE(label->laidOutText() == c.laidOut);
    }
}

TEST_F(LabelLayoutTest, LinesAreCountedWithoutATrailingBreak)
{
    // Each break ends a line, and what follows the last break counts as a line only when it is not
    // empty. So "\n\n" is two empty lines, and "a\n\nb" has two breaks plus a remainder, which
    // makes three.
    const std::pair<const char*, int> cases[] = {
        {"a", 1}, {"a\n", 1}, {"a\nb", 2}, {"\n\n", 2}, {"a\n\nb", 3},
    };
    for (const auto& [text, lines] : cases) {
        SCOPED_TRACE(text);
        ProbeLabel* label = ProbeLabel::createWithBMFont(text);
        label->getContentSize();
        EXPECT_EQ(label->getStringNumLines(), lines);
    }
}

TEST_F(LabelLayoutTest, AMissingLetterIsLoggedAndTakesNoRoom)
{
    // The capture spans both creation and the size query, so the message is caught whichever of
    // the two looks the letter up.
    testing::internal::CaptureStdout();
    ProbeLabel* label = ProbeLabel::createWithBMFont("aZb");
    const Size size = label->getContentSize();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("can't find letter definition in font file for letter: Z"), std::string::npos) << log;
    // "b" has index 2 but stands in the second cell, at 10 + 1 = 11, because "Z" did not advance
    // the line.
    EXPECT_EQ(label->letterTopLeft(2), Vec2(11, 18));
    // The missing letter keeps its entry, so later letters still match their index in the text.
    // Code that walks the letters has to look at validDefinition first.
    EXPECT_FALSE(label->letters().at(1).def.validDefinition);
    EXPECT_EQ(size, Size(20, 20));
}

TEST_F(LabelLayoutTest, SizeQueriesRebuildAPendingChangeBeforeAnyDraw)
{
    Label* label = Label::createWithBMFont(testsupport::gridFontPath(), "abc");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(30, 20));
    EXPECT_EQ(label->getCommonLineHeight(), 20);

    // Nothing is drawn in this test, so a right answer can come only from the query doing the
    // rebuild itself.
    label->setString("abcd");
    EXPECT_EQ(label->getContentSize(), Size(40, 20));
    label->setScale(2.0f);
    label->setString("ab");
    // Two letters give 20 by 20, and the scale of 2 doubles both sides.
    EXPECT_EQ(label->getScaledContentSize(), Size(40, 40));
    label->setDimensions(100, 0);
    // The box is 100 wide and one line high; scaled by 2 that is 200 by 40.
    EXPECT_EQ(label->getBoundingBox().size, Size(200, 40));

    // An empty text lays nothing out and keeps the last size.
    label->setString("");
    // Unscaled again: the width of 100 set above and the one line of 20. Callers cannot take a
    // size of zero as the sign of an empty text here.
    EXPECT_EQ(label->getContentSize(), Size(100, 20));
}

TEST_F(LabelLayoutTest, ALabelWidthOverridesTheMaximumLineWidth)
{
    Label* label = Label::createWithBMFont(testsupport::gridFontPath(), "abc", TextHAlignment::LEFT, 200);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getMaxLineWidth(), 200u);
    label->setDimensions(50, 0);
    // The width is written over the limit of 200, so the getter reports the value that wrapping
    // really uses.
    EXPECT_EQ(label->getMaxLineWidth(), 50u);
    label->setMaxLineWidth(300);
    EXPECT_EQ(label->getMaxLineWidth(), 50u) << "ignored while the label has a width";
    // Taking the width away comes first; while it is set, the next call would be ignored like the
    // one before.
    label->setDimensions(0, 0);
    label->setMaxLineWidth(300);
    EXPECT_EQ(label->getMaxLineWidth(), 300u);
}

TEST_F(LabelLayoutTest, OneAtlasReferencePerLabelWhateverTheSetterCalls)
{
    Label* first = Label::createWithBMFont(testsupport::gridFontPath(), "ab");
    ASSERT_NE(first, nullptr);
    kiln::FontAtlas* atlas = first->getFontAtlas();
    ASSERT_NE(atlas, nullptr);
    // Exact counts hold only if no earlier test has left a label of this font alive.
    EXPECT_EQ(atlas->getReferenceCount(), 1u);
    // Setting the font the label already has must succeed without taking a second reference, which
    // the label would never give back.
    EXPECT_TRUE(first->setBMFontFilePath(testsupport::gridFontPath()));
    EXPECT_EQ(first->getFontAtlas(), atlas);
    EXPECT_EQ(atlas->getReferenceCount(), 1u);

    Label* second = Label::createWithBMFont(testsupport::gridFontPath(), "cd");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getFontAtlas(), atlas) << "labels of one font share its atlas";
    EXPECT_EQ(atlas->getReferenceCount(), 2u);
}

TEST_F(LabelLayoutTest, AFontThatCannotBeLoadedResetsTheLabel)
{
    EXPECT_EQ(Label::createWithBMFont("no_such_font.fnt", "ab"), nullptr);

    // Name, size and scale all differ from the defaults, so the return to Helvetica, 12 and 1 can
    // be seen in each of them.
    Label* label = Label::createWithSystemFont("ab", "Arial", 30);
    label->setSystemFontRenderScale(2.0f);
    EXPECT_FALSE(label->setBMFontFilePath("no_such_font.fnt"));
    EXPECT_EQ(label->getSystemFontName(), "Helvetica");
    EXPECT_EQ(label->getSystemFontSize(), 12.0f);
    EXPECT_EQ(label->getSystemFontRenderScale(), 1.0f);
    EXPECT_EQ(label->getLabelType(), Label::LabelType::STRING_TEXTURE);
}

TEST_F(LabelLayoutTest, AFontChosenAfterASystemFontIsKept)
{
    Label* label = Label::createWithSystemFont("ab", "Arial", 30);
    ASSERT_TRUE(label->setBMFontFilePath(testsupport::gridFontPath()));
    // Two grid letters of 10 by 20. A system-font rendering still pending from creation must not
    // replace the chosen font when the size query rebuilds the label.
    EXPECT_EQ(label->getContentSize(), Size(20, 20));
    EXPECT_EQ(label->getLabelType(), Label::LabelType::BMFONT);
    EXPECT_NE(label->getFontAtlas(), nullptr);
}

TEST_F(LabelLayoutTest, LetterSpritesStandForTheirLettersUntilTheTextShrinks)
{
    Label* label = Label::createWithBMFont(testsupport::gridFontPath(), "abc");
    ASSERT_NE(label, nullptr);
    kiln::Sprite* b = label->getLetter(1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(label->getLetter(1), b) << "the same sprite each time";
    // Centred on the letter's image: (11 + 4, 18 - 8).
    EXPECT_EQ(b->getPosition(), Vec2(15, 10));
    EXPECT_EQ(b->getParent(), label);
    // The tag is the letter's index in the text.
    EXPECT_EQ(b->getTag(), 1);
    EXPECT_EQ(label->getLetter(-1), nullptr);
    // Index 3 is one past the end of "abc".
    EXPECT_EQ(label->getLetter(3), nullptr);

    kiln::Sprite* c = label->getLetter(2);
    ASSERT_NE(c, nullptr);
    // The label lets go of this sprite below; the extra reference keeps the pointer usable for the
    // parent check.
    c->retain();
    label->setString("ab");
    // setString only marks the change. This call runs the rebuild that drops the sprites beyond
    // the new end; the letter it returns is not needed.
    label->getLetter(0);
    EXPECT_EQ(c->getParent(), nullptr) << "the text no longer reaches it";
    EXPECT_EQ(b->getParent(), label);
    c->release();

    // A system-font label is one texture for the whole text and has no separate letters to hand
    // out.
    EXPECT_EQ(Label::createWithSystemFont("abc", "Arial", 20)->getLetter(0), nullptr);
}

TEST_F(LabelLayoutTest, ChildrenFromOutsideAreIgnored)
{
    Label* label = Label::createWithBMFont(testsupport::gridFontPath(), "ab");
    ASSERT_NE(label, nullptr);
    const auto before = label->getChildrenCount();
    label->addChild(kiln::Node::create());
    // Both forms of addChild are tried, since a z-order and a tag must not open a way in.
    label->addChild(kiln::Sprite::create(), 1, 7);
    EXPECT_EQ(label->getChildrenCount(), before);
}

TEST_F(LabelLayoutTest, TextThatIsNotUTF8IsRefusedWithALogLine)
{
    // Both kinds of label are built differently, but the check on the text has to come before
    // either of them.
    const std::vector<Label*> labels = {Label::createWithBMFont(testsupport::gridFontPath(), "abc"),
                                        Label::createWithSystemFont("abc", "Arial", 20)};
    for (Label* label : labels) {
        ASSERT_NE(label, nullptr);
        const Size before = label->getContentSize();
        // A byte that never occurs in UTF-8, a lead byte without its continuation, and a surrogate
        // encoded in three bytes. The last has well-formed lead and continuation bits, so a check
        // of the bit patterns alone would let it through.
        for (const char* bad : {"ab\xff", "\xc3", "\xed\xa0\x80"}) {
            testing::internal::CaptureStdout();
            label->setString(bad);
            const std::string log = testing::internal::GetCapturedStdout();
            EXPECT_NE(log.find("not valid UTF-8"), std::string::npos) << log;
            // The text is refused as a whole: the valid "ab" before the bad byte is not taken
            // over.
            EXPECT_EQ(label->getString(), "abc");
            EXPECT_EQ(label->getContentSize(), before);
        }
    }
}

TEST_F(LabelLayoutTest, TheDescriptionShowsTagAndText)
{
    Label* label = Label::createWithBMFont(testsupport::gridFontPath(), "ab\u4E00");
    ASSERT_NE(label, nullptr);
    label->setTag(5);
    // The text appears as the UTF-8 it was given, with the ideograph unescaped.
    EXPECT_EQ(label->getDescription(), "<Label | Tag = 5, Label = 'ab\u4E00'>");
}

} // namespace
