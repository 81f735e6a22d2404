#pragma once
// The board scene's furniture sheet (the side panel's background, the
// almanac button's plate, the flying calendar page; drawn by
// tools/make_board_scene_sheet.py), loaded once by the first board scene.
#include "kiln/2d/SpriteFrameCache.h"

inline void LoadBoardSceneSheet()
{
    kiln::SpriteFrameCache* frames = kiln::SpriteFrameCache::getInstance();
    if (frames && !frames->getSpriteFrameByName("sidebar_background_01.png"))
        frames->addSpriteFramesWithFile("Atlases/board_scene.plist");
}
