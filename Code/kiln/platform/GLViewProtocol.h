#pragma once
// The screen as the engine sees it.
//
// The frame is the drawable surface in pixels; the design resolution is the
// game's fixed coordinate space in points. A resolution policy maps one onto
// the other, giving the scales (pixels per point) and the viewport (where
// the scaled design area lies in the frame, in pixels). Rectangles in design
// units become GL viewports and scissor boxes through them.
//
// The view also takes the platform's touches: each finger gets one of five
// slots (its engine id) for as long as it is down, and every report becomes
// one touch event through the director's event dispatcher. Fingers beyond
// five are ignored for their whole life.
#include <cstdint>
#include <string>

#include "kiln/base/EventTouch.h"
#include "kiln/math/Geometry.h"

namespace kiln {

enum class ResolutionPolicy {
    // Each axis scales on its own: the design area fills the frame, distorted
    // where the aspects differ.
    EXACT_FIT = 0,
    // One scale, the larger: the design area covers the frame and is cropped.
    NO_BORDER = 1,
    // One scale, the smaller: all of the design area shows, centred, with bars.
    SHOW_ALL = 2,
    // The vertical scale: the design width follows the frame.
    FIXED_HEIGHT = 3,
    // The horizontal scale: the design height follows the frame.
    FIXED_WIDTH = 4,
    // Not set yet; scales as EXACT_FIT does.
    UNSET = 5,
};

class GLViewProtocol {
public:
    GLViewProtocol() = default;
    virtual ~GLViewProtocol();

    // Stops the display link and lets go of the platform view.
    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    // Shows the frame just drawn.
    virtual void swapBuffers() = 0;
    // Shows or hides the keyboard.
    virtual void setIMEKeyboardState(bool open) = 0;
    // Touches arrive as the platform reports them, not per frame.
    virtual void pollInputEvents() {}

    virtual const Size& getFrameSize() const { return _screenSize; }
    // Sets the frame and makes the design resolution the same; scales and
    // viewport stay as they are.
    virtual void setFrameSize(float width, float height);
    // The part of the design area on screen: smaller than it under NO_BORDER.
    virtual Size getVisibleSize() const;
    virtual Vec2 getVisibleOrigin() const;
    virtual Rect getVisibleRect() const;

    // A zero width or height changes nothing at all. Otherwise stores both,
    // recomputes scales and viewport, and gives the director the (possibly
    // adjusted) design size as its window size.
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy);
    virtual const Size& getDesignResolutionSize() const { return _designResolutionSize; }

    // Design units, y up from the bottom.
    virtual void setViewPortInPoints(float x, float y, float w, float h);
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorEnabled();
    // The current scissor box in design units.
    virtual Rect getScissorRect();

    virtual void setViewName(const std::string& viewName) { _viewName = viewName; }

    // Parallel arrays of `num` platform touches: identities, and positions in
    // the view's pixels, y down from the top.
    virtual void handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[]);
    virtual void handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[]);
    virtual void handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[]);
    virtual void handleTouchesCancel(int num, intptr_t ids[], float xs[], float ys[]);
    // Cancels every touch still down, where it stands: a view that ends
    // takes its fingers with it, so that the next view's touches of the
    // same platform ids are new touches.
    void cancelAllTouches();

    const Rect& getViewPortRect() const { return _viewPortRect; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    ResolutionPolicy getResolutionPolicy() const { return _resolutionPolicy; }
    const std::string& getViewName() const { return _viewName; }

protected:
    void updateDesignResolutionSize();
    void handleTouchesOfEndOrCancel(EventTouch::EventCode eventCode, int num, intptr_t ids[], float xs[],
                                    float ys[]);

    Size _screenSize;
    Size _designResolutionSize;
    Rect _viewPortRect;
    std::string _viewName;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    ResolutionPolicy _resolutionPolicy = ResolutionPolicy::UNSET;
};

} // namespace kiln
