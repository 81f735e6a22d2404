#include "Host/Runner.h"

#include "Host/EventPump.h"
#include "Host/RefreshClock.h"
#include "Host/Screenshot.h"
#include "Host/Window.h"
#include "Host/Log.h"

namespace host {

Runner::Runner(Window& window, EventPump& events, RefreshClock& clock)
    : _window(window)
    , _events(events)
    , _clock(clock)
{
}

bool Runner::run(std::optional<int> frames, const std::filesystem::path& screenshot)
{
    // The picture is taken as a frame is presented, the only moment it is
    // certainly still in the buffer.
    const bool wantsScreenshot = !screenshot.empty();
    bool armed = false;
    std::optional<bool> saved;
    _window.setPresentHook([&] {
        if (!armed)
            return;
        armed = false;
        const PixelSize size = _window.drawableSize();
        saved = saveScreenshot(screenshot, size.width, size.height);
    });

    _clock.start();
    for (int made = 0; _clock.running(); ++made) {
        _events.pump();
        if (_events.quitRequested() || (frames && made >= *frames))
            break;
        armed = wantsScreenshot && frames && made == *frames - 1;
        _clock.step();
    }
    // The last refresh may have drawn nothing (the game may draw every other
    // one), and quitting leaves no frame to read: take the next frame drawn.
    if (wantsScreenshot && !saved) {
        armed = true;
        for (int i = 0; i < kScreenshotGraceRefreshes && !saved && _clock.running(); ++i)
            _clock.step();
    }
    _clock.stop();
    _window.setPresentHook({});

    if (!wantsScreenshot)
        return true;
    if (!saved) {
        host::log("no screenshot saved to %s: no frame was drawn", screenshot.c_str());
        return false;
    }
    if (*saved)
        host::log("screenshot saved to %s", screenshot.c_str());
    return *saved;
}

} // namespace host
