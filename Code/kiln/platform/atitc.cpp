#include "kiln/platform/atitc.h"

#include <algorithm>
#include <cstdint>

#include "kiln/platform/s3tc.h"

namespace kiln {

namespace {

// Palette values are packed words with blue in byte 0, green in byte 1, red in
// byte 2 and alpha in byte 3, so that red and blue interpolate together.
uint32_t channel(uint32_t packed, int shift)
{
    return (packed >> shift) & 0xFF;
}

// c0 - c1 / 4 channel by channel, floored at 0 rather than borrowing from the
// next channel up.
uint32_t darkened(uint32_t c0, uint32_t c1)
{
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        result |= uint32_t(std::max(int(channel(c0, shift)) - int(channel(c1, shift) / 4), 0)) << shift;
    return result;
}

void decodeColourBlock(const unsigned char* block, unsigned char* out, size_t strideBytes, int kind)
{
    const uint32_t c0 = uint32_t(block[0] | block[1] << 8);
    const uint32_t c1 = uint32_t(block[2] | block[3] << 8);
    const uint32_t indices = uint32_t(block[4]) | uint32_t(block[5]) << 8 | uint32_t(block[6]) << 16
        | uint32_t(block[7]) << 24;

    // c0 is 5:5:5 with a mode flag on top, c1 is 5:6:5. A 5-bit green is
    // widened from bits 5 to 9 only, so blue never leaks into it.
    const uint32_t rb0 = ((c0 << 3) | (c0 << 9)) & 0xF800F8;
    const uint32_t g0 = (((c0 >> 4) & 0x3E) << 10) | (c0 & 0x300);
    const uint32_t rb1 = ((c1 << 3) | (c1 << 8)) & 0xF800F8;
    const uint32_t g1 = (((c1 >> 5) & 0x3F) << 10) | (((c1 >> 9) & 3) << 8);
    const uint32_t base = kind == 1 ? 0xFF000000u : 0;
    const uint32_t first = rb0 | g0 | base;
    const uint32_t last = rb1 | g1 | base;

    uint32_t palette[4];
    if ((c0 & 0x8000) == 0) {
        palette[0] = first;
        palette[1] = ((((2 * rb0 + rb1) * 21) >> 6) & 0xFF00FF) | ((((2 * g0 + g1) * 21) >> 6) & 0xFF00) | base;
        palette[2] = ((((2 * rb1 + rb0) * 21) >> 6) & 0xFF00FF) | ((((2 * g1 + g0) * 21) >> 6) & 0xFF00) | base;
        palette[3] = last;
    } else {
        palette[0] = 0;
        palette[1] = darkened(first, last) | base;
        palette[2] = first;
        palette[3] = last;
    }

    for (int i = 0; i < 16; ++i) {
        const uint32_t c = palette[(indices >> (2 * i)) & 3];
        unsigned char* px = out + size_t(i / 4) * strideBytes + size_t(i % 4) * 4;
        px[0] = uint8_t(channel(c, 16));
        px[1] = uint8_t(channel(c, 8));
        px[2] = uint8_t(channel(c, 0));
        px[3] = uint8_t(channel(c, 24));
    }
}

} // namespace

bool decodeATITC(const unsigned char* blocks, size_t blocksLength, unsigned char* out, int width, int height, int kind)
{
    return decodeBlockLevel(blocks, blocksLength, out, width, height, kind,
                            [kind](const unsigned char* block, unsigned char* target, size_t strideBytes) {
                                decodeColourBlock(block, target, strideBytes, kind);
                            });
}

} // namespace kiln
