// The village, as a player works it: a building bought is placed on a
// marked spot; the shop's tiles are tried for what the purse or the
// village's stores pay for; production is collected; when nothing is left
// to buy the fields (and later the mine and the sea) are played; when
// nothing at all is left the player comes back later.
#include "playthrough/Player.h"

#include <algorithm>
#include <cstdlib>

#include "UI/BottomMenuBar.h"
#include "UI/EntityTableCell.h"
#include "UI/InfoNode.h"
#include "UI/MWButton.h"
#include "UI/TopBar.h"
#include "Data/EntityDefinition.h"
#include "Data/VillageDefinition.h"
#include "Data/CollectionDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Localisation/LocalisationManager.h"
#include "Shop/ShopMode.h"
#include "Shop/ShopPopup.h"
#include "Trade/ResourceInfoNode.h"
#include "Data/ResourceDefinition.h"
#include "UI/ResourceEntityTableCell.h"
#include "Kingdom/CastleEntityTableCell.h"
#include "Data/CastleEntityDefinition.h"
#include "Village/VillageScene.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/2d/Sprite.h"
#include "kiln/extensions/TableView.h"

namespace playthrough {

namespace {

// A hunt's boards bring a chest every four to six boards (a treasure map's
// chain and its chest are dealt now and then): this many in a row without
// one means they have stopped coming, and the run's usual patience takes
// over again.
constexpr int kHuntBoardsForAChest = 30;

// The museum's collections by the names the screen shows them with (the
// book's museum lists them so).
std::set<std::string> collectionNames()
{
    std::set<std::string> names;
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    LocalisationManager* texts = LocalisationManager::getInstance();
    if (!definitions || !texts)
        return names;
    for (const CollectionDefinition* collection : definitions->GetAllCollections())
        names.insert(texts->GetText(collection->nameKey.c_str()));
    return names;
}

} // namespace

int numberShown(const std::string& text)
{
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9')
            digits += c;
        else if (c != ',' && c != '.' && c != ' ' && !digits.empty())
            break;
    return digits.empty() ? -1 : std::atoi(digits.c_str());
}

// The gold the top bar shows, -1 when it shows none.
int Player::goldShown() const
{
    TopBar* bar = TopBar::GetCurrent();
    if (!bar || !bar->GetCoinsLabel() || !gametest::ScreenReader::isShown(bar->GetCoinsLabel()))
        return -1;
    return numberShown(bar->GetCoinsLabel()->getString());
}

int Player::runesShown() const
{
    TopBar* bar = TopBar::GetCurrent();
    if (!bar || !bar->GetRunesLabel() || !gametest::ScreenReader::isShown(bar->GetRunesLabel()))
        return -1;
    return numberShown(bar->GetRunesLabel()->getString());
}

// What the top bar shows (gold, runes, workers, experience, level): the
// player's purse, which decides what is worth another look in the shop.
std::string Player::purseShown() const
{
    std::string purse;
    if (TopBar* bar = TopBar::GetCurrent())
        for (kiln::Label* label : {bar->GetCoinsLabel(), bar->GetRunesLabel(), bar->GetInfluenceLabel(),
                                   bar->GetWorkersLabel(), bar->GetLevelLabel()})
            if (label && gametest::ScreenReader::isShown(label))
                purse += label->getString() + "|";
    return purse;
}

std::string saidBy(kiln::Node* node)
{
    std::string said;
    if (node)
        for (const std::string& text : gametest::ScreenReader::textsOf(node))
            said += " \"" + text + "\"";
    return said;
}

bool drawnOnScreen(kiln::Node* node)
{
    return node && gametest::ScreenReader::shownBox(node).has_value();
}

bool nodeUnder(kiln::Node* node, kiln::Node* ancestor)
{
    for (; node && ancestor; node = node->getParent())
        if (node == ancestor)
            return true;
    return false;
}

bool pressableShown(kiln::Node* node)
{
    auto* item = dynamic_cast<kiln::MenuItem*>(node);
    return item && item->isEnabled() && gametest::ScreenReader::isShown(item);
}

bool Player::playTheVillage(const gametest::Screen& screen, VillageScene* village)
{
    (void)screen;
    // The village has ended and its caravan drives off to the kingdom: the
    // player watches it go.
    if (endOfVillageAnswered_ > 0 && leavingVillage_ == village->GetVillageDefinition()) {
        if (clock_.seconds - leavingSince_ < 30.0) {
            kiln::MenuItemSprite* fields = village->GetMapIcon(VillageScene::kFieldsIconTag);
            if (fields && fields->isEnabled() && !gametest::ScreenReader::pressableItems(village->GetMapIconMenu()).empty())
                note("village-open-while-caravan-leaves",
                     "the village's map icons take touches while the ended village's caravan drives off to the "
                     "kingdom: a tap on the fields enters the farm and the road to the kingdom is lost");
            return false;
        }
        note("caravan-never-left", "the ended village's caravan has not reached the kingdom after 30 s");
    }
    // A building bought that no spot of this village takes (the build mode
    // ended at once): not bought again here.
    const int here = village->GetVillageDefinition() ? village->GetVillageDefinition()->GetId() : 0;
    if (huntBoardsLeft_ > 0 && huntingAt_ >= 0)
        spotVillage_[huntingAt_] = here;
    // Back from a board of the hunt (chains were made on it since its icon
    // was tapped): one board fewer this visit. A tap on the icon that
    // opened no board counts for none.
    if (endedVillages_.count(here) && huntBoardsLeft_ > 0 && chainsOnThisBoard_ > 0) {
        --huntBoardsLeft_;
        chainsOnThisBoard_ = 0;
        if (++huntBoardsSinceAChest_ <= kHuntBoardsForAChest)
            lastNewsStep_ = steps_;
    }
    if (boughtLast_ >= 0) {
        if (village->GetInteractionMode() != VillageScene::kBuildMode) {
            noRoomFor_.insert({here, boughtLast_});
            note("no room for " + std::to_string(boughtLast_) + " in " + std::to_string(here),
                 "the shop sells entity " + std::to_string(boughtLast_) + " in village " + std::to_string(here) +
                     " with its buy button on, but no spot of the village takes it: the purchase does nothing");
        }
        boughtLast_ = -1;
    }
    // A building bought waits for its spot: the first marked spot, tapped
    // to preview and tapped again to build.
    if (village->GetInteractionMode() == VillageScene::kBuildMode)
        return placeTheBuilding(village);
    // The builder's quest bubble and swap mode (PlayBuilder.cpp).
    if (swapAsTheBuilder(village))
        return true;
    // What the village holds for the taking: production, drops.
    if (collectInTheVillage(village))
        return true;
    // The shopper's visit of the store.
    if (plays("shopper") && openTheStoreAsShopper(village))
        return true;
    if (plays("minor") && askForTheStoreAsMinor(village))
        return true;
    if (plays("browser") && browseInTheVillage(village))
        return true;
    if (plays("caller") && callOverTheVillage(village))
        return true;
    // The settlement's book, once after each board while it holds
    // something to do.
    if (openTheSocialBook(village))
        return true;
    // The almanac's pages, once in each village and once more after its end.
    if (openTheAlmanac(village))
        return true;
    // The trade port, where the village has one.
    if (openTheTradePort(village))
        return true;
    // The store, the share button and the challenges page, once the first
    // village has ended.
    if (visitTheStoreAndShare(village) || lookAtTheChallengesPage(village))
        return true;
    // Trade for gold and runes, once the store has filled the purse.
    if (tradeLate(village))
        return true;
    // The island's sea, once its lighthouse stands (PlayEntries.cpp).
    if (sailTheWatchedSea(village))
        return true;
    // The builder's swaps and paints, before the purse goes to the shop.
    if (buildAsTheBuilder(village))
        return true;
    // The newcomer's look at the fields' price after a purchase.
    if (plays("newcomer") && lookAtTheFieldsPrice(village))
        return true;
    // Something new to buy for the purse shown: the shop.
    const std::string purse = purseShown() + std::to_string(village->GetVillageDefinition() ? 1 : 0);
    if (shopLookedAtFor_ != purse && !strollerKeepsHerPurse()) {
        if (BottomMenuBar* bar = village->GetBottomMenuBar())
            if (pressButton(bar->GetBuildingsButton(), "the buildings' shop")) {
                shopLookedAtFor_ = purse;
                shopTilesTried_.clear();
                shopPageSwipedFrom_.clear();
                shopSwipes_ = 0;
                return true;
            }
    }
    // The pauper spends its purse down once the road's shopping is done here
    // (in the first village, once it has ended, on its goods), and earns it
    // back.
    if (plays("pauper") && pauperInTheVillage(village))
        return true;
    // The castle wants resources: the market, where the village sends them.
    if (castleWantsResources_ && marketLookedAtFor_ != purse)
        if (BottomMenuBar* bar = village->GetBottomMenuBar())
            if (pressButton(bar->GetMarketButton(), "the market")) {
                marketLookedAtFor_ = purse;
                marketTilesTried_.clear();
                return true;
            }
    // The side roads: the portal, a worker, the painter, the mine dug for a
    // building (PlayVillageExtras.cpp).
    if (playTheVillagesExtras(village))
        return true;
    // An ended village's fields give for ever: the road goes on on the
    // kingdom's map, by the top bar's back button; unless the player came
    // back for its chests (a collection wanted), for a few boards.
    if (plays("skipper") && playTheOldFieldsForTheMap(village, here))
        return true;
    // The farmhand's fields, back the next quests' day (PlayQuester.cpp).
    if (plays("farmhand") && farmhandPlaysTheFields(village, here))
        return true;
    if (endedVillages_.count(here) && huntBoardsLeft_ <= 0)
        if (TopBar* bar = TopBar::GetCurrent(); bar && bar->GetBackMenu()) {
            const std::vector<gametest::SeenNode> back = gametest::ScreenReader::pressableItems(bar->GetBackMenu());
            if (!back.empty() && plays("leaver") && leaveTheVillageByKey())
                return true;
            if (!back.empty())
                return tapSeen(back.front(), "the top bar's back, to the kingdom (this village has ended)");
        }
    // Nothing to buy: the fields.
    chainsOnThisBoard_ = 0;
    if (!enterTheFields(village))
        return false;
    if (endedVillages_.count(here) && huntBoardsLeft_ > 0)
        log("plays the ended village " + std::to_string(here) + "'s boards for their chests (" +
            std::to_string(huntBoardsLeft_) + " boards left this visit)");
    return true;
}

bool Player::placeTheBuilding(VillageScene* village)
{
    // The newcomer closes the game as its first building goes up.
    if (plays("newcomer") && !newcomer_.quitAsItWentUp && purchases_ == 0) {
        if (!tapAMarkedSpot(village->GetMapNode(), [] { return false; }, 0.5))
            return false;
        // The spot's markers gone: the building goes up.
        if (!gametest::ScreenReader::showingPicture(village->GetMapNode(), "map_marker_build.png", true).empty())
            return true;
        return quitAsTheBuildingGoesUp();
    }
    const auto placed = [village] { return village->GetInteractionMode() != VillageScene::kBuildMode; };
    // The stroller's first building after her second board: she looks up
    // from it at once, its star still to come.
    if (plays("stroller") && stroller_.boardsLeft >= 2 && !stroller_.bought) {
        if (!tapAMarkedSpot(village->GetMapNode(), placed, 0.5))
            return false;
        stroller_.bought = true;
        return true;
    }
    return tapAMarkedSpot(village->GetMapNode(), placed);
}

// What was bought waits for its spot, on the village's map or the
// kingdom's: the first marked spot, tapped to preview and tapped again to
// build (the spot's touch lies a little above its marker's foot).
bool Player::tapAMarkedSpot(kiln::Node* map, const std::function<bool()>& placed, double buildSeconds)
{
    if (!map)
        return false;
    for (const std::string picture : {"map_marker_build.png", "map_marker_upgrade.png", "map_marker_swap.png"})
        for (kiln::Node* marker : gametest::ScreenReader::showingPicture(map, picture, true)) {
            if (!dragUntilClear(marker))
                return true;
            const std::optional<kiln::Rect> box = gametest::ScreenReader::shownBox(marker);
            if (!box)
                continue;
            const kiln::Vec2 spot(box->getMidX(), box->getMinY() + 50);
            tapPoint(spot, "the marked spot (preview)");
            wait(0.5);
            tapPoint(spot, "the marked spot (build)");
            wait(buildSeconds);
            if (placed())
                ++purchases_;
            return true;
        }
    return false;
}

// A building marked ready (its exclamation) is tapped: production
// collected, the notice board's ad watched.
bool Player::collectInTheVillage(VillageScene* village)
{
    std::vector<kiln::Node*> marks;
    gametest::ScreenReader::walkShown(village->GetMapNode(), [&](kiln::Node* node) {
        if (node->getTag() == VillageScene::kEntityIconTag && node->getParent() && gametest::ScreenReader::isShown(node))
            marks.push_back(node);
    });
    for (kiln::Node* mark : marks) {
        kiln::Node* building = mark->getParent();
        // Where the building stands on the map names it.
        const kiln::Vec2 place = building->getPosition();
        const std::string key = "ready@" + std::to_string(static_cast<int>(place.x)) + "," +
                                std::to_string(static_cast<int>(place.y)) + "|" + purseShown();
        if (tries_[key]++ >= 1)
            continue;
        if (!dragUntilClear(building))
            return true;
        tapPoint(building->convertToWorldSpace(kiln::Vec2(building->getContentSize().width / 2, 40)),
                 "the building marked ready");
        return true;
    }
    return false;
}

// The fields, the mine or the sea, whichever map icon the village shows
// that the player has entered least here: a new way is tried as soon as
// it shows, and then the boards take turns.
bool Player::enterTheFields(VillageScene* village, int onlyTag)
{
    const int here = village->GetVillageDefinition() ? village->GetVillageDefinition()->GetId() : 0;
    kiln::MenuItemSprite* chosen = nullptr;
    int chosenTag = 0;
    // Hunting chests for a collection: its board only.
    const bool hunting = endedVillages_.count(here) && huntBoardsLeft_ > 0 && wantedBoardKind_ > 0;
    const int wantedTag = wantedBoardKind_ == 2   ? VillageScene::kMineIconTag
                          : wantedBoardKind_ == 3 ? VillageScene::kSeaIconTag
                                                  : VillageScene::kFieldsIconTag;
    for (const int tag : {VillageScene::kFieldsIconTag, VillageScene::kMineIconTag, VillageScene::kSeaIconTag}) {
        if ((hunting && tag != wantedTag) || (onlyTag != 0 && tag != onlyTag))
            continue;
        kiln::MenuItemSprite* icon = village->GetMapIcon(tag);
        if (!icon || !gametest::ScreenReader::isShown(icon) || !icon->isEnabled())
            continue;
        if (!chosen || boardsEntered_[{here, tag}] < boardsEntered_[{here, chosenTag}]) {
            chosen = icon;
            chosenTag = tag;
        }
    }
    if (!chosen)
        return false;
    if (!dragUntilClear(chosen))
        return true;
    ++boardsEntered_[{here, chosenTag}];
    const char* name = chosenTag == VillageScene::kMineIconTag ? "the mine's icon"
                       : chosenTag == VillageScene::kSeaIconTag ? "the sea's icon"
                                                                : "the fields' icon";
    return tapShown(chosen, name);
}

// The shop: each tile looked at once for this purse; what the village's
// stores build is built, what the gold shown pays for is bought; then the
// shop is closed.
bool Player::shopInTheVillage(const gametest::Screen& screen, ShopPopup* shop)
{
    if (plays("browser") && shop->GetMode() == kShopModeResourceMarket && browseTheMarket(shop))
        return true;
    if (plays("caller") && shop->GetMode() == kShopModeResourceMarket && callOverTheMarket(shop))
        return true;
    if (shop->GetMode() == kShopModeResourceMarket)
        return trade_.marketLook ? tradeAtTheMarket(shop) : sendToTheCastle(shop);
    if (falconerInTheEmptyShop(shop))
        return true;
    InfoNode* panel = shop->GetInfoPanel();
    // The selected tile: built with the village's goods, or bought with gold
    // the purse holds.
    const int here = screen.gameScene && screen.gameScene->GetVillageDefinition()
                         ? screen.gameScene->GetVillageDefinition()->GetId()
                         : 0;
    // A tile is a village entity, or on the kingdom's castle shop a castle
    // part or decoration (kCastleTile keeps their numbers apart).
    const auto selectedTile = [shop]() -> int {
        if (const EntityDefinition* entity = shop->GetSelectedEntity())
            return entity->id;
        if (const CastleEntityDefinition* part = shop->GetSelectedCastleEntity())
            return kCastleTile + part->id;
        return -1;
    };
    const int selected = selectedTile();
    if (panel && selected >= 0 && !shopTilesTried_.count(selected)) {
        shopTilesTried_.insert(selected);
        const std::string what = selected >= kCastleTile ? "castle part " + std::to_string(selected - kCastleTile)
                                                         : std::to_string(selected);
        if ((selected >= kCastleTile && falconerPlacesTheLastPart(shop, panel->GetBuildButton(), "built with the goods")) ||
            pressButton(panel->GetBuildButton(), "build " + what + " with the village's goods")) {
            if (selected >= kCastleTile)
                castleTilesBought_.insert(selected);
            return true;
        }
        MWButton* buy = panel->GetBuyButton();
        if (buy && gametest::ScreenReader::isShown(buy) && buy->isEnabled()) {
            int price = -1;
            for (const std::string& text : gametest::ScreenReader::textsOf(buy))
                price = std::max(price, numberShown(text));
            // Gold only (the rune pictures are the runes' price): the
            // buy button's currency is its picture.
            const bool gold = !gametest::ScreenReader::showingPicture(buy, GetCurrencyPriceIconName(1)).empty() ||
                              !gametest::ScreenReader::showingPicture(buy, GetCurrencyIconName(1)).empty();
            if (gold && price >= 0 && price <= goldShown() && !noRoomFor_.count({here, selected}) &&
                ((selected >= kCastleTile && falconerPlacesTheLastPart(shop, buy, "for " + std::to_string(price) + " gold")) ||
                 pressButton(buy, "buy " + what + " for " + std::to_string(price) + " gold"))) {
                if (selected < kCastleTile)
                    boughtLast_ = selected;
                else
                    castleTilesBought_.insert(selected);
                return true;
            }
        }
        // Neither built nor bought: what its panel says, for the log; a
        // collection's name among what it still wants sends the player
        // hunting chests.
        std::string said;
        const std::set<std::string> collections = collectionNames();
        for (const std::string& text : gametest::ScreenReader::textsOf(panel)) {
            said += " \"" + text + "\"";
            if (collections.count(text))
                book_.tilesWantingCollection.insert({here, selected});
            if (collections.count(text) && !collectionWanted_) {
                collectionWanted_ = true;
                wantedCollection_ = text;
                // Where the museum's row says it is found, and on which board.
                if (DefinitionsManager* definitions = DefinitionsManager::getInstance())
                    for (const CollectionDefinition* collection : definitions->GetAllCollections())
                        if (LocalisationManager::getInstance()->GetText(collection->nameKey.c_str()) == text) {
                            wantedBoardKind_ = collection->boardType;
                            wantedVillages_ = std::set<int>(collection->villageIds.begin(), collection->villageIds.end());
                        }
                log("a shop's panel wants the collection \"" + text + "\": chests to be opened");
            }
            // A castle part's counter of a resource short of what it wants.
            const size_t slash = text.find('/');
            if (selected >= kCastleTile && slash != std::string::npos && slash > 0 &&
                numberShown(text.substr(0, slash)) >= 0 &&
                numberShown(text.substr(0, slash)) < numberShown(text.substr(slash + 1)) && !castleWantsResources_) {
                castleWantsResources_ = true;
                log("a castle part's panel wants resources (" + text + "): the villages' markets send them");
            }
        }
        log("the shop's tile " + what + " is neither built nor bought; its panel says" + said);
        // A tile that wanted the collection wants it no more: it is whole
        // (its reward waits in the museum).
        if (!wantedCollection_.empty() && book_.wholeCollection.empty() && book_.tilesWantingCollection.count({here, selected}) &&
            said.find("\"" + wantedCollection_ + "\"") == std::string::npos) {
            book_.wholeCollection = wantedCollection_;
            log("the shop's tile " + what + " no longer wants \"" + wantedCollection_ + "\": the collection is whole");
        }
        noteWhatATileWants(panel);
    }
    // The next tile not yet looked at.
    std::string page;
    std::vector<std::pair<TableCell*, int>> tiles;
    for (EntityTableCell* cell : gametest::ScreenReader::shownOfClass<EntityTableCell>(shop))
        if (cell->GetEntity())
            tiles.emplace_back(cell, cell->GetEntity()->id);
    for (CastleEntityTableCell* cell : gametest::ScreenReader::shownOfClass<CastleEntityTableCell>(shop))
        if (cell->GetCastleEntity())
            tiles.emplace_back(cell, kCastleTile + cell->GetCastleEntity()->id);
    for (const auto& [cell, tile] : tiles) {
        page += std::to_string(tile) + ",";
        if (tile >= kCastleTile)
            castleTilesSeen_.insert(tile);
        if (shopTilesTried_.count(tile))
            continue;
        if (tile == selected) {
            shopTilesTried_.insert(tile);
            continue;
        }
        if (tapShown(cell, "the shop's tile " + (tile >= kCastleTile ? "castle part " + std::to_string(tile - kCastleTile)
                                                                      : std::to_string(tile))))
            return true;
    }
    // Every tile shown looked at: the grid swiped on to the tiles past its
    // edge, until a swipe shows no other tiles.
    kiln::extension::TableView* grid = shop->GetTable();
    const std::optional<kiln::Rect> box = grid ? gametest::ScreenReader::shownBox(grid) : std::nullopt;
    if (box && page != shopPageSwipedFrom_ && shopSwipes_ < 8) {
        shopPageSwipedFrom_ = page;
        ++shopSwipes_;
        const bool across = grid->getDirection() == kiln::extension::ScrollView::Direction::HORIZONTAL;
        const kiln::Vec2 by = across ? kiln::Vec2(-box->size.width * 0.7f, 0) : kiln::Vec2(0, box->size.height * 0.7f);
        swipe(kiln::Vec2(box->getMidX(), box->getMidY()) - by * 0.5f, by, "the shop's grid on");
        wait(0.5);
        return true;
    }
    // Closed: the next opening (the village's button, or the kingdom's
    // castle button a lesson points at) looks at its tiles afresh. The
    // castle's shop with every part it lists bought: the castle stands whole.
    if (shop->GetMode() == kShopModeCastle) {
        const bool whole = !castleTilesBought_.empty() && std::includes(castleTilesBought_.begin(), castleTilesBought_.end(), castleTilesSeen_.begin(),
                                         castleTilesSeen_.end());
        if (whole && !castleComplete_) {
            log("the castle's shop lists no part not bought: the castle stands whole");
            milestones_.push_back("the castle whole (step " + std::to_string(steps_) + ")");
        }
        castleComplete_ = whole;
        castleTilesSeen_.clear();
    }
    shopTilesTried_.clear();
    shopPageSwipedFrom_.clear();
    shopSwipes_ = 0;
    return closePopup(shop, "every tile looked at");
}

} // namespace playthrough

namespace playthrough {

// The market's tiles, each tapped once on this look; the selected one's
// send button (there while the castle wants that resource) pressed; then
// the market is closed.
bool Player::sendToTheCastle(ShopPopup* shop)
{
    if (ResourceInfoNode* panel = shop->GetResourcePanel(); panel && panel->GetResource()) {
        const int resource = panel->GetResource()->GetId();
        if (!marketTilesTried_.count(resource)) {
            marketTilesTried_.insert(resource);
            if (MWButton* send = panel->GetSendButton(); send && gametest::ScreenReader::isShown(send) &&
                                                          pressButton(send, "send resource " + std::to_string(resource) +
                                                                                " to the castle"))
                return true;
        }
    }
    for (ResourceEntityTableCell* cell : gametest::ScreenReader::shownOfClass<ResourceEntityTableCell>(shop)) {
        if (!cell->GetResource() || marketTilesTried_.count(cell->GetResource()->GetId()))
            continue;
        if (ResourceInfoNode* panel = shop->GetResourcePanel();
            panel && panel->GetResource() == cell->GetResource()) {
            marketTilesTried_.insert(cell->GetResource()->GetId());
            continue;
        }
        if (tapShown(cell, "the market's tile " + std::to_string(cell->GetResource()->GetId())))
            return true;
    }
    marketTilesTried_.clear();
    return closePopup(shop, "nothing more to send to the castle");
}

} // namespace playthrough
