#pragma once
// Applies a layout node: size again (window size on "adaptScreen"), clipping,
// background colours and image, layout type, the background image's tint and
// the colour pass.
#include "kiln/studio/reader/WidgetReader.h"

namespace kilnstudio {

class LayoutReader : public WidgetReader {
public:
    static LayoutReader* getInstance();
    static kiln::Ref* createInstance();

    void applyProperties(kiln::ui::Widget* widget, const JsonValue& options) override;

protected:
    LayoutReader() = default;
};

} // namespace kilnstudio
