#pragma once
// The drawing surface on our host: a window with an OpenGL ES 2.0 context
// (through KLES2Renderer), sized in points like the phone's view, presenting
// each finished frame and forwarding the host's touch reports to the
// director's GL view in pixels.
//
// The host window always has RGBA8 colour with 24-bit depth and 8-bit
// stencil: the pixel and depth formats asked for are kept and reported, and
// the depth buffer exists whatever they say. Its back buffer is never kept
// after presenting, whatever is asked. Multisampling asks the window for a
// multisampled framebuffer (fewer samples where the driver offers fewer); it
// is resolved when the frame is presented.
#include <GLES2/gl2.h>

#include <memory>
#include <optional>
#include <string>

#include "kiln/base/Ref.h"
#include "kiln/math/Geometry.h"

namespace host {
class EventPump;
class TextInput;
class VideoSystem;
class Window;
struct KeyboardNotification;
struct TouchReport;
} // namespace host

namespace kiln {

class KLES2Renderer;

// Colour formats of the view's surface.
inline constexpr const char* kEAGLColorFormatRGB565 = "EAGLColorFormat565";
inline constexpr const char* kEAGLColorFormatRGBA8 = "EAGLColorFormatRGBA8";

class KLEAGLView : public Ref {
public:
    // The most touches one report forwards.
    static constexpr int kMaxTouchesPerReport = 10;

    // A view with a window of the frame's size in points (its origin is the
    // host's to choose); autoreleased, or null (with a log line) when the
    // window or its GL ES 2.0 context cannot be made. The short forms ask for
    // RGB565, no depth, no multisampling.
    static KLEAGLView* viewWithFrame(const Rect& frame);
    static KLEAGLView* viewWithFrame(const Rect& frame, const std::string& pixelFormat);
    static KLEAGLView* viewWithFrame(const Rect& frame, const std::string& pixelFormat, GLuint depthFormat);
    static KLEAGLView* viewWithFrame(const Rect& frame, const std::string& pixelFormat, GLuint depthFormat,
                                     bool preserveBackbuffer, bool multiSampling, unsigned int numberOfSamples);

    ~KLEAGLView() override;

    // Takes the surface's current size and draws one frame at once. The host
    // runs it once the window shows; run it again when its size changes.
    void layoutSubviews();
    // Presents the frame just drawn.
    void swapBuffers();
    bool makeContextCurrent();

    // The surface's size in pixels: the window's size in whole points times
    // the content scale factor, truncated.
    int getWidth() const;
    int getHeight() const;
    // Pixels per point.
    float getContentScaleFactor() const;
    // RGB565 for "EAGLColorFormat565", RGBA8 for any other name.
    static GLenum convertPixelFormat(const std::string& pixelFormat);
    Vec2 convertPointFromViewToSurface(const Vec2& point) const;
    Rect convertRectFromViewToSurface(const Rect& rect) const;

    // One host report: its touches (the first ten), in pixels, go to the
    // director's GL view as began, moved, ended or cancelled; while a
    // host::ScreenCover shows, none begins or moves, and an end cancels.
    void handleTouchReport(const host::TouchReport& report);
    // Every report the pump gathered, oldest first.
    void dispatchTouchReports(host::EventPump& events);

    // Keyboard focus. The view takes it only when the GL view shows the
    // keyboard (becoming first responder shows the host's keyboard,
    // resigning hides it); until then a native text field may hold it.
    bool canBecomeFirstResponder();
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const { return _firstResponder; }
    bool isUseUITextField() const { return _useUITextField; }

    // Text input: what the keyboard types goes to the IME dispatcher.
    // Marked text is the input method's pending composition; it is only
    // delivered when unmarked, and dropped by any insertion or backspace.
    bool hasText() const { return false; }
    void insertText(const std::string& text);
    void deleteBackward();
    void setMarkedText(const std::string& text);
    void unmarkText();
    const std::optional<std::string>& getMarkedText() const { return _markedText; }
    // Every piece of keyboard input the pump gathered, oldest first.
    void dispatchTextInput(host::EventPump& events);

    // Keyboard notifications: the keyboard's frames become design units for
    // the IME dispatcher's delegates; the caret sits just above a shown
    // keyboard.
    void onUIKeyboardNotification(const host::KeyboardNotification& notification);
    bool isKeyboardShown() const { return _keyboardShown; }
    const Rect& caretRectForPosition() const { return _caretRect; }
    // Posts the last will-show notification again, for a second edit field
    // that takes over a shown keyboard.
    void doAnimationWhenAnotherEditBeClicked();
    // Moves the view up by `distance` design units (0 or less: back to where
    // it was made), out of the keyboard's way. The move is immediate, and
    // only the frame moves: the host's window stays where it is.
    void doAnimationWhenKeyboardMoveWithDuration(float duration, float distance);
    // The view's frame in points: as made, or as moved for the keyboard.
    const Rect& getFrame() const { return _frame; }
    host::TextInput& getTextInput() const { return *_textInput; }

    const std::string& getPixelFormat() const { return _pixelFormat; }
    GLuint getDepthFormat() const { return _depthFormat; }
    // The renderer's backing size after the last layout.
    const Size& getSurfaceSize() const { return _size; }
    bool isMultiSampling() const { return _multiSampling; }
    KLES2Renderer* getRenderer() const { return _renderer.get(); }
    host::Window& getWindow() const { return *_window; }

private:
    KLEAGLView() = default;

    bool initWithFrame(const Rect& frame, const std::string& pixelFormat, GLuint depthFormat, bool multiSampling,
                       unsigned int numberOfSamples);
    bool setupSurface();
    Rect bounds() const;

    std::unique_ptr<host::VideoSystem> _video;
    std::unique_ptr<host::Window> _window;
    std::unique_ptr<KLES2Renderer> _renderer;
    std::string _pixelFormat;
    GLuint _depthFormat = 0;
    Size _size;
    bool _multiSampling = false;
    unsigned int _requestedSamples = 0;
    bool _firstResponder = false;

    std::unique_ptr<host::TextInput> _textInput;
    bool _useUITextField = true;
    std::optional<std::string> _markedText;
    Rect _caretRect;
    Rect _originalRect;
    Rect _frame;
    std::unique_ptr<host::KeyboardNotification> _keyboardShowNotification;
    bool _keyboardShown = false;
};

} // namespace kiln
