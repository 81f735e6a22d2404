// The browser: a player who looks round what the first village offers once
// its lessons are over (a name is given), before she plays on. The market
// opened by the bottom bar: the picture of the resource on its pane held (the
// bubble of the piece it comes from), and a tile of its list dragged (the
// tile's bubble goes as the finger moves). The book opened by the bottom
// bar: every piece of the puzzlepedia's list looked at, and a piece it sells
// bought (PlayBook.cpp). The store, where the top bar's runes "+" shows: every
// tab turned to and each tile read (its title and what it says).
#include "playthrough/Player.h"

#include <algorithm>

#include "Data/ResourceDefinition.h"
#include "InAppShop/InAppTableCell.h"
#include "InAppShop/InAppsPopup.h"
#include "InAppShop/InAppsTab.h"
#include "Shop/ShopPopup.h"
#include "Trade/ResourceInfoNode.h"
#include "UI/BottomMenuBar.h"
#include "UI/MWScaleBar.h"
#include "UI/PopupTab.h"
#include "UI/ResourceEntityTableCell.h"
#include "UI/TopBar.h"
#include "Village/VillageScene.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/2d/Sprite.h"
#include "kiln/extensions/TableView.h"

namespace playthrough {

namespace {

constexpr int kOnTheLook = 1;
constexpr int kDone = 2;
// The store's tabs, by their bookmarks (the runes' first).
constexpr int kFirstStoreTab = 1;
constexpr int kLastStoreTab = 5;
// A finger held on the pane's picture, and how far a tile is dragged: well
// past the few points a tile's bubble stays for.
constexpr double kPictureHeldSeconds = 1.0;
constexpr float kTileDrag = 60;
// Touches on a way in that opened nothing before it is left.
constexpr int kMostTries = 3;

} // namespace

// In a village once a name is given: the market, the store and the book,
// each once, as their ways in show (a touch a lesson's line took opened
// nothing: the way is tried again, a few times).
bool Player::browseInTheVillage(VillageScene* village)
{
    const bool named = std::any_of(milestones_.begin(), milestones_.end(),
                                   [](const std::string& m) { return m.rfind("a name given", 0) == 0; });
    BottomMenuBar* bar = village->GetBottomMenuBar();
    if (!named || !bar || goldShown() < 0)
        return false;
    TopBar* top = TopBar::GetCurrent();
    const struct {
        int& stage;
        kiln::Node* way;
        const char* name;
        const char* milestone;
    } ways[] = {
        {browser_.market, bar->GetMarketButton(), "the market", "the browser at the market"},
        {browser_.store, top ? top->GetRunesPlus() : nullptr, "the top bar's runes \"+\"", "the browser in the store"},
        {browser_.book, bar->GetAlmanacButton(), "the bottom bar's book", "the browser in the book"},
    };
    for (const auto& way : ways) {
        if (way.stage == kDone || !pressableShown(way.way) || tries_[std::string("browser|") + way.name] >= kMostTries)
            continue;
        if (tries_[std::string("browser|") + way.name]++ == 0)
            milestones_.push_back(std::string(way.milestone) + " (step " + std::to_string(steps_) + ")");
        way.stage = kOnTheLook;
        browser_.tabShownSince = -1;
        return pressButton(way.way, std::string(way.name) + " (the browser)");
    }
    return false;
}

// The market on the browser's look: the pane's picture held a moment (its
// bubble read), a tile dragged, then closed.
bool Player::browseTheMarket(ShopPopup* shop)
{
    if (browser_.market != kOnTheLook)
        return false;
    ResourceInfoNode* pane = shop->GetResourcePanel();
    kiln::Sprite* picture = pane ? pane->GetResourceSprite() : nullptr;
    if (!browser_.paneTouched && picture && gametest::ScreenReader::shownBox(picture)) {
        browser_.paneTouched = true;
        const kiln::Rect box = *gametest::ScreenReader::shownBox(picture);
        holdPoint(kiln::Vec2(box.getMidX(), box.getMidY()), kPictureHeldSeconds,
                  "the market pane's picture of " + std::to_string(pane->GetResource() ? pane->GetResource()->GetId() : -1));
        return true;
    }
    kiln::extension::TableView* table = shop->GetTable();
    if (browser_.tileDrags == 0) {
        for (ResourceEntityTableCell* cell : gametest::ScreenReader::shownOfClass<ResourceEntityTableCell>(shop)) {
            const std::optional<kiln::Vec2> at = cell->GetResource() ? middleInTheList(cell, table) : std::nullopt;
            if (!at)
                continue;
            ++browser_.tileDrags;
            swipe(*at, kiln::Vec2(0, kTileDrag), "the market's tile " + std::to_string(cell->GetResource()->GetId()) +
                                                     ", dragged");
            return true;
        }
        log("the browser: the market shows no tile in its list's view");
        browser_.tileDrags = 1;
    }
    browser_.market = kDone;
    return closePopup(shop, "the browser's look at the market done");
}

// The store on the browser's look: each tab turned to and its tiles read,
// once the store has answered (their prices show), then closed.
bool Player::browseTheStore(InAppsPopup* shop)
{
    if (browser_.store != kOnTheLook)
        return false;
    if (browser_.tabShownSince < 0)
        browser_.tabShownSince = clock_.seconds;
    const int tab = shop->GetTab();
    InAppsTab* page = shop->GetTabView();
    kiln::extension::TableView* table = page ? page->GetTable() : nullptr;
    if (!browser_.storeTabsRead.count(tab)) {
        int priced = 0, read = 0;
        for (InAppTableCell* cell : page ? gametest::ScreenReader::shownOfClass<InAppTableCell>(page)
                                         : std::vector<InAppTableCell*>()) {
            if (!middleInTheList(cell, table))
                continue;
            const std::string title = cell->GetTitle() ? cell->GetTitle()->getString() : std::string();
            const std::string says = cell->GetDescription() ? cell->GetDescription()->getString() : std::string();
            if (cell->GetPriceButton() && pricedShown(cell->GetPriceButton()))
                ++priced;
            if (browser_.tilesRead.insert(std::to_string(tab) + "|" + title + "|" + says).second) {
                ++read;
                log("the store's tab " + std::to_string(tab) + " shows the tile \"" + title + "\": \"" + says + "\"");
            }
        }
        const bool patienceOut = clock_.seconds - browser_.tabShownSince > kStorePatienceSeconds;
        if (priced == 0 && !patienceOut) {
            wait(0.5);
            return true;
        }
        browser_.storeTabsRead.insert(tab);
        log("the browser read " + std::to_string(read) + " tiles on the store's tab " + std::to_string(tab));
    }
    for (int next = kFirstStoreTab; next <= kLastStoreTab; ++next) {
        if (browser_.storeTabsRead.count(next))
            continue;
        // Each bookmark touched once: one that turns to no tab is left.
        PopupTab* bookmark = shop->GetTabButton(next);
        if (!bookmark || !gametest::ScreenReader::shownBox(bookmark) ||
            !browser_.bookmarksTouched.insert(next).second)
            continue;
        browser_.tabShownSince = clock_.seconds;
        return tapShown(bookmark, "the store's tab " + std::to_string(next) + " (the browser)");
    }
    browser_.store = kDone;
    milestones_.push_back("the store's tiles read by the browser (step " + std::to_string(steps_) + ")");
    return closePopup(shop, "the browser's look at the store done");
}

} // namespace playthrough
