#pragma once
// How far the player is with something the almanac shows as a picture: the
// picture fills from the bottom in a darker parchment brown, with the
// percentage written on it (the whole percent, never rounded up).
#include <string>

#include "Localisation/LocalisationManager.h"
#include "kiln/math/Vec2.h"

namespace kiln {
class Label;
class ProgressTimer;
class Sprite;
} // namespace kiln

struct AlmanacProgressFill {
    kiln::Label* label = nullptr;
    kiln::ProgressTimer* fill = nullptr;
};

// The label (z 2) and the fill (z 1) added to the picture at its centre; the
// fill is a second sprite of the frame. Tags of -1 leave the nodes untagged.
AlmanacProgressFill AddAlmanacProgressFill(kiln::Sprite* picture, const std::string& frame, float percent,
                                           FontConfigType font, const kiln::Vec2& labelAnchor, int labelTag = -1,
                                           int fillTag = -1);
// "37%" for 37.9: the percentage as the almanac writes it.
std::string AlmanacPercentText(float percent);
