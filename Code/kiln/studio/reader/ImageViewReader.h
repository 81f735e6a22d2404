#pragma once
// Applies an image view node: the image, then nine-slice with its size before its insets.
#include "kiln/studio/reader/WidgetReader.h"

namespace kilnstudio {

class ImageViewReader : public WidgetReader {
public:
    static ImageViewReader* getInstance();
    static kiln::Ref* createInstance();

    void applyProperties(kiln::ui::Widget* widget, const JsonValue& options) override;

protected:
    ImageViewReader() = default;
};

} // namespace kilnstudio
