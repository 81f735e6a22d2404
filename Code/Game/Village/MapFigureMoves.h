#pragma once
// What the figures of the village map share: the moves along a map path's
// segments and the squash-and-stretch bounce when they set off.
#include "kiln/2d/ActionInterval.h"

struct MapPathSegment;
namespace kiln {
class Node;
}

namespace MapFigureMoves {

// A move to the segment's end through its control point, at speed points a second.
kiln::FiniteTimeAction* AlongSegment(const MapPathSegment& segment, float speed);
// Squashed at once, then five steps of 0.1 s back to the scale.
void Bounce(kiln::Node* node, float scale);

} // namespace MapFigureMoves
