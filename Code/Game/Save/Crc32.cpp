/*
 * Computes CRC-32 checksums, four bytes per step and the last one to three singly. The checksum
 * runs on the reflected tables in kSlice, while Crc32Table holds the most-significant-bit-first
 * form of the same polynomial. Both are compile-time constants, so no call has to come first.
 */
#include "Save/Crc32.h"

#include <cassert>

namespace {

constexpr uint32_t kPolynomial = 0x04C11DB7u;

constexpr std::array<uint32_t, 256> makeTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            r = (r & 0x80000000u) ? (r << 1) ^ kPolynomial : (r << 1);
        table[i] = r;
    }
    return table;
}

constexpr uint32_t reverseWord(uint32_t v)
{
    uint32_t r = 0;
    for (int bit = 0; bit < 32; ++bit)
        if (v & (1u << bit))
            r |= 0x80000000u >> bit;
    return r;
}

// The same checksum taken four bytes at a time over the reflected tables
// (every save dump checks the container on disk and the new one: a byte at a
// time was a noticeable part of a dump).
using SliceTables = std::array<std::array<uint32_t, 256>, 4>;

constexpr SliceTables makeSliceTables()
{
    SliceTables t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1u) ? (c >> 1) ^ reverseWord(kPolynomial) : (c >> 1);
        t[0][i] = c;
    }
    // Row k gives the effect of a byte followed by k zero bytes; each row is derived from the one
    // before, so k must rise from 1.
    for (size_t k = 1; k < 4; ++k)
        for (size_t i = 0; i < 256; ++i)
            t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFFu];
    return t;
}

constinit const SliceTables kSlice = makeSliceTables();

} // namespace

constinit const std::array<uint32_t, 256> Crc32Table = makeTable();

void BuildCrc32Table()
{
    // Entry 1 starts as 1 << 24: seven shifts bring its bit to the top, the eighth drops it and
    // leaves the polynomial.
    assert(Crc32Table[1] == kPolynomial);
}

uint32_t ComputeCrc32(const unsigned char* data, size_t length)
{
    if (length == 0)
        return 0;
    uint32_t c = 0xFFFFFFFFu;
    size_t i = 0;
    for (; i + 4 <= length; i += 4) {
        // Joined lowest byte first by shifts, so neither byte order nor alignment matters. The
        // first byte has three behind it, hence table 3.
        c ^= static_cast<uint32_t>(data[i]) | static_cast<uint32_t>(data[i + 1]) << 8 |
             static_cast<uint32_t>(data[i + 2]) << 16 | static_cast<uint32_t>(data[i + 3]) << 24;
        c = kSlice[3][c & 0xFFu] ^ kSlice[2][(c >> 8) & 0xFFu] ^ kSlice[1][(c >> 16) & 0xFFu] ^ kSlice[0][c >> 24];
    }
    for (; i < length; ++i)
        c = kSlice[0][(c ^ data[i]) & 0xFFu] ^ (c >> 8);
    return ~c;
}

bool TryComputeCrc32(const unsigned char* data, int64_t length, uint32_t& crc)
{
    if (length < 0 || (length > 0 && data == nullptr))
        return false;
    crc = ComputeCrc32(data, static_cast<size_t>(length));
    return true;
}
