#pragma once
// Owns SDL's video and event subsystems for as long as it lives.
//
// Several owners may exist at once (tests make one per case): SDL is started by
// the first and shut down with the last. The video driver is chosen when SDL
// starts: SDL's offscreen driver when running headless, the desktop's
// otherwise.
#include <string>

namespace host {

class VideoSystem {
public:
    // forceHeadless asks for the offscreen driver even where a display exists.
    explicit VideoSystem(bool forceHeadless = false);
    ~VideoSystem();

    VideoSystem(const VideoSystem&) = delete;
    VideoSystem& operator=(const VideoSystem&) = delete;

    // False when SDL could not start; the reason was logged.
    bool ok() const { return _ok; }
    bool headless() const { return _headless; }
    // The driver SDL picked, such as "x11" or "offscreen"; empty when not ok.
    const std::string& driverName() const { return _driverName; }

    // Whether a run must go headless: asked for, already set to the offscreen
    // driver through SDL_VIDEODRIVER, or no display to open a window on.
    static bool shouldRunHeadless(bool forceHeadless);

private:
    bool _ok = false;
    bool _headless = false;
    std::string _driverName;
};

} // namespace host
