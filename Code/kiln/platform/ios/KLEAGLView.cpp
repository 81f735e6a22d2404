#include "kiln/platform/ios/KLEAGLView.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>

#include "Host/EventPump.h"
#include "Host/TouchReport.h"
#include "Host/VideoSystem.h"
#include "Host/Window.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/platform/GLView.h"
#include "kiln/platform/ios/KLES2Renderer.h"

namespace kiln {

namespace {

// The GL forms of the colour formats.
constexpr GLenum kGLRGB565 = 0x8D62;
constexpr GLenum kGLRGBA8 = 0x8058;

} // namespace

KLEAGLView* KLEAGLView::viewWithFrame(const Rect& frame)
{
    return viewWithFrame(frame, kEAGLColorFormatRGB565, 0, false, false, 0);
}

KLEAGLView* KLEAGLView::viewWithFrame(const Rect& frame, const std::string& pixelFormat)
{
    return viewWithFrame(frame, pixelFormat, 0, false, false, 0);
}

KLEAGLView* KLEAGLView::viewWithFrame(const Rect& frame, const std::string& pixelFormat, GLuint depthFormat)
{
    return viewWithFrame(frame, pixelFormat, depthFormat, false, false, 0);
}

KLEAGLView* KLEAGLView::viewWithFrame(const Rect& frame, const std::string& pixelFormat, GLuint depthFormat,
                                      bool, bool multiSampling, unsigned int numberOfSamples)
{
    auto* view = new (std::nothrow) KLEAGLView();
    if (!view)
        return nullptr;
    if (!view->initWithFrame(frame, pixelFormat, depthFormat, multiSampling, numberOfSamples)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

KLEAGLView::~KLEAGLView()
{
    // The context goes before its window, the window before the video system.
    _renderer.reset();
    _window.reset();
}

bool KLEAGLView::initWithFrame(const Rect& frame, const std::string& pixelFormat, GLuint depthFormat,
                               bool multiSampling, unsigned int numberOfSamples)
{
    _pixelFormat = pixelFormat;
    _depthFormat = depthFormat;
    _multiSampling = multiSampling;
    _requestedSamples = numberOfSamples;

    _video = std::make_unique<host::VideoSystem>();
    if (!_video->ok())
        return false;

    host::WindowConfig config;
    config.widthPoints = static_cast<int>(frame.size.width);
    config.heightPoints = static_cast<int>(frame.size.height);
    // Fewer samples where the driver offers fewer, none as the last resort.
    int samples = multiSampling ? static_cast<int>(std::min(numberOfSamples, 64u)) : 0;
    for (;;) {
        config.samples = samples;
        _window = host::Window::create(*_video, config);
        if (_window || samples == 0)
            break;
        samples /= 2;
    }
    return _window && setupSurface();
}

bool KLEAGLView::setupSurface()
{
    _renderer = KLES2Renderer::create(*_window, _depthFormat, convertPixelFormat(_pixelFormat), _multiSampling,
                                      _requestedSamples);
    if (!_renderer) {
        log("OpenGL ES 2.O is required.");
        return false;
    }
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        std::printf("OpenGL error 0x%04X in %s %d\n", error, "-[KLEAGLView setupSurfaceWithSharegroup:]", 229);
    return true;
}

Rect KLEAGLView::bounds() const
{
    const host::PixelSize points = _window->windowSize();
    return Rect(0, 0, static_cast<float>(points.width), static_cast<float>(points.height));
}

void KLEAGLView::layoutSubviews()
{
    _renderer->resizeFromLayer();
    _size = _renderer->backingSize();
    if (Director* director = Director::getInstance())
        director->drawScene();
}

void KLEAGLView::swapBuffers()
{
    _window->present();
}

bool KLEAGLView::makeContextCurrent()
{
    return _window->makeCurrent();
}

int KLEAGLView::getWidth() const
{
    return static_cast<int>(static_cast<int>(bounds().size.width) * getContentScaleFactor());
}

int KLEAGLView::getHeight() const
{
    return static_cast<int>(static_cast<int>(bounds().size.height) * getContentScaleFactor());
}

float KLEAGLView::getContentScaleFactor() const
{
    const host::PixelSize points = _window->windowSize();
    const host::PixelSize pixels = _window->drawableSize();
    return points.width > 0 ? static_cast<float>(pixels.width) / static_cast<float>(points.width) : 1.0f;
}

GLenum KLEAGLView::convertPixelFormat(const std::string& pixelFormat)
{
    return pixelFormat == kEAGLColorFormatRGB565 ? kGLRGB565 : kGLRGBA8;
}

Vec2 KLEAGLView::convertPointFromViewToSurface(const Vec2& point) const
{
    const Rect b = bounds();
    return Vec2(_size.width * (point.x - b.origin.x) / b.size.width,
                _size.height * (point.y - b.origin.y) / b.size.height);
}

Rect KLEAGLView::convertRectFromViewToSurface(const Rect& rect) const
{
    const Rect b = bounds();
    const Vec2 origin = convertPointFromViewToSurface(rect.origin);
    return Rect(origin.x, origin.y, rect.size.width * _size.width / b.size.width,
                rect.size.height * _size.height / b.size.height);
}

void KLEAGLView::handleTouchReport(const host::TouchReport& report)
{
    // A finger that lands while the keyboard shows will close it here, once
    // text input exists.
    Director* director = Director::getInstance();
    GLView* glView = director ? director->getOpenGLView() : nullptr;
    if (!glView)
        return;

    intptr_t ids[kMaxTouchesPerReport] = {};
    float xs[kMaxTouchesPerReport] = {};
    float ys[kMaxTouchesPerReport] = {};
    const int count = static_cast<int>(std::min<size_t>(report.count, kMaxTouchesPerReport));
    const double scale = getContentScaleFactor();
    for (int i = 0; i < count; ++i) {
        ids[i] = report.touches[i].id;
        xs[i] = static_cast<float>(report.touches[i].x * scale);
        ys[i] = static_cast<float>(report.touches[i].y * scale);
    }

    switch (report.phase) {
    case host::TouchPhase::began:
        glView->handleTouchesBegin(count, ids, xs, ys);
        break;
    case host::TouchPhase::moved:
        glView->handleTouchesMove(count, ids, xs, ys);
        break;
    case host::TouchPhase::ended:
        glView->handleTouchesEnd(count, ids, xs, ys);
        break;
    case host::TouchPhase::cancelled:
        glView->handleTouchesCancel(count, ids, xs, ys);
        break;
    }
}

void KLEAGLView::dispatchTouchReports(host::EventPump& events)
{
    for (const host::TouchReport& report : events.takeTouchReports())
        handleTouchReport(report);
}

bool KLEAGLView::becomeFirstResponder()
{
    _firstResponder = true;
    return true;
}

bool KLEAGLView::resignFirstResponder()
{
    _firstResponder = false;
    return true;
}

} // namespace kiln
