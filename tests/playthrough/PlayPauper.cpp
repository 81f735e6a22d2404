// The pauper (--player pauper): a player who runs short of coins. It plays
// the main road until it has played the fields of a village past the first
// one; there it reads the fields' price and the cave's and buys what the
// tools' room sells for gold (a tool at its limit shows the room's buy-more
// button, pressed once). Its purse still holds far more than those prices:
// in the first village, once ended, it buys the pieces its book's
// puzzlepedia sells for gold (the grass among them), then at its market
// (which sells its goods once the village has ended) the cheapest goods
// until the purse is short of both, and goes back to its village by the
// kingdom's map. There it taps the cave: the
// lesson of the coins short says its line and puts its finger on the cave's
// cross, and the pauper quits and launches the game again (the lesson, left
// before the popup went, comes again). Then the fields: the lesson again,
// its finger on their cross; the pauper opens the choice of a field's piece
// over them and presses the back key there, which that choice does not heed:
// the village is left for the kingdom with the lesson waiting. Back by the
// map, the fields again: the lesson's fingers followed to the cross and to
// the market, where the pauper sells until the purse pays the fields again;
// then it goes on as the main road.
#include "playthrough/Player.h"

#include <algorithm>

#include "Almanac/Almanac.h"
#include "BoardScene/ChoosePuzzlePopup.h"
#include "BoardScene/EnterCavePopup.h"
#include "BoardScene/EnterFieldPopup.h"
#include "BoardScene/EnterMinePopup.h"
#include "BoardScene/MWCounter.h"
#include "Data/EntityDefinition.h"
#include "Data/ResourceDefinition.h"
#include "Data/VillageDefinition.h"
#include "Shop/ShopMode.h"
#include "Shop/ShopPopup.h"
#include "Trade/ResourceInfoNode.h"
#include "UI/BottomMenuBar.h"
#include "UI/EntityTableCell.h"
#include "UI/MWButton.h"
#include "UI/ResourceEntityTableCell.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/LandLayer.h"
#include "Kingdom/LandVillage.h"
#include "UI/TopBar.h"
#include "Village/VillageEntityInfoNode.h"
#include "Village/VillageScene.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/2d/Sprite.h"

namespace playthrough {

namespace {

// The gold a sale at the market brings back above the fields' price before
// the pauper goes on: the next board's entry and a little more (the first
// village's fields, played again for their chests, cost more than these).
constexpr int kPurseAfterTheSales = 12;
// The seconds the pauper waits in a popup its purse falls short of for the
// lesson to speak, before it closes the popup itself.
constexpr double kLessonPatience = 6.0;


bool onAndShown(kiln::Node* node)
{
    auto* item = dynamic_cast<kiln::MenuItem*>(node);
    return item && item->isEnabled() && gametest::ScreenReader::shownBox(item).has_value();
}

bool showsGold(kiln::Node* node)
{
    return !gametest::ScreenReader::showingPicture(node, GetCurrencyPriceIconName(1)).empty() ||
           !gametest::ScreenReader::showingPicture(node, GetCurrencyIconName(1)).empty();
}

} // namespace

// The lowest of the entry prices read, -1 while none is.
int Player::pauperTarget() const
{
    int target = pauper_.fieldsPrice;
    if (pauper_.cavePrice > 0 && (target < 0 || pauper_.cavePrice < target))
        target = pauper_.cavePrice;
    return target;
}

bool Player::pauperInTheVillage(VillageScene* village)
{
    const VillageDefinition* definition = village->GetVillageDefinition();
    if (!definition || village->GetInteractionMode() != VillageScene::kNormalMode)
        return false;
    const int here = definition->GetId();
    using Stage = Pauper::Stage;
    // No popup shows while the village is played: the entry looked at has gone.
    pauper_.opened = 0;
    // The village's place on the kingdom's map: the one last tapped there.
    if (lastKingdomTap_.rfind("village ", 0) == 0)
        pauper_.places[here] = numberShown(lastKingdomTap_);
    if (pauper_.stage == Stage::Waiting) {
        if (!pastTheFirstVillage() || boardsEntered_[{here, VillageScene::kFieldsIconTag}] < 1)
            return false;
        pauper_.village = here;
        pauper_.stage = Stage::Prices;
        log("the pauper looks at the prices of village " + std::to_string(here) + " with a purse of " +
            std::to_string(goldShown()) + " gold");
        milestones_.push_back("the pauper's spending begun (step " + std::to_string(steps_) + ")");
    }
    BottomMenuBar* bar = village->GetBottomMenuBar();
    // The first village's market, which sells resources since its end: the
    // purse spent there on its goods, below the prices of the pauper's village.
    if (pauper_.stage == Stage::Buy && here == extras_.firstVillage && pauper_.places.count(pauper_.village)) {
        if (goldShown() >= 0 && goldShown() < pauperTarget()) {
            log("the pauper's purse, " + std::to_string(goldShown()) + " gold, is short of the prices of village " +
                std::to_string(pauper_.village));
            pauper_.stage = Stage::Return;
            return false;
        }
        // First the book's pieces the purse can buy, once.
        if (pauper_.book.look == 0 && bar && bar->GetAlmanacButton() &&
            pressButton(bar->GetAlmanacButton(), "the bottom bar's book (the pauper looks for pieces it sells)")) {
            pauper_.book.look = 1;
            return true;
        }
        if (pauper_.marketVisits < Pauper::kMostMarketVisits && bar &&
            pressButton(bar->GetMarketButton(), "the market (the pauper buys its goods)")) {
            ++pauper_.marketVisits;
            pauper_.buyingPrices.clear();
            pauper_.full.clear();
            pauper_.lastStock = -1;
            return true;
        }
        return false;
    }
    if (here != pauper_.village || pauper_.stage == Stage::Done)
        return false;
    kiln::MenuItemSprite* fields = village->GetMapIcon(VillageScene::kFieldsIconTag);
    kiln::MenuItemSprite* mine = village->GetMapIcon(VillageScene::kMineIconTag);
    const auto tapIcon = [this](kiln::MenuItemSprite* icon, int popupType, const std::string& what) {
        if (!icon || !gametest::ScreenReader::isShown(icon) || !icon->isEnabled())
            return false;
        if (!dragUntilClear(icon))
            return true;
        pauper_.opened = popupType;
        return tapShown(icon, what);
    };
    switch (pauper_.stage) {
    case Stage::Prices:
        // The fields' price, then the cave's (a village without the mine's
        // icon, or with its lift, has no cave to price).
        if (pauper_.fieldsPrice < 0)
            return tapIcon(fields, 3, "the fields' icon (the pauper reads their price)");
        if (!pauper_.caveLooked) {
            pauper_.caveLooked = true;
            if (tapIcon(mine, 4, "the mine's icon (the pauper reads the cave's price)"))
                return true;
        }
        log("the pauper's prices: the fields " + std::to_string(pauper_.fieldsPrice) + ", the cave " +
            std::to_string(pauper_.cavePrice) + "; the purse " + std::to_string(goldShown()));
        pauper_.stage = Stage::Tools;
        return true;
    case Stage::Tools:
        if (!pauper_.toolsOpened && bar && pressButton(bar->GetToolsButton(), "the bottom bar's tools (the pauper spends)")) {
            pauper_.toolsOpened = true;
            return true;
        }
        pauper_.stage = Stage::Buy;
        return false;
    case Stage::Return:
    case Stage::Buy:
        // Back in its village from the market: short of the prices, or the
        // purse has grown again on the way (another look at the market).
        if (goldShown() < 0)
            return false;
        if (goldShown() >= pauperTarget()) {
            pauper_.stage = Stage::Buy;
            return false;
        }
        pauper_.stage = Stage::Short;
        log("the pauper is back in village " + std::to_string(here) + " with " + std::to_string(goldShown()) + " gold");
        return true;
    case Stage::Short:
        if (pauper_.cavePrice > 0 && goldShown() < pauper_.cavePrice && !pauper_.caveShort) {
            pauper_.caveShort = true;
            return tapIcon(mine, 4, "the mine's icon (the pauper's purse is short of the cave's price)");
        }
        if (!pauper_.fieldsShort) {
            pauper_.fieldsShort = true;
            return tapIcon(fields, 3, "the fields' icon (the pauper's purse is short of their price)");
        }
        pauper_.stage = Stage::Earning;
        return true;
    case Stage::Earning:
        if (goldShown() >= pauper_.fieldsPrice + kPurseAfterTheSales) {
            log("the pauper's purse pays the fields again: " + std::to_string(goldShown()) + " gold");
            milestones_.push_back("the pauper's purse paid again (step " + std::to_string(steps_) + ")");
            pauper_.stage = Stage::Done;
            return false;
        }
        if (pauper_.marketVisits < Pauper::kMostMarketVisits && bar &&
            pressButton(bar->GetMarketButton(), "the market (the pauper sells)")) {
            ++pauper_.marketVisits;
            return true;
        }
        pauper_.stage = Stage::Done;
        return false;
    default:
        return false;
    }
}

// On the kingdom's map, short of the prices: the pauper's village tapped.
bool Player::pauperOnTheMap(KingdomScene* kingdom)
{
    if (pauper_.stage != Pauper::Stage::Return || !pauper_.places.count(pauper_.village))
        return false;
    LandLayer* land = kingdom->GetLandLayer();
    for (LandVillage* village : gametest::ScreenReader::shownOfClass<LandVillage>(land)) {
        if (village->miId != pauper_.places[pauper_.village])
            continue;
        if (tries_["pauper's return|" + std::to_string(steps_ / 50)]++ >= 3)
            return false;
        if (!dragUntilClear(village))
            return true;
        lastKingdomTap_ = "village " + std::to_string(village->miId);
        return tapShown(village, "village " + std::to_string(village->miId) + " on the map (the pauper goes back)");
    }
    return false;
}

// The first village's market: each resource's price read (its tile
// selected), then the cheapest bought one by one while the purse pays for
// it and is not yet short of the prices (the last coins below the cheapest
// price); a resource whose stock stops growing is full, the next one taken.
bool Player::pauperBuysAtTheMarket(ShopPopup* shop)
{
    if (goldShown() < pauperTarget())
        return closePopup(shop, "the pauper's purse is short of the prices now");
    ResourceInfoNode* panel = shop->GetResourcePanel();
    ResourceDefinition* shown = panel ? panel->GetResource() : nullptr;
    if (shown && !pauper_.buyingPrices.count(shown->GetId()))
        pauper_.buyingPrices[shown->GetId()] = onAndShown(panel->GetBuyButton()) ? largestNumberOn(panel->GetBuyButton()) : -1;
    std::vector<ResourceEntityTableCell*> cells = gametest::ScreenReader::shownOfClass<ResourceEntityTableCell>(shop);
    for (ResourceEntityTableCell* cell : cells)
        if (cell->GetResource() && !pauper_.buyingPrices.count(cell->GetResource()->GetId()))
            return tapShown(cell, "the market's tile " + std::to_string(cell->GetResource()->GetId()) + " (its price)");
    // The cheapest not full yet that the purse pays for.
    int cheapest = -1;
    for (const auto& [resource, price] : pauper_.buyingPrices)
        if (price > 0 && price <= goldShown() && !pauper_.full.count(resource) &&
            (cheapest < 0 || price < pauper_.buyingPrices[cheapest]))
            cheapest = resource;
    if (cheapest < 0 || pauper_.goodsBought >= Pauper::kMostGoods) {
        log("the pauper has bought " + std::to_string(pauper_.goodsBought) + " goods; the purse " +
            std::to_string(goldShown()) + " gold");
        return closePopup(shop, "nothing more the pauper can buy here");
    }
    if (!shown || shown->GetId() != cheapest) {
        pauper_.lastStock = -1;
        for (ResourceEntityTableCell* cell : cells)
            if (cell->GetResource() && cell->GetResource()->GetId() == cheapest)
                return tapShown(cell, "the market's tile " + std::to_string(cheapest) + " (the cheapest)");
        pauper_.full.insert(cheapest);
        return true;
    }
    const int stock = largestNumberOn(panel->GetStockCounter());
    MWButton* buy = panel->GetBuyButton();
    if (!onAndShown(buy) || (pauper_.lastStock >= 0 && stock == pauper_.lastStock)) {
        pauper_.full.insert(cheapest);
        pauper_.lastStock = -1;
        return true;
    }
    ++pauper_.goodsBought;
    pauper_.lastStock = stock;
    return pressButton(buy, "buy resource " + std::to_string(cheapest) + " for " + std::to_string(largestNumberOn(buy)) +
                                " gold (the pauper spends)");
}

bool Player::pauperInThePopup(const gametest::Screen& screen, MWPopup* popup)
{
    using Stage = Pauper::Stage;
    if (pauper_.stage == Stage::Waiting || pauper_.stage == Stage::Done)
        return false;
    const int here = screen.gameScene && screen.gameScene->GetVillageDefinition()
                         ? screen.gameScene->GetVillageDefinition()->GetId()
                         : -1;
    if (popup->GetPopupType() == 17 && pauper_.stage == Stage::Buy && pauper_.book.look == 1 &&
        here == extras_.firstVillage)
        if (auto* book = dynamic_cast<Almanac*>(popup))
            return buyPiecesInTheBook(book, pauper_.book, "the pauper", 3);
    if (popup->GetPopupType() == 1 && pauper_.stage == Stage::Buy && here == extras_.firstVillage)
        if (auto* shop = dynamic_cast<ShopPopup*>(popup); shop && shop->GetMode() == kShopModeResourceMarket)
            return pauperBuysAtTheMarket(shop);
    if (here != pauper_.village)
        return false;
    // Only the entries the pauper opened itself (a lesson's may open them too).
    const int type = popup->GetPopupType();
    if ((type == 3 || type == 4 || type == 5) && pauper_.opened != 3 && pauper_.opened != 4)
        return false;
    switch (type) {
    case 1:
        if (auto* shop = dynamic_cast<ShopPopup*>(popup)) {
            if (shop->GetMode() == kShopModeTools)
                return pauperInTheToolRoom(shop);
            // The market the lesson's finger opened, or the pauper.
            if (shop->GetMode() == kShopModeResourceMarket && pauper_.stage == Stage::Short && pauper_.fieldsShort)
                pauper_.stage = Stage::Earning;
            if (shop->GetMode() == kShopModeResourceMarket && pauper_.stage == Stage::Earning)
                return pauperAtTheMarket(shop);
        }
        return false;
    case 3:
        if (auto* fields = dynamic_cast<EnterFieldPopup*>(popup)) {
            if (pauper_.stage == Stage::Prices && pauper_.fieldsPrice < 0) {
                pauper_.fieldsPrice = largestNumberOn(fields->GetEnterButton());
                pauper_.opened = 0;
                return closePopup(fields, "the pauper has read the fields' price, " + std::to_string(pauper_.fieldsPrice));
            }
            return pauperShortInTheEntry(popup, largestNumberOn(fields->GetEnterButton()));
        }
        return false;
    case 4:
        if (auto* cave = dynamic_cast<EnterCavePopup*>(popup)) {
            if (pauper_.stage == Stage::Prices) {
                pauper_.cavePrice = largestNumberOn(cave->GetEnterButton());
                pauper_.opened = 0;
                return closePopup(cave, "the pauper has read the cave's price, " + std::to_string(pauper_.cavePrice));
            }
            return pauperShortInTheEntry(popup, largestNumberOn(cave->GetEnterButton()));
        }
        return false;
    case 5:
        // The mine's icon opened the lift, not the cave: no cave to price,
        // nor to fall short of.
        pauper_.opened = 0;
        pauper_.cavePrice = -1;
        return closePopup(popup, "a lift, not a cave: the pauper has no cave's price here");
    default:
        return false;
    }
}

// At the cave its purse falls short of, the lesson's finger on its cross:
// the game quit and launched again before the finger is followed (the
// lesson, left before the popup went, comes again at the fields).
bool Player::pauperQuitsAtTheCave(const gametest::Screen& screen)
{
    auto* cave = dynamic_cast<EnterCavePopup*>(screen.topPopup);
    if (!cave || pauper_.relaunched || pauper_.stage != Pauper::Stage::Short || pauper_.opened != 4 ||
        !screen.finger || !screen.finger->settled)
        return false;
    const int price = largestNumberOn(cave->GetEnterButton());
    if (goldShown() < 0 || goldShown() >= price)
        return false;
    pauper_.relaunched = true;
    milestones_.push_back("the pauper quits at the cave's lesson (step " + std::to_string(steps_) + ")");
    return relaunchAndCheck("the cave's lesson of the coins short");
}

// At the fields the purse falls short of, the lesson's finger on their
// cross: a piece's button opens the choice of pieces over them, and the back
// key pressed there (a popup that does not heed it) leaves the village for
// the kingdom while the lesson still waits for the fields to go. The pauper
// goes back by the map and taps the fields again.
bool Player::pauperLeavesTheFieldsByTheBack(const gametest::Screen& screen)
{
    using Stage = Pauper::Stage;
    if (pauper_.leftByTheBack || pauper_.stage != Stage::Short || pauper_.opened != 3 ||
        !dynamic_cast<VillageScene*>(screen.scene))
        return false;
    if (pauper_.choiceOpened) {
        if (!dynamic_cast<ChoosePuzzlePopup*>(screen.topPopup)) {
            // The choice on its way: waited for a moment, else the finger is followed.
            if (dynamic_cast<EnterFieldPopup*>(screen.topPopup) && tries_["the pauper's choice of pieces"]++ < 5) {
                lastAction_ = "the pauper waits for the choice of pieces";
                wait(0.3);
                return true;
            }
            pauper_.leftByTheBack = true;
            note("pauper-no-choice", "the fields' piece tapped opened no choice of pieces");
            return false;
        }
        pauper_.leftByTheBack = true;
        // Back on the map it goes home again, and taps the fields anew.
        pauper_.stage = Stage::Return;
        pauper_.fieldsShort = false;
        pauper_.opened = 0;
        milestones_.push_back("the pauper leaves the fields' lesson by the back key over the choice of pieces (step " +
                              std::to_string(steps_) + ")");
        pressTheBack("over the choice of the fields' pieces (the lesson of the coins short waits)");
        return true;
    }
    auto* fields = dynamic_cast<EnterFieldPopup*>(screen.topPopup);
    if (!fields || !screen.finger || !screen.finger->settled)
        return false;
    const int price = largestNumberOn(fields->GetEnterButton());
    if (price < 0 || goldShown() < 0 || goldShown() >= price)
        return false;
    for (kiln::Menu* row : fields->GetRowMenus())
        for (const gametest::SeenNode& button : gametest::ScreenReader::pressableItems(row)) {
            pauper_.choiceOpened = true;
            return tapSeen(button, "the fields' piece (the pauper looks at the choice, the lesson's finger on the cross)");
        }
    pauper_.leftByTheBack = true;
    note("pauper-no-piece", "the fields short of coins offer no piece to choose");
    return false;
}

// An entry the purse falls short of: the lesson's lines and finger are
// waited for (the driver reads the lines and follows the finger); at the
// cave, once the finger shows, the game is quit and launched again.
bool Player::pauperShortInTheEntry(MWPopup* popup, int price)
{
    const int gold = goldShown();
    if (price < 0 || gold < 0 || gold >= price)
        return false;
    const gametest::Screen screen = gametest::ScreenReader::read();
    // The lesson's finger still coming in: the pauper waits for it.
    if (screen.finger && !screen.finger->settled) {
        lastAction_ = "the pauper waits for the lesson's finger";
        wait(0.3);
        return true;
    }
    // (A settled finger is followed by the road's own step.)
    if (screen.finger)
        return false;
    if (clock_.seconds - popupSeenAt_ < kLessonPatience) {
        lastAction_ = "the pauper waits for the lesson of the coins short";
        wait(0.5);
        return true;
    }
    pauper_.opened = 0;
    return closePopup(popup, "the purse of " + std::to_string(gold) + " gold falls short of " + std::to_string(price));
}

// The tools' room: the selected tool bought for gold while the purse shown
// pays for it; at its limit the room's buy-more button pressed once; then
// the next tool; closed once each has been looked at.
bool Player::pauperInTheToolRoom(ShopPopup* shop)
{
    auto* panel = dynamic_cast<VillageEntityInfoNode*>(shop->GetInfoPanel());
    const EntityDefinition* selected = shop->GetSelectedEntity();
    if (panel && selected) {
        if (!pauper_.buyMorePressed && onAndShown(panel->GetBuyMoreButton())) {
            pauper_.buyMorePressed = true;
            return pressButton(panel->GetBuyMoreButton(), "the tool room's buy more (tool " + std::to_string(selected->id) + ")");
        }
        MWButton* buy = panel->GetBuyButton();
        const int price = largestNumberOn(buy);
        if (onAndShown(buy) && showsGold(buy) && price > 0 && price <= goldShown() && pauper_.toolsBought < Pauper::kMostTools) {
            ++pauper_.toolsBought;
            return pressButton(buy, "buy tool " + std::to_string(selected->id) + " for " + std::to_string(price) + " gold");
        }
        pauper_.toolsSeen.insert(selected->id);
    }
    for (EntityTableCell* cell : gametest::ScreenReader::shownOfClass<EntityTableCell>(shop)) {
        if (!cell->GetEntity() || pauper_.toolsSeen.count(cell->GetEntity()->id) || cell->GetEntity() == selected)
            continue;
        return tapShown(cell, "the tool room's tile " + std::to_string(cell->GetEntity()->id));
    }
    log("the pauper has bought " + std::to_string(pauper_.toolsBought) + " tools; the purse " +
        std::to_string(goldShown()) + " gold");
    return closePopup(shop, "every tool looked at");
}

// The market: the resource the village holds most of sold, one touch at a
// time, until the purse pays the fields again.
bool Player::pauperAtTheMarket(ShopPopup* shop)
{
    if (goldShown() >= pauper_.fieldsPrice + kPurseAfterTheSales)
        return closePopup(shop, "the pauper's purse pays the fields again");
    ResourceInfoNode* panel = shop->GetResourcePanel();
    ResourceDefinition* shown = panel ? panel->GetResource() : nullptr;
    if (shown && !pauper_.soldOut.count(shown->GetId())) {
        if (onAndShown(panel->GetSellButton()) && largestNumberOn(panel->GetStockCounter()) > 0 &&
            pauper_.sales < Pauper::kMostSales) {
            ++pauper_.sales;
            return pressButton(panel->GetSellButton(), "sell resource " + std::to_string(shown->GetId()) + " for " +
                                                           std::to_string(largestNumberOn(panel->GetSellButton())) + " gold");
        }
        pauper_.soldOut.insert(shown->GetId());
    }
    for (ResourceEntityTableCell* cell : gametest::ScreenReader::shownOfClass<ResourceEntityTableCell>(shop)) {
        ResourceDefinition* resource = cell->GetResource();
        if (!resource || resource == shown || pauper_.soldOut.count(resource->GetId()))
            continue;
        return tapShown(cell, "the market's tile " + std::to_string(resource->GetId()));
    }
    pauper_.stage = Pauper::Stage::Done;
    log("the pauper has nothing more to sell; the purse " + std::to_string(goldShown()) + " gold");
    return closePopup(shop, "nothing more to sell");
}

} // namespace playthrough
