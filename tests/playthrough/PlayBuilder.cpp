// The builder (--player builder): a player who arranges and decorates the
// first village by hand before its boards call. Once the purse shown pays
// for a swap and a paint, it taps the buildings for their menus: swaps one
// building with another of its kind (the swap mode's marked spots), starts
// another swap and closes its bar, paints a building's both parts (its
// second part first), touching the painter's add cell for the colours on
// sale and buying them from the offer that opens; it touches a cost of a
// building in the shop for its bubble, taps the notice board once its ad
// has been watched (its dialog), and touches a walker's quest bubble where
// one shows (the book it opens is closed; no walker walks the first
// village's paths before its end, so none shows there). Then it goes on as
// the main road does.
#include "playthrough/Player.h"

#include <algorithm>

#include "Almanac/Almanac.h"
#include "Data/BaseEntity.h"
#include "Data/DefinitionsManager.h"
#include "Data/ResourceDefinition.h"
#include "Data/VillageDefinition.h"
#include "InAppShop/InAppTableCell.h"
#include "InAppShop/SpecialOfferPopup.h"
#include "Notifications/NotificationBar.h"
#include "Shop/ShopMode.h"
#include "Shop/ShopPopup.h"
#include "UI/InfoNode.h"
#include "UI/MWButton.h"
#include "UI/MWScaleBar.h"
#include "UI/ORVToggle.h"
#include "Village/ColorTableCell.h"
#include "Village/EntityGraphicalRepresentation.h"
#include "Village/PaintPopup.h"
#include "Village/VillageBuildingMenu.h"
#include "Village/VillageScene.h"
#include "kiln/2d/Menu.h"
#include "kiln/extensions/TableView.h"

namespace playthrough {

namespace {

// The gold shown before the builder starts: a swap (50) and a paint (25),
// and some to spare.
constexpr int kBuilderGold = 100;
// The buildings tapped for their menus at most, and the notice board.
constexpr int kMostBuildingTaps = 40;
constexpr int kNoticeBoard = 170;

bool shownButton(kiln::Node* node)
{
    return node && node->isVisible() && gametest::ScreenReader::shownBox(node).has_value();
}

// The colour cells a table shows whole: the colours, and its add cell.
std::vector<ColorTableCell*> wholeCells(kiln::extension::TableView* table, bool add)
{
    std::vector<ColorTableCell*> found;
    if (!table || !gametest::ScreenReader::isShown(table))
        return found;
    const std::optional<kiln::Rect> frame = gametest::ScreenReader::shownBox(table);
    for (ColorTableCell* cell : gametest::ScreenReader::shownOfClass<ColorTableCell>(table)) {
        const std::optional<kiln::Rect> box = gametest::ScreenReader::shownBox(cell);
        if (!box || !frame || box->size.height < ColorTableCell::kSize - 1 || box->getMinY() < frame->getMinY() ||
            box->getMaxY() > frame->getMaxY())
            continue;
        const bool isAdd = cell->GetAddButton() && gametest::ScreenReader::isShown(cell->GetAddButton());
        if (isAdd == add)
            found.push_back(cell);
    }
    return found;
}

kiln::Vec2 middleOfNode(kiln::Node* node)
{
    const std::optional<kiln::Rect> box = gametest::ScreenReader::shownBox(node);
    return box ? kiln::Vec2(box->getMidX(), box->getMidY()) : kiln::Vec2::ZERO;
}

} // namespace

// Before anything else in the village: a walker's quest bubble, once (the
// book it opens is closed), and the swap mode under way: another marked
// spot (the farthest from the building tapped) previewed and tapped again;
// the second swap is left by the mode bar's close.
bool Player::swapAsTheBuilder(VillageScene* village)
{
    if (!plays("builder"))
        return false;
    if (!builder_.bubbleTouched && village->GetFigureLayer() &&
        village->GetInteractionMode() == VillageScene::kNormalMode && !village->GetBuildingMenu()) {
        const std::vector<gametest::SeenNode> bubbles = gametest::ScreenReader::pressableItems(village->GetFigureLayer());
        if (!bubbles.empty()) {
            builder_.bubbleTouched = true;
            builder_.bookFromBubble = true;
            milestones_.push_back("a walker's quest bubble touched (step " + std::to_string(steps_) + ")");
            return tapSeen(bubbles.front(), "a walker's quest bubble");
        }
    }
    if (village->GetInteractionMode() != VillageScene::kSwapMode)
        return false;
    if (builder_.swapped) {
        NotificationBar* bar = village->GetModeBar();
        MWButton* close = bar ? bar->getCloseButton() : nullptr;
        if (close && gametest::ScreenReader::isShown(close)) {
            builder_.swapLeft = true;
            milestones_.push_back("a second swap left by the mode bar's close (step " + std::to_string(steps_) + ")");
            return tapShown(close, "the swap's bar close");
        }
        return false;
    }
    kiln::Node* farthest = nullptr;
    float distance = -1;
    for (kiln::Node* marker : gametest::ScreenReader::showingPicture(village->GetMapNode(), "map_marker_swap.png", true)) {
        const float d = middleOfNode(marker).distance(builder_.tappedAt);
        if (d > distance) {
            distance = d;
            farthest = marker;
        }
    }
    if (!farthest) {
        // No other spot takes the building: the mode's bar closes it.
        NotificationBar* bar = village->GetModeBar();
        if (MWButton* close = bar ? bar->getCloseButton() : nullptr; close && gametest::ScreenReader::isShown(close)) {
            note("builder-no-swap-spot", "the swap mode shows no marked spot for the building to swap with");
            builder_.swapped = true;
            return tapShown(close, "the swap's bar close (no spot)");
        }
        return false;
    }
    if (!dragUntilClear(farthest))
        return true;
    const std::optional<kiln::Rect> box = gametest::ScreenReader::shownBox(farthest);
    if (!box)
        return false;
    const kiln::Vec2 spot(box->getMidX(), box->getMinY() + 50);
    tapPoint(spot, "the swap's marked spot (preview)");
    wait(0.5);
    tapPoint(spot, "the swap's marked spot (swap)");
    wait(4.0);
    builder_.swapped = true;
    milestones_.push_back("two buildings swapped (step " + std::to_string(steps_) + ")");
    return true;
}

// The builder's touches in the village, at a quiet moment: once the purse
// pays for them.
bool Player::buildAsTheBuilder(VillageScene* village)
{
    if (!plays("builder") || village->GetInteractionMode() != VillageScene::kNormalMode)
        return false;
    const bool allDone = builder_.swapLeft && builder_.painterDone && builder_.noticeBoardTapped >= 2;
    if (allDone || builder_.buildingTaps >= kMostBuildingTaps)
        return false;
    if (VillageBuildingMenu* menu = village->GetBuildingMenu()) {
        MWButton* swap = menu->getSwapButton();
        MWButton* paint = menu->getPaintButton();
        log("the building's menu says \"" + menu->getTitleText() + "\"" + (shownButton(swap) ? ", its swap shown" : "") +
            (shownButton(paint) ? ", its paint shown" : ""));
        if (!builder_.swapLeft && shownButton(swap)) {
            return tapShown(swap, builder_.swapped ? "the building's swap (again)" : "the building's swap");
        }
        if (!builder_.painterDone && shownButton(paint)) {
            builder_.painterOpened = true;
            return tapShown(paint, "the building's paint");
        }
        // Nothing for the builder in this one: a touch beside it closes it.
        const kiln::Rect window = gametest::ScreenReader::window();
        tapPoint(kiln::Vec2(window.size.width * 0.5f, window.size.height * 0.5f), "beside the building's menu");
        return true;
    }
    if (goldShown() < kBuilderGold && !(builder_.swapped && builder_.painterDone))
        return false;
    for (auto* building : gametest::ScreenReader::shownOfClass<EntityGraphicalRepresentation>(village->GetMapNode())) {
        const BaseEntity* shown = building->getDefinition();
        const bool noticeBoard = shown && shown->id == kNoticeBoard;
        // The notice board, twice once its ad has gone (no mark on it): its
        // dialog, then its menu.
        if (noticeBoard && (builder_.noticeBoardTapped >= 2 || building->getChildByTag(VillageScene::kEntityIconTag)))
            continue;
        if (!drawnWellInside(building))
            continue;
        const kiln::Vec2 place = building->getPosition();
        const std::string key = std::to_string(static_cast<int>(place.x)) + "," + std::to_string(static_cast<int>(place.y)) +
                                "|" + std::to_string(builder_.swapped) + std::to_string(builder_.painterDone) +
                                std::to_string(builder_.noticeBoardTapped);
        if (!builder_.tapped.insert(key).second)
            continue;
        if (noticeBoard)
            ++builder_.noticeBoardTapped;
        else if (builder_.swapLeft && builder_.painterDone)
            continue;
        ++builder_.buildingTaps;
        builder_.tappedAt = building->convertToWorldSpace(kiln::Vec2(building->getContentSize().width / 2, 40));
        tapPoint(builder_.tappedAt, noticeBoard ? "the notice board (its ad watched)" : "a building, for its menu");
        return true;
    }
    return false;
}

// The builder's popups: the painter (both parts, the add cell), the colour
// pack's offer over it, the shop's building panel (a cost touched), and the
// book a quest bubble opened.
bool Player::answerAsTheBuilder(const gametest::Screen& screen, MWPopup* popup)
{
    if (!plays("builder"))
        return false;
    const bool overThePainter =
        std::find(screen.popupTypes.begin(), screen.popupTypes.end(), 12) != screen.popupTypes.end();
    if (auto* offer = dynamic_cast<SpecialOfferPopup*>(popup); offer && overThePainter && !builder_.packBought) {
        InAppTableCell* row = offer->GetRow();
        if (!row || !row->GetPriceButton() || !gametest::ScreenReader::isShown(row->GetPriceButton()))
            return false;
        builder_.packBought = true;
        milestones_.push_back("the painter's colours bought from its add cell (step " + std::to_string(steps_) + ")");
        return tapShown(row->GetPriceButton(), "the colour pack's price");
    }
    if (auto* book = dynamic_cast<Almanac*>(popup); book && builder_.bookFromBubble) {
        builder_.bookFromBubble = false;
        log("the quest bubble's book opens on mode " + std::to_string(book->GetCurrentMode()));
        return closePopup(book, "the quest bubble's book read");
    }
    if (auto* shop = dynamic_cast<ShopPopup*>(popup);
        shop && shop->GetMode() == kShopModeBuildings && !builder_.costTouched) {
        InfoNode* panel = shop->GetInfoPanel();
        DefinitionsManager* definitions = DefinitionsManager::getInstance();
        if (!panel || !definitions)
            return false;
        for (int id = 1; id < 31; ++id) {
            ResourceDefinition* resource = definitions->GetResourceDefinition(id);
            if (!resource)
                continue;
            const std::vector<kiln::Node*> icons = gametest::ScreenReader::showingPicture(panel, resource->IconFrameName());
            if (icons.empty())
                continue;
            builder_.costTouched = true;
            return tapShown(icons.front(), "a cost of the building's panel, for its bubble");
        }
        return false;
    }
    auto* painter = dynamic_cast<PaintPopup*>(popup);
    if (!painter || builder_.painterDone || !builder_.painterOpened)
        return false;
    int& stage = builder_.paintStage;
    switch (stage) {
    case 0:
        ++stage;
        if (ORVToggle* second = painter->GetSecondaryToggle(); second && gametest::ScreenReader::isShown(second))
            return tapShown(second, "the painter's second part");
        log("the painter shows no second part");
        stage = 2;
        return answerAsTheBuilder(screen, popup);
    case 1: {
        ++stage;
        for (ColorTableCell* colour : wholeCells(painter->GetSecondaryTable(), false))
            if (!colour->IsSelectionVisible())
                return tapShown(colour, "a colour of the painter's second part");
        note("builder-second-colours", "the painter's second part shows no other colour to pick");
        return answerAsTheBuilder(screen, popup);
    }
    case 2:
        ++stage;
        if (ORVToggle* first = painter->GetPrimaryToggle(); first && gametest::ScreenReader::isShown(first))
            return tapShown(first, "the painter's first part");
        return answerAsTheBuilder(screen, popup);
    case 3: {
        // The add cell follows the last colour: the list swiped up to it.
        const std::vector<ColorTableCell*> add = wholeCells(painter->GetPrimaryTable(), true);
        if (!add.empty()) {
            ++stage;
            return tapShown(add.front(), "the painter's add cell (the colours on sale)");
        }
        if (builder_.paintSwipes++ < 3)
            if (std::optional<kiln::Rect> box = gametest::ScreenReader::shownBox(painter->GetPrimaryTable())) {
                swipe(kiln::Vec2(box->getMidX(), box->getMidY() - 40), kiln::Vec2(0, 90), "the painter's colours up");
                return true;
            }
        log("the painter's list shows no add cell");
        ++stage;
        return answerAsTheBuilder(screen, popup);
    }
    case 4: {
        ++stage;
        // A colour the offer brought (the last shown), else any other.
        std::vector<ColorTableCell*> colours = wholeCells(painter->GetPrimaryTable(), false);
        std::reverse(colours.begin(), colours.end());
        for (ColorTableCell* colour : colours)
            if (!colour->IsSelectionVisible())
                return tapShown(colour, "a colour of the painter's first part");
        return answerAsTheBuilder(screen, popup);
    }
    default: {
        builder_.painterDone = true;
        MWButton* pay = painter->GetPayButton();
        if (pay && gametest::ScreenReader::isShown(pay) && PaintPopup::GetPaintPrice() <= goldShown()) {
            milestones_.push_back("a building's both parts painted (step " + std::to_string(steps_) + ")");
            return tapShown(pay, "the painter's pay");
        }
        note("builder-paint-unpaid", "the painter shows no pay button after both parts were given new colours");
        return closePopup(painter, "nothing to pay");
    }
    }
}

} // namespace playthrough
