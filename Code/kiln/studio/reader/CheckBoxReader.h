#pragma once
// Applies a check box node: its five images, each with its own type.
#include "kiln/studio/reader/WidgetReader.h"

namespace kilnstudio {

class CheckBoxReader : public WidgetReader {
public:
    static CheckBoxReader* getInstance();
    static kiln::Ref* createInstance();

    void applyProperties(kiln::ui::Widget* widget, const JsonValue& options) override;

protected:
    CheckBoxReader() = default;
};

} // namespace kilnstudio
