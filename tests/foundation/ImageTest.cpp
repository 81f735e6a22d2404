// Image decoding: every checked-in fixture decodes to the expected pixels,
// damaged copies are refused without reading past the buffer, and saved
// images read back.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <tiffio.h>
#include <webp/encode.h>

#include "kiln/platform/FileUtils.h"
#include "kiln/platform/Image.h"
#include "kiln/platform/TGAlib.h"
#include "support/TempDir.h"
#include "support/SourcePaths.h"
#include "foundation/ByteConcat.h"

namespace {

namespace fs = std::filesystem;
using kiln::Image;
using kiln::PixelFormat;
using Bytes = std::vector<unsigned char>;

fs::path fixtureFolder() { return testsupport::fixturesFolder() / "images"; }

// A file that can't be opened gives an empty vector, so a missing fixture surfaces later as a
// failed decode.
Bytes readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The picture every uncompressed fixture holds (see make_image_fixtures.py).
struct Rgba {
    unsigned char r, g, b, a;
};
// Each channel varies differently with x and y, so swapped channels or flipped rows change the
// result. Within 4 x 4 all values fit a byte: (3, 3) gives 190, 200, 126, 135. Larger coordinates
// may wrap, which is harmless for the 8 x 8 fixtures, as their SOLID layout ignores this value.
Rgba pattern(int x, int y)
{
    return {static_cast<unsigned char>(10 + 60 * x), static_cast<unsigned char>(20 + 60 * y),
            static_cast<unsigned char>(30 + 16 * (x + y)), static_cast<unsigned char>(255 - 20 * (x + y))};
}

// Decodes from an exact-size heap copy, so that a read past the end is
// caught by the address sanitizer.
bool decode(Image& image, const Bytes& bytes)
{
    // At least one byte is requested because malloc(0) may return null. The length passed on is
    // still the true one, so an empty input reaches the decoder as zero bytes.
    auto* copy = static_cast<unsigned char*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
    if (!bytes.empty()) {
        std::memcpy(copy, bytes.data(), bytes.size());
    }
    const bool ok = image.initWithImageData(copy, static_cast<ssize_t>(bytes.size()));
    // Freed before the caller looks at the image, so an image that kept a pointer into its input
    // would be caught reading freed memory.
    std::free(copy);
    return ok;
}

// Says how a fixture's expected pixels follow from the pattern: the channels it keeps, a palette
// or grey step chosen by position, or one repeated colour.
enum class Layout { RGBA, RGB, GREY, GREY_ALPHA, PALETTE, GREY2, SOLID };

struct Fixture {
    const char* file;
    Image::Format fileType;
    PixelFormat format;
    int width;
    int height;
    Layout layout;
    // True when the decoded data starts with the bottom row of the picture.
    bool bottomRowFirst;
    Bytes solid; // one pixel, for Layout::SOLID
};

// The first level's pixels the fixture must decode to.
Bytes expectedPixels(const Fixture& f)
{
    // The entries have different alpha values, so a lost or misplaced transparency table changes
    // the result.
    static const Rgba palette[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 128}, {255, 255, 255, 0}};
    Bytes out;
    for (int row = 0; row < f.height; ++row) {
        // Turns an output row into a picture row. With height 4 and the bottom row first, output
        // row 0 is y = 3.
        const int y = f.bottomRowFirst ? f.height - 1 - row : row;
        for (int x = 0; x < f.width; ++x) {
            const Rgba p = pattern(x, y);
            switch (f.layout) {
            case Layout::RGBA: out.insert(out.end(), {p.r, p.g, p.b, p.a}); break;
            case Layout::RGB: out.insert(out.end(), {p.r, p.g, p.b}); break;
            case Layout::GREY: out.push_back(p.r); break;
            case Layout::GREY_ALPHA: out.insert(out.end(), {p.r, p.a}); break;
            case Layout::PALETTE: {
                const Rgba c = palette[(x + y) % 4];
                out.insert(out.end(), {c.r, c.g, c.b, c.a});
                break;
            }
            // Two-bit grey spread over the full byte range: 0, 1, 2, 3 become 0, 85, 170, 255.
            case Layout::GREY2: out.push_back(static_cast<unsigned char>(85 * ((x + y) % 4))); break;
            case Layout::SOLID: out.insert(out.end(), f.solid.begin(), f.solid.end()); break;
            }
        }
    }
    return out;
}

const std::vector<Fixture>& fixtures()
{
    using F = Image::Format;
    using P = PixelFormat;
    // A local static is built on first use, so it is ready when the test suite below is
    // instantiated. The TGA rows expect the bottom row first whether or not the file is stored top
    // first.
    static const std::vector<Fixture> all = {
        {"grey.png", F::PNG, P::I8, 4, 4, Layout::GREY, false, {}},
        {"grey2.png", F::PNG, P::I8, 4, 4, Layout::GREY2, false, {}},
        {"grey_alpha.png", F::PNG, P::AI88, 4, 4, Layout::GREY_ALPHA, false, {}},
        {"rgb.png", F::PNG, P::RGB888, 4, 4, Layout::RGB, false, {}},
        {"rgba.png", F::PNG, P::RGBA8888, 4, 4, Layout::RGBA, false, {}},
        {"rgba16.png", F::PNG, P::RGBA8888, 4, 4, Layout::RGBA, false, {}},
        {"palette_trns.png", F::PNG, P::RGBA8888, 4, 4, Layout::PALETTE, false, {}},
        {"rgba.png.gz", F::PNG, P::RGBA8888, 4, 4, Layout::RGBA, false, {}},
        {"rgba.png.ccz", F::PNG, P::RGBA8888, 4, 4, Layout::RGBA, false, {}},
        {"type2_32.tga", F::TGA, P::RGBA8888, 4, 4, Layout::RGBA, true, {}},
        {"type2_32_top.tga", F::TGA, P::RGBA8888, 4, 4, Layout::RGBA, true, {}},
        {"type2_24.tga", F::TGA, P::RGB888, 4, 4, Layout::RGB, true, {}},
        {"type2_24_top.tga", F::TGA, P::RGB888, 4, 4, Layout::RGB, true, {}},
        {"type3_8.tga", F::TGA, P::I8, 4, 4, Layout::GREY, true, {}},
        {"type3_8_top.tga", F::TGA, P::I8, 4, 4, Layout::GREY, true, {}},
        {"type10_24.tga", F::TGA, P::RGB888, 4, 4, Layout::RGB, true, {}},
        {"type10_24_top.tga", F::TGA, P::RGB888, 4, 4, Layout::RGB, true, {}},
        {"v2_rgba8888.pvr", F::PVR, P::RGBA8888, 4, 4, Layout::RGBA, false, {}},
        {"v3_rgba8888.pvr", F::PVR, P::RGBA8888, 4, 4, Layout::RGBA, false, {}},
        {"etc1.pkm", F::ETC, P::RGB888, 4, 4, Layout::SOLID, false, {2, 2, 2}},
        {"dxt1.dds", F::S3TC, P::RGBA8888, 8, 8, Layout::SOLID, false, {248, 0, 0, 255}},
        {"dxt3.dds", F::S3TC, P::RGBA8888, 8, 8, Layout::SOLID, false, {0, 255, 0, 136}},
        {"dxt5.dds", F::S3TC, P::RGBA8888, 8, 8, Layout::SOLID, false, {0, 0, 248, 200}},
        // A pure red ATC block comes out red: bytes in R, G, B, A order.
        {"atc_rgb.ktx", F::ATITC, P::RGBA8888, 8, 8, Layout::SOLID, false, {248, 0, 0, 255}},
    };
    return all;
}

class ImageFixtureTest : public ::testing::TestWithParam<Fixture> {};

TEST_P(ImageFixtureTest, DecodesToTheExpectedPixels)
{
    const Fixture& f = GetParam();
    Image image;
    ASSERT_TRUE(decode(image, readFile(fixtureFolder() / f.file)));
    EXPECT_EQ(image.getFileType(), f.fileType);
    EXPECT_EQ(image.getRenderFormat(), f.format);
    EXPECT_EQ(image.getWidth(), f.width);
    EXPECT_EQ(image.getHeight(), f.height);
    const Bytes expected = expectedPixels(f);
    // At least, not exactly, because the data may go on with smaller mipmap levels. The check is
    // fatal since the next line reads that many bytes.
    ASSERT_GE(image.getDataLen(), static_cast<ssize_t>(expected.size()));
    EXPECT_EQ(Bytes(image.getData(), image.getData() + expected.size()), expected);
}

// A copy cut short anywhere is refused. Run-length TGA data is the one
// exception: an early end of the packets is accepted and the rest stays
// blank.
TEST_P(ImageFixtureTest, TruncatedCopiesAreRefused)
{
    const Fixture& f = GetParam();
    const Bytes bytes = readFile(fixtureFolder() / f.file);
    // A search anchored at position 0, so this is a "starts with" test on the file name.
    const bool runLength = std::string(f.file).rfind("type10", 0) == 0;
    // Runs from an empty file to one byte short; the complete file is covered by the test above.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        Image image;
        const Bytes part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        const bool ok = decode(image, part);
        // 18 bytes is the length of a TGA header. Below that, even a run-length file must be
        // refused.
        if (runLength && cut >= 18) {
            EXPECT_TRUE(ok) << "cut at " << cut;
        } else {
            EXPECT_FALSE(ok) << f.file << " cut at " << cut;
            // A failed load must leave no half-filled pixel data behind.
            EXPECT_EQ(image.getData(), nullptr);
        }
    }
}

// Any single damaged byte is either refused or decodes to a consistent
// image; never a crash or a read past the buffer.
TEST_P(ImageFixtureTest, CorruptedBytesNeverReadPastTheBuffer)
{
    const Fixture& f = GetParam();
    const Bytes bytes = readFile(fixtureFolder() / f.file);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // For each byte in turn: all bits flipped, then the top bit, then the lowest. These give
        // wild values, sign or size jumps, and off-by-one values.
        for (unsigned char mask : {0xFF, 0x80, 0x01}) {
            Bytes damaged = bytes;
            damaged[i] ^= mask;
            Image image;
            // Both outcomes are allowed, so the checks inside cover only images that were
            // accepted. Bad reads are left to the sanitizer and the exact-size copy in decode.
            if (decode(image, damaged)) {
                EXPECT_NE(image.getData(), nullptr);
                EXPECT_GT(image.getDataLen(), 0);
                EXPECT_GT(image.getWidth(), 0);
                EXPECT_GT(image.getHeight(), 0);
                EXPECT_LE(image.getWidth(), Image::maxImageSize());
            }
        }
    }
}

// GoogleTest allows only letters, digits and underscores in parameter names, so "rgba.png.gz"
// becomes "rgba_png_gz". Names must stay distinct after the change.
INSTANTIATE_TEST_SUITE_P(Fixtures, ImageFixtureTest, ::testing::ValuesIn(fixtures()),
                         [](const ::testing::TestParamInfo<Fixture>& param) {
                             std::string name = param.param.file;
                             for (char& c : name) {
                                 // The cast matters because isalnum is undefined for negative
                                 // values, which a plain char can hold.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

TEST(ImageFormatTest, DetectionNeedsEnoughBytes)
{
    // A complete eight-byte PNG signature with nothing after it isn't enough; one more byte makes
    // it count. The JPEG pair below draws the same line between four and five bytes.
    const unsigned char png8[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    const unsigned char png9[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0};
    const unsigned char jpeg4[] = {0xFF, 0xD8, 0xFF, 0xE0};
    const unsigned char jpeg5[] = {0xFF, 0xD8, 0xFF, 0xE0, 0};
    const unsigned char tiffBig[] = {'M', 'M', 0, 0x2A, 0};
    const unsigned char dds[] = {'D', 'D', 'S', ' '};
    EXPECT_EQ(Image::detectFormat(png8, sizeof png8), Image::Format::UNDETECTED);
    EXPECT_EQ(Image::detectFormat(png9, sizeof png9), Image::Format::PNG);
    EXPECT_EQ(Image::detectFormat(jpeg4, sizeof jpeg4), Image::Format::UNDETECTED);
    EXPECT_EQ(Image::detectFormat(jpeg5, sizeof jpeg5), Image::Format::JPG);
    EXPECT_EQ(Image::detectFormat(tiffBig, sizeof tiffBig), Image::Format::TIFF);
    EXPECT_EQ(Image::detectFormat(dds, sizeof dds), Image::Format::S3TC);

    // The short PNG signature falls through to the TGA reader, which refuses it.
    Image image;
    EXPECT_FALSE(decode(image, Bytes(png8, png8 + sizeof png8)));
    // A null pointer with a length and a valid pointer without one are both refused.
    EXPECT_FALSE(image.initWithImageData(nullptr, 10));
    EXPECT_FALSE(image.initWithImageData(png9, 0));
}

TEST(ImageFormatTest, FilesAreReadThroughTheFileUtilities)
{
    const std::string path = (fixtureFolder() / "rgba.png").string();
    Image image;
    ASSERT_TRUE(image.initWithImageFile(path));
    EXPECT_EQ(image.getFilePath(), path);
    EXPECT_EQ(image.getWidth(), 4);
    // The thread-safe variant must accept the same path.
    Image threadSafe;
    EXPECT_TRUE(threadSafe.initWithImageFileThreadSafe(path));
    Image missing;
    EXPECT_FALSE(missing.initWithImageFile((fixtureFolder() / "no-such-image.png").string()));
}

// A wrapper that does not unpack is a failed load, whatever the bytes inside.
TEST(ImageFormatTest, BrokenWrappersAreRefused)
{
    const Bytes tga = readFile(fixtureFolder() / "type3_8.tga");
    Bytes notGzip = {0x1F, 0x8B};
    // Everything but the first two bytes is still the TGA file, with its image type in byte 2, so
    // a loader that fell back to the raw bytes after a failed unpack would have something to read.
    notGzip.insert(notGzip.end(), tga.begin() + 2, tga.end());
    Image image;
    EXPECT_FALSE(decode(image, notGzip));

    Bytes ccz = readFile(fixtureFolder() / "rgba.png.ccz");
    ccz[5] = 1; // compression type other than zlib
    EXPECT_FALSE(decode(image, ccz));
}

TEST(ImageFormatTest, MipmapLevelsOfAPvrFilePointIntoItsData)
{
    Image image;
    ASSERT_TRUE(decode(image, readFile(fixtureFolder() / "v2_rgba8888.pvr")));
    // Levels of 4 x 4, 2 x 2 and 1 x 1 pixels at 4 bytes each take 64, 16 and 4 bytes. The third
    // therefore starts at 64 + 16 = 80.
    ASSERT_EQ(image.getNumberOfMipmaps(), 3);
    EXPECT_EQ(image.getMipmaps()[0].address, image.getData());
    EXPECT_EQ(image.getMipmaps()[0].len, 64);
    EXPECT_EQ(image.getMipmaps()[1].len, 16);
    EXPECT_EQ(image.getMipmaps()[2].len, 4);
    EXPECT_EQ(image.getMipmaps()[2].address, image.getData() + 80);
    // Version 2 files do not say whether alpha is premultiplied; version 3 do.
    EXPECT_FALSE(image.isPremultipliedAlphaKnown());
    EXPECT_TRUE(image.hasAlpha());
    EXPECT_FALSE(image.isCompressed());

    Image v3;
    ASSERT_TRUE(decode(v3, readFile(fixtureFolder() / "v3_rgba8888.pvr")));
    EXPECT_TRUE(v3.isPremultipliedAlphaKnown());
    EXPECT_TRUE(v3.hasPremultipliedAlpha());
    // This file holds one level: 4 x 4 x 4 bytes.
    EXPECT_EQ(v3.getDataLen(), 64);
}

// Builds the fields the reader needs and leaves the rest of the 52 bytes zero. Callers append the
// pixel data themselves, so the stated length and the real one can disagree.
Bytes pvr2Header(uint32_t width, uint32_t height, uint32_t type, uint32_t dataLength)
{
    Bytes header(52, 0);
    // Height comes before width in this header, the reverse of the parameter order. The words are
    // copied in the host's byte order.
    const uint32_t words[] = {52, height, width, 0, type, dataLength, 32};
    std::memcpy(header.data(), words, sizeof words);
    std::memcpy(header.data() + 44, "PVR!", 4);
    return header;
}

// Without a GL context the device reports no PVRTC, BGRA8888 or
// non-power-of-two support.
TEST(ImageFormatTest, PvrFilesTheDeviceCannotTakeAreRefused)
{
    struct Case {
        const char* what;
        uint32_t width, height, type, dataLength;
        // Bytes really appended, separate from the length in the header. One row claims 64 and
        // supplies 63. Another supplies 70, which leaves 6 after the 64-byte first level where the
        // next needs 16.
        size_t actualData;
    };
    const Case cases[] = {
        {"PVRTC 4 bits", 256, 256, 0x19, 32768, 32768},
        {"PVRTC 2 bits", 8, 8, 0x18, 32, 32},
        {"BGRA8888", 4, 4, 0x1A, 64, 64},
        {"not a power of two", 3, 4, 0x12, 48, 48},
        {"unknown pixel type", 4, 4, 0x14, 64, 64},
        {"data length past the file", 4, 4, 0x12, 64, 63},
        {"last level cut short", 4, 4, 0x12, 70, 70},
        {"wider than a texture can be", 32768, 1, 0x12, 4, 4},
    };
    for (const Case& c : cases) {
        Bytes file = pvr2Header(c.width, c.height, c.type, c.dataLength);
        // The filler value has no bearing on the outcome: these rows are to be refused for what
        // the header says or for their size.
        file.resize(file.size() + c.actualData, 0x7F);
        Image image;
        EXPECT_FALSE(decode(image, file)) << c.what;
    }
}

TEST(ImageFormatTest, PvrV3MetadataMustLieWithinTheFile)
{
    Bytes file = readFile(fixtureFolder() / "v3_rgba8888.pvr");
    // Chosen so that 32-bit arithmetic would overflow: 0xFFFFFFF0 + 52 wraps to 36, which looks
    // like a position inside the file. The field is the last word of the 52-byte header.
    const uint32_t hugeMetadata = 0xFFFFFFF0;
    std::memcpy(file.data() + 48, &hugeMetadata, 4);
    Image image;
    EXPECT_FALSE(decode(image, file));
}

// A square image with all-zero blocks. Size is written twice, as height and as width, and the
// block data starts after the 128 bytes of magic and header.
Bytes ddsFile(const char* fourcc, uint32_t size, uint32_t levels, size_t blockBytes)
{
    Bytes file(128, 0);
    std::memcpy(file.data(), "DDS ", 4);
    std::memcpy(file.data() + 12, &size, 4);
    std::memcpy(file.data() + 16, &size, 4);
    std::memcpy(file.data() + 28, &levels, 4);
    std::memcpy(file.data() + 84, fourcc, 4);
    file.resize(128 + blockBytes, 0);
    return file;
}

TEST(ImageFormatTest, DdsLevelsDecodeIntoConsecutiveBuffers)
{
    // 16, 8, 4, 2 and 1 pixels square: 16 + 4 + 1 + 1 + 1 blocks of 8 bytes.
    Image image;
    // The 2 and 1 pixel levels still take a whole 4 x 4 block each, hence 23 blocks. Decoded, a
    // level is its true size at 4 bytes a pixel, so 16 x 16 gives 1024 and 1 x 1 gives 4.
    ASSERT_TRUE(decode(image, ddsFile("DXT1", 16, 5, 23 * 8)));
    EXPECT_EQ(image.getDataLen(), 1024 + 256 + 64 + 16 + 4);
    ASSERT_EQ(image.getNumberOfMipmaps(), 5);
    const int sizes[] = {1024, 256, 64, 16, 4};
    ssize_t offset = 0;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(image.getMipmaps()[i].len, sizes[i]);
        // Each level must start exactly where the one before it ended, with no padding for the
        // partly used blocks.
        EXPECT_EQ(image.getMipmaps()[i].address, image.getData() + offset);
        offset += sizes[i];
    }

    Image shortFile;
    // One byte less than the 184 needed, so just the smallest level is incomplete.
    EXPECT_FALSE(decode(shortFile, ddsFile("DXT1", 16, 5, 23 * 8 - 1)));
    Image unknownKind;
    // 16 bytes are enough for one block of this size, which leaves the unsupported kind as the
    // reason for refusal.
    EXPECT_FALSE(decode(unknownKind, ddsFile("DXT2", 4, 1, 16)));
}

TEST(ImageFormatTest, OversizedImagesAreRefused)
{
    // An 8-bit grey TGA one row high, just at and just past the limit.
    const int limit = Image::maxImageSize();
    // Both files are complete for their width, so the second can't be refused for missing data.
    for (int width : {limit, limit + 1}) {
        Bytes file(18, 0);
        file[2] = 3;
        // The width is stored low byte first in two bytes.
        file[12] = static_cast<unsigned char>(width & 0xFF);
        file[13] = static_cast<unsigned char>(width >> 8);
        file[14] = 1;
        file[16] = 8;
        file.resize(18 + static_cast<size_t>(width), 0x40);
        Image image;
        EXPECT_EQ(decode(image, file), width <= limit) << width;
    }
}

TEST(ImageFormatTest, TgaDepthsTheTexturesCannotTakeAreRefused)
{
    // Type is the TGA image type as stored in the file: 2 for uncompressed colour, 3 for
    // uncompressed grey, 10 for run-length colour.
    struct Case {
        unsigned char type, depth;
        bool accepted;
    };
    const Case cases[] = {{2, 16, true}, {2, 8, false}, {3, 16, false}, {10, 32, true}, {2, 40, false}};
    for (const Case& c : cases) {
        Bytes file(18, 0);
        file[2] = c.type;
        file[12] = 2;
        file[14] = 2;
        file[16] = c.depth;
        // Four pixels, 2 x 2, at the stated depth, so a refusal can't come from short data.
        file.resize(18 + 4 * (c.depth / 8u), 0x11);
        if (c.type == 10) {
            // Run-length files carry packets instead of plain pixels, so the block just added is
            // taken off again.
            file.resize(18);
            // The high bit marks a run and the low seven bits hold the count less one: 0x83 is 3 +
            // 1 = 4 pixels, all sharing the single value that follows.
            file.push_back(0x83);
            file.insert(file.end(), c.depth / 8u, 0x22);
        }
        Image image;
        EXPECT_EQ(decode(image, file), c.accepted) << int(c.type) << "/" << int(c.depth);
        if (c.accepted) {
            // The depth is kept in the decoded data: 8 bytes for the 16-bit file and 16 for the
            // 32-bit one.
            EXPECT_EQ(image.getDataLen(), 4 * (c.depth / 8));
        }
    }
}

TEST(ImageRawDataTest, CopiesRgbaPixels)
{
    const unsigned char pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    Image image;
    // Zero width here and zero height below are refused, and the same image can still be loaded
    // afterwards.
    EXPECT_FALSE(image.initWithRawData(pixels, 8, 0, 1, 8));
    EXPECT_EQ(image.getData(), nullptr);
    EXPECT_FALSE(image.initWithRawData(pixels, 8, 2, 0, 8));
    // 2 x 1 pixels at 4 bytes each use up the 8 bytes exactly.
    ASSERT_TRUE(image.initWithRawData(pixels, 8, 2, 1, 8, true));
    EXPECT_EQ(image.getRenderFormat(), PixelFormat::RGBA8888);
    EXPECT_EQ(Bytes(image.getData(), image.getData() + image.getDataLen()), Bytes(pixels, pixels + 8));
    // The image holds its own copy, so the caller's buffer need not outlive it.
    EXPECT_NE(image.getData(), pixels);
    EXPECT_TRUE(image.hasPremultipliedAlpha());
}

// ---- formats the tests encode at run time with the libraries ----

Bytes encodeJpeg(int width, int height, int components, const Bytes& pixels)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    // The standard handler ends the process on an error, so no failure is passed back from this
    // helper.
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    // Starting from null makes the library allocate the output buffer with malloc, and the caller
    // then has to free it.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // Must follow the colour space, from which the defaults are derived, and come before the
    // quality, which it would otherwise reset.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // The start of the current row in the packed input. The cast is needed because the
        // library's row type is not const, though compression just reads from it.
        JSAMPROW row = const_cast<unsigned char*>(pixels.data()) + info.next_scanline * width * components;
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Flushes the last data and sets the final buffer address and size, so neither may be used
    // before this.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes bytes(out, out + size);
    std::free(out);
    return bytes;
}

// For lossy formats, where decoded bytes are close but not equal. The size check is fatal because
// the loop indexes both arrays.
void expectNear(const Bytes& actual, const Bytes& expected, int tolerance)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "byte " << i;
    }
}

TEST(ImageJpegTest, ColourAndGreyDecodeAndDamageIsRefused)
{
    // One flat colour over a single 8 x 8 area, so there is no detail to lose and a small
    // tolerance is enough.
    const Bytes red = [] {
        Bytes p;
        for (int i = 0; i < 64; ++i) {
            p.insert(p.end(), {250, 10, 10});
        }
        return p;
    }();
    const Bytes colour = encodeJpeg(8, 8, 3, red);
    Image image;
    ASSERT_TRUE(decode(image, colour));
    EXPECT_EQ(image.getFileType(), Image::Format::JPG);
    EXPECT_EQ(image.getRenderFormat(), PixelFormat::RGB888);
    expectNear(Bytes(image.getData(), image.getData() + image.getDataLen()), red, 4);

    const Bytes greyPixels(64, 99);
    Image grey;
    ASSERT_TRUE(decode(grey, encodeJpeg(8, 8, 1, greyPixels)));
    EXPECT_EQ(grey.getRenderFormat(), PixelFormat::I8);
    expectNear(Bytes(grey.getData(), grey.getData() + grey.getDataLen()), greyPixels, 2);

    // Every proper prefix must fail, even one that lacks just the end marker, although the JPEG
    // library by itself can carry on after a premature end.
    for (size_t cut = 0; cut < colour.size(); ++cut) {
        Image part;
        EXPECT_FALSE(decode(part, Bytes(colour.begin(), colour.begin() + long(cut)))) << cut;
    }
}

Bytes encodeTiff(const fs::path& file, bool bigEndian, uint16_t compression)
{
    // In libtiff's modes "b" and "l" after the "w" fix the byte order of the file as big-endian or
    // little-endian.
    TIFF* tif = TIFFOpen(file.c_str(), bigEndian ? "wb" : "wl");
    if (!tif) {
        return {};
    }
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 4);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 4);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    // All four rows go into one strip, which lets the damage test below reach the whole picture
    // through strip 0.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 4);
    for (uint32_t y = 0; y < 4; ++y) {
        unsigned char row[12];
        for (int x = 0; x < 4; ++x) {
            const Rgba p = pattern(x, int(y));
            row[x * 3] = p.r;
            row[x * 3 + 1] = p.g;
            row[x * 3 + 2] = p.b;
        }
        TIFFWriteScanline(tif, row, y, 0);
    }
    // Closing writes out the directory, so the file must not be read back before this.
    TIFFClose(tif);
    return readFile(file);
}

TEST(ImageTiffTest, BothByteOrdersDecodeTopRowFirst)
{
    testsupport::TempDir dir;
    Bytes expected;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const Rgba p = pattern(x, y);
            // The file has three channels; the decoder adds an opaque alpha.
            expected.insert(expected.end(), {p.r, p.g, p.b, 255});
        }
    }
    for (bool bigEndian : {false, true}) {
        const Bytes file = encodeTiff(dir.path() / "t.tif", bigEndian, COMPRESSION_NONE);
        ASSERT_FALSE(file.empty());
        // The first letter of the TIFF header confirms that the file really has the byte order
        // being tested.
        EXPECT_EQ(file[0], bigEndian ? 'M' : 'I');
        Image image;
        ASSERT_TRUE(decode(image, file)) << bigEndian;
        EXPECT_EQ(image.getFileType(), Image::Format::TIFF);
        EXPECT_EQ(image.getRenderFormat(), PixelFormat::RGBA8888);
        EXPECT_TRUE(image.hasPremultipliedAlpha());
        EXPECT_EQ(Bytes(image.getData(), image.getData() + image.getDataLen()), expected);
        // The directory and the pixel data must both be complete, so no shortened copy is accepted
        // in either byte order.
        for (size_t cut = 0; cut < file.size(); ++cut) {
            Image part;
            EXPECT_FALSE(decode(part, Bytes(file.begin(), file.begin() + long(cut)))) << cut;
        }
    }
}

// A file whose header and directory are fine but whose pixel data cannot be
// decoded is a failed load, not an image of undefined pixels.
TEST(ImageTiffTest, UnreadablePixelDataFails)
{
    testsupport::TempDir dir;
    // Compressed, because overwritten uncompressed data would simply decode to other colours. A
    // damaged LZW stream can be detected.
    Bytes file = encodeTiff(dir.path() / "t.tif", false, COMPRESSION_LZW);
    ASSERT_FALSE(file.empty());
    TIFF* tif = TIFFOpen((dir.path() / "t.tif").c_str(), "r");
    ASSERT_NE(tif, nullptr);
    uint64_t* offsets = nullptr;
    uint64_t* counts = nullptr;
    ASSERT_TRUE(TIFFGetField(tif, TIFFTAG_STRIPOFFSETS, &offsets));
    ASSERT_TRUE(TIFFGetField(tif, TIFFTAG_STRIPBYTECOUNTS, &counts));
    // The arrays belong to the open TIFF handle, so the values are copied before it is closed.
    const uint64_t offset = offsets[0];
    const uint64_t count = counts[0];
    TIFFClose(tif);
    // Only the strip's bytes in the in-memory copy are overwritten; header and directory stay
    // intact.
    std::memset(file.data() + offset, 0xFF, count);
    Image image;
    EXPECT_FALSE(decode(image, file));
    EXPECT_EQ(image.getData(), nullptr);
}

TEST(ImageWebpTest, LosslessRgbaDecodesExactly)
{
    Bytes pixels;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const Rgba p = pattern(x, y);
            pixels.insert(pixels.end(), {p.r, p.g, p.b, p.a});
        }
    }
    uint8_t* out = nullptr;
    // The stride is 4 pixels at 4 bytes. Exact equality can be expected because no pixel is fully
    // transparent: the lowest alpha in the pattern is 135, and the encoder may alter colour only
    // where alpha is 0.
    const size_t size = WebPEncodeLosslessRGBA(pixels.data(), 4, 4, 16, &out);
    ASSERT_GT(size, 0u);
    const Bytes file(out, out + size);
    // The library allocated the buffer, so its own function releases it, after the bytes have been
    // copied.
    WebPFree(out);
    Image image;
    ASSERT_TRUE(decode(image, file));
    EXPECT_EQ(image.getFileType(), Image::Format::WEBP);
    EXPECT_EQ(image.getRenderFormat(), PixelFormat::RGBA8888);
    EXPECT_EQ(Bytes(image.getData(), image.getData() + image.getDataLen()), pixels);
    for (size_t cut = 0; cut < file.size(); ++cut) {
        Image part;
        EXPECT_FALSE(decode(part, Bytes(file.begin(), file.begin() + long(cut)))) << cut;
    }
}

// ---- saving ----

class ImageSaveTest : public ::testing::Test {
protected:
    // Saved names are relative to this folder, so the tests read their results back from here.
    fs::path writable() const { return kiln::FileUtils::getInstance()->getWritablePath(); }
    void TearDown() override
    {
        for (const char* name : {"shot.png", "shot.PNG", "shot.jpg", "rgb.png"}) {
            // The overload with an error code doesn't throw, so a name the test never wrote is
            // simply passed over.
            std::error_code ec;
            fs::remove(writable() / name, ec);
        }
    }
};

TEST_F(ImageSaveTest, PngKeepsAlphaUnlessAskedForRgb)
{
    Image source;
    ASSERT_TRUE(decode(source, readFile(fixtureFolder() / "rgba.png")));
    // The second argument asks for RGB when true; false keeps the alpha channel.
    ASSERT_TRUE(source.saveToFile("shot.png", false));
    Image withAlpha;
    ASSERT_TRUE(withAlpha.initWithImageFile((writable() / "shot.png").string()));
    EXPECT_EQ(withAlpha.getRenderFormat(), PixelFormat::RGBA8888);
    EXPECT_EQ(Bytes(withAlpha.getData(), withAlpha.getData() + withAlpha.getDataLen()),
              Bytes(source.getData(), source.getData() + source.getDataLen()));

    ASSERT_TRUE(source.saveToFile("rgb.png", true));
    Image rgb;
    ASSERT_TRUE(rgb.initWithImageFile((writable() / "rgb.png").string()));
    EXPECT_EQ(rgb.getRenderFormat(), PixelFormat::RGB888);
    // Built just to reuse expectedPixels, which looks at the size, layout and row order, so the
    // file name can stay empty.
    const Fixture rgbFixture{"", Image::Format::PNG, PixelFormat::RGB888, 4, 4, Layout::RGB, false, {}};
    EXPECT_EQ(Bytes(rgb.getData(), rgb.getData() + rgb.getDataLen()), expectedPixels(rgbFixture));
}

TEST_F(ImageSaveTest, PremultipliedPixelsAreStoredStraight)
{
    const unsigned char premultiplied[4] = {64, 32, 0, 128};
    Image image;
    ASSERT_TRUE(image.initWithRawData(premultiplied, 4, 1, 1, 8, true));
    ASSERT_TRUE(image.saveToFile("shot.png", false));
    Image back;
    ASSERT_TRUE(back.initWithImageFile((writable() / "shot.png").string()));
    // Each colour is divided by alpha and rounded to the nearest value: 64 x 255 / 128 = 127.5
    // becomes 128, and 32 x 255 / 128 = 63.75 becomes 64. Alpha itself stays 128.
    EXPECT_EQ(Bytes(back.getData(), back.getData() + 4), (Bytes{128, 64, 0, 128}));
}

TEST_F(ImageSaveTest, NamesWithoutLowerCasePngAreJpeg)
{
    Image source;
    ASSERT_TRUE(decode(source, readFile(fixtureFolder() / "rgba.png")));
    ASSERT_TRUE(source.saveToFile("shot.PNG", false));
    const Bytes written = readFile(writable() / "shot.PNG");
    ASSERT_GE(written.size(), 2u);
    // 0xFF 0xD8 is the start marker of a JPEG file, which shows that the format follows the exact
    // case of the extension.
    EXPECT_EQ(written[0], 0xFF);
    EXPECT_EQ(written[1], 0xD8);
    Image back;
    ASSERT_TRUE(decode(back, written));
    // JPEG has no alpha, so it is lost here although the save did not ask for RGB.
    EXPECT_EQ(back.getRenderFormat(), PixelFormat::RGB888);
}

TEST_F(ImageSaveTest, FailuresAreReported)
{
    Image rgba;
    ASSERT_TRUE(decode(rgba, readFile(fixtureFolder() / "rgba.png")));
    // One attempt for each encoder. Neither creates the missing folder.
    EXPECT_FALSE(rgba.saveToFile("no-such-folder/shot.png", false));
    EXPECT_FALSE(rgba.saveToFile("no-such-folder/shot.jpg", false));
    EXPECT_FALSE(fs::exists(writable() / "no-such-folder"));

    // Pixels that are not 8-bit RGB or RGBA cannot be written as they are.
    Image grey;
    ASSERT_TRUE(decode(grey, readFile(fixtureFolder() / "grey.png")));
    EXPECT_FALSE(grey.saveToFile("shot.png", false));
    Image empty;
    // An image that was never loaded has no pixels to save.
    EXPECT_FALSE(empty.saveToFile("shot.png", false));
}

// ---- the TGA reader itself ----

struct TgaRecord {
    // Owned by this struct and destroyed with it, so a TgaRecord must not be copied: two of them
    // would destroy the same record.
    kiln::TgaImage* record;
    explicit TgaRecord(const Bytes& bytes)
        : record(kiln::decodeTgaImage(bytes.data(), bytes.size()))
    {
    }
    // Runs for failed decodes too, as those also return a record.
    ~TgaRecord() { kiln::tgaDestroy(record); }
    // The count isn't checked against the record, so callers must ask for no more bytes than were
    // decoded.
    Bytes pixels(size_t count) const { return Bytes(record->pixels, record->pixels + count); }
};

// Just the 18-byte header; callers append the pixels or packets. Sizes are written low byte first,
// and the other fields stay zero, which means no id field and no colour map.
Bytes tgaHeader(unsigned char type, int width, int height, unsigned char depth, bool topFirst)
{
    Bytes header(18, 0);
    header[2] = type;
    header[12] = static_cast<unsigned char>(width & 0xFF);
    header[13] = static_cast<unsigned char>((width >> 8) & 0xFF);
    header[14] = static_cast<unsigned char>(height & 0xFF);
    header[15] = static_cast<unsigned char>((height >> 8) & 0xFF);
    header[16] = depth;
    // Bit 0x20 of the descriptor byte marks rows stored from the top down.
    header[17] = topFirst ? 0x20 : 0;
    return header;
}

using testsupport::concat;

TEST(TgaReaderTest, StatusCodes)
{
    struct Case {
        const char* what;
        Bytes file;
        int status;
    };
    // Each row breaks one rule. "One byte short" has 5 of the 2 x 3 = 6 bytes it needs, while the
    // 40000-pixel row supplies all its data, so its width alone is at fault.
    const Case cases[] = {
        {"17 bytes of header", Bytes(17, 0), kiln::TGA_ERROR_MEMORY},
        {"colour-mapped", concat(tgaHeader(1, 1, 1, 8, false), {0}), kiln::TGA_ERROR_INDEXED_COLOR},
        {"run-length colour-mapped", tgaHeader(9, 1, 1, 8, false), kiln::TGA_ERROR_COMPRESSED_FILE},
        {"run-length grey", tgaHeader(11, 1, 1, 8, false), kiln::TGA_ERROR_COMPRESSED_FILE},
        {"one byte short", concat(tgaHeader(2, 2, 1, 24, false), {1, 2, 3, 4, 5}), kiln::TGA_ERROR_READING_FILE},
        {"width past 32767", concat(tgaHeader(2, 40000, 1, 8, false), Bytes(40000, 0)), kiln::TGA_ERROR_MEMORY},
        {"48-bit pixels", concat(tgaHeader(10, 1, 1, 48, false), Bytes(7, 0)), kiln::TGA_ERROR_MEMORY},
    };
    for (const Case& c : cases) {
        TgaRecord tga(c.file);
        // Errors are reported through the status of a real record. Null is the answer to a null
        // buffer, as checked after the loop.
        ASSERT_NE(tga.record, nullptr) << c.what;
        EXPECT_EQ(tga.record->status, c.status) << c.what;
    }
    EXPECT_EQ(kiln::decodeTgaImage(nullptr, 10), nullptr);
}

TEST(TgaReaderTest, PixelsComeOutRedFirst)
{
    TgaRecord rgb(concat(tgaHeader(2, 2, 1, 24, false), {0x10, 0x20, 0x30, 0x40, 0x50, 0x60}));
    ASSERT_EQ(rgb.record->status, kiln::TGA_OK);
    // The file stores blue, green, red, so the first and third byte of each pixel change places.
    // In the 32-bit case below alpha stays last.
    EXPECT_EQ(rgb.pixels(6), (Bytes{0x30, 0x20, 0x10, 0x60, 0x50, 0x40}));
    TgaRecord rgba(concat(tgaHeader(2, 1, 1, 32, false), {0x10, 0x20, 0x30, 0x40}));
    EXPECT_EQ(rgba.pixels(4), (Bytes{0x30, 0x20, 0x10, 0x40}));
}

TEST(TgaReaderTest, RunLengthPackets)
{
    // 0x83 is a run of 3 + 1 = 4 pixels, so one stored pixel fills the whole row.
    TgaRecord run(concat(tgaHeader(10, 4, 1, 24, false), {0x83, 1, 2, 3}));
    ASSERT_EQ(run.record->status, kiln::TGA_OK);
    EXPECT_EQ(run.pixels(12), (Bytes{3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1}));
    // 0x01 has the high bit clear, so 1 + 1 = 2 separate pixels follow; 0x81 then repeats one
    // pixel twice.
    TgaRecord mixed(concat(tgaHeader(10, 4, 1, 24, false), {0x01, 1, 2, 3, 4, 5, 6, 0x81, 7, 8, 9}));
    EXPECT_EQ(mixed.pixels(12), (Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7, 9, 8, 7}));
    // Data that ends early still decodes; the pixels not reached stay blank.
    TgaRecord cut(concat(tgaHeader(10, 4, 1, 24, false), {0x01, 1, 2, 3, 4, 5}));
    EXPECT_EQ(cut.record->status, kiln::TGA_OK);
    // The packet promises two pixels but has bytes for one and two thirds. The incomplete second
    // pixel is left blank as a whole, not filled with the bytes that were there.
    EXPECT_EQ(cut.pixels(12), (Bytes{3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(TgaReaderTest, TopFirstRowsAreReversed)
{
    TgaRecord top(concat(tgaHeader(3, 1, 3, 8, true), {'A', 'B', 'C'}));
    // Rows stored from the top are turned round, so the output starts with the bottom row
    // whichever way the file was stored.
    EXPECT_EQ(top.pixels(3), (Bytes{'C', 'B', 'A'}));
    // Cleared once the rows have been reversed, so a caller going by this field won't turn them a
    // second time.
    EXPECT_EQ(top.record->flipped, 0);
    TgaRecord bottom(concat(tgaHeader(3, 1, 3, 8, false), {'A', 'B', 'C'}));
    EXPECT_EQ(bottom.pixels(3), (Bytes{'A', 'B', 'C'}));
}

} // namespace
