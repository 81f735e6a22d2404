#pragma once
// The next drawn frame saved as a PNG file the way marlwick2 --screenshot
// saves it; false when no frame was presented within three.
#include <filesystem>

#include "Host/Screenshot.h"
#include "Host/Window.h"
#include "kiln/base/Director.h"

namespace gametest {

template <typename Frame>
bool saveNextFrame(host::Window& window, const std::filesystem::path& file, Frame frame)
{
    const host::PixelSize size = window.drawableSize();
    bool saved = false;
    window.setPresentHook([&] { saved = saved || host::saveScreenshot(file, size.width, size.height); });
    for (int i = 0; i < 3 && !saved; ++i) {
        kiln::Director::getInstance()->drawNextFrame();
        frame();
    }
    window.setPresentHook({});
    return saved;
}

} // namespace gametest
