#pragma once
// Software decoding of ATC (ATI texture compression) textures, for GPUs that
// cannot take the compressed blocks as they are.
#include <cstddef>

namespace kiln {

// Decodes one mipmap level of width x height pixels into `out`, which must
// hold width x height RGBA pixels (bytes R, G, B, A; row stride width
// pixels). Kinds: 1 ATC RGB (8-byte blocks), 3 explicit alpha and
// 5 interpolated alpha (16-byte blocks: 8 bytes of alpha, then 8 of colour).
// Only whole 4 x 4 blocks are decoded: pixels of a last partial block row or
// column are left as they were. Returns false, writing nothing, for another
// kind, a negative size, or when `blocksLength` bytes do not hold every block.
bool decodeATITC(const unsigned char* blocks, size_t blocksLength, unsigned char* out, int width, int height, int kind);

} // namespace kiln
