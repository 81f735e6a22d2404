// The prodder (--player prodder): plays the first village as the main road
// does, but where a lesson opens the buildings' shop on the building it
// asks for (its finger on the panel's purchase), she first touches that
// building's own tile in the shop's list, the one already chosen: the shop
// looks whether the tile carries a finger of its own and keeps its choice.
// Then she follows the finger as the road does.
#include "playthrough/Player.h"

#include "Shop/ShopPopup.h"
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

} // namespace playthrough
