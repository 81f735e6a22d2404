#pragma once
// The village popups' own sheet (the paint popup's part icons and add-colour
// button, the building menu's buttons, the end-of-village wagon and counter
// bar; tools/make_village_gui_sheet.py draws it), loaded once by whatever
// shows one of its frames first.
#include "kiln/2d/SpriteFrameCache.h"

inline void LoadVillageGuiSheet()
{
    kiln::SpriteFrameCache* frames = kiln::SpriteFrameCache::getInstance();
    if (frames && !frames->getSpriteFrameByName("add_color_btn.png"))
        frames->addSpriteFramesWithFile("Atlases/village_gui.plist");
}
