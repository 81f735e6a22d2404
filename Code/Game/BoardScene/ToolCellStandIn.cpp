/*
 * Draws one tool as a coloured square with picture, count badge, lock shade and selected colour.
 * create fixes the size first, because SetEntity and ShowLock lay out their children from it. The
 * layers are ordered by z: back -1, picture 0, shade 1, badge 2, so a locked tool is dimmed while
 * its count stays readable.
 */
#include "BoardScene/ToolCellStandIn.h"

#include <algorithm>

#include "BoardScene/MWCounter.h"
#include "Data/EntityDefinition.h"
#include "kiln/2d/Layer.h"
#include "kiln/2d/Sprite.h"

namespace {
const kiln::Color4B kNormal(214, 180, 130, 255);
const kiln::Color4B kSelected(250, 226, 120, 255);
constexpr int kLockTag = 3;
} // namespace

ToolCellStandIn* ToolCellStandIn::create(const kiln::Size& size)
{
    auto* cell = new ToolCellStandIn();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->setContentSize(size);
    cell->mpBack = kiln::LayerColor::create(kNormal, size.width, size.height);
    cell->addChild(cell->mpBack, -1);
    cell->autorelease();
    return cell;
}

void ToolCellStandIn::SetEntity(EntityDefinition* tool, int owned)
{
    mpTool = tool;
    const kiln::Size size = getContentSize();
    if (tool)
        if (kiln::Sprite* picture = kiln::Sprite::createWithSpriteFrameName(tool->graphicsName + ".png")) {
            const kiln::Size p = picture->getContentSize();
            // Guards the division. In a cell 100 wide a 160 by 80 picture gets 80 / 160 = 0.5; a
            // 40 by 40 one would get 2 and is held at 1, so pictures are never enlarged.
            if (p.width > 0 && p.height > 0)
                picture->setScale(std::min(1.0f, (size.width - 20) / std::max(p.width, p.height)));
            picture->setPosition(size.width / 2, size.height / 2);
            addChild(picture, 0);
        }
    mpCount = MWCounter::create(owned, 0, MWCounter::DefaultFontConfig());
    if (mpCount) {
        mpCount->setAnchorPoint(kiln::Vec2(1, 0));
        mpCount->setPosition(size.width - 4, 4);
        addChild(mpCount, 2);
    }
}

void ToolCellStandIn::ShowLock()
{
    // A second shade on top of the first would darken the cell further.
    if (mbLocked)
        return;
    mbLocked = true;
    const kiln::Size size = getContentSize();
    auto* shade = kiln::LayerColor::create(kiln::Color4B(40, 30, 20, 140), size.width, size.height);
    addChild(shade, 1, kLockTag);
}

void ToolCellStandIn::RemoveCountBadges()
{
    if (mpCount)
        mpCount->removeFromParent();
    // The parent's reference may have been the last one, so the pointer must not outlive the
    // removal; HasCountBadge reads it too.
    mpCount = nullptr;
}

void ToolCellStandIn::SetSelected(bool selected)
{
    mbSelected = selected;
    if (mpBack)
        mpBack->setColor(kiln::Color3B(selected ? kSelected.r : kNormal.r, selected ? kSelected.g : kNormal.g,
                                       selected ? kSelected.b : kNormal.b));
}
