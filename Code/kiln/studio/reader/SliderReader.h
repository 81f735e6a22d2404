#pragma once
// Applies a slider node: nine-slice and percent before any texture, the bar only when "barFileName" is named, then the ball and progress images.
#include "kiln/studio/reader/WidgetReader.h"

namespace kilnstudio {

class SliderReader : public WidgetReader {
public:
    static SliderReader* getInstance();
    static kiln::Ref* createInstance();

    void applyProperties(kiln::ui::Widget* widget, const JsonValue& options) override;

protected:
    SliderReader() = default;
};

} // namespace kilnstudio
