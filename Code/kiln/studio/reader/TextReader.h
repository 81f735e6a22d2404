#pragma once
// Applies a text node: touch scaling, text, font, area and alignments.
#include "kiln/studio/reader/WidgetReader.h"

namespace kilnstudio {

class TextReader : public WidgetReader {
public:
    static TextReader* getInstance();
    static kiln::Ref* createInstance();

    void applyProperties(kiln::ui::Widget* widget, const JsonValue& options) override;

protected:
    TextReader() = default;
};

} // namespace kilnstudio
