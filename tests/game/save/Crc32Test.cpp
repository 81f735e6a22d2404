/*
 * Checks the save checksum against fixed CRC-32 values, zlib's results and refused inputs.
 * ComputeCrc32 must depend on its bytes alone, while TryComputeCrc32 also reports whether the
 * pointer and length were acceptable.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Save/Crc32.h"

namespace {

uint32_t crcOf(const std::string& text)
{
    // The explicit size keeps zero bytes in the input, which the single '\0' case needs.
    return ComputeCrc32(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

TEST(Crc32, KnownValues)
{
    struct Case {
        std::string bytes;
        uint32_t crc;
    };
    // Four 0xFF bytes cancel the all-ones starting register to 0, and the final inversion gives
    // 0xFFFFFFFF.
    const Case cases[] = {
        {"123456789", 0xCBF43926u},
        {"abc", 0x352441C2u},
        {"", 0x00000000u},
        {std::string(4, '\xFF'), 0xFFFFFFFFu},
        {std::string(1, '\0'), 0xD202EF8Du},
    };
    for (const auto& c : cases)
        EXPECT_EQ(crcOf(c.bytes), c.crc) << "input of " << c.bytes.size() << " bytes";
}

TEST(Crc32, TableIsReadyBeforeAnyoneBuildsIt)
{
    // No launch step has run here: the table must already hold its values.
    EXPECT_EQ(Crc32Table[0], 0x00000000u);
    // Entries are in most-significant-bit-first form, so zlib's reflected table cannot replace
    // them although the final checksums agree.
    EXPECT_EQ(Crc32Table[1], 0x04C11DB7u);
    EXPECT_EQ(Crc32Table[128], 0x690CE0EEu);
    EXPECT_EQ(Crc32Table[255], 0xB1F740B4u);
    BuildCrc32Table();
    EXPECT_EQ(Crc32Table[1], 0x04C11DB7u);
}

TEST(Crc32, MatchesZlibOnRandomBuffersAndIsIndependentOfEarlierCalls)
{
    std::mt19937 rng(7);
    for (size_t length : {1u, 2u, 3u, 255u, 1024u, 4099u, 65537u}) {
        std::vector<unsigned char> bytes(length);
        for (auto& b : bytes)
            b = static_cast<unsigned char>(rng());
        const uint32_t expected = static_cast<uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(length)));
        EXPECT_EQ(ComputeCrc32(bytes.data(), length), expected) << length;
        // A register carried over between calls would change the repeated result below.
        crcOf("something in between");
        EXPECT_EQ(ComputeCrc32(bytes.data(), length), expected) << length;
        // Flips a single bit, which CRC-32 always detects, so the inequality cannot fail by
        // chance; length 1 uses index 0.
        bytes[length / 2] ^= 0x10;
        EXPECT_NE(ComputeCrc32(bytes.data(), length), expected) << "one changed byte must show";
    }
}

TEST(Crc32, SignedLengthsAreRefusedNotTakenAsZero)
{
    const unsigned char bytes[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    // A recognisable value shows that refused calls leave the output untouched.
    uint32_t crc = 0x12345678u;
    EXPECT_FALSE(TryComputeCrc32(bytes, -1, crc));
    // A payload size that wrapped a 32-bit count comes through as negative.
    EXPECT_FALSE(TryComputeCrc32(bytes, static_cast<int64_t>(INT32_MIN), crc));
    EXPECT_FALSE(TryComputeCrc32(nullptr, 9, crc));
    EXPECT_EQ(crc, 0x12345678u);
    ASSERT_TRUE(TryComputeCrc32(bytes, 9, crc));
    EXPECT_EQ(crc, 0xCBF43926u);
    ASSERT_TRUE(TryComputeCrc32(nullptr, 0, crc));
    EXPECT_EQ(crc, 0u);
}

} // namespace
