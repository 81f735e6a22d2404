// Covered pieces: on the farm a piece may stand on a background piece
// (kind 263). A chain that starts on such a piece may go on over background
// pieces; while it does, every background piece trades places with the piece
// standing on it, so the finger finds the background pieces in the cells.
// When the touch ends they trade back before the chain is collected.
#include <algorithm>

#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "Data/PuzzleDefinition.h"

namespace {
constexpr int kBackgroundPiece = 263;
} // namespace

void Board::SwapCoveredPuzzles(Puzzle* piece)
{
    if (piece && mSwappedPieces.empty()) {
        if (piece->GetPuzzleId() != kBackgroundPiece)
            return;
        for (int c = 0; c < GetColumnCount(); ++c)
            for (int r = 0; r < GetRowCount(); ++r) {
                Puzzle* above = GetPuzzle(c, r);
                if (!above || above->GetPuzzleId() == kBackgroundPiece)
                    continue;
                Puzzle* under = above->GetPartner();
                if (!under)
                    continue;
                // We hold the piece that leaves its cell until it comes back.
                above->retain();
                StorePuzzle(under, c, r);
                above->SetPartner(nullptr);
                under->SetPartner(above);
                mSwappedPieces.push_back(above);
            }
        return;
    }
    if (piece || mSwappedPieces.empty())
        return;
    for (Puzzle* above : mSwappedPieces) {
        const int c = above->GetColumn();
        const int r = above->GetRow();
        if (Puzzle* now = GetPuzzle(c, r)) {
            now->ChangeVisualState(Puzzle::Normal);
            now->SetPartner(nullptr);
            above->SetPartner(now);
            now->SetCell(c, r);
        }
        StorePuzzle(above, c, r);
        above->release();
    }
    mSwappedPieces.clear();
}

void Board::addTemporaryConnection(Puzzle* on, int kind)
{
    PuzzleDefinition* definition = on ? on->GetDefinition() : nullptr;
    if (!definition)
        return;
    definition->connections.AddTemporaryPuzzleId(kind);
    if (std::find(mTemporaryConnections.begin(), mTemporaryConnections.end(), definition) ==
        mTemporaryConnections.end())
        mTemporaryConnections.push_back(definition);
}

void Board::removeTemporaryConnection(Puzzle* on, int kind)
{
    if (PuzzleDefinition* definition = on ? on->GetDefinition() : nullptr)
        definition->connections.RemoveTemporaryPuzzleId(kind);
}

void Board::clearTemporaryConnections()
{
    // The entries belong to the kinds' shared records: none may outlive the
    // chain, or every later chain of the kind would accept the covered kind.
    for (PuzzleDefinition* definition : mTemporaryConnections)
        definition->connections.ClearTemporary();
    mTemporaryConnections.clear();
}
