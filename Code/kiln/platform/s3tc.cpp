/*
 * Unpacks S3TC blocks into RGBA bytes on the CPU. decodeS3TC wraps the standard colour decoder in
 * a callback and passes it to decodeBlockLevel, which checks sizes, walks the blocks row by row
 * and calls the callback for each one. For kinds 3 and 5 an alpha decoder then overwrites every
 * fourth byte of the same 4 x 4 pixels, so colour must be written before alpha. No state is kept
 * between calls.
 */
#include "kiln/platform/s3tc.h"

#include <cstdint>

namespace kiln {

namespace {

struct Rgba {
    uint8_t r, g, b, a;
};

// Assembling values byte by byte makes the result independent of the CPU's byte order and of the
// alignment of p.
uint16_t readLE16(const unsigned char* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t readLE32(const unsigned char* p)
{
    // Each byte is widened before its shift: as a plain int, a top byte of 128 or more shifted by
    // 24 would reach the sign bit.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t readLE64(const unsigned char* p)
{
    return uint64_t(readLE32(p)) | uint64_t(readLE32(p + 4)) << 32;
}

// 5:6:5 to 8 bits per channel: red and blue keep their low bits zero, green
// repeats its top two bits below.
Rgba expand565(uint16_t c, uint8_t alpha)
{
    const unsigned g6 = (c >> 5) & 0x3F;
    // Full red, 31, becomes 248, while full green, 63, becomes 252 + 3 = 255.
    return {uint8_t(((c >> 11) & 0x1F) * 8), uint8_t(g6 * 4 + g6 / 16), uint8_t((c & 0x1F) * 8), alpha};
}

// One colour block (8 bytes) into the 4 x 4 pixels at `out`. DXT3 and DXT5
// pixels get their alpha afterwards, so their palette alpha is 0.
void decodeS3TCBlock(const unsigned char* block, unsigned char* out, size_t strideBytes, int kind)
{
    const uint16_t c0 = readLE16(block);
    const uint16_t c1 = readLE16(block + 2);
    const uint32_t indices = readLE32(block + 4);
    const uint8_t alpha = kind == 1 ? 255 : 0;

    Rgba palette[4] = {expand565(c0, alpha), expand565(c1, alpha), {}, {}};
    const Rgba& p0 = palette[0];
    const Rgba& p1 = palette[1];
    // The order of the two packed 16-bit values selects the mode, so the comparison must use c0
    // and c1 and not the expanded colours. Here index 2 is the midpoint and index 3 is transparent
    // black.
    if (kind == 1 && c0 <= c1) {
        palette[2] = {uint8_t((p0.r + p1.r) / 2), uint8_t((p0.g + p1.g) / 2), uint8_t((p0.b + p1.b) / 2), alpha};
        palette[3] = {0, 0, 0, 0};
    } else {
        // Multiplying by 21 and dividing by 64 approximates a division by 3 and rounds down: near
        // 248 and far 0 give 496 * 21 / 64 = 162. The largest sum, 765, gives 251, so the result
        // fits a byte.
        auto third = [](unsigned near, unsigned far) { return uint8_t(((2 * near + far) * 21) / 64); };
        palette[2] = {third(p0.r, p1.r), third(p0.g, p1.g), third(p0.b, p1.b), alpha};
        palette[3] = {third(p1.r, p0.r), third(p1.g, p0.g), third(p1.b, p0.b), alpha};
    }

    for (int i = 0; i < 16; ++i) {
        // Pixel i takes bits 2i and 2i + 1, counted row by row: pixel 5 reads bits 10 and 11 and
        // lands in row 1, column 1.
        const Rgba& c = palette[(indices >> (2 * i)) & 3];
        unsigned char* px = out + size_t(i / 4) * strideBytes + size_t(i % 4) * 4;
        px[0] = c.r;
        px[1] = c.g;
        px[2] = c.b;
        px[3] = c.a;
    }
}

// DXT3: sixteen 4-bit alphas, lowest nibble first.
void decodeExplicitAlphaBlock(const unsigned char* alphaBlock, unsigned char* out, size_t strideBytes)
{
    const uint64_t bits = readLE64(alphaBlock);
    // Multiplying by 17 spreads 0..15 over the whole of 0..255: 8 becomes 136 and 15 becomes 255.
    for (int i = 0; i < 16; ++i)
        out[size_t(i / 4) * strideBytes + size_t(i % 4) * 4 + 3] = uint8_t(((bits >> (4 * i)) & 0xF) * 17);
}

// DXT5: two endpoint alphas, then sixteen 3-bit indices into the palette
// between them.
void decodeInterpolatedAlphaBlock(const unsigned char* alphaBlock, unsigned char* out, size_t strideBytes)
{
    const uint64_t bits = readLE64(alphaBlock);
    const unsigned a0 = bits & 0xFF;
    const unsigned a1 = (bits >> 8) & 0xFF;
    unsigned table[8] = {a0, a1};
    if (a0 >= a1) {
        // Entries 2 to 7 step from a0 towards a1 in sevenths: with 255 and 0, entry 2 is 6 * 255 /
        // 7 = 218.
        for (unsigned k = 1; k <= 6; ++k)
            table[k + 1] = ((7 - k) * a0 + k * a1) / 7;
    } else {
        // Entries 2 to 5 step in fifths, leaving the last two for fixed values: with 0 and 255,
        // entry 2 is 51.
        for (unsigned k = 1; k <= 4; ++k)
            table[k + 1] = ((5 - k) * a0 + k * a1) / 5;
        table[6] = 0;
        table[7] = 255;
    }
    // The indices start after the 16 endpoint bits; the last one, i = 15, occupies bits 61 to 63.
    for (int i = 0; i < 16; ++i)
        out[size_t(i / 4) * strideBytes + size_t(i % 4) * 4 + 3] = uint8_t(table[(bits >> (16 + 3 * i)) & 7]);
}

} // namespace

bool decodeBlockLevel(const unsigned char* blocks, size_t blocksLength, unsigned char* out, int width, int height,
                      int kind, const ColourBlockDecoder& decodeColourBlock)
{
    if ((kind != 1 && kind != 3 && kind != 5) || width < 0 || height < 0)
        return false;
    const size_t blockSize = kind == 1 ? 8 : 16;
    // Rounds down: a 6 x 6 level has one whole block, and a 2 x 2 level has none, so it succeeds
    // without writing a pixel.
    const size_t blocksWide = size_t(width) / 4;
    const size_t blocksHigh = size_t(height) / 4;
    size_t pixels = 0;
    size_t outBytes = 0;
    size_t needed = 0;
    // The order matters: once width * height is known to fit, the smaller product of the block
    // counts fits too.
    if (__builtin_mul_overflow(size_t(width), size_t(height), &pixels) || __builtin_mul_overflow(pixels, 4, &outBytes)
        || __builtin_mul_overflow(blocksWide * blocksHigh, blockSize, &needed) || needed > blocksLength)
        return false;

    const size_t strideBytes = size_t(width) * 4;
    const unsigned char* block = blocks;
    for (size_t by = 0; by < blocksHigh; ++by) {
        for (size_t bx = 0; bx < blocksWide; ++bx, block += blockSize) {
            // One block row covers four pixel rows and one block 16 bytes across: with width 16,
            // by = 1 and bx = 2 start at byte 256 + 32 = 288.
            unsigned char* target = out + by * 4 * strideBytes + bx * 16;
            // Alpha blocks come first and set only the alpha bytes, so the
            // colour goes in before them.
            decodeColourBlock(block + blockSize - 8, target, strideBytes);
            if (kind == 3)
                decodeExplicitAlphaBlock(block, target, strideBytes);
            else if (kind == 5)
                decodeInterpolatedAlphaBlock(block, target, strideBytes);
        }
    }
    return true;
}

bool decodeS3TC(const unsigned char* blocks, size_t blocksLength, unsigned char* out, int width, int height, int kind)
{
    return decodeBlockLevel(blocks, blocksLength, out, width, height, kind,
                            [kind](const unsigned char* block, unsigned char* target, size_t strideBytes) {
                                decodeS3TCBlock(block, target, strideBytes, kind);
                            });
}

} // namespace kiln
