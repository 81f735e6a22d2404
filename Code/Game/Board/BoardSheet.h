#pragma once
// The boards' sheet: the pieces' pictures, the chalk line, the frames and
// the ship (drawn by tools/make_board_art.py). Loaded by the first board,
// or by whatever shows a piece's picture before one: a challenge's icon,
// the enter popups' rows, the mine moves bar's tier markers, the book's
// pages.
#include "kiln/2d/SpriteFrameCache.h"

inline void LoadBoardSheet()
{
    kiln::SpriteFrameCache* frames = kiln::SpriteFrameCache::getInstance();
    if (frames && !frames->isFileLoaded("Atlases/board.plist"))
        frames->addSpriteFramesWithFile("Atlases/board.plist");
}
