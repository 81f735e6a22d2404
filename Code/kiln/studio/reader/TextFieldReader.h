#pragma once
// Applies a text field node: place holder, text, font, touch size, length and password settings.
#include "kiln/studio/reader/WidgetReader.h"

namespace kilnstudio {

class TextFieldReader : public WidgetReader {
public:
    static TextFieldReader* getInstance();
    static kiln::Ref* createInstance();

    void applyProperties(kiln::ui::Widget* widget, const JsonValue& options) override;

protected:
    TextFieldReader() = default;
};

} // namespace kilnstudio
