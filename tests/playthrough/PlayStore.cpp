// The store and the share button, as a player tries them once every
// village of the kingdom has ended (what the store sells would otherwise
// change the purse the rest of the road is played with, and a share logs
// in to Facebook before the settlement's book asks for it): the top bar's
// runes "+" opens the in-app shop, where a
// boost priced above the runes shown brings the offer of more runes, a
// runes pack is bought through the store's confirmation and a coins pack
// paid with runes; the coins' and experience's "+" and the bottom bar's
// store button open it again; the share button's consent is given and each
// service the share popup offers is tried with the scene's picture.
#include "playthrough/Player.h"

#include "Data/VillageDefinition.h"
#include "InAppShop/InAppTableCell.h"
#include "InAppShop/InAppsPopup.h"
#include "InAppShop/InAppsTab.h"
#include "InAppShop/SpecialOfferPopup.h"
#include "Options/OptionsPopup.h"
#include "Scenes/MWScene.h"
#include "Social/SharePopup.h"
#include "UI/BottomMenuBar.h"
#include "UI/ConfirmationPopup.h"
#include "UI/MWButton.h"
#include "UI/MWPopup.h"
#include "UI/MWScaleBar.h"
#include "UI/PopupTab.h"
#include "UI/TopBar.h"
#include "Village/VillageScene.h"
#include "kiln/2d/MenuItem.h"

namespace playthrough {

namespace {

// The shop's tabs, as its bookmarks' pictures show them.
constexpr int kRunesTab = 1;
constexpr int kCoinsTab = 2;
constexpr int kExtrasTab = 3;
constexpr int kBoostsTab = 4;
// The popups of the store and the share button.
constexpr int kSpecialOfferPopup = 38;
constexpr int kSharePopup = 42;
constexpr int kShareConsentPopup = 44;
// A price paid in runes shows the rune beside it.
constexpr const char* kRunePrice = "gui_rune_02.png";
// The seconds the shop is given to show its prices (the store's answer).
constexpr double kShopPatience = 10.0;

// The store's ways in, in the order the player tries them.
enum StoreStep { kRunesPlus, kCoinsPlus, kExperiencePlus, kStoreButton, kShareButton, kStoreDone };

int priceShown(kiln::Node* button)
{
    int price = -1;
    for (const std::string& text : gametest::ScreenReader::textsOf(button))
        price = std::max(price, numberShown(text));
    return price;
}

} // namespace

bool Player::storeVisited() const
{
    return storeAndOptions_.storeStep >= kStoreDone;
}

// Every village of the kingdom ended, as its map showed them.
bool Player::everyVillageEnded() const
{
    return villagesOnTheMap_ > 0 && static_cast<int>(endedVillages_.size()) >= villagesOnTheMap_;
}

// Once every village has ended, in a village or on the kingdom's map: each
// way into the store the screen shows, then the share button, once each.
bool Player::visitTheStoreAndShare(MWScene* scene)
{
    if (!everyVillageEnded() || storeAndOptions_.storeStep >= kStoreDone)
        return false;
    TopBar* top = TopBar::GetCurrent();
    BottomMenuBar* bar = scene->GetBottomMenuBar();
    // The bars come in with the village: until the purse shows, nothing
    // of them does.
    if (goldShown() < 0 || !bar)
        return false;
    // The first way in not yet taken that the screen shows (the bars come
    // in with the village: a way not shown now is tried on a later visit).
    for (int step = kRunesPlus; step < kStoreDone; ++step) {
        if (storeAndOptions_.storeWaysTaken.count(step))
            continue;
        kiln::Node* way = nullptr;
        std::string name;
        switch (step) {
        case kRunesPlus:
            way = top ? top->GetRunesPlus() : nullptr;
            name = "the top bar's runes \"+\"";
            break;
        case kCoinsPlus:
            way = top ? top->GetCoinsPlus() : nullptr;
            name = "the top bar's coins \"+\"";
            break;
        case kExperiencePlus:
            way = top ? top->GetExperiencePlus() : nullptr;
            name = "the top bar's experience \"+\"";
            break;
        case kStoreButton:
            way = bar ? bar->GetStoreButton() : nullptr;
            name = "the bottom bar's store";
            break;
        case kShareButton:
            way = bar ? bar->GetShareButton() : nullptr;
            name = "the bottom bar's share";
            break;
        default:
            break;
        }
        auto* item = dynamic_cast<kiln::MenuItem*>(way);
        if (!item || !item->isEnabled() || !gametest::ScreenReader::isShown(item))
            continue;
        if (step == kShareButton) {
            // Once for each service the share popup offers, at most three.
            if (++storeAndOptions_.shareOpenings >= 3)
                storeAndOptions_.storeWaysTaken.insert(step);
            storeAndOptions_.sharing = true;
        } else {
            storeAndOptions_.storeWaysTaken.insert(step);
        }
        if (static_cast<int>(storeAndOptions_.storeWaysTaken.size()) >= kStoreDone)
            storeAndOptions_.storeStep = kStoreDone;
        storeAndOptions_.storeOpenedBy = name;
        storeAndOptions_.shopShownSince = -1;
        // The first way into the store opens the visit that buys.
        if (step != kShareButton && storeAndOptions_.storeFirstWay.empty()) {
            storeAndOptions_.storeFirstWay = name;
            milestones_.push_back("the store opened (step " + std::to_string(steps_) + ")");
        }
        return tapShown(item, name);
    }
    return false;
}

// The popups the stages of the store, the options, the share button and
// the challenges page answer; false leaves them to the road's own answer
// (closed, for the shop and the offers).
bool Player::answerAnExtraPopup(const gametest::Screen& screen, MWPopup* popup)
{
    (void)screen;
    switch (popup->GetPopupType()) {
    case InAppsPopup::kType:
        if (auto* shop = dynamic_cast<InAppsPopup*>(popup))
            return shopInTheStore(shop);
        return false;
    case OptionsPopup::kType:
        if (auto* options = dynamic_cast<OptionsPopup*>(popup))
            return setTheOptions(options);
        return false;
    case kSpecialOfferPopup:
        if (auto* offer = dynamic_cast<SpecialOfferPopup*>(popup))
            return buyTheSpecialOffer(offer);
        return false;
    case kShareConsentPopup:
        // The consent to share pictures: given, when the player shares.
        if (auto* consent = dynamic_cast<ConfirmationPopup*>(popup); consent && storeAndOptions_.sharing)
            return pressButton(consent->GetConfirmButton(), "the sharing consent's yes");
        return false;
    case kSharePopup:
        if (auto* share = dynamic_cast<SharePopup*>(popup); share && storeAndOptions_.sharing) {
            for (const auto& [button, target] : share->GetServiceButtons()) {
                if (storeAndOptions_.servicesTried.count(target) || !button || !gametest::ScreenReader::isShown(button))
                    continue;
                storeAndOptions_.servicesTried.insert(target);
                if (storeAndOptions_.servicesTried.size() == 1)
                    milestones_.push_back("a picture shared (step " + std::to_string(steps_) + ")");
                return tapShown(button, "the share popup's service " + std::to_string(target));
            }
            // Every service tried: the share button is done with.
            storeAndOptions_.sharing = false;
            storeAndOptions_.storeWaysTaken.insert(kShareButton);
            if (static_cast<int>(storeAndOptions_.storeWaysTaken.size()) >= kStoreDone)
                storeAndOptions_.storeStep = kStoreDone;
        }
        return false;
    default:
        return false;
    }
}

// The shop opened by the first way in (the runes "+" where it shows): the
// offer of more runes met by a boost the runes shown do not pay for, a
// runes pack bought, a coins pack paid in runes, the extras looked at; then
// closed. Opened by the other ways, it is looked at and closed.
bool Player::shopInTheStore(InAppsPopup* shop)
{
    if (storeAndOptions_.shopShownSince < 0)
        storeAndOptions_.shopShownSince = clock_.seconds;
    const int tab = shop->GetTab();
    storeAndOptions_.storeTabsSeen.insert(tab);
    // The tab's tiles with their prices shown (the store has answered).
    std::vector<InAppTableCell*> tiles;
    if (InAppsTab* page = shop->GetTabView())
        for (InAppTableCell* cell : gametest::ScreenReader::shownOfClass<InAppTableCell>(page))
            if (cell->GetPriceButton() && gametest::ScreenReader::isShown(cell->GetPriceButton()) &&
                priceShown(cell->GetPriceButton()) >= 0)
                tiles.push_back(cell);
    const bool patienceOut = clock_.seconds - storeAndOptions_.shopShownSince > kShopPatience;
    if (storeAndOptions_.storeFirstWay.empty() || storeAndOptions_.storeOpenedBy != storeAndOptions_.storeFirstWay ||
        (storeAndOptions_.shortOfferTried && storeAndOptions_.runesBought && storeAndOptions_.coinsBought && storeAndOptions_.storeTabsSeen.count(kExtrasTab)))
        return false;
    const auto turnTo = [&](int wanted, const char* what) {
        storeAndOptions_.shopShownSince = clock_.seconds;
        PopupTab* bookmark = shop->GetTabButton(wanted);
        return bookmark && tapShown(bookmark, std::string("the shop's ") + what + " tab");
    };
    const auto runePriced = [](InAppTableCell* cell) {
        return !gametest::ScreenReader::showingPicture(cell->GetPriceButton(), kRunePrice).empty();
    };
    // A boost dearer than the runes shown: the shop offers runes instead.
    if (!storeAndOptions_.shortOfferTried && tab != kBoostsTab) {
        if (turnTo(kBoostsTab, "boosts"))
            return true;
        storeAndOptions_.shortOfferTried = true;
    }
    if (!storeAndOptions_.shortOfferTried) {
        if (tiles.empty() && !patienceOut)
            return false;
        storeAndOptions_.shortOfferTried = true;
        for (InAppTableCell* cell : tiles)
            if (runePriced(cell) && priceShown(cell->GetPriceButton()) > runesShown()) {
                storeAndOptions_.shopShownSince = clock_.seconds;
                return tapShown(cell->GetPriceButton(), "a boost for " + std::to_string(priceShown(cell->GetPriceButton())) +
                                                            " runes, more than the " + std::to_string(runesShown()) +
                                                            " shown");
            }
        log("the shop's boosts all cost no more than the runes shown: no offer of more runes");
    }
    // A runes pack, paid in money through the store.
    if (!storeAndOptions_.runesBought && tab != kRunesTab) {
        if (turnTo(kRunesTab, "runes"))
            return true;
        storeAndOptions_.runesBought = true;
    }
    if (!storeAndOptions_.runesBought) {
        if (tiles.empty() && !patienceOut)
            return false;
        storeAndOptions_.runesBought = true;
        for (InAppTableCell* cell : tiles)
            if (!runePriced(cell)) {
                milestones_.push_back("a runes pack bought in the store (step " + std::to_string(steps_) + ")");
                return tapShown(cell->GetPriceButton(), "the first runes pack's price");
            }
        note("store no runes pack", "the store's runes tab shows no pack with a price");
    }
    // A coins pack the runes shown pay for.
    if (!storeAndOptions_.coinsBought && tab != kCoinsTab) {
        if (turnTo(kCoinsTab, "coins"))
            return true;
        storeAndOptions_.coinsBought = true;
    }
    if (!storeAndOptions_.coinsBought) {
        if (tiles.empty() && !patienceOut)
            return false;
        storeAndOptions_.coinsBought = true;
        for (InAppTableCell* cell : tiles)
            if (runePriced(cell) && priceShown(cell->GetPriceButton()) <= runesShown())
                return tapShown(cell->GetPriceButton(), "a coins pack for " +
                                                            std::to_string(priceShown(cell->GetPriceButton())) + " runes");
        log("no coins pack the runes shown pay for");
    }
    if (!storeAndOptions_.storeTabsSeen.count(kExtrasTab) && turnTo(kExtrasTab, "extras"))
        return true;
    storeAndOptions_.storeTabsSeen.insert(kExtrasTab);
    return false;
}

// An offer shown by a button of the game's own (the challenges page's buy
// more): bought once, through the store; others are closed.
bool Player::buyTheSpecialOffer(SpecialOfferPopup* offer)
{
    if (storeAndOptions_.specialOfferBought || !storeAndOptions_.challengesLook)
        return false;
    InAppTableCell* row = offer->GetRow();
    if (!row || !row->GetPriceButton() || !gametest::ScreenReader::isShown(row->GetPriceButton()))
        return false;
    storeAndOptions_.specialOfferBought = true;
    return tapShown(row->GetPriceButton(), "the offer's price (more challenges)");
}

} // namespace playthrough
