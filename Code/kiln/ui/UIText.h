/*
 * Remembers the font name, size and kind next to the label, while the text and alignments are read
 * back from the label itself. The setters change the label at once, but scaling and centring wait
 * for adaptRenderers().
 */
#pragma once
// The text widget: one label as a protected child, in a TrueType font when
// the font name is a file, else a system font, with an optional text area,
// alignments and a grow-while-pressed effect.
#include "kiln/base/FontDefinition.h"
#include "kiln/ui/UIWidget.h"

namespace kiln {
class Label;
}

namespace kiln::ui {

class Text : public Widget {
public:
    enum class Type { SYSTEM = 0, TTF = 1 };

    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, int fontSize);
    static Ref* createInstance();

    // The reported name is "Label", not the class name, which matters to code that compares
    // descriptions.
    std::string getDescription() const override { return "Label"; }
    using Widget::init;
    // The using line above keeps the base init() visible; without it this overload would hide it.
    virtual bool init(const std::string& text, const std::string& fontName, int fontSize);

    void setText(const std::string& text);
    const std::string& getStringValue() const;
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }
    void setFontSize(int size);
    int getFontSize() const { return _fontSize; }
    Type getType() const { return _type; }
    void setTextAreaSize(const Size& size);
    void setTextHorizontalAlignment(TextHAlignment alignment);
    void setTextVerticalAlignment(TextVAlignment alignment);
    void setTouchScaleChangeEnabled(bool enabled) { _touchScaleChangeEnabled = enabled; }
    bool isTouchScaleChangeEnabled() const { return _touchScaleChangeEnabled; }

    Node* getVirtualRenderer() override;
    const Size& getVirtualRendererSize() const override;
    // Changes made directly on the label skip labelChanged(), so the widget neither learns the new
    // size nor schedules a fit.
    Label* getLabel() const { return _labelRenderer; }

protected:
    Text() = default;

    void initRenderer() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    // Deliberately empty in effect: disabling the widget leaves the label's scale as it was.
    void onPressStateChangedToDisabled() override {}
    void onSizeChanged() override;
    void updateTextureColor() override;
    void updateTextureOpacity() override;
    void updateTextureRGBA() override;
    void updateFlippedX() override;
    void updateFlippedY() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void adaptRenderers() override;

private:
    void labelScaleChangedWithSize();
    void labelChanged();

    bool _touchScaleChangeEnabled = false;
    // The scale of the last completed fit, which the label returns to after a press.
    float _normalScaleValueX = 1.0f;
    float _normalScaleValueY = 1.0f;
    std::string _fontName = "Thonburi";
    int _fontSize = 10;
    float _onSelectedScaleOffset = 0.5f;
    Label* _labelRenderer = nullptr;
    // Starts true, so the first adaptRenderers() places the label even if no setter was called.
    bool _labelRendererAdaptDirty = true;
    // Written by setFontName() alone, so it follows the last name given.
    Type _type = Type::SYSTEM;
};

} // namespace kiln::ui
