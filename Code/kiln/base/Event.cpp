/*
 * Builds the common event part, which records the event's type.
 */
#include "kiln/base/Event.h"

namespace kiln {

Event::Event(Type type)
    : _type(type)
{
}

Event::~Event() = default;

} // namespace kiln
