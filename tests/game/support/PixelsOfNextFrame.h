#pragma once
// The colours of chosen pixels of the next frame the window presents (window
// pixels from the bottom left); empty when no frame was presented within
// three.
#include <GLES2/gl2.h>

#include <array>
#include <vector>

#include "Host/Window.h"
#include "kiln/base/Director.h"
#include "kiln/math/Vec2.h"

namespace gametest {

using FramePixel = std::array<GLubyte, 4>;

template <typename Frame>
std::vector<FramePixel> pixelsOfNextFrame(host::Window& window, const std::vector<kiln::Vec2>& points, Frame frame)
{
    std::vector<FramePixel> pixels;
    window.setPresentHook([&] {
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
