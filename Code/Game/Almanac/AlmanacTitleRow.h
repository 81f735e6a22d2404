#pragma once
// The heading of a friend's page: the text between two flourishes (the
// second one mirrored), anchored at its top centre.
#include <string>

namespace kiln {
class Node;
}

kiln::Node* CreateAlmanacTitleRow(const std::string& textKey);
