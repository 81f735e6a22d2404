#pragma once
// A heading over a paragraph, both wrapped at the width, in the almanac's
// brown, laid out upwards from (0, 0): the body of the almanac's short
// scrolling texts.
#include <string>

namespace kiln {
class Node;
}

kiln::Node* CreateAlmanacHeadingOverText(const std::string& heading, const std::string& text, float width);
