#pragma once
// The engine's GL view on our host: the design-resolution arithmetic and
// touch intake of GLViewProtocol around one KLEAGLView, which owns the window
// and its GL context, presents the frames and feeds the touches.
#include <string>

#include "kiln/base/Ref.h"
#include "kiln/platform/GLViewProtocol.h"

namespace kiln {

class KLEAGLView;

class GLView : public GLViewProtocol, public Ref {
public:
    // Wraps the view (holding it); frame and design resolution become its
    // size in pixels. Autoreleased.
    static GLView* createWithEAGLView(KLEAGLView* eaglView);
    // A view of its own, the size of the host's screen (its default window)
    // or of the rectangle; null when the window or its context cannot be
    // made. Autoreleased.
    static GLView* create(const std::string& viewName);
    static GLView* createWithRect(const std::string& viewName, Rect rect);

    ~GLView() override;

    // Destroys the display-link caller and lets go of the EAGL view.
    void end() override;
    // True while an EAGL view is held.
    bool isOpenGLReady() override;
    void swapBuffers() override;
    void setIMEKeyboardState(bool open) override;

    // Pixels per point of the screen.
    float getContentScaleFactor() const;
    KLEAGLView* getEAGLView() const { return _eaglView; }

protected:
    GLView() = default;

    bool initWithRect(const std::string& viewName, Rect rect);
    bool initWithFullScreen(const std::string& viewName);

private:
    void setEAGLView(KLEAGLView* eaglView);

    KLEAGLView* _eaglView = nullptr;
};

} // namespace kiln
