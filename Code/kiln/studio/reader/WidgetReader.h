#pragma once
// Base of the widget readers: applies the keys every widget shares (the
// shared pass) and the colour pass. Each reader class has one process-wide
// instance, which is what its factory creation function returns.
#include <string>

#include "kiln/base/Ref.h"
#include "kiln/studio/WidgetReaderProtocol.h"
#include "kiln/ui/UIWidget.h"

namespace kilnstudio {

class WidgetReader : public kiln::Ref, public WidgetReaderProtocol {
public:
    static WidgetReader* getInstance();
    static kiln::Ref* createInstance();

    // The shared pass only; readers of a widget class override it.
    void applyProperties(kiln::ui::Widget* widget, const JsonValue& options) override;
    // Opacity, colour, anchor and flips.
    virtual void applyColorProperties(kiln::ui::Widget* widget, const JsonValue& options);
    void applyAnchorPoint(kiln::ui::Widget* widget, const JsonValue& options);
    // One image reference resolved against the directory of the GUI file being
    // read; `key` is always "path".
    std::string getResourcePath(const JsonValue& reference, const char* key, kiln::ui::TextureResType type);

protected:
    WidgetReader() = default;
    // The image reference `name` of the options, resolved, with its type.
    std::string image(const JsonValue& options, const char* name, kiln::ui::TextureResType* type);
};

} // namespace kilnstudio
