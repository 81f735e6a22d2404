#pragma once
// Applies a char-map text node: only a local char map with all five keys sets anything.
#include "kiln/studio/reader/WidgetReader.h"

namespace kilnstudio {

class TextAtlasReader : public WidgetReader {
public:
    static TextAtlasReader* getInstance();
    static kiln::Ref* createInstance();

    void applyProperties(kiln::ui::Widget* widget, const JsonValue& options) override;

protected:
    TextAtlasReader() = default;
};

} // namespace kilnstudio
