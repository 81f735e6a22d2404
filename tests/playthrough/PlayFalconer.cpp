// The falconer: the huntsman's road (a tool taken on each of the first
// village's hunt boards until three have gone, the goal of tools of its
// first endless tier), with two moments of his own.
// - The tier's last goal met on the board (the third tool), he quits the
//   game while its notice shows, before it claims its reward by itself
//   (the back key or a touch would claim it there and then): back on the
//   board after the launch, the reward waits for the village, whose
//   challenges' page claims it (PlayChallengesPage.cpp), and the village
//   hands out the next tier while it shows.
// - The castle's last part (the castle's shop lists one tile) bought and
//   placed with quick touches as the shop goes (the marked spot twice),
//   then the bar's castle button touched before the bar has slid away: the
//   shop opens again on what is left to offer, nothing, and its panel's buy
//   button is pressed.
#include "playthrough/Player.h"

#include <algorithm>
#include <optional>

#include "Kingdom/CastleEntityTableCell.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/LandLayer.h"
#include "BoardScene/BoardScene.h"
#include "Notifications/ChallengeNotification.h"
#include "Shop/ShopMode.h"
#include "Shop/ShopPopup.h"
#include "UI/BottomMenuBar.h"
#include "UI/InfoNode.h"
#include "UI/MWButton.h"
#include "UI/MWRewardButton.h"

namespace playthrough {

namespace {

// The shop's popup type, and the frames the falconer gives it to go.
constexpr int kShopPopupType = 1;
constexpr int kMostFramesForTheShopToGo = 30;

std::optional<kiln::Vec2> middleShown(kiln::Node* node)
{
    const std::optional<kiln::Rect> box = node ? gametest::ScreenReader::shownBox(node) : std::nullopt;
    if (!box)
        return std::nullopt;
    return kiln::Vec2(box->getMidX(), box->getMidY());
}

} // namespace

bool Player::falconerQuitsOverTheNotice(const gametest::Screen& screen)
{
    if (!plays("falconer") || !huntsmanToolsAllTaken() || !dynamic_cast<BoardScene*>(screen.scene))
        return false;
    auto* notice = dynamic_cast<ChallengeNotification*>(screen.notice);
    if (!notice || notice->GetKind() != ChallengeNotification::kCompletedKind || notice->IsClaimed() ||
        !notice->GetRewardButton())
        return false;
    if (!relaunchAndCheck("the endless tier's last notice unclaimed"))
        return false;
    milestones_.push_back("the game quit over the endless tier's last notice, its reward unclaimed (step " +
                          std::to_string(steps_) + ")");
    return true;
}

bool Player::falconerPlacesTheLastPart(ShopPopup* shop, kiln::Node* button, const std::string& what)
{
    if (!plays("falconer") || shop->GetMode() != kShopModeCastle ||
        gametest::ScreenReader::shownOfClass<CastleEntityTableCell>(shop).size() != 1)
        return false;
    auto* kingdom = dynamic_cast<KingdomScene*>(gametest::ScreenReader::read().scene);
    LandLayer* land = kingdom ? kingdom->GetLandLayer() : nullptr;
    BottomMenuBar* bar = kingdom ? kingdom->GetBottomMenuBar() : nullptr;
    const std::optional<kiln::Vec2> at = middleShown(button);
    if (!land || !bar || !at || !pressableShown(button))
        return false;
    ++falconer_.quickPlacements;
    lastAction_ = "tap the castle's one part listed, " + what + ", quickly";
    log(lastAction_);
    tapAt(*at);
    // The shop goes; the bar has begun to slide away.
    for (int i = 0; i < kMostFramesForTheShopToGo; ++i) {
        const gametest::Screen now = gametest::ScreenReader::read();
        if (std::find(now.popupTypes.begin(), now.popupTypes.end(), kShopPopupType) == now.popupTypes.end())
            break;
        frame();
    }
    std::optional<kiln::Vec2> spot;
    for (const char* picture : {"map_marker_build.png", "map_marker_upgrade.png"})
        for (kiln::Node* marker : gametest::ScreenReader::showingPicture(land->getMapNode(), picture, true))
            if (const std::optional<kiln::Rect> box = gametest::ScreenReader::shownBox(marker); box && !spot)
                spot = kiln::Vec2(box->getMidX(), box->getMinY() + 50);
    if (!spot) {
        log("the falconer: no marked spot in sight for the castle's last part");
        settle();
        return true;
    }
    log("tap the marked spot twice at once (preview, build) at (" + std::to_string(static_cast<int>(spot->x)) + ", " +
        std::to_string(static_cast<int>(spot->y)) + ")");
    tapAt(*spot);
    tapAt(*spot);
    if (const std::optional<kiln::Vec2> castle = middleShown(bar->GetCastleButton())) {
        log("tap the bar's castle button before the bar has slid away at (" + std::to_string(static_cast<int>(castle->x)) +
            ", " + std::to_string(static_cast<int>(castle->y)) + ")");
        tapAt(*castle);
        falconer_.shopReopened = true;
    } else {
        log("the falconer: the bar's castle button is already out of sight");
    }
    settle();
    return true;
}

bool Player::falconerInTheEmptyShop(ShopPopup* shop)
{
    if (!plays("falconer") || !falconer_.shopReopened || shop->GetMode() != kShopModeCastle)
        return false;
    falconer_.shopReopened = false;
    // The part still going up: what the shop lists now waits for the next
    // look (a purchase made while a part goes up is not taken).
    if (!gametest::ScreenReader::shownOfClass<CastleEntityTableCell>(shop).empty())
        return closePopup(shop, "opened again while the part goes up");
    InfoNode* panel = shop->GetInfoPanel();
    MWButton* buy = panel ? panel->GetBuyButton() : nullptr;
    log("the castle's shop opened on an empty list; its panel says" + saidBy(panel));
    if (falconer_.emptyShopPressed || !buy || !pressableShown(buy))
        return false;
    falconer_.emptyShopPressed = true;
    milestones_.push_back("the castle's shop opened on an empty list, its panel's buy button pressed (step " +
                          std::to_string(steps_) + ")");
    return pressButton(buy, "the empty castle shop's buy button");
}

} // namespace playthrough
