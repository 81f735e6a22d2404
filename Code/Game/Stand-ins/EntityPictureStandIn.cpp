/*
 * Builds a node of sprites for an entity, either from the parts of its building layout or from one
 * sprite frame when no usable layout exists. Building also sorts the colour-keyed parts into two
 * lists, and the colour setters later tint whatever those lists hold. The single-sprite path fills
 * neither list, so the setters then change nothing.
 */
#include "Stand-ins/EntityPictureStandIn.h"

#include "Data/BaseEntity.h"
#include "Data/DefinitionsManager.h"
#include "Data/LayoutDocument.h"
#include "kiln/2d/Sprite.h"

EntityPictureStandIn* EntityPictureStandIn::create(const BaseEntity* entity)
{
    auto* node = new EntityPictureStandIn();
    // The node is not yet in the autorelease pool here, so a failure has to delete it directly.
    if (!entity || !node->initWithEntity(entity)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool EntityPictureStandIn::initWithEntity(const BaseEntity* entity)
{
    if (!kiln::Node::init())
        return false;
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const BuildingLayout* layout = definitions ? definitions->GetBuildingLayout(entity->graphicsName) : nullptr;
    if (!layout || layout->size.width <= 0 || layout->size.height <= 0) {
        kiln::Sprite* sprite = kiln::Sprite::createWithSpriteFrameName(entity->graphicsName + ".png");
        if (!sprite)
            return false;
        setContentSize(sprite->getContentSize());
        sprite->setAnchorPoint(kiln::Vec2::ZERO);
        addChild(sprite);
        return true;
    }
    setContentSize(layout->size);
    // Item positions are from the layout's anchor point.
    const kiln::Vec2 origin(layout->size.width * layout->anchor.x, layout->size.height * layout->anchor.y);
    for (const LayoutItem& item : layout->items) {
        if (item.isAnim)
            continue;
        kiln::Sprite* sprite = kiln::Sprite::createWithSpriteFrameName(item.image);
        if (!sprite)
            continue;
        sprite->setAnchorPoint(item.anchor);
        // With a 200 by 100 layout anchored at (0.5, 0.5) the origin is (100, 50), so an item at
        // (-20, 10) lands at (80, 60).
        sprite->setPosition(origin + item.position);
        sprite->setScaleX(item.scaleX);
        sprite->setScaleY(item.scaleY);
        addChild(sprite, item.depth);
        // The key is compared exactly: (0, 255, 0) joins the primary list, while (0, 254, 0) joins
        // neither.
        const kiln::Color4B& key = item.color;
        if (key.r == 0 && key.g == 255 && key.b == 0)
            mPrimaryParts.push_back(sprite);
        else if (key.r == 0 && key.g == 0 && key.b == 255)
            mSecondaryParts.push_back(sprite);
    }
    return true;
}

void EntityPictureStandIn::setPrimaryColor(const kiln::Color3B& colour)
{
    for (kiln::Sprite* part : mPrimaryParts)
        part->setColor(colour);
}

void EntityPictureStandIn::setSecondaryColor(const kiln::Color3B& colour)
{
    for (kiln::Sprite* part : mSecondaryParts)
        part->setColor(colour);
}
