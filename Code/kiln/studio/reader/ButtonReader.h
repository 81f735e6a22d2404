#pragma once
// Applies a button node: nine-slice before any texture, the three state images, insets and nine-slice size, the title.
#include "kiln/studio/reader/WidgetReader.h"

namespace kilnstudio {

class ButtonReader : public WidgetReader {
public:
    static ButtonReader* getInstance();
    static kiln::Ref* createInstance();

    void applyProperties(kiln::ui::Widget* widget, const JsonValue& options) override;

protected:
    ButtonReader() = default;
};

} // namespace kilnstudio
