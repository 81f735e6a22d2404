/*
 * Turns the bytes of a picture file into a pixel buffer plus format, size and mipmap table, and
 * writes RGB or RGBA pixels back out as PNG or JPEG. Loading runs from path to bytes, strips one
 * optional CCZ or gzip wrapper, picks a decoder by signature and falls back to TGA when none
 * matches. The decoders fill the members directly and may leave them half set on failure;
 * initWithImageData wipes them before and after, so decoders should be reached through it. Pixels
 * live in one malloc block, _data, and the mipmap addresses point into it. Saving encodes in
 * memory first, then replaces the target by rename.
 */
#include "kiln/platform/Image.h"

#include "kiln/base/Log.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>

#include "kiln/base/Configuration.h"
#include "kiln/base/Data.h"
#include "kiln/base/ZipUtils.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/TGAlib.h"
#include "kiln/platform/atitc.h"
#include "kiln/platform/etc1.h"
#include "kiln/platform/s3tc.h"

namespace kiln {

namespace {

uint32_t readLE32(const unsigned char* p)
{
    // Assembling the value byte by byte works at any alignment and on any host byte order. The
    // bytes 00 01 00 00 give 256. The caller must have checked that four bytes are there.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t readLE64(const unsigned char* p) { return uint64_t(readLE32(p)) | uint64_t(readLE32(p + 4)) << 32; }

// The 64-bit parameters let unsigned 32-bit header fields arrive without turning negative:
// 0xFFFFFFFF comes in as 4294967295 and fails against the cap instead of passing as -1. Passing
// this test also makes the later narrowing of width and height to int lossless.
bool sizeAccepted(int64_t width, int64_t height)
{
    const int64_t cap = Image::maxImageSize();
    return width > 0 && height > 0 && width <= cap && height <= cap;
}

// Clearing the lowest set bit leaves zero only for a power of two: 8 & 7 is 0, while 12 & 11 is 8.
// Zero needs its own test because it would pass the mask.
bool isPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

unsigned char* copyBytes(const unsigned char* data, size_t length)
{
    // Asking for at least one byte means a null result can only stand for a failed allocation,
    // never for empty input. The block comes from malloc because the destructor and reset release
    // _data with std::free.
    auto* copy = static_cast<unsigned char*>(std::malloc(length ? length : 1));
    if (copy && length) {
        std::memcpy(copy, data, length);
    }
    return copy;
}

// PVR version 2 pixel types (low byte of the flags word).
enum : uint32_t {
    PVR2_PVRTC2 = 0x18,
    PVR2_PVRTC4 = 0x19,
    PVR2_BGRA8888 = 0x1A,
};

// Maps the type byte to an engine format. An unknown type gives NONE, and the v2 loader then
// depends on formatInfo finding no entry for it to refuse the file.
PixelFormat pvr2Format(uint32_t type)
{
    switch (type) {
    case 0x10: return PixelFormat::RGBA4444;
    case 0x11: return PixelFormat::RGB5A1;
    case 0x12: return PixelFormat::RGBA8888;
    case 0x13: return PixelFormat::RGB565;
    case 0x15: return PixelFormat::RGB888;
    case 0x16: return PixelFormat::I8;
    case 0x17: return PixelFormat::AI88;
    case PVR2_PVRTC2: return PixelFormat::PVRTC2A;
    case PVR2_PVRTC4: return PixelFormat::PVRTC4A;
    case PVR2_BGRA8888: return PixelFormat::BGRA8888;
    case 0x1B: return PixelFormat::A8;
    default: return PixelFormat::NONE;
    }
}

// PVR version 3 channel-order formats: the channel letters in the low four
// bytes, the bits per channel in the high four.
constexpr uint64_t pvr3Channels(char c0, char c1, char c2, char c3, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    // The first channel lands in the lowest byte, matching a little-endian read of the header
    // field. For r, g, b, a at 8 bits each the result is 0x0808080861626772. The casts to uint8_t
    // keep a signed char from spreading its sign bit over the higher bytes.
    return uint64_t(uint8_t(c0)) | uint64_t(uint8_t(c1)) << 8 | uint64_t(uint8_t(c2)) << 16 |
           uint64_t(uint8_t(c3)) << 24 | uint64_t(b0) << 32 | uint64_t(b1) << 40 | uint64_t(b2) << 48 |
           uint64_t(b3) << 56;
}

constexpr uint64_t PVR3_BGRA8888 = pvr3Channels('b', 'g', 'r', 'a', 8, 8, 8, 8);

PixelFormat pvr3Format(uint64_t format)
{
    // The small numbers name PVRTC variants and cannot collide with the channel-order values,
    // which have non-zero bit counts in their upper half. The case labels compile because
    // pvr3Channels is constexpr, and two equal labels would be rejected by the compiler.
    switch (format) {
    case 0: return PixelFormat::PVRTC2;
    case 1: return PixelFormat::PVRTC2A;
    case 2: return PixelFormat::PVRTC4;
    case 3: return PixelFormat::PVRTC4A;
    case PVR3_BGRA8888: return PixelFormat::BGRA8888;
    case pvr3Channels('r', 'g', 'b', 'a', 8, 8, 8, 8): return PixelFormat::RGBA8888;
    case pvr3Channels('r', 'g', 'b', 'a', 4, 4, 4, 4): return PixelFormat::RGBA4444;
    case pvr3Channels('r', 'g', 'b', 'a', 5, 5, 5, 1): return PixelFormat::RGB5A1;
    case pvr3Channels('r', 'g', 'b', 0, 5, 6, 5, 0): return PixelFormat::RGB565;
    case pvr3Channels('r', 'g', 'b', 0, 8, 8, 8, 0): return PixelFormat::RGB888;
    case pvr3Channels('a', 0, 0, 0, 8, 0, 0, 0): return PixelFormat::A8;
    case pvr3Channels('l', 0, 0, 0, 8, 0, 0, 0): return PixelFormat::I8;
    case pvr3Channels('l', 'a', 0, 0, 8, 8, 0, 0): return PixelFormat::AI88;
    default: return PixelFormat::NONE;
    }
}

// Returns a pointer into the shared format table, or null when the format has no entry. Callers
// use the null both as "no alpha, not compressed" and as "unsupported file".
const PixelFormatInfo* formatInfo(PixelFormat format)
{
    const auto& map = pixelFormatInfoMap();
    auto it = map.find(format);
    return it == map.end() ? nullptr : &it->second;
}

// Bytes of one PVR level: PVRTC counts blocks of 4×4 (4 bits) or 8×4
// (2 bits) pixels, never fewer than 2 each way; other formats count pixels.
uint64_t pvrLevelSize(bool pvrtc2, bool pvrtc4, uint32_t width, uint32_t height, int bitsPerPixel)
{
    if (!pvrtc2 && !pvrtc4) {
        // Multiplying before dividing by 8 in 64 bits avoids overflow and keeps formats whose bit
        // count is not a multiple of 8 exact until the last step.
        return uint64_t(width) * height * uint64_t(bitsPerPixel) / 8;
    }
    const uint64_t blockSize = pvrtc4 ? 16 : 32;
    // The floor of 2 matters for the small mipmaps. At 4 bits per pixel an 8×8 level has 2×2
    // blocks of 16 * 4 / 8 = 8 bytes, so 32 bytes, and a 1×1 level also takes 32 bytes rather than
    // none.
    const uint64_t widthBlocks = std::max<uint64_t>(pvrtc4 ? width / 4 : width / 8, 2);
    const uint64_t heightBlocks = std::max<uint64_t>(height / 4, 2);
    return widthBlocks * heightBlocks * (blockSize * uint64_t(bitsPerPixel) / 8);
}

// The sizes of the levels of a block-compressed file, from the full size
// down, until the count runs out or the level is 1×1.
struct Level {
    int width;
    int height;
};

// A count of 0 is read as one level, and a large count is cut to MIPMAP_MAX, which bounds the
// index that initWithBlockLevels uses on _mipmaps. An 8×2 picture with a generous count yields
// 8×2, 4×1, 2×1 and 1×1: a side that reaches 1 stays there while the other keeps halving.
std::vector<Level> blockLevels(int width, int height, uint32_t count)
{
    std::vector<Level> levels;
    const uint32_t wanted = std::clamp<uint32_t>(count, 1, Image::MIPMAP_MAX);
    while (levels.size() < wanted) {
        levels.push_back({width, height});
        if (width <= 1 && height <= 1) {
            break;
        }
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }
    return levels;
}

uint64_t blockBytes(const Level& level, uint64_t bytesPerBlock)
{
    // Adding 3 before the division rounds partial blocks up. A 5×5 level needs 2×2 blocks, which
    // is 32 bytes at 8 bytes per block, and a 1×1 level still takes one whole block.
    return uint64_t((level.width + 3) / 4) * uint64_t((level.height + 3) / 4) * bytesPerBlock;
}

// ---- PNG ----

struct PngSource {
    const unsigned char* data;
    size_t size;
    // Never exceeds size, since the read callback checks before it advances. The subtraction size
    // - offset therefore cannot wrap around.
    size_t offset;
};

void pngReadCallback(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // The comparison uses the bytes left rather than offset + length, which could overflow. A
    // short read must not return, as libpng assumes the full length was delivered; png_error
    // leaves through pngError and the reader's setjmp.
    if (length > source->size - source->offset) {
        png_error(png, "pngReaderCallback failed");
    }
    std::memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

// Errors jump back to the reader without printing; warnings are dropped.
[[noreturn]] void pngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarning(png_structp, png_const_charp) {}

// ---- JPEG ----

struct JpegError {
    // Must stay the first member: libjpeg only hands back a pointer to the manager, and
    // jpegErrorExit casts that pointer to the whole struct to reach the jump buffer.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return. The jump target must have been set with setjmp
// in a function that is still running, which both the JPEG reader and the JPEG writer do before
// their first libjpeg call that can fail.
[[noreturn]] void jpegErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

// Corrupt-data warnings (a cut-off file is filled with grey) count as
// errors: a damaged picture is not loaded; trace messages are dropped.
void jpegEmitMessage(j_common_ptr info, int level)
{
    // libjpeg passes -1 for a warning and 0 or more for trace messages, so the sign alone
    // separates the two.
    if (level < 0) {
        jpegErrorExit(info);
    }
}

void jpegOutputMessage(j_common_ptr) {}

// ---- TIFF ----

struct TiffSource {
    const unsigned char* data;
    toff_t size;
    // Stays at or below size: reads check the remainder first and seeks accept only positions
    // inside the data. tiffRead and tiffSeek both subtract it from size without a further test.
    toff_t offset;
};

tsize_t tiffRead(thandle_t handle, tdata_t buffer, tsize_t length)
{
    auto* source = static_cast<TiffSource*>(handle);
    // Reads are all or nothing: a request that runs past the end copies no bytes and returns 0,
    // which libtiff sees as a short read. The negative test comes first because the cast to the
    // unsigned toff_t would turn such a length into a huge one.
    if (length < 0 || toff_t(length) > source->size - source->offset) {
        return 0;
    }
    std::memcpy(buffer, source->data + source->offset, size_t(length));
    source->offset += toff_t(length);
    return length;
}

// The source is opened for reading only, so this exists because libtiff needs a write callback; it
// reports that nothing was written.
tsize_t tiffWrite(thandle_t, tdata_t, tsize_t) { return 0; }

toff_t tiffSeek(thandle_t handle, toff_t offset, int whence)
{
    auto* source = static_cast<TiffSource*>(handle);
    // toff_t is unsigned, so a negative distance shows up as a very large number and fails the
    // range tests below. A failed seek leaves the offset as it was.
    const toff_t failed = toff_t(-1);
    switch (whence) {
    case SEEK_SET:
        if (offset >= source->size) {
            return failed;
        }
        source->offset = offset;
        break;
    case SEEK_CUR:
        if (offset >= source->size - source->offset) {
            return failed;
        }
        source->offset += offset;
        break;
    case SEEK_END:
        if (offset >= source->size) {
            return failed;
        }
        source->offset = source->size - offset - 1;
        break;
    default:
        return failed;
    }
    return source->offset;
}

// The bytes belong to the caller of the loader, so closing the handle has nothing to release.
int tiffClose(thandle_t) { return 0; }
toff_t tiffSize(thandle_t handle) { return static_cast<TiffSource*>(handle)->size; }
// Returning 0 says that mapping is not available, which makes libtiff go through tiffRead and
// tiffSeek instead.
int tiffMap(thandle_t, tdata_t*, toff_t*) { return 0; }
void tiffUnmap(thandle_t, tdata_t, toff_t) {}
// A non-zero result tells libtiff that the message was dealt with, so it does not go on to the
// global handlers that would print it.
int tiffQuiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// ---- saving ----

bool writeAtomically(const std::string& path, const std::vector<unsigned char>& bytes)
{
    // The data goes to a sibling file first, so the rename stays within one directory and a failed
    // write leaves an existing file at path untouched. Two writers of the same path would share
    // this temporary name.
    const std::string temp = path + ".part";
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first in the condition so that the file is closed even when the write fell
    // short. Its result counts because buffered bytes may reach the disk only now, and a full disk
    // can show up here.
    if (std::fclose(file) != 0 || !written) {
        std::remove(temp.c_str());
        return false;
    }
    std::error_code error;
    // The error_code overload reports failure without throwing, so the leftover temporary file can
    // be removed and false returned.
    std::filesystem::rename(temp, path, error);
    if (error) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

void pngWriteCallback(png_structp png, png_bytep bytes, png_size_t length)
{
    // The io pointer is the vector that saveImageToPNG registered. libpng delivers the file in
    // pieces, and appending them in order builds the complete file in memory.
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), bytes, bytes + length);
}

void pngFlushCallback(png_structp) {}

} // namespace

Image::~Image() { std::free(_data); }

// Returns the object to its empty state. The mipmap table must be cleared along with _data because
// its addresses point into that block. _filePath is left alone, since initWithImageFileThreadSafe
// sets it before the load passes through here.
void Image::reset()
{
    std::free(_data);
    _data = nullptr;
    _dataLen = 0;
    _width = 0;
    _height = 0;
    _fileType = Format::UNDETECTED;
    _renderFormat = PixelFormat::NONE;
    _hasPremultipliedAlpha = false;
    std::fill(std::begin(_mipmaps), std::end(_mipmaps), MipmapInfo{});
    _numberOfMipmaps = 0;
    // Known is the default; the PVR v2 loader is the one place here that clears it.
    _premultipliedAlphaKnown = true;
}

int Image::maxImageSize()
{
    // A reported size of zero or less counts as not known, and the fixed default then serves as
    // the cap. The decoders use this value to refuse large pictures before allocating pixels for
    // them.
    const int reported = Configuration::getInstance()->getMaxTextureSize();
    return reported > 0 ? reported : DEFAULT_MAX_SIZE;
}

bool Image::hasAlpha() const
{
    const PixelFormatInfo* info = formatInfo(_renderFormat);
    return info && info->alpha;
}

bool Image::isCompressed() const
{
    const PixelFormatInfo* info = formatInfo(_renderFormat);
    return info && info->compressed;
}

bool Image::initWithImageFile(const std::string& path)
{
    // The file name is resolved here, before the other method runs. Callers that use
    // initWithImageFileThreadSafe directly must pass a path that is already resolved.
    return initWithImageFileThreadSafe(FileUtils::getInstance()->fullPathForFilename(path));
}

bool Image::initWithImageFileThreadSafe(const std::string& fullPath)
{
    // The path is stored before the read, so after a failure it names the file that was tried. If
    // no data comes back, the method returns before any reset and the earlier pixels are still in
    // place.
    _filePath = fullPath;
    Data data = FileUtils::getInstance()->getDataFromFile(_filePath);
    if (data.isNull())
        return false;
    if (!initWithImageData(data.getBytes(), data.getSize())) {
        // A damaged picture of the bundle must be findable by its name.
        log("Image: %s does not decode (%zd bytes)", _filePath.c_str(), data.getSize());
        return false;
    }
    return true;
}

bool Image::initWithImageData(const unsigned char* data, ssize_t length)
{
    // Empty input is turned away before reset, so it leaves the current picture as it is. A
    // failure further down leaves the image empty instead.
    if (!data || length < 1) {
        return false;
    }
    // The old pixels are freed here, so data must not point into this image's own buffer.
    reset();
    unsigned char* unpacked = nullptr;
    ssize_t unpackedLength = 0;
    bool wrapped = false;
    // Only one wrapper is removed. A gzip stream found inside a CCZ file would go to format
    // detection as it stands and match no signature there.
    if (ZipUtils::isCCZBuffer(data, length)) {
        wrapped = true;
        unpackedLength = ZipUtils::inflateCCZBuffer(data, length, &unpacked);
    } else if (ZipUtils::isGZipBuffer(data, length)) {
        wrapped = true;
        unpackedLength = ZipUtils::inflateMemory(data, length, &unpacked);
    }
    // The wrapped flag keeps a failed unpack from being mistaken for a plain file, which would
    // send the still compressed bytes to the decoders. free accepts null, so one call covers both
    // kinds of failure.
    if (wrapped && (unpacked == nullptr || unpackedLength <= 0)) {
        std::free(unpacked);
        return false;
    }
    const unsigned char* bytes = unpacked ? unpacked : data;
    const ssize_t size = unpacked ? unpackedLength : length;
    const bool ok = initWithDecodedData(bytes, size);
    // Can be released now because the loaders that keep file data, PVR and the block formats, take
    // their own copy. For plain input the pointer is null and this does nothing.
    std::free(unpacked);
    if (!ok) {
        // Decoders return false without undoing what they wrote, for example after a jump out of
        // libpng with _data already allocated. This call frees that buffer and clears the size and
        // format.
        reset();
    }
    return ok;
}

bool Image::initWithDecodedData(const unsigned char* data, ssize_t length)
{
    _fileType = detectFormat(data, length);
    switch (_fileType) {
    case Format::PNG: return initWithPngData(data, length);
    case Format::JPG: return initWithJpgData(data, length);
    case Format::TIFF: return initWithTiffData(data, length);
    case Format::WEBP: return initWithWebpData(data, length);
    case Format::PVR: return initWithPVRData(data, length);
    case Format::ETC: return initWithETCData(data, length);
    case Format::S3TC: return initWithS3TCData(data, length);
    case Format::ATITC: return initWithATITCData(data, length);
    default: break;
    }
    // TGA files have no signature at their start, so they are tried only after the other formats
    // have been ruled out. Any unrecognised data ends up here, and the status decides whether it
    // really was a TGA.
    TgaImage* tga = tgaLoadBuffer(data, size_t(length));
    bool ok = false;
    if (tga && tga->status == TGA_OK) {
        ok = initWithTGAData(tga);
    }
    // Runs on success too: initWithTGAData has by then taken the pixels out of the struct, so only
    // the rest of it is given back.
    tgaDestroy(tga);
    return ok;
}

// Looks at signatures only; a match does not mean that the file decodes. Each length test comes
// before the comparison it protects, and the decoders repeat the checks for the header fields they
// read.
Image::Format Image::detectFormat(const unsigned char* data, ssize_t length)
{
    static const unsigned char pngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    if (!data || length < 1) {
        return Format::UNDETECTED;
    }
    if (length >= 9 && std::memcmp(data, pngSignature, 8) == 0) {
        return Format::PNG;
    }
    if (length >= 5 && data[0] == 0xFF && data[1] == 0xD8) {
        return Format::JPG;
    }
    if (length >= 5 && (std::memcmp(data, "II\x2A\x00", 4) == 0 || std::memcmp(data, "MM\x00\x2A", 4) == 0)) {
        return Format::TIFF;
    }
    // Bytes 4 to 7 hold the RIFF chunk size, which differs from file to file, so the two tags
    // around it are compared separately.
    if (length >= 13 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0) {
        return Format::WEBP;
    }
    // Version 2 carries its tag near the end of the 52-byte header and version 3 at the start.
    // Both give the same format, and initWithPVRData tells them apart later.
    if (length >= 52 && (std::memcmp(data + 44, "PVR!", 4) == 0 || std::memcmp(data, "PVR\x03", 4) == 0)) {
        return Format::PVR;
    }
    if (isValidPKMHeader(data, size_t(length))) {
        return Format::ETC;
    }
    if (length >= 4 && std::memcmp(data, "DDS", 3) == 0) {
        return Format::S3TC;
    }
    // The tag starts at the second byte of the file, so four bytes are enough for the comparison.
    if (length >= 4 && std::memcmp(data + 1, "KTX", 3) == 0) {
        return Format::ATITC;
    }
    return Format::UNDETECTED;
}

bool Image::initWithRawData(const unsigned char* data, ssize_t, int width, int height, int, bool premultiplied)
{
    if (width <= 0 || height <= 0 || !data) {
        return false;
    }
    reset();
    // The pixels are taken as four bytes each, so that many bytes must be readable at data: 16×8
    // pixels need 512. _fileType stays UNDETECTED, as there is no file behind them.
    const size_t size = size_t(width) * size_t(height) * 4;
    _data = copyBytes(data, size);
    if (!_data) {
        return false;
    }
    _width = width;
    _height = height;
    _hasPremultipliedAlpha = premultiplied;
    _renderFormat = PixelFormat::RGBA8888;
    _dataLen = ssize_t(size);
    return true;
}

bool Image::initWithPngData(const unsigned char* data, ssize_t length)
{
    if (length < 8 || png_sig_cmp(data, 0, 8) != 0) {
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngSource source{data, size_t(length), 0};
    // Declared ahead of setjmp so that an error jump does not leave its scope and skip its
    // destructor.
    std::vector<png_bytep> rows;
    // Any libpng error below, including the png_error calls made here, comes back to this point
    // with a non-zero value. A pixel buffer allocated by then stays in _data for initWithImageData
    // to release.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    const int cap = maxImageSize();
    // libpng checks these limits while it reads the header, so an oversized picture fails in
    // png_read_info, before memory for its pixels is requested.
    png_set_user_limits(png, png_uint_32(cap), png_uint_32(cap));
    png_set_read_fn(png, &source, pngReadCallback);
    png_read_info(png, info);

    const png_byte colorType = png_get_color_type(png, info);
    const png_byte bitDepth = png_get_bit_depth(png, info);
    // The transforms below reduce the many PNG layouts to 8-bit grey, grey with alpha, RGB or
    // RGBA. A 4-bit palette picture with a tRNS chunk, for instance, comes out as RGBA8888, and
    // 16-bit RGB comes out as RGB888.
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(png);
    }
    if (bitDepth == 16) {
        png_set_strip_16(png);
    }
    if (bitDepth < 8) {
        png_set_packing(png);
    }
    png_set_interlace_handling(png);
    // Has to follow the transform requests and precede the queries below. Without it the colour
    // type and row size would still describe the file's layout, and the buffer would be sized for
    // the wrong pixels.
    png_read_update_info(png, info);

    switch (png_get_color_type(png, info)) {
    case PNG_COLOR_TYPE_GRAY: _renderFormat = PixelFormat::I8; break;
    case PNG_COLOR_TYPE_GRAY_ALPHA: _renderFormat = PixelFormat::AI88; break;
    case PNG_COLOR_TYPE_RGB: _renderFormat = PixelFormat::RGB888; break;
    case PNG_COLOR_TYPE_RGB_ALPHA: _renderFormat = PixelFormat::RGBA8888; break;
    default: png_error(png, "unexpected colour type");
    }
    _width = int(png_get_image_width(png, info));
    _height = int(png_get_image_height(png, info));
    const size_t rowBytes = png_get_rowbytes(png, info);
    _dataLen = ssize_t(rowBytes * size_t(_height));
    _data = static_cast<unsigned char*>(std::malloc(size_t(_dataLen)));
    if (!_data) {
        png_error(png, "out of memory");
    }
    rows.resize(size_t(_height));
    for (size_t i = 0; i < rows.size(); ++i) {
        // Rows lie back to back without padding, so libpng decodes straight into _data. An RGB
        // picture 10 pixels wide has rows of 30 bytes, and row 2 starts at byte 60.
        rows[i] = _data + i * rowBytes;
    }
    png_read_image(png, rows.data());
    // Reads on to the end chunk, so a file that is cut off after its pixel data still fails.
    png_read_end(png, nullptr);
    _hasPremultipliedAlpha = false;
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool Image::initWithJpgData(const unsigned char* data, ssize_t length)
{
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = jpegErrorExit;
    error.mgr.emit_message = jpegEmitMessage;
    error.mgr.output_message = jpegOutputMessage;
    std::vector<unsigned char> row;
    // Set before jpeg_create_decompress, which can fail as well. info was zeroed at its
    // declaration, so destroying it is valid even if creation never got far.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(length));
    jpeg_read_header(&info, TRUE);
    // Grey pictures keep one byte per pixel, and the rest is requested as RGB. The choice must be
    // made before jpeg_start_decompress. A colour space that libjpeg cannot convert to RGB, such
    // as CMYK, raises an error there and ends in the jump above.
    if (info.jpeg_color_space == JCS_GRAYSCALE) {
        _renderFormat = PixelFormat::I8;
    } else {
        info.out_color_space = JCS_RGB;
        _renderFormat = PixelFormat::RGB888;
    }
    if (!sizeAccepted(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    _width = int(info.output_width);
    _height = int(info.output_height);
    _hasPremultipliedAlpha = false;
    const size_t rowBytes = size_t(info.output_width) * size_t(info.output_components);
    _dataLen = ssize_t(rowBytes * size_t(_height));
    _data = static_cast<unsigned char*>(std::malloc(size_t(_dataLen)));
    if (!_data) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    row.resize(rowBytes);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rowPointer = row.data();
        // Taken before the read because jpeg_read_scanlines advances output_scanline; using the
        // counter afterwards would store each row one line too low and the last one past the
        // buffer.
        const size_t line = info.output_scanline;
        jpeg_read_scanlines(&info, &rowPointer, 1);
        std::memcpy(_data + line * rowBytes, row.data(), rowBytes);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool Image::initWithTiffData(const unsigned char* data, ssize_t length)
{
    TiffSource source{data, toff_t(length), 0};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) {
        return false;
    }
    TIFFOpenOptionsSetErrorHandlerExtR(options, tiffQuiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, tiffQuiet, nullptr);
    TIFF* tif = TIFFClientOpenExt("file.tif", "r", &source, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize,
                                  tiffMap, tiffUnmap, options);
    // The options are needed only while opening, since libtiff copies the handlers it was given.
    // Freeing them here covers both outcomes of the open call.
    TIFFOpenOptionsFree(options);
    if (!tif) {
        return false;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    // A missing size tag leaves its zero in place and is refused here. From this point on failures
    // only clear ok, so that TIFFClose is reached on each path.
    bool ok = sizeAccepted(width, height);
    if (ok) {
        const size_t pixels = size_t(width) * size_t(height);
        auto* raster = static_cast<uint32_t*>(_TIFFmalloc(tmsize_t(pixels * sizeof(uint32_t))));
        // The orientation argument puts the top row first, as the other decoders do, and the final
        // 1 makes libtiff stop at the first decoding error rather than return a partly filled
        // picture.
        ok = raster && TIFFReadRGBAImageOriented(tif, width, height, raster, ORIENTATION_TOPLEFT, 1);
        if (ok) {
            _data = static_cast<unsigned char*>(std::malloc(pixels * 4));
            ok = _data != nullptr;
        }
        if (ok) {
            // Each raster word holds R, G, B, A from its lowest byte up.
            for (size_t i = 0; i < pixels; ++i) {
                const uint32_t p = raster[i];
                _data[i * 4] = uint8_t(TIFFGetR(p));
                _data[i * 4 + 1] = uint8_t(TIFFGetG(p));
                _data[i * 4 + 2] = uint8_t(TIFFGetB(p));
                _data[i * 4 + 3] = uint8_t(TIFFGetA(p));
            }
            _width = int(width);
            _height = int(height);
            _dataLen = ssize_t(pixels * 4);
            _renderFormat = PixelFormat::RGBA8888;
            // libtiff's RGBA interface delivers colours already multiplied by alpha, so the flag
            // is set to match.
            _hasPremultipliedAlpha = true;
        }
        _TIFFfree(raster);
    }
    TIFFClose(tif);
    return ok;
}

bool Image::initWithWebpData(const unsigned char* data, ssize_t length)
{
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config) || WebPGetFeatures(data, size_t(length), &config.input) != VP8_STATUS_OK) {
        return false;
    }
    // The features come from the header alone, so the size is judged before the output buffer is
    // allocated.
    if (!sizeAccepted(config.input.width, config.input.height)) {
        return false;
    }
    _width = config.input.width;
    _height = config.input.height;
    _renderFormat = PixelFormat::RGBA8888;
    _dataLen = ssize_t(size_t(_width) * 4 * size_t(_height));
    _data = static_cast<unsigned char*>(std::malloc(size_t(_dataLen)));
    if (!_data) {
        return false;
    }
    config.output.colorspace = MODE_RGBA;
    config.output.u.RGBA.rgba = _data;
    config.output.u.RGBA.stride = _width * 4;
    config.output.u.RGBA.size = size_t(_dataLen);
    // Tells the decoder to write straight into _data and not to allocate or own the output. The
    // buffer, stride and size above must be set by then. With a stride of width * 4 the rows are
    // packed, so a 10-pixel row takes 40 bytes.
    config.output.is_external_memory = 1;
    if (WebPDecode(data, size_t(length), &config) != VP8_STATUS_OK) {
        std::free(_data);
        _data = nullptr;
        _dataLen = 0;
        return false;
    }
    return true;
}

bool Image::initWithPVRData(const unsigned char* data, ssize_t length)
{
    // Each loader checks its own tag first. The v2 loader sets members only after its checks have
    // passed, so a refusal leaves nothing behind for the v3 attempt.
    return initWithPVRv2Data(data, length) || initWithPVRv3Data(data, length);
}

bool Image::initWithPVRv2Data(const unsigned char* data, ssize_t length)
{
    constexpr size_t headerSize = 52;
    if (length < ssize_t(headerSize) || std::memcmp(data + 44, "PVR!", 4) != 0) {
        return false;
    }
    // Height is stored ahead of width in this header. Only the low byte of the flags word at
    // offset 16 selects the pixel type.
    const uint32_t height = readLE32(data + 4);
    const uint32_t width = readLE32(data + 8);
    const uint32_t type = readLE32(data + 16) & 0xFF;
    const uint64_t declaredLength = readLE32(data + 20);
    Configuration* config = Configuration::getInstance();
    if (!sizeAccepted(width, height)) {
        return false;
    }
    if (!config->supportsNPOT() && (!isPowerOfTwo(width) || !isPowerOfTwo(height))) {
        return false;
    }
    const bool pvrtc2 = type == PVR2_PVRTC2;
    const bool pvrtc4 = type == PVR2_PVRTC4;
    // PVRTC data is kept compressed, as there is no software decoder for it here, so the device
    // must be able to read it. The same goes for BGRA below, whose channels are not reordered.
    if ((pvrtc2 || pvrtc4) && !config->supportsPVRTC()) {
        return false;
    }
    if (type == PVR2_BGRA8888 && !config->supportsBGRA8888()) {
        return false;
    }
    const PixelFormat format = pvr2Format(type);
    const PixelFormatInfo* info = formatInfo(format);
    if (!info) {
        return false;
    }
    // The header's data length is what the levels are cut from; it must lie
    // within the file.
    const size_t available = size_t(length) - headerSize;
    if (declaredLength > available) {
        return false;
    }
    uint32_t w = width;
    uint32_t h = height;
    uint64_t offset = 0;
    int levels = 0;
    // Holds the level sizes while the header is still being checked. The addresses stay null until
    // the pixels have been copied, because _data does not exist yet.
    MipmapInfo mipmaps[MIPMAP_MAX];
    // The number of levels follows from the declared length, not from a count in the header. An
    // 8×8 picture at 32 bits per pixel with 340 declared bytes gives 256 + 64 + 16 + 4, so four
    // levels if MIPMAP_MAX allows. A declared length of 0 gives none and is refused below.
    while (offset < declaredLength && levels < MIPMAP_MAX) {
        const uint64_t size = pvrLevelSize(pvrtc2, pvrtc4, w, h, info->bpp);
        // A level cut short would make the upload read past the data.
        if (size > declaredLength - offset) {
            return false;
        }
        mipmaps[levels++] = {nullptr, int(size)};
        offset += size;
        w = std::max<uint32_t>(w >> 1, 1);
        h = std::max<uint32_t>(h >> 1, 1);
    }
    if (levels == 0) {
        return false;
    }
    _data = copyBytes(data + headerSize, available);
    if (!_data) {
        return false;
    }
    _dataLen = ssize_t(available);
    // The second walk adds up the same sizes in the same order as the first, so each address
    // matches the range that was checked there.
    offset = 0;
    for (int i = 0; i < levels; ++i) {
        _mipmaps[i] = {_data + offset, mipmaps[i].len};
        offset += uint64_t(mipmaps[i].len);
    }
    _numberOfMipmaps = levels;
    _width = int(width);
    _height = int(height);
    _renderFormat = format;
    // This loader does not learn from the header whether the colours are premultiplied, so it
    // marks the answer as unknown instead of leaving false to be taken as fact.
    _premultipliedAlphaKnown = false;
    return true;
}

bool Image::initWithPVRv3Data(const unsigned char* data, ssize_t length)
{
    constexpr size_t headerSize = 52;
    if (length < ssize_t(headerSize) || std::memcmp(data, "PVR\x03", 4) != 0) {
        return false;
    }
    const uint32_t flags = readLE32(data + 4);
    const uint64_t pixelFormat = readLE64(data + 8);
    const uint32_t height = readLE32(data + 24);
    const uint32_t width = readLE32(data + 28);
    const uint32_t mipmapCount = readLE32(data + 44);
    const uint64_t metadataLength = readLE32(data + 48);
    Configuration* config = Configuration::getInstance();
    if (pixelFormat <= 3 && !config->supportsPVRTC()) {
        return false;
    }
    if (pixelFormat == PVR3_BGRA8888 && !config->supportsBGRA8888()) {
        return false;
    }
    const PixelFormat format = pvr3Format(pixelFormat);
    const PixelFormatInfo* info = formatInfo(format);
    if (!info || !sizeAccepted(width, height)) {
        return false;
    }
    // Tested before the subtraction below, which is unsigned and would wrap to a huge amount of
    // available data if the metadata were longer than the rest of the file.
    if (metadataLength > size_t(length) - headerSize) {
        return false;
    }
    const size_t available = size_t(length) - headerSize - size_t(metadataLength);
    const bool pvrtc2 = pixelFormat <= 1;
    const bool pvrtc4 = pixelFormat == 2 || pixelFormat == 3;
    // A stored count of 0 is read as one level, the full-size picture. Unlike version 2, the count
    // comes from the header, and each level must then fit in the file.
    const int levels = int(std::clamp<uint32_t>(mipmapCount, 1, MIPMAP_MAX));
    uint32_t w = width;
    uint32_t h = height;
    uint64_t offset = 0;
    for (int i = 0; i < levels; ++i) {
        const uint64_t size = pvrLevelSize(pvrtc2, pvrtc4, w, h, info->bpp);
        // offset never passes available, because each level is checked before it is added, so the
        // subtraction cannot wrap.
        if (size > available - offset) {
            return false;
        }
        // Sizes go into the member table before _data exists. If a later level does not fit, the
        // reset in initWithImageData clears these entries.
        _mipmaps[i].len = int(size);
        offset += size;
        w = std::max<uint32_t>(w >> 1, 1);
        h = std::max<uint32_t>(h >> 1, 1);
    }
    // The pixels begin after the metadata block, whose contents are skipped unread.
    _data = copyBytes(data + headerSize + metadataLength, available);
    if (!_data) {
        return false;
    }
    _dataLen = ssize_t(available);
    offset = 0;
    for (int i = 0; i < levels; ++i) {
        _mipmaps[i].address = _data + offset;
        offset += uint64_t(_mipmaps[i].len);
    }
    _numberOfMipmaps = levels;
    _width = int(width);
    _height = int(height);
    _renderFormat = format;
    // This header does carry the premultiplied flag. When the bit is clear, the value false set by
    // reset remains.
    if (flags & 2) {
        _hasPremultipliedAlpha = true;
    }
    return true;
}

bool Image::initWithETCData(const unsigned char* data, ssize_t length)
{
    // Reading the header fields without a length test relies on detectFormat, which chose this
    // loader only after isValidPKMHeader had accepted the data.
    const int width = int(getPKMWidth(data));
    const int height = int(getPKMHeight(data));
    if (!sizeAccepted(width, height) || Configuration::getInstance()->supportsETC()) {
        return false;
    }
    // The decoder writes three bytes per pixel in packed rows, so a 64×64 picture takes 12288
    // bytes.
    _dataLen = ssize_t(size_t(width) * 3 * size_t(height));
    _data = static_cast<unsigned char*>(std::malloc(size_t(_dataLen)));
    if (!_data) {
        _dataLen = 0;
        return false;
    }
    if (decodeETC1Image(data + kPKMHeaderSize, size_t(length) - kPKMHeaderSize, _data, width, height, 3, width * 3) != 0) {
        std::free(_data);
        _data = nullptr;
        _dataLen = 0;
        return false;
    }
    _width = width;
    _height = height;
    _renderFormat = PixelFormat::RGB888;
    return true;
}

bool Image::initWithS3TCData(const unsigned char* data, ssize_t length)
{
    // A DDS file starts with a 4-byte tag and a 124-byte header, and the blocks follow directly.
    // Height comes before width here, the reverse of the ATITC loader's header.
    constexpr size_t headerSize = 128;
    if (length < ssize_t(headerSize)) {
        return false;
    }
    const uint32_t height = readLE32(data + 12);
    const uint32_t width = readLE32(data + 16);
    const uint32_t mipmapCount = readLE32(data + 28);
    int kind = 0;
    PixelFormat compressedFormat = PixelFormat::NONE;
    if (std::memcmp(data + 84, "DXT1", 4) == 0) {
        kind = 1;
        compressedFormat = PixelFormat::S3TC_DXT1;
    } else if (std::memcmp(data + 84, "DXT3", 4) == 0) {
        kind = 3;
        compressedFormat = PixelFormat::S3TC_DXT3;
    } else if (std::memcmp(data + 84, "DXT5", 4) == 0) {
        kind = 5;
        compressedFormat = PixelFormat::S3TC_DXT5;
    }
    if (kind == 0 || !sizeAccepted(width, height)) {
        return false;
    }
    // The gap is 0 because the levels of a DDS file follow each other directly. The device's
    // support decides whether the blocks are kept or decoded to RGBA with decodeS3TC.
    return initWithBlockLevels(data + headerSize, size_t(length) - headerSize, width, height, mipmapCount, kind, 0,
                               Configuration::getInstance()->supportsS3TC(), compressedFormat, decodeS3TC);
}

bool Image::initWithATITCData(const unsigned char* data, ssize_t length)
{
    constexpr size_t headerSize = 64;
    if (length < ssize_t(headerSize)) {
        return false;
    }
    const uint32_t internalFormat = readLE32(data + 28);
    const uint32_t width = readLE32(data + 36);
    const uint32_t height = readLE32(data + 40);
    const uint32_t mipmapCount = readLE32(data + 56);
    const uint64_t keyValueLength = readLE32(data + 60);
    int kind = 0;
    PixelFormat compressedFormat = PixelFormat::NONE;
    // kind uses the same numbers 1, 3 and 5 as the S3TC loader, so initWithBlockLevels can derive
    // the block size from it: 8 bytes for 1, otherwise 16.
    switch (internalFormat) {
    case 0x8C92: kind = 1; compressedFormat = PixelFormat::ATC_RGB; break;
    case 0x8C93: kind = 3; compressedFormat = PixelFormat::ATC_EXPLICIT_ALPHA; break;
    case 0x87EE: kind = 5; compressedFormat = PixelFormat::ATC_INTERPOLATED_ALPHA; break;
    default: return false;
    }
    // keyValueLength is 64 bits wide, so adding 4 cannot wrap even for the largest stored value.
    // With this check passed, start cannot lie beyond the end of the data; a key-value length of
    // 20 gives a start of 88.
    if (!sizeAccepted(width, height) || keyValueLength + 4 > size_t(length) - headerSize) {
        return false;
    }
    // The blocks start after the first level's size field; every level's
    // blocks are followed by the next level's size field.
    const size_t start = headerSize + size_t(keyValueLength) + 4;
    return initWithBlockLevels(data + start, size_t(length) - start, width, height, mipmapCount, kind, 4,
                               Configuration::getInstance()->supportsATITC(), compressedFormat, decodeATITC);
}

// Shared by the S3TC and ATITC loaders. A first pass adds up the encoded and decoded sizes and
// refuses files that are too short; a second pass fills the mipmap table, pointing it either at
// copied blocks or at decoded RGBA levels. blocks must point at the first level's data, and
// levelGap is the number of bytes between one level and the next.
bool Image::initWithBlockLevels(const unsigned char* blocks, size_t blocksLength, uint32_t width, uint32_t height,
                                uint32_t mipmapCount, int kind, uint64_t levelGap, bool keepCompressed,
                                PixelFormat compressedFormat, BlockDecoder decode)
{
    const uint64_t bytesPerBlock = kind == 1 ? 8 : 16;
    const std::vector<Level> levels = blockLevels(int(width), int(height), mipmapCount);
    uint64_t encodedEnd = 0;
    uint64_t decodedTotal = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        // The gap counts from the second level on, because the caller has already stepped over the
        // first one. An 8×8 picture of kind 1 with two levels and a gap of 4 needs 32 + 8 + 4 = 44
        // bytes, and 256 + 64 = 320 once decoded.
        encodedEnd += blockBytes(levels[i], bytesPerBlock) + (i > 0 ? levelGap : 0);
        decodedTotal += uint64_t(levels[i].width) * uint64_t(levels[i].height) * 4;
    }
    if (encodedEnd > blocksLength) {
        return false;
    }
    const size_t dataLength = keepCompressed ? blocksLength : size_t(decodedTotal);
    // Zeroed memory means that pixels the decoder leaves unwritten come out as transparent black
    // and not as stray memory contents.
    _data = static_cast<unsigned char*>(std::calloc(dataLength ? dataLength : 1, 1));
    if (!_data) {
        return false;
    }
    _dataLen = ssize_t(dataLength);
    if (keepCompressed) {
        // The whole range is copied, size fields between levels included. The table entries below
        // step over those fields, so the offsets are the same in the copy as in the file.
        std::memcpy(_data, blocks, blocksLength);
    }
    uint64_t encodedOffset = 0;
    uint64_t decodedOffset = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        const Level& level = levels[i];
        const uint64_t encodedSize = blockBytes(level, bytesPerBlock);
        if (keepCompressed) {
            _mipmaps[i] = {_data + encodedOffset, int(encodedSize)};
        } else {
            const uint64_t decodedSize = uint64_t(level.width) * uint64_t(level.height) * 4;
            // Levels are decoded in turn into adjacent RGBA areas, so the decoded offset grows by
            // width * height * 4 while the encoded one also has to skip the gap.
            decode(blocks + encodedOffset, encodedSize, _data + decodedOffset, level.width, level.height, kind);
            _mipmaps[i] = {_data + decodedOffset, int(decodedSize)};
            decodedOffset += decodedSize;
        }
        encodedOffset += encodedSize + levelGap;
    }
    _numberOfMipmaps = int(levels.size());
    _width = int(width);
    _height = int(height);
    _renderFormat = keepCompressed ? compressedFormat : PixelFormat::RGBA8888;
    return true;
}

bool Image::initWithTGAData(TgaImage* tga)
{
    PixelFormat format = PixelFormat::NONE;
    // Image types 2 and 10 are true colour, plain and run-length encoded, and type 3 is greyscale.
    // Other types and depths keep NONE and are refused.
    if (tga->imageType == 2 || tga->imageType == 10) {
        switch (tga->pixelDepth) {
        case 32: format = PixelFormat::RGBA8888; break;
        case 24: format = PixelFormat::RGB888; break;
        case 16: format = PixelFormat::RGB5A1; break;
        default: break;
        }
    } else if (tga->imageType == 3 && tga->pixelDepth == 8) {
        format = PixelFormat::I8;
    }
    if (format == PixelFormat::NONE || !sizeAccepted(tga->width, tga->height)) {
        // The pixels are freed and the pointer is cleared because the caller still passes the
        // struct to tgaDestroy, which must not find a released block in it.
        std::free(tga->pixels);
        tga->pixels = nullptr;
        return false;
    }
    _renderFormat = format;
    _width = tga->width;
    _height = tga->height;
    // The buffer changes owner instead of being copied. Clearing the pointer in tga straight
    // afterwards keeps tgaDestroy away from memory that the image now frees itself.
    _data = tga->pixels;
    tga->pixels = nullptr;
    _dataLen = ssize_t(size_t(_width) * size_t(_height) * tga->pixelDepth / 8);
    // Detection returned UNDETECTED for this file, so the type is recorded only now that the TGA
    // has been accepted. For 32×32 pixels at 24 bits the length above is 3072.
    _fileType = Format::TGA;
    _hasPremultipliedAlpha = false;
    return true;
}

bool Image::saveToFile(const std::string& filename, bool isToRGB)
{
    // Only 8-bit RGB and RGBA pixels can be written as they stand.
    if (!_data || (_renderFormat != PixelFormat::RGBA8888 && _renderFormat != PixelFormat::RGB888) ||
        filename.empty()) {
        return false;
    }
    const std::string path = FileUtils::getInstance()->getWritablePath() + filename;
    // The name selects the encoder, and the comparison is case-sensitive: a name without ".png" is
    // written as JPEG whatever its ending. isToRGB matters for PNG only, since JPEG has no alpha
    // channel anyway.
    if (filename.find(".png") == std::string::npos) {
        return saveImageToJPG(path);
    }
    return saveImageToPNG(path, isToRGB);
}

bool Image::saveImageToPNG(const std::string& path, bool isToRGB)
{
    const bool alpha = hasAlpha();
    const bool writeAlpha = alpha && !isToRGB;
    const size_t inChannels = alpha ? 4 : 3;
    const size_t outChannels = writeAlpha ? 4 : 3;
    std::vector<unsigned char> pixels(size_t(_width) * size_t(_height) * outChannels);
    for (size_t i = 0, n = size_t(_width) * size_t(_height); i < n; ++i) {
        const unsigned char* in = _data + i * inChannels;
        unsigned char* out = pixels.data() + i * outChannels;
        // Copying only outChannels bytes drops the alpha byte when RGB output was asked for. The
        // colours are then stored as they are, still multiplied if the source was.
        std::memcpy(out, in, outChannels);
        // PNG stores straight alpha.
        if (writeAlpha && _hasPremultipliedAlpha && in[3] != 0 && in[3] != 255) {
            for (int c = 0; c < 3; ++c) {
                // Adding half of alpha rounds to the nearest value: colour 64 at alpha 128 gives
                // (16320 + 64) / 128 = 128. The limit catches colours greater than their alpha,
                // such as 200 at alpha 100, which would give 510 and wrap in a byte.
                out[c] = uint8_t(std::min(255, (in[c] * 255 + in[3] / 2) / in[3]));
            }
        }
    }
    std::vector<unsigned char> encoded;
    std::vector<png_bytep> rows(static_cast<size_t>(_height));
    for (size_t y = 0; y < rows.size(); ++y) {
        rows[y] = pixels.data() + y * size_t(_width) * outChannels;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // Both failures share one exit, as png_destroy_write_struct accepts a null info pointer. The
    // vectors are declared above this line, so a jump back does not skip their destructors.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &encoded, pngWriteCallback, pngFlushCallback);
    png_set_IHDR(png, info, png_uint_32(_width), png_uint_32(_height), 8,
                 writeAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // The file is touched only after the encoder has finished, so an encoding error never replaces
    // an existing picture.
    return writeAtomically(path, encoded);
}

bool Image::saveImageToJPG(const std::string& path)
{
    const size_t inChannels = hasAlpha() ? 4 : 3;
    std::vector<unsigned char> row(size_t(_width) * 3);
    jpeg_compress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.mgr);
    // Unlike the reader, the writer keeps libjpeg's own emit_message, so a warning does not abort
    // the save; the empty output function keeps it from being printed.
    error.mgr.error_exit = jpegErrorExit;
    error.mgr.output_message = jpegOutputMessage;
    unsigned char* encoded = nullptr;
    unsigned long encodedSize = 0;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        std::free(encoded);
        return false;
    }
    jpeg_create_compress(&info);
    // libjpeg allocates this buffer with malloc and replaces it with a larger one as the output
    // grows. It belongs to the caller and is not released by jpeg_destroy_compress, hence the free
    // on both exits.
    jpeg_mem_dest(&info, &encoded, &encodedSize);
    info.image_width = JDIMENSION(_width);
    info.image_height = JDIMENSION(_height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that field has to be set first; the quality
    // setting must follow, as this call would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline, which both ends the loop and selects the source
    // row.
    while (info.next_scanline < info.image_height) {
        const unsigned char* in = _data + size_t(info.next_scanline) * size_t(_width) * inChannels;
        for (size_t x = 0; x < size_t(_width); ++x) {
            // Takes the first three bytes of each source pixel, so for RGBA input the alpha is
            // left out and the colours are not rescaled.
            std::memcpy(row.data() + x * 3, in + x * inChannels, 3);
        }
        JSAMPROW rowPointer = row.data();
        jpeg_write_scanlines(&info, &rowPointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // encodedSize is final only after jpeg_finish_compress has flushed the last bytes. The copy
    // into a vector gives writeAtomically the type it expects, and the libjpeg buffer can then be
    // freed.
    const std::vector<unsigned char> bytes(encoded, encoded + encodedSize);
    std::free(encoded);
    return writeAtomically(path, bytes);
}

} // namespace kiln
