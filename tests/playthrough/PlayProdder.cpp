// The prodder (--player prodder): plays the first village as the main road
// does, but where a lesson opens the buildings' shop on the building it
// asks for (its finger on the panel's purchase), she first touches that
// building's own tile in the shop's list, the one already chosen: the shop
// looks whether the tile carries a finger of its own and keeps its choice.
// Then she follows the finger as the road does. Before that, on the first
// board at rest with no lesson or notice about, she presses the back key,
// touches the question it brings away from its buttons (no line over it to
// take the touch), and answers it no as the road does.
#include "playthrough/Player.h"

#include "Board/Board.h"
#include "Board/BoardState.h"
#include "BoardScene/BoardScene.h"
#include "Shop/ShopPopup.h"
#include "UI/ConfirmationPopup.h"
#include "UI/EntityTableCell.h"
#include "UI/InfoNode.h"
#include "UI/MWScale9Node.h"

namespace playthrough {

bool Player::prodTheLessonsShop(const gametest::Screen& screen)
{
    auto* shop = dynamic_cast<ShopPopup*>(screen.topPopup);
    if (!shop || prodder_.lessonsTileTouched || screen.line || !screen.finger || !screen.finger->settled)
        return false;
    // The lesson's finger on the shop's panel (its purchase button).
    InfoNode* panel = shop->GetInfoPanel();
    const std::optional<kiln::Rect> panelBox = panel ? gametest::ScreenReader::shownBox(panel) : std::nullopt;
    if (!panelBox || !panelBox->containsPoint(screen.finger->target))
        return false;
    for (EntityTableCell* cell : gametest::ScreenReader::shownOfClass<EntityTableCell>(shop)) {
        if (!cell->GetSelectionBorder() || !gametest::ScreenReader::isShown(cell->GetSelectionBorder()))
            continue;
        prodder_.lessonsTileTouched = true;
        milestones_.push_back("the lesson's building touched in the shop it opened (step " + std::to_string(steps_) + ")");
        return tapShown(cell, "the chosen tile of the shop the lesson opened");
    }
    return false;
}

bool Player::prodTheBoard(const gametest::Screen& screen)
{
    auto* scene = dynamic_cast<BoardScene*>(screen.scene);
    Board* board = scene ? scene->GetBoard() : nullptr;
    if (!board || prodder_.backPressed || screen.topPopup || screen.line ||
        screen.notice || screen.finger || chainsOnThisBoard_ < 2 || board->GetState() != BOARD_STATE_WAITING_FOR_INPUT)
        return false;
    prodder_.backPressed = true;
    pressTheBack("on a board at rest, for its question");
    return true;
}

bool Player::prodTheQuestion(const gametest::Screen& screen, MWPopup* popup)
{
    auto* question = dynamic_cast<ConfirmationPopup*>(popup);
    if (!question || !prodder_.backPressed || prodder_.questionTouched || screen.line || screen.notice ||
        !leaveQuestionOpen(question))
        return false;
    const std::optional<kiln::Rect> box = gametest::ScreenReader::shownBox(question->GetFrame());
    if (!box)
        return false;
    prodder_.questionTouched = true;
    milestones_.push_back("the board's question touched away from its buttons (step " + std::to_string(steps_) + ")");
    tapPoint(kiln::Vec2(box->getMinX() + 25, box->getMinY() + 25), "the board's question away from its buttons");
    return true;
}

} // namespace playthrough
