#include "kiln/extensions/EditBox.h"

#include <algorithm>

#include "kiln/extensions/Scale9Sprite.h"
#include "kiln/math/AffineTransform.h"

namespace kiln::extension {

EditBox* EditBox::create(const Size& size, const TTFConfig& fontConfig, Scale9Sprite* normalBackground,
                         Scale9Sprite* pressedBackground, Scale9Sprite* disabledBackground)
{
    auto* box = new EditBox();
    if (!box->initWithSizeAndBackgroundSprite(size, fontConfig, normalBackground)) {
        delete box;
        return nullptr;
    }
    if (pressedBackground)
        box->setBackgroundSpriteForState(pressedBackground, State::HIGHLIGHTED);
    if (disabledBackground)
        box->setBackgroundSpriteForState(disabledBackground, State::DISABLED);
    box->autorelease();
    return box;
}

EditBox::~EditBox()
{
    if (!_editBoxImpl)
        return;
    // Whoever listened may be gone already; the keyboard goes down and the
    // view back to rest while the box can still hear it, then the field.
    _editBoxImpl->setDelegate(nullptr);
    _editBoxImpl->closeKeyboard();
    EditBoxImpl* impl = _editBoxImpl;
    _editBoxImpl = nullptr;
    delete impl;
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, const TTFConfig& fontConfig,
                                              Scale9Sprite* background)
{
    if (!initWithBackgroundSprite(background))
        return false;
    _editBoxImpl = createEditBoxImpl(this);
    _editBoxImpl->initWithSize(size, fontConfig);
    _editBoxImpl->setInputMode(InputMode::ANY);
    setZoomOnTouchDown(false);
    setPreferredSize(size);
    setPosition(Vec2::ZERO);
    addTargetWithActionForControlEvent(this, controlSelector(&EditBox::touchDownAction),
                                       ControlEventType::TOUCH_UP_INSIDE);
    return true;
}

void EditBox::touchDownAction(Ref*, ControlEventType)
{
    if (_editBoxImpl)
        _editBoxImpl->openKeyboard();
}

void EditBox::setDelegate(EditBoxDelegate* delegate)
{
    _delegate = delegate;
    if (_editBoxImpl)
        _editBoxImpl->setDelegate(delegate);
}

void EditBox::setText(const char* text)
{
    if (!text)
        return;
    _text = text;
    if (_editBoxImpl)
        _editBoxImpl->setText(text);
}

std::string EditBox::getText() const
{
    if (_editBoxImpl) {
        if (const char* text = _editBoxImpl->getText())
            return text;
    }
    return std::string();
}

void EditBox::setFontSize(int fontSize)
{
    _fontSize = fontSize;
    if (_editBoxImpl && !_fontName.empty())
        _editBoxImpl->setFont(_fontName.c_str(), fontSize);
}

void EditBox::setFont(const char* fontName, int fontSize)
{
    _fontName = fontName ? fontName : "";
    _fontSize = fontSize;
    if (_editBoxImpl)
        _editBoxImpl->setFont(_fontName.c_str(), fontSize);
}

void EditBox::setFontColor(const Color3B& color)
{
    _colText = color;
    if (_editBoxImpl)
        _editBoxImpl->setFontColor(color);
}

void EditBox::setPlaceholderFontColor(const Color3B& color)
{
    _colPlaceHolder = color;
    if (_editBoxImpl)
        _editBoxImpl->setPlaceholderFontColor(color);
}

void EditBox::setPlaceHolder(const char* text)
{
    if (!text)
        return;
    _placeHolder = text;
    if (_editBoxImpl)
        _editBoxImpl->setPlaceHolder(text);
}

void EditBox::setMaxLength(int maxLength)
{
    _maxLength = maxLength;
    if (_editBoxImpl)
        _editBoxImpl->setMaxLength(maxLength);
}

void EditBox::setReturnType(KeyboardReturnType returnType)
{
    if (_editBoxImpl)
        _editBoxImpl->setReturnType(returnType);
}

void EditBox::setPosition(const Vec2& position)
{
    ControlButton::setPosition(position);
    if (_editBoxImpl)
        _editBoxImpl->setPosition(position);
}

void EditBox::setVisible(bool visible)
{
    ControlButton::setVisible(visible);
    if (_editBoxImpl)
        _editBoxImpl->setVisible(visible);
}

void EditBox::setContentSize(const Size& size)
{
    ControlButton::setContentSize(size);
    if (_editBoxImpl)
        _editBoxImpl->setContentSize(size);
}

void EditBox::setAnchorPoint(const Vec2& anchorPoint)
{
    ControlButton::setAnchorPoint(anchorPoint);
    if (_editBoxImpl)
        _editBoxImpl->setAnchorPoint(anchorPoint);
}

void EditBox::visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated)
{
    ControlButton::visit(renderer, parentTransform, parentTransformUpdated);
    if (_editBoxImpl)
        _editBoxImpl->visit();
}

void EditBox::onEnter()
{
    ControlButton::onEnter();
    if (_editBoxImpl)
        _editBoxImpl->onEnter();
    schedule(scheduleSelector(&EditBox::updatePosition), kPositionInterval);
}

void EditBox::updatePosition(float dt)
{
    if (_editBoxImpl)
        _editBoxImpl->updatePosition(dt);
}

void EditBox::onExit()
{
    ControlButton::onExit();
    if (_editBoxImpl)
        _editBoxImpl->closeKeyboard();
}

void EditBox::keyboardWillShow(IMEKeyboardNotificationInfo& info)
{
    Rect rect = RectApplyAffineTransform(Rect(0, 0, _contentSize.width, _contentSize.height),
                                         getNodeToWorldAffineTransform());
    rect.origin.y -= kKeyboardGap;
    if (!rect.intersectsRect(info.end))
        return;
    _adjustHeight = info.end.getMaxY() - rect.getMinY();
    if (_editBoxImpl)
        _editBoxImpl->doAnimationWhenKeyboardMove(info.duration, _adjustHeight);
}

void EditBox::keyboardDidShow(IMEKeyboardNotificationInfo&) {}

void EditBox::keyboardWillHide(IMEKeyboardNotificationInfo& info)
{
    if (_editBoxImpl)
        _editBoxImpl->doAnimationWhenKeyboardMove(info.duration, -_adjustHeight);
}

void EditBox::keyboardDidHide(IMEKeyboardNotificationInfo&) {}

} // namespace kiln::extension
