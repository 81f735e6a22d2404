/*
 * Checks the conversions between UTF-8, UTF-16 and UTF-32 in both outcomes. Valid texts must
 * convert and be consumed to the end; malformed ones must stop at the start of the offending
 * sequence with the right result code. The low-level converters take pointers to the source and
 * target positions and move them forward, so the tests measure progress by subtracting from the
 * start of the buffer. Further tests cover full output buffers, the width-selecting conversion and
 * byte order marks.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "kiln/base/ConvertUTF.h"

using namespace kiln;

namespace {

// Spelling bytes as numbers avoids hex escapes that run into the next character, and allows zero
// bytes.
std::string bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s.push_back(char(v));
    return s;
}

// Both point into the string passed in, so it must outlive them and stay unmodified.
const UTF8* bytesOf(const std::string& s) { return reinterpret_cast<const UTF8*>(s.data()); }
const UTF8* bytesEnd(const std::string& s) { return bytesOf(s) + s.size(); }

// Test names from the cases' descriptions.
auto caseName = [](const auto& info) {
    // Test names may hold letters, digits and underscores: "above U+10FFFF" becomes
    // "above_U_10FFFF". Descriptions that differ only in punctuation would collide.
    std::string name = info.param.what;
    for (char& ch : name)
        ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
};

struct ValidCase {
    std::string utf8;
    std::u16string utf16;
    std::u32string utf32;
};

class ValidUTF : public ::testing::TestWithParam<ValidCase> {};

TEST_P(ValidUTF, ConvertsBothWays)
{
    const ValidCase& c = GetParam();

    // The UTF-8 byte count is always room enough: a sequence of one to three bytes becomes one
    // unit, one of four bytes becomes two.
    std::u16string units(c.utf8.size(), u'\0');
    const UTF8* source = bytesOf(c.utf8);
    UTF16* target = units.data();
    ASSERT_EQ(ConvertUTF8toUTF16(&source, bytesEnd(c.utf8), &target, target + units.size()),
              ConversionResult::ok);
    EXPECT_EQ(source, bytesEnd(c.utf8));
    // The target now points past the last unit written, so this cuts off the unused tail before
    // comparing.
    units.resize(target - units.data());
    EXPECT_EQ(units, c.utf16);

    std::u32string points(c.utf8.size(), U'\0');
    source = bytesOf(c.utf8);
    UTF32* target32 = points.data();
    ASSERT_EQ(ConvertUTF8toUTF32(&source, bytesEnd(c.utf8), &target32, target32 + points.size()),
              ConversionResult::ok);
    points.resize(target32 - points.data());
    EXPECT_EQ(points, c.utf32);

    std::string back;
    ASSERT_TRUE(convertUTF16ToUTF8String(c.utf16, back));
    EXPECT_EQ(back, c.utf8);

    const UTF8* pos = bytesOf(c.utf8);
    EXPECT_TRUE(isLegalUTF8String(&pos, bytesEnd(c.utf8)));
    EXPECT_EQ(pos, bytesEnd(c.utf8));
}

// The code points sit on both sides of each change in length (7F/80, 7FF/800, FFFF/10000), around
// the surrogate gap and at the upper limit. Literals are split before "5" and "b" because a hex
// escape would otherwise take them in as further digits. The text with an embedded zero needs
// explicit lengths, or the constructors would stop at it.
INSTANTIATE_TEST_SUITE_P(
    Sequences, ValidUTF,
    ::testing::Values(
        ValidCase{"", u"", U""},
        ValidCase{"Marlwick", u"Marlwick", U"Marlwick"},
        ValidCase{bytes({0x7F}), u"\u007F", U"\u007F"},
        ValidCase{bytes({0xC2, 0x80}), u"\u0080", U"\u0080"},
        ValidCase{"caf\xC3\xA9", u"caf\u00E9", U"caf\u00E9"},
        ValidCase{bytes({0xDF, 0xBF}), u"\u07FF", U"\u07FF"},
        ValidCase{bytes({0xE0, 0xA0, 0x80}), u"\u0800", U"\u0800"},
        ValidCase{"\xE2\x82\xAC" "5", u"\u20AC" "5", U"\u20AC" "5"},
        ValidCase{bytes({0xED, 0x9F, 0xBF}), u"\uD7FF", U"\uD7FF"},
        ValidCase{bytes({0xEE, 0x80, 0x80}), u"\uE000", U"\uE000"},
        ValidCase{bytes({0xEF, 0xBF, 0xBF}), u"\uFFFF", U"\uFFFF"},
        ValidCase{bytes({0xF0, 0x90, 0x80, 0x80}), u"\U00010000", U"\U00010000"},
        ValidCase{"a\xF0\x9F\x98\x80" "b", u"a\U0001F600b", U"a\U0001F600b"},
        ValidCase{bytes({0xF4, 0x8F, 0xBF, 0xBF}), u"\U0010FFFF", U"\U0010FFFF"},
        ValidCase{std::string("a\0b", 3), std::u16string(u"a\0b", 3), std::u32string(U"a\0b", 3)}));

// Every scalar value, in one text, survives UTF-16 -> UTF-8 -> UTF-16 and reads
// back as the same code points.
TEST(ConvertUTF, EveryScalarValueRoundTrips)
{
    std::u16string utf16;
    std::u32string expected;
    size_t expectedBytes = 0;
    // Starting from 0 puts U+FEFF in the middle of the text, where it is kept; as the first unit
    // it would be dropped as a byte order mark.
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        // Surrogates are not scalar values and have no valid encoding of their own.
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        expected.push_back(cp);
        if (cp < 0x10000) {
            utf16.push_back(char16_t(cp));
        } else {
            // For U+1F600 the offset is 0xF600: the upper ten bits, 0x3D, give D83D and the lower
            // ten, 0x200, give DE00.
            utf16.push_back(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
            utf16.push_back(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        }
        expectedBytes += cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    }

    std::string utf8;
    ASSERT_TRUE(convertUTF16ToUTF8String(utf16, utf8));
    EXPECT_EQ(utf8.size(), expectedBytes);

    std::vector<UTF16> units(utf8.size());
    const UTF8* source = bytesOf(utf8);
    UTF16* target = units.data();
    ASSERT_EQ(ConvertUTF8toUTF16(&source, bytesEnd(utf8), &target, target + units.size()),
              ConversionResult::ok);
    // Comparing inside EXPECT_TRUE keeps a failure from printing more than a million characters.
    EXPECT_TRUE(std::u16string(units.data(), target) == utf16);

    std::vector<UTF32> points(utf8.size());
    source = bytesOf(utf8);
    UTF32* target32 = points.data();
    ASSERT_EQ(ConvertUTF8toUTF32(&source, bytesEnd(utf8), &target32, target32 + points.size()),
              ConversionResult::ok);
    EXPECT_TRUE(std::u32string(points.data(), target32) == expected);
}

struct BadUTF8Case {
    const char* what;
    std::string utf8;
    ConversionResult result;
    ptrdiff_t stopsAt; // offset of the sequence that could not be converted
};

class BadUTF8 : public ::testing::TestWithParam<BadUTF8Case> {};

TEST_P(BadUTF8, IsRejectedWhereItStarts)
{
    const BadUTF8Case& c = GetParam();

    std::u16string units(c.utf8.size(), u'\0');
    const UTF8* source = bytesOf(c.utf8);
    UTF16* target = units.data();
    // Room is ample, so the outcome depends on the source alone.
    EXPECT_EQ(ConvertUTF8toUTF16(&source, bytesEnd(c.utf8), &target, target + units.size()), c.result);
    EXPECT_EQ(source - bytesOf(c.utf8), c.stopsAt);
    // Everything before the bad sequence was converted; nothing after it.
    EXPECT_EQ(target - units.data(), c.stopsAt);

    std::u32string points(c.utf8.size(), U'\0');
    source = bytesOf(c.utf8);
    UTF32* target32 = points.data();
    EXPECT_EQ(ConvertUTF8toUTF32(&source, bytesEnd(c.utf8), &target32, target32 + points.size()),
              c.result);

    const UTF8* pos = bytesOf(c.utf8);
    EXPECT_FALSE(isLegalUTF8String(&pos, bytesEnd(c.utf8)));
    EXPECT_EQ(pos - bytesOf(c.utf8), c.stopsAt);

    std::vector<char> out(c.utf8.size());
    char* result = out.data();
    const UTF8* error = nullptr;
    EXPECT_FALSE(ConvertUTF8toWide(1, c.utf8, result, error));
    // On failure the caller's output pointer stays at the start, and the error pointer refers into
    // the caller's own text.
    EXPECT_EQ(result, out.data());
    EXPECT_EQ(error - bytesOf(c.utf8), c.stopsAt);
}

// Illegal means no further bytes could repair the sequence; truncated means the text ended inside
// one that was valid so far.
constexpr auto illegal = ConversionResult::sourceIllegal;
constexpr auto truncated = ConversionResult::sourceExhausted;

// Decoded naively, E0 9F BF would be U+07FF, which fits in two bytes, and F0 8F BF BF would be
// U+FFFF, which fits in three. ED A0 80 would be the surrogate D800, and F4 90 80 80 would be
// U+110000, just past the limit.
INSTANTIATE_TEST_SUITE_P(
    Sequences, BadUTF8,
    ::testing::Values(
        BadUTF8Case{"bad continuation", bytes({0xC3, 0x28}), illegal, 0},
        BadUTF8Case{"lone continuation", bytes({0x61, 0x80}), illegal, 1},
        BadUTF8Case{"overlong NUL with C0", bytes({0xC0, 0x80}), illegal, 0},
        BadUTF8Case{"overlong with C1", bytes({0xC1, 0xBF}), illegal, 0},
        BadUTF8Case{"overlong 3-byte", bytes({0xE0, 0x9F, 0xBF}), illegal, 0},
        BadUTF8Case{"overlong 4-byte", bytes({0xF0, 0x8F, 0xBF, 0xBF}), illegal, 0},
        BadUTF8Case{"encoded high surrogate", bytes({0xED, 0xA0, 0x80}), illegal, 0},
        BadUTF8Case{"encoded low surrogate", bytes({0x41, 0xED, 0xBF, 0xBF}), illegal, 1},
        BadUTF8Case{"above U+10FFFF", bytes({0xF4, 0x90, 0x80, 0x80}), illegal, 0},
        BadUTF8Case{"lead F5", bytes({0xF5, 0x80, 0x80, 0x80}), illegal, 0},
        BadUTF8Case{"lead F8", bytes({0xF8, 0x88, 0x80, 0x80, 0x80}), illegal, 0},
        BadUTF8Case{"lead FE", bytes({0xFE}), illegal, 0},
        BadUTF8Case{"lead FF", bytes({0xFF}), illegal, 0},
        BadUTF8Case{"bad third byte", bytes({0xE2, 0x82, 0x28}), illegal, 0},
        BadUTF8Case{"bad fourth byte", bytes({0xF0, 0x9F, 0x98, 0x41}), illegal, 0},
        BadUTF8Case{"truncated 2-byte", bytes({0x61, 0xC3}), truncated, 1},
        BadUTF8Case{"truncated 3-byte", bytes({0xE2, 0x82}), truncated, 0},
        BadUTF8Case{"truncated 4-byte", bytes({0x61, 0x62, 0xF0, 0x9F, 0x98}), truncated, 2}),
    caseName);

TEST(ConvertUTF, IsLegalUTF8ChecksOneSequenceOfTheGivenLength)
{
    const std::string euro = "\xE2\x82\xAC";
    EXPECT_TRUE(isLegalUTF8(bytesOf(euro), 3));
    EXPECT_FALSE(isLegalUTF8(bytesOf(euro), 2)); // the lead asks for 3 bytes
    // The length must match the lead byte exactly; a larger one is refused as well.
    EXPECT_FALSE(isLegalUTF8(bytesOf(euro), 4));
    EXPECT_FALSE(isLegalUTF8(bytesOf(euro) + 1, 1)); // a continuation byte alone
    EXPECT_FALSE(isLegalUTF8(bytesOf(euro), 0));
}

struct BadUTF16Case {
    const char* what;
    std::u16string utf16;
    ConversionResult result;
    // Counted in 16-bit units, not bytes.
    ptrdiff_t stopsAt;
};

class BadUTF16 : public ::testing::TestWithParam<BadUTF16Case> {};

TEST_P(BadUTF16, IsRejected)
{
    const BadUTF16Case& c = GetParam();
    // Four bytes per unit is more than UTF-8 needs, so a full target cannot mask the expected
    // result.
    std::string out(c.utf16.size() * 4, '\0');
    const UTF16* source = c.utf16.data();
    auto* target = reinterpret_cast<UTF8*>(out.data());
    EXPECT_EQ(ConvertUTF16toUTF8(&source, source + c.utf16.size(), &target, target + out.size()),
              c.result);
    EXPECT_EQ(source - c.utf16.data(), c.stopsAt);

    std::string text = "left over";
    EXPECT_FALSE(convertUTF16ToUTF8String(c.utf16, text));
    // A failed conversion must leave the string empty, neither its old text nor a partial result.
    EXPECT_TRUE(text.empty());
}

// Only a high surrogate at the very end counts as truncated, since a low one could still follow.
// With two high surrogates the stop is at the first, even though the second begins a valid pair.
INSTANTIATE_TEST_SUITE_P(
    Units, BadUTF16,
    ::testing::Values(
        BadUTF16Case{"lone high surrogate at the end", u"a\xD800", truncated, 1},
        BadUTF16Case{"high surrogate before a letter", u"\xD800" "a", illegal, 0},
        BadUTF16Case{"two high surrogates", u"\xD83D\xD83D\xDE00", illegal, 0},
        BadUTF16Case{"lone low surrogate", u"ab\xDC00", illegal, 2},
        BadUTF16Case{"reversed pair", u"\xDE00\xD83D", illegal, 0}),
    caseName);

TEST(ConvertUTF, FullOutputStopsBeforeTheSequenceThatDoesNotFit)
{
    // A surrogate pair needs two units; with room for one nothing is written.
    const std::string smile = "a\xF0\x9F\x98\x80";
    UTF16 units[2] = {0, 0};
    const UTF8* source = bytesOf(smile);
    UTF16* target = units;
    // The "a" takes the first unit, so both pointers advance by one and then stay in front of the
    // pair.
    EXPECT_EQ(ConvertUTF8toUTF16(&source, bytesEnd(smile), &target, units + 2),
              ConversionResult::targetExhausted);
    EXPECT_EQ(source, bytesOf(smile) + 1);
    EXPECT_EQ(target, units + 1);
    EXPECT_EQ(units[1], 0);

    // U+20AC needs three bytes; two are not enough.
    const std::u16string euro = u"\u20AC";
    UTF8 buffer[2] = {0, 0};
    const UTF16* source16 = euro.data();
    UTF8* target8 = buffer;
    EXPECT_EQ(ConvertUTF16toUTF8(&source16, source16 + 1, &target8, buffer + 2),
              ConversionResult::targetExhausted);
    // Neither pointer moves when the first sequence does not fit.
    EXPECT_EQ(source16, euro.data());
    EXPECT_EQ(target8, buffer);
}

TEST(ConvertUTF, ToWideWritesUnitsOfTheAskedWidth)
{
    const std::string text = "a\xC3\xA9\xF0\x9F\x98\x80";

    std::vector<char> copy(text.size());
    char* result = copy.data();
    const UTF8* error = nullptr;
    ASSERT_TRUE(ConvertUTF8toWide(1, text, result, error));
    // The result pointer has moved to the end of the output, so it closes the range.
    EXPECT_EQ(std::string(copy.data(), result), text);

    // The seven bytes become four units here, one each for the first two characters and a pair for
    // the last, and three in UTF-32.
    std::vector<char16_t> utf16(text.size());
    result = reinterpret_cast<char*>(utf16.data());
    ASSERT_TRUE(ConvertUTF8toWide(2, text, result, error));
    EXPECT_TRUE(std::u16string(utf16.data(), reinterpret_cast<char16_t*>(result))
                == u"a\u00E9\U0001F600");

    std::vector<char32_t> utf32(text.size());
    result = reinterpret_cast<char*>(utf32.data());
    ASSERT_TRUE(ConvertUTF8toWide(4, text, result, error));
    EXPECT_TRUE(std::u32string(utf32.data(), reinterpret_cast<char32_t*>(result))
                == U"a\u00E9\U0001F600");

    // Other widths convert nothing and report success.
    char untouched[8] = {};
    result = untouched;
    EXPECT_TRUE(ConvertUTF8toWide(3, text, result, error));
    EXPECT_EQ(result, untouched);
}

TEST(ConvertUTF, ToWideFailureLeavesTheResultPointer)
{
    const std::string text = "ok\xC3\x28";
    std::vector<char16_t> utf16(text.size());
    char* result = reinterpret_cast<char*>(utf16.data());
    const UTF8* error = nullptr;
    EXPECT_FALSE(ConvertUTF8toWide(2, text, result, error));
    // Although "ok" was convertible, the pointer does not advance past it; the error pointer alone
    // names the place, the C3 at offset 2.
    EXPECT_EQ(result, reinterpret_cast<char*>(utf16.data()));
    EXPECT_EQ(error, bytesOf(text) + 2);
}

TEST(ConvertUTF, ByteOrderMarks)
{
    struct Case {
        std::u16string utf16;
        std::string utf8;
    };
    // A leading FFFE is a byte order mark read in the wrong order; the remaining units are then
    // swapped, 0x6100 to 0x0061, and the mark itself is dropped.
    const Case cases[] = {
        {u"\uFEFF" "abc", "abc"},
        {u"\uFEFF", ""},
        {u"\uFEFF\uFEFF", "\xEF\xBB\xBF"},  // only the leading mark is dropped
        {u"a\uFEFF", "a\xEF\xBB\xBF"},
        // Swapped byte order: 'a' reads 0x6100, U+1F600 reads 3DD8 00DE.
        {u"\xFFFE\x6100\x3DD8\x00DE", "a\xF0\x9F\x98\x80"},
        {u"\xFFFE", ""},
    };
    for (const Case& c : cases) {
        // The old content shows that the output is replaced rather than appended to, also when the
        // result is empty.
        std::string out = "stale";
        EXPECT_TRUE(convertUTF16ToUTF8String(c.utf16, out));
        EXPECT_EQ(out, c.utf8);
    }
}

} // namespace
