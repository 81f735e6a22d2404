// The pupil (--player pupil): a learner who leaves a lesson's way. On the
// first village's first board the badge's lesson points its finger at the
// bottom bar's book, and only the book takes a touch; the pupil presses the
// back key there (a phone's back button), and answers the board's question
// to leave it yes. The board ends without its harvest, the lesson comes
// again in the village. There, the badge's reward taken as it asks, she
// turns the book to the achievements' page and takes the reward waiting
// there herself, before its lesson (queued on the board) comes; then she
// plays on as the main road.
#include "playthrough/Player.h"

#include "Almanac/Almanac.h"
#include "Almanac/AlmanacMode.h"
#include "Almanac/AlmanacTab.h"
#include "BoardScene/BoardScene.h"
#include "UI/BottomMenuBar.h"
#include "UI/ConfirmationPopup.h"
#include "UI/MWButton.h"

namespace playthrough {

bool Player::fingerOnTheBook(BoardScene* board, const gametest::Screen& screen)
{
    if (!screen.finger || !screen.finger->settled)
        return false;
    BottomMenuBar* bar = board->GetBottomMenuBar();
    const std::optional<kiln::Rect> book =
        bar && bar->GetAlmanacButton() ? gametest::ScreenReader::shownBox(bar->GetAlmanacButton()) : std::nullopt;
    return book && book->containsPoint(screen.finger->target);
}

bool Player::pupilLeavesUnderTheBook(const gametest::Screen& screen)
{
    auto* board = dynamic_cast<BoardScene*>(screen.scene);
    if (!board || pupil_.boardLeft)
        return false;
    if (screen.topPopup) {
        auto* question = dynamic_cast<ConfirmationPopup*>(screen.topPopup);
        if (!pupil_.asked || !question || !leaveQuestionOpen(question))
            return false;
        pupil_.boardLeft = true;
        milestones_.push_back("the first board left under the book's finger (step " + std::to_string(steps_) + ")");
        return pressButton(question->GetConfirmButton(), "the question's yes (leaves the board under the book's finger)");
    }
    if (pupil_.asked || screen.line || screen.notice || !fingerOnTheBook(board, screen))
        return false;
    pupil_.asked = true;
    pressTheBack("on the first board, the lesson's finger on the book");
    return true;
}

bool Player::pupilTakesTheAchievement(Almanac* book)
{
    if (!pupil_.boardLeft || pupil_.achievementSeen || book->IsFriendMode())
        return false;
    if (book->GetCurrentMode() != kAlmanacModeAchievements) {
        for (AlmanacTab* tab : book->GetTabButtons())
            if (tab && tab->GetMode() == kAlmanacModeAchievements && tab->IsTouchEnabled() && tab->GetIcon() &&
                gametest::ScreenReader::isShown(tab->GetIcon()))
                return tapShown(tab->GetIcon(), "the almanac's achievements tab (a reward may wait there)");
        pupil_.achievementSeen = true;
        return false;
    }
    const int taken = book_.achievementRewardsTaken;
    if (playTheAchievements(book)) {
        if (book_.achievementRewardsTaken > taken) {
            pupil_.achievementSeen = true;
            milestones_.push_back("the first achievement's reward taken before its lesson (step " +
                                  std::to_string(steps_) + ")");
        }
        return true;
    }
    pupil_.achievementSeen = true;
    return false;
}

} // namespace playthrough
