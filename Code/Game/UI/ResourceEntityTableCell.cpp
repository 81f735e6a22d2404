/*
 * Shows one of a village's resources as a table cell with a tile, an icon and a quantity. create
 * builds the parts that last as long as the cell: icon, selection border and counter. SetResource
 * then fills these and makes the tile and castle marker anew, since both depend on the resource,
 * so it can be called again to show another one. SetSelected only shows or hides the border.
 */
#include "UI/ResourceEntityTableCell.h"
#include "Village/InventoryPanelSheet.h"

#include <algorithm>

#include "Data/ResourceDefinition.h"
#include "Data/VillageDefinition.h"
#include "Profile/Profile.h"
#include "BoardScene/MWCounter.h"
#include "UI/MWScale9Node.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Log.h"

ResourceEntityTableCell::ResourceEntityTableCell(VillageDefinition* village, bool fitIcon,
                                                 ITableCellDestructionListener* listener)
    : TableCell(listener), mbFitIcon(fitIcon), mpVillage(village)
{
}

ResourceEntityTableCell* ResourceEntityTableCell::create(VillageDefinition* village, const kiln::Size& size,
                                                         bool fitIcon, ITableCellDestructionListener* listener)
{
    auto* cell = new ResourceEntityTableCell(village, fitIcon, listener);
    if (!cell->initWithSize(size)) {
        // Not yet the list's cell: it must not hear of its own end.
        cell->mpDestructionListener = nullptr;
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool ResourceEntityTableCell::initWithSize(const kiln::Size& size)
{
    if (!kiln::Node::init())
        return false;
    setContentSize(size);
    mpIcon = kiln::Sprite::create();
    mpIcon->setPosition(size.width / 2, size.height / 2);
    addChild(mpIcon);
    mpSelectionBorder = MWScale9Node::create("tile_border_01.png", "tile_border_02.png", "", size);
    // The cell can do without its border, but not without the counter, which PlaceCounter and
    // SetResource use unchecked.
    if (mpSelectionBorder) {
        mpSelectionBorder->setVisible(false);
        addChild(mpSelectionBorder, -1);
    }
    mpCounter = MWCounter::create(0, 0, MWCounter::DefaultFontConfig());
    if (!mpCounter)
        return false;
    addChild(mpCounter, 1);
    PlaceCounter();
    return true;
}

void ResourceEntityTableCell::PlaceCounter()
{
    // Leaves 10 free on the right: a counter 30 wide in a cell 100 wide goes to x 60. The result
    // depends on the counter's width, so this has to run again after its value changes.
    mpCounter->setPosition(getContentSize().width - 10 - mpCounter->getContentSize().width, 10);
}

void ResourceEntityTableCell::SetResource(ResourceDefinition* resource)
{
    if (mpTile)
        mpTile->removeFromParentAndCleanup(true);
    if (mpCastleMarker)
        mpCastleMarker->removeFromParentAndCleanup(true);
    // Cleared before the early return and the conditional rebuilds below, so neither pointer can
    // be left on a removed node.
    mpTile = nullptr;
    mpCastleMarker = nullptr;
    mpResource = resource;
    if (!resource)
        return;
    const kiln::Size& cell = getContentSize();
    const Profile* profile = Profile::getInstance();
    const int quantity = mpVillage ? mpVillage->GetResourceQuantity(resource->GetId()) : 0;
    // The bright tile needs both a stock above zero and an unlocked resource. Without a village
    // the quantity is 0, and without a profile nothing counts as unlocked.
    mbUsable = quantity > 0 && profile && profile->IsResourceUnlocked(resource->GetId());
    const kiln::Size size(cell.width - 3, cell.height - 3);
    mpTile = mbUsable ? MWScale9Node::create("tile_01_01.png", "tile_01_02.png", "tile_01_03.png", size)
                      : MWScale9Node::create("tile_02_01.png", "tile_02_02.png", "tile_02_03.png", size);
    if (mpTile) {
        // Centres the tile: one 97 wide in a cell 100 wide sits at x 1.5.
        mpTile->setPosition((cell.width - mpTile->getContentSize().width) / 2,
                            (cell.height - mpTile->getContentSize().height) / 2);
        addChild(mpTile, -2);
    }

    if (kiln::SpriteFrame* frame = kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName(resource->IconFrameName()))
        mpIcon->setSpriteFrame(frame);
    else
        kiln::log("ResourceEntityTableCell: no sprite frame \"%s\" for resource %d", resource->IconFrameName().c_str(),
                  resource->GetId());
    const float iw = mpIcon->getContentSize().width;
    const float ih = mpIcon->getContentSize().height;
    float scale = 0.9f;
    // Fitting only ever shrinks. In a cell 100 x 100 the limit is 90, so an icon of 120 x 60 gets
    // min(0.75, 1) = 0.75 and one of 50 x 50 keeps scale 1. An icon with no size stays at 0.9,
    // which avoids dividing by zero.
    if (mbFitIcon && iw > 0 && ih > 0)
        scale = std::min(std::min(iw, cell.width * 0.9f) / iw, std::min(ih, cell.height * 0.9f) / ih);
    mpIcon->setScale(scale);

    miCount = quantity;
    mpCounter->SetValue(miCount, 0);
    PlaceCounter();

    if (profile && profile->NextKingdomBuilding && profile->GetCastleResourceStillNeeded(resource->GetId()) != 0) {
        mpCastleMarker = kiln::Sprite::createWithSpriteFrameName("gui_castle_icon.png");
        mpCastleMarker->setScale(0.8f);
        // Without a tile the cell's own corner and height serve instead, so the marker still lands
        // near the top left.
        const kiln::Vec2 at = mpTile ? mpTile->getPosition() : kiln::Vec2::ZERO;
        const float tileHeight = mpTile ? mpTile->getContentSize().height : cell.height;
        mpCastleMarker->setPosition(at.x + 11, at.y + tileHeight - 14);
        addChild(mpCastleMarker, 5);
    }
}

void ResourceEntityTableCell::SetSelected(bool selected)
{
    if (mpSelectionBorder)
        mpSelectionBorder->setVisible(selected);
}
