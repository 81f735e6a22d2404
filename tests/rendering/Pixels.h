#pragma once
// One RGBA pixel as glReadPixels gives it, and the opaque colours the drawing
// tests paint with.
#include <GLES2/gl2.h>

#include <array>

namespace testsupport {

using Pixel = std::array<GLubyte, 4>;

constexpr Pixel kBlack{0, 0, 0, 255};
constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kGreen{0, 255, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};
constexpr Pixel kYellow{255, 255, 0, 255};
constexpr Pixel kMagenta{255, 0, 255, 255};
constexpr Pixel kWhite{255, 255, 255, 255};

} // namespace testsupport
