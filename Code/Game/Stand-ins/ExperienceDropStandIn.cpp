/*
 * Lays out a reward text with an optional icon to its right and starts the rise and fade during
 * creation, so no later call is needed to set it going.
 */
#include "Stand-ins/ExperienceDropStandIn.h"

#include <string>

#include "UI/KitText.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"

ExperienceDropStandIn* ExperienceDropStandIn::create(int amount, int iconKind, float scale)
{
    auto* drop = new ExperienceDropStandIn();
    if (!drop->initWith(amount, iconKind, scale)) {
        delete drop;
        return nullptr;
    }
    drop->autorelease();
    return drop;
}

bool ExperienceDropStandIn::initWith(int amount, int iconKind, float scale)
{
    if (!kiln::Node::init())
        return false;
    miAmount = amount;
    miIconKind = iconKind;
    setScale(scale);
    kiln::Label* label = CreateKitLabel("+" + std::to_string(amount), kFontConfig30Bold, 0, 0);
    float width = 0;
    if (label) {
        label->setAnchorPoint(kiln::Vec2(0, 0.5f));
        addChild(label);
        width = label->getContentSize().width;
    }
    // Other kinds get no icon. A label 50 wide puts the icon's left edge at 54; without a label it
    // sits at 4.
    const char* frame = iconKind == 1 ? "gui_exp_star_01.png" : iconKind == 2 ? "gui_influence_02.png" : nullptr;
    if (frame) {
        kiln::Sprite* icon = kiln::Sprite::createWithSpriteFrameName(frame);
        icon->setAnchorPoint(kiln::Vec2(0, 0.5f));
        icon->setPosition(width + 4, 0);
        addChild(icon);
    }
    // The removal comes last in the sequence, so it waits until the one-second rise and fade,
    // which run together, are over.
    runAction(kiln::Sequence::create(kiln::Spawn::create(kiln::MoveBy::create(1.0f, kiln::Vec2(0, 40)),
                                                         kiln::FadeOut::create(1.0f), nullptr),
                                     kiln::RemoveSelf::create(true), nullptr));
    return true;
}
