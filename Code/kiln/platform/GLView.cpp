/*
 * Builds the engine's view around a KLEAGLView and passes presenting, keyboard and scale calls on
 * to it. The named factories run an init step that opens a window view, while `createWithEAGLView`
 * takes one that already exists. Both routes meet in `setEAGLView`, which holds the reference and
 * takes the frame size from the view.
 */
#include "kiln/platform/GLView.h"

#include <new>

#include "Host/Window.h"
#include "kiln/platform/ios/KLDirectorCaller.h"
#include "kiln/platform/ios/KLEAGLView.h"

namespace kiln {

namespace {

// 24-bit depth with 8-bit stencil.
constexpr GLuint kDepth24Stencil8 = 0x88F0;

// Decides the fate of a new view whose only reference is the creator's: a failed init deletes it
// on the spot, a ready one goes to the autorelease pool, so a caller that keeps it must retain it.
GLView* autoreleasedIfReady(GLView* view, bool ready)
{
    if (!ready) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

} // namespace

GLView* GLView::createWithEAGLView(KLEAGLView* eaglView)
{
    auto* view = new (std::nothrow) GLView();
    if (!view)
        return nullptr;
    view->setEAGLView(eaglView);
    view->autorelease();
    return view;
}

GLView* GLView::create(const std::string& viewName)
{
    auto* view = new (std::nothrow) GLView();
    return view ? autoreleasedIfReady(view, view->initWithFullScreen(viewName)) : nullptr;
}

GLView* GLView::createWithRect(const std::string& viewName, Rect rect)
{
    auto* view = new (std::nothrow) GLView();
    return view ? autoreleasedIfReady(view, view->initWithRect(viewName, rect)) : nullptr;
}

GLView::~GLView()
{
    safeRelease(_eaglView);
}

void GLView::setEAGLView(KLEAGLView* eaglView)
{
    // Retaining first matters when the same view is set again: releasing first could destroy it
    // while it is still needed.
    safeRetain(eaglView);
    safeRelease(_eaglView);
    _eaglView = eaglView;
    // This also resets the design resolution to the pixel size, so a game's own design size has to
    // be set afterwards.
    if (_eaglView)
        setFrameSize(static_cast<float>(_eaglView->getWidth()), static_cast<float>(_eaglView->getHeight()));
}

bool GLView::initWithFullScreen(const std::string& viewName)
{
    // The host's screen is the window it opens by default.
    const host::WindowConfig screen;
    // These are points; the frame size is later read back from the view that was made.
    return initWithRect(viewName, Rect(0, 0, static_cast<float>(screen.widthPoints),
                                       static_cast<float>(screen.heightPoints)));
}

bool GLView::initWithRect(const std::string&, Rect rect)
{
    KLEAGLView* eaglView = KLEAGLView::viewWithFrame(rect, kEAGLColorFormatRGB565, kDepth24Stencil8, false, false, 0);
    if (!eaglView)
        return false;
    setEAGLView(eaglView);
    return true;
}

void GLView::end()
{
    // Comes first, so that listeners get their cancelled touches while the EAGL view is still
    // held.
    cancelAllTouches();
    KLDirectorCaller::destroy();
    safeRelease(_eaglView);
}

bool GLView::isOpenGLReady()
{
    return _eaglView != nullptr;
}

void GLView::swapBuffers()
{
    if (_eaglView)
        _eaglView->swapBuffers();
}

void GLView::setIMEKeyboardState(bool open)
{
    if (!_eaglView)
        return;
    if (open)
        _eaglView->becomeFirstResponder();
    else
        _eaglView->resignFirstResponder();
}

float GLView::getContentScaleFactor() const
{
    return _eaglView ? _eaglView->getContentScaleFactor() : 1.0f;
}

} // namespace kiln
