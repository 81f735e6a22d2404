#pragma once
// ETC1 textures: the PKM file header and a software block decoder, for GPUs
// without ETC1 support.
#include <cstddef>

namespace kiln {

constexpr size_t kPKMHeaderSize = 16;

// True when `data` starts with a PKM header of an ETC1 image without
// mipmaps whose encoded size covers the image size by less than one block.
bool isValidPKMHeader(const unsigned char* data, size_t length);
// The image width and height of a valid PKM header.
unsigned getPKMWidth(const unsigned char* header);
unsigned getPKMHeight(const unsigned char* header);

// Decodes ETC1 blocks (8 bytes per 4 x 4 block, ceil(width / 4) blocks per
// block row) into width x height pixels of `pixelSize` bytes: 3 for R, G, B,
// 2 for RGB565 stored low byte first. Row y starts at out + y x stride; blocks
// at the right and bottom edges are cut to the image. Returns 0, or -1 (and
// writes nothing) for another pixel size, a negative size, a stride shorter
// than a row, or when `blocksLength` bytes do not hold every block.
int decodeETC1Image(const unsigned char* blocks, size_t blocksLength, unsigned char* out, int width, int height,
                    int pixelSize, int stride);

} // namespace kiln
