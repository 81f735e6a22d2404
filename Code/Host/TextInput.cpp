/*
 * Switches SDL text input on and off and acts as an on-screen keyboard, posting a will and a did
 * notification in direct succession, with start and end frames worked out from the window size.
 */
#include "Host/TextInput.h"

#include <SDL.h>

#include "Host/Window.h"

namespace host {

TextInput::TextInput(const Window& window)
    : _window(window)
{
    SDL_StopTextInput();
}

TextInput::~TextInput()
{
    if (_shown)
        SDL_StopTextInput();
}

void TextInput::show()
{
    if (_shown)
        return;
    // Set before posting, so a handler that calls show() again returns at once.
    _shown = true;
    SDL_StartTextInput();
    // It slides up from below the window.
    post({KeyboardNotification::Name::willShow, hiddenFrame(), shownFrame(), kAnimationDuration});
    post({KeyboardNotification::Name::didShow, hiddenFrame(), shownFrame(), kAnimationDuration});
}

void TextInput::hide()
{
    if (!_shown)
        return;
    _shown = false;
    SDL_StopTextInput();
    post({KeyboardNotification::Name::willHide, shownFrame(), hiddenFrame(), kAnimationDuration});
    post({KeyboardNotification::Name::didHide, shownFrame(), hiddenFrame(), kAnimationDuration});
}

void TextInput::post(const KeyboardNotification& notification)
{
    // Kept even when no handler is set.
    _posted.push_back(notification);
    if (_handler)
        _handler(notification);
}

PointRect TextInput::shownFrame() const
{
    // Read on each call, so the frame follows a resized window.
    const PixelSize size = _window.windowSize();
    return {0, static_cast<float>(size.height) - kKeyboardHeight, static_cast<float>(size.width), kKeyboardHeight};
}

PointRect TextInput::hiddenFrame() const
{
    const PixelSize size = _window.windowSize();
    return {0, static_cast<float>(size.height), static_cast<float>(size.width), kKeyboardHeight};
}

} // namespace host
