// The castaway (--player castaway): a player who sails the first village's
// seas before its story ends, as the sailor does, and every sea after, and
// plays them to leave the ship with no way out. A voyage needs an isle or a
// chest beside the ship, and every cell a voyage leaves is dealt anew; so
// the castaway spends the isles' moves first, on chains through the islands
// beside the ship (their cells dealt anew, now and then with a coin, a
// rune, a whirl or a pirate), and, once none is left there, on chains away
// from it, keeping the voyages; with the isles spent each voyage but the
// last sails where the fewest isles and chests would lie beside the ship.
// With the last isle's move spent and voyages left, a ship with nothing it
// can sail to is stuck: the sea clears the water round it.
#include "playthrough/Player.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>

#include "Board/Board.h"
#include "Board/BoardState.h"
#include "Board/Puzzle.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/SeaMovesBar.h"
#include "Data/PuzzleDefinition.h"
#include "Data/VillageDefinition.h"

namespace playthrough {

namespace {

constexpr int kFirstVillage = 1;
// The longest voyage the castaway looks at (a few cells bring the ship
// anywhere near).
constexpr size_t kLongestVoyage = 5;
constexpr long kVoyageBudget = 20000;
// The steps a chain drawn stays tried for (one the board did not take).
constexpr int kTriedFor = 50;

using Cell = std::pair<int, int>;

bool beside(const Cell& a, const Cell& b)
{
    return a != b && std::abs(a.first - b.first) <= 1 && std::abs(a.second - b.second) <= 1;
}

} // namespace

// The sea stuck, as the player sees it: no chain takes, and the board
// clears the water round its ship (the board's stuck state tells the log
// when, as the pieces do not stay to be read).
void Player::castawaySeesTheSeaBlocked(BoardScene* scene, Board* board)
{
    if (castaway_.strandedSeen || scene->GetBoardType() != BOARD_TYPE_SEA ||
        board->GetState() != BOARD_STATE_NO_MORE_MOVES)
        return;
    castaway_.strandedSeen = true;
    log("the sea has no chain left: it clears the water round the ship");
    milestones_.push_back("a sea without a chain (step " + std::to_string(steps_) + ")");
}

bool Player::strandTheShip(BoardScene* scene, Board* board)
{
    // The caravan's seas are sailed for their goals, as every player does.
    if (scene->GetBoardType() != BOARD_TYPE_SEA || (scene->GetRules() && scene->GetRules()->BoardMode == kCaravanBoardMode))
        return false;
    if (castaway_.board != scene) {
        castaway_.board = scene;
        if (isFirstVillagesSeaBeforeItsEnd(scene))
            ++sailor_.seasBeforeTheEnd;
    }
    auto* bar = gametest::ScreenReader::firstShownOfClass<SeaMovesBar>(scene);
    const int isles = bar ? countShown(bar->GetIsleLabel()) : -1;
    const int voyagesLeft = bar ? countShown(bar->GetWheelLabel()) : -1;
    const std::map<Cell, Puzzle*> byCell = drawnByCell(board);
    Puzzle* ship = nullptr;
    std::set<Puzzle*> drawn;
    for (const auto& [cell, piece] : byCell) {
        drawn.insert(piece);
        if (PuzzleDefinition::IsShip(piece->GetPuzzleId()))
            ship = piece;
    }
    if (!ship || !ship->GetDefinition())
        return false;
    // What the ship sails to: the isles of every tier (the groups it joins)
    // and the chests.
    const std::set<int>& joins = ship->GetDefinition()->connections.groupIds;
    const auto sailable = [&](const Puzzle* piece) {
        return PuzzleDefinition::IsTreasureChest(piece->GetPuzzleId()) ||
               (piece->GetDefinition() && joins.count(piece->GetDefinition()->groupId));
    };
    const Cell shipCell{ship->GetColumn(), ship->GetRow()};
    // The cells beside a cell the ship could sail to from it;
    // `filled` are cells an isle will fill (those a voyage leaves).
    const auto waysOut = [&](const Cell& at, const std::set<Cell>& filled) {
        std::set<Cell> ways;
        for (const auto& [cell, piece] : byCell)
            if (beside(cell, at) && (filled.count(cell) || (piece != ship && sailable(piece))))
                ways.insert(cell);
        return ways;
    };
    const std::set<Cell> around = waysOut(shipCell, {});

    if (isles < 0)
        return false;
    // The chains the board offers, the voyages apart: an island chain costs
    // an isle's move; the sea's coins and runes chain for nothing.
    std::vector<std::vector<Puzzle*>> islandChains;
    std::vector<std::vector<Puzzle*>> freeChains;
    for (std::vector<Puzzle*>& chain : findChains(board)) {
        Puzzle* first = chain.front();
        if (PuzzleDefinition::IsShip(first->GetPuzzleId()))
            continue;
        (sailable(first) ? islandChains : freeChains).push_back(std::move(chain));
    }
    const auto nearTheShip = [&](const std::vector<Puzzle*>& chain) {
        return std::any_of(chain.begin(), chain.end(), [&](const Puzzle* piece) {
            return beside({piece->GetColumn(), piece->GetRow()}, shipCell);
        });
    };
    // A chain drawn once on a board (by its start and length) is not drawn
    // again for a while: one the board did not take.
    const auto take = [&](const std::vector<Puzzle*>& chain, const std::string& why) {
        const std::string key = std::to_string(chain.front()->GetColumn()) + "," +
                                std::to_string(chain.front()->GetRow()) + "|" + std::to_string(chain.size()) + "@" +
                                std::to_string(steps_ / kTriedFor);
        if (!castaway_.tried.insert(key).second)
            return false;
        log(why);
        drawChain(board, chain);
        countOwnChain();
        return true;
    };
    // Nothing beside the ship to sail to: the coins' and runes' chains go
    // first, so that none is left once the isles are spent: those away from
    // the ship, then (while isles are left) those beside it, whose cells
    // are dealt anew for nothing.
    if (around.empty()) {
        for (const std::vector<Puzzle*>& chain : freeChains)
            if (!nearTheShip(chain) && take(chain, "a chain of the sea's coins or runes, away from the ship"))
                return true;
        for (const std::vector<Puzzle*>& chain : freeChains)
            if (isles > 0 && take(chain, "a chain of the sea's coins or runes beside the ship"))
                return true;
    }
    // A voyage to where the fewest ways out would lie beside the ship; one
    // that keeps a voyage for after it. The cells a voyage leaves are dealt
    // anew (an isle or not, by chance): each counts as a way out that may
    // not come, the isles and chests that stay as ways out that will.
    const auto sailWhereFewest = [&]() {
        if (voyagesLeft <= 1 || around.empty())
            return false;
        constexpr size_t kSure = 8; // a way out that stays outweighs the dealt ones
        std::vector<Puzzle*> chain{ship};
        std::vector<Puzzle*> best;
        size_t bestScore = SIZE_MAX;
        size_t bestWays = 0;
        long budget = 0;
        growChains(board, chain, drawn, [&](const std::vector<Puzzle*>& grown) {
            if (grown.size() >= 2 && static_cast<int>(grown.size()) >= board->GetRequiredChainLength(grown) &&
                !PuzzleDefinition::IsTreasureChest(grown.back()->GetPuzzleId())) {
                std::set<Cell> left{shipCell};
                for (size_t i = 1; i + 1 < grown.size(); ++i)
                    left.insert({grown[i]->GetColumn(), grown[i]->GetRow()});
                const Cell end{grown.back()->GetColumn(), grown.back()->GetRow()};
                std::set<Cell> ways = waysOut(end, left);
                ways.erase(end);
                size_t score = 0;
                for (const Cell& way : ways)
                    score += left.count(way) ? 1 : kSure;
                if (score < bestScore) {
                    bestScore = score;
                    bestWays = ways.size();
                    best = grown;
                }
            }
            return !(grown.size() >= kLongestVoyage || ++budget > kVoyageBudget);
        });
        return !best.empty() &&
               take(best, "the ship sails where " + std::to_string(bestWays) + " ways out would lie beside it");
    };
    // With the isles spent, each voyage but the last sails where the fewest
    // ways out would lie (until the sea has once been left without a chain).
    if (isles == 0)
        return !castaway_.strandedSeen && sailWhereFewest();

    // The isles' moves: through the islands beside the ship while any is
    // there, then away from it.
    const std::vector<Puzzle*>* pick = nullptr;
    int pickScore = 0;
    for (const std::vector<Puzzle*>& chain : islandChains) {
        int through = 0;
        for (const Puzzle* piece : chain)
            through += around.count({piece->GetColumn(), piece->GetRow()}) ? 1 : 0;
        const int score = around.empty() ? (nearTheShip(chain) ? 0 : 1) : through;
        if (score > pickScore) {
            pickScore = score;
            pick = &chain;
        }
    }
    if (!pick)
        return false;
    return take(*pick, around.empty() ? "an island chain away from the ship"
                                      : "an island chain through " + std::to_string(pickScore) + " of the ship's " +
                                            std::to_string(around.size()) + " ways out");
}

} // namespace playthrough
