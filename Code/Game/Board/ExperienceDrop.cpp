/*
 * Builds a self-running "+amount" node out of two layers. The outer node stays where the caller
 * puts it and carries the particle burst and the timed removal; the inner content node holds text
 * and icon and does the popping, rising and fading. ShowOnBoard goes through create, so both ways
 * in share the same set-up, and all the animation is started before the node is handed out.
 */
#include "Board/ExperienceDrop.h"

#include <algorithm>
#include <cstdio>

#include "Helpers/GameRandom.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "UI/ORVParticle.h"
#include "UI/ParticleCache.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"

ExperienceDrop* ExperienceDrop::create(int amount, int iconKind)
{
    auto* drop = new ExperienceDrop();
    // Nothing else refers to the drop yet, so a failed one is deleted directly; a good one is
    // autoreleased and lives on only if a parent takes it.
    if (!drop->initDrop(amount, iconKind)) {
        delete drop;
        return nullptr;
    }
    drop->autorelease();
    return drop;
}

ExperienceDrop* ExperienceDrop::ShowOnBoard(kiln::Node* board, const kiln::Vec2& boardPoint, int amount)
{
    if (!board || !board->getParent())
        return nullptr;
    ExperienceDrop* drop = create(amount, kExperienceStar);
    if (!drop)
        return nullptr;
    kiln::Node* scene = board->getParent();
    // The drop becomes a child of the board's parent, so the point is carried from board space
    // through world space into the parent's space.
    drop->setPosition(scene->convertToNodeSpace(board->convertToWorldSpace(boardPoint)));
    scene->addChild(drop, kBoardSceneZOrder);
    return drop;
}

bool ExperienceDrop::initDrop(int amount, int iconKind)
{
    mIconKind = iconKind;
    if (!init())
        return false;
    mContent = kiln::Node::create();
    mContent->setCascadeOpacityEnabled(true); // fading the content fades text and icon
    char text[32];
    std::snprintf(text, sizeof(text), "+%i", amount);
    LocalisationManager* texts = LocalisationManager::getInstance();
    kiln::Label* label = texts ? texts->CreateLabel(text, kFontConfig30Bold, kiln::TextHAlignment::LEFT, 0)
                               : kiln::Label::createWithSystemFont(text, "", 30);
    if (label) {
        label->enableShadow(kiln::Color4B(0, 0, 0, 140), kiln::Size(2, -2), 0);
        mContent->addChild(label);
    }
    kiln::Sprite* icon = nullptr;
    if (iconKind == kExperienceStar || iconKind == kInfluenceIcon) {
        const Profile* profile = Profile::getInstance();
        // The influence icon ignores the boost. Only the experience star asks the profile, and
        // without a profile the plain star is used.
        const char* frame = iconKind == kInfluenceIcon ? "gui_influence_02.png"
                            : profile && profile->IsXPBonusBoostActive() ? "gui_exp_star_03.png"
                                                                         : "gui_exp_star_01.png";
        icon = kiln::Sprite::createWithSpriteFrameName(frame);
    }
    const kiln::Size textSize = label ? label->getContentSize() : kiln::Size();
    if (icon) {
        // The icon's left edge and the label's right edge meet at one point. A text 40 wide beside
        // an icon 30 wide gives a content 70 wide.
        icon->setAnchorPoint(kiln::Vec2(0.0f, 0.5f));
        icon->setPosition(kiln::Vec2::ZERO);
        mContent->addChild(icon);
        if (label) {
            label->setAnchorPoint(kiln::Vec2(1.0f, 0.5f));
            label->setPosition(kiln::Vec2::ZERO);
        }
        const kiln::Size iconSize = icon->getContentSize();
        mContent->setContentSize(
            kiln::Size(textSize.width + iconSize.width, std::max(textSize.height, iconSize.height)));
    } else {
        if (label) {
            label->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            label->setPosition(kiln::Vec2::ZERO);
        }
        mContent->setContentSize(textSize);
    }
    mContent->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    mContent->setPosition(30, -35);
    mContent->setScale(0.0f);
    addChild(mContent);

    const float rise = static_cast<float>(GameRandom::NextUnit()) * 30.0f + 100.0f;
    // The three actions run side by side: growing until 0.5 s, rising until 1.2 s, and fading from
    // 1.0 s to 1.2 s, so the fade ends together with the rise.
    mContent->runAction(kiln::EaseElasticInOut::create(kiln::ScaleTo::create(0.5f, 1.0f), 0.3f));
    mContent->runAction(kiln::EaseSineOut::create(kiln::MoveBy::create(1.2f, kiln::Vec2(0, rise))));
    mContent->runAction(kiln::Sequence::create(kiln::DelayTime::create(1.0f), kiln::FadeOut::create(0.2f)));

    if (ORVParticle* burst = ParticleCache::getInstance()->GetParticle("Particles/Experience.plist")) {
        burst->setAutoRemoveOnFinish(true);
        addChild(burst, 2);
    }
    // The wait runs on the outer node and outlasts the fade by 1.3 s, which leaves the burst time
    // to play before it goes with its parent.
    runAction(kiln::Sequence::create(kiln::DelayTime::create(kLifetime), kiln::RemoveSelf::create(true)));
    return true;
}
