/*
 * Implements text entry as a label that edits and a widget that hosts it. The label's insertText
 * and deleteBackward change the typed text and redraw the password mask, while its delegate hooks
 * only raise pending flags. The widget's update polls those flags each frame, calls the listeners
 * and refits after a text change. Lengths are counted in UTF-8 characters, and cuts are made at
 * character starts. The widget's setters go through the label, so initRenderer must have run
 * before them.
 */
#include "kiln/ui/UITextField.h"

#include <new>

#include "kiln/base/Touch.h"

namespace kiln::ui {

namespace {

// UTF-8 continuation bytes have the top bits 10, so they span 0x80 to 0xBF: 0xA9 & 0xC0 is 0x80,
// while the lead byte 0xC3 gives 0xC0.
bool isContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Counts the bytes that start a character: C3 A9, the two bytes of one accented letter, count as
// 1.
int countCharacters(const std::string& text)
{
    int count = 0;
    for (char byte : text) {
        if (!isContinuationByte(byte))
            ++count;
    }
    return count;
}

// The bytes of the first `characters` UTF-8 characters of text: a cut there
// never splits a character.
size_t bytesOfFirstCharacters(const std::string& text, int characters)
{
    if (characters <= 0)
        return 0;
    // For the bytes 61 C3 A9 62 and a limit of 2, seen reaches 2 at index 1, index 2 is skipped as
    // a continuation, and index 3 starts a third character, so 3 is returned.
    int seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!isContinuationByte(text[i])) {
            if (seen == characters)
                return i;
            ++seen;
        }
    }
    return text.size();
}

// Converts a size to whole label units, dropping the fraction: 120.7 gives 120. Negative, NaN and
// too large values give 0, because casting them to unsigned int would be undefined behaviour.
unsigned int textFieldDimension(float value)
{
    return value > 0 && value < 4294967295.0f ? static_cast<unsigned int>(value) : 0u;
}

} // namespace

// The editable label ---------------------------------------------------------

UICCTextField* UICCTextField::create(const std::string& placeholder, const std::string& fontName, float fontSize)
{
    UICCTextField* field = initAndAutorelease(new (std::nothrow) UICCTextField(), [&](UICCTextField* made) {
        return made->initWithPlaceHolder("", fontName, fontSize);
    });
    if (field && !placeholder.empty())
        field->setPlaceHolder(placeholder);
    return field;
}

void UICCTextField::onEnter()
{
    TextFieldTTF::onEnter();
    // The label is its own delegate; without this the hooks below would not be called and no
    // pending flag would rise.
    setDelegate(this);
}

void UICCTextField::insertText(const char* text, size_t length)
{
    // Built from pointer and length, so the input needs no terminating zero; a null pointer counts
    // as empty text.
    std::string working(text ? text : "", text ? length : 0);
    // A lone newline skips the limit, so it still reaches the base class when the field is full.
    if (working != "\n" && _maxLengthEnabled) {
        const int current = getCharCount();
        const int room = _maxLength - current;
        if (room <= 0) {
            if (_passwordEnabled)
                setPasswordText(getString());
            return;
        }
        // With a maximum of 10 and 8 characters present, room is 2 and "hello" is cut to "he".
        if (current + countCharacters(working) > _maxLength)
            working.resize(bytesOfFirstCharacters(working, room));
    }
    TextFieldTTF::insertText(working.c_str(), working.size());
    // The mask is rebuilt from the whole typed text, since its length has to follow the new count.
    if (_passwordEnabled && getCharCount() >= 1)
        setPasswordText(getString());
}

void UICCTextField::deleteBackward()
{
    TextFieldTTF::deleteBackward();
    // Once the last character is gone the mask is left alone, so an empty field keeps what the
    // base class shows.
    if (getCharCount() > 0 && _passwordEnabled)
        setPasswordText(getString());
}

bool UICCTextField::onTextFieldAttachWithIME(TextFieldTTF*)
{
    attachPending = true;
    return false;
}

bool UICCTextField::onTextFieldDetachWithIME(TextFieldTTF*)
{
    detachPending = true;
    return false;
}

bool UICCTextField::onTextFieldInsertText(TextFieldTTF*, const char* text, size_t length)
{
    // A newline is not entered text: it raises no flag and so causes no INSERT_TEXT event.
    if (length == 1 && text && text[0] == '\n')
        return false;
    insertPending = true;
    return _maxLengthEnabled && getCharCount() >= _maxLength;
}

bool UICCTextField::onTextFieldDeleteBackward(TextFieldTTF*, const char*, size_t)
{
    deletePending = true;
    return false;
}

void UICCTextField::setPasswordStyleText(const std::string& text)
{
    // The size is in bytes, so a symbol of several UTF-8 bytes is refused here. The range below
    // then leaves out the space (32) and DEL (127), and a refused style keeps the previous one.
    if (text.size() > 1 || text.empty())
        return;
    const auto byte = static_cast<unsigned char>(text[0]);
    if (byte < 33 || byte > 126)
        return;
    _passwordStyleText = text;
}

void UICCTextField::setPasswordText(const std::string& text)
{
    int n = countCharacters(text);
    // Never draws more marks than the limit allows, and a negative limit counts as 0. Five typed
    // characters under a limit of 3 show three marks.
    if (_maxLengthEnabled && n > _maxLength)
        n = _maxLength > 0 ? _maxLength : 0;
    std::string shown;
    for (int i = 0; i < n; ++i)
        shown += _passwordStyleText;
    // The label's own setter: the typed text stays as it is.
    Label::setString(shown);
}

// The widget ------------------------------------------------------------------

TextField* TextField::create()
{
    return initAndAutorelease(new (std::nothrow) TextField());
}

Ref* TextField::createInstance()
{
    return create();
}

bool TextField::init()
{
    if (!Widget::init())
        return false;
    setTouchEnabled(true);
    return true;
}

void TextField::initRenderer()
{
    _textFieldRenderer = UICCTextField::create("input words here", "Thonburi", 20);
    addProtectedChild(_textFieldRenderer, -1, -1);
}

void TextField::onEnter()
{
    Widget::onEnter();
    // update has to run every frame, as it is what turns the label's flags into events.
    scheduleUpdate();
}

// Follows each change that can alter the label's extent: the label is refitted at the next
// adaptRenderers and the widget base learns the new size.
void TextField::rendererChanged()
{
    _textFieldRendererAdaptDirty = true;
    updateContentSizeWithTextureSize(_textFieldRenderer->getContentSize());
}

void TextField::setPlaceHolder(const std::string& text)
{
    _textFieldRenderer->setPlaceHolder(text);
    rendererChanged();
}

const std::string& TextField::getPlaceHolder() const
{
    return _textFieldRenderer->getPlaceHolder();
}

void TextField::setFontName(const std::string& name)
{
    _textFieldRenderer->setSystemFontName(name);
    rendererChanged();
}

void TextField::setFontSize(int size)
{
    _textFieldRenderer->setSystemFontSize(static_cast<float>(size));
    rendererChanged();
}

void TextField::setTouchSize(const Size& size)
{
    _touchWidth = size.width;
    _touchHeight = size.height;
}

const std::string& TextField::getStringValue() const
{
    return _textFieldRenderer->getString();
}

void TextField::setText(const std::string& text)
{
    std::string copy = text;
    if (_textFieldRenderer->isMaxLengthEnabled()) {
        const int maxLength = _textFieldRenderer->getMaxLength();
        // The cut keeps at most maxLength characters, so a text that already fits is unchanged
        // even when the current count triggers the branch: limit 5, 3 present and "abcd" give 7 >
        // 5, yet all four stay.
        if (countCharacters(copy) + _textFieldRenderer->getCharCount() > maxLength)
            copy.resize(bytesOfFirstCharacters(copy, maxLength));
    }
    if (_textFieldRenderer->isPasswordEnabled()) {
        _textFieldRenderer->setPasswordText(copy);
        // insertText adds to what is there and counts it against the limit, so the old text has to
        // be emptied first.
        _textFieldRenderer->setString("");
        _textFieldRenderer->insertText(copy.c_str(), copy.size());
    } else {
        _textFieldRenderer->setString(copy);
    }
    rendererChanged();
}

void TextField::setMaxLengthEnabled(bool enabled)
{
    _textFieldRenderer->setMaxLengthEnabled(enabled);
}

void TextField::setMaxLength(int length)
{
    _textFieldRenderer->setMaxLength(length);
    // A copy: setText replaces the text the reference would point into.
    const std::string current = _textFieldRenderer->getString();
    setText(current);
}

void TextField::setPasswordEnabled(bool enabled)
{
    _textFieldRenderer->setPasswordEnabled(enabled);
}

void TextField::setPasswordStyleText(const std::string& text)
{
    _textFieldRenderer->setPasswordStyleText(text);
    // Keeps the argument even if the label refused it; a clone passes it through the same check
    // again.
    _passwordStyleText = text;
    // Setting the text again redraws the mask with the new style.
    const std::string current = _textFieldRenderer->getString();
    setText(current);
}

void TextField::detachWithIME()
{
    _textFieldRenderer->detachWithIME();
}

void TextField::deliver(EventType type)
{
    // The retain holds the widget while both listeners run, so the second is not called on a
    // destroyed sender if the first drops it.
    retain();
    if (_textFieldEventListener && _textFieldEventSelector)
        (_textFieldEventListener->*_textFieldEventSelector)(this, type);
    if (_eventCallback)
        _eventCallback(this, type);
    release();
}

// Flags are handled in a fixed order, whatever order they were raised in, and several insertions
// within one frame make a single INSERT_TEXT. Only insertion and deletion change the label's
// extent, so only they call rendererChanged.
void TextField::update(float)
{
    if (_textFieldRenderer->attachPending) {
        deliver(EventType::ATTACH_WITH_IME);
        _textFieldRenderer->attachPending = false;
    }
    if (_textFieldRenderer->detachPending) {
        deliver(EventType::DETACH_WITH_IME);
        _textFieldRenderer->detachPending = false;
    }
    if (_textFieldRenderer->insertPending) {
        deliver(EventType::INSERT_TEXT);
        _textFieldRenderer->insertPending = false;
        rendererChanged();
    }
    if (_textFieldRenderer->deletePending) {
        deliver(EventType::DELETE_BACKWARD);
        _textFieldRenderer->deletePending = false;
        rendererChanged();
    }
}

bool TextField::hitTest(const Vec2& worldPoint)
{
    if (!_useTouchArea)
        return Widget::hitTest(worldPoint);
    const Vec2 local = convertToNodeSpace(worldPoint);
    const Vec2 anchor = getAnchorPoint();
    // The rectangle is offset by the anchor: a 100 x 40 touch size with anchor 0.5, 0.5 covers -50
    // to 50 across and -20 to 20 up.
    return Rect(-_touchWidth * anchor.x, -_touchHeight * anchor.y, _touchWidth, _touchHeight).containsPoint(local);
}

bool TextField::onTouchBegan(Touch* touch, Event* event)
{
    const bool claimed = Widget::onTouchBegan(touch, event);
    // _hitted is read only after the base class has handled this touch; the result returned is the
    // base class's, keyboard or not.
    if (_hitted)
        _textFieldRenderer->attachWithIME();
    return claimed;
}

Node* TextField::getVirtualRenderer()
{
    return _textFieldRenderer;
}

const Size& TextField::getVirtualRendererSize() const
{
    return _textFieldRenderer->getContentSize();
}

void TextField::onSizeChanged()
{
    Widget::onSizeChanged();
    _textFieldRendererAdaptDirty = true;
}

void TextField::adaptRenderers()
{
    if (!_textFieldRendererAdaptDirty)
        return;
    // Cleared before the work so that the early return below does not leave the label marked for
    // refitting every time.
    _textFieldRendererAdaptDirty = false;
    if (_ignoreSize) {
        _textFieldRenderer->setDimensions(0, 0);
        _textFieldRenderer->setScale(1.0f);
    } else {
        _textFieldRenderer->setDimensions(textFieldDimension(_size.width), textFieldDimension(_size.height));
        const Size ts = _contentSize;
        // Guards the two divisions below against a zero content size.
        if (ts.width <= 0 || ts.height <= 0) {
            _textFieldRenderer->setScale(1.0f);
            return;
        }
        _textFieldRenderer->setScaleX(_size.width / ts.width);
        _textFieldRenderer->setScaleY(_size.height / ts.height);
    }
    _textFieldRenderer->setPosition(Vec2(_contentSize.width / 2.0f, _contentSize.height / 2.0f));
}

void TextField::updateTextureColor()
{
    updateColorToRenderer(_textFieldRenderer);
}

void TextField::updateTextureOpacity()
{
    updateOpacityToRenderer(_textFieldRenderer);
}

void TextField::updateTextureRGBA()
{
    updateRGBAToRenderer(_textFieldRenderer);
}

Widget* TextField::createCloneInstance()
{
    return TextField::create();
}

void TextField::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<TextField*>(widget);
    if (!model)
        return;
    UICCTextField* other = model->_textFieldRenderer;
    setText(other->getString());
    setPlaceHolder(other->getPlaceHolder());
    setFontSize(static_cast<int>(other->getSystemFontSize()));
    setFontName(other->getSystemFontName());
    // The limit is copied after the text, so the text has to be set again below to be cut to it.
    _textFieldRenderer->setMaxLengthEnabled(other->isMaxLengthEnabled());
    _textFieldRenderer->setMaxLength(other->getMaxLength());
    const std::string current = _textFieldRenderer->getString();
    setText(current);
    _textFieldRenderer->setPasswordEnabled(other->isPasswordEnabled());
    // Comes after the password switch because it sets the text once more, which now draws the
    // mask. A model whose style was never set passes an empty string, which the label refuses,
    // keeping its own.
    setPasswordStyleText(model->_passwordStyleText);
    _textFieldRenderer->attachPending = other->attachPending;
    _textFieldRenderer->detachPending = other->detachPending;
    _textFieldRenderer->insertPending = other->insertPending;
    _textFieldRenderer->deletePending = other->deletePending;
    _eventCallback = model->_eventCallback;
    _textFieldEventListener = model->_textFieldEventListener;
    _textFieldEventSelector = model->_textFieldEventSelector;
}

} // namespace kiln::ui
