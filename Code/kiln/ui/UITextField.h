/*
 * Declares an editing label and the widget around it, which forwards its text, font, limit and
 * password settings to that label. Input travels the other way: the label records what happened in
 * public flags, and the widget reads and clears them in update. Both classes have non-public
 * constructors, so instances come from create.
 */
#pragma once
// The text-entry widget and its editable label. The label adds a maximum
// length in characters, a password mode and four pending-event flags raised
// by its own delegate hooks; the widget turns the flags into events once a
// frame, opens the keyboard when touched and keeps the label fitted.
#include "kiln/2d/TextFieldTTF.h"
#include "kiln/ui/UIWidget.h"

namespace kiln::ui {

// Inherits both the text field and its delegate interface, so that it can observe its own input;
// onEnter makes the connection.
class UICCTextField : public TextFieldTTF, public TextFieldDelegate {
public:
    static UICCTextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);
    ~UICCTextField() override = default;

    void onEnter() override;
    // Inserts exactly `length` bytes of text, cut to the room left under
    // the maximum length at a character boundary.
    void insertText(const char* text, size_t length) override;
    void deleteBackward() override;

    bool onTextFieldAttachWithIME(TextFieldTTF* sender) override;
    bool onTextFieldDetachWithIME(TextFieldTTF* sender) override;
    // Returns true when the limit is on and already reached, false otherwise; the other three
    // hooks return false in all cases.
    bool onTextFieldInsertText(TextFieldTTF* sender, const char* text, size_t length) override;
    bool onTextFieldDeleteBackward(TextFieldTTF* sender, const char* text, size_t length) override;

    void setMaxLengthEnabled(bool enabled) { _maxLengthEnabled = enabled; }
    bool isMaxLengthEnabled() const { return _maxLengthEnabled; }
    // Stores the number only; text already present is not cut here. TextField::setMaxLength sets
    // the text again for that.
    void setMaxLength(int length) { _maxLength = length; }
    int getMaxLength() const { return _maxLength; }
    void setPasswordEnabled(bool enabled) { _passwordEnabled = enabled; }
    bool isPasswordEnabled() const { return _passwordEnabled; }
    // One printable, non-space ASCII character; anything else is refused.
    void setPasswordStyleText(const std::string& text);
    const std::string& getPasswordStyleText() const { return _passwordStyleText; }
    // Changes only what is drawn: one style mark for each character of text.
    void setPasswordText(const std::string& text);

    // Raised by the hooks and cleared by TextField::update after it has delivered the event. They
    // are plain flags, not counters, so repeats before an update merge.
    bool attachPending = false;
    bool detachPending = false;
    bool insertPending = false;
    bool deletePending = false;

private:
    UICCTextField() = default;

    bool _maxLengthEnabled = false;
    int _maxLength = 0;
    bool _passwordEnabled = false;
    std::string _passwordStyleText = "*";
};

// Holds one UICCTextField as a protected child and keeps no copy of the typed text; getStringValue
// reads it from the label.
class TextField : public Widget {
public:
    enum class EventType { ATTACH_WITH_IME = 0, DETACH_WITH_IME, INSERT_TEXT, DELETE_BACKWARD };
    using SEL_TextFieldEvent = void (Ref::*)(Ref* sender, EventType type);
    using ccTextFieldCallback = std::function<void(Ref* sender, EventType type)>;

    static TextField* create();
    static Ref* createInstance();

    std::string getDescription() const override { return "TextField"; }
    bool init() override;
    void onEnter() override;
    void update(float dt) override;

    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const;
    void setFontName(const std::string& name);
    void setFontSize(int size);
    // Has an effect only while setTouchAreaEnabled is on; otherwise hitTest uses the base widget's
    // area.
    void setTouchSize(const Size& size);
    void setTouchAreaEnabled(bool enabled) { _useTouchArea = enabled; }
    void setText(const std::string& text);
    const std::string& getStringValue() const;
    // Switching the limit on does not shorten text already entered; the next setText does.
    void setMaxLengthEnabled(bool enabled);
    void setMaxLength(int length);
    void setPasswordEnabled(bool enabled);
    void setPasswordStyleText(const std::string& text);
    virtual void detachWithIME();

    void addEventListener(const ccTextFieldCallback& callback) { _eventCallback = callback; }
    // Independent of the callback overload: if both are set, both are called, this pair first.
    void addEventListener(Ref* target, SEL_TextFieldEvent selector)
    {
        _textFieldEventListener = target;
        _textFieldEventSelector = selector;
    }

    bool hitTest(const Vec2& worldPoint) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    Node* getVirtualRenderer() override;
    const Size& getVirtualRendererSize() const override;
    UICCTextField* getRenderer() const { return _textFieldRenderer; }

protected:
    TextField() = default;

    void initRenderer() override;
    void onSizeChanged() override;
    void updateTextureColor() override;
    void updateTextureOpacity() override;
    void updateTextureRGBA() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void adaptRenderers() override;

private:
    void deliver(EventType type);
    void rendererChanged();

    UICCTextField* _textFieldRenderer = nullptr;
    float _touchWidth = 0.0f;
    float _touchHeight = 0.0f;
    bool _useTouchArea = false;
    // A plain pointer that is not retained here, so the target must stay alive as long as it is
    // registered.
    Ref* _textFieldEventListener = nullptr;
    SEL_TextFieldEvent _textFieldEventSelector = nullptr;
    ccTextFieldCallback _eventCallback;
    // The style as last passed in, empty until then, and not necessarily the one the label
    // accepted.
    std::string _passwordStyleText;
    bool _textFieldRendererAdaptDirty = true;
};

} // namespace kiln::ui
