#pragma once
// Reads GUI files of version 250 and later: each node's class is made by the
// object factory and set up by the widget reader of its class; custom classes
// get the reader of their nearest known base and their custom-property hook.
// The per-kind operations apply a current-format options object to one widget
// directly, for callers that set up single widgets.
#include "kiln/studio/WidgetPropertiesReader.h"

namespace kiln::ui {
class Widget;
}

namespace kilnstudio {

class WidgetPropertiesReader0300 : public WidgetPropertiesReader {
public:
    void applyReaderProperties(WidgetReaderProtocol* reader, kiln::ui::Widget* widget,
                               const JsonValue& options) override;
    void applyCustomProperties(const std::string& className, kiln::ui::Widget* widget,
                               const JsonValue& customProperties) override;

    virtual void applyWidgetProperties(kiln::ui::Widget* widget, const JsonValue& options);
    virtual void applyColorProperties(kiln::ui::Widget* widget, const JsonValue& options);
    virtual void applyButtonProperties(kiln::ui::Widget* widget, const JsonValue& options);
    virtual void applyCheckBoxProperties(kiln::ui::Widget* widget, const JsonValue& options);
    virtual void applyImageViewProperties(kiln::ui::Widget* widget, const JsonValue& options);
    virtual void applyTextProperties(kiln::ui::Widget* widget, const JsonValue& options);
    virtual void applyTextAtlasProperties(kiln::ui::Widget* widget, const JsonValue& options);
    virtual void applyTextBMFontProperties(kiln::ui::Widget* widget, const JsonValue& options);
    virtual void applyLoadingBarProperties(kiln::ui::Widget* widget, const JsonValue& options);
    virtual void applySliderProperties(kiln::ui::Widget* widget, const JsonValue& options);
    virtual void applyTextFieldProperties(kiln::ui::Widget* widget, const JsonValue& options);
    virtual void applyLayoutProperties(kiln::ui::Widget* widget, const JsonValue& options);
    virtual void applyPageViewProperties(kiln::ui::Widget* widget, const JsonValue& options);
    virtual void applyScrollViewProperties(kiln::ui::Widget* widget, const JsonValue& options);
    virtual void applyListViewProperties(kiln::ui::Widget* widget, const JsonValue& options);

    // The widget-reader name of a class name: legacy names mapped, "Reader"
    // appended ("Panel" gives "LayoutReader").
    static std::string readerNameFor(const std::string& className);

protected:
    kiln::ui::Widget* readWidgetAt(const JsonValue& node, int depth) override;

private:
    std::string image(const JsonValue& options, const char* key, int* type) const;
};

} // namespace kilnstudio
