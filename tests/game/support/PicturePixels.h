#pragma once
// Pixels of a picture read back from its file (from its bottom left, as
// window pixels are counted) and the tolerance that compares them with what
// the screen showed.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "game/support/PixelsOfNextFrame.h"
#include "kiln/platform/Image.h"

namespace gametest {

// The channels of the picture's pixel at a point (a picture without alpha
// reads as opaque); a point off the picture reads its nearest edge.
inline std::array<int, 4> pixelAt(const kiln::Image& image, kiln::Vec2 point)
{
    const int column = std::clamp(static_cast<int>(point.x), 0, image.getWidth() - 1);
    const int row = std::clamp(image.getHeight() - 1 - static_cast<int>(point.y), 0, image.getHeight() - 1);
    const int channels = image.hasAlpha() ? 4 : 3;
    const unsigned char* p = image.getData() + channels * (static_cast<size_t>(column) + static_cast<size_t>(row) * image.getWidth());
    return {p[0], p[1], p[2], channels == 4 ? p[3] : 255};
}

inline FramePixel picturePixel(kiln::Image* image, float x, float y)
{
    const std::array<int, 4> p = pixelAt(*image, kiln::Vec2(x, y));
    return {static_cast<GLubyte>(p[0]), static_cast<GLubyte>(p[1]), static_cast<GLubyte>(p[2]), 255};
}

// Within 40 in each colour: a JPEG of the same place.
inline bool nearPixel(const FramePixel& a, const FramePixel& b)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(a[c]) - int(b[c])) > 40)
            return false;
    return true;
}

// The kingdom's banner across the top of a shared picture (frame wide and
// high): the pixels of red cloth and of the name's white along its middle.
struct BannerPixels {
    int red = 0;
    int white = 0;
};
inline BannerPixels bannerPixels(kiln::Image* image, float frameWidth, float frameHeight)
{
    BannerPixels counted;
    for (float x = frameWidth * 0.5f - 250; x <= frameWidth * 0.5f + 250; x += 2)
        for (float y : {frameHeight - 85 - 12, frameHeight - 85.0f, frameHeight - 85 + 12}) {
            const FramePixel p = picturePixel(image, x, y);
            counted.red += p[0] > 140 && p[1] < 110 && p[2] < 100 ? 1 : 0;
            counted.white += p[0] > 215 && p[1] > 215 && p[2] > 215 ? 1 : 0;
        }
    return counted;
}

} // namespace gametest
