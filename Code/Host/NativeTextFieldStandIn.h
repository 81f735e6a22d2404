#pragma once
// A stand-in for the phone's native single-line text field (the one an edit
// box lays over the GL view), since the host has no such control: it keeps
// the field's text, placeholder, font, colours, keyboard and return-key
// settings, frame and text inset, whether it is in the view, hidden or the
// first responder, and asks its delegate what the phone's field asks.
//
// Becoming the first responder shows the host's stand-in keyboard (which
// posts the phone's keyboard notifications); resigning hides it. Handing the
// keyboard from one field straight to another keeps it shown, as the phone
// does. The player's typing comes in through type, deleteBackward, replace
// and pressReturn, which go through the delegate's checks like the phone's
// keyboard. The field draws nothing: whoever owns it shows its text.
//
// Texts are UTF-8; ranges and lengths count UTF-16 units, as the phone's
// do. Edits never split a character: a range that cuts one is widened to
// whole characters.
#include <cstddef>
#include <string>

#include "Host/TextInput.h"

namespace host {

class NativeTextFieldStandIn {
public:
    // In UTF-16 units.
    struct Range {
        size_t location = 0;
        size_t length = 0;
    };

    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual bool shouldBeginEditing(NativeTextFieldStandIn&) { return true; }
        virtual bool shouldEndEditing(NativeTextFieldStandIn&) { return true; }
        virtual bool shouldReturn(NativeTextFieldStandIn&) { return true; }
        virtual bool shouldChangeCharacters(NativeTextFieldStandIn&, Range, const std::string&) { return true; }
        // After every change the player made (not after setText).
        virtual void editingChanged(NativeTextFieldStandIn&) {}
    };

    // The phone's values for the settings the edit box uses.
    static constexpr int kKeyboardDefault = 0;
    static constexpr int kReturnKeyDefault = 0;
    // The font a field gets when none (or an unknown one) is asked for.
    static constexpr const char* kSystemFontName = "Helvetica";

    // The keyboard must outlive the field.
    NativeTextFieldStandIn(TextInput& keyboard, const PointRect& frame);
    // Resigns and leaves the view.
    ~NativeTextFieldStandIn();
    NativeTextFieldStandIn(const NativeTextFieldStandIn&) = delete;
    NativeTextFieldStandIn& operator=(const NativeTextFieldStandIn&) = delete;

    void setDelegate(Delegate* delegate) { _delegate = delegate; }

    const std::string& text() const { return _text; }
    // As given; the player's limits do not apply.
    void setText(const std::string& text) { _text = text; }
    const std::string& placeholder() const { return _placeholder; }
    void setPlaceholder(const std::string& text) { _placeholder = text; }
    // An empty name gives the system font.
    void setFont(const std::string& name, float size);
    const std::string& fontName() const { return _fontName; }
    float fontSize() const { return _fontSize; }
    // Components 0 to 1.
    struct Colour {
        float r = 0;
        float g = 0;
        float b = 0;
        float a = 1;
    };
    void setTextColour(Colour colour) { _textColour = colour; }
    Colour textColour() const { return _textColour; }
    void setKeyboardType(int type) { _keyboardType = type; }
    int keyboardType() const { return _keyboardType; }
    void setReturnKeyType(int type) { _returnKeyType = type; }
    int returnKeyType() const { return _returnKeyType; }
    void setSecureTextEntry(bool secure) { _secure = secure; }
    bool isSecureTextEntry() const { return _secure; }
    void setAutocorrectionType(int type) { _autocorrection = type; }
    int autocorrectionType() const { return _autocorrection; }
    void setAutocapitalizationType(int type) { _autocapitalization = type; }
    int autocapitalizationType() const { return _autocapitalization; }

    const PointRect& frame() const { return _frame; }
    void setOrigin(float x, float y);
    void setSize(float width, float height);
    // The text area: the frame inset on every side.
    void setTextInset(float inset) { _textInset = inset; }
    PointRect textRect() const;

    void setHidden(bool hidden) { _hidden = hidden; }
    bool isHidden() const { return _hidden; }
    void addToView() { _inView = true; }
    void removeFromSuperview() { _inView = false; }
    bool isInView() const { return _inView; }

    // False when the delegate declines; the field that held the keyboard
    // resigns first.
    bool becomeFirstResponder();
    // False when the delegate declines.
    bool resignFirstResponder();
    bool isFirstResponder() const { return _firstResponder; }
    // The field holding the keyboard, or null.
    static NativeTextFieldStandIn* firstResponder();

    // The player's keys, at the end of the text (the caret).
    bool type(const std::string& text);
    bool deleteBackward();
    // Pasting over a selection.
    bool replace(Range range, const std::string& text);
    void pressReturn();

    static size_t utf16Length(const std::string& text);
    // The byte offset of a UTF-16 offset, moved back to the start of the
    // character it falls in.
    static size_t byteOffset(const std::string& text, size_t utf16Offset);

private:
    TextInput& _keyboard;
    Delegate* _delegate = nullptr;
    std::string _text;
    std::string _placeholder;
    std::string _fontName = kSystemFontName;
    float _fontSize = 12;
    Colour _textColour;
    int _keyboardType = kKeyboardDefault;
    int _returnKeyType = kReturnKeyDefault;
    bool _secure = false;
    int _autocorrection = 0;
    int _autocapitalization = 0;
    PointRect _frame;
    float _textInset = 0;
    bool _hidden = false;
    bool _inView = false;
    bool _firstResponder = false;
    bool _resigning = false;
};

} // namespace host
