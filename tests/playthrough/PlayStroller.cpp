// The stroller (--player stroller): a player whose first points come
// slowly. She leaves the first village's first board by the back key
// before its first chain and the second (the cave) after its first chain,
// each by its question answered yes, and keeps her purse until then: her
// second level is still to come when she is back from the cave. Then she shops as the road does, and
// looks up at once from the first building she buys as it goes up: the
// road takes her to the ship, whose boxes she opens one by one while the
// building's challenge and star bring their points into the bar behind the
// popups, and the level-up's popup waits behind them. Over a box she waits
// for the bar to show her second level, then presses the back key: the box
// does not heed it, and the village goes for the kingdom's map, from which
// she comes back.
#include "playthrough/Player.h"

#include "Board/Board.h"
#include "Board/BoardState.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/EnterSeaResourceLoadPopup.h"
#include "UI/ConfirmationPopup.h"
#include "UI/MWButton.h"
#include "UI/TopBar.h"
#include "Village/VillageScene.h"
#include "kiln/2d/Label.h"

namespace playthrough {

namespace {

// The looks (half a second each) she gives the star from the ship's box.
constexpr int kStrollerLooks = 12;

// The level the top bar shows, -1 when it shows none.
int levelShown()
{
    TopBar* bar = TopBar::GetCurrent();
    kiln::Label* label = bar ? bar->GetLevelLabel() : nullptr;
    return label && gametest::ScreenReader::isShown(label) ? numberShown(label->getString()) : -1;
}

} // namespace

bool Player::strollerLeavesTheBoard(const gametest::Screen& screen)
{
    auto* scene = dynamic_cast<BoardScene*>(screen.scene);
    Board* board = scene ? scene->GetBoard() : nullptr;
    if (!board || stroller_.boardsLeft >= 2)
        return false;
    if (screen.topPopup) {
        auto* question = dynamic_cast<ConfirmationPopup*>(screen.topPopup);
        if (!stroller_.asked || !question || !leaveQuestionOpen(question))
            return false;
        stroller_.asked = false;
        ++stroller_.boardsLeft;
        milestones_.push_back("board " + std::to_string(stroller_.boardsLeft) + " of the first village left after " +
                              std::to_string(chainsOnThisBoard_) + " chains (step " + std::to_string(steps_) + ")");
        return pressButton(question->GetConfirmButton(), "the question's yes (leaves the board early)");
    }
    // (A lesson's finger does not hold her: she leaves under it.)
    if (stroller_.asked || screen.line || screen.notice || board->GetState() != BOARD_STATE_WAITING_FOR_INPUT)
        return false;
    stroller_.asked = true;
    pressTheBack("on board " + std::to_string(stroller_.boardsLeft + 1) + " of the first village, " +
                 std::to_string(chainsOnThisBoard_) + " chains played");
    return true;
}

bool Player::strollerLeavesOverTheShip(const gametest::Screen& screen)
{
    auto* village = dynamic_cast<VillageScene*>(screen.scene);
    if (!village || !stroller_.bought || stroller_.done || screen.line || screen.notice ||
        !dynamic_cast<EnterSeaResourceLoadPopup*>(screen.topPopup))
        return false;
    // The ship's box she opened to load it: the building's star on its way
    // to the bar behind the popups, she waits for the level it brings.
    if (levelShown() < 2 && stroller_.looks < kStrollerLooks) {
        ++stroller_.looks;
        lastAction_ = "the stroller waits over the ship's box for her second level";
        wait(0.5);
        return true;
    }
    stroller_.done = true;
    if (levelShown() < 2)
        return false;
    milestones_.push_back("the village left by the back key over the ship's box, the second level come in behind "
                          "it (step " + std::to_string(steps_) + ")");
    pressTheBack("over the ship's box, her second level come in behind it");
    return true;
}

} // namespace playthrough
