#pragma once
// The almanac's texts: a text of the table (its key when there is no table)
// and a label in one of the game's fonts and the almanac's inks.
#include <string>

#include "Localisation/LocalisationManager.h"
#include "kiln/math/Color.h"

namespace kiln {
class Label;
}

std::string AlmanacText(const std::string& key);
// Never null: an empty label when the fonts are not there.
kiln::Label* CreateAlmanacLabel(const std::string& text, FontConfigType font, const kiln::Color3B& colour,
                                kiln::TextHAlignment alignment = kiln::TextHAlignment::LEFT, unsigned int wrap = 0);
