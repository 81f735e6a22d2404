#include "Host/Window.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include "Host/LibraryPin.h"
#include "Host/Log.h"
#include "Host/ScreenCover.h"
#include "Host/VideoSystem.h"

namespace host {

namespace {

void requestContextAttributes(int samples)
{
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}

} // namespace

std::unique_ptr<Window> Window::create(const VideoSystem& video, const WindowConfig& config)
{
    if (!video.ok()) {
        host::log("no window without a running video system");
        return nullptr;
    }
    if (config.widthPoints <= 0 || config.heightPoints <= 0 || config.samples < 0) {
        host::log("bad window size %dx%d or sample count %d", config.widthPoints, config.heightPoints,
                  config.samples);
        return nullptr;
    }
    requestContextAttributes(config.samples);
    // The GL driver stays loaded once a context has loaded it (see LibraryPin.h).
    const std::set<std::string> librariesBefore = loadedLibraries();

    // The game draws at the screen's full resolution, as on a high-density phone.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (video.headless() ? SDL_WINDOW_HIDDEN : 0);
    SDL_Window* window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          config.widthPoints, config.heightPoints, flags);
    if (!window) {
        host::log("the window could not be created: %s", SDL_GetError());
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        host::log("no OpenGL ES 2.0 context (RGBA8, depth 24, stencil 8, %d samples): %s", config.samples,
                  SDL_GetError());
        SDL_DestroyWindow(window);
        return nullptr;
    }
    // The refresh clock paces frames; waiting for the display as well would
    // make the two beat against each other.
    SDL_GL_SetSwapInterval(0);
    pinLibrariesLoadedSince(librariesBefore);
    return std::unique_ptr<Window>(new Window(window, context, video.headless()));
}

Window::~Window()
{
    SDL_GL_DeleteContext(_context);
    SDL_DestroyWindow(_window);
}

bool Window::makeCurrent()
{
    if (SDL_GL_MakeCurrent(_window, _context) != 0) {
        host::log("the GL context could not be made current: %s", SDL_GetError());
        return false;
    }
    return true;
}

void Window::present()
{
    // What covers the game is part of the frame shown (and of any picture
    // the hook takes of it).
    if (ScreenCover* cover = ScreenCover::shown()) {
        const PixelSize size = drawableSize();
        cover->drawCover(size.width, size.height);
    }
    if (_presentHook)
        _presentHook();
    // A window's swap waits for the frame's pixels; an offscreen surface's
    // swap does nothing, and the software driver would go on collecting the
    // draws of frame after frame (a gigabyte of them within a few hundred
    // frames) until something read the pixels back. Each frame is finished
    // here as a window's is.
    if (_finishesFrames)
        glFinish();
    SDL_GL_SwapWindow(_window);
}

PixelSize Window::drawableSize() const
{
    PixelSize size;
    SDL_GL_GetDrawableSize(_window, &size.width, &size.height);
    return size;
}

PixelSize Window::windowSize() const
{
    PixelSize size;
    SDL_GetWindowSize(_window, &size.width, &size.height);
    return size;
}

std::string Window::title() const
{
    return SDL_GetWindowTitle(_window);
}

void Window::setTitle(const std::string& title)
{
    SDL_SetWindowTitle(_window, title.c_str());
}

unsigned Window::id() const
{
    return SDL_GetWindowID(_window);
}

} // namespace host
