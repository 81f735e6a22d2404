#pragma once
// The game's standard button: a content node (image, text or both) centred
// on a three-part bar of one of twelve styles; it clicks before its
// callback, shrinks its pressed look to 0.9 and grows with its content by a
// padding unless its width is fixed. Also the white button label and the
// currency look (style, icons, price shadow).
#include <functional>
#include <string>

#include "kiln/2d/MenuItem.h"
#include "kiln/math/Color.h"

namespace kiln {
class Label;
class Sprite;
} // namespace kiln

class MWScaleBar;

class MWButton : public kiln::MenuItemSprite {
public:
    using Callback = std::function<void(kiln::Ref*)>;

    // Null when the style is outside 0..11 or there is no content at all.
    static MWButton* create(int style, const char* frameName, const char* text, const Callback& callback,
                            float width);
    static MWButton* createWithNodes(int style, kiln::Node* normal, kiln::Node* selected, const Callback& callback,
                                     float width);

    bool initWithImageAndText(int style, const char* frameName, const char* text, const Callback& callback,
                              float width);
    bool initWithNodes(int style, kiln::Node* normal, kiln::Node* selected, const Callback& callback, float width);

    // A style outside 0..11 is refused (the button keeps its look).
    void SetStyle(int style);
    void SetPadding(float padding);
    void SetPressed(bool pressed);
    void SetText(const std::string& text);
    void SetContentNodes(kiln::Node* normal, kiln::Node* selected);
    void SetButtonSize(const kiln::Size& size);

    static Callback CreateMenuCallbackWithSound(const Callback& callback);
    static void SetCallbackWithSound(kiln::MenuItem* item, const Callback& callback);
    static kiln::Node* CreateImageAndLabelNode(kiln::Node* image, kiln::Node* label);
    // The popups' standard close button ("x_icon.png" on style 4) at the
    // popup's top-right corner; the caller gives it its callback.
    static MWButton* CreateCloseButton(kiln::Node* popup);

    void setOpacity(GLubyte opacity) override;

    int GetStyle() const { return miStyle; }
    bool IsPressed() const { return mbPressed; }
    float GetPadding() const { return mfPadding; }
    MWScaleBar* GetNormalBar() const { return mpNormalBar; }
    MWScaleBar* GetSelectedBar() const { return mpSelectedBar; }
    kiln::Node* GetNormalContainer() const { return mpNormalContainer; }
    kiln::Node* GetSelectedContainer() const { return mpSelectedContainer; }
    kiln::Label* GetNormalLabel() const { return mpNormalLabel; }

    static constexpr int kContentTag = 123;

protected:
    MWButton() = default;

private:
    // A button of fixed width shrinks its content to fit inside its bar: a
    // longer word in another language shows whole, not past the bar's ends.
    void FitContentToBar(float barWidth);
    void UpdateLabelShadow();

    kiln::Label* mpNormalLabel = nullptr;
    kiln::Label* mpSelectedLabel = nullptr;
    kiln::Node* mpSelectedContainer = nullptr;
    kiln::Node* mpNormalContainer = nullptr;
    kiln::Sprite* mpSelectedImage = nullptr;
    kiln::Sprite* mpNormalImage = nullptr;
    MWScaleBar* mpNormalBar = nullptr;
    MWScaleBar* mpSelectedBar = nullptr;
    int miStyle = 0;
    bool mbPressed = false;
    float mfPadding = 15.0f;
    float mfFixedWidth = 0.0f;
    // The scale the content was given to fit a bar of fixed width (1: none).
    float mfContentFit = 1.0f;
};

kiln::Label* CreateButtonLabel(const char* text);

int GetButtonStyleForCurrency(int currency);
std::string GetCurrencyIconName(int currency);
std::string GetCurrencyPriceIconName(int currency);
kiln::Color4B GetCurrencyShadowColor(int currency);
