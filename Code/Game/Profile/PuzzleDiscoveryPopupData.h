#pragma once
// What the puzzle-discovery popup (type 16) shows: the puzzle, whether it
// came as a reward (1) or from a bush (0), and where it came from.
#include <string>

#include "UI/MWPopup.h"

class PuzzleDefinition;

class PuzzleDiscoveryPopupData : public PopupData {
public:
    PuzzleDiscoveryPopupData(PuzzleDefinition* puzzle, int fromReward, std::string source)
        : Puzzle(puzzle), FromReward(fromReward), Source(std::move(source))
    {
    }

    PuzzleDefinition* Puzzle;
    int FromReward;
    std::string Source;
};
