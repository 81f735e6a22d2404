/*
 * Shared steps for the map's nodes: placing a node from its layout entry, giving it a picture, and
 * starting a looping animation.
 */
#include "Kingdom/LandNodeEntry.h"

#include "Animation/SamAnimNode.h"
#include "Helpers/JsonHelpers.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Log.h"
#include "kiln/platform/FileUtils.h"

void applyLandEntry(kiln::Node* node, const LandLayout::Entry& entry)
{
    if (entry.transformation)
        applyJsonToNode(node, *entry.transformation);
    // Set after the transformation, so the centre anchor holds whatever was applied before it.
    node->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    node->setCascadeOpacityEnabled(true);
}

kiln::Node* addLandEntrySprite(kiln::Node* node, const std::string& frameName)
{
    kiln::Sprite* sprite = kiln::Sprite::createWithSpriteFrameName(frameName);
    // Falls back to a sprite without a frame, so the calls below have an object to work on.
    if (!sprite)
        sprite = kiln::Sprite::create();
    sprite->setAnchorPoint(kiln::Vec2(0, 0));
    sprite->setPosition(kiln::Vec2(0, 0));
    node->addChild(sprite);
    return sprite;
}

kiln::Node* createLandAnimation(const std::string& samName)
{
    const std::string file = kiln::FileUtils::getInstance()->fullPathForFilename("Animations/" + samName);
    // An unresolved path and a failed create both end in the log line and null below.
    SamAnim::SamAnimNode* animation = file.empty() ? nullptr : SamAnim::SamAnimNode::create(file);
    if (!animation) {
        kiln::log("Kingdom map: no animation %s", samName.c_str());
        return nullptr;
    }
    animation->PlaySection("01", true);
    return animation;
}
