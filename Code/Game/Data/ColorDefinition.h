#pragma once
// A paint colour (Config/colors.csv) or a coat-of-arms colour
// (Config/coat_colors.csv).
#include "kiln/math/Color.h"

struct ColorDefinition {
    int id = 0;
    int unlockKey = 0;
    int sortOrder = 0;
    bool offeredFromStart = false;
    kiln::Color3B color;
};
