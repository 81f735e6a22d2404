/*
 * Tags the base event as KEYBOARD, which the keyboard listener checks before casting.
 */
#include "kiln/base/EventKeyboard.h"

namespace kiln {

EventKeyboard::EventKeyboard(KeyCode keyCode, bool isPressed)
    : Event(Type::KEYBOARD)
    , _keyCode(keyCode)
    , _isPressed(isPressed)
{
}

EventKeyboard::~EventKeyboard() = default;

} // namespace kiln
