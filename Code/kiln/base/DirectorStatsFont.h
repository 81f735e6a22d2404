#pragma once
// The glyph strip the director's statistics labels draw from: a PNG image
// carried in the program (made by tools/make_stats_font.py). One row of
// 12 x 32 pixel cells, the first for ".", then one per following character
// code.
#include <cstddef>

namespace kiln {

extern const unsigned char kDirectorStatsFontPNG[];
extern const size_t kDirectorStatsFontPNGSize;

} // namespace kiln
