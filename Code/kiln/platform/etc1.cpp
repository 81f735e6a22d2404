/*
 * Checks PKM headers and decodes ETC1 blocks in software to RGB888 or RGB565. decodeETC1Image
 * validates its arguments before writing, then walks the blocks row by row; decodeBlock expands
 * each one into a 4 x 4 scratch buffer, from which only the pixels inside the image are copied
 * out. The decoder does not look at the PKM header, so its input must start at the first block.
 */
#include "kiln/platform/etc1.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kiln {

namespace {

unsigned readBE16(const unsigned char* p)
{
    return unsigned(p[0]) << 8 | p[1];
}

// The intensity modifiers of each table codeword for pixel indices 0 to 3.
constexpr int kModifiers[8][4] = {
    {2, 8, -2, -8},     {5, 17, -5, -17},   {9, 29, -9, -29},   {13, 42, -13, -42},
    {18, 60, -18, -60}, {24, 80, -24, -80}, {33, 106, -33, -106}, {47, 183, -47, -183},
};

struct Rgb {
    int r, g, b;
};

// One 8-byte block into 4 x 4 R, G, B pixels, rows first.
void decodeBlock(const unsigned char* block, uint8_t pixels[4][4][3])
{
    const bool differential = block[3] & 2;
    const bool flipped = block[3] & 1;
    Rgb base[2];
    if (differential) {
        // 5-bit first colour, second colour as a signed 3-bit delta from it.
        auto expand5 = [](int v) { return (v << 3) | (v >> 2); };
        // The xor and subtraction sign-extend the low three bits, so 7 becomes -1. Byte 0x87 holds
        // 16 with delta -1 and gives 15.
        auto second = [](int byte) { return ((byte >> 3) + (((byte & 7) ^ 4) - 4)) & 0x1F; };
        base[0] = {expand5(block[0] >> 3), expand5(block[1] >> 3), expand5(block[2] >> 3)};
        base[1] = {expand5(second(block[0])), expand5(second(block[1])), expand5(second(block[2]))};
    } else {
        // Repeating the four bits spans the full range: 0xA becomes 0xAA and 0xF becomes 0xFF.
        auto expand4 = [](int v) { return (v << 4) | v; };
        base[0] = {expand4(block[0] >> 4), expand4(block[1] >> 4), expand4(block[2] >> 4)};
        base[1] = {expand4(block[0] & 0xF), expand4(block[1] & 0xF), expand4(block[2] & 0xF)};
    }
    // Each half of the block has its own table: the top three bits of byte 3 pick the first, the
    // next three the second.
    const int* tables[2] = {kModifiers[block[3] >> 5], kModifiers[(block[3] >> 2) & 7]};
    const unsigned msb = readBE16(block + 4);
    const unsigned lsb = readBE16(block + 6);

    for (int x = 0; x < 4; ++x) {
        for (int y = 0; y < 4; ++y) {
            // Pixel indices run down the columns.
            const int bit = x * 4 + y;
            // The high bit selects the sign and the low bit the larger step: in table 0, index 3
            // gives -8.
            const int index = int(((msb >> bit) & 1) << 1 | ((lsb >> bit) & 1));
            // A flipped block is split into top and bottom halves, any other into left and right.
            const int half = (flipped ? y : x) >= 2 ? 1 : 0;
            const int modifier = tables[half][index];
            uint8_t* px = pixels[y][x];
            // Base plus modifier can leave the byte range: 250 + 42 is held at 255.
            px[0] = uint8_t(std::clamp(base[half].r + modifier, 0, 255));
            px[1] = uint8_t(std::clamp(base[half].g + modifier, 0, 255));
            px[2] = uint8_t(std::clamp(base[half].b + modifier, 0, 255));
        }
    }
}

} // namespace

bool isValidPKMHeader(const unsigned char* data, size_t length)
{
    // The length test must come first, as the later reads reach byte 15 unchecked.
    if (!data || length < kPKMHeaderSize || std::memcmp(data, "PKM 10", 6) != 0 || readBE16(data + 6) != 0)
        return false;
    const unsigned encodedWidth = readBE16(data + 8);
    const unsigned encodedHeight = readBE16(data + 10);
    const unsigned width = getPKMWidth(data);
    const unsigned height = getPKMHeight(data);
    // A width of 5 is encoded as 8, a difference of 3. The comparison before each subtraction
    // keeps the unsigned result from wrapping.
    return encodedWidth >= width && encodedWidth - width <= 3 && encodedHeight >= height
        && encodedHeight - height <= 3;
}

unsigned getPKMWidth(const unsigned char* header)
{
    return readBE16(header + 12);
}

unsigned getPKMHeight(const unsigned char* header)
{
    return readBE16(header + 14);
}

int decodeETC1Image(const unsigned char* blocks, size_t blocksLength, unsigned char* out, int width, int height,
                    int pixelSize, int stride)
{
    if ((pixelSize != 2 && pixelSize != 3) || width < 0 || height < 0)
        return -1;
    // Rounds up, so a width of 5 takes two blocks.
    const size_t blocksWide = (size_t(width) + 3) / 4;
    const size_t blocksHigh = (size_t(height) + 3) / 4;
    size_t needed = 0;
    // A negative stride is caught before the cast to size_t would make it huge. With no rows the
    // stride does not matter.
    if (__builtin_mul_overflow(blocksWide * blocksHigh, size_t(8), &needed) || needed > blocksLength
        || (height > 0 && stride < 0) || (height > 0 && size_t(stride) < size_t(width) * size_t(pixelSize)))
        return -1;

    uint8_t pixels[4][4][3];
    const unsigned char* block = blocks;
    for (size_t by = 0; by < blocksHigh; ++by) {
        for (size_t bx = 0; bx < blocksWide; ++bx, block += 8) {
            decodeBlock(block, pixels);
            // Cuts edge blocks to the image: at width 5 the second block supplies one column.
            const size_t rows = std::min<size_t>(4, size_t(height) - by * 4);
            const size_t columns = std::min<size_t>(4, size_t(width) - bx * 4);
            for (size_t y = 0; y < rows; ++y) {
                unsigned char* px = out + (by * 4 + y) * size_t(stride) + bx * 4 * size_t(pixelSize);
                for (size_t x = 0; x < columns; ++x, px += pixelSize) {
                    const uint8_t* c = pixels[y][x];
                    if (pixelSize == 3) {
                        px[0] = c[0];
                        px[1] = c[1];
                        px[2] = c[2];
                    } else {
                        // Green's six bits straddle the two bytes: 100 becomes 25, whose low three
                        // bits (1) go to the top of the first byte and high three (3) to the
                        // bottom of the second.
                        px[0] = uint8_t(((c[1] / 4) & 7) * 32 + c[2] / 8);
                        px[1] = uint8_t((c[0] & 0xF8) + c[1] / 32);
                    }
                }
            }
        }
    }
    return 0;
}

} // namespace kiln
