#pragma once
// The interface through which the GUI file reader hands a widget and its
// options object to the reader of the widget's class.
#include "kiln/studio/DictionaryHelper.h"

namespace kiln::ui {
class Widget;
}

namespace kilnstudio {

class WidgetReaderProtocol {
public:
    virtual ~WidgetReaderProtocol() = default;
    virtual void applyProperties(kiln::ui::Widget* widget, const JsonValue& options) = 0;
};

} // namespace kilnstudio
