#pragma once
// Reads GUI files without a version or below version 250: the editor's first
// class names, images as plain texts with one "useMergedTexture" switch per
// node, and every child added as a plain child.
#include "kiln/studio/WidgetPropertiesReader.h"
#include "kiln/ui/UIWidget.h"

namespace kilnstudio {

class WidgetPropertiesReader0250 : public WidgetPropertiesReader {
public:
    // The older format has no widget readers and no custom classes.
    void applyReaderProperties(WidgetReaderProtocol*, kiln::ui::Widget*, const JsonValue&) override {}
    void applyCustomProperties(const std::string&, kiln::ui::Widget*, const JsonValue&) override {}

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
    virtual void applyScrollViewProperties(kiln::ui::Widget* widget, const JsonValue& options);

protected:
    kiln::ui::Widget* readWidgetAt(const JsonValue& node, int depth) override;

private:
    // An image text of the options: a sprite-frame name when the node uses
    // merged textures, else a file under the GUI file's directory; empty when
    // absent.
    std::string image(const JsonValue& options, const char* key) const;
    kiln::ui::TextureResType textureType(const JsonValue& options) const;
};

} // namespace kilnstudio
