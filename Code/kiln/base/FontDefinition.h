#pragma once
// Text alignments and the description of a system-font text that labels hand
// to the platform's text renderer.
#include <string>

#include "kiln/math/Color.h"
#include "kiln/math/Geometry.h"

namespace kiln {

enum class TextHAlignment { LEFT = 0, CENTER = 1, RIGHT = 2 };

enum class TextVAlignment { TOP = 0, CENTER = 1, BOTTOM = 2 };

struct FontDefinition {
    std::string fontName;
    int fontSize = 0;
    TextHAlignment alignment = TextHAlignment::CENTER;
    TextVAlignment vertAlignment = TextVAlignment::TOP;
    // Zero in a dimension leaves the text unbounded in that direction.
    Size dimensions;
    Color3B fontFillColor = Color3B::WHITE;

    bool shadowEnabled = false;
    Size shadowOffset;
    float shadowBlur = 0.0f;
    float shadowOpacity = 0.0f;

    bool strokeEnabled = false;
    Color3B strokeColor = Color3B::BLACK;
    float strokeSize = 0.0f;
};

} // namespace kiln
