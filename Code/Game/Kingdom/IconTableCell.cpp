/*
 * Builds a crest cell from nested nodes and fills or empties it on demand. init makes the
 * container, tile and border once; SetCrestDefinition then changes only the icon, so one cell can
 * serve many crests in turn. The lock state is read from the profile at that moment, so a crest
 * unlocked later shows as such only after the cell is filled again.
 */
#include "Kingdom/IconTableCell.h"

#include "Almanac/AlmanacSilhouette.h"
#include "Data/CrestDefinition.h"
#include "Profile/Profile.h"
#include "UI/MWScale9Node.h"
#include "kiln/2d/Sprite.h"

const kiln::Color3B IconTableCell::kLockedColour(195, 171, 140);

IconTableCell* IconTableCell::create()
{
    auto* cell = new IconTableCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool IconTableCell::init()
{
    if (!kiln::Node::init())
        return false;
    mpContainer = kiln::Node::create();
    mpContainer->setContentSize(kiln::Size(kSize, kSize));
    // Anchored at its centre so that scaling it shrinks the cell's content towards the middle.
    mpContainer->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    mpContainer->setPosition(kSize / 2, kSize / 2);
    addChild(mpContainer);
    // The tile is only there to hold the icon: fully transparent.
    mpFrame = MWScale9Node::create("tile_04_01.png", "tile_04_02.png", "tile_04_03.png", kiln::Size(65, 65));
    if (mpFrame) {
        mpFrame->setAnchorPoint(kiln::Vec2::ZERO);
        mpFrame->setPosition(2.5f, 2.5f);
        mpFrame->setOpacity(0);
        mpContainer->addChild(mpFrame, 0);
    }
    mpBorder = MWScale9Node::create("tile_border_01.png", "tile_border_02.png", "", kiln::Size(71, 71));
    // A plain node stands in for a border that could not be made, so the calls below have
    // something to act on.
    if (!mpBorder)
        mpBorder = kiln::Node::create();
    mpBorder->setAnchorPoint(kiln::Vec2::ZERO);
    // At 71 points wide and placed at -0.5, the border reaches half a point beyond the 70-point
    // cell on each side.
    mpBorder->setPosition(-0.5f, -0.5f);
    mpBorder->setVisible(false);
    mpContainer->addChild(mpBorder, 2);
    setContentSize(kiln::Size(kSize, kSize));
    return true;
}

void IconTableCell::SetCrestDefinition(CrestDefinition* crest)
{
    kiln::Node* holder = mpFrame ? static_cast<kiln::Node*>(mpFrame) : mpContainer;
    if (!crest) {
        if (mpIcon)
            mpIcon->removeFromParentAndCleanup(true);
        mpIcon = nullptr;
        mpCrest = nullptr;
        mbLocked = false;
        return;
    }
    mpCrest = crest;
    const Profile* profile = Profile::getInstance();
    // Without a profile every crest counts as locked.
    const bool locked = !profile || !profile->IsCrestUnlocked(crest->Id);
    // An unlocked crest gets a fresh sprite, so no silhouette is left on it.
    if (mpIcon && !locked) {
        mpIcon->removeFromParentAndCleanup(true);
        mpIcon = nullptr;
    }
    // An icon still here means the new crest is locked: the sprite is kept and only takes another
    // frame.
    if (mpIcon) {
        mpIcon->setSpriteFrame(crest->ImageName);
    } else {
        mpIcon = kiln::Sprite::createWithSpriteFrameName(crest->ImageName);
        if (!mpIcon)
            return;
        holder->addChild(mpIcon, 1);
    }
    mpIcon->setPosition(holder->getContentSize().width / 2, holder->getContentSize().height / 2);
    mpIcon->setScale(0.5f);
    mpIcon->setOpacity(255);
    if (locked)
        DrawAsAlmanacSilhouette(mpIcon, kLockedColour);
    mbLocked = locked;
}

void IconTableCell::SetSelectionVisible(bool visible)
{
    if (mpBorder)
        mpBorder->setVisible(visible);
}

bool IconTableCell::IsSelectionVisible() const
{
    return mpBorder && mpBorder->isVisible();
}
