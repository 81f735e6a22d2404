#include "kiln/ui/Scale9SpriteStandIn.h"

#include <new>

#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrameCache.h"

namespace kiln::ui {

Scale9SpriteStandIn* Scale9SpriteStandIn::create()
{
    return initAndAutorelease(new (std::nothrow) Scale9SpriteStandIn());
}

Scale9SpriteStandIn::~Scale9SpriteStandIn() = default;

bool Scale9SpriteStandIn::init()
{
    // Colour and opacity set on the stand-in reach its sprite.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return Node::init();
}

bool Scale9SpriteStandIn::adopt(Sprite* sprite)
{
    if (_sprite) {
        removeChild(_sprite, true);
        _sprite = nullptr;
    }
    if (!sprite) {
        _originalSize = Size::ZERO;
        setPreferredSize(Size::ZERO);
        return false;
    }
    _sprite = sprite;
    _sprite->setAnchorPoint(Vec2::ZERO);
    addChild(_sprite);
    _originalSize = _sprite->getContentSize();
    setPreferredSize(_originalSize);
    return true;
}

bool Scale9SpriteStandIn::initWithFile(const std::string& file)
{
    return adopt(file.empty() ? nullptr : Sprite::create(file));
}

bool Scale9SpriteStandIn::initWithSpriteFrameName(const std::string& name)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    return adopt(frame ? Sprite::createWithSpriteFrame(frame) : nullptr);
}

void Scale9SpriteStandIn::setPreferredSize(const Size& size)
{
    setContentSize(size);
}

void Scale9SpriteStandIn::setContentSize(const Size& size)
{
    _preferredSize = size;
    Node::setContentSize(size);
    stretch();
}

void Scale9SpriteStandIn::stretch()
{
    if (!_sprite || _originalSize.width <= 0 || _originalSize.height <= 0)
        return;
    _sprite->setScale(_preferredSize.width / _originalSize.width, _preferredSize.height / _originalSize.height);
}

} // namespace kiln::ui
