/*
 * Makes one sprite from the entity's graphics name, checking for null before the name is read.
 */
#include "Stand-ins/EntityGraphicsStandIn.h"

#include "Data/EntityDefinition.h"
#include "kiln/2d/Sprite.h"

kiln::Node* CreateEntityGraphicsStandIn(const EntityDefinition* entity)
{
    if (!entity)
        return nullptr;
    return kiln::Sprite::createWithSpriteFrameName(entity->graphicsName + ".png");
}
