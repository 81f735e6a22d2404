#pragma once
// Takes the window's events from SDL and turns them into what the game knows:
// quitting, losing and regaining the focus (going to the background and
// coming back), touches, and keyboard input while the keyboard shows.
//
// The mouse is one more finger while its left button is down. Fingers get
// small ids that stay theirs until they lift; a finger beyond the tenth held
// at once is ignored for its whole life. Losing the focus cancels every
// finger that is down, since its lift will not be seen.
#include <SDL_touch.h>

#include <deque>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "Host/TextInput.h"
#include "Host/TouchReport.h"

union SDL_Event;

namespace host {

class Window;

class EventPump {
public:
    static constexpr int kMaxFingers = static_cast<int>(TouchReport::kMaxTouches);

    // Touch-screen positions are scaled to this window's size in points; it
    // must outlive the pump.
    explicit EventPump(const Window& window);

    void setQuitHandler(std::function<void()> handler) { _quitHandler = std::move(handler); }
    // Called with false when the window loses the focus, true when it regains it.
    void setFocusHandler(std::function<void(bool focused)> handler) { _focusHandler = std::move(handler); }
    // Called with true when the window is minimised (the phone's background)
    // and false when it is shown again.
    void setMinimiseHandler(std::function<void(bool minimised)> handler) { _minimiseHandler = std::move(handler); }
    // Called when the back key (Escape, or a device's back button) is let go
    // while no text is being typed.
    void setBackKeyHandler(std::function<void()> handler) { _backKeyHandler = std::move(handler); }

    // Handles every event waiting in SDL's queue.
    void pump();

    bool quitRequested() const { return _quitRequested; }
    bool focused() const { return _focused; }
    bool minimised() const { return _minimised; }
    int fingersDown() const { return static_cast<int>(_fingers.size()) + (_mouseFinger >= 0 ? 1 : 0); }

    // The touch reports gathered since the last call, oldest first. Touches of
    // one phase that follow each other share a report.
    std::vector<TouchReport> takeTouchReports();
    // The keyboard input gathered since the last call, oldest first. Keys
    // count only while SDL's text input is on (the keyboard shows).
    std::vector<TextInputEvent> takeTextInput();

private:
    using FingerKey = std::pair<SDL_TouchID, SDL_FingerID>;

    void handle(const SDL_Event& event);
    void handleWindowEvent(const SDL_Event& event);
    void handleKeyDown(const SDL_Event& event);
    void setFocused(bool focused);
    void setMinimised(bool minimised);
    void cancelAllFingers();
    // -1 when all ids are taken.
    int takeFreeId() const;
    void report(TouchPhase phase, int id, float x, float y);

    const Window& _window;
    std::function<void()> _quitHandler;
    std::function<void(bool)> _focusHandler;
    std::function<void(bool)> _minimiseHandler;
    std::function<void()> _backKeyHandler;
    bool _minimised = false;
    bool _quitRequested = false;
    bool _focused = true;

    struct Finger {
        int id;
        float x;
        float y;
    };
    std::map<FingerKey, Finger> _fingers;
    int _mouseFinger = -1;
    float _mouseX = 0;
    float _mouseY = 0;
    std::deque<TouchReport> _reports;
    std::vector<TextInputEvent> _textInput;
};

} // namespace host
