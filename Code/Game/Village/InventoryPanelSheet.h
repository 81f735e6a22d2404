#pragma once
// The inventory panel's own sheet (the next-puzzle bar, the castle mark and
// the resources' icons; tools/make_inventory_panel_sheet.py draws it), loaded
// once by whatever shows one of its frames first: a resource's icon may be
// asked for in a village before any board has been shown.
#include "kiln/2d/ProgressTimer.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrameCache.h"

inline void LoadInventoryPanelSheet()
{
    kiln::SpriteFrameCache* frames = kiln::SpriteFrameCache::getInstance();
    if (frames && !frames->getSpriteFrameByName("progress_bar_07.png"))
        frames->addSpriteFramesWithFile("Atlases/inventory_panel.plist");
}

// A left-to-right bar of the panel's counters, filled by percentage.
inline kiln::ProgressTimer* CreateInventoryBar(const char* frame)
{
    kiln::ProgressTimer* bar = kiln::ProgressTimer::create(kiln::Sprite::createWithSpriteFrameName(frame));
    if (!bar)
        return nullptr;
    bar->setType(kiln::ProgressTimer::Type::BAR);
    bar->setBarChangeRate(kiln::Vec2(1, 0));
    bar->setMidpoint(kiln::Vec2(0, 0.5f));
    bar->setAnchorPoint(0.5f, 0.5f);
    return bar;
}
