#pragma once
// A chain the board's own rules accept, found as a player would: cells in
// the order a finger passes them, through the board's candidate rule.
#include <functional>
#include <utility>
#include <vector>

#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "Data/PuzzleDefinition.h"

namespace gametest {

// The cells, in the order a finger passes them, of the first chain that
// starts on a piece `startsOn` takes, goes on through the board's candidates
// that `joins` takes, and is `complete`; empty when the board shows none.
inline std::vector<std::pair<int, int>> searchChain(Board* board, const std::function<bool(Puzzle*)>& startsOn,
                                                    const std::function<bool(Puzzle*)>& joins,
                                                    const std::function<bool(const std::vector<Puzzle*>&)>& complete)
{
    std::vector<Puzzle*> chain;
    std::function<bool()> extend = [&]() -> bool {
        if (complete(chain))
            return true;
        for (Puzzle* next : board->GetChainCandidates(chain))
            if (joins(next)) {
                chain.push_back(next);
                if (extend())
                    return true;
                chain.pop_back();
            }
        return false;
    };
    for (int c = 0; c < board->GetColumnCount(); ++c)
        for (int r = 0; r < board->GetRowCount(); ++r) {
            Puzzle* start = board->GetPuzzle(c, r);
            if (!start || !startsOn(start))
                continue;
            chain = {start};
            if (extend()) {
                std::vector<std::pair<int, int>> cells;
                for (Puzzle* piece : chain)
                    cells.emplace_back(piece->GetColumn(), piece->GetRow());
                return cells;
            }
        }
    return {};
}

// The columns and rows of the first chain found (starting on a piece the
// filter takes, when given); empty when the board offers none.
inline std::vector<std::pair<int, int>> findChain(Board* board, const std::function<bool(Puzzle*)>& startsOn = nullptr)
{
    return searchChain(
        board,
        [&](Puzzle* start) {
            return start->IsOrdinaryPiece() && start->GetMinimumChainLength() >= 2 && (!startsOn || startsOn(start));
        },
        [](Puzzle*) { return true; },
        [board](const std::vector<Puzzle*>& chain) {
            return static_cast<int>(chain.size()) >= board->GetRequiredChainLength(chain);
        });
}

// The cells of a chain of `length` pieces of one kind, in the order a finger
// passes them, through the board's own rule; empty when the board shows none.
inline std::vector<std::pair<int, int>> findChainOfKind(Board* board, int kind, size_t length)
{
    const auto ofTheKind = [kind](Puzzle* piece) { return piece->GetPuzzleId() == kind; };
    return searchChain(board, ofTheKind, ofTheKind,
                       [length](const std::vector<Puzzle*>& chain) { return chain.size() >= length; });
}

// Whether a chain of the piece's kind brings a resource home, as its bubble
// on the board tells the player.
inline bool yieldsAResource(Puzzle* piece)
{
    const PuzzleDefinition* definition = piece ? piece->GetDefinition() : nullptr;
    return definition && definition->resourceId >= 0 && definition->GetPiecesPerResource() > 0;
}

// A chain of pieces that bring a resource where the board shows one (what a
// player plays a farm for): first of a kind whose shortest chain already
// brings one, then of any kind that brings one, else the first chain; empty
// when the board offers none.
inline std::vector<std::pair<int, int>> findHarvestChain(Board* board)
{
    std::vector<std::pair<int, int>> chain = findChain(board, [](Puzzle* piece) {
        return yieldsAResource(piece) && piece->GetDefinition()->GetPiecesPerResource() <= piece->GetMinimumChainLength();
    });
    if (chain.empty())
        chain = findChain(board, yieldsAResource);
    return chain.empty() ? findChain(board) : chain;
}

// What a player plays when playing a board through: a harvest chain
// (findHarvestChain), else a piece that collects alone (a gift basket) as
// a chain of one tap; empty when the board offers neither.
inline std::vector<std::pair<int, int>> findAnyPlay(Board* board)
{
    std::vector<std::pair<int, int>> chain = findHarvestChain(board);
    if (!chain.empty())
        return chain;
    return searchChain(
        board, [](Puzzle* start) { return start->IsOrdinaryPiece() && start->GetMinimumChainLength() == 1; },
        [](Puzzle*) { return false; },
        [board](const std::vector<Puzzle*>& cells) {
            return static_cast<int>(cells.size()) >= board->GetRequiredChainLength(cells);
        });
}

} // namespace gametest
