/*
 * Lays a "have/need" badge over the foot of a resource icon and sizes the node from the two. The
 * badge is made first because its height decides how far up the icon sits.
 */
#include "UI/ResourceCounter.h"

#include <algorithm>
#include <cstdio>

#include "Data/ResourceDefinition.h"
#include "BoardScene/MWCounter.h"
#include "kiln/2d/Sprite.h"

ResourceCounter* ResourceCounter::create(ResourceDefinition* resource, int have, int need, bool highlighted)
{
    auto* counter = new ResourceCounter(resource);
    if (!counter->init(have, need, highlighted)) {
        delete counter;
        return nullptr;
    }
    counter->autorelease();
    return counter;
}

bool ResourceCounter::init(int have, int need, bool highlighted)
{
    if (!kiln::Node::init())
        return false;
    // Without a resource the engine's placeholder shows instead of failing.
    mpIcon = kiln::Sprite::createWithSpriteFrameName(mpResource ? mpResource->IconFrameName() : std::string());
    mpIcon->setAnchorPoint(0.0f, 0.0f);
    mpIcon->setScale(0.55f);
    char text[32];
    // An int takes at most 11 characters, so two of them, the slash and the terminator need 24 of
    // the 32 bytes.
    std::snprintf(text, sizeof text, "%i/%i", have, need);
    mpBadge = MWCounter::createWithText(text, highlighted ? 2 : 1, MWCounter::DefaultFontConfig());
    if (!mpBadge)
        return false;
    mpBadge->setAnchorPoint(0.5f, 0.0f);
    const kiln::Size icon = mpIcon->getScaledContentSize();
    mpBadge->setPositionX(icon.width / 2);
    addChild(mpBadge, 2);
    const kiln::Size badge = mpBadge->getScaledContentSize();
    // A badge 40 high puts the icon's lower edge at y 10, so the badge, drawn above it, covers the
    // icon's lowest 30.
    mpIcon->setPosition(0.0f, badge.height / 2 - 10);
    addChild(mpIcon, 0);
    setContentSize(kiln::Size(std::max(badge.width, icon.width), icon.height));
    setAnchorPoint(0.5f, 0.5f);
    return true;
}
