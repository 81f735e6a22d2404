#pragma once
// The bulleted lines that describe a puzzle kind in words (the puzzlepedia's
// description and the daily reward's prize): kind 4 a text, 1 the puzzle it
// unlocks, 2 the experience it gives; "unknown" while the player may not
// know the puzzle yet.
#include <string>

namespace kiln {
class Node;
}

class PuzzleDefinition;

kiln::Node* CreatePuzzleInfoLine(int kind, const std::string& text, bool known, float width);
// The text key of one property bit; empty for a value that is not a bit.
std::string GetPuzzlePropertyTextKey(int propertyBit, const PuzzleDefinition* puzzle);
