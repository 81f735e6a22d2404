#pragma once
// The herald speaking an instruction text: his picture with a speech bubble
// holding the text, as one block of the given width.
#include <string>

#include "kiln/2d/Node.h"

class HeroldInstructions : public kiln::Node {
public:
    static HeroldInstructions* create(const std::string& text, float width);
    bool init(const std::string& text, float width);
};
