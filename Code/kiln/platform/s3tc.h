#pragma once
// Software decoding of S3TC (DXT1, DXT3, DXT5) textures, for GPUs that cannot
// take the compressed blocks as they are.
#include <cstddef>
#include <functional>

namespace kiln {

// Decodes one mipmap level of width x height pixels (kind 1, 3 or 5 for DXT1,
// DXT3, DXT5) into `out`, which must hold width x height RGBA pixels (bytes R,
// G, B, A; row stride width pixels). Only whole 4 x 4 blocks are decoded:
// pixels of a last partial block row or column are left as they were.
// Returns false, writing nothing, for another kind, a negative size, or when
// `blocksLength` bytes do not hold every block the level needs.
bool decodeS3TC(const unsigned char* blocks, size_t blocksLength, unsigned char* out, int width, int height, int kind);

// Decodes the whole 4 x 4 blocks of one level of an S3TC-like texture (kind
// 1: 8-byte colour blocks; 3 and 5: an 8-byte DXT3 or DXT5 alpha block, then
// the colour block) into width x height RGBA pixels. `decodeColourBlock` fills
// the 4 x 4 pixels at `out` (rows `strideBytes` apart) from one colour block,
// with alpha 0 for kinds 3 and 5; the alpha block sets their alpha after it.
// False, writing nothing, for another kind, a negative size, or when
// `blocksLength` bytes do not hold every block.
using ColourBlockDecoder = std::function<void(const unsigned char* colourBlock, unsigned char* out, size_t strideBytes)>;
bool decodeBlockLevel(const unsigned char* blocks, size_t blocksLength, unsigned char* out, int width, int height,
                      int kind, const ColourBlockDecoder& decodeColourBlock);

} // namespace kiln
