// The rescuer: plays the main road, but buys a board's rescue the first
// time the fields and the mine offer it (the mill's village is the first
// whose fields and mine offer one), as the sailor buys the sea's.
#include "playthrough/Player.h"

#include <string>

#include "Board/BoardState.h"
#include "BoardScene/BoardFinishedPopup.h"
#include "BoardScene/BoardScene.h"
#include "UI/MWButton.h"

namespace playthrough {

bool Player::rescueEachBoardKindOnce(BoardFinishedPopup* finished)
{
    MWButton* rescue = finished->GetRescueButton();
    if (!rescue || !gametest::ScreenReader::isShown(rescue))
        return false;
    const gametest::Screen screen = gametest::ScreenReader::read();
    auto* board = dynamic_cast<BoardScene*>(screen.scene);
    if (!board)
        return false;
    const int kind = board->GetBoardType();
    const std::string bought = "rescue bought on board kind " + std::to_string(kind);
    if (tries_.count(bought))
        return false;
    const int price = largestNumberOn(rescue);
    const int runes = runesShown();
    if (price < 0 || runes < price)
        return false;
    const char* what = kind == BOARD_TYPE_FARM ? "the fields' rescue" : kind == BOARD_TYPE_MINE ? "the mine's rescue" : "the sea's rescue";
    if (!pressButton(rescue, std::string(what) + " for " + std::to_string(price) + " runes (" + std::to_string(runes) +
                                 " shown)"))
        return false;
    tries_[bought] = 1;
    milestones_.push_back(std::string(what) + " bought (step " + std::to_string(steps_) + ")");
    return true;
}

} // namespace playthrough
