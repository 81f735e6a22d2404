/*
 * Builds one tile for a castle entity: frame, picture, selection border, built count and corner
 * ornaments. A cell is created empty with a fixed size, and SetCastleEntity then throws away all
 * children and builds them anew from the land's save and the profile. Everything is placed from
 * the content size, so that has to be set before an entity is. The usable state is worked out once
 * per entity and picks both the frame and the corner pictures.
 */
#include "Kingdom/CastleEntityTableCell.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Data/CastleEntityDefinition.h"
#include "Data/LandDefinition.h"
#include "Profile/LandSave.h"
#include "Profile/Profile.h"
#include "UI/KitText.h"
#include "UI/MWScale9Node.h"
#include "UI/MWScaleBar.h"
#include "Village/EntityGraphicalRepresentation.h"
#include "Kingdom/CastleTradeSheet.h"
#include "Village/VillageGuiSheet.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"

namespace {

// Marks the ornaments among the picture's children, so that CountCorners does not count anything
// else attached there.
constexpr int kCastleCellCornerTag = 7701;

} // namespace

CastleEntityTableCell::CastleEntityTableCell(LandDefinition* land, ITableCellDestructionListener* listener)
    : TableCell(listener), mpLand(land)
{
}

CastleEntityTableCell* CastleEntityTableCell::create(LandDefinition* land, const kiln::Size& size,
                                                     ITableCellDestructionListener* listener)
{
    auto* cell = new CastleEntityTableCell(land, listener);
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    // The sheets have to be loaded before SetCastleEntity asks for sprite frames by name.
    LoadVillageGuiSheet();
    LoadCastleTradeSheet();
    cell->setContentSize(size);
    cell->autorelease();
    return cell;
}

// A missing land, save, profile or entity makes the answer false. A balance equal to the price is
// enough.
bool CastleEntityTableCell::IsUsable(const LandDefinition* land, const CastleEntityDefinition* entity)
{
    const Profile* profile = Profile::getInstance();
    const LandSave* save = land ? land->Save.get() : nullptr;
    if (!entity || !profile || !save)
        return false;
    return entity->GetPrice() <= profile->GetCurrencyAmountForEntity(entity) && save->AreDecorRequirementsMet(entity) &&
           save->HasDecorResources(entity);
}

void CastleEntityTableCell::SetCastleEntity(CastleEntityDefinition* entity)
{
    // Count and usable state are read only when the entity changes. Setting null first empties the
    // cell, so that setting the same entity again rebuilds it.
    if (entity == mpCastleEntity)
        return;
    mpCastleEntity = entity;
    removeAllChildrenWithCleanup(true);
    // The children belong to the node tree and have just been removed, so these pointers must not
    // outlive them. SetSelected and CountCorners rely on null meaning that nothing is there.
    mpFrame = nullptr;
    mpPicture = nullptr;
    mpSelectionBorder = nullptr;
    mpCountLabel = nullptr;
    mpCountBar = nullptr;
    msCornerFrame.clear();
    if (!entity)
        return;

    const LandSave* save = mpLand ? mpLand->Save.get() : nullptr;
    miBuiltCount = save ? save->GetDecorCount(entity->id) : 0;
    mbUsable = IsUsable(mpLand, entity);
    const kiln::Size size = getContentSize();
    const kiln::Vec2 centre(size.width / 2, size.height / 2);

    mpFrame = mbUsable ? MWScale9Node::create("tile_01_01.png", "tile_01_02.png", "tile_01_03.png",
                                              kiln::Size(size.width - 3, size.height - 3))
                       : MWScale9Node::create("tile_02_01.png", "tile_02_02.png", "tile_02_03.png",
                                              kiln::Size(size.width - 3, size.height - 3));
    if (mpFrame) {
        mpFrame->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        mpFrame->setPosition(centre);
        addChild(mpFrame, -2);
    }

    // An entity that requires resources is a castle stage: it gets a blueprint behind its picture
    // and no corners.
    const bool stage = !entity->requiredResources.empty();
    EntityGraphicalRepresentation* picture = nullptr;
    if (!stage) {
        picture = EntityGraphicalRepresentation::create(entity);
    } else {
        if (kiln::Sprite* blueprint = kiln::Sprite::createWithSpriteFrameName("blueprint_bg.png")) {
            blueprint->setPosition(centre);
            addChild(blueprint);
        }
        picture = EntityGraphicalRepresentation::createWithName(entity->graphicsName + "_blueprint.png");
    }
    if (picture) {
        const kiln::Size p = picture->getContentSize();
        float scale = 1;
        // Shrinks the picture to fit 90 percent of the cell and never enlarges it. In a cell of
        // 100 by 120, a picture of 180 by 90 gets min(90 / 180, 90 / 90) = 0.5, while one of 50 by
        // 50 stays at 1.
        if (p.width > 0 && p.height > 0)
            scale = std::min(std::min(p.width, 0.9f * size.width) / p.width,
                             std::min(p.height, 0.9f * size.height) / p.height);
        // A mirrored graphic stays mirrored.
        picture->setScaleX(std::copysign(scale, picture->getScaleX()));
        picture->setScaleY(std::copysign(scale, picture->getScaleY()));
        picture->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        picture->setOpacity(229);
        picture->setPosition(centre);
        addChild(picture);
        mpPicture = picture;
    }

    mpSelectionBorder = MWScale9Node::create("tile_border_01.png", "tile_border_02.png", nullptr, size);
    if (mpSelectionBorder) {
        // A newly set entity starts without its border, until SetSelected is called.
        mpSelectionBorder->setVisible(false);
        addChild(mpSelectionBorder, -2);
    }

    char text[32];
    std::snprintf(text, sizeof text, "%i", miBuiltCount);
    mpCountLabel = CreateKitLabel(text, kFontConfig24Bold, 1, 0);
    mpCountLabel->setColor(kiln::Color3B(242, 189, 47));
    if (miBuiltCount == 0)
        mpCountLabel->setOpacity(76);
    mpCountBar = MWScaleBar::create("tile_counter_01.png", "tile_counter_02.png",
                                    mpCountLabel->getContentSize().width + 4);
    if (mpCountBar) {
        const kiln::Size bar = mpCountBar->getContentSize();
        // The bar grows with the digits, but its right edge stays 10 from the cell's: in a cell
        // 100 wide, a bar of 24 starts at 66.
        mpCountBar->setPosition(size.width - 10 - bar.width, 10);
        addChild(mpCountBar, 1);
        mpCountLabel->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        mpCountLabel->setPosition(bar.width / 2, bar.height / 2);
        mpCountBar->addChild(mpCountLabel, 2);
    }

    if (!stage && mpPicture) {
        const kiln::Size p = mpPicture->getContentSize();
        msCornerFrame = mbUsable ? "shop_corner.png" : "shop_corner_02.png";
        const char* frame = msCornerFrame.c_str();
        struct Corner {
            kiln::Vec2 anchor;
            kiln::Vec2 at;
            bool flipX;
            bool flipY;
        };
        // One ornament picture serves all four corners by flipping. The positions use the
        // picture's unscaled size because the ornaments are its children and so scale and mirror
        // with it.
        const Corner corners[] = {{kiln::Vec2(0, 1), kiln::Vec2(0, p.height), false, false},
                                  {kiln::Vec2(1, 1), kiln::Vec2(p.width, p.height), true, false},
                                  {kiln::Vec2(0, 0), kiln::Vec2(0, 0), false, true},
                                  {kiln::Vec2(1, 0), kiln::Vec2(p.width, 0), true, true}};
        for (const Corner& corner : corners) {
            kiln::Sprite* sprite = kiln::Sprite::createWithSpriteFrameName(frame);
            if (!sprite)
                continue;
            sprite->setAnchorPoint(corner.anchor);
            sprite->setPosition(corner.at);
            sprite->setFlippedX(corner.flipX);
            sprite->setFlippedY(corner.flipY);
            mpPicture->addChild(sprite, 0x7fffffff, kCastleCellCornerTag);
        }
    }
}

void CastleEntityTableCell::SetSelected(bool selected)
{
    mbSelected = selected;
    if (mpSelectionBorder)
        mpSelectionBorder->setVisible(selected);
}

// Gives 0 for a castle stage or a cell without a picture, otherwise at most 4.
int CastleEntityTableCell::CountCorners() const
{
    if (!mpPicture)
        return 0;
    int count = 0;
    for (kiln::Node* child : mpPicture->getChildren())
        if (child->getTag() == kCastleCellCornerTag)
            ++count;
    return count;
}
