// The elder (--player elder): the main road, on an older phone. Her phone
// is an iPhone 5 (--device-machine iPhone5,2), of the middle performance class:
// the mine draws its lit pieces with the one light such a phone affords.
// On the boards she takes her chains back as she goes: each take-back she
// owns is used on a board at rest after a chain, and once they have run out
// she buys one on the spot, for the runes (or gold) its tile asks, and stops
// there.
#include "playthrough/Player.h"

#include "Board/Board.h"
#include "Board/BoardState.h"
#include "BoardScene/BoardScene.h"

namespace playthrough {

namespace {

// The steps between two tries of the take-back (a move that found
// something new cannot be taken back: the tile then does nothing), and the
// tries of one bought on the spot.
constexpr int kStepsBetweenTakeBacks = 6;
constexpr int kPurchaseTries = 4;

} // namespace

bool Player::elderOnTheBoard(BoardScene* scene, Board* board)
{
    if (elder_.takeBackBought || elder_.purchaseTries >= kPurchaseTries ||
        board->GetState() != BOARD_STATE_WAITING_FOR_INPUT || chainsOnThisBoard_ < 1 ||
        steps_ - elder_.lastTry < kStepsBetweenTakeBacks)
        return false;
    for (const ToolTile& tile : toolTilesShown(scene)) {
        if (!tile.takeBack)
            continue;
        const bool priced = tile.forGold || tile.forRunes;
        // A price the purse shown does not reach: later.
        const int purse = tile.forRunes ? runesShown() : goldShown();
        if (priced && (tile.number < 0 || tile.number > purse))
            return false;
        elder_.lastTry = steps_;
        if (!priced) {
            if (++elder_.takeBackTries == 1)
                milestones_.push_back("the elder's first take-back tried (step " + std::to_string(steps_) + ")");
            tapPoint(tile.middle, "the take-back's tile (" + std::to_string(tile.number) + " owned)");
            return true;
        }
        ++elder_.purchaseTries;
        const std::string currency = tile.forRunes ? "runes" : "gold";
        tapPoint(tile.middle, "the take-back's tile for " + std::to_string(tile.number) + " " + currency + ", to buy one");
        // Bought: the purse shown has gone down by the price.
        if ((tile.forRunes ? runesShown() : goldShown()) < purse) {
            elder_.takeBackBought = true;
            milestones_.push_back("a take-back bought on the spot (step " + std::to_string(steps_) + ")");
        }
        return true;
    }
    return false;
}

} // namespace playthrough
