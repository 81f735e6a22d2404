/*
 * Drains SDL's queue and sorts its events into three outlets: handlers called on the spot, touch
 * reports and text input, the latter two held until the game takes them. Mouse and touch-screen
 * fingers draw ids from one pool, so a report does not show which of them a touch came from. Each
 * finger's last position is kept, so that losing the focus or being minimised can end its touch
 * with a cancel at that place. Handlers run inside pump(), in the order of the events.
 */
#include "Host/EventPump.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "Host/Window.h"

namespace host {

EventPump::EventPump(const Window& window)
    : _window(window)
{
}

void EventPump::pump()
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handle(event);
}

// Emptying the queue also closes its last report, so a touch that follows starts a new one and
// what was handed out stays as it is.
std::vector<TouchReport> EventPump::takeTouchReports()
{
    std::vector<TouchReport> reports(_reports.begin(), _reports.end());
    _reports.clear();
    return reports;
}

std::vector<TextInputEvent> EventPump::takeTextInput()
{
    return std::exchange(_textInput, {});
}

void EventPump::handle(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        // The flag is set before the handler runs and is not cleared again, so quitting can be
        // polled as well as handled.
        _quitRequested = true;
        if (_quitHandler)
            _quitHandler();
        break;
    case SDL_WINDOWEVENT:
        handleWindowEvent(event);
        break;
    case SDL_TEXTINPUT:
        _textInput.push_back({TextInputEvent::Kind::insertText, event.text.text});
        break;
    case SDL_TEXTEDITING:
        // Text still being composed by an input method. It is passed on as marked text, apart from
        // the finished text of SDL_TEXTINPUT.
        _textInput.push_back({TextInputEvent::Kind::markText, event.edit.text});
        break;
    case SDL_KEYDOWN:
        handleKeyDown(event);
        break;
    case SDL_KEYUP:
        // Acts on release, not on press, so a held key that repeats counts once. While text input
        // is on, the key is left alone.
        if ((event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) && !SDL_IsTextInputActive() &&
            _backKeyHandler)
            _backKeyHandler();
        break;
    // SDL's mouse events copied from touches are left out: the touch itself
    // is reported.
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID
            && _mouseFinger < 0) {
            // With all ids in use this stays -1; the press is then ignored, and so are its motion
            // and release, which both require an id of 0 or more.
            _mouseFinger = takeFreeId();
            _mouseX = static_cast<float>(event.button.x);
            _mouseY = static_cast<float>(event.button.y);
            if (_mouseFinger >= 0)
                report(TouchPhase::began, _mouseFinger, _mouseX, _mouseY);
        }
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID && _mouseFinger >= 0) {
            _mouseX = static_cast<float>(event.motion.x);
            _mouseY = static_cast<float>(event.motion.y);
            report(TouchPhase::moved, _mouseFinger, _mouseX, _mouseY);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID
            && _mouseFinger >= 0) {
            // The position is stored on every mouse event because a later cancel has no event of
            // its own to take it from.
            _mouseX = static_cast<float>(event.button.x);
            _mouseY = static_cast<float>(event.button.y);
            report(TouchPhase::ended, _mouseFinger, _mouseX, _mouseY);
            _mouseFinger = -1;
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Likewise SDL's touches copied from the mouse.
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID)
            break;
        // The device is part of the key, since finger ids are only distinct within one touch
        // device.
        const FingerKey key{event.tfinger.touchId, event.tfinger.fingerId};
        // Touch-screen positions come as fractions of the window.
        const PixelSize size = _window.windowSize();
        // In a window 320 points wide, a fraction of 0.25 becomes 80.
        const float x = event.tfinger.x * static_cast<float>(size.width);
        const float y = event.tfinger.y * static_cast<float>(size.height);
        auto it = _fingers.find(key);
        if (event.type == SDL_FINGERDOWN) {
            // A down for a finger already held gets -1 and changes nothing, so a touch cannot
            // begin twice.
            const int id = it == _fingers.end() ? takeFreeId() : -1;
            if (id >= 0) {
                _fingers.emplace(key, Finger{id, x, y});
                report(TouchPhase::began, id, x, y);
            }
        } else if (it != _fingers.end()) {
            it->second.x = x;
            it->second.y = y;
            // Motion and lift of a finger that is not in the map are dropped. That covers fingers
            // beyond the limit and those cancelled while still on the glass; such a finger counts
            // again after a new down.
            report(event.type == SDL_FINGERUP ? TouchPhase::ended : TouchPhase::moved, it->second.id, x, y);
            // Erased after the report, which still reads the id through the iterator. From here on
            // the id can go to another finger.
            if (event.type == SDL_FINGERUP)
                _fingers.erase(it);
        }
        break;
    }
    default:
        break;
    }
}

void EventPump::handleWindowEvent(const SDL_Event& event)
{
    if (event.window.windowID != _window.id())
        return;
    if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        setFocused(false);
    else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
        setFocused(true);
    else if (event.window.event == SDL_WINDOWEVENT_MINIMIZED || event.window.event == SDL_WINDOWEVENT_HIDDEN)
        setMinimised(true);
    else if (event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_SHOWN)
        setMinimised(false);
}

void EventPump::setMinimised(bool minimised)
{
    // Hiding and minimising may both arrive for one change; the second is dropped, so the handler
    // hears each change once.
    if (minimised == _minimised)
        return;
    _minimised = minimised;
    // Fingers are cancelled before the handler runs, so it finds fingersDown() at 0 and the
    // cancels already queued. If the focus was lost first, no finger is left to cancel here.
    if (minimised)
        cancelAllFingers();
    if (_minimiseHandler)
        _minimiseHandler(minimised);
}

void EventPump::handleKeyDown(const SDL_Event& event)
{
    // Backspace and return type no text of their own; the phone's keyboard
    // deletes for the one and inserts a newline for the other. Held keys
    // repeat, as they do there.
    if (!SDL_IsTextInputActive())
        return;
    switch (event.key.keysym.sym) {
    case SDLK_BACKSPACE:
        _textInput.push_back({TextInputEvent::Kind::deleteBackward, {}});
        break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        _textInput.push_back({TextInputEvent::Kind::insertText, "\n"});
        break;
    default:
        break;
    }
}

void EventPump::setFocused(bool focused)
{
    // Window managers may repeat themselves; only changes are news.
    if (focused == _focused)
        return;
    _focused = focused;
    // Same order as in setMinimised: the cancels are queued before the handler hears of the
    // change.
    if (!focused)
        cancelAllFingers();
    if (_focusHandler)
        _focusHandler(focused);
}

void EventPump::cancelAllFingers()
{
    if (_mouseFinger >= 0) {
        report(TouchPhase::cancelled, _mouseFinger, _mouseX, _mouseY);
        _mouseFinger = -1;
    }
    for (const auto& [key, finger] : _fingers)
        report(TouchPhase::cancelled, finger.id, finger.x, finger.y);
    _fingers.clear();
}

// Gives the lowest id that neither the mouse nor a finger holds: with 0 and 2 held it returns 1.
// It reserves nothing, so the caller must store the id before asking again.
int EventPump::takeFreeId() const
{
    for (int id = 0; id < kMaxFingers; ++id) {
        const bool taken = id == _mouseFinger
            || std::any_of(_fingers.begin(), _fingers.end(), [id](const auto& f) { return f.second.id == id; });
        if (!taken)
            return id;
    }
    return -1;
}

void EventPump::report(TouchPhase phase, int id, float x, float y)
{
    // Joins the previous report when the phase is the same, there is room and
    // this finger is not in it yet; a finger appears once per report.
    if (!_reports.empty()) {
        TouchReport& last = _reports.back();
        const auto end = last.touches.begin() + last.count;
        const bool hasFinger = std::any_of(last.touches.begin(), end, [id](const TouchPoint& t) { return t.id == id; });
        // Only the newest report can be joined, which keeps the order of events. If fingers 0 and
        // 1 move and then 0 moves again, the result is one report with 0 and 1 and a second with 0
        // alone.
        if (last.phase == phase && last.count < TouchReport::kMaxTouches && !hasFinger) {
            last.touches[last.count++] = {id, x, y};
            return;
        }
    }
    TouchReport fresh;
    fresh.phase = phase;
    fresh.count = 1;
    fresh.touches[0] = {id, x, y};
    _reports.push_back(fresh);
}

} // namespace host
