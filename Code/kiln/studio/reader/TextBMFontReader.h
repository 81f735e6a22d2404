#pragma once
// Applies a bitmap-font text node: a local font file, then the text.
#include "kiln/studio/reader/WidgetReader.h"

namespace kilnstudio {

class TextBMFontReader : public WidgetReader {
public:
    static TextBMFontReader* getInstance();
    static kiln::Ref* createInstance();

    void applyProperties(kiln::ui::Widget* widget, const JsonValue& options) override;

protected:
    TextBMFontReader() = default;
};

} // namespace kilnstudio
