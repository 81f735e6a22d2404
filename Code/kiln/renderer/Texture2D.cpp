/*
 * Turns raw pixels, decoded images and rendered text into GL textures, and keeps their size,
 * format, filtering and drawing program. Images and text first pass through convertDataToFormat,
 * which may hand back a new buffer, and then initWithData; images that are compressed or have
 * several levels skip the conversion. All of these paths end in initWithMipmaps, the one place
 * that creates the GL texture and resets the fields. What it resets, such as the premultiplied
 * flag, has to be set after it returns. The default conversion format and the PVR alpha flag are
 * shared by all textures, and these methods need a current GL context.
 */
#include "kiln/renderer/Texture2D.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kiln/base/Configuration.h"
#include "kiln/base/Director.h"
#include "kiln/base/FontDefinition.h"
#include "kiln/base/Log.h"
#include "kiln/platform/Device.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/GLStateCache.h"

namespace kiln {

namespace {


// Used when the caller names no format, and for text. AUTO has no convertible size, so with it the
// pixels are uploaded in the format they came in. A change affects later uploads only.
PixelFormat s_defaultAlphaPixelFormat = PixelFormat::AUTO;
// Consulted only for PVR images that do not know themselves whether their alpha is premultiplied.
bool s_PVRHaveAlphaPremultiplied = false;

// One source pixel spread out: colour, alpha and its grey intensity.
struct Channels {
    // Each value is in 0..255. The wider type leaves room for the shifts and the weighted sum.
    unsigned r, g, b, a, i;
};

unsigned intensity(unsigned r, unsigned g, unsigned b)
{
    // The weights add up to 1000 and the 500 rounds to nearest, so white stays 255 and pure green
    // (0, 255, 0) gives 150185 / 1000 = 150.
    return (299 * r + 587 * g + 114 * b + 500) / 1000;
}

// Bytes per pixel of the formats that can be converted; 0 for the others.
int convertibleBytesPerPixel(PixelFormat format)
{
    switch (format) {
    case PixelFormat::RGBA8888:
        return 4;
    case PixelFormat::RGB888:
        return 3;
    case PixelFormat::I8:
    case PixelFormat::A8:
        return 1;
    case PixelFormat::AI88:
    case PixelFormat::RGB565:
    case PixelFormat::RGBA4444:
    case PixelFormat::RGB5A1:
        return 2;
    default:
        return 0;
    }
}

// Narrower than the list of targets: A8 and the packed 16-bit formats can be written but not read,
// and readPixel relies on this check having been made.
bool isConvertibleSource(PixelFormat format)
{
    return format == PixelFormat::RGBA8888 || format == PixelFormat::RGB888 || format == PixelFormat::I8 ||
           format == PixelFormat::AI88;
}

// Formats without alpha read as opaque, and grey ones repeat their value in all three colours, so
// writePixel need not know where a pixel came from.
Channels readPixel(const unsigned char* p, PixelFormat format)
{
    switch (format) {
    case PixelFormat::RGBA8888:
        return {p[0], p[1], p[2], p[3], intensity(p[0], p[1], p[2])};
    case PixelFormat::RGB888:
        return {p[0], p[1], p[2], 255, intensity(p[0], p[1], p[2])};
    case PixelFormat::I8:
        return {p[0], p[0], p[0], 255, p[0]};
    default: // AI88
        return {p[0], p[0], p[0], p[1], p[0]};
    }
}

void store16(unsigned char* out, unsigned value)
{
    // GL reads packed 16-bit pixels as shorts in the machine's own byte order, which copying the
    // whole word keeps. memcpy also works when out is not aligned for a short.
    const auto word = static_cast<uint16_t>(value);
    std::memcpy(out, &word, sizeof(word));
}

// The packed formats drop the low bits of each channel without rounding or dithering. The default
// branch relies on the caller having ruled out formats of size 0.
void writePixel(unsigned char* out, const Channels& c, PixelFormat format)
{
    switch (format) {
    case PixelFormat::RGBA8888:
        out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
        break;
    case PixelFormat::RGB888:
        out[0] = c.r, out[1] = c.g, out[2] = c.b;
        break;
    case PixelFormat::RGB565:
        // Five, six and five bits from the top: (255, 128, 0) becomes 31, 32 and 0, packed as
        // 0xFC00.
        store16(out, (c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3);
        break;
    case PixelFormat::A8:
        out[0] = c.a;
        break;
    case PixelFormat::I8:
        out[0] = c.i;
        break;
    case PixelFormat::AI88:
        out[0] = c.i, out[1] = c.a;
        break;
    case PixelFormat::RGBA4444:
        store16(out, (c.r >> 4) << 12 | (c.g >> 4) << 8 | (c.b >> 4) << 4 | c.a >> 4);
        break;
    default: // RGB5A1
        // One bit is left for alpha, so 127 becomes fully transparent and 128 fully opaque.
        store16(out, (c.r >> 3) << 11 | (c.g >> 3) << 6 | (c.b >> 3) << 1 | c.a >> 7);
        break;
    }
}

// GL keeps at most one error flag per kind; more reads than kinds exist
// only guard against a driver that never stops reporting.
constexpr int kMaxStaleErrors = 16;

// Unpack alignment for rows of bytesPerRow bytes.
GLint unpackAlignment(unsigned int bytesPerRow)
{
    // GL takes each row to start at a multiple of the alignment, while the rows here follow each
    // other without padding, so the alignment must divide the row's length. Three RGB888 pixels
    // take 9 bytes and give 1, five 16-bit pixels take 10 and give 2, three RGBA8888 pixels take
    // 12 and give 4.
    if (bytesPerRow % 8 == 0)
        return 8;
    if (bytesPerRow % 4 == 0)
        return 4;
    if (bytesPerRow % 2 == 1)
        return 1;
    return 2;
}

bool supportsAnyCompression()
{
    // One supported family is enough to pass. Whether the exact format is accepted shows only in
    // the GL error after the upload.
    const Configuration* configuration = Configuration::getInstance();
    return configuration->supportsPVRTC() || configuration->supportsETC() || configuration->supportsS3TC() ||
           configuration->supportsATITC();
}

// The program textures are drawn with unless their owner picks another.
GLProgram* defaultProgram()
{
    return GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE);
}

} // namespace

const Texture2D::PixelFormatInfoMap& Texture2D::getPixelFormatInfoMap()
{
    return pixelFormatInfoMap();
}

void Texture2D::setDefaultAlphaPixelFormat(PixelFormat format)
{
    s_defaultAlphaPixelFormat = format;
}

Texture2D::PixelFormat Texture2D::getDefaultAlphaPixelFormat()
{
    return s_defaultAlphaPixelFormat;
}

void Texture2D::setPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied)
{
    s_PVRHaveAlphaPremultiplied = haveAlphaPremultiplied;
}

bool Texture2D::getPVRImagesHavePremultipliedAlpha()
{
    return s_PVRHaveAlphaPremultiplied;
}

// The result tells who owns the pixels: when nothing is converted, *outData is the input pointer
// itself and the source format is returned; otherwise it is a malloc'd buffer that the caller must
// free. Callers tell the two apart by comparing pointers.
Texture2D::PixelFormat Texture2D::convertDataToFormat(const unsigned char* data, ssize_t dataLen,
                                                      PixelFormat sourceFormat, PixelFormat targetFormat,
                                                      unsigned char** outData, ssize_t* outDataLen)
{
    const int sourceBytes = convertibleBytesPerPixel(sourceFormat);
    const int targetBytes = convertibleBytesPerPixel(targetFormat);
    // Alpha cannot be made from pixels that have none.
    const bool alphaFromOpaque =
        targetFormat == PixelFormat::A8 && (sourceFormat == PixelFormat::RGB888 || sourceFormat == PixelFormat::I8);
    if (!isConvertibleSource(sourceFormat) || targetBytes == 0 || sourceFormat == targetFormat || alphaFromOpaque ||
        !data || dataLen <= 0) {
        *outData = const_cast<unsigned char*>(data);
        *outDataLen = dataLen;
        return sourceFormat;
    }

    // sourceBytes cannot be 0 here, because every convertible source has a size. A partial pixel
    // at the end is dropped: 10 bytes of RGB888 make 3 pixels.
    const ssize_t pixelCount = dataLen / sourceBytes;
    *outDataLen = pixelCount * targetBytes;
    // At least one byte, so that a source shorter than a pixel still gives a
    // buffer the caller can free.
    *outData = static_cast<unsigned char*>(std::malloc(std::max<ssize_t>(*outDataLen, 1)));
    for (ssize_t index = 0; index < pixelCount; ++index)
        writePixel(*outData + index * targetBytes, readPixel(data + index * sourceBytes, sourceFormat), targetFormat);
    return targetFormat;
}

Texture2D::Texture2D() = default;

// An init that fails after creating the GL texture leaves the name in _name, so that texture too
// is deleted here, or by the next init.
Texture2D::~Texture2D()
{
    safeRelease(_shaderProgram);
    if (_name)
        GL::deleteTexture(_name);
}

bool Texture2D::initWithData(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide,
                             int pixelsHigh, const Size& /*contentSize*/)
{
    Image::MipmapInfo mipmap;
    // The const is cast away only to fit the struct; the pixels are just read. Null data reserves
    // storage for an uncompressed texture without filling it.
    mipmap.address = static_cast<unsigned char*>(const_cast<void*>(data));
    mipmap.len = static_cast<int>(dataLen);
    return initWithMipmaps(&mipmap, 1, pixelFormat, pixelsWide, pixelsHigh);
}

bool Texture2D::initWithMipmaps(const Image::MipmapInfo* mipmaps, int levelCount, PixelFormat pixelFormat, int pixelsWide,
                                int pixelsHigh)
{
    // The old texture goes before the arguments are checked, so even a rejected call leaves the
    // object without it.
    if (_name) {
        GL::deleteTexture(_name);
        _name = 0;
    }
    const auto found = pixelFormatInfoMap().find(pixelFormat);
    if (levelCount < 1 || found == pixelFormatInfoMap().end() || pixelsWide <= 0 || pixelsHigh <= 0)
        return false;
    // A copy, since the BGRA case below changes the internal format for this upload alone.
    PixelFormatInfo info = found->second;
    if (info.compressed && !supportsAnyCompression())
        return false;

    // GL ES takes BGRA only with its extension, and then as its own internal
    // format; without it the pixels are swapped to RGBA and stored as such.
    std::vector<std::vector<unsigned char>> swapped;
    // Declared outside the branch because mipmaps points into it until the upload is done. The
    // level addresses stay valid while swapped grows, since moving a vector keeps its heap buffer.
    std::vector<Image::MipmapInfo> swappedLevels;
    if (pixelFormat == PixelFormat::BGRA8888) {
        if (Configuration::getInstance()->supportsBGRA8888()) {
            info.internalFormat = GL_BGRA_EXT;
        } else {
            for (int level = 0; level < levelCount; ++level) {
                const Image::MipmapInfo& mipmap = mipmaps[level];
                std::vector<unsigned char>& bytes = swapped.emplace_back();
                if (mipmap.address)
                    bytes.assign(mipmap.address, mipmap.address + mipmap.len);
                // Exchanges the first and third byte of each whole pixel: (10, 20, 30, 255)
                // becomes (30, 20, 10, 255). This works on a copy, so the caller's pixels stay as
                // they were.
                for (size_t offset = 0; offset + 4 <= bytes.size(); offset += 4)
                    std::swap(bytes[offset], bytes[offset + 2]);
                swappedLevels.push_back({mipmap.address ? bytes.data() : nullptr, mipmap.len});
            }
            mipmaps = swappedLevels.data();
            pixelFormat = PixelFormat::RGBA8888;
            info = pixelFormatInfoMap().at(pixelFormat);
        }
    }

    // Several levels have rows of different lengths, and only 1 divides them all: 6 RGB888 pixels
    // take 18 bytes, but the 3 of the next level take 9.
    const GLint alignment = (levelCount == 1 && !info.compressed)
                                ? unpackAlignment(static_cast<unsigned>(pixelsWide) * info.bpp / 8)
                                : 1;
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);

    glGenTextures(1, &_name);
    GL::bindTexture2D(_name);

    // A mipmap filter on a texture with a single level would make it incomplete, and it would
    // sample as black.
    const bool several = levelCount > 1;
    const GLint minFilter = _antialiasEnabled ? (several ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR)
                                              : (several ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, _antialiasEnabled ? GL_LINEAR : GL_NEAREST);
    // GL ES 2.0 requires clamping for textures whose sides are not powers of two; with repeat they
    // would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // Errors left by earlier calls must not be taken for this upload's.
    for (int i = 0; i < kMaxStaleErrors && glGetError() != GL_NO_ERROR; ++i) {
    }

    int width = pixelsWide;
    int height = pixelsHigh;
    for (int level = 0; level < levelCount; ++level) {
        // For raw pixels the needed length is width * height * bpp / 8, so 100 x 50 at 32 bits
        // needs 20000 bytes. The product is widened first so that it does not overflow an int.
        // Compressed levels skip this because GL itself compares their length with the size it
        // expects.
        const Image::MipmapInfo& mipmap = mipmaps[level];
        // GL would read past a level shorter than its pixels.
        if (!info.compressed && mipmap.address &&
            mipmap.len < static_cast<ssize_t>(width) * height * info.bpp / 8)
            return false;
        if (info.compressed)
            glCompressedTexImage2D(GL_TEXTURE_2D, level, info.internalFormat, width, height, 0, mipmap.len,
                                   mipmap.address);
        else
            glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(info.internalFormat), width, height, 0, info.format,
                         info.type, mipmap.address);
        if (glGetError() != GL_NO_ERROR)
            return false;
        // Each level is half the one before, rounded down but never below 1, as GL expects: 8 x 2,
        // 4 x 1, 2 x 1, 1 x 1.
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }

    // Reached only once GL has accepted every level. The size is kept in pixels, and
    // getContentSize turns it into points.
    _contentSize = Size(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh));
    _pixelsWide = pixelsWide;
    _pixelsHigh = pixelsHigh;
    _pixelFormat = pixelFormat;
    _maxS = 1.0f;
    _maxT = 1.0f;
    // Raw data says nothing about its alpha, so initWithImage and initWithString set this again
    // after the upload.
    _hasPremultipliedAlpha = false;
    _hasMipmaps = several;
    // Replaces a program chosen before the init, so an owner who wants another has to set it
    // afterwards.
    setGLProgram(defaultProgram());
    return true;
}

bool Texture2D::initWithImage(Image* image)
{
    return initWithImage(image, PixelFormat::NONE);
}

bool Texture2D::initWithImage(Image* image, PixelFormat format)
{
    if (!image)
        return false;
    const int maxTextureSize = Configuration::getInstance()->getMaxTextureSize();
    if (image->getWidth() > maxTextureSize || image->getHeight() > maxTextureSize) {
        log("Texture2D: image of %d x %d exceeds the maximum texture size %d", image->getWidth(), image->getHeight(),
            maxTextureSize);
        return false;
    }

    const PixelFormat imageFormat = image->getRenderFormat();
    // The conversion handles one level of raw pixels, so images with several levels, and the
    // compressed ones below, are uploaded as stored and the format argument has no effect on them.
    if (image->getNumberOfMipmaps() > 1)
        return initWithMipmaps(image->getMipmaps(), image->getNumberOfMipmaps(), imageFormat, image->getWidth(),
                               image->getHeight());
    if (image->isCompressed()) {
        Image::MipmapInfo level;
        level.address = image->getData();
        level.len = static_cast<int>(image->getDataLen());
        return initWithMipmaps(&level, 1, imageFormat, image->getWidth(), image->getHeight());
    }

    const PixelFormat target = format == PixelFormat::NONE ? s_defaultAlphaPixelFormat : format;
    unsigned char* converted = nullptr;
    ssize_t convertedLen = 0;
    const PixelFormat uploadFormat =
        convertDataToFormat(image->getData(), image->getDataLen(), imageFormat, target, &converted, &convertedLen);
    const bool uploaded = initWithData(converted, convertedLen, uploadFormat, image->getWidth(), image->getHeight(),
                                       Size(static_cast<float>(image->getWidth()), static_cast<float>(image->getHeight())));
    // glTexImage2D has copied the pixels by now, so a converted buffer can go whether or not the
    // upload succeeded. The image keeps its own data.
    if (converted != image->getData())
        std::free(converted);
    if (!uploaded)
        return false;

    if (image->isPremultipliedAlphaKnown())
        _hasPremultipliedAlpha = image->hasPremultipliedAlpha();
    else
        _hasPremultipliedAlpha = image->getFileType() == Image::Format::PVR && s_PVRHaveAlphaPremultiplied;
    return true;
}

bool Texture2D::initWithString(const char* text, const FontDefinition& textDefinition)
{
    if (!text || !*text)
        return false;

    // Indexed by the alignment values, with the vertical part in the high four bits and the
    // horizontal part in the low ones: 1 and 1 give 0x30 | 3 = 0x33. Larger values are refused
    // before the tables are read, and negative ones become large when cast to unsigned.
    static constexpr unsigned kVertical[] = {0x10, 0x30, 0x20};
    static constexpr unsigned kHorizontal[] = {1, 3, 2};
    const auto vertical = static_cast<unsigned>(textDefinition.vertAlignment);
    const auto horizontal = static_cast<unsigned>(textDefinition.alignment);
    if (vertical > 2 || horizontal > 2)
        return false;
    const auto align = static_cast<Device::TextAlign>(kVertical[vertical] | kHorizontal[horizontal]);

    const Director* director = Director::getInstance();
    const float scale = director ? director->getContentScaleFactor() : 1.0f;
    FontDefinition definition = textDefinition;
    // Sizes are scaled to pixels in a copy. The font size is cut to a whole number: 15 at a scale
    // of 1.5 gives 22.
    definition.fontSize = static_cast<int>(static_cast<float>(definition.fontSize) * scale);
    definition.dimensions = Size(definition.dimensions.width * scale, definition.dimensions.height * scale);
    definition.strokeSize *= scale;
    definition.shadowEnabled = false;

    int width = 0;
    int height = 0;
    bool premultiplied = false;
    Data bitmap = Device::getTextureDataForText(text, definition, align, width, height, premultiplied);
    // The device's bitmap has 4 bytes per pixel. One shorter than its stated size is refused here,
    // before an earlier texture is touched, and only this many bytes are converted even if the
    // buffer is longer.
    const ssize_t bitmapLen = static_cast<ssize_t>(width) * height * 4;
    if (bitmap.isNull() || bitmap.getSize() < bitmapLen)
        return false;

    unsigned char* converted = nullptr;
    ssize_t convertedLen = 0;
    const PixelFormat uploadFormat = convertDataToFormat(bitmap.getBytes(), bitmapLen,
                                                         PixelFormat::RGBA8888, s_defaultAlphaPixelFormat, &converted,
                                                         &convertedLen);
    // The text was drawn at the screen's scale; its size is in points.
    const bool uploaded = initWithData(converted, convertedLen, uploadFormat, width, height,
                                       Size(static_cast<float>(width) / scale, static_cast<float>(height) / scale));
    if (converted != bitmap.getBytes())
        std::free(converted);
    // The device draws text premultiplied; saying otherwise would have the
    // blending apply the alpha twice and darken every letter's edge.
    if (uploaded)
        _hasPremultipliedAlpha = premultiplied;
    return uploaded;
}

bool Texture2D::updateWithData(const void* data, int offsetX, int offsetY, int width, int height)
{
    if (!_name)
        return false;
    // Nothing is converted here, so data must already be in _pixelFormat. That is RGBA8888 for a
    // texture made from BGRA8888 pixels that had to be swapped.
    const PixelFormatInfo& info = pixelFormatInfoMap().at(_pixelFormat);
    GL::bindTexture2D(_name);
    glTexSubImage2D(GL_TEXTURE_2D, 0, offsetX, offsetY, width, height, info.format, info.type, data);
    return true;
}

void Texture2D::setAntiAliasTexParameters()
{
    if (_antialiasEnabled)
        return;
    // Before an init only the flag is kept, and initWithMipmaps reads it when it picks the
    // filters. Afterwards the texture has to be bound first, because filters belong to the bound
    // texture.
    _antialiasEnabled = true;
    if (!_name)
        return;
    GL::bindTexture2D(_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, _hasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void Texture2D::setAliasTexParameters()
{
    if (!_antialiasEnabled)
        return;
    _antialiasEnabled = false;
    if (!_name)
        return;
    GL::bindTexture2D(_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, _hasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

Size Texture2D::getContentSize() const
{
    const Director* director = Director::getInstance();
    const float scale = director ? director->getContentScaleFactor() : 1.0f;
    // A texture 200 pixels wide is 100 points wide at a scale of 2. The division happens on each
    // call, so a later change of scale shows at once.
    return Size(_contentSize.width / scale, _contentSize.height / scale);
}

void Texture2D::setGLProgram(GLProgram* program)
{
    if (program == _shaderProgram)
        return;
    // The new program is retained before the old one is released, so it stays alive even if the
    // old one held the last reference to it. Null just drops the current program.
    if (program)
        program->retain();
    safeRelease(_shaderProgram);
    _shaderProgram = program;
}

unsigned int Texture2D::getBitsPerPixelForFormat() const
{
    const auto found = pixelFormatInfoMap().find(_pixelFormat);
    return found == pixelFormatInfoMap().end() ? 0 : static_cast<unsigned>(found->second.bpp);
}

std::string Texture2D::getDescription() const
{
    char text[160];
    // The casts make the sizes match %ld whatever the width of their own type, and snprintf cuts
    // the text off rather than writing past the buffer.
    std::snprintf(text, sizeof(text), "<Texture2D | Name = %u | Dimensions = %ld x %ld | Coordinates = (%.2f, %.2f)>",
                  _name, static_cast<long>(_pixelsWide), static_cast<long>(_pixelsHigh), _maxS, _maxT);
    return text;
}

} // namespace kiln
