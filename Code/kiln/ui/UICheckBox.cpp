/*
 * Runs a toggle made of five stacked sprites and decides by visibility which of them are seen.
 * Loading goes through loadSlot(), which records the name and type for cloning, refreshes flip and
 * colour, and marks the slot dirty; adaptRenderers() later fits the dirty slots to the widget. A
 * tap that ends while the box is highlighted flips _isSelected, updates the cross and then tells
 * the observers through raise(). The Slot order is shared by the sprite lists, names, types and
 * dirty flags, so these must change together.
 */
#include "kiln/ui/UICheckBox.h"

#include <new>

#include "kiln/2d/Sprite.h"
#include "kiln/base/Touch.h"

namespace kiln::ui {

CheckBox* CheckBox::create()
{
    return initAndAutorelease(new (std::nothrow) CheckBox());
}

Ref* CheckBox::createInstance()
{
    return create();
}

bool CheckBox::init()
{
    if (!Widget::init())
        return false;
    // _isSelected starts as true, so this call gets past the early return in setSelectedState()
    // and really hides the cross. It needs the cross sprite, which has to exist by the time
    // Widget::init() returns.
    setSelectedState(false);
    setTouchEnabled(true);
    return true;
}

bool CheckBox::init(const std::string& backGround, const std::string& backGroundSelected, const std::string& cross,
                    const std::string& backGroundDisabled, const std::string& frontCrossDisabled, TextureResType type)
{
    if (!Widget::init())
        return false;
    setSelectedState(false);
    // Empty names among the five are skipped by loadSlot(), so a box can be built without, say,
    // the disabled images.
    loadTextures(backGround, backGroundSelected, cross, backGroundDisabled, frontCrossDisabled, type);
    return true;
}

void CheckBox::initRenderer()
{
    // The sprites start without an image, which lets the rest of the class use the five pointers
    // without null tests.
    _backGroundBoxRenderer = Sprite::create();
    _backGroundSelectedBoxRenderer = Sprite::create();
    _frontCrossRenderer = Sprite::create();
    _backGroundBoxDisabledRenderer = Sprite::create();
    _frontCrossDisabledRenderer = Sprite::create();
    addProtectedChild(_backGroundBoxRenderer, -1, -1);
    addProtectedChild(_backGroundSelectedBoxRenderer, -1, -1);
    addProtectedChild(_frontCrossRenderer, -1, -1);
    addProtectedChild(_backGroundBoxDisabledRenderer, -1, -1);
    addProtectedChild(_frontCrossDisabledRenderer, -1, -1);
}

void CheckBox::loadTextures(const std::string& backGround, const std::string& backGroundSelected,
                            const std::string& cross, const std::string& backGroundDisabled,
                            const std::string& frontCrossDisabled, TextureResType type)
{
    loadTextureBackGround(backGround, type);
    loadTextureBackGroundSelected(backGroundSelected, type);
    loadTextureFrontCross(cross, type);
    loadTextureBackGroundDisabled(backGroundDisabled, type);
    loadTextureFrontCrossDisabled(frontCrossDisabled, type);
}

// Shared body of the five loaders. An empty name changes nothing: the sprite keeps its earlier
// image and the recorded name stays. This also lets a clone pass over slots its model never
// filled.
void CheckBox::loadSlot(Slot slot, const std::string& name, TextureResType type)
{
    if (name.empty())
        return;
    // The list must follow the order of the Slot enum, since slot is the index: CROSS is 2 and
    // picks _frontCrossRenderer.
    Sprite* renderers[SLOTS] = {_backGroundBoxRenderer, _backGroundSelectedBoxRenderer, _frontCrossRenderer,
                                _backGroundBoxDisabledRenderer, _frontCrossDisabledRenderer};
    Sprite* sprite = renderers[slot];
    _fileNames[slot] = name;
    _texTypes[slot] = type;
    if (type == TextureResType::LOCAL)
        sprite->setTexture(name);
    else if (type == TextureResType::PLIST)
        sprite->setSpriteFrame(name);
    updateFlippedX();
    updateFlippedY();
    updateRGBAToRenderer(sprite);
    // The box image alone sets the natural size; a larger cross leaves it as it is. This has to
    // follow the texture change, because the size is read from the sprite.
    if (slot == BACKGROUND)
        updateContentSizeWithTextureSize(sprite->getContentSize());
    // The new image may have another size, so the scale worked out for the old one no longer fits.
    _adaptDirty[slot] = true;
}

void CheckBox::loadTextureBackGround(const std::string& name, TextureResType type)
{
    loadSlot(BACKGROUND, name, type);
}

void CheckBox::loadTextureBackGroundSelected(const std::string& name, TextureResType type)
{
    loadSlot(BACKGROUND_SELECTED, name, type);
}

void CheckBox::loadTextureFrontCross(const std::string& name, TextureResType type)
{
    loadSlot(CROSS, name, type);
}

void CheckBox::loadTextureBackGroundDisabled(const std::string& name, TextureResType type)
{
    loadSlot(BACKGROUND_DISABLED, name, type);
}

void CheckBox::loadTextureFrontCrossDisabled(const std::string& name, TextureResType type)
{
    loadSlot(CROSS_DISABLED, name, type);
}

// Changes the state from code without raising an event, which only a tap does. Setting the present
// value again returns early.
void CheckBox::setSelectedState(bool selected)
{
    if (selected == _isSelected)
        return;
    _isSelected = selected;
    _frontCrossRenderer->setVisible(_isSelected);
}

// Tells the callback first and the target second, and both when both are registered. The extra
// reference keeps the box alive between the two: the callback may drop the last other one, and
// members are read again after it.
void CheckBox::raise(EventType type)
{
    retain();
    if (_checkBoxEventCallback)
        _checkBoxEventCallback(this, type);
    if (_checkBoxEventListener && _checkBoxEventSelector)
        (_checkBoxEventListener->*_checkBoxEventSelector)(this, type);
    release();
}

void CheckBox::onTouchEnded(Touch* touch, Event*)
{
    _touchEndPosition = touch->getLocation();
    // Kept alive through the observers, which may drop it.
    retain();
    // A touch counts as a tap only if the box is still highlighted at its end. The test has to
    // come before setHighlighted(false) below.
    if (_highlighted) {
        releaseUpEvent();
        if (_isSelected) {
            // State and cross change before the event goes out, so an observer that calls
            // getSelectedState() reads the new value.
            _isSelected = false;
            _frontCrossRenderer->setVisible(false);
            raise(EventType::UNSELECTED);
        } else {
            _isSelected = true;
            _frontCrossRenderer->setVisible(true);
            raise(EventType::SELECTED);
        }
    }
    setHighlighted(false);
    // The parent hears of the end of the touch whether or not it was a tap. It is looked up after
    // the observers have run, since they may have moved the box elsewhere.
    if (Widget* parent = getWidgetParent())
        parent->checkChildInfo(static_cast<int>(TouchEventType::ENDED), this, _touchEndPosition);
    release();
}

Node* CheckBox::getVirtualRenderer()
{
    return _backGroundBoxRenderer;
}

// The plain box is measured even while the pressed or disabled one is shown, so the natural size
// does not jump between states.
const Size& CheckBox::getVirtualRendererSize() const
{
    return _backGroundBoxRenderer->getContentSize();
}

void CheckBox::onPressStateChangedToNormal()
{
    _backGroundBoxRenderer->setVisible(true);
    _backGroundSelectedBoxRenderer->setVisible(false);
    _backGroundBoxDisabledRenderer->setVisible(false);
    _frontCrossDisabledRenderer->setVisible(false);
    // The disabled look hides the cross of a selected box, so the way back to normal has to show
    // it again.
    if (_isSelected)
        _frontCrossRenderer->setVisible(true);
}

// The front cross is not touched here, so a selected box keeps its mark while pressed.
void CheckBox::onPressStateChangedToPressed()
{
    _backGroundBoxRenderer->setVisible(false);
    _backGroundSelectedBoxRenderer->setVisible(true);
    _backGroundBoxDisabledRenderer->setVisible(false);
    _frontCrossDisabledRenderer->setVisible(false);
}

void CheckBox::onPressStateChangedToDisabled()
{
    _backGroundBoxRenderer->setVisible(false);
    _backGroundSelectedBoxRenderer->setVisible(false);
    _frontCrossRenderer->setVisible(false);
    _backGroundBoxDisabledRenderer->setVisible(true);
    // Stands in for the front cross hidden above; the normal and pressed states hide it again.
    if (_isSelected)
        _frontCrossDisabledRenderer->setVisible(true);
}

// A new size makes the five scales stale, so the slots are marked here and refitted at the next
// adaptRenderers().
void CheckBox::onSizeChanged()
{
    Widget::onSizeChanged();
    for (bool& dirty : _adaptDirty)
        dirty = true;
}

// Leaves the sprite at its own size or stretches it to _size, each axis apart: a 30 by 10 sprite
// in a 60 by 40 widget gets the scales 2 and 4. The divisor is the unscaled content size, so
// fitting twice gives the same result.
void CheckBox::fitSlot(Slot slot)
{
    Sprite* renderers[SLOTS] = {_backGroundBoxRenderer, _backGroundSelectedBoxRenderer, _frontCrossRenderer,
                                _backGroundBoxDisabledRenderer, _frontCrossDisabledRenderer};
    Sprite* sprite = renderers[slot];
    if (_ignoreSize) {
        sprite->setScale(1.0f);
    } else {
        const Size s = sprite->getContentSize();
        // A sprite without an image may have no size, and dividing by zero would give a useless
        // scale.
        if (s.width <= 0 || s.height <= 0) {
            sprite->setScale(1.0f);
            return;
        }
        sprite->setScaleX(_size.width / s.width);
        sprite->setScaleY(_size.height / s.height);
    }
    sprite->setPosition(Vec2(_contentSize.width * 0.5f, _contentSize.height * 0.5f));
}

void CheckBox::adaptRenderers()
{
    for (int slot = 0; slot < SLOTS; ++slot) {
        if (_adaptDirty[slot]) {
            fitSlot(static_cast<Slot>(slot));
            _adaptDirty[slot] = false;
        }
    }
}

void CheckBox::updateTextureColor()
{
    for (Sprite* sprite : {_backGroundBoxRenderer, _backGroundSelectedBoxRenderer, _frontCrossRenderer,
                           _backGroundBoxDisabledRenderer, _frontCrossDisabledRenderer})
        updateColorToRenderer(sprite);
}

void CheckBox::updateTextureOpacity()
{
    for (Sprite* sprite : {_backGroundBoxRenderer, _backGroundSelectedBoxRenderer, _frontCrossRenderer,
                           _backGroundBoxDisabledRenderer, _frontCrossDisabledRenderer})
        updateOpacityToRenderer(sprite);
}

void CheckBox::updateTextureRGBA()
{
    updateTextureColor();
    updateTextureOpacity();
}

// The flip flag lives in the widget and is pushed to the five sprites, loaded or not.
void CheckBox::updateFlippedX()
{
    for (Sprite* sprite : {_backGroundBoxRenderer, _backGroundSelectedBoxRenderer, _frontCrossRenderer,
                           _backGroundBoxDisabledRenderer, _frontCrossDisabledRenderer})
        sprite->setFlippedX(_flippedX);
}

void CheckBox::updateFlippedY()
{
    for (Sprite* sprite : {_backGroundBoxRenderer, _backGroundSelectedBoxRenderer, _frontCrossRenderer,
                           _backGroundBoxDisabledRenderer, _frontCrossDisabledRenderer})
        sprite->setFlippedY(_flippedY);
}

Widget* CheckBox::createCloneInstance()
{
    return CheckBox::create();
}

void CheckBox::copySpecialProperties(Widget* widget)
{
    // A widget of another class gives null here, and nothing is copied.
    auto* model = dynamic_cast<CheckBox*>(widget);
    if (!model)
        return;
    loadTextureBackGround(model->_fileNames[BACKGROUND], model->_texTypes[BACKGROUND]);
    loadTextureBackGroundSelected(model->_fileNames[BACKGROUND_SELECTED], model->_texTypes[BACKGROUND_SELECTED]);
    loadTextureFrontCross(model->_fileNames[CROSS], model->_texTypes[CROSS]);
    loadTextureBackGroundDisabled(model->_fileNames[BACKGROUND_DISABLED], model->_texTypes[BACKGROUND_DISABLED]);
    loadTextureFrontCrossDisabled(model->_fileNames[CROSS_DISABLED], model->_texTypes[CROSS_DISABLED]);
    // Sets the state without an event, so cloning tells nobody. The observers copied next are then
    // shared by the model and the clone, which pass themselves as sender.
    setSelectedState(model->_isSelected);
    _checkBoxEventListener = model->_checkBoxEventListener;
    _checkBoxEventSelector = model->_checkBoxEventSelector;
    _checkBoxEventCallback = model->_checkBoxEventCallback;
}

} // namespace kiln::ui
