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

#include <algorithm>
#include <fstream>

#include "Data/VillageDefinition.h"
#include "InAppShop/InAppTableCell.h"
#include "Localisation/LocalisationManager.h"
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
#include "BoardScene/BoardScene.h"
#include "Village/VillageScene.h"
#include "kiln/2d/Label.h"
#include "kiln/extensions/TableView.h"
#include "kiln/2d/MenuItem.h"

namespace playthrough {

namespace {

// The shop's tabs, as its bookmarks' pictures show them.
constexpr int kCoinsTab = 2;
constexpr int kExtrasTab = 3;
constexpr int kBoostsTab = 4;
// The popups of the store and the share button.
constexpr int kSpecialOfferPopup = 38;
constexpr int kSharePopup = 42;
constexpr int kShareConsentPopup = 44;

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
            if (static_cast<int>(storeAndOptions_.storeWaysTaken.size()) >= kStoreDone)
                storeAndOptions_.storeStep = kStoreDone;
        } else {
            // Taken once the store shows (the shop's first look): a tap a
            // line took as it came in (a lesson's, over the bar) opened
            // nothing, and the way is tried again.
            storeAndOptions_.wayTapped = step;
        }
        storeAndOptions_.storeOpenedBy = name;
        storeAndOptions_.shopShownSince = -1;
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
        if (auto* shop = dynamic_cast<InAppsPopup*>(popup)) {
            if (plays("browser") && browseTheStore(shop))
                return true;
            return plays("shopper") ? shopAsTheShopper(shop) : shopInTheStore(shop);
        }
        return false;
    case OptionsPopup::kType:
        if (auto* options = dynamic_cast<OptionsPopup*>(popup))
            return setTheOptions(options);
        return false;
    case kSpecialOfferPopup:
        if (auto* offer = dynamic_cast<SpecialOfferPopup*>(popup))
            return plays("shopper") || plays("minor") ? buyTheLevelsOffer(offer) : buyTheSpecialOffer(offer);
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
    if (storeAndOptions_.shopShownSince < 0) {
        storeAndOptions_.shopShownSince = clock_.seconds;
        if (storeAndOptions_.wayTapped >= 0) {
            storeAndOptions_.storeWaysTaken.insert(storeAndOptions_.wayTapped);
            storeAndOptions_.wayTapped = -1;
            if (static_cast<int>(storeAndOptions_.storeWaysTaken.size()) >= kStoreDone)
                storeAndOptions_.storeStep = kStoreDone;
            // The first way into the store opens the visit that buys.
            if (storeAndOptions_.storeFirstWay.empty()) {
                storeAndOptions_.storeFirstWay = storeAndOptions_.storeOpenedBy;
                milestones_.push_back("the store opened (step " + std::to_string(steps_) + ")");
            }
        }
    }
    const int tab = shop->GetTab();
    storeAndOptions_.storeTabsSeen.insert(tab);
    // The tab's tiles with their prices shown (the store has answered).
    std::vector<InAppTableCell*> tiles;
    if (InAppsTab* page = shop->GetTabView())
        for (InAppTableCell* cell : gametest::ScreenReader::shownOfClass<InAppTableCell>(page))
            if (cell->GetPriceButton() && gametest::ScreenReader::isShown(cell->GetPriceButton()) &&
                priceShown(cell->GetPriceButton()) >= 0)
                tiles.push_back(cell);
    const bool patienceOut = clock_.seconds - storeAndOptions_.shopShownSince > kStorePatienceSeconds;
    if (storeAndOptions_.storeFirstWay.empty() || storeAndOptions_.storeOpenedBy != storeAndOptions_.storeFirstWay ||
        (storeAndOptions_.shortOfferTried && storeAndOptions_.runesBought && storeAndOptions_.coinsBought && storeAndOptions_.storeTabsSeen.count(kExtrasTab) &&
         (!plays("regular") || regular_.boostTried)))
        return false;
    const auto turnTo = [&](int wanted, const char* what) {
        storeAndOptions_.shopShownSince = clock_.seconds;
        PopupTab* bookmark = shop->GetTabButton(wanted);
        return bookmark && tapShown(bookmark, std::string("the shop's ") + what + " tab");
    };
    const auto runePriced = [](InAppTableCell* cell) {
        return !gametest::ScreenReader::showingPicture(cell->GetPriceButton(), kRunePricePicture).empty();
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
    if (!storeAndOptions_.runesBought && tab != kStoreRunesTab) {
        if (turnTo(kStoreRunesTab, "runes"))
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
    // The regular: the experience boost the runes shown pay for.
    if (plays("regular") && !regular_.boostTried) {
        if (tab != kBoostsTab) {
            if (turnTo(kBoostsTab, "boosts"))
                return true;
            regular_.boostTried = true;
        }
        if (!regular_.boostTried) {
            if (tiles.empty() && !patienceOut)
                return false;
            regular_.boostTried = true;
            for (InAppTableCell* cell : tiles)
                if (runePriced(cell) && priceShown(cell->GetPriceButton()) <= runesShown()) {
                    milestones_.push_back("the experience boost bought (step " + std::to_string(steps_) + ")");
                    return tapShown(cell->GetPriceButton(), "the experience boost for " +
                                                                std::to_string(priceShown(cell->GetPriceButton())) +
                                                                " runes");
                }
            log("the regular: no boost the runes shown pay for");
        }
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

namespace playthrough {

std::optional<kiln::Vec2> middleInTheList(kiln::Node* node, kiln::extension::TableView* table)
{
    const std::optional<kiln::Rect> box = node ? gametest::ScreenReader::shownBox(node) : std::nullopt;
    if (!box || !table)
        return std::nullopt;
    const kiln::Vec2 middle(box->getMidX(), box->getMidY());
    if (!table->getViewRect().containsPoint(middle))
        return std::nullopt;
    return middle;
}

bool pricedShown(kiln::Node* button)
{
    const std::vector<std::string> texts = gametest::ScreenReader::textsOf(button);
    return !texts.empty() && std::find(texts.begin(), texts.end(), "...") == texts.end();
}

namespace {

// The shopper's store: the workers' pack is declined by the phone's store
// (the card's limit), the payment for the faster production is cut off
// before the store answers (it comes with the next launch), and the ads
// service cannot confirm the receipt of the colours' non-consumable.
constexpr const char* kDeclinedProduct = "com.marlwick2.item013";
constexpr const char* kCutOffProduct = "com.marlwick2.item017";
constexpr const char* kUnconfirmedProduct = "com.marlwick2.item003";
// Runes packs bought at most for the boost, and the extras' swipes.
constexpr int kMostRunesPacks = 3;
constexpr int kMostExtrasSwipes = 8;

// What a tile says of itself: its description (its title is its count).
std::string titleShown(InAppTableCell* cell)
{
    if (cell->GetDescription() && !cell->GetDescription()->getString().empty())
        return cell->GetDescription()->getString();
    return cell->GetTitle() ? cell->GetTitle()->getString() : std::string();
}

} // namespace

// The phone the shopper plays on: its store's answers (the store's own
// settings, as a phone's card and the service's checks stand).
void Player::setUpTheShoppersStore() const
{
    const std::filesystem::path folder = options_.home / "Store";
    std::filesystem::create_directories(folder);
    std::ofstream settings(folder / "settings.txt");
    settings << "outcome " << kDeclinedProduct << " failed:0\n"
             << "outcome " << kCutOffProduct << " interrupted\n"
             << "verdict " << kUnconfirmedProduct << " 0\n";
}

// The shopper opens the store by the top bar's "+", once a name is given
// in the first village (its lessons are over by then) and the store shows
// its way in: in the village by the runes' "+", then from a board by the
// coins' (the runes show later), on the fields entered once more for it.
bool Player::openTheStoreAsShopper(MWScene* scene)
{
    const bool named = std::any_of(milestones_.begin(), milestones_.end(),
                                   [](const std::string& m) { return m.rfind("a name given", 0) == 0; });
    if (!named || shopper_.boardVisited)
        return false;
    const bool onBoard = dynamic_cast<BoardScene*>(scene) != nullptr;
    if (!onBoard && shopper_.villageVisited) {
        if (shopper_.fieldsEntered)
            return false;
        auto* village = dynamic_cast<VillageScene*>(scene);
        shopper_.fieldsEntered = village && enterTheFields(village, VillageScene::kFieldsIconTag);
        return shopper_.fieldsEntered;
    }
    TopBar* top = TopBar::GetCurrent();
    kiln::Node* way = top ? (onBoard ? top->GetCoinsPlus() : top->GetRunesPlus()) : nullptr;
    auto* plus = dynamic_cast<kiln::MenuItem*>(way);
    if (!plus || !plus->isEnabled() || !gametest::ScreenReader::isShown(plus) || goldShown() < 0)
        return false;
    if (onBoard) {
        if (!shopper_.fieldsEntered || chainsOnThisBoard_ < 3)
            return false;
        shopper_.visit = "board";
    } else {
        shopper_.visit = "village";
    }
    shopper_.shownSince = -1;
    return tapShown(plus, std::string("the top bar's ") + (onBoard ? "coins" : "runes") + " \"+\" (the shopper, " +
                              shopper_.visit + ")");
}

// The shop as the shopper goes through it: from a board, a runes pack and
// the shop closed; from the village, the boosts, runes, the boost bought
// and every extra the list shows.
bool Player::shopAsTheShopper(InAppsPopup* shop)
{
    if (shopper_.visit.empty())
        return false;
    if (shopper_.shownSince < 0) {
        shopper_.shownSince = clock_.seconds;
        milestones_.push_back("the store opened by the shopper from the " + shopper_.visit + " (step " +
                              std::to_string(steps_) + ")");
    }
    InAppsTab* page = shop->GetTabView();
    kiln::extension::TableView* table = page ? page->GetTable() : nullptr;
    const int tab = shop->GetTab();
    // The tab's tiles whose prices show (the store has answered), in the list's view.
    std::vector<InAppTableCell*> tiles;
    if (page)
        for (InAppTableCell* cell : gametest::ScreenReader::shownOfClass<InAppTableCell>(page))
            if (cell->GetPriceButton() && middleInTheList(cell->GetPriceButton(), table) &&
                pricedShown(cell->GetPriceButton()))
                tiles.push_back(cell);
    const bool patienceOut = clock_.seconds - shopper_.shownSince > kStorePatienceSeconds;
    const auto turnTo = [&](int wanted, const char* what) {
        shopper_.shownSince = clock_.seconds;
        PopupTab* bookmark = shop->GetTabButton(wanted);
        return bookmark && tapShown(bookmark, std::string("the shop's ") + what + " tab (the shopper)");
    };
    const auto runePriced = [](InAppTableCell* cell) {
        return !gametest::ScreenReader::showingPicture(cell->GetPriceButton(), kRunePricePicture).empty();
    };
    const auto close = [&](const std::string& why) {
        const std::string visit = shopper_.visit;
        if (visit == "board")
            shopper_.boardVisited = true;
        else
            shopper_.villageVisited = true;
        if (!closePopup(shop, why))
            return false;
        shopper_.visit.clear();
        return true;
    };
    // The store has not answered yet: the player waits a moment.
    const auto waitForTiles = [&] {
        if (!tiles.empty() || patienceOut)
            return false;
        wait(0.5);
        return true;
    };

    if (shopper_.visit == "board") {
        if (shopper_.boardVisited)
            return close("the shopper's board visit done");
        if (tab != kStoreRunesTab)
            return turnTo(kStoreRunesTab, "runes");
        if (waitForTiles())
            return true;
        shopper_.boardVisited = true;
        for (InAppTableCell* cell : tiles)
            if (!runePriced(cell)) {
                milestones_.push_back("a runes pack bought from a board (step " + std::to_string(steps_) + ")");
                return tapShown(cell->GetPriceButton(), "the runes pack's price, from the board");
            }
        return close("no runes pack shown");
    }

    // A boost dearer than the runes shown: the shop turns to its runes.
    if (!shopper_.shortOfRunes) {
        if (tab != kBoostsTab)
            return turnTo(kBoostsTab, "boosts");
        if (waitForTiles())
            return true;
        shopper_.shortOfRunes = true;
        for (InAppTableCell* cell : tiles)
            if (runePriced(cell)) {
                shopper_.boostPrice = priceShown(cell->GetPriceButton());
                if (shopper_.boostPrice > runesShown()) {
                    shopper_.shownSince = clock_.seconds;
                    return tapShown(cell->GetPriceButton(), "a boost for " + std::to_string(shopper_.boostPrice) +
                                                                " runes, more than the " +
                                                                std::to_string(runesShown()) + " shown");
                }
            }
        log("the shopper: no boost dearer than the runes shown");
    }
    // Runes packs, paid through the store, until the boost is paid for; the
    // reward's bubble of the pack read once (it closes by itself).
    if (!shopper_.boostBought && shopper_.runesPacksBought < kMostRunesPacks &&
        (shopper_.runesPacksBought == 0 || runesShown() < shopper_.boostPrice)) {
        if (tab != kStoreRunesTab)
            return turnTo(kStoreRunesTab, "runes");
        if (waitForTiles())
            return true;
        for (InAppTableCell* cell : tiles) {
            if (runePriced(cell))
                continue;
            if (!shopper_.bubbleRead && cell->GetContent()) {
                shopper_.bubbleRead = true;
                if (kiln::Node* icon = cell->GetContent()->getChildByTag(InAppTableCell::kTagFirstRewardIcon))
                    if (std::optional<kiln::Vec2> at = middleInTheList(icon, table)) {
                        tapPoint(*at, "the runes pack's reward picture");
                        wait(3.5);
                        return true;
                    }
            }
            ++shopper_.runesPacksBought;
            shopper_.shownSince = clock_.seconds;
            milestones_.push_back("runes pack " + std::to_string(shopper_.runesPacksBought) +
                                  " bought by the shopper (step " + std::to_string(steps_) + ")");
            return tapShown(cell->GetPriceButton(), "the runes pack's price");
        }
        shopper_.runesPacksBought = kMostRunesPacks;
        note("shopper no runes pack", "the store's runes tab shows no pack with a price");
    }
    // The boost, now that the runes reach.
    if (!shopper_.boostBought) {
        if (tab != kBoostsTab)
            return turnTo(kBoostsTab, "boosts");
        if (waitForTiles())
            return true;
        shopper_.boostBought = true;
        for (InAppTableCell* cell : tiles)
            if (runePriced(cell) && priceShown(cell->GetPriceButton()) <= runesShown()) {
                milestones_.push_back("a boost bought (step " + std::to_string(steps_) + ")");
                return tapShown(cell->GetPriceButton(),
                                "a boost for " + std::to_string(priceShown(cell->GetPriceButton())) + " runes");
            }
        log("the shopper: no boost the runes shown pay for");
    }
    // Every extra the list shows, one after another, further down the list
    // when those in view are done.
    if (!shopper_.extrasDone) {
        if (tab != kExtrasTab)
            return turnTo(kExtrasTab, "extras");
        if (waitForTiles())
            return true;
        // Those that reward first, down the list; then, back up it, those
        // that reward nothing (the restore brings back what was bought).
        const bool rewardless = shopper_.extrasPass == 1;
        std::string shown;
        for (InAppTableCell* cell : tiles) {
            const std::string title = titleShown(cell);
            shown += title + "|";
            if (title.empty() || shopper_.extrasTried.count(title) ||
                (dynamic_cast<InAppTableNonRewardCell*>(cell) != nullptr) != rewardless)
                continue;
            shopper_.extrasTried.insert(title);
            shopper_.shownSince = clock_.seconds;
            return tapShown(cell->GetPriceButton(), "the extra \"" + title + "\"'s price");
        }
        if (table && shopper_.extrasSwipes < kMostExtrasSwipes && shown != shopper_.extrasSeenBeforeSwipe) {
            ++shopper_.extrasSwipes;
            shopper_.extrasSeenBeforeSwipe = shown;
            const kiln::Rect view = table->getViewRect();
            const float from = rewardless ? 0.75f : 0.25f;
            swipe(kiln::Vec2(view.getMidX(), view.getMinY() + view.size.height * from),
                  kiln::Vec2(0, view.size.height * (rewardless ? -0.5f : 0.5f)),
                  rewardless ? "the extras' list, further up" : "the extras' list, further down");
            return true;
        }
        if (!rewardless) {
            shopper_.extrasPass = 1;
            shopper_.extrasSwipes = 0;
            shopper_.extrasSeenBeforeSwipe.clear();
            return shopAsTheShopper(shop);
        }
        shopper_.extrasDone = true;
        milestones_.push_back("the store's extras tried, " + std::to_string(shopper_.extrasTried.size()) + " (step " +
                              std::to_string(steps_) + ")");
    }
    return close("the shopper's purchases done");
}

// The offer a level brings, bought by the shopper and the minor (the store
// opens to the minor only once a purchase has been made).
bool Player::buyTheLevelsOffer(SpecialOfferPopup* offer)
{
    if (shopper_.offerBought)
        return false;
    InAppTableCell* row = offer->GetRow();
    if (!row || !row->GetPriceButton() || !gametest::ScreenReader::isShown(row->GetPriceButton()) ||
        priceShown(row->GetPriceButton()) < 0)
        return false;
    shopper_.offerBought = true;
    milestones_.push_back("a level's offer bought (step " + std::to_string(steps_) + ")");
    return tapShown(row->GetPriceButton(), "the level's offer's price");
}

} // namespace playthrough

namespace playthrough {

// In the first village once a name is given (its lessons are over by then):
// the coins' "+", until the question for a grown-up has been answered both
// ways.
bool Player::askForTheStoreAsMinor(VillageScene* village)
{
    (void)village;
    const bool named = std::any_of(milestones_.begin(), milestones_.end(),
                                   [](const std::string& m) { return m.rfind("a name given", 0) == 0; });
    if (!named || minor_.questionsAnswered >= 2 || minor_.storeAsked > minor_.questionsAnswered)
        return false;
    TopBar* top = TopBar::GetCurrent();
    auto* plus = top ? dynamic_cast<kiln::MenuItem*>(top->GetCoinsPlus()) : nullptr;
    if (!plus || !plus->isEnabled() || !gametest::ScreenReader::isShown(plus))
        return false;
    ++minor_.storeAsked;
    return tapShown(plus, "the top bar's coins \"+\" (the minor)");
}

// The store's question for a grown-up (its words are the game's): no the
// first time, yes the second.
bool Player::answerTheGrownUpsQuestion(ConfirmationPopup* question)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    if (!texts)
        return false;
    const std::vector<std::string> said = gametest::ScreenReader::textsOf(question);
    if (std::find(said.begin(), said.end(), texts->GetText("underage_iap_message")) == said.end())
        return false;
    const bool yes = minor_.questionsAnswered++ > 0;
    milestones_.push_back(std::string("the store's question for a grown-up answered ") + (yes ? "yes" : "no") +
                          " (step " + std::to_string(steps_) + ")");
    return yes ? pressButton(question->GetConfirmButton(), "the grown-up's question's yes")
               : pressButton(question->GetCancelButton(), "the grown-up's question's no");
}

} // namespace playthrough
