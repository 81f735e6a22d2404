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
// The text of a key that follows a count, in the form the language gives
// that count ("1 village", "2 villages"; Russian "в 1 деревне", "в 5 деревнях").
std::string KitTextForCount(const char* key, long long count);
// "(30 left)": the count between "ch_left_1" and "ch_left_2", which is a
// word of its own ("left)", "übrig)").
std::string KitLeftText(long long count);
// alignment 0 left, 1 centre, 2 right; maxLineWidth 0: no wrapping.
kiln::Label* CreateKitLabel(const std::string& text, FontConfigType font, int alignment, unsigned int maxLineWidth);
