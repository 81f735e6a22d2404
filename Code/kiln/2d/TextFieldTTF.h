#pragma once
// An editable one-line label that takes the keyboard's text through the IME
// dispatcher. While its text is empty it shows a placeholder in the
// placeholder colour; otherwise the text in the text colour, or in secure
// entry one bullet per byte of the text. Attaching shows the keyboard,
// detaching (also by pressing return) hides it. A delegate may refuse each
// attach, detach, insertion and deletion, and may draw the field itself.
#include <cstddef>
#include <string>

#include "kiln/2d/Label.h"
#include "kiln/base/IMEDelegate.h"
#include "kiln/math/Color.h"

namespace kiln {

class Renderer;
class TextFieldTTF;

// Each answer of true refuses the step; for onVisit it means the delegate
// has drawn the field itself.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;

    virtual bool onTextFieldAttachWithIME(TextFieldTTF* /*sender*/) { return false; }
    virtual bool onTextFieldDetachWithIME(TextFieldTTF* /*sender*/) { return false; }
    // `text` is `length` bytes, NUL-terminated, about to be appended; return
    // is asked for on its own as "\n".
    virtual bool onTextFieldInsertText(TextFieldTTF* /*sender*/, const char* /*text*/, size_t /*length*/)
    {
        return false;
    }
    // The last `length` bytes of the text, starting at `text`, are about to go.
    virtual bool onTextFieldDeleteBackward(TextFieldTTF* /*sender*/, const char* /*text*/, size_t /*length*/)
    {
        return false;
    }
    virtual bool onVisit(TextFieldTTF* /*sender*/, Renderer* /*renderer*/, const Mat4& /*transform*/,
                         bool /*transformUpdated*/)
    {
        return false;
    }
};

class TextFieldTTF : public Label, public IMEDelegate {
public:
    // The bullet secure entry shows, U+2022.
    static constexpr const char* kBullet = "\xE2\x80\xA2";

    // A system-font field showing the placeholder; null only when out of memory.
    static TextFieldTTF* textFieldWithPlaceHolder(const std::string& placeholder, const std::string& fontName,
                                                  float fontSize);

    ~TextFieldTTF() override;

    // Stores the placeholder and the system font, and shows the placeholder.
    bool initWithPlaceHolder(const std::string& placeholder, const std::string& fontName, float fontSize);

    // The delegate is not owned.
    void setDelegate(TextFieldDelegate* delegate) { _delegate = delegate; }
    TextFieldDelegate* getDelegate() const { return _delegate; }
    // UTF-8 characters in the text.
    int getCharCount() const { return _charCount; }

    void visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated) override;
    using Node::visit;

    // The text typed, never the bullets or the placeholder. Text that is not
    // valid UTF-8 is refused with a log line.
    void setString(const std::string& text) override;
    const std::string& getString() const override { return _inputText; }
    // Stores the text colour and draws in it now, even over the placeholder.
    void setTextColor(const Color4B& color) override;

    bool attachWithIME() override;
    bool detachWithIME() override;

    // Neither setter redraws: the colour shows when the placeholder next does.
    virtual const Color4B& getPlaceHolderColor() const { return _colorSpaceHolder; }
    virtual void setPlaceHolderColor(const Color3B& color);
    virtual void setPlaceHolderColor(const Color4B& color);
    virtual void setPlaceHolder(const std::string& text);
    virtual const std::string& getPlaceHolder() const { return _placeHolder; }
    virtual void setSecureTextEntry(bool value);
    virtual bool isSecureTextEntry() const { return _secureTextEntry; }

    // Without a delegate the field always can.
    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    // Appends the text up to its first newline; a newline then ends the
    // input (detaching) unless the delegate refuses it.
    void insertText(const char* text, size_t length) override;
    // Removes the last UTF-8 character.
    void deleteBackward() override;
    const std::string& getContentText() override { return _inputText; }

protected:
    TextFieldTTF() = default;

private:
    // Placeholder in the placeholder colour, through the label's own setters.
    void showPlaceHolder();

    TextFieldDelegate* _delegate = nullptr;
    int _charCount = 0;
    std::string _inputText;
    std::string _placeHolder;
    Color4B _colorSpaceHolder{127, 127, 127, 255};
    Color4B _colorText{255, 255, 255, 255};
    bool _secureTextEntry = false;
};

} // namespace kiln
