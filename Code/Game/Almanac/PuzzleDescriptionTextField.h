#pragma once
// The short description of a puzzle kind (the village's inventory panel):
// its name over its description.
#include "UI/ScrollableTextField.h"

class PuzzleDefinition;

class PuzzleDescriptionTextField : public ScrollableTextField {
public:
    static PuzzleDescriptionTextField* create(PuzzleDefinition* puzzle, const kiln::Size& viewSize);
    kiln::Node* CreateContentNode() override;

private:
    PuzzleDefinition* mpPuzzle = nullptr;
};
