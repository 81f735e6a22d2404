/*
 * Shows one village as a picture on its own node, with the status icon and hint arrow placed on a
 * separate icon layer. Those two are not children of the village, so their positions are worked
 * out from the village's when they are added and do not follow later moves. Status icons are found
 * again by a tag built from the village id, while mpStatusIcon and mpArrow are kept for removal.
 * The sprite starts without a frame, so setNormalImage or setActiveImage has to supply the
 * picture.
 */
#include "Kingdom/LandVillage.h"

#include "Kingdom/LandNodeEntry.h"
#include "Tutorial/TutorialArrow.h"
#include "UI/TopBar.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Director.h"

LandVillage* LandVillage::create(const LandLayout::Entry& entry, kiln::Node* iconLayer)
{
    auto* village = new LandVillage();
    if (!village->init(entry, iconLayer)) {
        delete village;
        return nullptr;
    }
    village->autorelease();
    return village;
}

std::string LandVillage::ActiveImageName(const std::string& imageName)
{
    const size_t dot = imageName.rfind('.');
    if (dot == std::string::npos)
        return imageName + "_active";
    return imageName.substr(0, dot) + "_active" + imageName.substr(dot);
}

bool LandVillage::init(const LandLayout::Entry& entry, kiln::Node* iconLayer)
{
    if (!kiln::Node::init())
        return false;
    mpIconLayer = iconLayer;
    miId = entry.id;
    msImageName = entry.imageName;
    msActiveImageName = ActiveImageName(msImageName);
    applyLandEntry(this, entry);
    mpSprite = kiln::Sprite::create();
    mpSprite->setAnchorPoint(kiln::Vec2(0, 0));
    mpSprite->setPosition(kiln::Vec2(0, 0));
    addChild(mpSprite);
    return true;
}

// If the frame is not in the cache the current picture stays, but the village still counts as
// active.
void LandVillage::setActiveImage()
{
    if (kiln::SpriteFrame* frame = kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName(msActiveImageName))
        mpSprite->setSpriteFrame(frame);
    mbActive = true;
}

void LandVillage::setNormalImage()
{
    if (kiln::SpriteFrame* frame = kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName(msImageName))
        mpSprite->setSpriteFrame(frame);
    // Going back to the normal picture also takes the arrow away; the status icon stays.
    removeArrow();
    mbActive = false;
}

void LandVillage::showArrow()
{
    // A second call while an arrow is up does nothing, so there is at most one.
    if (mpArrow || !mpIconLayer)
        return;
    mpArrow = TutorialArrow::create();
    if (!mpArrow)
        return;
    mpArrow->setAnchorPoint(kiln::Vec2(0, 0));
    mpArrow->setPosition(kiln::Vec2(getPositionX(), getPositionY() + 0.4f * mpSprite->getContentSize().height));
    mpIconLayer->addChild(mpArrow);
    // Never under the top bar: at least 63 points below its coins.
    const kiln::Vec2 world = mpIconLayer->convertToWorldSpace(mpArrow->getPosition());
    kiln::Vec2 limit(0, kiln::Director::getInstance()->getWinSize().height);
    if (TopBar* bar = TopBar::GetCurrent())
        limit = bar->GetCoinsIconWorldPosition();
    // With the limit at 700 the arrow may reach 637, so one at 650 is lowered by 13.
    if (world.y > limit.y - kArrowTopMargin)
        mpArrow->setPositionY(mpArrow->getPositionY() - (world.y - (limit.y - kArrowTopMargin)));
}

void LandVillage::removeArrow()
{
    if (!mpArrow)
        return;
    mpArrow->removeFromParent();
    mpArrow = nullptr;
}

// The tag is the village id plus the base: village 7 has its exclamation at 111007 and its
// question mark at 112007.
kiln::Node* LandVillage::iconWithTag(int tag) const
{
    return mpIconLayer ? mpIconLayer->getChildByTag(miId + tag) : nullptr;
}

void LandVillage::placeStatusIcon(kiln::Node* icon, int tag)
{
    if (!icon || !mpIconLayer)
        return;
    icon->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    // The picture's height is read now, so set the image first; a picture 100 high puts the icon
    // 20 above the village's position.
    icon->setPosition(kiln::Vec2(getPositionX(), getPositionY() + 0.2f * mpSprite->getContentSize().height));
    mpIconLayer->addChild(icon, 1, miId + tag);
    mpStatusIcon = icon;
}

void LandVillage::showExclamation()
{
    // The old icon goes first, because placeStatusIcon overwrites the pointer needed to remove it.
    // If the animation cannot be made, the village is left with no icon.
    removeStatusIcon();
    placeStatusIcon(createLandAnimation("exclamation.sam"), kExclamationTag);
}

void LandVillage::showQuestionMark()
{
    // A hidden exclamation also blocks the question mark, since the lookup goes by tag and not by
    // visibility.
    if (iconWithTag(kExclamationTag))
        return;
    removeStatusIcon();
    placeStatusIcon(createLandAnimation("question_mark.sam"), kQuestionMarkTag);
}

void LandVillage::removeStatusIcon()
{
    if (mpStatusIcon)
        mpStatusIcon->removeFromParent();
    mpStatusIcon = nullptr;
}

void LandVillage::showStatusIcon()
{
    kiln::Node* icon = iconWithTag(kExclamationTag);
    if (!icon)
        icon = iconWithTag(kQuestionMarkTag);
    if (icon)
        icon->setVisible(true);
}

// Hides the icon without removing it, so hasExclamation stays true and showStatusIcon can bring it
// back.
void LandVillage::hideStatusIcon()
{
    kiln::Node* icon = iconWithTag(kExclamationTag);
    if (!icon)
        icon = iconWithTag(kQuestionMarkTag);
    if (icon)
        icon->setVisible(false);
}

bool LandVillage::hasExclamation() const
{
    return iconWithTag(kExclamationTag) != nullptr;
}

bool LandVillage::isExclamationVisible() const
{
    kiln::Node* icon = iconWithTag(kExclamationTag);
    return icon && icon->isVisible();
}

bool LandVillage::isQuestionMarkVisible() const
{
    kiln::Node* icon = iconWithTag(kQuestionMarkTag);
    return icon && icon->isVisible();
}
