#pragma once
// Applies a list view node: the whole scroll view reader, then direction
// again, gravity and item margin.
#include "kiln/studio/reader/ScrollViewReader.h"

namespace kilnstudio {

class ListViewReader : public ScrollViewReader {
public:
    static ListViewReader* getInstance();
    static kiln::Ref* createInstance();

    void applyProperties(kiln::ui::Widget* widget, const JsonValue& options) override;

protected:
    ListViewReader() = default;
};

} // namespace kilnstudio
