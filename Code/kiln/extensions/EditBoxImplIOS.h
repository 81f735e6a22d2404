#pragma once
// The edit box's implementation on the phone's platform: it converts the
// box's design coordinates to view points for the native field (through the
// bridge, KLEditBoxImplIOS_objc), keeps two labels inside the box that show
// the text or the placeholder while the field is hidden, and forwards the
// box's settings to the field.
//
// On our host the stand-in field draws nothing, so while it is shown the
// text label shows what it holds (the placeholder while it is empty), as the
// phone's field would over the box.
#include <memory>
#include <string>

#include "kiln/extensions/EditBoxImpl.h"

namespace kiln {
class Label;
}

namespace kiln::extension {

class KLEditBoxImplIOS_objc;

class EditBoxImplIOS : public EditBoxImpl {
public:
    // The field's text area is inset by this much (design units).
    static constexpr float kTextInset = 5.0f;
    // One per byte of a hidden text.
    static constexpr const char* kPasswordBullet = "\xE2\x97\x8F";

    explicit EditBoxImplIOS(EditBox* editBox);
    ~EditBoxImplIOS() override;

    // False without a GL view to lay the field over.
    bool initWithSize(const Size& size, const TTFConfig& fontConfig) override;
    void setFont(const char* fontName, int fontSize) override;
    void setFontColor(const Color3B& color) override;
    void setPlaceholderFont(const char* fontName, int fontSize) override;
    void setPlaceholderFontColor(const Color3B& color) override;
    void setInputMode(EditBoxInputMode inputMode) override;
    void setInputFlag(EditBoxInputFlag inputFlag) override;
    void setMaxLength(int maxLength) override;
    int getMaxLength() override { return _maxTextLength; }
    void setReturnType(EditBoxReturnType returnType) override;
    bool isEditing() override;
    // Cut to the maximum length at a character boundary.
    void setText(const char* text) override;
    // Without U+FFFC (what dictation leaves in place of pictures).
    const char* getText() override;
    void setPlaceHolder(const char* text) override;
    void doAnimationWhenKeyboardMove(float duration, float distance) override;
    void openKeyboard() override;
    void closeKeyboard() override;
    void setPosition(const Vec2& position) override;
    void setVisible(bool visible) override;
    void setContentSize(const Size& size) override;
    void setAnchorPoint(const Vec2& anchorPoint) override;
    void updatePosition(float dt) override;
    void visit() override {}
    void onEnter() override;

    // While the field is hidden, the labels show the text or placeholder.
    virtual void refreshInactiveText();
    // The field hides and the labels take over.
    virtual void onEndEditing();
    // While the field is shown: the text label shows what it holds.
    void showFieldText();

    KLEditBoxImplIOS_objc* getSystemControl() const { return _systemControl.get(); }
    Label* getLabel() const { return _label; }
    Label* getLabelPlaceHolder() const { return _labelPlaceHolder; }

private:
    void createLabels(const Size& size);
    void placeInactiveLabels();
    void setInactiveText(const std::string& text);
    void adjustTextFieldPosition();
    float scaleX() const;
    float scaleY() const;

    Label* _label = nullptr;
    Label* _labelPlaceHolder = nullptr;
    Size _contentSize;
    Vec2 _position;
    Vec2 _anchorPoint{0.5f, 0.5f};
    std::unique_ptr<KLEditBoxImplIOS_objc> _systemControl;
    int _maxTextLength = -1;
    float _contentScaleFactor = 1.0f;
    // What getText handed out last.
    std::string _textBuffer;
};

} // namespace kiln::extension
