#pragma once
// What the kingdom map's spot, road, barrier and village nodes share: an
// entry of the layout placed on a node, which then fades as one.
#include <string>

#include "Kingdom/LandLayout.h"

namespace kiln {
class Node;
} // namespace kiln

// Applies the entry's transformation, then anchor (0.5, 0.5) and cascading
// opacity.
void applyLandEntry(kiln::Node* node, const LandLayout::Entry& entry);
// A sprite of the named frame (the engine's placeholder for a missing one)
// at the node's origin, anchor (0, 0), added as a child.
kiln::Node* addLandEntrySprite(kiln::Node* node, const std::string& frameName);
// An animation of "Animations/" + name playing "01" in a loop, or null when
// the file is missing.
kiln::Node* createLandAnimation(const std::string& samName);
