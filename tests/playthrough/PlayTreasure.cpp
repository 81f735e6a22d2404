// The prospector (--player prospector): a player who plays the main road
// but looks at the treasure the fields and the mines deal. The first chest
// that shows on a board of the fields or of a mine she touches alone and
// holds a moment: its bubble shows the map that opens it (at sea the bubble
// shows the ship instead, which the skipper meets). And on a mine, while its
// map or chest lies in the way of its lava (in the lava's column or one
// beside it, no higher than the lava: the lava eats its way down a cell a
// move and burns what lies beside it) or beside its gas (a warned group goes
// off over its neighbours), she draws no chain that takes the map, the chest,
// the gas or the lava away, as long as the board offers another; and while
// lava is on a mine she leaves its gas there for the lava to meet.
#include <algorithm>
#include <cstdlib>

#include "playthrough/Player.h"

#include "Board/Board.h"
#include "Board/BoardState.h"
#include "Board/Puzzle.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/NextCollectibleBubble.h"
#include "Data/PuzzleDefinition.h"

namespace playthrough {

namespace {

constexpr int kEarth = 11;
// The chests touched alone at most before she gives up looking for the
// bubble, and how long each is held.
constexpr size_t kChestTries = 5;
constexpr double kChestHeld = 1.5;
constexpr double kBubbleLook = 0.3;
constexpr int kGas = 36;
constexpr int kLava = 264;

bool isTreasure(int kind)
{
    return PuzzleDefinition::IsTreasureMap(kind) || PuzzleDefinition::IsTreasureChest(kind);
}

} // namespace

bool Player::prospectOnTheBoard(BoardScene* scene, Board* board)
{
    if (prospector_.chestTouched || scene->GetBoardType() == BOARD_TYPE_SEA ||
        board->GetState() != BOARD_STATE_WAITING_FOR_INPUT)
        return false;
    for (Puzzle* piece : gametest::ScreenReader::shownOfClass<Puzzle>(board)) {
        if (piece->IsRemoved() || !piece->getParent() || !PuzzleDefinition::IsTreasureChest(piece->GetPuzzleId()))
            continue;
        // The same chest is touched once: a board that shows no bubble for
        // it (a lesson holds the board) waits for a later chest.
        if (!prospector_.chestsTried.insert(piece).second || prospector_.chestsTried.size() > kChestTries)
            continue;
        const bool mine = scene->GetBoardType() == BOARD_TYPE_MINE;
        const std::string what = mine ? "the mine's chest" : "the fields' chest";
        const kiln::Vec2 at = touchAlone(piece, what);
        wait(kBubbleLook);
        // Held there, the chest's bubble shows the map that opens it (held
        // on past a second, the pair gives way to the chain's own bubble).
        const bool shown = gametest::ScreenReader::firstShownOfClass<NextCollectibleBubble>(scene) != nullptr;
        wait(kChestHeld - kBubbleLook);
        if (shown) {
            prospector_.chestTouched = true;
            log("  its bubble shows");
            milestones_.push_back("a chest touched alone on " + std::string(mine ? "a mine" : "the fields") +
                                  ", its bubble shown (step " + std::to_string(steps_) + ")");
        } else {
            log("  no bubble shows for it");
        }
        touch(&kiln::GLViewProtocol::handleTouchesEnd, at);
        wait(0.5);
        return true;
    }
    return false;
}

void Player::leaveTheTreasureToTheMine(BoardScene* scene, Board* board, std::vector<std::vector<Puzzle*>>& chains)
{
    if (scene->GetBoardType() != BOARD_TYPE_MINE)
        return;
    std::vector<Puzzle*> treasure;
    std::vector<Puzzle*> lava;
    std::vector<Puzzle*> gas;
    for (Puzzle* piece : gametest::ScreenReader::shownOfClass<Puzzle>(board)) {
        if (piece->IsRemoved() || !piece->getParent())
            continue;
        const int kind = piece->GetPuzzleId();
        if (isTreasure(kind))
            treasure.push_back(piece);
        else if (kind == kLava)
            lava.push_back(piece);
        else if (kind == kGas)
            gas.push_back(piece);
        // A treasure she left that shows as earth now: the lava or the gas
        // took it.
        if (kind == kEarth && prospector_.left.count(piece) && prospector_.left[piece] == board) {
            prospector_.left.erase(piece);
            milestones_.push_back("a mine's treasure lost to its lava or gas (step " + std::to_string(steps_) + ")");
            log(std::string("the treasure ") + (playsTheLavaman() ? "he" : "she") +
                " left on the mine shows as earth: the lava or the gas took it");
        }
    }
    if (!lava.empty() && prospector_.lavaNoted != board) {
        prospector_.lavaNoted = board;
        log("lava on the mine (" + std::to_string(lava.size()) + "), with " + std::to_string(treasure.size()) +
            " treasure and " + std::to_string(gas.size()) + " gas");
    }
    const auto inTheLavasWay = [&](const Puzzle* piece) {
        return std::any_of(lava.begin(), lava.end(), [piece](const Puzzle* flow) {
            return std::abs(flow->GetColumn() - piece->GetColumn()) <= 1 && piece->GetRow() <= flow->GetRow();
        });
    };
    const auto besideTheGas = [&](const Puzzle* piece) {
        return std::any_of(gas.begin(), gas.end(), [piece](const Puzzle* g) {
            return std::abs(g->GetColumn() - piece->GetColumn()) <= 1 && std::abs(g->GetRow() - piece->GetRow()) <= 1;
        });
    };
    const bool threatened = std::any_of(treasure.begin(), treasure.end(), [&](const Puzzle* piece) {
        return inTheLavasWay(piece) || besideTheGas(piece);
    });
    // With lava on the mine its gas stays too, for the lava to meet.
    if (!threatened && (lava.empty() || gas.empty()))
        return;
    if (threatened)
        for (Puzzle* piece : treasure)
            prospector_.left[piece] = board;
    if (threatened && prospector_.threatNoted != board) {
        prospector_.threatNoted = board;
        log(std::string("the mine's treasure lies ") +
            (std::any_of(treasure.begin(), treasure.end(), inTheLavasWay) ? "in the lava's way" : "beside its gas") +
            (plays("collier")   ? ": the collier leaves it there"
             : plays("lavaman") ? ": the lavaman leaves it there"
                                : ": the prospector leaves it there"));
    }
    std::vector<std::vector<Puzzle*>> spared;
    for (const std::vector<Puzzle*>& chain : chains)
        if (std::none_of(chain.begin(), chain.end(), [threatened](const Puzzle* piece) {
                const int kind = piece->GetPuzzleId();
                return (threatened && isTreasure(kind)) || kind == kGas || kind == kLava;
            }))
            spared.push_back(chain);
    // Nothing else on offer: the board is played on as the road plays it.
    if (!spared.empty())
        chains = std::move(spared);
    if (plays("collier") && !lava.empty() && !gas.empty())
        steerTheGasToTheLava(board, chains);
}

} // namespace playthrough
