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

constexpr uint8_t reverseByte(uint8_t b)
{
    uint8_t r = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (b & (1u << bit))
            r = static_cast<uint8_t>(r | (0x80u >> bit));
    return r;
}

constexpr std::array<uint8_t, 256> makeReversed()
{
    std::array<uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[static_cast<size_t>(i)] = reverseByte(static_cast<uint8_t>(i));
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

constexpr std::array<uint8_t, 256> kReversedByte = makeReversed();

} // namespace

constinit const std::array<uint32_t, 256> Crc32Table = makeTable();

void BuildCrc32Table()
{
    assert(Crc32Table[1] == kPolynomial);
}

uint32_t ComputeCrc32(const unsigned char* data, size_t length)
{
    if (length == 0)
        return 0;
    uint32_t r = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i)
        r = Crc32Table[kReversedByte[data[i]] ^ (r >> 24)] ^ (r << 8);
    return ~reverseWord(r);
}

bool TryComputeCrc32(const unsigned char* data, int64_t length, uint32_t& crc)
{
    if (length < 0 || (length > 0 && data == nullptr))
        return false;
    crc = ComputeCrc32(data, static_cast<size_t>(length));
    return true;
}
