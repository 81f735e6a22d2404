/*
 * Owns the game's window with its GL renderer and text input, and carries host input into the
 * engine. Setup goes from video system to window, surface and text input, since the later parts
 * are built on earlier ones. Afterwards the event pump's touch reports become GLView touch calls
 * in pixels, while typed text and keyboard notifications go to the shared IMEDispatcher. Positions
 * arrive in points and are scaled by the ratio of drawable width to window width.
 */
#include "kiln/platform/ios/KLEAGLView.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>

#include "Host/EventPump.h"
#include "Host/ScreenCover.h"
#include "Host/TextInput.h"
#include "Host/TouchReport.h"
#include "Host/VideoSystem.h"
#include "Host/Window.h"
#include "kiln/base/Director.h"
#include "kiln/base/IMEDispatcher.h"
#include "kiln/base/Log.h"
#include "kiln/platform/GLView.h"
#include "kiln/platform/ios/KLES2Renderer.h"

namespace kiln {

namespace {

// The GL forms of the colour formats.
constexpr GLenum kGLRGB565 = 0x8D62;
constexpr GLenum kGLRGBA8 = 0x8058;

// The phone's small system font size, in points: the caret stands that far
// above the keyboard.
constexpr float kSmallSystemFontSize = 12.0f;

Rect toRect(const host::PointRect& rect)
{
    return Rect(rect.x, rect.y, rect.width, rect.height);
}

// Null when there is no director or it has no GL view yet; callers have to handle that.
GLView* directorGLView()
{
    Director* director = Director::getInstance();
    return director ? director->getOpenGLView() : nullptr;
}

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

// The unnamed bool is ignored. A view that fails to initialise is deleted here and null returned;
// a good one is autoreleased, so a caller that wants to keep it must retain it.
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

// The text input goes first because it was built on the window and its handler captures this view.
KLEAGLView::~KLEAGLView()
{
    // The context goes before its window, the window before the video system.
    _textInput.reset();
    _renderer.reset();
    _window.reset();
}

// On false the view may be half built, with a null window or renderer; viewWithFrame then deletes
// it, which the destructor's resets allow for.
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
        // Integer halving makes the loop end: a request for 4 tries 4, 2, 1 and then 0, and a
        // failure at 0 leaves _window null for the check below.
        samples /= 2;
    }
    if (!_window || !setupSurface())
        return false;
    // The origin is the caller's, but the size is read back from the window, which may differ from
    // the one asked for. _originalRect keeps this frame as the base for later keyboard moves.
    _originalRect = _frame = Rect(frame.origin.x, frame.origin.y, bounds().size.width, bounds().size.height);
    _textInput = std::make_unique<host::TextInput>(*_window);
    _textInput->setNotificationHandler(
        [this](const host::KeyboardNotification& notification) { onUIKeyboardNotification(notification); });
    return true;
}

bool KLEAGLView::setupSurface()
{
    _renderer = KLES2Renderer::create(*_window, _depthFormat, convertPixelFormat(_pixelFormat), _multiSampling,
                                      _requestedSamples);
    if (!_renderer) {
        log("OpenGL ES 2.O is required.");
        return false;
    }
    // A GL error is only printed and does not fail the setup. Reading it also clears it, so a
    // later glGetError does not report it again.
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

// The backing size is read after the resize because the view-to-surface conversions multiply by
// _size; read earlier, it would be the old one. Drawing comes last so that the scene meets the new
// size.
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
    // Only the widths are compared, and the result serves both axes: 640 pixels over 320 points
    // gives 2. A window without width counts as scale 1, which avoids a division by zero.
    const host::PixelSize points = _window->windowSize();
    const host::PixelSize pixels = _window->drawableSize();
    return points.width > 0 ? static_cast<float>(pixels.width) / static_cast<float>(points.width) : 1.0f;
}

GLenum KLEAGLView::convertPixelFormat(const std::string& pixelFormat)
{
    // Any string other than the RGB565 one, an unknown name included, selects RGBA8.
    return pixelFormat == kEAGLColorFormatRGB565 ? kGLRGB565 : kGLRGBA8;
}

Vec2 KLEAGLView::convertPointFromViewToSurface(const Vec2& point) const
{
    // Each axis is scaled by its own ratio: with bounds 320 wide and a surface 640 wide, x = 80
    // becomes 160.
    const Rect b = bounds();
    return Vec2(_size.width * (point.x - b.origin.x) / b.size.width,
                _size.height * (point.y - b.origin.y) / b.size.height);
}

Rect KLEAGLView::convertRectFromViewToSurface(const Rect& rect) const
{
    const Rect b = bounds();
    // The origin is converted as a point, while the size is only scaled, since a length has no
    // offset to subtract.
    const Vec2 origin = convertPointFromViewToSurface(rect.origin);
    return Rect(origin.x, origin.y, rect.size.width * _size.width / b.size.width,
                rect.size.height * _size.height / b.size.height);
}

void KLEAGLView::handleTouchReport(const host::TouchReport& report)
{
    // On the phone a finger landing while the keyboard shows makes a native
    // text field on the view give the keyboard up; the host has no native
    // text fields, so the keyboard stays with whoever holds it.
    Director* director = Director::getInstance();
    GLView* glView = director ? director->getOpenGLView() : nullptr;
    if (!glView)
        return;

    intptr_t ids[kMaxTouchesPerReport] = {};
    float xs[kMaxTouchesPerReport] = {};
    float ys[kMaxTouchesPerReport] = {};
    // The arrays have a fixed size, so touches beyond kMaxTouchesPerReport are dropped rather than
    // written past the end.
    const int count = static_cast<int>(std::min<size_t>(report.count, kMaxTouchesPerReport));
    const double scale = getContentScaleFactor();
    for (int i = 0; i < count; ++i) {
        ids[i] = report.touches[i].id;
        xs[i] = static_cast<float>(report.touches[i].x * scale);
        ys[i] = static_cast<float>(report.touches[i].y * scale);
    }

    // A view laid over the game (an ad) takes the fingers: the game starts no
    // touch under it, and one it was following when the cover came ends
    // cancelled.
    const bool covered = host::ScreenCover::shown() != nullptr;
    // No record is kept of which fingers the game saw begin, so while covered every ended report
    // goes out as a cancel. Moves under the cover are dropped, and a cancel from the host passes
    // either way.
    switch (report.phase) {
    case host::TouchPhase::began:
        if (!covered)
            glView->handleTouchesBegin(count, ids, xs, ys);
        break;
    case host::TouchPhase::moved:
        if (!covered)
            glView->handleTouchesMove(count, ids, xs, ys);
        break;
    case host::TouchPhase::ended:
        if (covered)
            glView->handleTouchesCancel(count, ids, xs, ys);
        else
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

// Asking has a side effect: any marked text is dropped without being sent. The answer is yes until
// resignFirstResponder sets the flag.
bool KLEAGLView::canBecomeFirstResponder()
{
    _markedText.reset();
    return !_useUITextField;
}

bool KLEAGLView::becomeFirstResponder()
{
    // Cleared before the check, which returns its inverse; otherwise a view that had once resigned
    // could never take the keyboard back.
    _useUITextField = false;
    if (!canBecomeFirstResponder())
        return false;
    _firstResponder = true;
    _textInput->show();
    return true;
}

bool KLEAGLView::resignFirstResponder()
{
    _useUITextField = true;
    _firstResponder = false;
    _textInput->hide();
    return true;
}

void KLEAGLView::insertText(const std::string& text)
{
    // The inserted text takes the place of the marked text; if that were kept, a later unmarkText
    // would send it as well.
    _markedText.reset();
    IMEDispatcher::sharedDispatcher()->dispatchInsertText(text.c_str(), text.size());
}

void KLEAGLView::deleteBackward()
{
    _markedText.reset();
    IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
}

// Marked text is held here and not sent to the dispatcher. Each call replaces the whole of it, and
// unmarkText is what commits it.
void KLEAGLView::setMarkedText(const std::string& text)
{
    _markedText = text;
}

void KLEAGLView::unmarkText()
{
    if (!_markedText)
        return;
    // Sent before the reset, because the pointer passed points into the string that the reset
    // destroys.
    IMEDispatcher::sharedDispatcher()->dispatchInsertText(_markedText->c_str(), _markedText->size());
    _markedText.reset();
}

void KLEAGLView::dispatchTextInput(host::EventPump& events)
{
    for (const host::TextInputEvent& event : events.takeTextInput()) {
        switch (event.kind) {
        case host::TextInputEvent::Kind::insertText:
            insertText(event.text);
            break;
        case host::TextInputEvent::Kind::deleteBackward:
            deleteBackward();
            break;
        case host::TextInputEvent::Kind::markText:
            setMarkedText(event.text);
            break;
        }
    }
}

void KLEAGLView::onUIKeyboardNotification(const host::KeyboardNotification& notification)
{
    // The host's screen never turns: the keyboard's frames only need y
    // flipped to point up, against the view's height.
    const float height = _frame.size.height;
    Rect begin = toRect(notification.frameBegin);
    Rect end = toRect(notification.frameEnd);
    for (Rect* rect : {&begin, &end}) {
        // Turns a top-left origin into a bottom-left one. With a height of 320, a keyboard 162
        // high at y = 158 gets y = 0, and one waiting below the screen at y = 320 gets y = -162.
        rect->origin.y = height - rect->origin.y - rect->size.height;
        // Points to pixels.
        const float scale = getContentScaleFactor();
        *rect = Rect(rect->origin.x * scale, rect->origin.y * scale, rect->size.width * scale,
                     rect->size.height * scale);
    }
    if (GLView* glView = directorGLView()) {
        // With the viewport starting below the screen, the design area's
        // bottom is hidden too: the keyboard reaches down to it, so both
        // frames grow by that much. Both alike: moving the begin frame down
        // as well would put its top below the keyboard's real top.
        const float viewportY = glView->getViewPortRect().origin.y;
        // Subtracting a negative value enlarges the frames: a viewport at -40 turns a height of
        // 324 into 364. This has to come before the division into design units, as the viewport is
        // in pixels.
        if (viewportY < 0) {
            begin.size.height -= viewportY;
            end.size.height -= viewportY;
        }
        // Pixels to design units.
        for (Rect* rect : {&begin, &end}) {
            *rect = Rect(rect->origin.x / glView->getScaleX(), rect->origin.y / glView->getScaleY(),
                         rect->size.width / glView->getScaleX(), rect->size.height / glView->getScaleY());
        }
    }

    // Without a GL view the step to design units is skipped, so the frames reported here are still
    // in pixels.
    IMEKeyboardNotificationInfo info;
    info.begin = begin;
    info.end = end;
    info.duration = static_cast<float>(notification.duration);
    IMEDispatcher* dispatcher = IMEDispatcher::sharedDispatcher();
    switch (notification.name) {
    case host::KeyboardNotification::Name::willShow:
        // A copy is stored before listeners run, so doAnimationWhenAnotherEditBeClicked can
        // already post this notification again. Hiding the keyboard does not clear it.
        _keyboardShowNotification = std::make_unique<host::KeyboardNotification>(notification);
        dispatcher->dispatchKeyboardWillShow(info);
        break;
    case host::KeyboardNotification::Name::didShow:
        dispatcher->dispatchKeyboardDidShow(info);
        _caretRect = Rect(info.end.origin.x, height - (info.end.origin.y + info.end.size.height + kSmallSystemFontSize),
                          info.end.size.width, 0);
        // Set after the dispatch, as in didHide, so code called from the dispatch still sees the
        // earlier state.
        _keyboardShown = true;
        break;
    case host::KeyboardNotification::Name::willHide:
        dispatcher->dispatchKeyboardWillHide(info);
        break;
    case host::KeyboardNotification::Name::didHide:
        _caretRect = Rect::ZERO;
        dispatcher->dispatchKeyboardDidHide(info);
        _keyboardShown = false;
        break;
    }
}

// Posting the last willShow again lets a newly chosen edit field learn the keyboard's frame
// although the keyboard is already up. Before the first willShow this does nothing.
void KLEAGLView::doAnimationWhenAnotherEditBeClicked()
{
    if (_keyboardShowNotification)
        _textInput->post(*_keyboardShowNotification);
}

void KLEAGLView::doAnimationWhenKeyboardMoveWithDuration(float, float distance)
{
    // Design units to points.
    GLView* glView = directorGLView();
    const float scaleY = glView ? glView->getScaleY() : 1.0f;
    // A distance of 200 at scaleY 1.5 and content scale 2 gives 150 points. Negative distances
    // count as 0, which puts the view back at its original place.
    const float d = std::max(distance, 0.0f) * scaleY / getContentScaleFactor();
    // Upright, the longer side is the width.
    const Size& size = _originalRect.size;
    const bool tall = size.height > size.width;
    // Computed from _originalRect rather than the current _frame, so repeated calls do not add up.
    // An original size of 320 by 480 is stored as 480 by 320.
    _frame = Rect(_originalRect.origin.x, _originalRect.origin.y - d, tall ? size.height : size.width,
                  tall ? size.width : size.height);
}

} // namespace kiln
