// Which treasure list the map or chest on the board belongs to: the tools
// that finish a treasure name the list they work for.
#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "Data/PuzzleDefinition.h"

int Board::GetCurrentTreasureNumber() const
{
    // Maps stand in group list + 1000 x board kind, their chests 100 above.
    const Puzzle* piece = mMapPiece ? mMapPiece : mChestPiece;
    const PuzzleDefinition* definition = piece ? piece->GetDefinition() : nullptr;
    if (!definition)
        return -1;
    int list = definition->groupId - 1000 * mBoardKind;
    if (PuzzleDefinition::IsTreasureChest(definition->id))
        list -= 100;
    return list;
}
