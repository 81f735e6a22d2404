#pragma once
// The board scene's own interface sheet (counter badges, the bubble's body,
// the mine moves bar's pieces; tools/make_board_gui_sheet.py draws it),
// loaded once by whatever shows one of its frames first.
#include "kiln/2d/SpriteFrameCache.h"

inline void LoadBoardGuiSheet()
{
    kiln::SpriteFrameCache* frames = kiln::SpriteFrameCache::getInstance();
    if (frames && !frames->getSpriteFrameByName("counter_bg_01.png"))
        frames->addSpriteFramesWithFile("Atlases/board_gui.plist");
}
