/*
 * Checks base64Decode against hand-written texts and against round trips through an encoder kept
 * here. encode turns seeded random bytes into padded base64, with or without line breaks, and
 * decode wraps the pointer-and-length interface into a string plus a success flag. The
 * parameterised cases pin padding, skipped characters and refused input, and the last test drives
 * the decoder directly with an input of more than 2^25 characters.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "kiln/base/Base64.h"

using namespace kiln;

namespace {

// Standard base64 with padding, optionally broken into lines of
// `lineLength` characters (a multiple of 4).
std::string encode(const std::string& data, size_t lineLength = 0)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const size_t groups = (data.size() + 2) / 3;
    // Without line breaks the divisor is one more than the group count, so groups / groupsPerLine
    // is 0 and no newline is written. It also keeps the divisor above zero for empty data.
    const size_t groupsPerLine = lineLength ? lineLength / 4 : groups + 1;
    // One newline follows each full line, the last one included. 100 bytes at 76 characters give
    // 34 groups, 19 to a line: 136 + 1 characters.
    std::string out(groups * 4 + groups / groupsPerLine, '\0');
    char* p = out.data();
    for (size_t g = 0; g < groups; ++g) {
        const size_t i = g * 3;
        const size_t n = std::min<size_t>(3, data.size() - i);
        // Going through uint8_t keeps a byte of 0x80 or more from being sign-extended into the
        // other bits of the group.
        uint32_t group = uint32_t(uint8_t(data[i])) << 16;
        if (n > 1)
            group |= uint32_t(uint8_t(data[i + 1])) << 8;
        if (n > 2)
            group |= uint8_t(data[i + 2]);
        *p++ = alphabet[(group >> 18) & 63];
        *p++ = alphabet[(group >> 12) & 63];
        *p++ = n > 1 ? alphabet[(group >> 6) & 63] : '=';
        *p++ = n > 2 ? alphabet[group & 63] : '=';
        if ((g + 1) % groupsPerLine == 0)
            *p++ = '\n';
    }
    return out;
}

std::string randomBytes(size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string data(size, '\0');
    for (char& c : data)
        c = char(random());
    return data;
}

// Decodes and hands back the result; `ok` tells whether a buffer came back.
std::string decode(const std::string& text, bool& ok)
{
    unsigned char* out = reinterpret_cast<unsigned char*>(&ok); // anything but null
    const int length = base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
                                    unsigned(text.size()), &out);
    // The non-null start value makes a null seen here the decoder's own doing. The buffer is the
    // caller's to free.
    ok = out != nullptr;
    std::string result(reinterpret_cast<char*>(out), size_t(length));
    std::free(out);
    return result;
}

struct Case {
    std::string text;
    bool ok;
    std::string decoded;
};

class Base64Decode : public ::testing::TestWithParam<Case> {};

TEST_P(Base64Decode, Decodes)
{
    const Case& c = GetParam();
    bool ok = false;
    EXPECT_EQ(decode(c.text, ok), c.decoded);
    EXPECT_EQ(ok, c.ok);
}

// "+/+/" is 62, 63, 62, 63, the six-bit groups 111110 111111 111110 111111, which regroup into the
// bytes FB FF BF.
INSTANTIATE_TEST_SUITE_P(
    Texts, Base64Decode,
    ::testing::Values(Case{"TWFu", true, "Man"},
                      Case{"TWE=", true, "Ma"},
                      Case{"TQ==", true, "M"},
                      Case{"T===", false, ""},        // one letter cannot end a group
                      Case{"TWFuT===", false, ""},    // nor after complete groups
                      Case{"TWFu TWFu", true, "ManMan"},
                      Case{"TW\r\nFu\t", true, "Man"},  // line breaks and junk skipped
                      Case{"TW*Fu", true, "Man"},
                      Case{"TWF", true, ""},          // incomplete group without "=" dropped
                      Case{"TWFuTQ", true, "Man"},
                      Case{"", true, ""},
                      Case{"====", true, ""},         // "=" on an empty group writes nothing
                      Case{"TWE=TWFu", true, "Ma"},   // text after "=" is ignored
                      Case{"TQ=garbage", true, "M"},
                      Case{"+/+/", true, "\xFB\xFF\xBF"},
                      Case{"AAAA", true, std::string(3, '\0')}));

TEST(Base64, RoundTripsEveryPaddingLength)
{
    for (size_t size = 0; size < 100; ++size) {
        const std::string data = randomBytes(size, unsigned(size));
        // A 76-character line carries 57 bytes, so sizes from 57 up reach a break, and 4 puts one
        // after each group.
        for (size_t lineLength : {size_t(0), size_t(76), size_t(4)}) {
            bool ok = false;
            EXPECT_EQ(decode(encode(data, lineLength), ok), data) << size << " " << lineLength;
            EXPECT_TRUE(ok);
        }
    }
}

// Above 2^24 input bytes a single-precision size estimate falls short; this
// size is one where it would be a byte too small.
TEST(Base64, RoundTripsALargeInput)
{
    // This is 25165833, an odd number. Floats above 2^24 are two apart, so it would round to
    // 25165832, one byte short.
    const size_t size = (size_t(3) << 23) + 9;
    std::string data(size, '\0');
    uint32_t state = 2463534242u;
    for (char& c : data) {
        // The xorshift state must start nonzero, since zero would stay zero.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        c = char(state);
    }
    const std::string text = encode(data);
    ASSERT_GT(text.size(), size_t(1) << 25);

    unsigned char* out = nullptr;
    const int length = base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
                                    unsigned(text.size()), &out);
    ASSERT_NE(out, nullptr);
    // Has to stop the test on a mismatch, because memcmp below reads size bytes from the buffer.
    ASSERT_EQ(size_t(length), size);
    EXPECT_EQ(std::memcmp(out, data.data(), size), 0);
    std::free(out);
}

} // namespace
