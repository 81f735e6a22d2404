#include "kiln/extensions/ControlButton.h"

#include <algorithm>

#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/LabelProtocol.h"
#include "kiln/base/Log.h"
#include "kiln/extensions/Scale9Sprite.h"

namespace kiln::extension {

namespace {

constexpr float kZoomDuration = 0.05f;

int key(Control::State state)
{
    return static_cast<int>(state);
}

// From the smaller minimum to the larger maximum of the two.
Rect unionOf(const Rect& a, const Rect& b)
{
    const float minX = std::min(a.getMinX(), b.getMinX());
    const float minY = std::min(a.getMinY(), b.getMinY());
    const float maxX = std::max(a.getMaxX(), b.getMaxX());
    const float maxY = std::max(a.getMaxY(), b.getMaxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

} // namespace

ControlButton::ControlButton() = default;

ControlButton::~ControlButton()
{
    safeRelease(_titleLabel);
    safeRelease(_backgroundSprite);
    for (auto& [state, label] : _titleLabelDispatchTable)
        safeRelease(label);
    for (auto& [state, sprite] : _backgroundSpriteDispatchTable)
        safeRelease(sprite);
}

ControlButton* ControlButton::create()
{
    return initAndAutorelease(new ControlButton());
}

ControlButton* ControlButton::create(Node* label, Scale9Sprite* backgroundSprite)
{
    return initAndAutorelease(new ControlButton(), [&](ControlButton* button) {
        return button->initWithTitleLabelAndBackgroundSprite(label, backgroundSprite);
    });
}

ControlButton* ControlButton::create(const std::string& title, const std::string& fontName, float fontSize)
{
    return initAndAutorelease(new ControlButton(), [&](ControlButton* button) {
        return button->initWithTitleAndFontNameAndFontSize(title, fontName, fontSize);
    });
}

ControlButton* ControlButton::create(Scale9Sprite* sprite)
{
    return initAndAutorelease(new ControlButton(),
                              [&](ControlButton* button) { return button->initWithBackgroundSprite(sprite); });
}

bool ControlButton::init()
{
    return initWithTitleLabelAndBackgroundSprite(Label::createWithSystemFont("", "Helvetica", 12),
                                                 Scale9Sprite::create());
}

bool ControlButton::initWithBackgroundSprite(Scale9Sprite* sprite)
{
    return initWithTitleLabelAndBackgroundSprite(Label::createWithSystemFont("", "Arial", 30), sprite);
}

bool ControlButton::initWithTitleAndFontNameAndFontSize(const std::string& title, const std::string& fontName,
                                                        float fontSize)
{
    return initWithTitleLabelAndBackgroundSprite(Label::createWithSystemFont(title, fontName, fontSize),
                                                 Scale9Sprite::create());
}

bool ControlButton::initWithTitleLabelAndBackgroundSprite(Node* label, Scale9Sprite* backgroundSprite)
{
    auto* text = dynamic_cast<LabelProtocol*>(label);
    if (!text || !backgroundSprite) {
        log("ControlButton::initWithTitleLabelAndBackgroundSprite: a label and a background are needed");
        return false;
    }
    if (!Control::init())
        return false;
    _parentInited = true;
    _isPushed = false;
    _doesAdjustBackgroundImage = true;
    needsLayout();
    setPreferredSize(Size::ZERO);
    _zoomOnTouchDown = true;
    _scaleRatio = 1.1f;
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setTitleLabel(label);
    setBackgroundSprite(backgroundSprite);
    setColor(Color3B::WHITE);
    setOpacity(255);
    setOpacityModifyRGB(true);
    setTitleForState(text->getString(), State::NORMAL);
    setTitleColorForState(label->getColor(), State::NORMAL);
    setTitleLabelForState(label, State::NORMAL);
    setBackgroundSpriteForState(backgroundSprite, State::NORMAL);
    setLabelAnchorPoint(Vec2(0.5f, 0.5f));
    needsLayout();
    return true;
}

// ---- Per-state title and background ----

std::string ControlButton::getTitleForState(State state) const
{
    auto found = _titleDispatchTable.find(key(state));
    if (found != _titleDispatchTable.end())
        return found->second;
    found = _titleDispatchTable.find(key(State::NORMAL));
    return found != _titleDispatchTable.end() ? found->second : std::string();
}

void ControlButton::setTitleForState(const std::string& title, State state)
{
    _titleDispatchTable.erase(key(state));
    if (!title.empty())
        _titleDispatchTable[key(state)] = title;
    if (state == _state)
        needsLayout();
}

Color3B ControlButton::getTitleColorForState(State state) const
{
    auto found = _titleColorDispatchTable.find(key(state));
    if (found != _titleColorDispatchTable.end())
        return found->second;
    found = _titleColorDispatchTable.find(key(State::NORMAL));
    return found != _titleColorDispatchTable.end() ? found->second : Color3B::WHITE;
}

void ControlButton::setTitleColorForState(const Color3B& color, State state)
{
    _titleColorDispatchTable[key(state)] = color;
    if (state == _state)
        needsLayout();
}

Node* ControlButton::getTitleLabelForState(State state) const
{
    auto found = _titleLabelDispatchTable.find(key(state));
    if (found != _titleLabelDispatchTable.end() && found->second)
        return found->second;
    found = _titleLabelDispatchTable.find(key(State::NORMAL));
    return found != _titleLabelDispatchTable.end() ? found->second : nullptr;
}

void ControlButton::setTitleLabelForState(Node* label, State state)
{
    if (label)
        label->retain();
    auto found = _titleLabelDispatchTable.find(key(state));
    if (found != _titleLabelDispatchTable.end() && found->second) {
        removeChild(found->second, true);
        found->second->release();
    }
    _titleLabelDispatchTable[key(state)] = label;
    if (label) {
        label->setVisible(false);
        label->setAnchorPoint(Vec2(0.5f, 0.5f));
        addChild(label, 1);
    }
    if (state == _state)
        needsLayout();
}

void ControlButton::setTitleTTFForState(const std::string& fontName, State state)
{
    setTitleLabelForState(Label::createWithSystemFont(getTitleForState(state), fontName, 12), state);
}

std::string ControlButton::getTitleTTFForState(State state) const
{
    auto* label = dynamic_cast<Label*>(getTitleLabelForState(state));
    return label ? label->getSystemFontName() : std::string();
}

void ControlButton::setTitleTTFSizeForState(float size, State state)
{
    if (auto* label = dynamic_cast<Label*>(getTitleLabelForState(state)))
        label->setSystemFontSize(size);
}

float ControlButton::getTitleTTFSizeForState(State state) const
{
    auto* label = dynamic_cast<Label*>(getTitleLabelForState(state));
    return label ? label->getSystemFontSize() : 0.0f;
}

void ControlButton::setTitleBMFontForState(const std::string& fntFile, State state)
{
    setTitleLabelForState(Label::createWithBMFont(fntFile, getTitleForState(state), TextHAlignment::LEFT, 0,
                                                  Vec2::ZERO),
                          state);
}

std::string ControlButton::getTitleBMFontForState(State state) const
{
    auto* label = dynamic_cast<Label*>(getTitleLabelForState(state));
    return label ? label->getBMFontFilePath() : std::string();
}

Scale9Sprite* ControlButton::getBackgroundSpriteForState(State state) const
{
    auto found = _backgroundSpriteDispatchTable.find(key(state));
    if (found != _backgroundSpriteDispatchTable.end() && found->second)
        return found->second;
    found = _backgroundSpriteDispatchTable.find(key(State::NORMAL));
    return found != _backgroundSpriteDispatchTable.end() ? found->second : nullptr;
}

void ControlButton::setBackgroundSpriteForState(Scale9Sprite* sprite, State state)
{
    const Size oldPreferredSize = _preferredSize;
    if (sprite)
        sprite->retain();
    auto found = _backgroundSpriteDispatchTable.find(key(state));
    if (found != _backgroundSpriteDispatchTable.end() && found->second) {
        removeChild(found->second, true);
        found->second->release();
    }
    _backgroundSpriteDispatchTable[key(state)] = sprite;
    if (sprite) {
        sprite->setVisible(false);
        sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
        addChild(sprite);
        if (_preferredSize.width != 0 || _preferredSize.height != 0) {
            // A size seen as unchanged would not lay the new sprite out.
            if (oldPreferredSize.equals(_preferredSize))
                sprite->setPreferredSize(Size(_preferredSize.width + 1, _preferredSize.height + 1));
            sprite->setPreferredSize(_preferredSize);
        }
    }
    if (state == _state)
        needsLayout();
}

void ControlButton::setBackgroundSpriteFrameForState(SpriteFrame* spriteFrame, State state)
{
    setBackgroundSpriteForState(Scale9Sprite::createWithSpriteFrame(spriteFrame), state);
}

// ---- Size, margins, zoom ----

void ControlButton::setPreferredSize(const Size& size)
{
    if (size.width == 0 && size.height == 0) {
        _doesAdjustBackgroundImage = true;
    } else {
        _doesAdjustBackgroundImage = false;
        for (auto& [state, sprite] : _backgroundSpriteDispatchTable) {
            if (sprite)
                sprite->setPreferredSize(size);
        }
    }
    _preferredSize = size;
    needsLayout();
}

void ControlButton::setMargins(int marginH, int marginV)
{
    _marginV = marginV;
    _marginH = marginH;
    needsLayout();
}

void ControlButton::setLabelAnchorPoint(const Vec2& point)
{
    _labelAnchorPoint = point;
    if (_titleLabel)
        _titleLabel->setAnchorPoint(point);
}

void ControlButton::setTitleLabel(Node* label)
{
    if (label)
        label->retain();
    safeRelease(_titleLabel);
    _titleLabel = label;
}

void ControlButton::setBackgroundSprite(Scale9Sprite* sprite)
{
    if (sprite)
        sprite->retain();
    safeRelease(_backgroundSprite);
    _backgroundSprite = sprite;
}

// ---- State ----

void ControlButton::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    needsLayout();
}

void ControlButton::setSelected(bool selected)
{
    Control::setSelected(selected);
    needsLayout();
}

void ControlButton::setHighlighted(bool highlighted)
{
    _state = highlighted ? State::HIGHLIGHTED : State::NORMAL;
    Control::setHighlighted(highlighted);
    stopActionByTag(kZoomActionTag);
    needsLayout();
    if (_zoomOnTouchDown) {
        const float scale = isHighlighted() && isEnabled() && !isSelected() ? _scaleRatio : 1.0f;
        Action* zoom = ScaleTo::create(kZoomDuration, scale);
        zoom->setTag(kZoomActionTag);
        runAction(zoom);
    }
}

void ControlButton::needsLayout()
{
    if (!_parentInited)
        return;
    if (_titleLabel)
        _titleLabel->setVisible(false);
    if (_backgroundSprite)
        _backgroundSprite->setVisible(false);
    setLabelAnchorPoint(_labelAnchorPoint);

    _currentTitle = getTitleForState(_state);
    _currentTitleColor = getTitleColorForState(_state);

    setTitleLabel(getTitleLabelForState(_state));
    if (auto* text = dynamic_cast<LabelProtocol*>(_titleLabel); text && !_currentTitle.empty())
        text->setString(_currentTitle);
    if (_titleLabel) {
        _titleLabel->setColor(_currentTitleColor);
        _titleLabel->setPosition(_contentSize.width / 2, _contentSize.height / 2);
    }

    setBackgroundSprite(getBackgroundSpriteForState(_state));
    if (_backgroundSprite)
        _backgroundSprite->setPosition(_contentSize.width / 2, _contentSize.height / 2);

    const Size titleSize = _titleLabel ? _titleLabel->getBoundingBox().size : Size::ZERO;
    if (_backgroundSprite) {
        if (_doesAdjustBackgroundImage) {
            _backgroundSprite->setContentSize(Size(titleSize.width + 2.0f * static_cast<float>(_marginH),
                                                   titleSize.height + 2.0f * static_cast<float>(_marginV)));
        } else {
            Size preferred = _backgroundSprite->getPreferredSize();
            if (preferred.width <= 0)
                preferred.width = titleSize.width;
            if (preferred.height <= 0)
                preferred.height = titleSize.height;
            _backgroundSprite->setContentSize(preferred);
        }
    }

    const Rect titleBox = _titleLabel ? _titleLabel->getBoundingBox() : Rect::ZERO;
    const Rect backgroundBox = _backgroundSprite ? _backgroundSprite->getBoundingBox() : Rect::ZERO;
    setContentSize(unionOf(titleBox, backgroundBox).size);

    if (_titleLabel) {
        _titleLabel->setPosition(_contentSize.width / 2, _contentSize.height / 2);
        _titleLabel->setVisible(true);
    }
    if (_backgroundSprite) {
        _backgroundSprite->setPosition(_contentSize.width / 2, _contentSize.height / 2);
        _backgroundSprite->setVisible(true);
    }
}

// ---- Colour and opacity ----

void ControlButton::setColor(const Color3B& color)
{
    Control::setColor(color);
    for (auto& [state, sprite] : _backgroundSpriteDispatchTable)
        if (sprite)
            sprite->setColor(color);
    for (auto& [state, label] : _titleLabelDispatchTable)
        if (label)
            label->setColor(color);
}

void ControlButton::setOpacity(GLubyte opacity)
{
    Control::setOpacity(opacity);
    for (auto& [state, sprite] : _backgroundSpriteDispatchTable)
        if (sprite)
            sprite->setOpacity(opacity);
    for (auto& [state, label] : _titleLabelDispatchTable)
        if (label)
            label->setOpacity(opacity);
}

void ControlButton::updateDisplayedColor(const Color3B& parentColor)
{
    Control::updateDisplayedColor(parentColor);
    for (auto& [state, sprite] : _backgroundSpriteDispatchTable)
        if (sprite)
            sprite->updateDisplayedColor(parentColor);
    for (auto& [state, label] : _titleLabelDispatchTable)
        if (label)
            label->updateDisplayedColor(parentColor);
}

void ControlButton::updateDisplayedOpacity(GLubyte parentOpacity)
{
    Control::updateDisplayedOpacity(parentOpacity);
    for (auto& [state, sprite] : _backgroundSpriteDispatchTable)
        if (sprite)
            sprite->updateDisplayedOpacity(parentOpacity);
    for (auto& [state, label] : _titleLabelDispatchTable)
        if (label)
            label->updateDisplayedOpacity(parentOpacity);
}

// ---- Touches ----

bool ControlButton::onTouchBegan(Touch* touch, Event*)
{
    if (!isTouchInside(touch) || !isEnabled() || !isVisible() || !hasVisibleParents())
        return false;
    _isPushed = true;
    setHighlighted(true);
    sendActionsForControlEvents(EventType::TOUCH_DOWN);
    return true;
}

void ControlButton::onTouchMoved(Touch* touch, Event*)
{
    if (!isEnabled() || !_isPushed || isSelected()) {
        if (isHighlighted())
            setHighlighted(false);
        return;
    }
    const bool inside = isTouchInside(touch);
    if (inside && !isHighlighted()) {
        setHighlighted(true);
        sendActionsForControlEvents(EventType::DRAG_ENTER);
    } else if (inside && isHighlighted()) {
        sendActionsForControlEvents(EventType::DRAG_INSIDE);
    } else if (!inside && isHighlighted()) {
        setHighlighted(false);
        sendActionsForControlEvents(EventType::DRAG_EXIT);
    } else {
        sendActionsForControlEvents(EventType::DRAG_OUTSIDE);
    }
}

void ControlButton::onTouchEnded(Touch* touch, Event*)
{
    _isPushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(isTouchInside(touch) ? EventType::TOUCH_UP_INSIDE : EventType::TOUCH_UP_OUTSIDE);
}

void ControlButton::onTouchCancelled(Touch*, Event*)
{
    _isPushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(EventType::TOUCH_CANCEL);
}

} // namespace kiln::extension
