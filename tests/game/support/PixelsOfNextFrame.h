#pragma once
// The colours of chosen pixels of the next frame the window presents (window
// pixels from the bottom left); empty when no frame was presented within
// three.
#include <GLES2/gl2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "Host/Window.h"
#include "kiln/base/Director.h"
#include "kiln/math/Vec2.h"

namespace gametest {

using FramePixel = std::array<GLubyte, 4>;

// The contrast of two colours as legibility guidelines measure it (1 to 21).
inline double contrastOf(const FramePixel& a, const FramePixel& b)
{
    auto luminance = [](const FramePixel& c) {
        const double weights[] = {0.2126, 0.7152, 0.0722};
        double sum = 0;
        for (size_t i = 0; i < 3; ++i) {
            const double v = c[i] / 255.0;
            sum += weights[i] * (v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
        }
        return sum;
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

template <typename Frame>
std::vector<FramePixel> pixelsOfNextFrame(host::Window& window, const std::vector<kiln::Vec2>& points, Frame frame)
{
    std::vector<FramePixel> pixels;
    window.setPresentHook([&] {
        // Many points: the whole frame read once, each point looked up in it.
        if (points.size() > 64) {
            const host::PixelSize size = window.drawableSize();
            std::vector<GLubyte> all(static_cast<size_t>(size.width) * static_cast<size_t>(size.height) * 4);
            glReadPixels(0, 0, size.width, size.height, GL_RGBA, GL_UNSIGNED_BYTE, all.data());
            for (const kiln::Vec2& point : points) {
                FramePixel pixel{};
                const int x = static_cast<int>(point.x), y = static_cast<int>(point.y);
                if (x >= 0 && y >= 0 && x < size.width && y < size.height)
                    std::copy_n(all.data() + (static_cast<size_t>(y) * static_cast<size_t>(size.width) +
                                              static_cast<size_t>(x)) * 4, 4, pixel.data());
                pixels.push_back(pixel);
            }
            return;
        }
        for (const kiln::Vec2& point : points) {
            FramePixel pixel{};
            glReadPixels(static_cast<int>(point.x), static_cast<int>(point.y), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                         pixel.data());
            pixels.push_back(pixel);
        }
    });
    for (int i = 0; i < 3 && pixels.empty(); ++i) {
        kiln::Director::getInstance()->drawNextFrame();
        frame();
    }
    window.setPresentHook({});
    return pixels;
}

} // namespace gametest
