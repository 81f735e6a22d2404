// The scholar (--player scholar): a player who studies the book, and
// otherwise plays the main road. When the influence lesson's finger points
// at the top bar's influence, she opens the book instead (and closes it
// again); when the research lesson's finger points at a piece in the
// puzzlepedia's list, she closes the book and opens it again by the bottom
// bar's book, where the finger leads; a research under way she reads the
// mark of (its bubble left to go by itself) and speeds up
// for runes, buying a runes pack in the store the game opens where the
// purse falls short; she opens the coat of arms by the kingdom page's paint
// button, and buys colours there from the left table's add cell (the offer
// that opens over the coat). A research cost in the book, the market's tile
// farthest right and its pane's picture she touches at their right edge;
// once, a touch of hers on a tab of the book is cancelled by the phone.
#include "playthrough/Player.h"

#include <algorithm>

#include "Almanac/Almanac.h"
#include "Almanac/AlmanacLeftTab.h"
#include "Almanac/AlmanacMode.h"
#include "Almanac/AlmanacTab.h"
#include "Almanac/FriendBadgesTab.h"
#include "Almanac/KingdomDescriptionTab.h"
#include "Almanac/PuzzlepediaDescriptionTab.h"
#include "InAppShop/InAppTableCell.h"
#include "InAppShop/InAppsPopup.h"
#include "InAppShop/SpecialOfferPopup.h"
#include "Kingdom/CoatOfArmsPopup.h"
#include "Scenes/MWScene.h"
#include "Shop/ShopMode.h"
#include "Shop/ShopPopup.h"
#include "Trade/ResourceInfoNode.h"
#include "UI/BottomMenuBar.h"
#include "Tutorial/FingerPointer.h"
#include "UI/MWButton.h"
#include "UI/MWScaleBar.h"
#include "UI/ResourceCounter.h"
#include "UI/ResourceEntityTableCell.h"
#include "UI/TopBar.h"
#include "Village/ColorTableCell.h"
#include "Village/VillageScene.h"
#include "kiln/2d/Sprite.h"
#include "kiln/platform/GLViewProtocol.h"
#include "kiln/extensions/TableView.h"

namespace playthrough {

namespace {

// The presses of a research's speed-up at most: one that sends her to the
// store for runes, and one once they are bought.
constexpr int kMostSpeedUpPresses = 2;
// The seconds a bubble of the book's is left to go by itself.
constexpr double kBubbleSeconds = 3.5;
// The swipes along the coat's colour table in search of its add cell.
constexpr int kMostCoatSwipes = 3;

} // namespace

bool Player::studyAsTheScholar(const gametest::Screen& screen)
{
    MWPopup* popup = screen.topPopup;
    // The colour pack's offer over the coat of arms: bought.
    const bool overTheCoat = std::find(screen.popupTypes.begin(), screen.popupTypes.end(),
                                       CoatOfArmsPopup::kPopupType) != screen.popupTypes.end();
    if (auto* offer = dynamic_cast<SpecialOfferPopup*>(popup);
        offer && overTheCoat && scholar_.coatAddTouched && !scholar_.coatPackBought) {
        InAppTableCell* row = offer->GetRow();
        if (!row || !row->GetPriceButton() || !gametest::ScreenReader::isShown(row->GetPriceButton()))
            return false;
        scholar_.coatPackBought = true;
        milestones_.push_back("colours bought from the coat of arms' add cell (step " + std::to_string(steps_) + ")");
        return tapShown(row->GetPriceButton(), "the colour pack's price (over the coat of arms)");
    }
    // The store the speed-up sent her to: a runes pack, as the spender buys
    // one, then back to the book.
    if (auto* store = dynamic_cast<InAppsPopup*>(popup); store && spender_.wantFrom != 0)
        return buyRunesInTheStore(store);
    // The market: the resource tile farthest right in its list's view and
    // the pane's picture, each touched once at its right edge, for the
    // bubble of the piece that yields it.
    if (auto* shop = dynamic_cast<ShopPopup*>(popup); shop && shop->GetMode() == kShopModeResourceMarket) {
        std::optional<kiln::Rect> farthest;
        for (ResourceEntityTableCell* cell : gametest::ScreenReader::shownOfClass<ResourceEntityTableCell>(shop)) {
            const std::optional<kiln::Rect> box = gametest::ScreenReader::shownBox(cell);
            if (cell->GetResource() && box && middleInTheList(cell, shop->GetTable()) &&
                (!farthest || box->getMaxX() > farthest->getMaxX()))
                farthest = box;
        }
        ResourceInfoNode* pane = shop->GetResourcePanel();
        kiln::Sprite* picture = pane ? pane->GetResourceSprite() : nullptr;
        const std::optional<kiln::Rect> paneBox = picture ? gametest::ScreenReader::shownBox(picture) : std::nullopt;
        for (auto [what, box] : {std::pair{"the market's tile farthest right", farthest},
                                 std::pair{"the market pane's picture", paneBox}}) {
            if (!box || !scholar_.marketTouched.insert(what).second)
                continue;
            const kiln::Vec2 at(box->getMaxX() - 2, box->getMidY());
            log(std::string(what) + " touched at its right edge, x " + std::to_string(static_cast<int>(at.x)) + " of " +
                std::to_string(static_cast<int>(gametest::ScreenReader::window().size.width)));
            tapPoint(at, std::string(what) + "'s right edge");
            return true;
        }
    }
    auto* book = dynamic_cast<Almanac*>(popup);
    // A friend's book closed from her badges' page, once its picture there
    // has been touched.
    if (book && book->IsFriendMode() && !scholar_.friendsBookLeftOnBadges &&
        dynamic_cast<FriendBadgesTab*>(book->GetLeftTab()) && book_.friendPagesTouched.count(book->GetCurrentMode())) {
        scholar_.friendsBookLeftOnBadges = true;
        return closePopup(book, "the friend's badges read");
    }
    if (book && scholar_.bookToClose) {
        scholar_.bookToClose = false;
        return closePopup(book, "opened away from the influence lesson's finger");
    }
    // A touch on a tab of the book that the phone takes away (as a call
    // coming in does) before it ends, once: the book stays on its page.
    if (book && !book->IsFriendMode() && !scholar_.touchCancelled && firstVillageEnded_ && !screen.finger)
        for (AlmanacTab* tab : book->GetTabButtons()) {
            if (!tab || !tab->IsTouchEnabled() || tab->GetMode() == book->GetCurrentMode() || !tab->GetIcon())
                continue;
            const std::optional<kiln::Rect> box = gametest::ScreenReader::shownBox(tab->GetIcon());
            if (!box)
                continue;
            scholar_.touchCancelled = true;
            touchCancelledByThePhone(kiln::Vec2(box->getMidX(), box->getMidY()),
                                     "a touch on the almanac's tab " + std::to_string(tab->GetMode()) +
                                         ", cancelled by the phone");
            if (book->GetCurrentMode() == tab->GetMode())
                note("scholar-cancelled-tab", "a touch on a tab of the book that the phone cancelled turned the book to it");
            return true;
        }
    // The coat lesson's finger on the kingdom page: the coat opened by the
    // paint button beside it.
    if (auto* kingdom = book && !book->IsFriendMode() ? dynamic_cast<KingdomDescriptionTab*>(book->GetRightTab()) : nullptr;
        kingdom && !extras_.coatOpened && !extras_.coatDone && kingdom->GetMenu() && screen.finger &&
        screen.finger->settled && nodeUnder(screen.finger->finger, kingdom))
        if (kiln::Node* paint = kingdom->GetMenu()->getChildByTag(KingdomDescriptionTab::kPaintButtonTag);
            paint && gametest::ScreenReader::shownBox(paint)) {
            extras_.coatOpened = true;
            milestones_.push_back("the coat of arms opened by the kingdom page's paint button (step " +
                                  std::to_string(steps_) + ")");
            return tapShown(paint, "the kingdom page's paint button (the lesson's finger on the coat beside it)");
        }
    if (book && !book->IsFriendMode() && book->GetCurrentMode() == kAlmanacModePuzzlepedia) {
        // The research lesson's finger on a piece of the list: the book closed
        // under it, once (the lesson's finger then leads to the book again).
        if (!scholar_.researchLessonLeft && screen.finger && screen.finger->settled &&
            nodeUnder(screen.finger->finger, book->GetLeftTab())) {
            scholar_.researchLessonLeft = true;
            milestones_.push_back("the book closed under the research lesson's finger (step " + std::to_string(steps_) +
                                  ")");
            return closePopup(book, "the research lesson's finger left for later");
        }
        auto* page = dynamic_cast<PuzzlepediaDescriptionTab*>(book->GetRightTab());
        // Before the speed-up, the mark of the research under way touched, its
        // bubble left to go by itself.
        if (!scholar_.researchMarkRead && page && gametest::ScreenReader::showsText(page, text("puzzle_speedup")) &&
            page->GetResearchIcon() && gametest::ScreenReader::shownBox(page->GetResearchIcon())) {
            scholar_.researchMarkRead = true;
            tapShown(page->GetResearchIcon(), "the research's mark (the research under way)");
            wait(kBubbleSeconds);
            return true;
        }
        int price = -1;
        if (scholar_.speedUpPresses >= kMostSpeedUpPresses)
            spender_.wantFrom = 0;
        kiln::Node* speedUp = scholar_.spedUp || scholar_.speedUpPresses >= kMostSpeedUpPresses
                                  ? nullptr
                                  : researchSpeedUpShown(page, &price);
        const int runes = runesShown();
        if (speedUp && price > 0 && (runes >= price || scholar_.speedUpPresses == 0)) {
            ++scholar_.speedUpPresses;
            if (runes >= price) {
                scholar_.spedUp = true;
                spender_.wantFrom = 0;
                milestones_.push_back("a research sped up for runes by the scholar (step " + std::to_string(steps_) +
                                      ")");
            } else {
                // The game sends her to its store for the runes.
                spender_.wantFrom = book->GetPopupType();
                spender_.pressesForThisWant = 0;
                log("the purse shows " + std::to_string(runes) + " runes, short of the speed-up's " +
                    std::to_string(price));
            }
            return tapShown(speedUp, "the research's speed-up, for " + std::to_string(price) + " runes");
        }
        // A research cost touched at its right edge, for the bubble of the
        // piece that yields it (once for each cost and page).
        if (page && gametest::ScreenReader::isShown(page) && !gametest::ScreenReader::showsText(page, text("puzzle_speedup"))) {
            const std::vector<std::string> lines = gametest::ScreenReader::texts(page);
            const std::string title = lines.empty() ? std::string() : lines.front();
            for (ResourceCounter* cost : gametest::ScreenReader::shownOfClass<ResourceCounter>(page)) {
                const std::optional<kiln::Rect> box = gametest::ScreenReader::shownBox(cost);
                if (!box || !scholar_.costsTouched.insert(title + "|" + std::to_string(static_cast<int>(box->getMinX())))
                                 .second)
                    continue;
                const kiln::Vec2 at(box->getMaxX() - 2, box->getMidY());
                log("the research cost of " + title + " touched at its right edge, x " +
                    std::to_string(static_cast<int>(at.x)) + " of " +
                    std::to_string(static_cast<int>(gametest::ScreenReader::window().size.width)));
                tapPoint(at, "a research cost's right edge (" + title + ")");
                return true;
            }
        }
    }
    // The influence lesson's finger on the top bar: the book opened instead.
    if (!popup && !scholar_.influenceLeft && screen.finger && screen.finger->settled && screen.gameScene) {
        TopBar* bar = screen.gameScene->GetTopBar();
        BottomMenuBar* bottom = screen.gameScene->GetBottomMenuBar();
        kiln::Node* influence = bar ? bar->GetInfluenceGroup() : nullptr;
        if (influence && nodeUnder(screen.finger->finger, influence) && bottom && bottom->GetAlmanacButton() &&
            gametest::ScreenReader::shownBox(bottom->GetAlmanacButton())) {
            scholar_.influenceLeft = true;
            scholar_.bookToClose = true;
            milestones_.push_back("the book opened under the influence lesson's finger (step " + std::to_string(steps_) +
                                  ")");
            return pressButton(bottom->GetAlmanacButton(), "the bottom bar's book (the influence's finger left)");
        }
    }
    return false;
}

// The coat of arms' left colour table: its add cell touched once (the list
// swiped along to it where it is out of view).
bool Player::addAColourToTheCoat(CoatOfArmsPopup* coat)
{
    if (!plays("scholar") || scholar_.coatAddTouched)
        return false;
    kiln::extension::TableView* table = coat->GetLeftTable();
    const std::optional<kiln::Rect> frame = table ? gametest::ScreenReader::shownBox(table) : std::nullopt;
    if (!frame)
        return false;
    for (ColorTableCell* cell : gametest::ScreenReader::shownOfClass<ColorTableCell>(table)) {
        const std::optional<kiln::Rect> box = gametest::ScreenReader::shownBox(cell);
        if (!box || box->size.height < ColorTableCell::kSize - 1 || !cell->GetAddButton() ||
            !gametest::ScreenReader::isShown(cell->GetAddButton()))
            continue;
        scholar_.coatAddTouched = true;
        return tapShown(cell, "the coat of arms' add cell (the colours on sale)");
    }
    if (scholar_.coatSwipes++ < kMostCoatSwipes) {
        swipe(kiln::Vec2(frame->getMidX(), frame->getMidY() - 40), kiln::Vec2(0, 90), "the coat's colours up");
        return true;
    }
    scholar_.coatAddTouched = true;
    log("the coat of arms' left table shows no add cell");
    return false;
}

} // namespace playthrough
