#pragma once
// The castle shop's and the trade port's own sheet (castle blueprints, the
// shop tiles' corners, the trade popup's band, the port icon;
// tools/make_castle_trade_sheet.py draws it), loaded once by whatever shows
// one of its frames first.
#include "kiln/2d/SpriteFrameCache.h"

inline void LoadCastleTradeSheet()
{
    kiln::SpriteFrameCache* frames = kiln::SpriteFrameCache::getInstance();
    if (frames && !frames->getSpriteFrameByName("shop_corner.png"))
        frames->addSpriteFramesWithFile("Atlases/castle_trade.plist");
}
