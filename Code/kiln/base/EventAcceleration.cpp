/*
 * Builds accelerometer events, copying the sample so the caller's may go.
 */
#include "kiln/base/EventAcceleration.h"

namespace kiln {

EventAcceleration::EventAcceleration(const Acceleration& acceleration)
    : Event(Type::ACCELERATION)
    , _acceleration(acceleration)
{
}

EventAcceleration::~EventAcceleration() = default;

} // namespace kiln
