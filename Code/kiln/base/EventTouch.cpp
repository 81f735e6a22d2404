/*
 * Constructs touch events with room reserved for five touches.
 */
#include "kiln/base/EventTouch.h"

namespace kiln {

EventTouch::EventTouch()
    : Event(Type::TOUCH)
{
    _touches.reserve(MAX_TOUCHES);
}

EventTouch::~EventTouch() = default;

} // namespace kiln
