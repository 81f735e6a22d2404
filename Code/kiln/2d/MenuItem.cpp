/*
 * Gives menu items their press behaviour: an owner calls selected, unselected and activate, and
 * these classes turn the calls into flags, a look and a callback. MenuItem keeps the flags and
 * runs the callback, MenuItemLabel adds a tagged zoom and a colour swap, and MenuItemSprite shows
 * and hides up to three image children. Both subclasses hold plain pointers to nodes that the
 * children list retains, so a pointer is good only while its node is a child.
 */
#include "kiln/2d/MenuItem.h"

#include <new>

#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/LabelProtocol.h"
#include "kiln/base/StringUtils.h"

namespace kiln {

namespace {

// How far and how fast a pressed label item zooms.
constexpr float kZoomFactor = 1.2f;
constexpr float kZoomSeconds = 0.1f;

} // namespace

// MenuItem

std::string MenuItem::getDescription() const
{
    return StringUtils::format("<MenuItem | tag = %d>", _tag);
}

bool MenuItem::initWithCallback(const klMenuCallback& callback)
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _callback = callback;
    _enabled = true;
    _selected = false;
    return true;
}

void MenuItem::activate()
{
    if (_enabled && _callback)
        _callback(this);
}

void MenuItem::selected()
{
    _selected = true;
}

void MenuItem::unselected()
{
    _selected = false;
}

Rect MenuItem::rect() const
{
    // Position less the anchor's share of the size gives the lower-left corner: a 40 by 20 item at
    // (100, 50) anchored at its centre starts at (80, 40).
    return Rect(_position.x - _contentSize.width * _anchorPoint.x,
                _position.y - _contentSize.height * _anchorPoint.y, _contentSize.width, _contentSize.height);
}

// MenuItemLabel

MenuItemLabel* MenuItemLabel::create(Node* label, const klMenuCallback& callback)
{
    return initAndAutorelease(new (std::nothrow) MenuItemLabel(),
                              [&](MenuItemLabel* item) { return item->initLabelItem(label, callback); });
}

bool MenuItemLabel::initLabelItem(Node* label, const klMenuCallback& callback)
{
    initWithCallback(callback);
    _baseScale = 1.0f;
    _colorBackup = Color3B::WHITE;
    _disabledColor = Color3B(126, 126, 126);
    setLabel(label);
    // Cascading carries the item's colour and opacity to the label child; without it setEnabled
    // would grey the item and leave the text as it was.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void MenuItemLabel::setLabel(Node* label)
{
    // Giving the label already shown would take it away below.
    if (label == _label)
        return;
    // The node must have no parent yet, since addChild refuses one that has. A null label leaves
    // the item's size as it was.
    if (label) {
        label->setAnchorPoint(Vec2::ZERO);
        setContentSize(label->getContentSize());
        addChild(label);
    }
    if (_label)
        removeChild(_label, true);
    _label = label;
}

void MenuItemLabel::setString(const std::string& text)
{
    if (auto* textNode = dynamic_cast<LabelProtocol*>(_label))
        textNode->setString(text);
    if (_label)
        setContentSize(_label->getContentSize());
}

void MenuItemLabel::activate()
{
    if (!_enabled)
        return;
    // Stops every action on the item, not only the zoom, and comes before setScale, whose value a
    // running zoom would overwrite on its next step.
    stopAllActions();
    setScale(_baseScale);
    MenuItem::activate();
}

void MenuItemLabel::selected()
{
    if (!_enabled)
        return;
    MenuItem::selected();
    // A press during the zoom back keeps the resting scale: the zoom's
    // current scale is in between.
    if (Action* zoom = getActionByTag(kZoomActionTag))
        stopAction(zoom);
    else
        _baseScale = getScale();
    // A resting scale of 0.5 zooms to 0.6. Were the 0.55 of a half-finished zoom back taken as the
    // base, this press would aim at 0.66 and quick taps would make the item grow.
    Action* zoomIn = ScaleTo::create(kZoomSeconds, _baseScale * kZoomFactor);
    zoomIn->setTag(kZoomActionTag);
    runAction(zoomIn);
}

void MenuItemLabel::unselected()
{
    if (!_enabled)
        return;
    MenuItem::unselected();
    stopActionByTag(kZoomActionTag);
    Action* zoomOut = ScaleTo::create(kZoomSeconds, _baseScale);
    zoomOut->setTag(kZoomActionTag);
    runAction(zoomOut);
}

void MenuItemLabel::setEnabled(bool enabled)
{
    // Only a change swaps colours: disabling twice would otherwise save the disabled colour as the
    // item's own.
    if (enabled != _enabled) {
        if (enabled) {
            setColor(_colorBackup);
        } else {
            _colorBackup = getColor();
            setColor(_disabledColor);
        }
    }
    MenuItem::setEnabled(enabled);
}

// MenuItemSprite

MenuItemSprite* MenuItemSprite::create(Node* normalImage, Node* selectedImage, Node* disabledImage)
{
    return initAndAutorelease(new (std::nothrow) MenuItemSprite(), [&](MenuItemSprite* item) {
        return item->initWithNormalSprite(normalImage, selectedImage, disabledImage, klMenuCallback());
    });
}

MenuItemSprite* MenuItemSprite::create(Node* normalImage, Node* selectedImage, const klMenuCallback& callback)
{
    return initAndAutorelease(new (std::nothrow) MenuItemSprite(), [&](MenuItemSprite* item) {
        return item->initWithNormalSprite(normalImage, selectedImage, nullptr, callback);
    });
}

bool MenuItemSprite::initWithNormalSprite(Node* normalImage, Node* selectedImage, Node* disabledImage,
                                          const klMenuCallback& callback)
{
    // Turns _enabled on before the setters below, which would otherwise leave the disabled image
    // on show.
    initWithCallback(callback);
    setNormalImage(normalImage);
    setSelectedImage(selectedImage);
    setDisabledImage(disabledImage);
    if (_normalImage)
        setContentSize(_normalImage->getContentSize());
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// Callers rule out the image already held, which this would remove. The old image goes by pointer
// because for a moment two children carry the same tag.
void MenuItemSprite::replaceImage(Node** slot, Node* image, int tag)
{
    if (image) {
        addChild(image, 0, tag);
        const Vec2& anchor = image->getAnchorPoint();
        const Size& size = image->getContentSize();
        // An image of 80 by 40 anchored at its centre goes to (40, 20).
        image->setPosition(anchor.x * size.width, anchor.y * size.height);
    }
    if (*slot)
        removeChild(*slot, true);
    *slot = image;
}

void MenuItemSprite::setNormalImage(Node* image)
{
    if (image == _normalImage)
        return;
    replaceImage(&_normalImage, image, kNormalTag);
    setContentSize(image ? image->getContentSize() : Size::ZERO);
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image)
{
    if (image == _selectedImage)
        return;
    replaceImage(&_selectedImage, image, kSelectedTag);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image)
{
    if (image == _disabledImage)
        return;
    replaceImage(&_disabledImage, image, kDisabledTag);
    updateImagesVisibility();
}

void MenuItemSprite::selected()
{
    MenuItem::selected();
    if (!_normalImage)
        return;
    if (_disabledImage)
        _disabledImage->setVisible(false);
    if (_selectedImage) {
        _normalImage->setVisible(false);
        _selectedImage->setVisible(true);
    } else {
        _normalImage->setVisible(true);
    }
}

void MenuItemSprite::unselected()
{
    MenuItem::unselected();
    if (!_normalImage)
        return;
    _normalImage->setVisible(true);
    if (_selectedImage)
        _selectedImage->setVisible(false);
    if (_disabledImage)
        _disabledImage->setVisible(false);
}

void MenuItemSprite::setEnabled(bool enabled)
{
    if (enabled == _enabled)
        return;
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility()
{
    // The pressed look is left out: the selected image is hidden whatever the selected flag says,
    // until the next selected call.
    const bool showDisabled = !_enabled && _disabledImage;
    if (_normalImage)
        _normalImage->setVisible(!showDisabled);
    if (_selectedImage)
        _selectedImage->setVisible(false);
    if (_disabledImage)
        _disabledImage->setVisible(showDisabled);
}

} // namespace kiln
