#pragma once
// Applies a loading bar node: texture before nine-slice, then direction and percent.
#include "kiln/studio/reader/WidgetReader.h"

namespace kilnstudio {

class LoadingBarReader : public WidgetReader {
public:
    static LoadingBarReader* getInstance();
    static kiln::Ref* createInstance();

    void applyProperties(kiln::ui::Widget* widget, const JsonValue& options) override;

protected:
    LoadingBarReader() = default;
};

} // namespace kilnstudio
