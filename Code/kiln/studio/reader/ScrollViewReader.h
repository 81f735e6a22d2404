#pragma once
// Applies a scroll view node: the whole layout reader, then the inner size,
// direction and bounce, then the colour pass a second time.
#include "kiln/studio/reader/LayoutReader.h"

namespace kilnstudio {

class ScrollViewReader : public LayoutReader {
public:
    static ScrollViewReader* getInstance();
    static kiln::Ref* createInstance();

    void applyProperties(kiln::ui::Widget* widget, const JsonValue& options) override;

protected:
    ScrollViewReader() = default;
};

} // namespace kilnstudio
