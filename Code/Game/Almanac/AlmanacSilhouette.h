#pragma once
// The almanac draws what the player has not found yet as a silhouette: the
// game's "ShapeShader" program in a parchment colour.
#include "kiln/math/Color.h"

namespace kiln {
class Node;
}

void DrawAsAlmanacSilhouette(kiln::Node* node, kiln::Color3B colour);
