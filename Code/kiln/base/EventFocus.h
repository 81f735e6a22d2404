#pragma once
// Sent by the UI widgets when the focus moves from one widget to another.
// No listener kind receives it: it reaches nobody, but the widgets send it.
#include "kiln/base/Event.h"

namespace kiln::ui {
class Widget;
}

namespace kiln {

class EventFocus : public Event {
public:
    // Either widget may be null; neither is retained.
    EventFocus(ui::Widget* widgetLosingFocus, ui::Widget* widgetGettingFocus);
    ~EventFocus() override;

    ui::Widget* getWidgetGettingFocus() const { return _widgetGettingFocus; }
    ui::Widget* getWidgetLosingFocus() const { return _widgetLosingFocus; }

private:
    ui::Widget* _widgetGettingFocus;
    ui::Widget* _widgetLosingFocus;
};

} // namespace kiln
