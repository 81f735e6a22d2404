#pragma once
// Texts and labels of the UI kit: through the localisation manager when it
// exists, otherwise (tools, tests of single widgets) the key itself and a
// system-font label of the configuration's size.
#include <string>

#include "Localisation/LocalisationManager.h"

namespace kiln {
class Label;
}

std::string KitText(const char* key);
// alignment 0 left, 1 centre, 2 right; maxLineWidth 0: no wrapping.
kiln::Label* CreateKitLabel(const std::string& text, FontConfigType font, int alignment, unsigned int maxLineWidth);
