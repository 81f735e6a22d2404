/*
 * Checks pixel conversion on plain byte buffers, then texture creation against a real GL context.
 * The conversion tests need no context and compare output bytes with a table worked out by hand.
 * The fixture tests upload small buffers, images or text into a texture, then look at its
 * metadata, at the GL state the upload left behind, or at the pixels read back through a
 * framebuffer. The default format for images, the unpack alignment and the program cache are
 * shared between tests, so the fixture resets them after each one.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kiln/base/Configuration.h"
#include "kiln/base/FontDefinition.h"
#include "kiln/platform/Image.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/Texture2D.h"
#include "rendering/GLTestContext.h"

namespace {

using kiln::Texture2D;
using Format = kiln::Texture2D::PixelFormat;
using testsupport::Pixel;
using testsupport::RefPtr;
using Bytes = std::vector<uint8_t>;

// Packed 16-bit pixels are stored in the machine's own byte order, so the expected bytes are
// copied from a uint16_t. On a little-endian machine 0xF80F becomes 0x0F, 0xF8.
Bytes word(uint16_t value)
{
    Bytes bytes(2);
    std::memcpy(bytes.data(), &value, 2);
    return bytes;
}

// Converts and returns the bytes, checking the reported format and that a
// new buffer was made.
Bytes convert(const Bytes& source, Format from, Format to)
{
    // These start empty so that a conversion which fails to set them shows up as a wrong result.
    unsigned char* out = nullptr;
    ssize_t outLen = 0;
    const Format result =
        Texture2D::convertDataToFormat(source.data(), static_cast<ssize_t>(source.size()), from, to, &out, &outLen);
    EXPECT_EQ(result, to);
    // Pairs without a conversion return the source pointer itself. This helper frees what it gets,
    // so it may only be used for pairs that really convert.
    EXPECT_NE(out, source.data());
    Bytes bytes(out, out + outLen);
    // The converted buffer comes from malloc and belongs to the caller.
    std::free(out);
    return bytes;
}

// One row of the conversion table. For example, (255, 128, 0) to RGB565 keeps the top 5, 6 and 5
// bits, giving 31, 32 and 0, and 31 << 11 | 32 << 5 is 0xFC00. RGB5A1 has one alpha bit, set for
// 200 and clear for 127. Sources without alpha count as opaque.
struct ConversionCase {
    // Becomes part of the test's name, so it must be unique in the table and use only letters,
    // digits and underscores.
    const char* name;
    Format from;
    Bytes source;
    Format to;
    Bytes expected;
};

// I for (255, 128, 0) is (299·255 + 587·128 + 500) / 1000 = 151; for (10, 20,
// 30) it is 18.
const ConversionCase kConversions[] = {
    {"rgba_to_rgba4444", Format::RGBA8888, {255, 128, 0, 255}, Format::RGBA4444, word(0xF80F)},
    {"rgba_to_rgb565", Format::RGBA8888, {255, 128, 0, 255}, Format::RGB565, word(0xFC00)},
    {"rgba_to_i8", Format::RGBA8888, {255, 128, 0, 255}, Format::I8, {151}},
    {"rgba_to_a8", Format::RGBA8888, {255, 128, 0, 77}, Format::A8, {77}},
    {"rgba_to_ai88", Format::RGBA8888, {255, 128, 0, 77}, Format::AI88, {151, 77}},
    {"rgba_to_rgb888", Format::RGBA8888, {1, 2, 3, 4, 5, 6, 7, 8}, Format::RGB888, {1, 2, 3, 5, 6, 7}},
    {"rgba_to_rgb5a1", Format::RGBA8888, {255, 128, 0, 200}, Format::RGB5A1, word(0xFC01)},
    {"rgba_to_rgb5a1_low_alpha", Format::RGBA8888, {255, 128, 0, 127}, Format::RGB5A1, word(0xFC00)},
    {"rgb_to_rgba", Format::RGB888, {10, 20, 30}, Format::RGBA8888, {10, 20, 30, 255}},
    {"rgb_to_rgb565", Format::RGB888, {255, 128, 0}, Format::RGB565, word(0xFC00)},
    {"rgb_to_i8", Format::RGB888, {10, 20, 30}, Format::I8, {18}},
    {"rgb_to_ai88", Format::RGB888, {10, 20, 30}, Format::AI88, {18, 255}},
    {"rgb_to_rgba4444", Format::RGB888, {255, 128, 0}, Format::RGBA4444, word(0xF80F)},
    {"rgb_to_rgb5a1", Format::RGB888, {255, 128, 0}, Format::RGB5A1, word(0xFC01)},
    {"i8_to_rgba", Format::I8, {200}, Format::RGBA8888, {200, 200, 200, 255}},
    {"i8_to_rgb888", Format::I8, {200}, Format::RGB888, {200, 200, 200}},
    {"i8_to_rgb565", Format::I8, {200}, Format::RGB565, word((200 >> 3) << 11 | (200 >> 2) << 5 | 200 >> 3)},
    {"i8_to_ai88", Format::I8, {200}, Format::AI88, {200, 255}},
    {"i8_to_rgba4444", Format::I8, {200}, Format::RGBA4444, word(0xCCCF)},
    {"i8_to_rgb5a1", Format::I8, {200}, Format::RGB5A1, word((25 << 11) | (25 << 6) | (25 << 1) | 1)},
    {"ai88_to_rgba", Format::AI88, {200, 100}, Format::RGBA8888, {200, 200, 200, 100}},
    {"ai88_to_rgb888", Format::AI88, {200, 100}, Format::RGB888, {200, 200, 200}},
    {"ai88_to_rgb565", Format::AI88, {200, 100}, Format::RGB565, word((200 >> 3) << 11 | (200 >> 2) << 5 | 200 >> 3)},
    {"ai88_to_a8", Format::AI88, {200, 100}, Format::A8, {100}},
    {"ai88_to_i8", Format::AI88, {200, 100}, Format::I8, {200}},
    {"ai88_to_rgba4444", Format::AI88, {200, 100}, Format::RGBA4444, word(0xCCC6)},
    {"ai88_to_rgb5a1", Format::AI88, {200, 100}, Format::RGB5A1, word((25 << 11) | (25 << 6) | (25 << 1) | 0)},
};

class PixelConversionTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(PixelConversionTest, GivesTheExpectedBytes)
{
    const ConversionCase& c = GetParam();
    EXPECT_EQ(convert(c.source, c.from, c.to), c.expected);
}

// The last argument names each case after its row, so a failure reads as "rgb_to_i8" instead of an
// index.
INSTANTIATE_TEST_SUITE_P(Table, PixelConversionTest, ::testing::ValuesIn(kConversions),
                         [](const ::testing::TestParamInfo<ConversionCase>& param) { return std::string(param.param.name); });

// Covers equal formats, sources that cannot be converted, and targets that cannot be produced. In
// each case the result is the source format and the source buffer, so a caller must compare
// pointers before freeing the output.
TEST(PixelConversion, PairsWithoutAConversionHandBackTheInput)
{
    // Twelve bytes hold a whole number of pixels at 1, 2, 3 or 4 bytes each, so no leftover bytes
    // blur the result.
    const Bytes data(12, 7);
    const struct {
        Format from;
        Format to;
    } pairs[] = {
        {Format::RGBA8888, Format::RGBA8888}, {Format::RGB888, Format::A8},   {Format::I8, Format::A8},
        {Format::AI88, Format::AI88},         {Format::RGB565, Format::RGBA8888}, {Format::RGBA4444, Format::I8},
        {Format::RGBA8888, Format::AUTO},     {Format::RGBA8888, Format::PVRTC4},
    };
    for (const auto& pair : pairs) {
        unsigned char* out = nullptr;
        ssize_t outLen = 0;
        EXPECT_EQ(Texture2D::convertDataToFormat(data.data(), 12, pair.from, pair.to, &out, &outLen), pair.from);
        EXPECT_EQ(out, data.data());
        EXPECT_EQ(outLen, 12);
    }
}

// Ten bytes of RGBA are two pixels and two spare bytes, so six RGB bytes come out. Five bytes of
// RGB are one pixel and two spare bytes, so one intensity byte comes out. Reading on for a third
// or second pixel would run past the source.
TEST(PixelConversion, TrailingPartialPixelIsIgnored)
{
    EXPECT_EQ(convert({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, Format::RGBA8888, Format::RGB888), (Bytes{1, 2, 3, 5, 6, 7}));
    EXPECT_EQ(convert({1, 2, 3, 4, 5}, Format::RGB888, Format::I8).size(), 1u);
}

TEST(PixelFormatInfo, MapHoldsTheUploadableFormatsOnly)
{
    const auto& map = Texture2D::getPixelFormatInfoMap();
    // The exact size makes this test fail when a format is added to or dropped from the map, so
    // the number has to change along with it.
    EXPECT_EQ(map.size(), 13u);
    EXPECT_EQ(map.count(Format::AUTO), 0u);
    EXPECT_EQ(map.count(Format::ETC), 0u);
    EXPECT_EQ(map.at(Format::RGB565).type, static_cast<GLenum>(GL_UNSIGNED_SHORT_5_6_5));
    EXPECT_EQ(map.at(Format::AI88).bpp, 16);
    EXPECT_TRUE(map.at(Format::PVRTC2A).compressed);
    EXPECT_TRUE(map.at(Format::PVRTC2A).alpha);
}

// Gives each test a GL context and puts back the shared settings that uploads and tests change.
class Texture2DTest : public testsupport::GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        // The default format is static and outlives the test, so it is remembered here and
        // restored in TearDown.
        _savedDefault = Texture2D::getDefaultAlphaPixelFormat();
    }

    void TearDown() override
    {
        Texture2D::setDefaultAlphaPixelFormat(_savedDefault);
        // Four is GL's initial value. Uploads change it to suit their row length and leave it that
        // way.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // The cached programs belong to this context, so they go before the base class tears it
        // down.
        kiln::GLProgramCache::destroyInstance();
        GLTestContext::TearDown();
    }

    static RefPtr<Texture2D> makeTexture() { return RefPtr<Texture2D>(new Texture2D()); }

    // The texture's level-0 pixels as RGBA, read through a framebuffer.
    static std::vector<Pixel> readTexture(const Texture2D& texture)
    {
        // OpenGL ES 2 has no call to read a texture directly, so the texture is attached to a
        // temporary framebuffer and read from there. This works only for formats that can be
        // rendered to.
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.getName(), 0);
        // Pixels come back row by row from row 0, the first row uploaded, so pixel (x, y) is at
        // index y * width + x.
        std::vector<Pixel> pixels(static_cast<size_t>(texture.getPixelsWide() * texture.getPixelsHigh()));
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        // Alignment 1 means no padding between rows, matching the tightly packed vector.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, texture.getPixelsWide(), texture.getPixelsHigh(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // Leaves the default framebuffer bound, so later drawing does not go into the texture.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        return pixels;
    }

    static GLint texParameter(const Texture2D& texture, GLenum name)
    {
        // Binds through the engine's state cache instead of calling GL directly, so the cache
        // keeps matching what is really bound.
        kiln::GL::bindTexture2D(texture.getName());
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        return value;
    }

    static RefPtr<kiln::Image> rgbaImage(int width, int height, const Bytes& pixels)
    {
        RefPtr<kiln::Image> image(new kiln::Image());
        // EXPECT instead of ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), width, height, 8));
        return image;
    }

    Format _savedDefault = Format::AUTO;
};

// Until the first upload there is no GL texture, so the name is 0 and an update has nothing to
// write to and must fail.
TEST_F(Texture2DTest, FreshTextureIsUninitialised)
{
    auto texture = makeTexture();
    EXPECT_EQ(texture->getName(), 0u);
    EXPECT_EQ(texture->getPixelFormat(), Format::AUTO);
    EXPECT_EQ(texture->getBitsPerPixelForFormat(), 0u);
    EXPECT_FALSE(texture->updateWithData(nullptr, 0, 0, 1, 1));
}

TEST_F(Texture2DTest, UploadSetsMetadataAndPixels)
{
    // Red and green in the first row, blue and white in the second. Four different colours reveal
    // swapped rows, columns or channels.
    const Bytes pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    auto texture = makeTexture();
    ASSERT_TRUE(texture->initWithData(pixels.data(), 16, Format::RGBA8888, 2, 2, kiln::Size(2, 2)));
    EXPECT_NE(texture->getName(), 0u);
    EXPECT_EQ(texture->getPixelsWide(), 2);
    EXPECT_EQ(texture->getPixelsHigh(), 2);
    // The image fills the whole texture, so the largest texture coordinates are 1.
    EXPECT_FLOAT_EQ(texture->getMaxS(), 1.0f);
    EXPECT_FLOAT_EQ(texture->getMaxT(), 1.0f);
    EXPECT_FALSE(texture->hasMipmaps());
    EXPECT_FALSE(texture->hasPremultipliedAlpha());
    EXPECT_EQ(texture->getBitsPerPixelForFormat(), 32u);
    EXPECT_TRUE(texture->getContentSizeInPixels().equals(kiln::Size(2, 2)));
    ASSERT_NE(texture->getGLProgram(), nullptr);
    // The program must be the cache's shared instance, not a copy made for this texture.
    EXPECT_EQ(texture->getGLProgram(),
              kiln::GLProgramCache::getInstance()->getGLProgram(kiln::GLProgram::SHADER_NAME_POSITION_TEXTURE));
    EXPECT_EQ(readTexture(*texture), (std::vector<Pixel>{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
                                                         {255, 255, 255, 255}}));
}

TEST_F(Texture2DTest, BgraUploadShowsTheRightColours)
{
    // In BGRA order 0, 0, 255 is red. An upload that took the bytes for RGBA would read back as
    // blue first.
    const Bytes bgra = {0, 0, 255, 255, 255, 0, 0, 255}; // red, blue
    auto texture = makeTexture();
    ASSERT_TRUE(texture->initWithData(bgra.data(), 8, Format::BGRA8888, 2, 1, kiln::Size(2, 1)));
    EXPECT_EQ(readTexture(*texture), (std::vector<Pixel>{{255, 0, 0, 255}, {0, 0, 255, 255}}));
}

// The alignment should be the largest of 8, 4, 2 and 1 that divides the bytes in a row. Three RGBA
// pixels are 12 bytes, giving 4; two are 8 bytes, giving 8; three RGB pixels are 9 bytes, giving
// 1. Too large a value would make GL skip padding that is not there, and so shear the image.
TEST_F(Texture2DTest, UnpackAlignmentFollowsTheRowLength)
{
    const struct {
        Format format;
        int width;
        GLint alignment;
    } cases[] = {
        {Format::RGBA8888, 3, 4}, {Format::RGB888, 3, 1}, {Format::AI88, 1, 2},
        {Format::RGBA8888, 2, 8}, {Format::A8, 3, 1},     {Format::RGB565, 3, 2},
    };
    // More data than any case needs, the longest row being 12 bytes. Surplus data is accepted.
    const Bytes pixels(64, 0x80);
    for (const auto& c : cases) {
        auto texture = makeTexture();
        ASSERT_TRUE(texture->initWithData(pixels.data(), 64, c.format, c.width, 1, kiln::Size()));
        // Reads the setting that the upload has just left in GL.
        EXPECT_EQ(glInteger(GL_UNPACK_ALIGNMENT), c.alignment) << "format " << static_cast<int>(c.format) << " width "
                                                               << c.width;
    }
}

TEST_F(Texture2DTest, UploadThatGLRefusesFailsAndStaleErrorsDoNotCount)
{
    const Bytes pixels(16, 0xFF);
    const int tooWide = kiln::Configuration::getInstance()->getMaxTextureSize() + 1;
    auto refused = makeTexture();
    EXPECT_FALSE(refused->initWithData(pixels.data(), 16, Format::RGBA8888, tooWide, 1, kiln::Size()));
    // A failed upload must not leave the requested size behind.
    EXPECT_EQ(refused->getPixelsWide(), 0);

    // An error left by unrelated code before the upload is not the upload's.
    glEnable(0xFFFF);
    // An unknown capability makes glEnable record GL_INVALID_ENUM, which stays pending until
    // glGetError reads it. The upload therefore has to clear old errors before it checks for its
    // own.
    auto accepted = makeTexture();
    EXPECT_TRUE(accepted->initWithData(pixels.data(), 16, Format::RGBA8888, 2, 2, kiln::Size()));
}

TEST_F(Texture2DTest, FormatsWithoutAnEntryAndMissingLevelsFail)
{
    const Bytes pixels(16, 0);
    for (Format format : {Format::NONE, Format::AUTO, Format::ETC, Format::S3TC_DXT1, Format::ATC_RGB}) {
        auto texture = makeTexture();
        EXPECT_FALSE(texture->initWithData(pixels.data(), 16, format, 2, 2, kiln::Size()));
        // The format is turned down before a GL name is generated, so nothing is left to delete.
        EXPECT_EQ(texture->getName(), 0u);
    }
    auto texture = makeTexture();
    // A null level list with a count of zero fails even though the format itself is valid.
    EXPECT_FALSE(texture->initWithMipmaps(nullptr, 0, Format::RGBA8888, 2, 2));
}

// A 2 × 2 RGBA image needs 16 bytes, so 15 are refused, and a 1 × 2 RGB image needs 6, so 5 are
// refused. GL is given no length and would read past the end. The same object is still usable
// after both failures.
TEST_F(Texture2DTest, DataShorterThanItsPixelsIsRefused)
{
    const Bytes pixels(15, 0);
    auto texture = makeTexture();
    EXPECT_FALSE(texture->initWithData(pixels.data(), 15, Format::RGBA8888, 2, 2, kiln::Size()));
    EXPECT_FALSE(texture->initWithData(pixels.data(), 5, Format::RGB888, 1, 2, kiln::Size()));
    // No data at all leaves the pixels undefined, for the caller to fill.
    EXPECT_TRUE(texture->initWithData(nullptr, 0, Format::RGBA8888, 2, 2, kiln::Size()));
}

TEST_F(Texture2DTest, ReinitialisingReplacesTheGLTexture)
{
    const Bytes pixels(16, 0);
    auto texture = makeTexture();
    ASSERT_TRUE(texture->initWithData(pixels.data(), 16, Format::RGBA8888, 2, 2, kiln::Size()));
    const GLuint first = texture->getName();
    // Four bytes are enough for 2 × 2 at one byte per pixel.
    ASSERT_TRUE(texture->initWithData(pixels.data(), 4, Format::A8, 2, 2, kiln::Size()));
    // The earlier GL texture must be deleted, or each new initialisation would leak one.
    EXPECT_EQ(glIsTexture(first), GL_FALSE);
    EXPECT_EQ(texture->getPixelFormat(), Format::A8);
}

TEST_F(Texture2DTest, MipmapsSetTheMipmapFilters)
{
    // Room for all three levels back to back: 64 bytes for 4 × 4, 16 for 2 × 2 and 4 for 1 × 1, so
    // they start at offsets 0, 64 and 80.
    const Bytes pixels(4 * 4 * 4 + 2 * 2 * 4 + 4, 0x40);
    kiln::Image::MipmapInfo levels[3];
    // The casts are needed because the level structure holds a non-const pointer. The levels point
    // into pixels, which has to stay alive through the upload.
    levels[0] = {const_cast<uint8_t*>(pixels.data()), 64};
    levels[1] = {const_cast<uint8_t*>(pixels.data()) + 64, 16};
    levels[2] = {const_cast<uint8_t*>(pixels.data()) + 80, 4};
    auto texture = makeTexture();
    ASSERT_TRUE(texture->initWithMipmaps(levels, 3, Format::RGBA8888, 4, 4));
    EXPECT_TRUE(texture->hasMipmaps());
    // Row lengths shrink from level to level, here 16, 8 and 4 bytes, and an alignment of 1 fits
    // them all.
    EXPECT_EQ(glInteger(GL_UNPACK_ALIGNMENT), 1);
    EXPECT_EQ(texParameter(*texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);

    texture->setAliasTexParameters();
    // Switching to nearest filtering has to keep a mipmap variant for shrinking. Enlarging has no
    // such variants in GL, so the other filter is plain GL_NEAREST.
    EXPECT_EQ(texParameter(*texture, GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_NEAREST);
    EXPECT_EQ(texParameter(*texture, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
}

TEST_F(Texture2DTest, AliasAndAntiAliasSwitchTheFilters)
{
    const Bytes pixels(16, 0);
    auto texture = makeTexture();
    ASSERT_TRUE(texture->initWithData(pixels.data(), 16, Format::RGBA8888, 2, 2, kiln::Size()));
    EXPECT_EQ(texParameter(*texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    // Clamping matters for sizes that are not powers of two, which OpenGL ES 2 cannot sample with
    // a repeating wrap mode.
    EXPECT_EQ(texParameter(*texture, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    texture->setAliasTexParameters();
    EXPECT_EQ(texParameter(*texture, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    texture->setAntiAliasTexParameters();
    EXPECT_EQ(texParameter(*texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(texParameter(*texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);

    // An aliased texture uploads with nearest filtering.
    auto aliased = makeTexture();
    // There is no GL texture yet, so the choice has to be remembered in the object and applied by
    // the later upload.
    aliased->setAliasTexParameters();
    ASSERT_TRUE(aliased->initWithData(pixels.data(), 16, Format::RGBA8888, 2, 2, kiln::Size()));
    EXPECT_EQ(texParameter(*aliased, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
}

TEST_F(Texture2DTest, UpdateWithDataReplacesARectangle)
{
    const Bytes pixels(16, 0);
    auto texture = makeTexture();
    ASSERT_TRUE(texture->initWithData(pixels.data(), 16, Format::RGBA8888, 2, 2, kiln::Size()));
    const Bytes green = {0, 255, 0, 255};
    // The arguments are x, y, width and height: one pixel at (1, 1), which reads back at index 1 *
    // 2 + 1 = 3. Index 0 shows that the rest is untouched.
    EXPECT_TRUE(texture->updateWithData(green.data(), 1, 1, 1, 1));
    const auto read = readTexture(*texture);
    EXPECT_EQ(read[3], (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(read[0], (Pixel{0, 0, 0, 0}));
}

TEST_F(Texture2DTest, DescriptionNamesTheTexture)
{
    const Bytes pixels(64 * 32 * 4, 0);
    auto texture = makeTexture();
    ASSERT_TRUE(texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()), Format::RGBA8888, 64, 32,
                                      kiln::Size()));
    // The GL name differs from run to run, so it is taken from the texture instead of being
    // written out.
    EXPECT_EQ(texture->getDescription(), "<Texture2D | Name = " + std::to_string(texture->getName()) +
                                             " | Dimensions = 64 x 32 | Coordinates = (1.00, 1.00)>");
}

TEST_F(Texture2DTest, ImageIsConvertedToTheDefaultFormat)
{
    // The second pixel has an alpha of 128, so the image really does use its alpha channel.
    auto image = rgbaImage(2, 1, {255, 128, 0, 255, 0, 0, 255, 128});

    // AUTO asks for no conversion, so the image's own format is kept.
    Texture2D::setDefaultAlphaPixelFormat(Format::AUTO);
    auto kept = makeTexture();
    ASSERT_TRUE(kept->initWithImage(image.get()));
    EXPECT_EQ(kept->getPixelFormat(), Format::RGBA8888);

    // A set default applies even though RGB565 has no room for the alpha of the second pixel.
    Texture2D::setDefaultAlphaPixelFormat(Format::RGB565);
    auto opaque = makeTexture();
    ASSERT_TRUE(opaque->initWithImage(image.get()));
    EXPECT_EQ(opaque->getPixelFormat(), Format::RGB565);
    EXPECT_EQ(opaque->getBitsPerPixelForFormat(), 16u);

    // An explicit format wins over the default.
    auto grey = makeTexture();
    ASSERT_TRUE(grey->initWithImage(image.get(), Format::AI88));
    EXPECT_EQ(grey->getPixelFormat(), Format::AI88);
}

// A version 3 PVR file of a 2 × 2 RGBA8888 image with two mipmap levels.
Bytes mipmappedPvr()
{
    // A version 3 header is 52 bytes long, and the pixel data follows directly because the
    // metadata size is left at zero.
    Bytes file(52, 0);
    // Writes in the machine's byte order, which matches the file format on little-endian machines.
    auto put32 = [&file](size_t offset, uint32_t value) { std::memcpy(&file[offset], &value, 4); };
    const uint8_t magic[] = {'P', 'V', 'R', 3};
    std::memcpy(&file[0], magic, 4);
    // The 64-bit pixel format spells out the channels in order, followed by the number of bits in
    // each.
    const uint8_t format[] = {'r', 'g', 'b', 'a', 8, 8, 8, 8};
    std::memcpy(&file[8], format, 8);
    put32(24, 2); // height
    put32(28, 2); // width
    put32(32, 1); // depth
    put32(36, 1); // surfaces
    put32(40, 1); // faces
    put32(44, 2); // mipmap levels
    // Four pixels for the 2 × 2 level and one for the 1 × 1 level, all opaque red, which makes 72
    // bytes in total.
    for (int i = 0; i < 4 + 1; ++i)
        file.insert(file.end(), {255, 0, 0, 255});
    return file;
}

TEST_F(Texture2DTest, MipmappedImageIsUploadedWithoutConversion)
{
    const Bytes file = mipmappedPvr();
    RefPtr<kiln::Image> image(new kiln::Image());
    ASSERT_TRUE(image->initWithImageData(file.data(), static_cast<ssize_t>(file.size())));
    // Fatal, because with a single level the rest of the test would take the path that does
    // convert.
    ASSERT_EQ(image->getNumberOfMipmaps(), 2);
    auto texture = makeTexture();
    // RGB565 is asked for and must be ignored: the levels go up in the format they are stored in.
    ASSERT_TRUE(texture->initWithImage(image.get(), Format::RGB565));
    EXPECT_EQ(texture->getPixelFormat(), Format::RGBA8888);
    EXPECT_TRUE(texture->hasMipmaps());
}

TEST_F(Texture2DTest, ImageKeepsItsPremultipliedFlag)
{
    RefPtr<kiln::Image> image(new kiln::Image());
    const Bytes pixels(4, 100);
    // The last argument marks the pixels as already multiplied by alpha. Raw data given to
    // initWithData reports false instead.
    ASSERT_TRUE(image->initWithRawData(pixels.data(), 4, 1, 1, 8, true));
    auto texture = makeTexture();
    ASSERT_TRUE(texture->initWithImage(image.get()));
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
}

TEST_F(Texture2DTest, ImageLargerThanTheMaximumSizeIsRefused)
{
    const int tooWide = kiln::Configuration::getInstance()->getMaxTextureSize() + 1;
    RefPtr<kiln::Image> image(new kiln::Image());
    // The cast comes before the multiplication, so the size is worked out in size_t.
    Bytes pixels(static_cast<size_t>(tooWide) * 4, 0);
    // The image itself may be this wide. The limit applies only when a texture is made from it.
    ASSERT_TRUE(image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), tooWide, 1, 8));
    auto texture = makeTexture();
    EXPECT_FALSE(texture->initWithImage(image.get()));
    EXPECT_EQ(texture->getName(), 0u);
    EXPECT_FALSE(texture->initWithImage(nullptr));
}

TEST_F(Texture2DTest, EmptyTextMakesNoTexture)
{
    auto texture = makeTexture();
    kiln::FontDefinition definition;
    definition.fontSize = 12;
    EXPECT_FALSE(texture->initWithString("", definition));
    EXPECT_FALSE(texture->initWithString(nullptr, definition));
    // The text is no longer empty, so here the alignment value forced in by the cast is what is
    // being tested.
    definition.vertAlignment = static_cast<kiln::TextVAlignment>(7);
    EXPECT_FALSE(texture->initWithString("text", definition));
}

TEST_F(Texture2DTest, TextBecomesATextureInTheDefaultFormat)
{
    // Set explicitly, so the format check below does not depend on the default the program started
    // with.
    Texture2D::setDefaultAlphaPixelFormat(Format::RGBA8888);
    auto texture = makeTexture();
    kiln::FontDefinition definition;
    definition.fontSize = 16;
    // Drawing needs a font from the machine, so a false return skips the test instead of failing
    // it.
    if (!texture->initWithString("Kiln", definition))
        GTEST_SKIP() << "no system font to draw text with";
    // The exact size depends on the font found, so it only has to be more than zero.
    EXPECT_GT(texture->getPixelsWide(), 0);
    EXPECT_GT(texture->getPixelsHigh(), 0);
    EXPECT_EQ(texture->getPixelFormat(), Format::RGBA8888);
    EXPECT_TRUE(texture->hasPremultipliedAlpha()) << "the device draws text premultiplied";
}

} // namespace
