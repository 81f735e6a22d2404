#pragma once
// A chain the board's own rules accept, found as a player would: cells in
// the order a finger passes them, through the board's candidate rule.
#include <functional>
#include <utility>
#include <vector>

#include "Board/Board.h"
#include "Board/Puzzle.h"

namespace gametest {

// The columns and rows of the first chain found (starting on a piece the
// filter takes, when given); empty when the board offers none.
inline std::vector<std::pair<int, int>> findChain(Board* board, const std::function<bool(Puzzle*)>& startsOn = nullptr)
{
    std::vector<Puzzle*> chain;
    std::function<bool()> extend = [&]() -> bool {
        if (static_cast<int>(chain.size()) >= board->GetRequiredChainLength(chain))
            return true;
        for (Puzzle* next : board->GetChainCandidates(chain)) {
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
            if (!start || !start->IsOrdinaryPiece() || start->GetMinimumChainLength() < 2 || (startsOn && !startsOn(start)))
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

} // namespace gametest
