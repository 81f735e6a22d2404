/*
 * Stacks a shield from sprite children and recolours it in place. Both player and foreign coats
 * pass through Setup, which clears the node, adds the layers with their list index as z order, and
 * ends in ApplyColoursAndIcon, which hands the crest to SetIcon. Setup has to come first, because
 * it fixes the content size, the two halves and the shadow that the later steps rely on.
 * Refreshing a player's coat picks up new profile colours and a new crest, but a new kingdom level
 * needs another Setup.
 */
#include "Kingdom/CoatOfArms.h"

#include <algorithm>

#include "Data/CrestDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/KingdomLevelDefinition.h"
#include "Helpers/JsonHelpers.h"
#include "Profile/Profile.h"
#include "kiln/2d/Layer.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Log.h"

namespace {

constexpr const char* kCoatLeftHalfName = "background_01.png";
constexpr const char* kCoatRightHalfName = "background_02.png";
constexpr const char* kCoatShadowName = "background_shadow.png";
constexpr float kCoatHalfScale = 1.03f;

bool coatHasFrame(const std::string& name)
{
    return !name.empty() && kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName(name) != nullptr;
}

} // namespace

CoatOfArms* CoatOfArms::create()
{
    auto* coat = new CoatOfArms();
    if (!coat->kiln::Node::init()) {
        delete coat;
        return nullptr;
    }
    coat->setContentSize(kiln::Size::ZERO);
    coat->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    coat->autorelease();
    return coat;
}

CoatOfArms* CoatOfArms::createForPlayer(bool compact)
{
    CoatOfArms* coat = create();
    if (!coat)
        return nullptr;
    // Must be set before Setup, which ends by applying the colours and reads this flag. The white
    // colours and empty icon passed below count only when there is no profile.
    coat->mbUsePlayerColours = true;
    const Profile* profile = Profile::getInstance();
    coat->Setup(LayersOfKingdomLevel(profile ? profile->KingdomLevel : 1), "", kiln::Color3B::WHITE,
                kiln::Color3B::WHITE, compact);
    return coat;
}

CoatOfArms* CoatOfArms::createFromDescription(int kingdomLevel, const std::vector<std::string>& description,
                                              bool compact)
{
    CoatOfArms* coat = create();
    if (!coat)
        return nullptr;
    // A record from the server may be short: every part it lacks takes the
    // plain coat's.
    std::string icon;
    kiln::Color3B left = kiln::Color3B::WHITE;
    kiln::Color3B right = kiln::Color3B::WHITE;
    if (description.size() >= 3) {
        left = colorFromString(description[0]);
        icon = description[1];
        right = colorFromString(description[2]);
    }
    coat->Setup(LayersOfKingdomLevel(kingdomLevel), icon, left, right, compact);
    return coat;
}

std::vector<std::string> CoatOfArms::LayersOfKingdomLevel(int kingdomLevel)
{
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const KingdomLevelDefinition* level = definitions ? definitions->GetKingdomLevelDefinition(kingdomLevel) : nullptr;
    return level ? level->CrestLayerImages : std::vector<std::string>{};
}

void CoatOfArms::Setup(const std::vector<std::string>& layers, const std::string& iconName, kiln::Color3B left,
                       kiln::Color3B right, bool compact)
{
    // Setup may run again on the same coat. The children go first, so every pointer to them has to
    // be cleared too, mpIcon above all: SetIcon makes a new sprite only when it is null.
    removeAllChildrenWithCleanup(true);
    mvLayers.clear();
    mpIcon = nullptr;
    mpLeftHalf = nullptr;
    mpRightHalf = nullptr;
    mpShadow = nullptr;
    mpShape = nullptr;
    msIconName = iconName;
    msShownIconName.clear();
    mLeftColour = left;
    mRightColour = right;

    kiln::Size size(0, 0);
    // List index of the shadow once it has been added, -1 before that. With the halves at 0 and 1,
    // the shadow at 2 and two more frames at 3 and 4, a compact coat keeps 0 to 3 and drops 4. If
    // the shadow's frame is missing this stays -1 and 3 is dropped as well.
    int shadowIndex = -1;
    for (size_t i = 0; i < layers.size(); ++i) {
        const std::string& name = layers[i];
        const int index = static_cast<int>(i);
        const bool isLeft = name == kCoatLeftHalfName;
        const bool isRight = name == kCoatRightHalfName;
        const bool isShadow = name == kCoatShadowName;
        // A compact coat keeps the halves, the shadow and the one frame
        // right after the shadow.
        if (compact && !isLeft && !isRight && !isShadow && !(shadowIndex >= 0 && index == shadowIndex + 1))
            continue;
        if (!coatHasFrame(name)) {
            kiln::log("CoatOfArms: no layer frame \"%s\"", name.c_str());
            continue;
        }
        kiln::Sprite* layer = kiln::Sprite::createWithSpriteFrameName(name);
        if (!layer)
            continue;
        if (isLeft) {
            mpLeftHalf = layer;
            layer->setScale(kCoatHalfScale);
        } else if (isRight) {
            mpRightHalf = layer;
            layer->setScale(kCoatHalfScale);
        } else if (isShadow) {
            mpShadow = layer;
            shadowIndex = index;
        }
        addChild(layer, index);
        mvLayers.push_back(layer);
        // Width and height are taken separately: layers of 90 x 100 and 96 x 80 give a coat of 96
        // x 100.
        size.width = std::max(size.width, layer->getContentSize().width);
        size.height = std::max(size.height, layer->getContentSize().height);
    }

    const kiln::Vec2 centre(size.width / 2, size.height / 2);
    for (kiln::Sprite* layer : mvLayers)
        layer->setPosition(centre);
    // Has to follow the loop above, which would otherwise put the left half back on the centre.
    if (mpLeftHalf)
        mpLeftHalf->setPosition(centre + kiln::Vec2(2, 0));

    // Never drawn; it only lends its box to layout and hit tests, and keeps the standard size
    // whatever the layers measure.
    mpShape = kiln::LayerColor::create(kiln::Color4B(255, 0, 0, 100), kShieldWidth, kShieldHeight);
    if (mpShape) {
        mpShape->ignoreAnchorPointForPosition(false);
        mpShape->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        mpShape->setPosition(centre);
        mpShape->setVisible(false);
        addChild(mpShape, -5);
    }
    setContentSize(size);
    // Comes last because a new icon is placed by the content size and by the shadow's z order.
    ApplyColoursAndIcon();
}

// Works on local copies, so the values given to Setup stay stored. For a player's coat GetIconName
// therefore still returns Setup's name, while GetShownIconName tells what is drawn.
void CoatOfArms::ApplyColoursAndIcon()
{
    kiln::Color3B left = mLeftColour;
    kiln::Color3B right = mRightColour;
    std::string icon = msIconName;
    if (mbUsePlayerColours)
        if (const Profile* profile = Profile::getInstance()) {
            left = profile->CoatLeftColor;
            right = profile->CoatRightColor;
            icon = profile->CurrentCrest ? profile->CurrentCrest->ImageName : std::string();
        }
    if (mpLeftHalf)
        mpLeftHalf->setColor(left);
    if (mpRightHalf)
        mpRightHalf->setColor(right);
    SetIcon(icon);
}

void CoatOfArms::SetIcon(const std::string& frameName)
{
    if (!mpIcon) {
        mpIcon = kiln::Sprite::create();
        if (!mpIcon)
            return;
        mpIcon->setPosition(kiln::Vec2(getContentSize().width / 2, getContentSize().height / 2) + kiln::Vec2(-1, -2));
        mpIcon->setScale(0.5f);
        // Under the shadow; a coat without one draws the icon over its layers.
        const int z = mpShadow ? mpShadow->getLocalZOrder() - 1 : static_cast<int>(mvLayers.size());
        addChild(mpIcon, z);
    }
    // Names come from saves and other players' records: only a frame of the
    // loaded sheets is shown, never a file.
    std::string shown = coatHasFrame(frameName) ? frameName : std::string(kDefaultIconName);
    // The default crest can be missing from the sheets too. The icon is then hidden instead of
    // keeping the previous crest on show.
    if (!coatHasFrame(shown)) {
        mpIcon->setVisible(false);
        msShownIconName.clear();
        return;
    }
    mpIcon->setVisible(true);
    mpIcon->setSpriteFrame(shown);
    msShownIconName = shown;
}

kiln::Rect CoatOfArms::GetShapeBoundingBox() const
{
    return mpShape ? mpShape->getBoundingBox() : kiln::Rect();
}

// The point is in the coat's own space, where the shape lies. On a coat of 120 x 120 the shape
// covers x from 14.5 to 105.5 and y from 12 to 108.
bool CoatOfArms::ShapeContainsPoint(const kiln::Vec2& point) const
{
    return mpShape && mpShape->getBoundingBox().containsPoint(point);
}
