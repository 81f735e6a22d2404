// The fumbler (--player fumbler): a grown-up on an old German phone (the
// run's --device-machine iPhone3,1: the village halts its animations under
// each popup) whose touches in the first village go astray. Where a lesson's finger points at
// the bottom bar's book, her first touch on it is taken away by the phone
// (as a call coming in does) before she taps it as the road does; once, at
// a quiet moment, she taps where two buildings' pictures overlap (and closes
// the menu that opens beside it), then moves a building onto a marked spot
// no building stands on (its menu's swap); and while the influence lesson's finger
// waits on the top bar she taps the notice board's ad, whose question (the
// German phone asks before an ad) she answers no. Then she plays on as the
// main road does.
#include "playthrough/Player.h"

#include <algorithm>
#include <optional>

#include "Data/BaseEntity.h"
#include "Tutorial/FingerPointer.h"
#include "UI/BottomMenuBar.h"
#include "UI/ConfirmationPopup.h"
#include "UI/MWButton.h"
#include "Notifications/NotificationBar.h"
#include "UI/TopBar.h"
#include "Village/EntityGraphicalRepresentation.h"
#include "Village/VillageBuildingMenu.h"
#include "Village/VillageScene.h"
#include "kiln/2d/Sprite.h"

namespace playthrough {

namespace {

// The book's touches the phone takes away at most (one for each lesson
// that points there).
constexpr int kMostBookCancels = 3;
// The gold shown before the fumbler swaps a building (the swap's 50, and
// some to spare), and the buildings tapped at most for a menu with a swap.
constexpr int kSwapGold = 80;
constexpr int kMostSwapTaps = 6;
// The height of the bottom bar, which takes a touch below it.
constexpr float kBarHeight = 90.0f;

bool showsReadyMark(kiln::Node* building)
{
    kiln::Node* mark = building ? building->getChildByTag(VillageScene::kEntityIconTag) : nullptr;
    return mark && gametest::ScreenReader::isShown(mark);
}

} // namespace

bool Player::fumbleTheTouches(const gametest::Screen& screen)
{
    MWScene* scene = screen.gameScene;
    if (!scene)
        return false;
    auto* village = dynamic_cast<VillageScene*>(screen.scene);

    // A lesson's finger on the bottom bar's book: the touch begun there is
    // cancelled by the phone; the next step taps it as the road does.
    if (screen.finger && screen.finger->settled && !screen.topPopup &&
        fumbler_.bookTouchesCancelled < kMostBookCancels)
        if (BottomMenuBar* bottom = scene->GetBottomMenuBar(); bottom && bottom->GetAlmanacButton()) {
            const std::optional<kiln::Rect> book = gametest::ScreenReader::shownBox(bottom->GetAlmanacButton());
            const std::string key = "fumbler-book@" + std::to_string(steps_ / 20);
            if (book && book->containsPoint(screen.finger->target) && tries_[key]++ == 0) {
                ++fumbler_.bookTouchesCancelled;
                touchCancelledByThePhone(kiln::Vec2(book->getMidX(), book->getMidY()),
                                         "a touch on the bottom bar's book under the lesson's finger, cancelled by the phone");
                if (scene->FindPopup(17))
                    note("fumbler-cancelled-book", "a touch on the book that the phone cancelled opened the book");
                return true;
            }
        }

    if (!village)
        return false;

    // The influence lesson's finger on the top bar: the notice board's ad
    // tapped first, where it shows its mark.
    if (screen.finger && screen.finger->settled && !screen.topPopup && !fumbler_.noticeBoardTapped &&
        village->GetInteractionMode() == VillageScene::kNormalMode)
        if (TopBar* bar = village->GetTopBar();
            bar && bar->GetInfluenceGroup() && nodeUnder(screen.finger->finger, bar->GetInfluenceGroup()))
            for (auto* building :
                 gametest::ScreenReader::shownOfClass<EntityGraphicalRepresentation>(village->GetMapNode())) {
                const BaseEntity* shown = building->getDefinition();
                if (!shown || shown->id != VillageScene::kNoticeBoardEntity || !showsReadyMark(building) ||
                    !drawnWellInside(building))
                    continue;
                fumbler_.noticeBoardTapped = true;
                milestones_.push_back("the notice board's ad tapped under the influence lesson's finger (step " +
                                      std::to_string(steps_) + ")");
                tapPoint(building->convertToWorldSpace(kiln::Vec2(building->getContentSize().width / 2, 40)),
                         "the notice board's ad (the influence lesson's finger waits)");
                return true;
            }

    if (swapOntoAFreeSpot(screen, village))
        return true;
    if (screen.topPopup || screen.finger || screen.line || screen.notice ||
        village->GetInteractionMode() != VillageScene::kNormalMode)
        return false;
    // The menu the overlap's tap opened: closed by a touch beside it.
    if (fumbler_.overlapTapped && fumbler_.menusClosed == 0) {
        if (village->GetBuildingMenu()) {
            ++fumbler_.menusClosed;
            const kiln::Rect window = gametest::ScreenReader::window();
            tapPoint(kiln::Vec2(window.size.width * 0.5f, window.size.height * 0.5f), "beside the building's menu");
            return true;
        }
        fumbler_.menusClosed = 1;
    }
    if (fumbler_.overlapTapped || village->GetBuildingMenu())
        return false;
    // Two buildings drawn well inside the window whose pictures overlap:
    // the middle of the overlap tapped, once.
    const std::vector<EntityGraphicalRepresentation*> buildings =
        gametest::ScreenReader::shownOfClass<EntityGraphicalRepresentation>(village->GetMapNode());
    for (size_t i = 0; i < buildings.size(); ++i) {
        if (!drawnWellInside(buildings[i]))
            continue;
        const std::optional<kiln::Rect> a = gametest::ScreenReader::shownBox(buildings[i]);
        for (size_t j = i + 1; a && j < buildings.size(); ++j) {
            if (!drawnWellInside(buildings[j]))
                continue;
            const std::optional<kiln::Rect> b = gametest::ScreenReader::shownBox(buildings[j]);
            if (!b || !a->intersectsRect(*b))
                continue;
            const float left = std::max(a->getMinX(), b->getMinX());
            const float right = std::min(a->getMaxX(), b->getMaxX());
            const float bottom = std::max(a->getMinY(), b->getMinY());
            const float top = std::min(a->getMaxY(), b->getMaxY());
            if (right - left < 6 || top - bottom < 6 || bottom < kBarHeight)
                continue;
            fumbler_.overlapTapped = true;
            milestones_.push_back("a tap where two buildings' pictures overlap (step " + std::to_string(steps_) + ")");
            tapPoint(kiln::Vec2((left + right) / 2, (bottom + top) / 2), "where two buildings' pictures overlap");
            return true;
        }
    }
    return false;
}

// Once the overlap's tap is done and the purse shown pays a swap with some
// to spare: a building's menu opened (the first whose menu shows its swap),
// and the building moved to a marked spot no building stands on.
bool Player::swapOntoAFreeSpot(const gametest::Screen& screen, VillageScene* village)
{
    Fumbler& f = fumbler_;
    if (f.swapStage >= 3 || !f.overlapTapped || f.menusClosed == 0 || firstVillageEnded_ || screen.topPopup ||
        screen.finger || screen.line || screen.notice)
        return false;
    if (village->GetInteractionMode() == VillageScene::kSwapMode) {
        if (f.swapStage != 2)
            return false;
        f.swapStage = 3;
        const std::vector<EntityGraphicalRepresentation*> buildings =
            gametest::ScreenReader::shownOfClass<EntityGraphicalRepresentation>(village->GetMapNode());
        const std::vector<kiln::Node*> markers =
            gametest::ScreenReader::showingPicture(village->GetMapNode(), "map_marker_swap.png", true);
        auto middleOf = [](kiln::Node* marker) {
            const std::optional<kiln::Rect> box = gametest::ScreenReader::shownBox(marker);
            return box ? std::optional<kiln::Vec2>(kiln::Vec2(box->getMidX(), box->getMidY())) : std::nullopt;
        };
        // The building's own spot (its picture hidden in the mode) is the
        // marked one nearest where it was tapped.
        kiln::Node* own = nullptr;
        float ownDistance = -1;
        for (kiln::Node* marker : markers)
            if (const std::optional<kiln::Vec2> middle = middleOf(marker)) {
                const float d = middle->distance(f.swapFrom);
                if (ownDistance < 0 || d < ownDistance) {
                    ownDistance = d;
                    own = marker;
                }
            }
        kiln::Node* chosen = nullptr;
        float nearest = -1;
        for (kiln::Node* marker : markers) {
            const std::optional<kiln::Vec2> at = middleOf(marker);
            if (!at || marker == own)
                continue;
            const kiln::Vec2 middle = *at;
            bool standsOn = false;
            for (EntityGraphicalRepresentation* building : buildings)
                if (const std::optional<kiln::Rect> drawn = gametest::ScreenReader::shownBox(building);
                    drawn && drawn->containsPoint(middle))
                    standsOn = true;
            const float d = middle.distance(f.swapFrom);
            if (!standsOn && (nearest < 0 || d < nearest)) {
                nearest = d;
                chosen = marker;
            }
        }
        if (!chosen) {
            note("fumbler-no-free-spot", "the swap mode marks no spot free of buildings for the building tapped");
            NotificationBar* bar = village->GetModeBar();
            MWButton* close = bar ? bar->getCloseButton() : nullptr;
            return close && gametest::ScreenReader::isShown(close) && tapShown(close, "the swap's bar close (no free spot)");
        }
        if (!dragUntilClear(chosen))
            return true;
        const std::optional<kiln::Rect> box = gametest::ScreenReader::shownBox(chosen);
        if (!box)
            return false;
        const kiln::Vec2 spot(box->getMidX(), box->getMinY() + 50);
        tapPoint(spot, "the swap's free marked spot (preview)");
        wait(0.5);
        tapPoint(spot, "the swap's free marked spot (swap)");
        wait(4.0);
        milestones_.push_back("a building swapped onto a free spot (step " + std::to_string(steps_) + ")");
        return true;
    }
    if (village->GetInteractionMode() != VillageScene::kNormalMode)
        return false;
    if (VillageBuildingMenu* menu = village->GetBuildingMenu()) {
        if (f.swapStage != 1)
            return false;
        MWButton* swap = menu->getSwapButton();
        if (swap && swap->isVisible() && gametest::ScreenReader::shownBox(swap)) {
            f.swapStage = 2;
            return tapShown(swap, "the building's swap (onto a free spot)");
        }
        f.swapStage = 0;
        const kiln::Rect window = gametest::ScreenReader::window();
        tapPoint(kiln::Vec2(window.size.width * 0.5f, window.size.height * 0.5f), "beside the building's menu");
        return true;
    }
    if (f.swapStage == 2) {
        // The swap mode did not open (or closed by itself).
        f.swapStage = 3;
        return false;
    }
    if (goldShown() < kSwapGold || f.swapTaps >= kMostSwapTaps) {
        if (f.swapTaps >= kMostSwapTaps)
            f.swapStage = 3;
        return false;
    }
    for (auto* building : gametest::ScreenReader::shownOfClass<EntityGraphicalRepresentation>(village->GetMapNode())) {
        const BaseEntity* shown = building->getDefinition();
        if (!shown || shown->id == VillageScene::kNoticeBoardEntity || !drawnWellInside(building))
            continue;
        const kiln::Vec2 place = building->getPosition();
        if (!f.swapTapped.insert(std::to_string(static_cast<int>(place.x)) + "," + std::to_string(static_cast<int>(place.y)))
                 .second)
            continue;
        ++f.swapTaps;
        f.swapStage = 1;
        f.swapFrom = building->convertToWorldSpace(kiln::Vec2(building->getContentSize().width / 2, 40));
        tapPoint(f.swapFrom, "a building, for its menu (a swap onto a free spot)");
        return true;
    }
    return false;
}

// The German phone's question before the notice board's ad: no, once.
bool Player::declineTheAdAsTheFumbler(ConfirmationPopup* question)
{
    if (fumbler_.adDeclined || !question)
        return false;
    bool asksForTheAd = false;
    for (const std::string& line : gametest::ScreenReader::texts(question))
        asksForTheAd = asksForTheAd || line == text("german_ad_content");
    if (!asksForTheAd)
        return false;
    fumbler_.adDeclined = true;
    milestones_.push_back("the notice board's ad declined at its question (step " + std::to_string(steps_) + ")");
    return pressButton(question->GetCancelButton(), "the ad's question's no");
}

} // namespace playthrough
