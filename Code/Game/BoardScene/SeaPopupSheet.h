#pragma once
// The sheet of the popups that lead onto the sea (the ship's hull, the
// harbour bar and its ship, the palm and helm icons, the load and moves
// badges; tools/make_sea_popup_sheet.py draws it), loaded once by whatever
// shows one of its frames first. The board scene's sheet comes with it: the
// popups share its inner frames and tier icons.
#include "BoardScene/BoardGuiSheet.h"
#include "kiln/2d/SpriteFrameCache.h"

inline void LoadSeaPopupSheet()
{
    LoadBoardGuiSheet();
    kiln::SpriteFrameCache* frames = kiln::SpriteFrameCache::getInstance();
    if (frames && !frames->getSpriteFrameByName("helm_icon.png"))
        frames->addSpriteFramesWithFile("Atlases/sea_popup.plist");
}
