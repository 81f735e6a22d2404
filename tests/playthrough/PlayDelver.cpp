// The delver (--player delver): a player who plays the main road and
// quits in the middle of a mine once a rune stone (a piece that changes into
// runes as the mine goes on) shows among its pieces, then comes back and
// looks that the board and the progress are as she left them. The stone's
// mineral is what the mine's save keeps for it; the main road quits its
// boards before any stone has shown.
#include "playthrough/Player.h"

#include "BoardScene/BoardScene.h"
#include "Board/Board.h"
#include "Board/BoardState.h"
#include "Board/Puzzle.h"
#include "Data/PuzzleDefinition.h"
#include "Data/VillageRules.h"

namespace playthrough {

namespace {

// A board entered by the caravan's stop (its entry mode) is left alone: its
// way back after a relaunch is the caravan's.
constexpr int kCaravanEntry = 1;

} // namespace

bool Player::relaunchAtARuneStone(const gametest::Screen& screen)
{
    if (relaunched_.count("mid-mine-board with a rune stone"))
        return false;
    auto* scene = dynamic_cast<BoardScene*>(screen.scene);
    Board* board = scene ? scene->GetBoard() : nullptr;
    if (!board || scene->GetBoardType() != BOARD_TYPE_MINE || board->GetState() != BOARD_STATE_WAITING_FOR_INPUT ||
        scene->GetEntryMode() == kCaravanEntry ||
        (scene->GetRules() && scene->GetRules()->BoardMode == kRoyalQuestBoardMode))
        return false;
    int stones = 0;
    for (Puzzle* piece : gametest::ScreenReader::shownOfClass<Puzzle>(board))
        if (PuzzleDefinition::IsMorpher(piece->GetPuzzleId()))
            ++stones;
    if (stones == 0)
        return false;
    log("a rune stone shows on the mine (" + std::to_string(stones) + "): the delver quits mid-board");
    milestones_.push_back("quit mid-mine with a rune stone shown (step " + std::to_string(steps_) + ")");
    return relaunchAndCheck("mid-mine-board with a rune stone");
}

} // namespace playthrough
