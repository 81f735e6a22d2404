#pragma once
// The inventory panel's own sheet (the next-puzzle bar, the castle mark and
// the resources' icons; tools/make_inventory_panel_sheet.py draws it), loaded
// once by whatever shows one of its frames first.
#include "kiln/2d/SpriteFrameCache.h"

inline void LoadInventoryPanelSheet()
{
    kiln::SpriteFrameCache* frames = kiln::SpriteFrameCache::getInstance();
    if (frames && !frames->getSpriteFrameByName("progress_bar_07.png"))
        frames->addSpriteFramesWithFile("Atlases/inventory_panel.plist");
}
