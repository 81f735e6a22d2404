#pragma once
// Truevision TGA reader for images held in memory: uncompressed true colour
// (type 2) and grey (type 3), and run-length true colour (type 10).
#include <cstddef>
#include <cstdint>

namespace kiln {

enum {
    TGA_OK = 0,
    TGA_ERROR_READING_FILE = 2,
    TGA_ERROR_INDEXED_COLOR = 3,
    TGA_ERROR_MEMORY = 4,
    TGA_ERROR_COMPRESSED_FILE = 5,
};

// Record and pixel buffer come from the C allocator and belong to the caller
// (the pixels may be present with a failure status too). Pixels come out
// R, G, B(, A) for 24 and 32 bits, and always start with the picture's
// bottom row.
struct TgaImage {
    int status;
    uint8_t imageType;
    uint8_t pixelDepth;
    int16_t width;
    int16_t height;
    unsigned char* pixels;
    int flipped;
};

// Null for null bytes; otherwise a record whose status tells the result.
TgaImage* decodeTgaImage(const unsigned char* bytes, size_t length);
// Fills type, size, depth and the flip flag; false below 18 bytes (the
// fields the given bytes cover are still filled).
bool readTgaHeader(const unsigned char* bytes, size_t length, TgaImage* record);
// Copies the uncompressed pixels that follow the header; false when short.
bool copyTgaPixels(const unsigned char* bytes, size_t length, TgaImage* record);
// Reverses the row order and clears flipped; keeps it set without memory.
void flipTgaRows(TgaImage* record);

// The image loader's entry point: decodeTgaImage under its engine name.
inline TgaImage* tgaLoadBuffer(const unsigned char* bytes, size_t length) { return decodeTgaImage(bytes, length); }

// Frees the record and its pixels.
void tgaDestroy(TgaImage* record);

} // namespace kiln
