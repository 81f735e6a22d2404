#pragma once
// A window with an OpenGL ES 2.0 context: RGBA8 colour, 24-bit depth and
// 8-bit stencil, optionally multisampled. Under the offscreen video driver it
// is an invisible surface that draws all the same.
#include <functional>
#include <memory>
#include <string>

struct SDL_Window;

namespace host {

class VideoSystem;

struct WindowConfig {
    std::string title = "Marlwick 2";
    int widthPoints = 960;
    int heightPoints = 640;
    // 0 for no multisampling.
    int samples = 0;
};

struct PixelSize {
    int width = 0;
    int height = 0;
};

class Window {
public:
    // Null when the window or its context cannot be made; the reason is logged.
    // The video system must outlive the window.
    static std::unique_ptr<Window> create(const VideoSystem& video, const WindowConfig& config = {});
    ~Window();

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool makeCurrent();
    // Shows the frame drawn since the last present, with the screen cover
    // shown (host::ScreenCover) drawn over it. Headless, as in a window, the
    // frame's GL work is done when it returns.
    void present();
    // Runs just before each present, with the finished frame (cover
    // included) still readable; empty to remove.
    void setPresentHook(std::function<void()> hook) { _presentHook = std::move(hook); }

    // Size of the drawing surface in pixels.
    PixelSize drawableSize() const;
    // Size of the window in points; pixels per point is the drawable's width
    // over this one's.
    PixelSize windowSize() const;
    std::string title() const;
    void setTitle(const std::string& title);

    // SDL's id of this window, which its events carry.
    unsigned id() const;

private:
    Window(SDL_Window* window, void* context, bool finishesFrames)
        : _window(window), _context(context), _finishesFrames(finishesFrames)
    {
    }

    SDL_Window* _window;
    void* _context;
    bool _finishesFrames;
    std::function<void()> _presentHook;
};

} // namespace host
