// The collier (--player collier): the lavaman's road (the mine's tier raised
// at its lift, its treasure, gas and lava left alone), but he loads all the
// food the lift takes (PlayEntries.cpp), digs on at the lift for many more
// boards once its village has ended, its fields played for the miners' food
// where the lift cannot be filled (PlayVillageExtras.cpp), and on a mine
// that shows lava and gas together he draws the chain that lets the gas fall
// nearest to the lava's sides: the cells on its left, its right and below
// it, which the lava reaches as it flows. Every piece of a column falls into
// the cells a chain empties below it, so the board after the chain is told
// from the board before it; he draws the chain (or the start of one, long
// enough to count) that leaves the most gas on the lava's sides, then the
// gas closest to them, and the road's own order among equals.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <set>

#include "playthrough/Player.h"

#include "Board/Board.h"
#include "Board/Puzzle.h"

namespace playthrough {

namespace {

constexpr int kGas = 36;
constexpr int kLava = 264;
// How far (in cells) a gas piece may lie from a lava piece's side for the
// collier to steer it: further off the next pieces dealt decide.
constexpr int kSteeredGap = 4;

struct Fall {
    // Each lava piece's cell and each gas piece's, once the chain's cells
    // have emptied and the pieces above them have fallen.
    std::vector<std::pair<int, int>> lava;
    std::vector<std::pair<int, int>> gas;
};

Fall fallAfter(const std::map<std::pair<int, int>, Puzzle*>& byCell, const std::set<const Puzzle*>& taken)
{
    Fall fall;
    std::map<int, int> fallenInColumn;
    // The cells in column order, bottom up: each piece falls by the cells
    // taken below it in its column.
    for (const auto& [cell, piece] : byCell) {
        const int column = cell.first;
        if (taken.count(piece)) {
            ++fallenInColumn[column];
            continue;
        }
        const std::pair<int, int> to{column, cell.second - fallenInColumn[column]};
        if (piece->GetPuzzleId() == kLava)
            fall.lava.push_back(to);
        else if (piece->GetPuzzleId() == kGas)
            fall.gas.push_back(to);
    }
    return fall;
}

// The gas on the lava's sides (each lava piece's counted: two lava pieces
// beside one gas piece each queue gas twice as well), and how far the gas
// lies from the sides in all (the two nearest for each lava piece).
std::pair<int, int> gasBySides(const Fall& fall)
{
    int beside = 0;
    int gaps = 0;
    for (const auto& [lc, lr] : fall.lava) {
        int onSides = 0;
        std::vector<int> near;
        for (const auto& [gc, gr] : fall.gas) {
            int gap = INT_MAX;
            if (std::abs(gc - lc) == 1)
                gap = std::abs(gr - lr);
            else if (gc == lc && gr < lr)
                gap = lr - gr - 1;
            if (gap == 0)
                ++onSides;
            if (gap <= kSteeredGap)
                near.push_back(gap);
        }
        beside += onSides;
        std::sort(near.begin(), near.end());
        for (size_t i = 0; i < 2; ++i)
            gaps += i < near.size() ? near[i] : kSteeredGap + 1;
    }
    return {beside, gaps};
}

} // namespace

void Player::steerTheGasToTheLava(Board* board, std::vector<std::vector<Puzzle*>>& chains)
{
    std::map<std::pair<int, int>, Puzzle*> byCell;
    int lava = 0;
    int gas = 0;
    for (Puzzle* piece : gametest::ScreenReader::shownOfClass<Puzzle>(board)) {
        if (piece->IsRemoved() || !piece->getParent())
            continue;
        byCell[{piece->GetColumn(), piece->GetRow()}] = piece;
        lava += piece->GetPuzzleId() == kLava;
        gas += piece->GetPuzzleId() == kGas;
    }
    if (lava == 0 || gas == 0 || chains.empty())
        return;
    // Each chain and each start of it long enough to count: a shorter one
    // empties fewer cells of a column.
    std::vector<std::vector<Puzzle*>> offered;
    for (const std::vector<Puzzle*>& chain : chains)
        for (size_t length = chain.size(); length >= 1; --length) {
            std::vector<Puzzle*> start(chain.begin(), chain.begin() + static_cast<long>(length));
            if (static_cast<int>(length) < board->GetRequiredChainLength(start))
                break;
            offered.push_back(std::move(start));
        }
    size_t best = 0;
    std::pair<int, int> bestScore{-1, 0};
    for (size_t i = 0; i < offered.size(); ++i) {
        const std::set<const Puzzle*> taken(offered[i].begin(), offered[i].end());
        const auto [beside, gaps] = gasBySides(fallAfter(byCell, taken));
        if (beside > bestScore.first || (beside == bestScore.first && gaps < bestScore.second)) {
            best = i;
            bestScore = {beside, gaps};
        }
    }
    const auto [besideNow, gapsNow] = gasBySides(fallAfter(byCell, {}));
    if (bestScore.first >= 2 && collier_.twoSidesNoted != board) {
        collier_.twoSidesNoted = board;
        log("the collier's chain lets gas fall on two of the lava's sides");
        milestones_.push_back("gas let fall on two sides of a mine's lava (step " + std::to_string(steps_) + ")");
    }
    // Nothing he can do brings the gas nearer: the road's own order.
    if (bestScore.first < 1 && bestScore.second >= gapsNow && besideNow == 0)
        return;
    std::vector<Puzzle*> chosen = offered[best];
    chains.insert(chains.begin(), std::move(chosen));
}

} // namespace playthrough
