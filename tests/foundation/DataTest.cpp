/*
 * Checks how Data owns, copies and hands over its byte buffer. Small helpers build a Data from
 * text and read it back as a string, and the tests compare buffer pointers to tell a deep copy
 * from an adopted or moved buffer. Contents, size and null state are asserted directly, while the
 * release of a replaced buffer has no assertion and shows only when the tests run under a leak
 * checker.
 */
#include "kiln/base/Data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

using kiln::Data;

namespace {

const unsigned char* dataBytesOf(std::string_view text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

Data dataOf(std::string_view text)
{
    Data d;
    d.copy(dataBytesOf(text), static_cast<ssize_t>(text.size()));
    return d;
}

// A buffer from malloc, as fastSet expects.
unsigned char* mallocBytes(std::string_view text)
{
    auto* bytes = static_cast<unsigned char*>(std::malloc(text.size()));
    std::memcpy(bytes, text.data(), text.size());
    return bytes;
}

std::string contents(const Data& d)
{
    // The explicit size keeps embedded zero bytes, which CopyMakesOwnBuffer relies on.
    return std::string(reinterpret_cast<const char*>(d.getBytes()), static_cast<size_t>(d.getSize()));
}

// isNull alone would not prove that the pointer is gone: PointerWithoutSizeIsNull shows it is also
// true for a held buffer of size 0.
void expectEmpty(const Data& d)
{
    EXPECT_EQ(d.getBytes(), nullptr);
    EXPECT_EQ(d.getSize(), 0);
    EXPECT_TRUE(d.isNull());
}

TEST(DataTest, StartsEmpty)
{
    expectEmpty(Data());
    expectEmpty(Data::Null);
}

TEST(DataTest, CopyMakesOwnBuffer)
{
    // The length 11 is needed: without it the string would end at the zero byte and hold just
    // "PNG".
    const std::string text("PNG\0\x01 bytes", 11);
    Data d;
    d.copy(dataBytesOf(text), static_cast<ssize_t>(text.size()));
    EXPECT_NE(d.getBytes(), dataBytesOf(text));
    EXPECT_EQ(contents(d), text);
    EXPECT_FALSE(d.isNull());

    // Copying again releases the first buffer (the leak checker watches).
    d.copy(dataBytesOf("xy"), 2);
    EXPECT_EQ(contents(d), "xy");
}

TEST(DataTest, CopyOfNothingLeavesItEmpty)
{
    struct Case {
        const char* name;
        const unsigned char* bytes;
        ssize_t size;
    };
    const Case cases[] = {
        {"size 0", dataBytesOf("abc"), 0},
        {"negative size", dataBytesOf("abc"), -3},
        {"no bytes", nullptr, 5},
    };
    for (const Case& c : cases) {
        // Starting from old contents shows that copying nothing drops them instead of leaving them
        // in place.
        Data d = dataOf("old contents");
        d.copy(c.bytes, c.size);
        SCOPED_TRACE(c.name);
        expectEmpty(d);
    }
}

TEST(DataTest, CopyFromItsOwnBytes)
{
    Data d = dataOf("abcdef");
    // The source lies inside the buffer being replaced, so freeing that buffer before copying
    // would read released memory. Offset 2, length 3 of "abcdef" is "cde".
    d.copy(d.getBytes() + 2, 3);
    EXPECT_EQ(contents(d), "cde");
    d.copy(d.getBytes(), d.getSize());
    EXPECT_EQ(contents(d), "cde");
}

TEST(DataTest, CopyConstructionAndAssignmentAreDeep)
{
    const Data original = dataOf("hello");
    Data constructed(original);
    EXPECT_NE(constructed.getBytes(), original.getBytes());
    EXPECT_EQ(contents(constructed), "hello");

    Data assigned = dataOf("something else");
    assigned = original;
    EXPECT_NE(assigned.getBytes(), original.getBytes());
    EXPECT_EQ(contents(assigned), "hello");

    // Self-assignment must not release the bytes it is about to copy.
    const Data& alias = assigned;
    assigned = alias;
    EXPECT_EQ(contents(assigned), "hello");

    expectEmpty(Data(Data::Null));
}

TEST(DataTest, MoveHandsOverTheBuffer)
{
    Data source = dataOf("moved");
    // Taken before the move, since afterwards the source no longer has the pointer to compare
    // with.
    unsigned char* held = source.getBytes();

    Data constructed(std::move(source));
    EXPECT_EQ(constructed.getBytes(), held);
    EXPECT_EQ(constructed.getSize(), 5);
    expectEmpty(source);

    // A target that already holds bytes releases them (the leak checker watches).
    Data assigned = dataOf("previous");
    assigned = std::move(constructed);
    EXPECT_EQ(assigned.getBytes(), held);
    EXPECT_EQ(contents(assigned), "moved");
    expectEmpty(constructed);

    Data& alias = assigned;
    assigned = std::move(alias);
    EXPECT_EQ(contents(assigned), "moved");
}

TEST(DataTest, FastSetAdoptsWithoutCopying)
{
    unsigned char* bytes = mallocBytes("raw");
    Data d = dataOf("previous");
    d.fastSet(bytes, 3);
    EXPECT_EQ(d.getBytes(), bytes);
    EXPECT_EQ(contents(d), "raw");

    // Setting the buffer it already holds must not free it.
    d.fastSet(bytes, 2);
    // The same buffer with size 2 instead of 3: the third byte is merely no longer counted.
    EXPECT_EQ(contents(d), "ra");
}

TEST(DataTest, PointerWithoutSizeIsNull)
{
    Data d;
    d.fastSet(mallocBytes("x"), 0);
    EXPECT_NE(d.getBytes(), nullptr);
    EXPECT_TRUE(d.isNull());
    // Still owned: freed on destruction (the leak checker watches).
}

TEST(DataTest, ClearReleasesTheBuffer)
{
    Data d = dataOf("bytes");
    d.clear();
    expectEmpty(d);
    // A second clear on an empty Data has to be harmless.
    d.clear();
    expectEmpty(d);
}

} // namespace
