/*
 * Declares a widget that keeps three parallel sets of image state, for the normal, pressed and
 * disabled looks, next to one title label. Each set has its own renderer, file name, resource
 * type, cap insets, texture size and flags, so one image can be tracked apart from the other two.
 * The normal image gives the button its natural size through getVirtualRendererSize(). Instances
 * come from create(), because the constructor is protected.
 */
#pragma once
// The push button: a normal, pressed and disabled image (plain sprites, or
// nine-slice images stretched to the button in nine-slice mode) and a title
// label centred on it.
#include "kiln/ui/UIWidget.h"

namespace kiln {
class Label;
}

namespace kiln::ui {

class Button : public Widget {
public:
    static Button* create();
    // The pressed and disabled names default to empty, so a button can be made from the normal
    // image alone. The one type argument covers all three names.
    static Button* create(const std::string& normal, const std::string& selected = "",
                          const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);
    static Ref* createInstance();

    std::string getDescription() const override { return "Button"; }
    bool init() override;
    virtual void setScale9Enabled(bool enabled);
    virtual bool init(const std::string& normal, const std::string& selected, const std::string& disabled,
                      TextureResType type);
    bool isScale9Enabled() const { return _scale9Enabled; }

    void loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void setCapInsets(const Rect& capInsets);
    void setCapInsetsNormalRenderer(const Rect& capInsets);
    void setCapInsetsPressedRenderer(const Rect& capInsets);
    void setCapInsetsDisabledRenderer(const Rect& capInsets);
    // Stores the flag and nothing more: no renderer is touched at the moment of the call.
    void setPressedActionEnabled(bool enabled) { _pressedActionEnabled = enabled; }

    void setTitleText(const std::string& text);
    const std::string& getTitleText() const;
    void setTitleColor(const Color3B& color);
    // Answers from the stored colour rather than from the label.
    const Color3B& getTitleColor() const { return _titleColor; }
    void setTitleFontSize(float size);
    void setTitleFontName(const std::string& name);

    void ignoreContentAdaptWithSize(bool ignore) override;
    Node* getVirtualRenderer() override;
    // The normal image's size stands for the whole button in whatever state it shows; the pressed
    // and disabled sizes play no part.
    const Size& getVirtualRendererSize() const override { return _normalTextureSize; }

    // Handed out as Node because the concrete class differs between plain and nine-slice mode;
    // test isScale9Enabled() before casting.
    Node* getNormalRenderer() const { return _buttonNormalRenderer; }
    Node* getPressedRenderer() const { return _buttonClickedRenderer; }
    Node* getDisabledRenderer() const { return _buttonDisableRenderer; }
    Label* getTitleRenderer() const { return _titleRenderer; }

protected:
    Button() = default;

    void initRenderer() override;
    void onSizeChanged() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void updateTextureColor() override;
    void updateTextureOpacity() override;
    void updateTextureRGBA() override;
    void updateFlippedX() override;
    void updateFlippedY() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void adaptRenderers() override;

private:
    // Renderer, type and insets come in as arguments, so the same steps can serve any of the three
    // states.
    void loadState(Node* renderer, const std::string& name, TextureResType type, const Rect& capInsets);
    void fitRenderer(Node* renderer, const Size& textureSize, float* scaleX, float* scaleY);

    // Null on a button that has been constructed but not yet initialised, and the getters above
    // pass that null on.
    Node* _buttonNormalRenderer = nullptr;
    Node* _buttonClickedRenderer = nullptr;
    Node* _buttonDisableRenderer = nullptr;
    Label* _titleRenderer = nullptr;
    std::string _normalFileName;
    std::string _clickedFileName;
    std::string _disabledFileName;
    bool _prevIgnoreSize = true;
    bool _scale9Enabled = false;
    Rect _capInsetsNormal;
    Rect _capInsetsPressed;
    Rect _capInsetsDisabled;
    // Kept per state because the three single loaders each take their own type: the normal image
    // may be LOCAL while the pressed one is PLIST.
    TextureResType _normalTexType = TextureResType::LOCAL;
    TextureResType _pressedTexType = TextureResType::LOCAL;
    TextureResType _disabledTexType = TextureResType::LOCAL;
    Size _normalTextureSize;
    Size _pressedTextureSize;
    Size _disabledTextureSize;
    bool _pressedActionEnabled = false;
    Color3B _titleColor = Color3B::WHITE;
    // A factor of 1 is the neutral value and leaves an image at its own size.
    float _normalTextureScaleXInSize = 1.0f;
    float _normalTextureScaleYInSize = 1.0f;
    float _pressedTextureScaleXInSize = 1.0f;
    float _pressedTextureScaleYInSize = 1.0f;
    bool _normalTextureLoaded = false;
    bool _pressedTextureLoaded = false;
    bool _disabledTextureLoaded = false;
    // Dirty from the start, so the first fit of an image is not taken for done.
    bool _normalTextureAdaptDirty = true;
    bool _pressedTextureAdaptDirty = true;
    bool _disabledTextureAdaptDirty = true;
};

} // namespace kiln::ui
