#pragma once
// Texture pixel formats, shared by the image decoder (which produces them)
// and the texture code (which uploads them). The numbers are stored in game
// data and passed as raw values, so they must not change.
#include <map>

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace kiln {

enum class PixelFormat : int {
    NONE = -1,
    AUTO = 0,
    BGRA8888 = 1,
    RGBA8888 = 2,
    RGB888 = 3,
    RGB565 = 4,
    A8 = 5,
    I8 = 6,
    AI88 = 7,
    RGBA4444 = 8,
    RGB5A1 = 9,
    PVRTC4 = 10,
    PVRTC4A = 11,
    PVRTC2 = 12,
    PVRTC2A = 13,
    ETC = 14,
    S3TC_DXT1 = 15,
    S3TC_DXT3 = 16,
    S3TC_DXT5 = 17,
    ATC_RGB = 18,
    ATC_EXPLICIT_ALPHA = 19,
    ATC_INTERPOLATED_ALPHA = 20,
};

// How a format is uploaded; compressed formats have no GL format or type.
struct PixelFormatInfo {
    GLenum internalFormat;
    GLenum format;
    GLenum type;
    int bpp;
    bool compressed;
    bool alpha;
};

using PixelFormatInfoMap = std::map<PixelFormat, PixelFormatInfo>;

// The formats this platform can upload. Formats without an entry (NONE, AUTO,
// ETC, S3TC, ATC) are only kept when the GPU takes them directly.
inline const PixelFormatInfoMap& pixelFormatInfoMap()
{
    static const GLenum none = static_cast<GLenum>(-1);
    static const PixelFormatInfoMap map = {
        {PixelFormat::BGRA8888, {GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 32, false, true}},
        {PixelFormat::RGBA8888, {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true}},
        {PixelFormat::RGB888, {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false}},
        {PixelFormat::RGB565, {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, false}},
        {PixelFormat::A8, {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false}},
        {PixelFormat::I8, {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, false}},
        {PixelFormat::AI88, {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, true}},
        {PixelFormat::RGBA4444, {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, true}},
        {PixelFormat::RGB5A1, {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, true}},
        {PixelFormat::PVRTC4, {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, none, none, 4, true, false}},
        {PixelFormat::PVRTC4A, {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, none, none, 4, true, true}},
        {PixelFormat::PVRTC2, {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, none, none, 2, true, false}},
        {PixelFormat::PVRTC2A, {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, none, none, 2, true, true}},
    };
    return map;
}

} // namespace kiln
