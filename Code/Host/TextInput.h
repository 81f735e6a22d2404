#pragma once
// The phone's on-screen keyboard, as the host stands in for it.
//
// Showing the keyboard turns on SDL's text input, so typed text, the
// composition of an input method, backspace and return reach the event pump;
// hiding turns it off again. There is no keyboard to draw: a fixed rectangle
// along the bottom of the window stands for it, and showing or hiding posts
// the four keyboard notifications a phone posts (will show, did show; will
// hide, did hide) with that rectangle. Every notification posted is also
// recorded, and tests may post their own.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace host {

class Window;

// One piece of keyboard input, as the event pump gathers it.
struct TextInputEvent {
    enum class Kind {
        // Text to insert, UTF-8; return comes as "\n".
        insertText,
        deleteBackward,
        // The input method's pending composition; empty when it is dropped.
        markText,
    };
    Kind kind = Kind::insertText;
    std::string text;
};

// In window points, y down from the top.
struct PointRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

struct KeyboardNotification {
    enum class Name { willShow, didShow, willHide, didHide };
    Name name = Name::willShow;
    // The keyboard's frame before and after its animation.
    PointRect frameBegin;
    PointRect frameEnd;
    double duration = 0;
};

class TextInput {
public:
    // The stand-in keyboard's height in points, and its animation time.
    static constexpr float kKeyboardHeight = 216.0f;
    static constexpr double kAnimationDuration = 0.25;

    // The window must outlive the keyboard. Text input starts off: SDL may
    // have turned it on for every window.
    explicit TextInput(const Window& window);
    ~TextInput();
    TextInput(const TextInput&) = delete;
    TextInput& operator=(const TextInput&) = delete;

    // Each does nothing when the keyboard already is in that state.
    void show();
    void hide();
    bool isShown() const { return _shown; }

    // Hears every notification posted.
    void setNotificationHandler(std::function<void(const KeyboardNotification&)> handler)
    {
        _handler = std::move(handler);
    }
    // Records the notification and hands it to the handler.
    void post(const KeyboardNotification& notification);
    // Everything posted so far, oldest first.
    const std::vector<KeyboardNotification>& notifications() const { return _posted; }

private:
    // The keyboard's frame on screen, and just below the window's bottom.
    PointRect shownFrame() const;
    PointRect hiddenFrame() const;

    const Window& _window;
    bool _shown = false;
    std::function<void(const KeyboardNotification&)> _handler;
    std::vector<KeyboardNotification> _posted;
};

} // namespace host
