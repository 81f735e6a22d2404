#pragma once
// Text in a bitmap font described by a font file, as a widget that takes
// part in layouts. Text set before the font file waits for it.
#include "kiln/ui/UIWidget.h"

namespace kiln {
class Label;
}

namespace kiln::ui {

class TextBMFont : public Widget {
public:
    static TextBMFont* create();
    static Ref* createInstance();

    std::string getDescription() const override { return "TextBMFont"; }

    void setFntFile(const std::string& fileName);
    void setText(const std::string& text);
    const std::string& getStringValue() const { return _stringValue; }

    Node* getVirtualRenderer() override;
    const Size& getVirtualRendererSize() const override;
    Label* getLabel() const { return _labelBMFontRenderer; }

protected:
    TextBMFont() = default;

    void initRenderer() override;
    void onSizeChanged() override;
    void updateTextureColor() override;
    void updateTextureOpacity() override;
    void updateTextureRGBA() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void adaptRenderers() override;

private:
    Label* _labelBMFontRenderer = nullptr;
    bool _fntFileHasInit = false;
    std::string _fntFileName;
    std::string _stringValue;
    bool _labelBMFontRendererAdaptDirty = true;
};

} // namespace kiln::ui
