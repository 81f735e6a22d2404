#pragma once
// Points, sizes and rectangles written as text, the way sprite-sheet property
// lists store them: "{x,y}", "{w,h}" and "{{x,y},{w,h}}". Numbers go through
// atof, so leading spaces are skipped and a piece that is not a number reads
// as 0. Malformed text gives the zero constant.
#include <string>
#include <vector>

#include "kiln/math/Geometry.h"

namespace kiln {

// Splits the first "{a,b}" of the text into its two pieces. Fails (leaving
// pieces empty) unless the braces enclose exactly two non-empty pieces with no
// nested brace.
bool splitWithForm(const std::string& text, std::vector<std::string>& pieces);

Vec2 PointFromString(const std::string& text);
Size SizeFromString(const std::string& text);
Rect RectFromString(const std::string& text);

} // namespace kiln
