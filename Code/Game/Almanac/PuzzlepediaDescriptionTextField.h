#pragma once
// The text of the puzzlepedia's description page: a column of bulleted lines
// with the puzzle's experience, the puzzle it unlocks, its properties and
// its description texts ("unknown" while the player may not know it yet).
#include "UI/ScrollableTextField.h"

class PuzzleDefinition;

class PuzzlepediaDescriptionTextField : public ScrollableTextField {
public:
    static PuzzlepediaDescriptionTextField* create(PuzzleDefinition* puzzle, const kiln::Size& viewSize);
    kiln::Node* CreateContentNode() override;

    // Whether the texts are shown (the puzzle is discovered, or may be
    // bought now).
    static bool IsKnown(const PuzzleDefinition* puzzle);

private:
    PuzzleDefinition* mpPuzzle = nullptr;
};
