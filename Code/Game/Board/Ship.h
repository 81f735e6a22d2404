#pragma once
// The player's ship on the sea board: a piece the board moves along ship
// chains and never collects. It sits in its own layer above the pieces, lights
// up whenever it returns to normal and, while a chest popup interrupts a
// voyage, holds the rest of the voyage's actions until the popup is gone.
#include <string>

#include "Board/Puzzle.h"
#include "kiln/base/Vector.h"

namespace kiln {
class FiniteTimeAction;
}
class PuzzleImageStates;

class Ship : public Puzzle {
public:
    // Null when the piece cannot be made (no definition).
    static Ship* create(PuzzleDefinition* definition, const std::string& imageName);
    ~Ship() override;

    void ChangeVisualState(int state) override;
    bool IsOrdinaryPiece() const override { return false; }
    int GetLayerKind() const override { return 9; }
    bool IsZOrderInUpperBand() const override;
    bool IsZOrderInLowerBand() const override;

    // Runs the held-back actions as one sequence and forgets them; nothing
    // when none wait.
    void RunPendingActions();
    // Replaces the held-back actions (the old ones are let go).
    void SetPendingActions(const kiln::Vector<kiln::FiniteTimeAction*>& actions);
    const kiln::Vector<kiln::FiniteTimeAction*>& GetPendingActions() const { return mPendingActions; }

    // The heading the ship shows (0 to 7, as the board's directions).
    void SetDirection(int direction);
    int GetDirection() const { return mDirection; }

private:
    explicit Ship(PuzzleDefinition* definition);

    kiln::Vector<kiln::FiniteTimeAction*> mPendingActions;
    // Headings for a ship picture whose kind carries no image states itself.
    PuzzleImageStates* mHeadingStates = nullptr;
    int mDirection = 1;
};
