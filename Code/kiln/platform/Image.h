#pragma once
// A decoded image: raw pixels in one of the texture pixel formats, or, for
// GPU-compressed files the device takes directly, the compressed blocks with
// one entry per mipmap level. The format is recognised from the first bytes;
// CCZ and gzip wrappers are taken off first.
#include <string>
#include <sys/types.h>

#include "kiln/base/Ref.h"
#include "kiln/renderer/PixelFormat.h"

namespace kiln {

struct TgaImage;

class Image : public Ref {
public:
    enum class Format : int {
        JPG = 0,
        PNG = 1,
        TIFF = 2,
        WEBP = 3,
        PVR = 4,
        ETC = 5,
        S3TC = 6,
        ATITC = 7,
        TGA = 8,
        UNDETECTED = 10,
    };

    // One level of a mipmapped file; address points into the image's data.
    struct MipmapInfo {
        unsigned char* address = nullptr;
        int len = 0;
    };
    static constexpr int MIPMAP_MAX = 16;

    // Images larger than this on either side are refused when no GL context
    // has reported the real limit.
    static constexpr int DEFAULT_MAX_SIZE = 16384;

    Image() = default;
    ~Image() override;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    bool initWithImageFile(const std::string& path);
    // For the texture loader thread: the path is already resolved.
    bool initWithImageFileThreadSafe(const std::string& fullPath);
    // The caller keeps the bytes.
    bool initWithImageData(const unsigned char* data, ssize_t length);
    // RGBA8888 pixels, width × height × 4 bytes read from data; length and
    // bitsPerComponent are accepted for callers' convenience and not used.
    bool initWithRawData(const unsigned char* data, ssize_t length, int width, int height, int bitsPerComponent,
                         bool premultiplied = false);

    // Writes the pixels as PNG (when the name contains ".png") or JPEG into
    // the writable folder; isToRGB drops the alpha channel from a PNG.
    bool saveToFile(const std::string& filename, bool isToRGB = true);

    unsigned char* getData() const { return _data; }
    ssize_t getDataLen() const { return _dataLen; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    Format getFileType() const { return _fileType; }
    PixelFormat getRenderFormat() const { return _renderFormat; }
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    // False only after a PVR version 2 load: the file does not say, and the
    // texture code applies its own setting.
    bool isPremultipliedAlphaKnown() const { return _premultipliedAlphaKnown; }
    const MipmapInfo* getMipmaps() const { return _mipmaps; }
    int getNumberOfMipmaps() const { return _numberOfMipmaps; }
    const std::string& getFilePath() const { return _filePath; }

    bool hasAlpha() const;
    bool isCompressed() const;

    static Format detectFormat(const unsigned char* data, ssize_t length);
    // The largest width or height accepted from a file.
    static int maxImageSize();

    bool initWithPVRv2Data(const unsigned char* data, ssize_t length);
    bool initWithPVRv3Data(const unsigned char* data, ssize_t length);

private:
    bool initWithPngData(const unsigned char* data, ssize_t length);
    bool initWithJpgData(const unsigned char* data, ssize_t length);
    bool initWithTiffData(const unsigned char* data, ssize_t length);
    bool initWithWebpData(const unsigned char* data, ssize_t length);
    bool initWithPVRData(const unsigned char* data, ssize_t length);
    bool initWithETCData(const unsigned char* data, ssize_t length);
    bool initWithS3TCData(const unsigned char* data, ssize_t length);
    bool initWithATITCData(const unsigned char* data, ssize_t length);
    // The mipmap levels of S3TC and ATITC files: 4x4 blocks of `kind`, level
    // after level with `levelGap` bytes between levels; kept compressed when
    // the GPU takes them, else decoded to RGBA8888.
    using BlockDecoder = bool (*)(const unsigned char*, size_t, unsigned char*, int, int, int);
    bool initWithBlockLevels(const unsigned char* blocks, size_t blocksLength, uint32_t width, uint32_t height,
                             uint32_t mipmapCount, int kind, uint64_t levelGap, bool keepCompressed,
                             PixelFormat compressedFormat, BlockDecoder decode);
    bool initWithTGAData(TgaImage* tga);
    bool initWithDecodedData(const unsigned char* data, ssize_t length);

    bool saveImageToPNG(const std::string& path, bool isToRGB);
    bool saveImageToJPG(const std::string& path);

    // Forgets any earlier result, so one image can be loaded twice.
    void reset();

    unsigned char* _data = nullptr;
    ssize_t _dataLen = 0;
    int _width = 0;
    int _height = 0;
    Format _fileType = Format::UNDETECTED;
    PixelFormat _renderFormat = PixelFormat::NONE;
    bool _hasPremultipliedAlpha = false;
    MipmapInfo _mipmaps[MIPMAP_MAX];
    int _numberOfMipmaps = 0;
    bool _premultipliedAlphaKnown = true;
    std::string _filePath;
};

} // namespace kiln
