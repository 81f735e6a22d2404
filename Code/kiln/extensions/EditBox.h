#pragma once
// A single-line text entry for screens drawn with the engine: a control
// button with a nine-slice background per state, whose text is edited in a
// native text field of the platform laid over the box while the keyboard is
// open (and shown as engine labels otherwise). A tap that ends on the box
// opens the keyboard; when the keyboard would cover the box, the whole GL
// view moves up so that the box stays 4 points above it. A delegate hears
// when editing begins and ends, when the text changes and when return is
// pressed.
//
// Every edit box hears the keyboard's notifications (it is an input-method
// delegate that never takes the typing itself); only the one being edited
// moves the view.
#include <string>

#include "kiln/base/IMEDelegate.h"
#include "kiln/extensions/ControlButton.h"
#include "kiln/extensions/EditBoxImpl.h"

namespace kiln::extension {

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* /*editBox*/) {}
    virtual void editBoxEditingDidEnd(EditBox* /*editBox*/) {}
    virtual void editBoxTextChanged(EditBox* /*editBox*/, const std::string& /*text*/) {}
    virtual void editBoxReturn(EditBox* /*editBox*/) {}
};

class EditBox : public ControlButton, public IMEDelegate {
public:
    using InputMode = EditBoxInputMode;
    using InputFlag = EditBoxInputFlag;
    using KeyboardReturnType = EditBoxReturnType;

    // Above the keyboard by this much when moved for it.
    static constexpr float kKeyboardGap = 4.0f;
    // How often the native field follows the box.
    static constexpr float kPositionInterval = 0.1f;

    // Null when the button cannot be made (the normal background is
    // needed); the other backgrounds are optional.
    static EditBox* create(const Size& size, const TTFConfig& fontConfig, Scale9Sprite* normalBackground,
                           Scale9Sprite* pressedBackground = nullptr, Scale9Sprite* disabledBackground = nullptr);

    ~EditBox() override;

    bool initWithSizeAndBackgroundSprite(const Size& size, const TTFConfig& fontConfig, Scale9Sprite* background);

    void setDelegate(EditBoxDelegate* delegate);
    EditBoxDelegate* getDelegate() const { return _delegate; }
    // Null is ignored.
    void setText(const char* text);
    // Never null: empty without a text.
    std::string getText() const;
    void setFontSize(int fontSize);
    // The text's and the placeholder's font, by its system font name.
    void setFont(const char* fontName, int fontSize);
    void setFontColor(const Color3B& color);
    void setPlaceholderFontColor(const Color3B& color);
    // Null is ignored.
    void setPlaceHolder(const char* text);
    const std::string& getPlaceHolder() const { return _placeHolder; }
    // In UTF-16 units; negative means no limit.
    void setMaxLength(int maxLength);
    int getMaxLength() const { return _maxLength; }
    void setReturnType(KeyboardReturnType returnType);

    void setPosition(const Vec2& position) override;
    using Node::setPosition;
    void setVisible(bool visible) override;
    void setContentSize(const Size& size) override;
    void setAnchorPoint(const Vec2& anchorPoint) override;
    using Node::setAnchorPoint;
    void visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated) override;
    using Node::visit;
    void onEnter() override;
    void onExit() override;

    void keyboardWillShow(IMEKeyboardNotificationInfo& info) override;
    void keyboardDidShow(IMEKeyboardNotificationInfo& info) override;
    void keyboardWillHide(IMEKeyboardNotificationInfo& info) override;
    void keyboardDidHide(IMEKeyboardNotificationInfo& info) override;

    // Opens the keyboard (the box's handler for TOUCH_UP_INSIDE).
    void touchDownAction(Ref* sender, ControlEventType controlEvent);
    EditBoxImpl* getImpl() const { return _editBoxImpl; }
    // How far the view was last moved up for the keyboard.
    float getAdjustHeight() const { return _adjustHeight; }

protected:
    EditBox() = default;

    void updatePosition(float dt);

    EditBoxImpl* _editBoxImpl = nullptr;
    EditBoxDelegate* _delegate = nullptr;
    InputMode _inputMode = InputMode::SINGLE_LINE;
    InputFlag _inputFlag = InputFlag::INITIAL_CAPS_ALL_CHARACTERS;
    KeyboardReturnType _returnType = KeyboardReturnType::DEFAULT;
    std::string _text;
    std::string _placeHolder;
    std::string _fontName;
    std::string _placeholderFontName;
    int _fontSize = -1;
    int _placeholderFontSize = -1;
    Color3B _colText = Color3B::WHITE;
    Color3B _colPlaceHolder = Color3B(166, 166, 166);
    int _maxLength = 0;
    float _adjustHeight = 0.0f;
};

} // namespace kiln::extension
