// Trade for gold and runes, met where it no longer changes the road: once the
// store has filled the purse (every village ended), the market of an ended
// village sells one unit of a resource the castle does not want and buys it
// back where the market sells, and the mine's lift of an ended village is
// looked at for its tier. The mine's tier (on any look at a lift), the trade
// port's offers priced in gold or runes and its redraw are paid for only from
// a purse that holds many times their price (the island's port is met while
// its village is played).
#include "playthrough/Player.h"

#include <algorithm>

#include "BoardScene/EnterMinePopup.h"
#include "Data/ResourceDefinition.h"
#include "Data/TradeOfferDefinition.h"
#include "Data/VillageDefinition.h"
#include "Shop/ShopPopup.h"
#include "Trade/ResourceInfoNode.h"
#include "Trade/TradeOfferCell.h"
#include "Trade/TradeOffersPopup.h"
#include "BoardScene/MWCounter.h"
#include "UI/BottomMenuBar.h"
#include "UI/MWButton.h"
#include "UI/ResourceEntityTableCell.h"
#include "Village/VillageScene.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/2d/Sprite.h"

namespace playthrough {

namespace {

// A trade priced in gold or runes is taken only from a purse this many times
// its price: what is left still pays the fields' entry, buildings and passes.
constexpr int kPurseTimesThePrice = 4;
// Touches on the market's sell button before a sale that sold nothing is
// a finding.
constexpr int kSaleTouches = 3;

bool onAndShown(kiln::Node* node)
{
    auto* item = dynamic_cast<kiln::MenuItem*>(node);
    return item && item->isEnabled() && gametest::ScreenReader::shownBox(item).has_value();
}


bool showsCoin(kiln::Node* node)
{
    return !gametest::ScreenReader::showingPicture(node, "puzzle_coin.png").empty() ||
           !gametest::ScreenReader::showingPicture(node, GetCurrencyPriceIconName(1)).empty() ||
           !gametest::ScreenReader::showingPicture(node, GetCurrencyIconName(1)).empty();
}

bool showsRune(kiln::Node* node)
{
    return !gametest::ScreenReader::showingPicture(node, "puzzle_rune.png").empty() ||
           !gametest::ScreenReader::showingPicture(node, GetCurrencyPriceIconName(2)).empty() ||
           !gametest::ScreenReader::showingPicture(node, GetCurrencyIconName(2)).empty();
}

} // namespace

// Late on the road, in a village: its market once for a sale and a purchase
// (until both are done), and in an ended village its mine's lift once for
// the tier (until a tier is raised).
bool Player::tradeLate(VillageScene* village)
{
    if (!storeVisited() || !village->GetVillageDefinition())
        return false;
    const int here = village->GetVillageDefinition()->GetId();
    BottomMenuBar* bar = village->GetBottomMenuBar();
    if ((!trade_.sold || !trade_.bought) && bar && !trade_.marketTriedIn.count(here) &&
        pressButton(bar->GetMarketButton(), "the market (to sell and buy)")) {
        trade_.marketTriedIn.insert(here);
        trade_.marketLook = true;
        trade_.marketTilesSeen.clear();
        return true;
    }
    if (trade_.tierRaised || !endedVillages_.count(here) || huntBoardsLeft_ > 0 || trade_.tierTriedIn.count(here))
        return false;
    kiln::MenuItemSprite* mine = village->GetMapIcon(VillageScene::kMineIconTag);
    if (!onAndShown(mine))
        return false;
    if (!dragUntilClear(mine))
        return true;
    trade_.tierTriedIn.insert(here);
    trade_.tierLook = true;
    ++boardsEntered_[{here, VillageScene::kMineIconTag}];
    chainsOnThisBoard_ = 0;
    return tapShown(mine, "the mine's icon (its tier raised for runes)");
}

// The market on a look of its own: a resource whose panel sends nothing to
// the castle sold once, then bought back once where the market sells. A sale
// judged by what it shows: the stock down by one and the gold up by the price.
bool Player::tradeAtTheMarket(ShopPopup* shop)
{
    ResourceInfoNode* panel = shop->GetResourcePanel();
    ResourceDefinition* shown = panel ? panel->GetResource() : nullptr;
    if (shown) {
        const int resource = shown->GetId();
        trade_.marketTilesSeen.insert(resource);
        if (!trade_.sold && onAndShown(panel->GetSellButton()) && !gametest::ScreenReader::isShown(panel->GetSendButton())) {
            trade_.sold = true;
            trade_.soldResource = resource;
            trade_.goldBeforeSale = goldShown();
            trade_.stockBeforeSale = largestNumberOn(panel->GetStockCounter());
            ++trade_.saleTouches;
            if (trade_.saleTouches == 1)
                milestones_.push_back("a resource sold at the market (step " + std::to_string(steps_) + ")");
            return pressButton(panel->GetSellButton(), "sell resource " + std::to_string(resource) + " for " +
                                                           std::to_string(largestNumberOn(panel->GetSellButton())) +
                                                           " gold");
        }
        if (trade_.sold && !trade_.bought && resource == trade_.soldResource) {
            // A stock the touch left as it was sold nothing: something in
            // front took the touch (a herald's notice, once open, takes every
            // touch on the screen and goes). The sale is touched again on the
            // market's next look; a finding only after kSaleTouches touches.
            const int stock = largestNumberOn(panel->GetStockCounter());
            if (trade_.goldBeforeSale >= 0 && trade_.stockBeforeSale >= 0 && stock == trade_.stockBeforeSale &&
                goldShown() == trade_.goldBeforeSale && trade_.saleTouches < kSaleTouches) {
                trade_.sold = false;
                trade_.goldBeforeSale = -1;
                return false;
            }
            if (trade_.goldBeforeSale >= 0 && goldShown() <= trade_.goldBeforeSale)
                note("market sale paid nothing", "a resource sold at the market left the gold shown at " +
                                                      std::to_string(goldShown()) + " (before the sale " +
                                                      std::to_string(trade_.goldBeforeSale) + ", the stock " +
                                                      std::to_string(trade_.stockBeforeSale) + " then " +
                                                      std::to_string(stock) + ")");
            trade_.goldBeforeSale = -1;
            MWButton* buy = panel->GetBuyButton();
            const int price = largestNumberOn(buy);
            if (onAndShown(buy) && price >= 0 && price <= goldShown()) {
                trade_.bought = true;
                milestones_.push_back("a resource bought at the market (step " + std::to_string(steps_) + ")");
                return pressButton(buy, "buy resource " + std::to_string(resource) + " back for " +
                                            std::to_string(price) + " gold");
            }
            // This village's market only buys: another village's may sell.
            trade_.marketLook = false;
            return closePopup(shop, "this market sells nothing");
        }
    }
    for (ResourceEntityTableCell* cell : gametest::ScreenReader::shownOfClass<ResourceEntityTableCell>(shop)) {
        ResourceDefinition* resource = cell->GetResource();
        if (!resource || resource == shown)
            continue;
        const bool wanted = trade_.sold ? resource->GetId() == trade_.soldResource
                                        : !trade_.marketTilesSeen.count(resource->GetId());
        if (wanted)
            return tapShown(cell, "the market's tile " + std::to_string(resource->GetId()));
    }
    trade_.marketLook = false;
    return closePopup(shop, trade_.sold ? "the resource sold is not listed again" : "nothing to sell that the castle does not want");
}

// The mine's lift on the tier's look: each tier the runes shown pay for many
// times over raised, then the moves filled as ever; a lift without a tier to
// raise, or a cave without a lift, is closed again.
bool Player::raiseTheMinesTier(MWPopup* popup)
{
    auto* mine = dynamic_cast<EnterMinePopup*>(popup);
    MWButton* tier = mine ? mine->GetTierButton() : nullptr;
    const int price = largestNumberOn(tier);
    // On any look the first tier raised once the runes shown pay for it
    // many times over; on the tier's own look, each tier they pay for so.
    if (onAndShown(tier) && price > 0 && (trade_.tierLook || !trade_.tierRaised) &&
        runesShown() >= kPurseTimesThePrice * price + runesWanted_) {
        if (!trade_.tierRaised)
            milestones_.push_back("the mine's tier raised for runes (step " + std::to_string(steps_) + ")");
        trade_.tierRaised = true;
        return pressButton(tier, "the mine's tier raised for " + std::to_string(price) + " runes");
    }
    if (!trade_.tierLook)
        return false;
    if (!mine) {
        trade_.tierLook = false;
        return closePopup(popup, "no lift here to raise the mine's tier");
    }
    if (!trade_.tierRaised) {
        trade_.tierLook = false;
        return closePopup(mine, onAndShown(tier) ? "the runes shown do not pay the tier" : "this lift has no tier to raise");
    }
    // Raised: down the mine as on every other look.
    trade_.tierLook = false;
    return false;
}

// The port's first offer priced in gold or runes shown while the purse holds
// many times its price, taken once on the road; and, once, the port's offers
// redrawn for the price its button shows.
bool Player::tradeForCurrencyAtThePort(TradeOffersPopup* port)
{
    for (TradeOfferCell* row : port->GetShownRows()) {
        if (!row->GetOffer() || !onAndShown(row->GetBuyButton()))
            continue;
        const bool gold = showsCoin(row->GetPriceIcon());
        const bool runes = showsRune(row->GetPriceIcon());
        if (!gold && !runes)
            continue;
        // One such trade on the road: each look that met an offer of gold
        // again bought it again, a tool for 400 gold each time, and the
        // gold the castle's parts want went with it.
        if (trade_.currencyOffersBought > 0)
            break;
        const std::string key = "trade offer " + std::to_string(row->GetOffer()->Id) + "|" + portLookedAtFor_;
        if (tries_.count(key))
            continue;
        const int price = largestNumberOn(row->GetPriceCounter());
        const int purse = gold ? goldShown() : runesShown() - runesWanted_;
        if (price <= 0 || purse < kPurseTimesThePrice * price)
            continue;
        ++tries_[key];
        ++trade_.currencyOffersBought;
        log("the trade port's offer " + std::to_string(row->GetOffer()->Id) + " priced " + std::to_string(price) +
            (gold ? " gold" : " runes"));
        if (trade_.currencyOffersBought == 1)
            milestones_.push_back("a trade offer paid in " + std::string(gold ? "gold" : "runes") + " (step " +
                                  std::to_string(steps_) + ")");
        return tapShown(row->GetBuyButton(), "the trade offer " + std::to_string(row->GetOffer()->Id) + " for " +
                                                 std::to_string(price) + (gold ? " gold" : " runes"));
    }
    MWButton* redraw = port->GetRerollButton();
    const int price = largestNumberOn(redraw);
    if (trade_.redrawn || !onAndShown(redraw) || price <= 0)
        return false;
    const int purse = showsRune(redraw) ? runesShown() - runesWanted_ : showsCoin(redraw) ? goldShown() : -1;
    if (purse < kPurseTimesThePrice * price)
        return false;
    trade_.redrawn = true;
    milestones_.push_back("the trade port's offers redrawn (step " + std::to_string(steps_) + ")");
    return tapShown(redraw, "the trade port's redraw for " + std::to_string(price));
}

} // namespace playthrough
