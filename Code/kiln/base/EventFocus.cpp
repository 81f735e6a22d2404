/*
 * Tags the base event as FOCUS and stores both widget pointers as given, dereferencing neither.
 */
#include "kiln/base/EventFocus.h"

namespace kiln {

EventFocus::EventFocus(ui::Widget* widgetLosingFocus, ui::Widget* widgetGettingFocus)
    : Event(Type::FOCUS)
    , _widgetGettingFocus(widgetGettingFocus)
    , _widgetLosingFocus(widgetLosingFocus)
{
}

EventFocus::~EventFocus() = default;

} // namespace kiln
