/*
 * Keeps the typed UTF-8 text in _inputText, apart from what the label draws, which is the
 * placeholder, the text or bullets. Keyboard input arrives through insertText and deleteBackward.
 * Both ask the delegate before changing anything and then hand the new text to setString, which
 * validates it, redraws and recounts; a deletion that empties the field does that work itself.
 * Attaching and detaching move the on-screen keyboard only when the base class reports success.
 */
#include "kiln/2d/TextFieldTTF.h"

#include <new>

#include "kiln/base/Director.h"
#include "kiln/base/IMEDispatcher.h"
#include "kiln/base/Log.h"
#include "kiln/base/StringUtils.h"
#include "kiln/platform/GLView.h"

namespace kiln {

namespace {

// UTF-8 continuation bytes carry the top bits 10: 0xA9 & 0xC0 is 0x80, while the lead byte 0xC3
// gives 0xC0 and ASCII gives 0x00 or 0x40.
bool isContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Counts the bytes that start a character, so the three bytes 61 C3 A9 give 2.
int countUTF8Characters(const std::string& text)
{
    int count = 0;
    for (char byte : text) {
        if (!isContinuationByte(byte))
            ++count;
    }
    return count;
}

void setKeyboardShown(bool shown)
{
    Director* director = Director::getInstance();
    if (GLView* glView = director ? director->getOpenGLView() : nullptr)
        glView->setIMEKeyboardState(shown);
}

} // namespace

TextFieldTTF* TextFieldTTF::textFieldWithPlaceHolder(const std::string& placeholder, const std::string& fontName,
                                                     float fontSize)
{
    return initAndAutorelease(new (std::nothrow) TextFieldTTF(), [&](TextFieldTTF* field) {
        return field->initWithPlaceHolder(placeholder, fontName, fontSize);
    });
}

TextFieldTTF::~TextFieldTTF() = default;

bool TextFieldTTF::initWithPlaceHolder(const std::string& placeholder, const std::string& fontName, float fontSize)
{
    _placeHolder = placeholder;
    setSystemFontName(fontName);
    setSystemFontSize(fontSize);
    showPlaceHolder();
    return true;
}

// The Label:: qualifiers matter: this class's own setters would store the placeholder as typed
// text and its colour as the text colour.
void TextFieldTTF::showPlaceHolder()
{
    Label::setTextColor(_colorSpaceHolder);
    Label::setString(_placeHolder);
}

void TextFieldTTF::visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated)
{
    if (_delegate && _delegate->onVisit(this, renderer, parentTransform, parentTransformUpdated))
        return;
    Label::visit(renderer, parentTransform, parentTransformUpdated);
}

void TextFieldTTF::setString(const std::string& text)
{
    // The label refuses such text too; refusing it here keeps what is shown
    // and what is kept the same.
    std::u16string utf16;
    if (!StringUtils::UTF8ToUTF16(text, utf16)) {
        log("TextFieldTTF::setString: refusing text that is not valid UTF-8 (%zu bytes)", text.size());
        return;
    }
    _inputText = text;
    if (_inputText.empty()) {
        showPlaceHolder();
    } else {
        std::string displayText;
        if (_secureTextEntry) {
            // One bullet per byte, not per character.
            displayText.reserve(_inputText.size() * 3);
            for (size_t i = 0; i < _inputText.size(); ++i)
                displayText += kBullet;
        } else {
            displayText = _inputText;
        }
        Label::setTextColor(_colorText);
        Label::setString(displayText);
    }
    // Counted from the kept text, not from the display: in secure entry a two-byte character shows
    // two bullets but counts as 1.
    _charCount = countUTF8Characters(_inputText);
}

void TextFieldTTF::setTextColor(const Color4B& color)
{
    _colorText = color;
    Label::setTextColor(_colorText);
}

bool TextFieldTTF::attachWithIME()
{
    const bool attached = IMEDelegate::attachWithIME();
    if (attached)
        setKeyboardShown(true);
    return attached;
}

bool TextFieldTTF::detachWithIME()
{
    const bool detached = IMEDelegate::detachWithIME();
    if (detached)
        setKeyboardShown(false);
    return detached;
}

void TextFieldTTF::setPlaceHolderColor(const Color3B& color)
{
    _colorSpaceHolder = Color4B(color.r, color.g, color.b, 255);
}

void TextFieldTTF::setPlaceHolderColor(const Color4B& color)
{
    _colorSpaceHolder = color;
}

void TextFieldTTF::setPlaceHolder(const std::string& text)
{
    _placeHolder = text;
    if (_inputText.empty())
        showPlaceHolder();
}

void TextFieldTTF::setSecureTextEntry(bool value)
{
    if (value == _secureTextEntry)
        return;
    _secureTextEntry = value;
    // Passing the kept text through setString again rebuilds the display in the new mode; an empty
    // field shows its placeholder again.
    setString(_inputText);
}

bool TextFieldTTF::canAttachWithIME()
{
    return !_delegate || !_delegate->onTextFieldAttachWithIME(this);
}

bool TextFieldTTF::canDetachWithIME()
{
    return !_delegate || !_delegate->onTextFieldDetachWithIME(this);
}

void TextFieldTTF::insertText(const char* text, size_t length)
{
    // A null pointer becomes an empty string, because std::string may not be built from null.
    std::string inserted(text ? text : "", text ? length : 0);
    // Return ends the input: the text after it is dropped.
    const size_t newline = inserted.find('\n');
    if (newline != std::string::npos)
        inserted.resize(newline);

    if (!inserted.empty()) {
        // The delegate is asked before the text is stored, and a refusal also drops the newline
        // that followed. For "ab\ncd" it is asked about "ab" and then, unless it refused that,
        // about "\n"; "cd" is never offered.
        if (_delegate && _delegate->onTextFieldInsertText(this, inserted.c_str(), inserted.size()))
            return;
        setString(_inputText + inserted);
    }
    if (newline == std::string::npos)
        return;
    if (_delegate && _delegate->onTextFieldInsertText(this, "\n", 1))
        return;
    detachWithIME();
}

void TextFieldTTF::deleteBackward()
{
    if (_inputText.empty())
        return;
    // The last character's lead byte, never before the first byte.
    size_t start = _inputText.size() - 1;
    // With the bytes 61 C3 A9, start moves from 2 back to 1, so n is 2 and the single byte 61
    // remains.
    while (start > 0 && isContinuationByte(_inputText[start]))
        --start;
    const size_t n = _inputText.size() - start;

    if (_delegate && _delegate->onTextFieldDeleteBackward(this, _inputText.c_str() + start, n))
        return;
    if (n >= _inputText.size()) {
        _inputText.clear();
        _charCount = 0;
        showPlaceHolder();
        return;
    }
    setString(_inputText.substr(0, start));
}

} // namespace kiln
