/*
 * Builds named events, whose name doubles as their listener id.
 */
#include "kiln/base/EventCustom.h"

namespace kiln {

EventCustom::EventCustom(const std::string& eventName)
    : Event(Type::CUSTOM)
    , _eventName(eventName)
{
}

EventCustom::~EventCustom() = default;

} // namespace kiln
