// The apprentice (--player apprentice): a learner who leaves the first
// board early, though later than the pupil. She plays the first board as
// the road does, its lessons (the book's badge, the rake) included, and
// leaves it by the back key once the rake's lesson is over (its question
// answered yes), the board ending without the rest of its harvest: short
// of the second level by less than the camp's drop. In the village, with
// the camp built and the influence lesson's finger on the top bar's
// counter, she watches the camp's star fly into the bar before she touches
// the counter: the level it brings opens its popup over the finger, which
// shows again once the popup has gone.
#include "playthrough/Player.h"

#include "Board/BonusDrop.h"
#include "Board/Board.h"
#include "Board/BoardState.h"
#include "BoardScene/BoardScene.h"
#include "Tutorial/FingerPointer.h"
#include "UI/ConfirmationPopup.h"
#include "UI/MWButton.h"
#include "UI/TopBar.h"
#include "Village/VillageScene.h"

namespace playthrough {

namespace {

// The looks she takes for the camp's star before she gives up on it.
constexpr int kApprenticeLooks = 4;

// The rake's touches its lesson asks for on the first board (a patch of
// clovers cleared, then two more), after which she leaves it: with the town
// hall's drop on her arrival, 2 points short of the second level's 40.
constexpr int kApprenticeToolTouches = 3;

} // namespace

bool Player::apprenticeLeavesTheFirstBoard(const gametest::Screen& screen)
{
    auto* scene = dynamic_cast<BoardScene*>(screen.scene);
    Board* board = scene ? scene->GetBoard() : nullptr;
    if (!board || apprentice_.boardLeft)
        return false;
    if (screen.topPopup) {
        auto* question = dynamic_cast<ConfirmationPopup*>(screen.topPopup);
        if (!apprentice_.asked || !question || !leaveQuestionOpen(question))
            return false;
        apprentice_.boardLeft = true;
        milestones_.push_back("the first board left after " + std::to_string(chainsOnThisBoard_) + " chains (step " +
                              std::to_string(steps_) + ")");
        return pressButton(question->GetConfirmButton(), "the question's yes (leaves the first board early)");
    }
    if (apprentice_.asked || screen.line || screen.notice || screen.finger || toolTouches_ < kApprenticeToolTouches ||
        board->GetState() != BOARD_STATE_WAITING_FOR_INPUT)
        return false;
    apprentice_.asked = true;
    pressTheBack("on the first board, " + std::to_string(chainsOnThisBoard_) + " chains played");
    return true;
}

bool Player::apprenticeWatchesTheStar(const gametest::Screen& screen)
{
    auto* village = dynamic_cast<VillageScene*>(screen.scene);
    if (!village || !apprentice_.boardLeft || apprentice_.starWatched || screen.topPopup || screen.line ||
        screen.notice || !screen.finger || !screen.finger->settled)
        return false;
    TopBar* bar = village->GetTopBar();
    if (!bar || !bar->GetInfluenceGroup() || !nodeUnder(screen.finger->finger, bar->GetInfluenceGroup()))
        return false;
    // The camp's star rises a moment after its line is read and flies into
    // the bar: she looks a few times for it, follows it while it shows,
    // then lets the bar take it in before she touches the counter.
    const bool star = gametest::ScreenReader::firstShownOfClass<BonusDrop>(village) != nullptr;
    if (star && apprentice_.looks < kApprenticeLooks * 5) {
        apprentice_.starSeen = true;
        ++apprentice_.looks;
        lastAction_ = "the apprentice watches the camp's star fly to the bar";
        wait(0.5);
        return true;
    }
    if (!apprentice_.starSeen && apprentice_.looks < kApprenticeLooks) {
        ++apprentice_.looks;
        lastAction_ = "the apprentice looks for the camp's star";
        wait(0.5);
        return true;
    }
    apprentice_.starWatched = true;
    if (!apprentice_.starSeen)
        return false;
    milestones_.push_back("the camp's star watched into the bar under the influence lesson's finger (step " +
                          std::to_string(steps_) + ")");
    lastAction_ = "the apprentice watches the bar take the star in";
    wait(1.0);
    return true;
}

} // namespace playthrough
