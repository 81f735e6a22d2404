/*
 * Turns TGA bytes into a heap record whose pixels run from the bottom row up, with red before
 * blue. decodeTgaImage drives the work: it reads the header, turns away types and sizes it does
 * not handle, allocates a zeroed buffer, fills it by run-length decoding or a plain copy, and
 * reverses the rows if the header asks for it. The helpers do not repeat its checks, so size and
 * depth must be validated and the buffer allocated before they run.
 */
#include "kiln/platform/TGAlib.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace kiln {

namespace {

constexpr size_t kTgaHeaderSize = 18;

size_t bytesPerPixel(const TgaImage* record) { return record->pixelDepth / 8; }

// Widths and heights are signed 16-bit in the record; a negative one is
// treated as an allocation that cannot be made.
size_t pixelBytes(const TgaImage* record)
{
    return bytesPerPixel(record) * static_cast<size_t>(record->width) * static_cast<size_t>(record->height);
}

// Shallower pixels have no third byte to swap, so they pass through unchanged.
void swapRedBlue(unsigned char* pixel, const TgaImage* record)
{
    if (record->pixelDepth >= 24) {
        std::swap(pixel[0], pixel[2]);
    }
}

void decodeRunLength(const unsigned char* bytes, size_t length, TgaImage* record)
{
    const size_t bpp = bytesPerPixel(record);
    const size_t total = static_cast<size_t>(record->width) * static_cast<size_t>(record->height);
    size_t pos = kTgaHeaderSize;
    unsigned char pixel[4] = {};
    // Pixels the current packet still owes. Header 0x82 is a run: one colour is read and then
    // repeated twice, three pixels in all. Header 0x02 reads three separate pixels.
    uint8_t counter = 0;
    bool runPacket = false;
    for (size_t i = 0; i < total; ++i) {
        bool readPixel = true;
        if (counter > 0) {
            --counter;
            readPixel = !runPacket;
        } else {
            // Data that ends early stops the decoding; the pixels not reached keep the zeros of
            // the buffer.
            if (pos >= length) {
                return;
            }
            const unsigned char header = bytes[pos++];
            runPacket = (header & 0x80) != 0;
            counter = header & 0x7F;
        }
        if (readPixel) {
            // pos never passes length, so the subtraction cannot wrap.
            if (length - pos < bpp) {
                return;
            }
            std::memcpy(pixel, bytes + pos, bpp);
            swapRedBlue(pixel, record);
            pos += bpp;
        }
        std::memcpy(record->pixels + i * bpp, pixel, bpp);
    }
}

} // namespace

bool readTgaHeader(const unsigned char* bytes, size_t length, TgaImage* record)
{
    if (length >= 3) {
        record->imageType = bytes[2];
    }
    if (length >= 17) {
        // Sizes are stored low byte first: 0x00 0x01 is 256. From 0x8000 up the value turns
        // negative, which decodeTgaImage rejects.
        record->width = static_cast<int16_t>(bytes[12] | (bytes[13] << 8));
        record->height = static_cast<int16_t>(bytes[14] | (bytes[15] << 8));
        record->pixelDepth = bytes[16];
    }
    if (length < kTgaHeaderSize) {
        return false;
    }
    // Bit 5 set means the file stores the top row first.
    record->flipped = (bytes[17] & 0x20) ? 1 : 0;
    return true;
}

bool copyTgaPixels(const unsigned char* bytes, size_t length, TgaImage* record)
{
    const size_t size = pixelBytes(record);
    // The header test comes first because the unsigned subtraction would wrap on shorter input.
    if (length < kTgaHeaderSize || length - kTgaHeaderSize < size) {
        return false;
    }
    std::memcpy(record->pixels, bytes + kTgaHeaderSize, size);
    if (record->pixelDepth >= 24) {
        const size_t bpp = bytesPerPixel(record);
        for (size_t i = 0; i < size; i += bpp) {
            swapRedBlue(record->pixels + i, record);
        }
    }
    return true;
}

void flipTgaRows(TgaImage* record)
{
    const size_t rowBytes = bytesPerPixel(record) * static_cast<size_t>(record->width);
    // malloc(0) may return null, which would pass for a lack of memory.
    auto* row = static_cast<unsigned char*>(std::malloc(rowBytes ? rowBytes : 1));
    if (!row) {
        return;
    }
    // An odd height leaves the middle row in place: with 5 rows, 0 swaps with 4 and 1 with 3.
    for (int i = 0; i < record->height / 2; ++i) {
        unsigned char* top = record->pixels + i * rowBytes;
        unsigned char* bottom = record->pixels + (record->height - 1 - i) * rowBytes;
        std::memcpy(row, top, rowBytes);
        std::memcpy(top, bottom, rowBytes);
        std::memcpy(bottom, row, rowBytes);
    }
    std::free(row);
    record->flipped = 0;
}

TgaImage* decodeTgaImage(const unsigned char* bytes, size_t length)
{
    if (!bytes) {
        return nullptr;
    }
    // Zeroing leaves pixels null, so tgaDestroy also works on a record that failed before its
    // buffer was allocated.
    auto* record = static_cast<TgaImage*>(std::calloc(1, sizeof(TgaImage)));
    if (!record) {
        return nullptr;
    }
    if (!readTgaHeader(bytes, length, record)) {
        record->status = TGA_ERROR_MEMORY;
        return record;
    }
    if (record->imageType != 2 && record->imageType != 3 && record->imageType != 10) {
        record->status = record->imageType == 1 ? TGA_ERROR_INDEXED_COLOR : TGA_ERROR_COMPRESSED_FILE;
        return record;
    }
    // The run-length decoder keeps one pixel of at most 4 bytes; deeper
    // pixels are no format this engine uploads anyway.
    if (record->width < 0 || record->height < 0 || record->pixelDepth > 32) {
        record->status = TGA_ERROR_MEMORY;
        return record;
    }
    const size_t size = pixelBytes(record);
    record->pixels = static_cast<unsigned char*>(std::calloc(size ? size : 1, 1));
    if (!record->pixels) {
        record->status = TGA_ERROR_MEMORY;
        return record;
    }
    if (record->imageType == 10) {
        decodeRunLength(bytes, length, record);
    } else if (!copyTgaPixels(bytes, length, record)) {
        record->status = TGA_ERROR_READING_FILE;
        return record;
    }
    record->status = TGA_OK;
    if (record->flipped) {
        flipTgaRows(record);
        // A flag still set here means flipTgaRows could not get its row buffer.
        if (record->flipped) {
            record->status = TGA_ERROR_MEMORY;
        }
    }
    return record;
}

void tgaDestroy(TgaImage* record)
{
    if (record) {
        std::free(record->pixels);
        std::free(record);
    }
}

} // namespace kiln
