/*
 * Checks the S3TC, ATITC and ETC1 decoders and the PKM header functions against blocks assembled
 * bit by bit with known results. For the first two, small builders make colour and alpha blocks,
 * case tables pair them with the expected pixels, and one parameterised suite runs both decoders
 * through the same tests by way of a Codec record. ETC1 has its own block builder and tables,
 * because its layout and its decoder's signature differ. Output buffers start filled with 0xAB, so
 * bytes a decoder leaves alone can be recognised.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "kiln/platform/atitc.h"
#include "kiln/platform/etc1.h"
#include "kiln/platform/s3tc.h"
#include "foundation/ByteConcat.h"

using namespace kiln;

namespace {

using Bytes = std::vector<uint8_t>;

struct Texel {
    int r, g, b, a;
};

// Low byte first: 0xF800 is stored as 00 F8.
void appendLE16(Bytes& out, unsigned v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void appendLE64(Bytes& out, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// Every row of the colour block shows palette entries 0, 1, 2, 3 from left to
// right, so each column of the decoded block is one palette entry.
constexpr uint8_t kColumnsShowPalette = 0xE4;

// Eight bytes: two 16-bit colours, then one index byte for each row. The leftmost pixel has the
// lowest two bits, so 0xE4, binary 11 10 01 00, reads 0, 1, 2, 3 from left to right.
Bytes colourBlock(unsigned c0, unsigned c1, uint8_t rowIndices = kColumnsShowPalette)
{
    Bytes b;
    appendLE16(b, c0);
    appendLE16(b, c1);
    b.insert(b.end(), 4, rowIndices);
    return b;
}

// Sixteen 4-bit alphas, pixel 0 in the lowest nibble.
Bytes explicitAlpha(const std::array<int, 16>& nibbles)
{
    // Pixel i lands at bit 4 * i, so the ramp 0, 1, 2, 3 begins with the bytes 10 32. Each value
    // must fit in four bits or it would spill into its neighbour.
    uint64_t bits = 0;
    for (int i = 0; i < 16; ++i)
        bits |= uint64_t(nibbles[i]) << (4 * i);
    Bytes b;
    appendLE64(b, bits);
    return b;
}

// Two endpoint alphas and a 3-bit palette index per pixel.
Bytes interpolatedAlpha(int a0, int a1, const std::array<int, 16>& indices)
{
    // The endpoints fill the low 16 bits and the indices the other 48: pixel 0 sits at bits 16 to
    // 18, pixel 15 at bits 61 to 63. Indices must stay within 0 to 7.
    uint64_t bits = uint64_t(a0) | uint64_t(a1) << 8;
    for (int i = 0; i < 16; ++i)
        bits |= uint64_t(indices[i]) << (16 + 3 * i);
    Bytes b;
    appendLE64(b, bits);
    return b;
}

using testsupport::concat;

constexpr std::array<int, 16> kRamp = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
constexpr std::array<int, 16> kEightIndices = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7};
std::array<int, 16> same(int v)
{
    std::array<int, 16> a;
    a.fill(v);
    return a;
}

// A one-block case: the decoded 4 x 4 pixels are `columns[x]` for their
// column, with the alpha of `alphas[i]` for pixel i where given.
struct BlockCase {
    std::string name;
    // Block format as the decoders number it: 1 is colour alone in 8 bytes, 3 puts explicit alpha
    // in front and 5 interpolated alpha, both making 16 bytes.
    int kind;
    Bytes block;
    std::array<Texel, 4> columns;
    // Either empty or sixteen long. When it is filled, the `a` of the columns is ignored, which is
    // why those cases carry 0 there.
    std::vector<int> alphas;
};

void expectBlock(const BlockCase& c, const std::vector<uint8_t>& out)
{
    for (int i = 0; i < 16; ++i) {
        // All four rows are expected to hold the same colours, since the cases use the default row
        // index byte; only the alpha may vary from row to row.
        const Texel& want = c.columns[i % 4];
        const int alpha = c.alphas.empty() ? want.a : c.alphas[i];
        const uint8_t* px = &out[i * 4];
        EXPECT_EQ(px[0], want.r) << c.name << " pixel " << i << " red";
        EXPECT_EQ(px[1], want.g) << c.name << " pixel " << i << " green";
        EXPECT_EQ(px[2], want.b) << c.name << " pixel " << i << " blue";
        EXPECT_EQ(px[3], alpha) << c.name << " pixel " << i << " alpha";
    }
}

// With factor 17 this widens a 4-bit alpha to 8 bits by repeating the nibble: 8 becomes 136 (0x88)
// and 15 becomes 255.
std::vector<int> times(const std::array<int, 16>& v, int factor)
{
    std::vector<int> out;
    for (int x : v)
        out.push_back(x * factor);
    return out;
}

// The table is in index order: entries 0 and 1 are the two endpoints, the in-between values follow
// from entry 2.
std::vector<int> lookUp(const std::array<int, 16>& indices, const std::array<int, 8>& table)
{
    std::vector<int> out;
    for (int i : indices)
        out.push_back(table[i]);
    return out;
}

// 5:6:5 colours as the decoders widen them: red and blue times 8, green
// with its top bits repeated.
constexpr unsigned kRed565 = 0xF800, kGreen565 = 0x07E0, kBlue565 = 0x001F, kWhite565 = 0xFFFF;

// The expected blends fit a weight of 21/64 for a third, rounded down, so exact thirds would fail
// here. Red to blue gives 248 * 2 * 21 / 64 = 162 and 248 * 21 / 64 = 81. Two equal endpoints of
// 248 blend to 744 * 21 / 64 = 244, and 255 to 251. For kind 1, a first colour not above the
// second selects the three-colour palette, whose entry 2 is the plain average (248 / 2 = 124) and
// entry 3 transparent black.
const std::vector<BlockCase>& s3tcCases()
{
    // Alpha from 255 down to 0 goes in sevenths: 255 * 6 / 7 = 218, 255 * 5 / 7 = 182. Rising from
    // 0 to 255 goes in fifths, 51 at a time, and leaves indices 6 and 7 to the constants 0 and
    // 255. Equal endpoints are expected to follow the first scheme, so 128 comes back for indices
    // 6 and 7 too.
    static const std::vector<BlockCase> cases = {
        {"dxt1 red to blue, four colours", 1, colourBlock(kRed565, kBlue565),
         {{{248, 0, 0, 255}, {0, 0, 248, 255}, {162, 0, 81, 255}, {81, 0, 162, 255}}}, {}},
        {"dxt1 equal colours use three colours and transparent black", 1, colourBlock(kGreen565, kGreen565),
         {{{0, 255, 0, 255}, {0, 255, 0, 255}, {0, 255, 0, 255}, {0, 0, 0, 0}}}, {}},
        {"dxt1 black below white averages", 1, colourBlock(0x0000, kWhite565),
         {{{0, 0, 0, 255}, {248, 255, 248, 255}, {124, 127, 124, 255}, {0, 0, 0, 0}}}, {}},
        {"dxt3 blue with a ramp of explicit alphas", 3, concat(explicitAlpha(kRamp), colourBlock(kBlue565, kBlue565)),
         {{{0, 0, 248, 0}, {0, 0, 248, 0}, {0, 0, 244, 0}, {0, 0, 244, 0}}}, times(kRamp, 17)},
        {"dxt3 never uses the three-colour mode", 3,
         concat(explicitAlpha(same(15)), colourBlock(kGreen565, kGreen565)),
         {{{0, 255, 0, 0}, {0, 255, 0, 0}, {0, 251, 0, 0}, {0, 251, 0, 0}}}, times(same(15), 17)},
        {"dxt5 alpha falling in eighths", 5,
         concat(interpolatedAlpha(255, 0, kEightIndices), colourBlock(kRed565, kRed565)),
         {{{248, 0, 0, 0}, {248, 0, 0, 0}, {244, 0, 0, 0}, {244, 0, 0, 0}}},
         lookUp(kEightIndices, {255, 0, 218, 182, 145, 109, 72, 36})},
        {"dxt5 alpha rising in fifths with 0 and 255", 5,
         concat(interpolatedAlpha(0, 255, kEightIndices), colourBlock(kRed565, kRed565)),
         {{{248, 0, 0, 0}, {248, 0, 0, 0}, {244, 0, 0, 0}, {244, 0, 0, 0}}},
         lookUp(kEightIndices, {0, 255, 51, 102, 153, 204, 0, 255})},
        {"dxt5 equal alphas give that alpha for every index", 5,
         concat(interpolatedAlpha(128, 128, kEightIndices), colourBlock(kRed565, kRed565)),
         {{{248, 0, 0, 0}, {248, 0, 0, 0}, {244, 0, 0, 0}, {244, 0, 0, 0}}}, std::vector<int>(16, 128)},
    };
    return cases;
}

// ATC's first colour is 5:5:5 under a mode flag (bit 15).
constexpr unsigned kRed555 = 0x7C00, kGreen555 = 0x03E0, kBlue555 = 0x001F;

// Here the palette runs in order from the first colour (entry 0) to the second (entry 3), unlike
// S3TC, where entries 0 and 1 are the endpoints. The blends use the same 21/64: first green 251
// and second green 255 give (2 * 251 + 255) * 21 / 64 = 248 for entry 1 and (251 + 2 * 255) * 21 /
// 64 = 249 for entry 2.
const std::vector<BlockCase>& atcCases()
{
    // With bit 15 set, entry 0 is black, entry 2 the first colour, entry 3 the second, and entry 1
    // the first less a quarter of the second: 248 - 62 = 186 for red, 251 - 63 = 188 for green.
    // From a black first colour the subtraction goes below zero and must stop at 0. In the kinds
    // with an alpha block that alpha also covers entry 0, so black comes out opaque at alpha 15.
    static const std::vector<BlockCase> cases = {
        {"rgb pure red", 1, colourBlock(kRed555, kRed565),
         {{{248, 0, 0, 255}, {244, 0, 0, 255}, {244, 0, 0, 255}, {248, 0, 0, 255}}}, {}},
        {"rgb pure green", 1, colourBlock(kGreen555, kGreen565),
         {{{0, 251, 0, 255}, {0, 248, 0, 255}, {0, 249, 0, 255}, {0, 255, 0, 255}}}, {}},
        {"rgb pure blue keeps green at zero", 1, colourBlock(kBlue555, kBlue565),
         {{{0, 0, 248, 255}, {0, 0, 244, 255}, {0, 0, 244, 255}, {0, 0, 248, 255}}}, {}},
        {"rgb mode flag makes entry 0 transparent black", 1, colourBlock(0xFFFF, kWhite565),
         {{{0, 0, 0, 0}, {186, 188, 186, 255}, {248, 251, 248, 255}, {248, 255, 248, 255}}}, {}},
        {"rgb mode flag darkening floors at zero", 1, colourBlock(0x8000, kWhite565),
         {{{0, 0, 0, 0}, {0, 0, 0, 255}, {0, 0, 0, 255}, {248, 255, 248, 255}}}, {}},
        {"explicit alpha ramp", 3, concat(explicitAlpha(kRamp), colourBlock(kRed555, kRed565)),
         {{{248, 0, 0, 0}, {244, 0, 0, 0}, {244, 0, 0, 0}, {248, 0, 0, 0}}}, times(kRamp, 17)},
        {"explicit alpha nibble 8", 3, concat(explicitAlpha(same(8)), colourBlock(kRed555, kRed565)),
         {{{248, 0, 0, 0}, {244, 0, 0, 0}, {244, 0, 0, 0}, {248, 0, 0, 0}}}, std::vector<int>(16, 136)},
        {"explicit alpha over the flagged transparent entry", 3,
         concat(explicitAlpha(same(15)), colourBlock(0xFFFF, kWhite565)),
         {{{0, 0, 0, 0}, {186, 188, 186, 0}, {248, 251, 248, 0}, {248, 255, 248, 0}}}, std::vector<int>(16, 255)},
        {"interpolated alpha 255 to 0, index 7", 5, concat(interpolatedAlpha(255, 0, same(7)), colourBlock(kRed555, kRed565)),
         {{{248, 0, 0, 0}, {244, 0, 0, 0}, {244, 0, 0, 0}, {248, 0, 0, 0}}}, std::vector<int>(16, 36)},
        {"interpolated alpha 0 to 255, index 7", 5, concat(interpolatedAlpha(0, 255, same(7)), colourBlock(kRed555, kRed565)),
         {{{248, 0, 0, 0}, {244, 0, 0, 0}, {244, 0, 0, 0}, {248, 0, 0, 0}}}, std::vector<int>(16, 255)},
        {"interpolated alpha table", 5,
         concat(interpolatedAlpha(255, 0, kEightIndices), colourBlock(kRed555, kRed565)),
         {{{248, 0, 0, 0}, {244, 0, 0, 0}, {244, 0, 0, 0}, {248, 0, 0, 0}}},
         lookUp(kEightIndices, {255, 0, 218, 182, 145, 109, 72, 36})},
    };
    return cases;
}

using LevelDecoder = bool (*)(const unsigned char*, size_t, unsigned char*, int, int, int);

// What the shared tests need to know about one decoder.
struct Codec {
    const char* name;
    LevelDecoder decode;
    // A function rather than a table, so the vector is built on first call and not during static
    // initialisation.
    const std::vector<BlockCase>& (*cases)();
    // Pure red and green as this format writes its first colour: 5:6:5 for S3TC, 5:5:5 for ATITC.
    unsigned red0;
    unsigned green0;
};

const Codec kCodecs[] = {
    {"s3tc", decodeS3TC, s3tcCases, kRed565, kGreen565},
    {"atitc", decodeATITC, atcCases, kRed555, kGreen555},
};

class BlockLevelTest : public testing::TestWithParam<Codec> {};

TEST_P(BlockLevelTest, DecodesHandBuiltBlocksToKnownColours)
{
    for (const BlockCase& c : GetParam().cases()) {
        // 0xAB is 171, a value no case expects, so a channel the decoder failed to write shows up
        // as a mismatch.
        std::vector<uint8_t> out(4 * 4 * 4, 0xAB);
        ASSERT_TRUE(GetParam().decode(c.block.data(), c.block.size(), out.data(), 4, 4, c.kind)) << c.name;
        expectBlock(c, out);
    }
}

// An 8 x 6 level holds one row of two blocks; the last two rows and, in a
// 6-wide level, the last two columns are not the decoder's to write.
TEST_P(BlockLevelTest, WritesWholeBlocksOnlyAndLeavesEdgesUntouched)
{
    const Codec& codec = GetParam();
    // Row indices of 0 pick palette entry 0 throughout, so the second colour has no effect. That
    // lets red0 and green0 stand in both places although ATITC reads its second colour as 5:6:5.
    const Bytes blocks = concat(colourBlock(codec.red0, codec.red0, 0), colourBlock(codec.green0, codec.green0, 0));
    struct Size {
        int width, height;
    };
    // In whole blocks these are 2 x 1, 1 x 1 and none at all. The 3 x 3 level must still report
    // success, with nothing written.
    for (const Size size : {Size{8, 6}, Size{6, 4}, Size{3, 3}}) {
        std::vector<uint8_t> out(size_t(size.width * size.height * 4), 0xAB);
        ASSERT_TRUE(codec.decode(blocks.data(), blocks.size(), out.data(), size.width, size.height, 1));
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                const uint8_t* px = &out[size_t(y * size.width + x) * 4];
                // Dividing and multiplying by 4 rounds down to whole blocks: width 6 gives 4,
                // height 3 gives 0.
                const bool inBlock = x < size.width / 4 * 4 && y < size.height / 4 * 4;
                SCOPED_TRACE(testing::Message() << codec.name << " " << size.width << "x" << size.height << " at " << x
                                                << "," << y);
                if (!inBlock) {
                    EXPECT_EQ(px[0], 0xAB);
                    EXPECT_EQ(px[3], 0xAB);
                } else if (x < 4) {
                    EXPECT_EQ(px[0], 248);
                    EXPECT_EQ(px[1], 0);
                } else {
                    EXPECT_EQ(px[0], 0);
                    // A lower bound serves both formats: full green comes out as 255 from S3TC and
                    // 251 from ATITC.
                    EXPECT_GE(px[1], 248);
                }
            }
        }
    }
}

TEST_P(BlockLevelTest, RefusesShortInputBadKindsAndOverflowingSizes)
{
    const Codec& codec = GetParam();
    const Bytes blocks(4 * 16, 0x55);
    std::vector<uint8_t> out(8 * 8 * 4, 0xAB);
    // Compared after each refused call, so a decoder that wrote some blocks before noticing the
    // problem would fail.
    const std::vector<uint8_t> untouched = out;
    struct Refused {
        const char* why;
        size_t length;
        int width, height, kind;
    };
    // An 8 x 8 level has four blocks, which takes 32 bytes in kind 1 and 64 in kind 5; the first
    // two rows fall one byte below that. Apart from those two, the whole 64-byte buffer is
    // offered, leaving the kind or the size as the reason to refuse.
    const Refused refused[] = {
        {"one byte short of four colour blocks", 4 * 8 - 1, 8, 8, 1},
        {"one byte short of four alpha blocks", 4 * 16 - 1, 8, 8, 5},
        {"unknown kind", blocks.size(), 8, 8, 2},
        {"negative width", blocks.size(), -8, 8, 1},
        {"size overflows", blocks.size(), INT_MAX, INT_MAX, 1},
    };
    for (const Refused& r : refused) {
        EXPECT_FALSE(codec.decode(blocks.data(), r.length, out.data(), r.width, r.height, r.kind))
            << codec.name << ": " << r.why;
        EXPECT_EQ(out, untouched) << codec.name << ": " << r.why;
    }
    // The counterpart of the first row: 32 bytes pass where 31 did not, which places the limit
    // exactly.
    EXPECT_TRUE(codec.decode(blocks.data(), 4 * 8, out.data(), 8, 8, 1)) << "exactly enough input";
}

// The codec's name becomes the suffix of the test name, so it has to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Decoders, BlockLevelTest, testing::ValuesIn(kCodecs),
                         [](const testing::TestParamInfo<Codec>& param) { return std::string(param.param.name); });

// ETC1 ------------------------------------------------------------------

// An 8-byte ETC1 block from its base-colour bytes, control byte (table
// codewords, differential and flip bits) and the two index bit planes.
Bytes etcBlock(uint8_t r, uint8_t g, uint8_t b, uint8_t control, uint16_t msb = 0, uint16_t lsb = 0)
{
    // The index planes are stored high byte first, the reverse of the little-endian blocks above.
    return {r, g, b, control, uint8_t(msb >> 8), uint8_t(msb), uint8_t(lsb >> 8), uint8_t(lsb)};
}

constexpr uint8_t kFlip = 0x01;
constexpr uint8_t kDifferential = 0x02;
// Each half has a three-bit table number, the first in bits 5 to 7 and the second in bits 2 to 4;
// codewords(1, 7) is 0x3C. The two lowest bits stay free for the flags.
uint8_t codewords(int first, int second)
{
    return uint8_t(first << 5 | second << 2);
}

struct Rgb {
    int r, g, b;
};

struct EtcCase {
    std::string name;
    Bytes block;
    // Colour of each pixel, rows first.
    std::array<Rgb, 16> pixels;
};

// Unflipped, the first half is the two left columns; flipped, it is the two top rows.
std::array<Rgb, 16> halves(Rgb first, Rgb second, bool flipped)
{
    std::array<Rgb, 16> p;
    for (int i = 0; i < 16; ++i)
        p[i] = ((flipped ? i / 4 : i % 4) < 2) ? first : second;
    return p;
}

std::array<Rgb, 16> byColumn(const std::array<int, 4>& grey)
{
    std::array<Rgb, 16> p;
    for (int i = 0; i < 16; ++i)
        p[i] = {grey[i % 4], grey[i % 4], grey[i % 4]};
    return p;
}

std::array<Rgb, 16> byRow(const std::array<int, 4>& grey)
{
    std::array<Rgb, 16> p;
    for (int i = 0; i < 16; ++i)
        p[i] = {grey[i / 4], grey[i / 4], grey[i / 4]};
    return p;
}

// In individual mode each colour byte holds one nibble per half, so red 0xF0 is 255 in the first
// and 0 in the second. Table 0 with index 0 then adds 2, and results are clamped to 255.
const std::vector<EtcCase>& etcCases()
{
    // The differential case, traced: 0xFC is 31 with delta -4, so the second red is 27, widened to
    // 222, and 222 + 183 clamps to 255. Second green is 3, widened to 24, giving 207. Blue 16
    // widens to 132, giving 149 and a clamped 255. Index bits count down the columns, pixel (x, y)
    // at bit 4 * x + y: planes 0xFF00 and 0xF0F0 give columns 0 to 3 the indices 0 to 3, and
    // 0x1111 marks the top row.
    static const std::vector<EtcCase> cases = {
        {"all zero bytes", etcBlock(0, 0, 0, 0), halves({2, 2, 2}, {2, 2, 2}, false)},
        {"individual halves side by side", etcBlock(0xF0, 0x0F, 0x00, 0), halves({255, 2, 2}, {2, 255, 2}, false)},
        {"individual halves stacked by the flip bit", etcBlock(0xF0, 0x0F, 0x00, kFlip),
         halves({255, 2, 2}, {2, 255, 2}, true)},
        // Red 31 then -4, green 0 then +3, blue 16 then 0; index 1 everywhere
        // takes the large positive modifier of each half's table (17, 183).
        {"differential with deltas and clamping", etcBlock(0xFC, 0x03, 0x80, kDifferential | codewords(1, 7), 0, 0xFFFF),
         halves({255, 17, 149}, {255, 207, 255}, false)},
        {"differential stacked", etcBlock(0xFC, 0x03, 0x80, kDifferential | codewords(1, 7) | kFlip, 0, 0xFFFF),
         halves({255, 17, 149}, {255, 207, 255}, true)},
        // Grey 136: indices 0, 1, 2, 3 by column add +2, +8, -2, -8.
        {"pixel indices run down the columns", etcBlock(0x88, 0x88, 0x88, 0, 0xFF00, 0xF0F0),
         byColumn({138, 144, 134, 128})},
        {"the lowest bit of each column is its top row", etcBlock(0x88, 0x88, 0x88, 0, 0, 0x1111),
         byRow({144, 138, 138, 138})},
    };
    return cases;
}

TEST(ETC1DecodeTest, DecodesHandBuiltBlocksToKnownColours)
{
    for (const EtcCase& c : etcCases()) {
        std::vector<uint8_t> out(4 * 4 * 3, 0xAB);
        // The last two arguments are bytes per pixel and bytes per row. Success is 0 here, not
        // true.
        ASSERT_EQ(decodeETC1Image(c.block.data(), c.block.size(), out.data(), 4, 4, 3, 12), 0) << c.name;
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(out[i * 3 + 0], c.pixels[i].r) << c.name << " pixel " << i;
            EXPECT_EQ(out[i * 3 + 1], c.pixels[i].g) << c.name << " pixel " << i;
            EXPECT_EQ(out[i * 3 + 2], c.pixels[i].b) << c.name << " pixel " << i;
        }
    }
}

TEST(ETC1DecodeTest, WritesRGB565LowByteFirst)
{
    const Bytes block = etcBlock(0xF0, 0x0F, 0x00, 0);
    std::vector<uint8_t> out(4 * 4 * 2, 0xAB);
    ASSERT_EQ(decodeETC1Image(block.data(), block.size(), out.data(), 4, 4, 2, 8), 0);
    // (255, 2, 2) on the left, (2, 255, 2) on the right.
    EXPECT_EQ(out[0], 0x00);
    // Red 255 keeps five bits and the 2s vanish, giving 0xF800, stored as 00 F8. Bytes 6 and 7 are
    // the fourth pixel, in the green half: 0x07E0.
    EXPECT_EQ(out[1], 0xF8);
    EXPECT_EQ(out[6], 0xE0);
    EXPECT_EQ(out[7], 0x07);
}

// A 5 x 3 image takes two blocks and writes three rows of five pixels; the
// rest of each stride and the rows below stay as they were.
TEST(ETC1DecodeTest, CutsEdgeBlocksToTheImage)
{
    const Bytes blocks = concat(etcBlock(0, 0, 0, 0), etcBlock(0xFF, 0xFF, 0xFF, 0));
    // Four spare bytes after each row, and a fourth row in the buffer, reveal writes beyond the
    // image.
    const int stride = 5 * 3 + 4;
    std::vector<uint8_t> out(size_t(stride) * 4, 0xAB);
    ASSERT_EQ(decodeETC1Image(blocks.data(), blocks.size(), out.data(), 5, 3, 3, stride), 0);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < stride; ++x) {
            const uint8_t byte = out[size_t(y * stride + x)];
            if (y == 3 || x >= 15)
                EXPECT_EQ(byte, 0xAB) << x << "," << y;
            else
                EXPECT_EQ(byte, x < 12 ? 2 : 255) << x << "," << y;
        }
    }
}

TEST(ETC1DecodeTest, RefusesBadArgumentsWithoutWriting)
{
    const Bytes blocks(4 * 8, 0);
    std::vector<uint8_t> out(8 * 8 * 3, 0xAB);
    const std::vector<uint8_t> untouched = out;
    struct Call {
        const char* why;
        size_t length;
        int width, height, pixelSize, stride, result;
    };
    // 8 x 8 needs four blocks, 32 bytes, and 24 bytes per row at three bytes a pixel. 5 x 5 also
    // takes four blocks, since partial blocks are stored whole. An empty image is no error: height
    // 0 returns 0.
    const Call calls[] = {
        {"pixel size 4", blocks.size(), 8, 8, 4, 32, -1},
        {"one byte short", blocks.size() - 1, 8, 8, 3, 24, -1},
        {"blocks round up: 5 x 5 needs four", 3 * 8, 5, 5, 3, 15, -1},
        {"stride shorter than a row", blocks.size(), 8, 8, 3, 23, -1},
        {"negative height", blocks.size(), 8, -4, 3, 24, -1},
        {"size overflows", blocks.size(), INT_MAX, INT_MAX, 3, INT_MAX, -1},
        {"height 0 writes nothing", blocks.size(), 8, 0, 3, 24, 0},
    };
    for (const Call& c : calls) {
        EXPECT_EQ(decodeETC1Image(blocks.data(), c.length, out.data(), c.width, c.height, c.pixelSize, c.stride),
                  c.result)
            << c.why;
        EXPECT_EQ(out, untouched) << c.why;
    }
}

Bytes pkmHeader(unsigned encodedWidth, unsigned encodedHeight, unsigned width, unsigned height, unsigned format = 0,
                const char* magic = "PKM 10")
{
    // Takes exactly six characters of magic; the five 16-bit fields that follow, high byte first,
    // bring the header to 16 bytes.
    Bytes h(magic, magic + 6);
    for (unsigned v : {format, encodedWidth, encodedHeight, width, height}) {
        h.push_back(uint8_t(v >> 8));
        h.push_back(uint8_t(v));
    }
    return h;
}

TEST(PKMHeaderTest, ChecksMagicFormatAndSizes)
{
    struct Case {
        const char* name;
        Bytes header;
        bool valid;
    };
    const Bytes valid = pkmHeader(8, 8, 8, 8);
    // The encoded size may exceed the image by 0 to 3, the padding up to a multiple of 4: 9 x 5 is
    // stored as 12 x 8, while 12 for a width of 8 is a block too many.
    const Case cases[] = {
        {"exact multiple of 4", pkmHeader(8, 8, 8, 8), true},
        {"encoded three more", pkmHeader(12, 8, 9, 5), true},
        {"encoded width four more", pkmHeader(12, 8, 8, 8), false},
        {"encoded height four more", pkmHeader(8, 12, 8, 8), false},
        {"encoded smaller than the image", pkmHeader(8, 8, 9, 8), false},
        {"format 1", pkmHeader(8, 8, 8, 8, 1), false},
        {"other version", pkmHeader(8, 8, 8, 8, 0, "PKM 20"), false},
        {"shorter than a header", Bytes(valid.begin(), valid.end() - 1), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isValidPKMHeader(c.header.data(), c.header.size()), c.valid) << c.name;

    // 513 is 0x0201, so swapped bytes would read 258, and the differing encoded sizes expose a
    // read from the wrong field.
    const Bytes header = pkmHeader(516, 260, 513, 257);
    EXPECT_EQ(getPKMWidth(header.data()), 513u);
    EXPECT_EQ(getPKMHeight(header.data()), 257u);
}

} // namespace
