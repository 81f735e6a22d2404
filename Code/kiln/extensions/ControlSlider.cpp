#include "kiln/extensions/ControlSlider.h"

#include <algorithm>
#include <cmath>

#include "kiln/2d/Sprite.h"
#include "kiln/base/Log.h"
#include "kiln/base/Touch.h"

namespace kiln::extension {

namespace {

// A NaN would slip through every comparison below and into the value.
bool refused(float value, const char* what)
{
    if (std::isfinite(value))
        return false;
    log("ControlSlider::%s: %f is not a number the slider can take", what, static_cast<double>(value));
    return true;
}

} // namespace

ControlSlider::~ControlSlider()
{
    safeRelease(_thumbSprite);
    safeRelease(_selectedThumbSprite);
    safeRelease(_progressSprite);
    safeRelease(_backgroundSprite);
}

ControlSlider* ControlSlider::create(Sprite* backgroundSprite, Sprite* progressSprite, Sprite* thumbSprite,
                                     Sprite* selectedThumbSprite)
{
    auto* slider = new ControlSlider();
    slider->initWithSprites(backgroundSprite, progressSprite, thumbSprite, selectedThumbSprite);
    slider->autorelease();
    return slider;
}

ControlSlider* ControlSlider::create(Sprite* backgroundSprite, Sprite* progressSprite, Sprite* thumbSprite)
{
    auto* slider = new ControlSlider();
    slider->initWithSprites(backgroundSprite, progressSprite, thumbSprite);
    slider->autorelease();
    return slider;
}

bool ControlSlider::initWithSprites(Sprite* backgroundSprite, Sprite* progressSprite, Sprite* thumbSprite)
{
    if (!thumbSprite)
        return false;
    Sprite* selected = Sprite::createWithTexture(thumbSprite->getTexture(), thumbSprite->getTextureRect(), false);
    selected->setColor(Color3B(166, 166, 166));
    return initWithSprites(backgroundSprite, progressSprite, thumbSprite, selected);
}

bool ControlSlider::initWithSprites(Sprite* backgroundSprite, Sprite* progressSprite, Sprite* thumbSprite,
                                    Sprite* selectedThumbSprite)
{
    if (!backgroundSprite || !progressSprite || !thumbSprite || !selectedThumbSprite) {
        log("ControlSlider::initWithSprites: four sprites are needed");
        return false;
    }
    if (!Control::init())
        return false;
    ignoreAnchorPointForPosition(false);
    setBackgroundSprite(backgroundSprite);
    setProgressSprite(progressSprite);
    setThumbSprite(thumbSprite);
    setSelectedThumbSprite(selectedThumbSprite);

    const Rect track = backgroundSprite->getBoundingBox();
    const Rect thumb = thumbSprite->getBoundingBox();
    const float minX = std::min(track.getMinX(), thumb.getMinX());
    const float minY = std::min(track.getMinY(), thumb.getMinY());
    const float maxX = std::max(track.getMaxX(), thumb.getMaxX());
    const float maxY = std::max(track.getMaxY(), thumb.getMaxY());
    setContentSize(Size(maxX - minX, maxY - minY));
    const float w = _contentSize.width;
    const float h = _contentSize.height;

    _backgroundSprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    _backgroundSprite->setPosition(w / 2, h / 2);
    addChild(_backgroundSprite);
    _progressSprite->setAnchorPoint(Vec2(0.0f, 0.5f));
    _progressSprite->setPosition(0, h / 2);
    addChild(_progressSprite);
    _thumbSprite->setPosition(0, h / 2);
    addChild(_thumbSprite);
    _selectedThumbSprite->setPosition(0, h / 2);
    _selectedThumbSprite->setVisible(false);
    addChild(_selectedThumbSprite);

    _minimumValue = 0.0f;
    _maximumValue = 1.0f;
    setValue(_minimumValue);
    return true;
}

void ControlSlider::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    if (_thumbSprite)
        _thumbSprite->setOpacity(enabled ? 255 : 128);
}

void ControlSlider::setValue(float value)
{
    if (refused(value, "setValue"))
        return;
    if (value < _minimumValue)
        value = _minimumValue;
    if (value > _maximumValue)
        value = _maximumValue;
    _value = value;
    needsLayout();
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

void ControlSlider::setMinimumValue(float minimumValue)
{
    if (refused(minimumValue, "setMinimumValue"))
        return;
    _minimumValue = minimumValue;
    _minimumAllowedValue = minimumValue;
    if (_minimumValue >= _maximumValue)
        _maximumValue = _minimumValue + 1.0f;
    setValue(_value);
}

void ControlSlider::setMaximumValue(float maximumValue)
{
    if (refused(maximumValue, "setMaximumValue"))
        return;
    _maximumValue = maximumValue;
    _maximumAllowedValue = maximumValue;
    if (_maximumValue <= _minimumValue)
        _minimumValue = _maximumValue - 1.0f;
    setValue(_value);
}

void ControlSlider::setMinimumAllowedValue(float value)
{
    if (!refused(value, "setMinimumAllowedValue"))
        _minimumAllowedValue = value;
}

void ControlSlider::setMaximumAllowedValue(float value)
{
    if (!refused(value, "setMaximumAllowedValue"))
        _maximumAllowedValue = value;
}

void ControlSlider::setThumbSprite(Sprite* sprite)
{
    if (sprite)
        sprite->retain();
    safeRelease(_thumbSprite);
    _thumbSprite = sprite;
}

void ControlSlider::setSelectedThumbSprite(Sprite* sprite)
{
    if (sprite)
        sprite->retain();
    safeRelease(_selectedThumbSprite);
    _selectedThumbSprite = sprite;
}

void ControlSlider::setProgressSprite(Sprite* sprite)
{
    if (sprite)
        sprite->retain();
    safeRelease(_progressSprite);
    _progressSprite = sprite;
}

void ControlSlider::setBackgroundSprite(Sprite* sprite)
{
    if (sprite)
        sprite->retain();
    safeRelease(_backgroundSprite);
    _backgroundSprite = sprite;
}

bool ControlSlider::isTouchInside(Touch* touch)
{
    Vec2 location = touch->getLocation();
    if (_parent)
        location = _parent->convertToNodeSpace(location);
    Rect box = getBoundingBox();
    if (_thumbSprite) {
        const float thumbWidth = _thumbSprite->getContentSize().width;
        box.size.width += thumbWidth;
        box.origin.x -= thumbWidth / 2;
    }
    return box.containsPoint(location);
}

Vec2 ControlSlider::locationFromTouch(Touch* touch)
{
    Vec2 location = convertToNodeSpace(touch->getLocation());
    const float width = _backgroundSprite ? _backgroundSprite->getContentSize().width : 0.0f;
    if (location.x < 0)
        location.x = 0;
    else if (location.x > width)
        location.x = width;
    return location;
}

float ControlSlider::valueForLocation(const Vec2& location) const
{
    const float width = _backgroundSprite ? _backgroundSprite->getContentSize().width : 0.0f;
    // A track without width has only its start.
    float value = _minimumValue;
    if (width > 0)
        value += location.x / width * (_maximumValue - _minimumValue);
    value = std::min(value, _maximumAllowedValue);
    value = std::max(value, _minimumAllowedValue);
    return value;
}

void ControlSlider::needsLayout()
{
    if (!_thumbSprite || !_selectedThumbSprite || !_backgroundSprite || !_progressSprite)
        return;
    const float range = _maximumValue - _minimumValue;
    const float percent = range != 0 ? (_value - _minimumValue) / range : 0.0f;

    Vec2 position = _thumbSprite->getPosition();
    position.x = percent * _backgroundSprite->getContentSize().width;
    _thumbSprite->setPosition(position);
    _selectedThumbSprite->setPosition(position);

    Rect textureRect = _progressSprite->getTextureRect();
    textureRect.size.width = position.x;
    _progressSprite->setTextureRect(textureRect, _progressSprite->isTextureRectRotated(), textureRect.size);
}

bool ControlSlider::onTouchBegan(Touch* touch, Event*)
{
    if (!isTouchInside(touch) || !isEnabled() || !isVisible())
        return false;
    setSelected(true);
    _thumbSprite->setVisible(false);
    _selectedThumbSprite->setVisible(true);
    setValue(valueForLocation(locationFromTouch(touch)));
    return true;
}

void ControlSlider::onTouchMoved(Touch* touch, Event*)
{
    setValue(valueForLocation(locationFromTouch(touch)));
}

void ControlSlider::onTouchEnded(Touch*, Event*)
{
    if (isSelected())
        setValue(valueForLocation(_thumbSprite->getPosition()));
    letGoOfThumb();
}

void ControlSlider::onTouchCancelled(Touch*, Event*)
{
    // Otherwise the held thumb would stay shown until some later touch ends.
    letGoOfThumb();
}

void ControlSlider::letGoOfThumb()
{
    _thumbSprite->setVisible(true);
    _selectedThumbSprite->setVisible(false);
    setSelected(false);
}

} // namespace kiln::extension
