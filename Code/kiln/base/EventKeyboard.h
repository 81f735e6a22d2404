#pragma once
// A key press or release. Nothing on this platform produces key events; the
// game's scenes only pass the code through their own callbacks.
#include <cstdint>

#include "kiln/base/Event.h"

namespace kiln {

class EventKeyboard : public Event {
public:
    // Only the code the game looks at is named; any other value passes through.
    enum class KeyCode : int32_t {
        KEY_NONE = 0,
        KEY_ESCAPE = 6,
        KEY_BACK = KEY_ESCAPE,
    };

    EventKeyboard(KeyCode keyCode, bool isPressed);
    ~EventKeyboard() override;

    KeyCode getKeyCode() const { return _keyCode; }
    bool isPressed() const { return _isPressed; }

private:
    KeyCode _keyCode;
    bool _isPressed;
};

} // namespace kiln
