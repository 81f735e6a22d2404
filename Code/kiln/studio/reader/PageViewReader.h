#pragma once
// Applies a page view node: exactly the layout reader's steps.
#include "kiln/studio/reader/LayoutReader.h"

namespace kilnstudio {

class PageViewReader : public LayoutReader {
public:
    static PageViewReader* getInstance();
    static kiln::Ref* createInstance();

    void applyProperties(kiln::ui::Widget* widget, const JsonValue& options) override;

protected:
    PageViewReader() = default;
};

} // namespace kilnstudio
