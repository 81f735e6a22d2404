/*
 * Keeps a fixed set of sprites and binds them to new ids whenever the row is reused. Shown
 * pictures are packed from the left, and a slot's tag carries its id for the hit tests to read
 * back. The slots are made in init, so SetIds has nothing to fill before it.
 */
#include "Almanac/AlmanacSlotRow.h"

#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrameCache.h"

bool AlmanacSlotRow::init(ssize_t idx)
{
    if (!kiln::Node::init())
        return false;
    setIdx(idx);
    for (int i = 0; i < kSlots; ++i) {
        kiln::Sprite* slot = kiln::Sprite::create();
        slot->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        // Slots are 80 wide with gaps of 10: the centres lie at 40, 130, 220, 310 and 400.
        slot->setPosition(kiln::Vec2(static_cast<float>(i) * 10 + (static_cast<float>(i) + 0.5f) * 80, 40));
        addChild(slot);
        mvSlots.push_back(slot);
    }
    return true;
}

void AlmanacSlotRow::SetIds(const std::vector<int>& ids)
{
    size_t k = 0;
    for (int id : ids) {
        const std::string frameName = FrameOf(id);
        // An id without a frame name uses up no slot, so the next picture closes the gap.
        if (frameName.empty() || k >= mvSlots.size())
            continue;
        kiln::Sprite* slot = mvSlots[k];
        if (kiln::SpriteFrame* frame = kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName))
            slot->setSpriteFrame(frame);
        const kiln::Size size = slot->getContentSize();
        // Each axis is scaled on its own to 80: a 160 x 100 frame gets 0.5 and 0.8. An empty size
        // keeps 1 to avoid dividing by zero.
        slot->setScaleX(size.width > 0 ? 80 / size.width : 1.0f);
        slot->setScaleY(size.height > 0 ? 80 / size.height : 1.0f);
        slot->setVisible(true);
        slot->setTag(id);
        ++k;
    }
    // Hides what a fuller earlier binding left behind; SlotAt skips hidden slots, so their old
    // tags are not returned.
    for (; k < mvSlots.size(); ++k)
        mvSlots[k]->setVisible(false);
}

const kiln::Sprite* AlmanacSlotRow::SlotAt(const kiln::Vec2& pointInRow) const
{
    for (const kiln::Sprite* slot : mvSlots)
        if (slot->isVisible() && slot->getBoundingBox().containsPoint(pointInRow))
            return slot;
    return nullptr;
}

int AlmanacSlotRow::GetIdAt(const kiln::Vec2& pointInRow) const
{
    const kiln::Sprite* slot = SlotAt(pointInRow);
    return slot ? slot->getTag() : -1;
}

// A miss gives the point itself back, so the caller still has a position to use.
kiln::Vec2 AlmanacSlotRow::GetCenterAt(const kiln::Vec2& pointInRow) const
{
    const kiln::Sprite* slot = SlotAt(pointInRow);
    return slot ? slot->getPosition() : pointInRow;
}
