#pragma once
// One GL ES 2D texture and what drawing it needs: its size in pixels, pixel
// format, content size, whether its colours are premultiplied by alpha,
// mipmaps, filtering and a default program. Made from raw pixels, from a
// decoded image or from text, converting pixels to the chosen format on the
// way. GL work on the main thread only; the format table may be read from
// any thread.
#include <GLES2/gl2.h>

#include <cstddef>
#include <string>
#include <sys/types.h>

#include "kiln/base/Ref.h"
#include "kiln/math/Geometry.h"
#include "kiln/platform/Image.h"
#include "kiln/renderer/PixelFormat.h"

namespace kiln {

class GLProgram;
struct FontDefinition;

class Texture2D : public Ref {
public:
    // The shared format numbering and upload table (see PixelFormat.h).
    using PixelFormat = kiln::PixelFormat;
    using PixelFormatInfo = kiln::PixelFormatInfo;
    using PixelFormatInfoMap = kiln::PixelFormatInfoMap;

    // The formats that can be uploaded here; the others have no entry.
    static const PixelFormatInfoMap& getPixelFormatInfoMap();

    // The format images are converted to when no format is asked for; AUTO
    // keeps each image's own format.
    static void setDefaultAlphaPixelFormat(PixelFormat format);
    static PixelFormat getDefaultAlphaPixelFormat();
    // Whether images from PVR files that do not say so count as premultiplied.
    static void setPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied);
    static bool getPVRImagesHavePremultipliedAlpha();

    // Converts data of sourceFormat to targetFormat. Returns the format of
    // *outData: for a pair it cannot convert, *outData is data itself and the
    // source format is returned; otherwise *outData is a new buffer (free()
    // it). A trailing partial pixel is ignored.
    static PixelFormat convertDataToFormat(const unsigned char* data, ssize_t dataLen, PixelFormat sourceFormat,
                                           PixelFormat targetFormat, unsigned char** outData, ssize_t* outDataLen);

    Texture2D();
    ~Texture2D() override;

    // One level; the content size argument is unused (the pixel size is the
    // content size).
    bool initWithData(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide, int pixelsHigh,
                      const Size& contentSize);
    // Uploads levelCount levels, halving the size from one to the next.
    // False when the format cannot be uploaded or GL refuses the data.
    bool initWithMipmaps(const Image::MipmapInfo* mipmaps, int levelCount, PixelFormat pixelFormat, int pixelsWide,
                         int pixelsHigh);
    bool initWithImage(Image* image);
    // Converts uncompressed single-level images to format (NONE: the default
    // alpha pixel format).
    bool initWithImage(Image* image, PixelFormat format);
    // Text rendered by the platform, converted to the default pixel format.
    bool initWithString(const char* text, const FontDefinition& textDefinition);

    // Replaces a rectangle of level 0.
    bool updateWithData(const void* data, int offsetX, int offsetY, int width, int height);

    // Linear filtering (the default) or nearest filtering.
    void setAntiAliasTexParameters();
    void setAliasTexParameters();

    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    GLuint getName() const { return _name; }
    PixelFormat getPixelFormat() const { return _pixelFormat; }
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    bool hasMipmaps() const { return _hasMipmaps; }
    GLfloat getMaxS() const { return _maxS; }
    GLfloat getMaxT() const { return _maxT; }
    const Size& getContentSizeInPixels() const { return _contentSize; }
    // In points: the pixel size divided by the content scale factor.
    Size getContentSize() const;
    GLProgram* getGLProgram() const { return _shaderProgram; }
    void setGLProgram(GLProgram* program);

    // Bits per pixel of this texture's format; 0 when it has none.
    unsigned int getBitsPerPixelForFormat() const;

    virtual std::string getDescription() const;

private:
    PixelFormat _pixelFormat = PixelFormat::AUTO;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    GLuint _name = 0;
    GLfloat _maxS = 0.0f;
    GLfloat _maxT = 0.0f;
    Size _contentSize;
    bool _hasPremultipliedAlpha = false;
    bool _hasMipmaps = false;
    GLProgram* _shaderProgram = nullptr;
    bool _antialiasEnabled = true;
};

} // namespace kiln
