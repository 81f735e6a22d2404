#pragma once
// Text drawn from a char-map image (fixed-size glyph cells in character
// order), as a widget that takes part in layouts.
#include "kiln/ui/UIWidget.h"

namespace kiln {
class Label;
}

namespace kiln::ui {

class TextAtlas : public Widget {
public:
    static TextAtlas* create();
    static Ref* createInstance();

    std::string getDescription() const override { return "TextAtlas"; }

    // Cells of zero or negative size cannot map characters: refused with a
    // log line, nothing changes.
    void setProperty(const std::string& stringValue, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startCharMap);
    void setStringValue(const std::string& value);
    const std::string& getStringValue() const { return _stringValue; }

    Node* getVirtualRenderer() override;
    const Size& getVirtualRendererSize() const override;
    Label* getLabel() const { return _labelAtlasRenderer; }

protected:
    TextAtlas() = default;

    void initRenderer() override;
    void onSizeChanged() override;
    void updateTextureColor() override;
    void updateTextureOpacity() override;
    void updateTextureRGBA() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void adaptRenderers() override;

private:
    Label* _labelAtlasRenderer = nullptr;
    std::string _stringValue;
    std::string _charMapFileName;
    int _itemWidth = 0;
    int _itemHeight = 0;
    std::string _startCharMap;
    bool _labelAtlasRendererAdaptDirty = true;
};

// Fits a label to a widget's size (scale to fill with size adaptation off)
// and centres it; shared by the two char-map and bitmap-font text widgets.
void fitLabelToWidget(Node* label, bool ignoreSize, const Size& widgetSize, const Size& contentSize);

} // namespace kiln::ui
