/*
 * Draws a coat of arms as a shield sprite tinted in one colour with a crest icon as its child, and
 * tests points against a simplified shield outline. create() loads the atlas if needed and gives a
 * bare shield; Setup() then sets tint and icon and can be called again to change them.
 */
#include "Stand-ins/CoatOfArmsStandIn.h"

#include "kiln/2d/SpriteFrameCache.h"

namespace {

constexpr const char* kCoatOfArmsStandInAtlas = "Atlases/coatOfArms.plist";

} // namespace

CoatOfArmsStandIn* CoatOfArmsStandIn::create()
{
    kiln::SpriteFrameCache* frames = kiln::SpriteFrameCache::getInstance();
    if (!frames->isFileLoaded(kCoatOfArmsStandInAtlas))
        frames->addSpriteFramesWithFile(kCoatOfArmsStandInAtlas);
    auto* coat = new CoatOfArmsStandIn();
    kiln::SpriteFrame* shield = frames->getSpriteFrameByName("coat_of_arms_solid.png");
    // When the atlas has no shield frame the coat becomes a sprite without an image, and create()
    // still succeeds.
    if (!(shield ? coat->initWithSpriteFrame(shield) : coat->init())) {
        delete coat;
        return nullptr;
    }
    coat->autorelease();
    return coat;
}

CoatOfArmsStandIn* CoatOfArmsStandIn::createForPlayer(bool withFrame)
{
    CoatOfArmsStandIn* coat = create();
    if (coat)
        coat->Setup({}, "coat_icon_01.png", kiln::Color3B(200, 60, 50), kiln::Color3B(240, 220, 90), withFrame);
    return coat;
}

void CoatOfArmsStandIn::Setup(const std::vector<std::string>&, const std::string& icon, const kiln::Color3B& left,
                              const kiln::Color3B&, bool)
{
    msIcon = icon;
    setColor(left);
    // Clears the previous icon so that repeated calls do not stack them; children added by other
    // code go too. An empty or unknown icon name then leaves the bare shield.
    removeAllChildren();
    if (icon.empty() || !kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName(icon))
        return;
    kiln::Sprite* mark = kiln::Sprite::createWithSpriteFrameName(icon);
    mark->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    addChild(mark, 1);
}

bool CoatOfArmsStandIn::ShapeContainsPoint(const kiln::Vec2& point) const
{
    // The shield: its box less the two lower corners.
    const kiln::Size size = getContentSize();
    if (!kiln::Rect(0, 0, size.width, size.height).containsPoint(point))
        return false;
    const float low = size.height * 0.3f;
    if (point.y >= low)
        return true;
    // The cut at each side grows evenly from 0 at 30% of the height to 30% of the width at the
    // bottom. On a 100 x 100 coat, y = 15 gives an inset of 15, so x from 15 to 85 lies inside.
    const float inset = (low - point.y) / low * size.width * 0.3f;
    return point.x >= inset && point.x <= size.width - inset;
}

kiln::Rect CoatOfArmsStandIn::GetShapeBoundingBox() const
{
    return kiln::Rect(0, 0, getContentSize().width, getContentSize().height);
}
