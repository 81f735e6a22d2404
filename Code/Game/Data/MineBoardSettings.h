#pragma once
// The parameters of one mine board.
#include <array>

struct MineBoardSettings {
    int PuzzleListId = -1;
    int MoreMovesPrice = 0;
    bool EntranceHidden = false;
    bool BoardSwitch = false;
    int Moves = -1;
    int MineExtraValue = -1;
    int EnterPrice = 0;
    int ChangeTierPrice = 0;
    int VisitMoves = 0;
    int VisitValue = 0;
    std::array<int, 4> TierCost{0, 0, 0, 0};
    std::array<int, 4> TierUnlocked{1, 0, 0, 0};

    // The moves of the current visit: what the enter popups chose (VisitMoves;
    // Moves stays the village's maximum), or the whole mine for a visit that
    // passed no popup (a fresh board from the main menu's road).
    int GetVisitMoves() const { return VisitMoves > 0 ? VisitMoves : (Moves > 0 ? Moves : 0); }

    // Locks always; unlocks only a tier that costs something. Tiers 0 to 3.
    void SetTierUnlocked(int tierIndex, int value)
    {
        if (tierIndex < 0 || tierIndex > 3)
            return;
        if (value == 0 || TierCost[static_cast<size_t>(tierIndex)] > 0)
            TierUnlocked[static_cast<size_t>(tierIndex)] = value;
    }
};
