/*
 * Pins down the text helpers of StringUtils: printf-style formatting, classifying and trimming
 * UTF-16 units, and converting between UTF-8 and UTF-16. The tests share no state, and several
 * walk a table of cases. Outputs hold old content before most conversions, which shows whether a
 * call replaces, keeps or clears it. The two directions differ on bad input: UTF8ToUTF16 leaves
 * its output alone, while UTF16ToUTF8 empties it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kiln/base/StringUtils.h"

using namespace kiln;

namespace {

TEST(StringUtilsFormat, FormatsLikePrintf)
{
    EXPECT_EQ(StringUtils::format("<Node | Tag = %d, name = %s, x = %.2f>", 7, "board", 1.5),
              "<Node | Tag = 7, name = board, x = 1.50>");
    EXPECT_EQ(StringUtils::format("%s", ""), "");
}

TEST(StringUtilsFormat, CutsLongOutputAtTheBufferSize)
{
    ASSERT_EQ(StringUtils::kMaxFormatLength, 102399u);
    struct Case {
        size_t length;
        size_t expected;
    };
    // The lengths sit around the limit: 102399 characters still fit whole, 102400 loses one and
    // 200000 loses 97601.
    const Case cases[] = {{102398, 102398}, {102399, 102399}, {102400, 102399}, {200000, 102399}};
    for (const Case& c : cases) {
        std::string text(c.length, 'k');
        // The odd last character shows where the cut fell: at 102399 the z survives, at 102400 it
        // is the one character dropped.
        text.back() = 'z';
        const std::string out = StringUtils::format("%s", text.c_str());
        EXPECT_EQ(out.size(), c.expected) << c.length;
        EXPECT_EQ(out, text.substr(0, c.expected)) << c.length;
    }
}

TEST(StringUtilsFormat, StopsAtAnEmbeddedZero)
{
    // printf produces five characters here, the third a zero byte, but the result ends before that
    // byte instead of following printf's count.
    EXPECT_EQ(StringUtils::format("ab%cde", 0), "ab");
}

TEST(StringUtilsUnicode, SpacesAreTheUnicodeWhiteSpaceSet)
{
    const char16_t spaces[] = {0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x0020, 0x0085, 0x00A0,
                               0x1680, 0x2000, 0x2005, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F,
                               0x3000};
    for (char16_t unit : spaces)
        EXPECT_TRUE(StringUtils::isUnicodeSpace(unit)) << std::hex << int(unit);

    // Neighbours of the set, and look-alikes that are not white space.
    const char16_t others[] = {0x0000, 0x0008, 0x000E, 0x001F, 0x0021, 0x0041, 0x0084, 0x0086,
                               0x009F, 0x00A1, 0x167F, 0x1681, 0x1FFF, 0x200B, 0x2027, 0x202A,
                               0x202E, 0x2030, 0x205E, 0x2060, 0x2FFF, 0x3001, 0xFEFF, 0xFFFF};
    for (char16_t unit : others)
        EXPECT_FALSE(StringUtils::isUnicodeSpace(unit)) << std::hex << int(unit);
}

TEST(StringUtilsUnicode, CJKRanges)
{
    struct Case {
        char16_t unit;
        bool cjk;
    };
    // Neighbouring values mark the edges of the ranges: 0x2FDF is in, 0x2FE0 to 0x2FEF are out,
    // and 0x2FF0 is in again.
    const Case cases[] = {
        {0x3042, true},  {0xAC00, true},  {0xFF21, false}, {0x0041, false}, // hiragana, hangul, full-width A, A
        {0x2E7F, false}, {0x2E80, true},  {0x2FDF, true},  {0x2FE0, false}, {0x2FEF, false},
        {0x2FF0, true},  {0x3000, true},  {0x31BF, true},  {0x31C0, true},  {0x4E2D, true},
        {0x9FBF, true},  {0x9FC0, false}, {0xABFF, false}, {0xD7AF, true},  {0xD7B0, false},
        {0xF8FF, false}, {0xF900, true},  {0xFAFF, true},  {0xFB00, false}, {0xFE2F, false},
        {0xFE30, true},  {0xFE4F, true},  {0xFE50, false}, {0xFFFF, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringUtils::isCJKUnicode(c.unit), c.cjk) << std::hex << int(c.unit);
}

TEST(StringUtilsUnicode, IndexOfLastNotChar16)
{
    struct Case {
        std::vector<char16_t> units;
        char16_t unit;
        int expected;
    };
    // The search runs back from the end: for a, b, b it passes indices 2 and 1 and gives 0. A
    // vector of nothing but the unit and an empty one both give -1.
    const Case cases[] = {
        {{u'a', u'b', u'b'}, u'b', 0},
        {{u'b', u'b', u'b'}, u'b', -1},
        {{}, u'b', -1},
        {{u'a', u'b', u'c'}, u'b', 2},
        {{u' ', u'x', u' ', u' '}, u' ', 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringUtils::getIndexOfLastNotChar16(c.units, c.unit), c.expected);
}

TEST(StringUtilsUnicode, TrimRemovesOnlyTrailingWhiteSpace)
{
    struct Case {
        std::vector<char16_t> units;
        std::vector<char16_t> expected;
    };
    const Case cases[] = {
        {{u'a', u'b', 0x3000, u' '}, {u'a', u'b'}},
        {{u' ', 0x00A0, u'\n', 0x2028}, {}},
        {{u' ', u'a'}, {u' ', u'a'}},
        {{u'a', u' ', u'b', u'\t'}, {u'a', u' ', u'b'}},
        {{}, {}},
        {{u'a', 0x200B}, {u'a', 0x200B}}, // zero-width space is not white space
    };
    // Taken by value because the trim edits its vector in place and the table is const.
    for (Case c : cases) {
        StringUtils::trimUTF16Vector(c.units);
        EXPECT_EQ(c.units, c.expected);
    }
}

TEST(StringUtilsConvert, UTF8ToUTF16)
{
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    // The strawberry's four bytes become two units, a surrogate pair. Strings with a zero byte
    // need an explicit length, or the std::string constructor would stop at the zero itself.
    const Case cases[] = {
        {"Marlwick", u"Marlwick"},
        {"caf\xC3\xA9 \xE4\xB8\xAD", u"caf\u00E9 \u4E2D"},
        {"\xF0\x9F\x8D\x93!", u"\U0001F353!"},
        {std::string("a\0b", 3), u"a"}, // a zero byte ends the text
        {std::string("\0", 1), u""},
    };
    for (const Case& c : cases) {
        // The old x must vanish, so the result replaces the output and is not appended to it.
        std::vector<char16_t> units = {u'x'};
        ASSERT_TRUE(StringUtils::UTF8ToUTF16(c.utf8, units));
        EXPECT_EQ(std::u16string(units.begin(), units.end()), c.utf16);

        std::u16string text = u"x";
        ASSERT_TRUE(StringUtils::UTF8ToUTF16(c.utf8, text));
        EXPECT_EQ(text, c.utf16);
    }
}

TEST(StringUtilsConvert, UTF8ToUTF16EmptyInputClearsTheOutput)
{
    std::vector<char16_t> units = {u'x'};
    EXPECT_TRUE(StringUtils::UTF8ToUTF16("", units));
    EXPECT_TRUE(units.empty());
}

TEST(StringUtilsConvert, UTF8ToUTF16FailureKeepsTheOutput)
{
    // In order: a lead byte without its continuation, a three-byte sequence cut after two, an
    // encoded surrogate, and an overlong slash. The valid "ok" in front of the second must not
    // reach the output either.
    for (const std::string bad : {"\xC3\x28", "ok\xE2\x82", "\xED\xA0\x80", "\xC0\xAF"}) {
        std::vector<char16_t> units = {u'k', u'e', u'p', u't'};
        EXPECT_FALSE(StringUtils::UTF8ToUTF16(bad, units));
        EXPECT_EQ(units, (std::vector<char16_t>{u'k', u'e', u'p', u't'}));

        std::u16string text = u"kept";
        EXPECT_FALSE(StringUtils::UTF8ToUTF16(bad, text));
        EXPECT_EQ(text, u"kept");
    }
}

TEST(StringUtilsConvert, UTF16ToUTF8)
{
    struct Case {
        std::u16string utf16;
        std::string utf8;
    };
    // A leading byte order mark is dropped. 0xFFFE is that mark with its bytes swapped, so the
    // units after it are swapped back: 0x6800 becomes 0x0068, an h.
    const Case cases[] = {
        {u"", ""},
        {u"caf\u00E9 \u4E2D", "caf\xC3\xA9 \xE4\xB8\xAD"},
        {u"\U0001F353!", "\xF0\x9F\x8D\x93!"},
        {u"\uFEFF" "hi", "hi"},
        {u"\xFFFE\x6800\x6900", "hi"},
    };
    for (const Case& c : cases) {
        std::string out = "stale";
        ASSERT_TRUE(StringUtils::UTF16ToUTF8(c.utf16, out));
        EXPECT_EQ(out, c.utf8);

        out = "stale";
        ASSERT_TRUE(StringUtils::UTF16ToUTF8(std::vector<char16_t>(c.utf16.begin(), c.utf16.end()), out));
        EXPECT_EQ(out, c.utf8);
    }
}

TEST(StringUtilsConvert, UTF16ToUTF8FailureClearsTheOutput)
{
    // Surrogates without their partner. The last literal is split because \x would otherwise take
    // the a as another hex digit.
    for (const std::u16string bad : {u"\xD800", u"ab\xDC00", u"\xD800" "a"}) {
        std::string out = "stale";
        EXPECT_FALSE(StringUtils::UTF16ToUTF8(bad, out));
        EXPECT_TRUE(out.empty());

        out = "stale";
        EXPECT_FALSE(StringUtils::UTF16ToUTF8(std::vector<char16_t>(bad.begin(), bad.end()), out));
        EXPECT_TRUE(out.empty());
    }
}

} // namespace
