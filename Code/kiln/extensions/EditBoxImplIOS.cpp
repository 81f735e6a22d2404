/*
 * Translates the box's settings, text and geometry into calls on a native text field, reached
 * through _systemControl, and keeps two labels inside the box in step with that field.
 * initWithSize must succeed first, since it makes the field and then the labels; until then most
 * setters do nothing. Labels work in the box's design units, while the field gets points: design
 * value times view scale, divided by _contentScaleFactor. The field holds the text, and the labels
 * are refilled from it through getText. Whether the field is hidden decides which refresh acts:
 * openKeyboard shows it and onEndEditing hides it again.
 */
#include "kiln/extensions/EditBoxImplIOS.h"

#include <cmath>

#include "kiln/2d/Label.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/extensions/EditBox.h"
#include "kiln/extensions/KLEditBoxImplIOS_objc.h"
#include "kiln/math/AffineTransform.h"
#include "kiln/platform/GLView.h"
#include "kiln/platform/ios/KLEAGLView.h"

namespace kiln::extension {

namespace {

// The phone's keyboard and return-key values.
constexpr int kKeyboardURL = 3;
constexpr int kKeyboardPhonePad = 5;
constexpr int kKeyboardEmailAddress = 7;
constexpr int kKeyboardDecimalPad = 8;
constexpr int kReturnKeyGo = 1;
constexpr int kReturnKeySearch = 6;
constexpr int kReturnKeySend = 7;
constexpr int kReturnKeyDone = 9;
constexpr int kAutocorrectionNo = 1;
constexpr int kCapitalizeWords = 1;
constexpr int kCapitalizeSentences = 2;
constexpr int kCapitalizeAllCharacters = 3;

constexpr float kLabelMargin = 5.0f;
constexpr int kLabelZOrder = 9999;
const Color3B kPlaceholderGrey(166, 166, 166);

// What dictation leaves where a picture was: U+FFFC in UTF-8.
constexpr const char* kObjectReplacement = "\xEF\xBF\xBC";

GLView* glView()
{
    Director* director = Director::getInstance();
    return director ? director->getOpenGLView() : nullptr;
}

// The longest start of the text within maxUnits UTF-16 units, ending on a
// character boundary.
std::string cutToLength(const std::string& text, size_t maxUnits)
{
    // Text within the limit comes back whole, so setText can compare byte sizes to learn whether
    // anything was cut.
    if (host::NativeTextFieldStandIn::utf16Length(text) <= maxUnits)
        return text;
    // The limit counts UTF-16 units but substr counts bytes, so it is converted first: "é" is one
    // unit and two bytes.
    return text.substr(0, host::NativeTextFieldStandIn::byteOffset(text, maxUnits));
}

} // namespace

// Returns a plain new object that nothing here keeps track of, so the caller has to delete it.
EditBoxImpl* createEditBoxImpl(EditBox* editBox)
{
    return new EditBoxImplIOS(editBox);
}

// The content scale is read once here and stays 1 without a GL view, whereas scaleX and scaleY ask
// the view at each call.
EditBoxImplIOS::EditBoxImplIOS(EditBox* editBox)
    : EditBoxImpl(editBox)
{
    if (GLView* view = glView())
        _contentScaleFactor = view->getContentScaleFactor();
}

EditBoxImplIOS::~EditBoxImplIOS() = default;

float EditBoxImplIOS::scaleX() const
{
    GLView* view = glView();
    return view ? view->getScaleX() : 1.0f;
}

float EditBoxImplIOS::scaleY() const
{
    GLView* view = glView();
    return view ? view->getScaleY() : 1.0f;
}

bool EditBoxImplIOS::initWithSize(const Size& size, const TTFConfig&)
{
    // With a width of 200, a view scale of 1.5 and a content scale of 2, the field becomes 200 *
    // 1.5 / 2 = 150 points wide.
    const host::PointRect frame{0, 0, size.width * scaleX() / _contentScaleFactor,
                                size.height * scaleY() / _contentScaleFactor};
    _systemControl = KLEditBoxImplIOS_objc::initWithFrame(frame, this);
    if (!_systemControl) {
        log("EditBoxImplIOS::initWithSize: there is no view to lay the text field over");
        return false;
    }
    _systemControl->textField().setTextInset(kTextInset * scaleX() / _contentScaleFactor);
    // The labels have to exist before setContentSize, which places them.
    createLabels(size);
    setContentSize(size);
    return true;
}

// Both labels are children of the box, anchored at the middle of their left edge so that
// placeInactiveLabels can centre them vertically. The placeholder starts visible and the text
// label hidden, which matches an empty field.
void EditBoxImplIOS::createLabels(const Size& size)
{
    const std::string fontName = _systemControl->textField().fontName();
    _label = Label::create();
    _label->setAnchorPoint(Vec2(0, 0.5f));
    _label->setColor(Color3B::WHITE);
    _label->setVisible(false);
    _editBox->addChild(_label, kLabelZOrder);

    _labelPlaceHolder = Label::create();
    _labelPlaceHolder->setAnchorPoint(Vec2(0, 0.5f));
    _labelPlaceHolder->setColor(kPlaceholderGrey);
    _editBox->addChild(_labelPlaceHolder, kLabelZOrder);

    // Two thirds of the box's height, rounded down: a height of 40 gives 26.
    const int fontSize = static_cast<int>(std::floor(size.height * 2 / 3));
    setFont(fontName.c_str(), fontSize);
    setPlaceholderFont(fontName.c_str(), fontSize);
}

void EditBoxImplIOS::placeInactiveLabels()
{
    if (_label)
        _label->setPosition(kLabelMargin, _contentSize.height / 2);
    if (_labelPlaceHolder)
        _labelPlaceHolder->setPosition(kLabelMargin, _contentSize.height / 2);
}

// The labels take the size in design units and the field takes it in points, so size 26 at scale
// 1.5 and content scale 2 is 19.5 for the field. A null name is passed on as an empty one.
void EditBoxImplIOS::setFont(const char* fontName, int fontSize)
{
    const std::string name = fontName ? fontName : "";
    if (_systemControl)
        _systemControl->textField().setFont(name, static_cast<float>(fontSize) * scaleX() / _contentScaleFactor);
    for (Label* label : {_label, _labelPlaceHolder}) {
        if (!label)
            continue;
        label->setSystemFontName(name);
        label->setSystemFontSize(static_cast<float>(fontSize));
    }
}

void EditBoxImplIOS::setFontColor(const Color3B& color)
{
    if (_systemControl)
        _systemControl->textField().setTextColour({color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, 1.0f});
    if (_label)
        _label->setColor(color);
}

// Has no effect of its own: setFont gives the placeholder label the same font and size as the text
// label.
void EditBoxImplIOS::setPlaceholderFont(const char*, int) {}

void EditBoxImplIOS::setPlaceholderFontColor(const Color3B& color)
{
    if (_labelPlaceHolder)
        _labelPlaceHolder->setColor(color);
}

// ANY and SINGLE_LINE fall through to the default keyboard, and NUMBERS shares the decimal pad
// with DECIMAL.
void EditBoxImplIOS::setInputMode(EditBoxInputMode inputMode)
{
    if (!_systemControl)
        return;
    int keyboard = host::NativeTextFieldStandIn::kKeyboardDefault;
    switch (inputMode) {
    case EditBoxInputMode::EMAIL_ADDRESS:
        keyboard = kKeyboardEmailAddress;
        break;
    case EditBoxInputMode::NUMBERS:
    case EditBoxInputMode::DECIMAL:
        keyboard = kKeyboardDecimalPad;
        break;
    case EditBoxInputMode::PHONE_NUMBER:
        keyboard = kKeyboardPhonePad;
        break;
    case EditBoxInputMode::URL:
        keyboard = kKeyboardURL;
        break;
    default:
        break;
    }
    _systemControl->textField().setKeyboardType(keyboard);
}

void EditBoxImplIOS::setInputFlag(EditBoxInputFlag inputFlag)
{
    if (!_systemControl)
        return;
    host::NativeTextFieldStandIn& field = _systemControl->textField();
    switch (inputFlag) {
    case EditBoxInputFlag::PASSWORD:
        field.setSecureTextEntry(true);
        break;
    case EditBoxInputFlag::SENSITIVE:
        field.setAutocorrectionType(kAutocorrectionNo);
        break;
    case EditBoxInputFlag::INITIAL_CAPS_WORD:
        field.setAutocapitalizationType(kCapitalizeWords);
        break;
    case EditBoxInputFlag::INITIAL_CAPS_SENTENCE:
        field.setAutocapitalizationType(kCapitalizeSentences);
        break;
    case EditBoxInputFlag::INITIAL_CAPS_ALL_CHARACTERS:
        field.setAutocapitalizationType(kCapitalizeAllCharacters);
        break;
    }
}

// Read by later setText calls and, through getMaxLength, by the bridge for each typed change. Text
// already in the field is not cut.
void EditBoxImplIOS::setMaxLength(int maxLength)
{
    _maxTextLength = maxLength;
}

void EditBoxImplIOS::setReturnType(EditBoxReturnType returnType)
{
    if (!_systemControl)
        return;
    int key = host::NativeTextFieldStandIn::kReturnKeyDefault;
    switch (returnType) {
    case EditBoxReturnType::DONE:
        key = kReturnKeyDone;
        break;
    case EditBoxReturnType::SEND:
        key = kReturnKeySend;
        break;
    case EditBoxReturnType::SEARCH:
        key = kReturnKeySearch;
        break;
    case EditBoxReturnType::GO:
        key = kReturnKeyGo;
        break;
    default:
        break;
    }
    _systemControl->textField().setReturnKeyType(key);
}

bool EditBoxImplIOS::isEditing()
{
    return _systemControl && _systemControl->isEditState();
}

void EditBoxImplIOS::setText(const char* text)
{
    if (!_systemControl || !text)
        return;
    std::string given = text;
    // A negative limit skips the cut, which also keeps it from turning into a huge size_t.
    if (_maxTextLength >= 0) {
        // Never half a character, however the limit falls.
        const std::string cut = cutToLength(given, static_cast<size_t>(_maxTextLength));
        if (cut.size() != given.size())
            log("EditBoxImplIOS::setText: the text is cut to its %d characters", _maxTextLength);
        given = cut;
    }
    host::NativeTextFieldStandIn& field = _systemControl->textField();
    // The field is written only when the text differs, but the labels are refreshed either way. Of
    // the two refreshes below, the first returns at once while the field is shown and the second
    // while it is hidden, so just one of them acts.
    if (given != field.text())
        field.setText(given);
    // The label shows the text in both states: at rest, and while the
    // keyboard is up (a delegate cutting what is typed as it comes sets the
    // text from inside the change it hears).
    refreshInactiveText();
    showFieldText();
}

// Copies the stretches between object replacement characters into _textBuffer. That member keeps
// the returned pointer alive until the next call refills it, so callers here copy the result into
// a string before going on.
const char* EditBoxImplIOS::getText()
{
    _textBuffer.clear();
    if (_systemControl) {
        const std::string& text = _systemControl->textField().text();
        for (size_t from = 0;;) {
            const size_t found = text.find(kObjectReplacement, from);
            _textBuffer.append(text, from, found == std::string::npos ? std::string::npos : found - from);
            if (found == std::string::npos)
                break;
            // U+FFFC takes three bytes in UTF-8. For "a", U+FFFC, "b" it is found at 1, "a" is
            // appended, and the search resumes at 4, which yields "ab".
            from = found + 3;
        }
    }
    return _textBuffer.c_str();
}

void EditBoxImplIOS::setPlaceHolder(const char* text)
{
    if (!text)
        return;
    if (_systemControl)
        _systemControl->textField().setPlaceholder(text);
    if (_labelPlaceHolder)
        _labelPlaceHolder->setString(text);
}

void EditBoxImplIOS::doAnimationWhenKeyboardMove(float duration, float distance)
{
    // Only the box being edited may pass on a distance of zero or more. A negative one goes
    // through regardless, because shouldEndEditing clears the edit state and a box that has just
    // finished would otherwise be refused.
    if (_systemControl && (_systemControl->isEditState() || distance < 0))
        _systemControl->doAnimationWhenKeyboardMoveWithDuration(duration, distance);
}

void EditBoxImplIOS::openKeyboard()
{
    if (!_systemControl)
        return;
    // A field that exists implies both labels exist, as initWithSize makes them together, so they
    // need no check of their own.
    _label->setVisible(false);
    _labelPlaceHolder->setVisible(false);
    _systemControl->textField().setHidden(false);
    _systemControl->openKeyboard();
    // Must come after setHidden(false), since showFieldText returns early for a hidden field. It
    // brings back whichever label fits the field's content.
    showFieldText();
}

void EditBoxImplIOS::closeKeyboard()
{
    if (_systemControl)
        _systemControl->closeKeyboard();
}

// The stored position does not place the field: adjustTextFieldPosition reads the box's world
// transform, so the box's node must already have moved when this is called.
void EditBoxImplIOS::setPosition(const Vec2& position)
{
    _position = position;
    adjustTextFieldPosition();
}

// Showing and hiding the field is left to openKeyboard and onEndEditing.
void EditBoxImplIOS::setVisible(bool) {}

void EditBoxImplIOS::setContentSize(const Size& size)
{
    _contentSize = size;
    placeInactiveLabels();
    if (_systemControl)
        _systemControl->setContentSize(size.width * scaleX() / _contentScaleFactor,
                                       size.height * scaleY() / _contentScaleFactor);
}

void EditBoxImplIOS::setAnchorPoint(const Vec2& anchorPoint)
{
    _anchorPoint = anchorPoint;
    setPosition(_position);
}

// A parent can move the box without any call to setPosition, so repeated calls here are what keep
// the field over it.
void EditBoxImplIOS::updatePosition(float)
{
    if (_systemControl)
        adjustTextFieldPosition();
}

void EditBoxImplIOS::onEnter()
{
    adjustTextFieldPosition();
    const std::string text = getText();
    if (!text.empty())
        setInactiveText(text);
}

// Takes the box's corners through its world transform, so parents' offsets and scales are
// included. Does nothing without a field or a GL view.
void EditBoxImplIOS::adjustTextFieldPosition()
{
    GLView* view = glView();
    if (!_systemControl || !view)
        return;
    const Size& size = _editBox->getContentSize();
    const Rect r = RectApplyAffineTransform(Rect(0, 0, size.width, size.height),
                                            _editBox->getNodeToWorldAffineTransform());
    // The box's top-left corner, in view pixels from the top, then points.
    const float pixelX = r.origin.x * view->getScaleX() + view->getViewPortRect().origin.x;
    // Engine coordinates grow upwards and the field's grow downwards, so the top edge is measured
    // and then subtracted from the view's height. With the top at 300, scale 2, no viewport
    // offset, a view 1136 pixels high and content scale 2, y is (1136 - 600) / 2 = 268 points.
    const float pixelY = (r.origin.y + r.size.height) * view->getScaleY() + view->getViewPortRect().origin.y;
    const float viewHeight = static_cast<float>(view->getEAGLView()->getHeight());
    _systemControl->setPosition(pixelX / _contentScaleFactor, (viewHeight - pixelY) / _contentScaleFactor);
}

// Fills the text label without changing its visibility. The text should be the caller's own copy,
// not the pointer from getText, because getText is called again below and refills that buffer.
void EditBoxImplIOS::setInactiveText(const std::string& text)
{
    if (!_label || !_systemControl)
        return;
    if (_systemControl->textField().isSecureTextEntry()) {
        std::string bullets;
        for (size_t i = 0; i < text.size(); ++i)
            bullets += kPasswordBullet;
        _label->setString(bullets);
    } else {
        _label->setString(getText());
    }
    // Leaves the margin free on both sides: a box 200 wide allows 190, and a wider label is
    // confined to that width at its current height.
    const float maxWidth = _editBox->getContentSize().width - 2 * kLabelMargin;
    const Size labelSize = _label->getContentSize();
    if (labelSize.width > maxWidth)
        _label->setDimensions(static_cast<unsigned int>(maxWidth), static_cast<unsigned int>(labelSize.height));
}

// Acts only while the field is hidden; showFieldText is its counterpart for a shown field.
void EditBoxImplIOS::refreshInactiveText()
{
    if (!_systemControl || !_systemControl->textField().isHidden())
        return;
    const std::string text = getText();
    setInactiveText(text);
    _label->setVisible(!text.empty());
    _labelPlaceHolder->setVisible(text.empty());
}

void EditBoxImplIOS::onEndEditing()
{
    if (!_systemControl)
        return;
    // Hidden first, so that later setText calls go through refreshInactiveText. The text is read
    // afterwards, and thus includes what a delegate set while hearing that editing ended.
    _systemControl->textField().setHidden(true);
    const std::string text = getText();
    if (text.empty()) {
        _label->setVisible(false);
        _labelPlaceHolder->setVisible(true);
    } else {
        _label->setVisible(true);
        _labelPlaceHolder->setVisible(false);
        setInactiveText(text);
    }
}

// Called when the keyboard opens, after each edit and from setText, so the label follows the field
// during typing. Empty text leaves the label's old string in place but hides it behind the
// placeholder.
void EditBoxImplIOS::showFieldText()
{
    if (!_systemControl || _systemControl->textField().isHidden())
        return;
    const std::string text = getText();
    if (!text.empty())
        setInactiveText(text);
    _label->setVisible(!text.empty());
    _labelPlaceHolder->setVisible(text.empty());
}

} // namespace kiln::extension
