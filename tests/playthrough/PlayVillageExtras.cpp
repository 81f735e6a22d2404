// The village's side roads, as a player takes them once the first village has
// ended (the first village's own road stays as short as the lessons make it):
// the portal's shop (a tool booster, a worker for runes the barriers do not
// need), a worker hired from the bottom bar with the village's goods, the
// surf shack's surfer sent while the workers walk, another piece chosen for
// the fields, the coat of arms and a building painted, and the mine played
// again in a village whose shop shows a building short of what the mine digs
// (the book's research and museum are PlayBook.cpp's).
#include "playthrough/Player.h"

#include <algorithm>

#include "Almanac/Almanac.h"
#include "Almanac/AlmanacMode.h"
#include "Almanac/AlmanacTab.h"
#include "Almanac/KingdomDescriptionTab.h"
#include "BoardScene/ChoosePuzzlePopup.h"
#include "BoardScene/EnterFieldPopup.h"
#include "Data/BaseEntity.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/ResourceDefinition.h"
#include "Data/VillageDefinition.h"
#include "Kingdom/CoatOfArms.h"
#include "Kingdom/CoatOfArmsPopup.h"
#include "Kingdom/IconTableCell.h"
#include "Kingdom/PortalPopup.h"
#include "Tutorial/FingerPointer.h"
#include "Shop/ShopMode.h"
#include "Shop/ShopPopup.h"
#include "UI/BottomMenuBar.h"
#include "UI/EntityTableCell.h"
#include "UI/InfoNode.h"
#include "UI/MWButton.h"
#include "UI/ORVToggle.h"
#include "Village/ColorTableCell.h"
#include "Village/EntityBubble.h"
#include "Village/EntityGraphicalRepresentation.h"
#include "Village/PaintPopup.h"
#include "Village/VillageBuildingMenu.h"
#include "Village/VillageScene.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/2d/Sprite.h"
#include "kiln/extensions/TableView.h"

namespace playthrough {

bool drawnWellInside(kiln::Node* node)
{
    const std::optional<kiln::Rect> box = gametest::ScreenReader::shownBox(node);
    const kiln::Rect window = gametest::ScreenReader::window();
    return box && box->size.width >= 60 && box->getMinX() >= window.getMinX() + 40 &&
           box->getMaxX() <= window.getMaxX() - 40 && box->getMinY() >= window.getMinY() + 120 &&
           box->getMaxY() <= window.getMaxY() - 120;
}

namespace {

// The mine's boards a village is played for a building's resources at most
// once its story has ended (the lift wants a few more coal than its boards
// gave on the road).
constexpr int kMostDugBoards = 4;
// The collier digs on at the lift's deeper tiers for their lava and gas.
constexpr int kCollierDugBoards = 60;
// The fields' boards he plays at most for the miners' food.
constexpr int kCollierFoodBoards = 40;
// The buildings tapped for the painter's button at most.
constexpr int kMostPaintTries = 6;
constexpr int kCurrencyGold = 1;
// The surf shack, and the steps a hired worker's notice and flight into
// the village take at most before it walks there.
constexpr int kSurfShack = 183;
constexpr int kStepsForAWorkerToLand = 20;

bool shownAndOn(kiln::Node* node)
{
    auto* item = dynamic_cast<kiln::MenuItem*>(node);
    return item && item->isEnabled() && gametest::ScreenReader::shownBox(item).has_value();
}

// The price a button shows and whether it is paid in gold (its coin).
struct Price {
    int amount = -1;
    bool gold = false;
    bool runes = false;
};

Price priceOn(kiln::Node* button)
{
    Price price;
    if (!button)
        return price;
    for (const std::string& text : gametest::ScreenReader::textsOf(button))
        price.amount = std::max(price.amount, numberShown(text));
    price.gold = !gametest::ScreenReader::showingPicture(button, GetCurrencyPriceIconName(kCurrencyGold)).empty() ||
                 !gametest::ScreenReader::showingPicture(button, GetCurrencyIconName(kCurrencyGold)).empty();
    price.runes = !gametest::ScreenReader::showingPicture(button, GetCurrencyPriceIconName(2)).empty() ||
                  !gametest::ScreenReader::showingPicture(button, GetCurrencyIconName(2)).empty();
    return price;
}

// The book's tab of the mode, shown and taking touches; null for none.
AlmanacTab* tabOf(Almanac* book, AlmanacMode mode)
{
    for (AlmanacTab* tab : book->GetTabButtons())
        if (tab && tab->GetMode() == mode && tab->IsTouchEnabled() && tab->GetIcon() &&
            gametest::ScreenReader::isShown(tab->GetIcon()))
            return tab;
    return nullptr;
}

} // namespace

// Past the first village: its end accepted, and the player elsewhere (the
// first village's road after its end stays the lessons' own).
bool Player::pastTheFirstVillage()
{
    if (!firstVillageEnded_)
        return false;
    if (extras_.firstVillage < 0 && !endedVillages_.empty())
        extras_.firstVillage = *endedVillages_.begin();
    const gametest::Screen screen = gametest::ScreenReader::read();
    return !screen.gameScene || !screen.gameScene->GetVillageDefinition() ||
           screen.gameScene->GetVillageDefinition()->GetId() != extras_.firstVillage;
}

bool Player::playTheVillagesExtras(VillageScene* village)
{
    // The portal's icon is looked at in the first village too once it has
    // ended (its lesson waits for the popup to point at the booster).
    if (!village->GetVillageDefinition() || !firstVillageEnded_)
        return false;
    if (visitThePortal(village))
        return true;
    if (!pastTheFirstVillage())
        return false;
    extras_.villagesPast.insert(village->GetVillageDefinition()->GetId());
    if (openTheWorkersShop(village))
        return true;
    if (sendTheSurfer(village))
        return true;
    if (paintABuilding(village))
        return true;
    return digForABuilding(village);
}

bool Player::answerAnExtrasPopup(const gametest::Screen& screen, MWPopup* popup)
{
    if (answerAsTheBuilder(screen, popup))
        return true;
    if (popup->GetPopupType() == PortalPopup::kPopupType && firstVillageEnded_)
        if (auto* portal = dynamic_cast<PortalPopup*>(popup))
            return answerThePortal(portal);
    if (!pastTheFirstVillage())
        return false;
    switch (popup->GetPopupType()) {
    case 1:
        if (auto* shop = dynamic_cast<ShopPopup*>(popup); shop && shop->GetMode() == kShopModeWorkers)
            return hireAWorker(shop);
        return false;
    case 3:
        if (auto* fields = dynamic_cast<EnterFieldPopup*>(popup))
            return chooseTheFieldsPiece(fields);
        return false;
    case 12:
        if (auto* painter = dynamic_cast<PaintPopup*>(popup))
            return answerThePainter(painter);
        return false;
    case 15:
        if (auto* choice = dynamic_cast<ChoosePuzzlePopup*>(popup))
            return pickAnotherPiece(choice);
        return false;
    case 17:
    case 18:
        if (auto* book = dynamic_cast<Almanac*>(popup))
            return openTheCoatOfArms(book);
        return false;
    case CoatOfArmsPopup::kPopupType:
        if (auto* coat = dynamic_cast<CoatOfArmsPopup*>(popup))
            return paintTheCoatOfArms(coat);
        return false;
    default:
        return false;
    }
}

// --- the portal -------------------------------------------------------------

// The portal's icon, looked at once for each purse in each village while it
// shows (it shows while the portal has something to sell).
bool Player::visitThePortal(VillageScene* village)
{
    kiln::MenuItemSprite* icon = village->GetMapIcon(VillageScene::kPortalIconTag);
    if (!icon || !icon->isEnabled() || !gametest::ScreenReader::isShown(icon))
        return false;
    const std::string look = std::to_string(village->GetVillageDefinition()->GetId()) + "|" + purseShown();
    if (extras_.portalLooks.count(look))
        return false;
    if (!dragUntilClear(icon))
        return true;
    extras_.portalLooks.insert(look);
    return tapShown(icon, "the portal's icon");
}

// A tool booster for gold, once in each village; the portal's worker for
// runes only once the road has paid its barrier's pass (the runes the road
// needs are not spent).
bool Player::answerThePortal(PortalPopup* portal)
{
    const gametest::Screen screen = gametest::ScreenReader::read();
    const int here = screen.gameScene && screen.gameScene->GetVillageDefinition()
                         ? screen.gameScene->GetVillageDefinition()->GetId()
                         : 0;
    // In the first village only its lesson buys (its finger, followed before
    // any popup's answer).
    const bool buying = pastTheFirstVillage();
    MWButton* booster = portal->GetBoosterButton();
    if (buying && shownAndOn(booster) && !extras_.boostersBoughtIn.count(here)) {
        const Price price = priceOn(booster);
        if (price.gold && price.amount >= 0 && price.amount <= goldShown()) {
            extras_.boostersBoughtIn.insert(here);
            milestones_.push_back("a tool booster bought at the portal (step " + std::to_string(steps_) + ")");
            return tapShown(booster, "the portal's booster for " + std::to_string(price.amount) + " gold");
        }
    }
    MWButton* worker = portal->GetWorkerButton();
    if (buying && shownAndOn(worker) && !extras_.portalWorkerBought) {
        const Price price = priceOn(worker);
        const int runes = runesShown();
        const bool spare = price.runes ? extras_.passesPaid > 0 && runes >= price.amount
                                       : price.gold && price.amount <= goldShown();
        if (price.amount >= 0 && spare) {
            extras_.portalWorkerBought = true;
            milestones_.push_back("the portal's worker bought (step " + std::to_string(steps_) + ")");
            return tapShown(worker, "the portal's worker for " + std::to_string(price.amount));
        }
    }
    if (MWButton* close = portal->GetCloseButton(); close && gametest::ScreenReader::isShown(close))
        return tapShown(close, "the portal's close (nothing to buy for the purse shown)");
    return closePopup(portal, "nothing to buy for the purse shown");
}

// --- a worker hired ---------------------------------------------------------

// The bottom bar's workers, looked at once for each purse in a village not
// yet ended while no worker has been hired there.
bool Player::openTheWorkersShop(VillageScene* village)
{
    const int here = village->GetVillageDefinition()->GetId();
    if (endedVillages_.count(here) || extras_.workerHiredIn.count(here))
        return false;
    BottomMenuBar* bar = village->GetBottomMenuBar();
    if (!bar)
        return false;
    const std::string look = std::to_string(here) + "|" + purseShown();
    if (extras_.workersShopLooks.count(look))
        return false;
    if (!pressButton(bar->GetWorkersButton(), "the bottom bar's workers"))
        return false;
    extras_.workersShopLooks.insert(look);
    return true;
}

// The first worker the village's goods pay for, hired; one a village. Never
// for gold: each village's fields take gold at every entry, and a worker
// bought with it left the second village short of them.
bool Player::hireAWorker(ShopPopup* shop)
{
    const gametest::Screen screen = gametest::ScreenReader::read();
    const int here = screen.gameScene && screen.gameScene->GetVillageDefinition()
                         ? screen.gameScene->GetVillageDefinition()->GetId()
                         : 0;
    if (!extras_.workerHiredIn.count(here)) {
        if (InfoNode* panel = shop->GetInfoPanel(); panel && shop->GetSelectedEntity()) {
            const std::string what = std::to_string(shop->GetSelectedEntity()->id);
            const std::string key = "worker " + what + "|" + purseShown();
            if (tries_[key]++ == 0 &&
                pressButton(panel->GetBuildButton(), "hire worker " + what + " with the village's goods")) {
                extras_.workerHiredIn.insert(here);
                extras_.workerHiredAt.emplace(here, steps_);
                milestones_.push_back("worker " + what + " hired in village " + std::to_string(here) + " (step " +
                                      std::to_string(steps_) + ")");
                return true;
            }
        }
        for (EntityTableCell* cell : gametest::ScreenReader::shownOfClass<EntityTableCell>(shop)) {
            if (!cell->GetEntity() || cell->GetEntity() == shop->GetSelectedEntity())
                continue;
            const std::string key = "worker tile " + std::to_string(cell->GetEntity()->id) + "|" + purseShown();
            if (tries_[key]++ == 0)
                return tapShown(cell, "the workers' tile " + std::to_string(cell->GetEntity()->id));
        }
    }
    return closePopup(shop, "no worker to hire for the purse shown");
}

// --- the surfer -----------------------------------------------------------------

// The surf shack tapped once in the run, in a village where a worker has
// been hired and has had time to land: its surfer rides the stream while
// the village's walkers stop to work and walk on in turn.
bool Player::sendTheSurfer(VillageScene* village)
{
    const int here = village->GetVillageDefinition()->GetId();
    const auto hired = extras_.workerHiredAt.find(here);
    if (extras_.surferSent || hired == extras_.workerHiredAt.end() || steps_ < hired->second + kStepsForAWorkerToLand ||
        village->GetBuildingMenu())
        return false;
    for (auto* building : gametest::ScreenReader::shownOfClass<EntityGraphicalRepresentation>(village->GetMapNode())) {
        const BaseEntity* shown = building->getDefinition();
        if (!shown || shown->id != kSurfShack)
            continue;
        if (!dragUntilClear(building))
            return true;
        extras_.surferSent = true;
        milestones_.push_back("the surf shack's surfer sent down the stream in village " + std::to_string(here) +
                              " (step " + std::to_string(steps_) + ")");
        // Its hut, in the middle of the picture (its stilts below leave
        // the water showing between them).
        const kiln::Size size = building->getContentSize();
        tapPoint(building->convertToWorldSpace(kiln::Vec2(size.width / 2, size.height / 2)),
                 "the surf shack, for its surfer");
        return true;
    }
    return false;
}

// --- another piece chosen for the fields --------------------------------------

// The fields' popup with a piece the player may choose (a researched one
// beside the first of its group): its button tapped once.
bool Player::chooseTheFieldsPiece(EnterFieldPopup* fields)
{
    if (extras_.pieceChosen || extras_.fieldsPieceTriedAt == reach_.popupsOpened())
        return false;
    // The pieces' rows: a piece's button that takes a touch.
    for (kiln::Menu* row : fields->GetRowMenus())
        for (const gametest::SeenNode& button : gametest::ScreenReader::pressableItems(row)) {
            extras_.fieldsPieceTriedAt = reach_.popupsOpened() + 1;
            return tapSeen(button, "the fields' piece to choose another");
        }
    return false;
}

// The other piece of the group, chosen.
bool Player::pickAnotherPiece(ChoosePuzzlePopup* choice)
{
    const std::vector<PuzzleDefinition*>& pieces = choice->GetPuzzles();
    // The reader first touches the screen beside the pieces, once: the
    // choice goes without a change, and the fields' piece is touched again.
    if (plays("reader") && !extras_.choiceLeftBeside) {
        // The leftmost piece shown.
        std::optional<kiln::Rect> leftmost;
        for (size_t i = 0; i < pieces.size(); ++i)
            if (std::optional<kiln::Rect> box = gametest::ScreenReader::shownBox(choice->GetButton(i)))
                if (!leftmost || box->getMinX() < leftmost->getMinX())
                    leftmost = box;
        if (leftmost) {
            // On the choice's frame, just left of its pieces.
            extras_.choiceLeftBeside = true;
            extras_.fieldsPieceTriedAt = -1;
            tapPoint(kiln::Vec2(leftmost->getMinX() - 12, leftmost->getMidY()), "beside the choice of pieces");
            return true;
        }
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
        kiln::MenuItemSprite* button = choice->GetButton(i);
        if (pieces[i] == choice->GetCurrent() || !shownAndOn(button))
            continue;
        extras_.pieceChosen = true;
        milestones_.push_back("another piece chosen for the fields (step " + std::to_string(steps_) + ")");
        return tapShown(button, "another piece for the fields");
    }
    return false;
}

// --- the coat of arms ----------------------------------------------------------

// The book's kingdom page (the badges' tab) shows the kingdom's coat of
// arms: a tap on it opens its painter, once in the run, where no lesson has
// led there first.
bool Player::openTheCoatOfArms(Almanac* book)
{
    // The first village past the first one has the coat's lesson, which
    // shows the way itself: the player opens the coat on its own only after.
    // The leaver opens it once more once it is painted, and closes it by its
    // close.
    const bool onceMore = plays("leaver") && extras_.coatDone && !leaver_.coatReopened;
    if ((!onceMore && (extras_.coatOpened || extras_.coatDone)) || book->IsFriendMode() || extras_.villagesPast.size() < 2)
        return false;
    if (book->GetCurrentMode() != kAlmanacModeBadges) {
        AlmanacTab* tab = tabOf(book, kAlmanacModeBadges);
        if (!tab || tries_["coat tab|" + std::to_string(reach_.popupsOpened())]++ > 0)
            return false;
        return tapShown(tab->GetIcon(), "the almanac's kingdom page, for the coat of arms");
    }
    auto* page = dynamic_cast<KingdomDescriptionTab*>(book->GetRightTab());
    if (!page || !page->GetCoatOfArms() || !gametest::ScreenReader::isShown(page->GetCoatOfArms()))
        return false;
    extras_.coatOpened = true;
    if (onceMore)
        leaver_.coatReopened = true;
    // The scholar opens it by the page's paint button beside it.
    if (plays("scholar") && page->GetMenu())
        if (kiln::Node* paint = page->GetMenu()->getChildByTag(KingdomDescriptionTab::kPaintButtonTag);
            paint && gametest::ScreenReader::shownBox(paint))
            return tapShown(paint, "the kingdom page's paint button");
    return tapShown(page->GetCoatOfArms(), onceMore ? "the kingdom's coat of arms in the book, once more"
                                                    : "the kingdom's coat of arms in the book");
}

namespace {

// The crests the crest table shows whole, as drawn: those not unlocked yet
// in the parchment of a silhouette, the others in their own colours.
std::vector<IconTableCell*> shownCrests(kiln::extension::TableView* table, bool locked)
{
    std::vector<IconTableCell*> found;
    if (!table || !gametest::ScreenReader::isShown(table))
        return found;
    for (IconTableCell* cell : gametest::ScreenReader::shownOfClass<IconTableCell>(table)) {
        kiln::Sprite* icon = cell->GetIconSprite();
        const std::optional<kiln::Rect> box = gametest::ScreenReader::shownBox(cell);
        if (!icon || !gametest::ScreenReader::isShown(icon) || !box || box->size.height < IconTableCell::kSize - 1)
            continue;
        const bool silhouette = icon->getColor() == IconTableCell::kLockedColour;
        if (silhouette == locked)
            found.push_back(cell);
    }
    return found;
}

// The colours a colour table shows whole, the add-colour button left out.
std::vector<ColorTableCell*> shownColours(kiln::extension::TableView* table)
{
    std::vector<ColorTableCell*> found;
    if (!table || !gametest::ScreenReader::isShown(table))
        return found;
    for (ColorTableCell* cell : gametest::ScreenReader::shownOfClass<ColorTableCell>(table)) {
        const std::optional<kiln::Rect> box = gametest::ScreenReader::shownBox(cell);
        if (box && box->size.height >= ColorTableCell::kSize - 1 &&
            !(cell->GetAddButton() && gametest::ScreenReader::isShown(cell->GetAddButton())))
            found.push_back(cell);
    }
    return found;
}

// The shown crest of the table whose box holds the point.
IconTableCell* crestAt(kiln::extension::TableView* table, kiln::Vec2 point)
{
    for (bool locked : {false, true})
        for (IconTableCell* cell : shownCrests(table, locked))
            if (std::optional<kiln::Rect> box = gametest::ScreenReader::shownBox(cell); box && box->containsPoint(point))
                return cell;
    return nullptr;
}

std::string colourName(const kiln::Color3B& colour)
{
    return std::to_string(colour.r) + "," + std::to_string(colour.g) + "," + std::to_string(colour.b);
}

} // namespace

// Before its random pick, once in the run, the coat chosen by hand: each
// tab of the top area in turn, a colour of each colour table, a crest not
// unlocked yet where one shows (its bubble read, then a touch on the coat's
// shape takes it away) and an unlocked crest. One touch a step.
bool Player::chooseTheCoatByHand(CoatOfArmsPopup* coat)
{
    int& stage = extras_.coatByHand;
    kiln::extension::TableView* crests = coat->GetCrestTable();
    CoatOfArms* preview = coat->GetPreview();
    // The colour touched last tints its half of the coat shown above.
    if ((stage == 2 || stage == 4) && extras_.coatColourTouched) {
        extras_.coatColourTouched = false;
        const std::string side = stage == 2 ? "left" : "right";
        kiln::Sprite* half = !preview ? nullptr : stage == 2 ? preview->GetLeftHalf() : preview->GetRightHalf();
        if (half && gametest::ScreenReader::isShown(half) && half->getColor() == extras_.coatColour)
            log("the coat's " + side + " half shows the colour touched (" + colourName(extras_.coatColour) + ")");
        else
            note("coat-of-arms-colour-not-shown", "a " + side + " colour touched in the coat of arms' table (" +
                                                       colourName(extras_.coatColour) +
                                                       ") does not tint its half of the coat shown above it");
    }
    // The scholar first buys colours from the left table's add cell.
    if (stage == 1 && addAColourToTheCoat(coat))
        return true;
    switch (stage) {
    case 0:
    case 2: {
        ++stage;
        ORVToggle* tab = stage == 1 ? coat->GetLeftToggle() : coat->GetRightToggle();
        const std::string what = stage == 1 ? "the coat of arms' left colour tab" : "the coat of arms' right colour tab";
        if (tab && tapShown(tab, what))
            return true;
        note("coat-of-arms-tab-missing", "the coat of arms shows no " + what);
        return chooseTheCoatByHand(coat);
    }
    case 1:
    case 3: {
        ++stage;
        const std::string side = stage == 2 ? "left" : "right";
        kiln::extension::TableView* table = stage == 2 ? coat->GetLeftTable() : coat->GetRightTable();
        const std::vector<ColorTableCell*> colours = shownColours(table);
        if (colours.empty()) {
            note("coat-of-arms-colours-missing", "the coat of arms' " + side + " colour tab shows no colours to pick");
            return chooseTheCoatByHand(coat);
        }
        // Another colour than the one bordered, where the table shows more.
        ColorTableCell* pick = colours.front();
        for (ColorTableCell* colour : colours)
            if (!colour->IsSelectionVisible()) {
                pick = colour;
                break;
            }
        extras_.coatColourTouched = true;
        extras_.coatColour = pick->getColor();
        return tapShown(pick, "a " + side + " colour of the coat of arms'");
    }
    case 4:
        ++stage;
        if (ORVToggle* tab = coat->GetCrestToggle(); tab && tapShown(tab, "the coat of arms' crest tab"))
            return true;
        note("coat-of-arms-tab-missing", "the coat of arms shows no crest tab");
        return chooseTheCoatByHand(coat);
    case 5: {
        ++stage;
        const std::vector<IconTableCell*> locked = shownCrests(crests, true);
        if (locked.empty()) {
            log("the coat of arms' crest table shows no crest still locked");
            return chooseTheCoatByHand(coat);
        }
        extras_.coatLockedTouched = true;
        extras_.coatCrestAt = middleOf(locked.front());
        return tapShown(locked.front(), "a locked crest of the coat of arms'");
    }
    case 6: {
        ++stage;
        const std::vector<EntityBubble*> bubbles = gametest::ScreenReader::shownOfClass<EntityBubble>(coat);
        if (!bubbles.empty())
            log("the locked crest's bubble says" + saidBy(bubbles.back()));
        else if (extras_.coatLockedTouched)
            note("coat-of-arms-locked-crest-silent",
                 "a crest of the coat of arms not unlocked yet was touched, and no bubble tells how it unlocks");
        // The fidget leaves the bubble to go by itself.
        if (!bubbles.empty() && plays("fidget") && !fidget_.crestBubbleWaited) {
            fidget_.crestBubbleWaited = true;
            wait(CoatOfArmsPopup::kBubbleSeconds + 0.5);
            if (!gametest::ScreenReader::shownOfClass<EntityBubble>(coat).empty())
                note("coat-of-arms-locked-crest-stays",
                     "a locked crest's bubble still shows after its three seconds, untouched");
            else
                log("the locked crest's bubble went by itself");
        }
        if (IconTableCell* touched = extras_.coatLockedTouched ? crestAt(crests, extras_.coatCrestAt) : nullptr;
            touched && preview && gametest::ScreenReader::drawSamePicture(preview->GetIcon(), touched->GetIconSprite()))
            note("coat-of-arms-locked-crest-taken",
                 "a crest of the coat of arms not unlocked yet was touched, and the coat shown above takes it");
        if (CoatOfArms* shape = coat->GetPreview(); shape && tapShown(shape, "the coat of arms' shape"))
            return true;
        return chooseTheCoatByHand(coat);
    }
    case 7: {
        ++stage;
        // A bubble still shown is on its way out, or stayed: the next
        // touches would show which.
        if (extras_.coatLockedTouched)
            log(gametest::ScreenReader::shownOfClass<EntityBubble>(coat).empty()
                    ? "the locked crest's bubble is gone"
                    : "the locked crest's bubble still shows, on its way out");
        const std::vector<IconTableCell*> unlocked = shownCrests(crests, false);
        if (unlocked.empty()) {
            note("coat-of-arms-no-crest", "the coat of arms' crest table shows no unlocked crest");
            stage = 9;
            return false;
        }
        IconTableCell* pick = unlocked.front();
        for (IconTableCell* crest : unlocked)
            if (!crest->IsSelectionVisible()) {
                pick = crest;
                break;
            }
        extras_.coatCrestAt = middleOf(pick);
        return tapShown(pick, "an unlocked crest of the coat of arms'");
    }
    case 8: {
        // No touch: the crest touched is bordered, and the coat shown above
        // bears it.
        ++stage;
        IconTableCell* touched = crestAt(crests, extras_.coatCrestAt);
        if (touched && touched->IsSelectionVisible() && preview &&
            gametest::ScreenReader::drawSamePicture(preview->GetIcon(), touched->GetIconSprite()))
            log("the coat shows the crest touched, bordered in its table");
        else
            note("coat-of-arms-crest-not-shown",
                 "an unlocked crest touched in the coat of arms' table is not bordered there, or the coat shown "
                 "above does not bear it");
        return false;
    }
    default:
        return false;
    }
}

// The coat chosen by hand, its random pick taken, then done: once in the
// run. Opened again (the lesson's hand comes back to it in the book), it is
// closed: a lesson that shows its hand again once the coat is painted is
// noted.
bool Player::paintTheCoatOfArms(CoatOfArmsPopup* coat)
{
    const std::string opened = std::to_string(reach_.popupsOpened());
    if (!extras_.coatDone) {
        if (chooseTheCoatByHand(coat))
            return true;
        if (tries_["coat random|" + opened]++ == 0 && shownAndOn(coat->GetRandomButton()))
            return tapShown(coat->GetRandomButton(), "the coat of arms' random pick");
        if (shownAndOn(coat->GetDoneButton())) {
            extras_.coatDone = true;
            milestones_.push_back("the coat of arms painted (step " + std::to_string(steps_) + ")");
            return tapShown(coat->GetDoneButton(), "the coat of arms' done");
        }
    } else if (coat->GetFinger() && gametest::ScreenReader::isShown(coat->GetFinger())) {
        note("coat-of-arms-lesson-never-ends",
             "the coat of arms has been painted (its done pressed), yet the lesson's hand leads back to it in the "
             "book and points at its random pick again: the lesson never ends");
    }
    if (MWButton* close = coat->GetCloseButton(); close && gametest::ScreenReader::isShown(close))
        return tapShown(close, "the coat of arms' close");
    return false;
}

// The coat of arms painted, the coat lesson's hand still leads back to it
// (in the book, and on the coat's random pick): the player closes what it
// points in rather than paint it again and again.
bool Player::leaveALoopingHand(const gametest::Screen& screen)
{
    if (!extras_.coatDone || !screen.topPopup)
        return false;
    const std::string finding =
        "the coat of arms has been painted (its done pressed), yet the lesson's hand leads back to it in the book "
        "and to its random pick, each time its popup closes: the lesson never ends";
    if (auto* coat = dynamic_cast<CoatOfArmsPopup*>(screen.topPopup)) {
        if (!coat->GetFinger() || !gametest::ScreenReader::isShown(coat->GetFinger()))
            return false;
        note("coat-of-arms-lesson-never-ends", finding);
        if (MWButton* close = coat->GetCloseButton(); close && gametest::ScreenReader::isShown(close))
            return tapShown(close, "the coat of arms' close (painted already)");
        return false;
    }
    auto* book = dynamic_cast<Almanac*>(screen.topPopup);
    if (!book || book->IsFriendMode() || !book->GetTutorialFinger() ||
        !gametest::ScreenReader::isShown(book->GetTutorialFinger()) ||
        (book->GetPointedMode() != kAlmanacModeBadges && book->GetCurrentMode() != kAlmanacModeBadges))
        return false;
    note("coat-of-arms-lesson-never-ends", finding);
    return closePopup(book, "the coat of arms is painted already");
}

// --- the painter --------------------------------------------------------------

// A building tapped for its menu; its paint button, where it shows, opens
// the painter. Once in the run.
bool Player::paintABuilding(VillageScene* village)
{
    if (extras_.painterOpened || extras_.paintTries >= kMostPaintTries)
        return false;
    if (VillageBuildingMenu* menu = village->GetBuildingMenu()) {
        if (MWButton* paint = menu->getPaintButton(); shownAndOn(paint)) {
            extras_.painterOpened = true;
            return tapShown(paint, "the building's paint button");
        }
        return false;
    }
    // The buildings drawn on the map, each known by where it stands.
    const int here = village->GetVillageDefinition()->GetId();
    for (auto* building : gametest::ScreenReader::shownOfClass<EntityGraphicalRepresentation>(village->GetMapNode())) {
        // Only one drawn well inside the window, clear of the bars: the map
        // is not dragged for the painter (it would leave the village's own
        // marks, the caravan's among them, under the bars).
        if (!drawnWellInside(building))
            continue;
        const kiln::Vec2 place = building->getPosition();
        const std::string key = std::to_string(here) + "|" + std::to_string(static_cast<int>(place.x)) + "," +
                                std::to_string(static_cast<int>(place.y));
        if (!extras_.buildingsTapped.insert(key).second)
            continue;
        ++extras_.paintTries;
        tapPoint(building->convertToWorldSpace(kiln::Vec2(building->getContentSize().width / 2, 40)),
                 "a building, for its menu");
        return true;
    }
    return false;
}

// The painter: a colour of the first row other than the one it shows,
// paid for when the gold shown covers it; else closed.
bool Player::answerThePainter(PaintPopup* painter)
{
    // Once in a village, once on the kingdom's map (the castle).
    const gametest::Screen screen = gametest::ScreenReader::read();
    const std::string where = std::to_string(screen.sceneKind);
    const bool painted = extras_.paintedIn.count(where) > 0;
    MWButton* pay = painter->GetPayButton();
    const Price price = priceOn(pay);
    if (!painted && shownAndOn(pay) && (price.amount <= 0 || (price.gold && price.amount <= goldShown()))) {
        extras_.paintedIn.insert(where);
        milestones_.push_back("painted on scene kind " + where + " (step " + std::to_string(steps_) + ")");
        return tapShown(pay, "the painter's pay");
    }
    const std::string key = "painter colours|" + std::to_string(reach_.popupsOpened());
    if (!painted && painter->GetPrimaryTable() && tries_[key]++ < 2) {
        const std::vector<gametest::SeenNode> colours = gametest::ScreenReader::pressable(painter->GetPrimaryTable());
        if (!colours.empty())
            return tapSeen(colours[colours.size() > 1 ? 1 : 0], "a colour of the painter's");
        if (std::optional<kiln::Rect> box = gametest::ScreenReader::shownBox(painter->GetPrimaryTable())) {
            tapPoint(kiln::Vec2(box->getMinX() + 60, box->getMidY()), "a colour of the painter's");
            return true;
        }
    }
    if (MWButton* close = painter->GetCloseButton(); close && gametest::ScreenReader::isShown(close))
        return tapShown(close, "the painter's close");
    return closePopup(painter, "painted");
}

// --- the mine played for a building -------------------------------------------

// A shop's panel of a building short of a resource the mine digs (its
// picture among the panel's costs, a count short of what it wants): the
// village's mine is worth more boards, even once its story has ended.
void Player::noteWhatATileWants(InfoNode* panel)
{
    const gametest::Screen screen = gametest::ScreenReader::read();
    if (!panel || !screen.gameScene || !screen.gameScene->GetVillageDefinition())
        return;
    bool short_ = false;
    for (const std::string& shown : gametest::ScreenReader::textsOf(panel)) {
        const size_t slash = shown.find('/');
        if (slash == std::string::npos || slash == 0)
            continue;
        const int have = numberShown(shown.substr(0, slash));
        const int need = numberShown(shown.substr(slash + 1));
        short_ = short_ || (have >= 0 && need > 1 && have < need);
    }
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    if (!short_ || !definitions)
        return;
    VillageDefinition* here = screen.gameScene->GetVillageDefinition();
    for (int id = 1; id < 31; ++id) {
        ResourceDefinition* resource = definitions->GetResourceDefinition(id);
        if (!resource || resource->boardType != 2)
            continue;
        if (!gametest::ScreenReader::showingPicture(panel, resource->IconFrameName()).empty() &&
            extras_.digFor.insert(here->GetId()).second)
            log("a building of village " + std::to_string(here->GetId()) + " wants more of what the mine digs");
    }
}

bool Player::digForABuilding(VillageScene* village)
{
    const int here = village->GetVillageDefinition()->GetId();
    if (!endedVillages_.count(here) || !extras_.digFor.count(here) || huntBoardsLeft_ > 0 ||
        extras_.dugBoards[here] >= (plays("collier") ? kCollierDugBoards : kMostDugBoards))
        return false;
    // The mine's moves not filled on his last look (no food to load): the
    // fields first, for their food; that look counts for no board.
    if (plays("collier") && collier_.wantsFood) {
        collier_.wantsFood = false;
        extras_.dugBoards[here] = std::max(0, extras_.dugBoards[here] - 1);
        if (collier_.foodBoards < kCollierFoodBoards) {
            chainsOnThisBoard_ = 0;
            if (enterTheFields(village, VillageScene::kFieldsIconTag)) {
                ++collier_.foodBoards;
                log("plays the fields of village " + std::to_string(here) + " for the miners' food (board " +
                    std::to_string(collier_.foodBoards) + ")");
                return true;
            }
        }
        extras_.dugBoards[here] = kCollierDugBoards; // no food to be had: the digging is over
        return false;
    }
    kiln::MenuItemSprite* mine = village->GetMapIcon(VillageScene::kMineIconTag);
    if (!mine || !mine->isEnabled() || !gametest::ScreenReader::isShown(mine))
        return false;
    if (!dragUntilClear(mine))
        return true;
    ++extras_.dugBoards[here];
    ++boardsEntered_[{here, VillageScene::kMineIconTag}];
    chainsOnThisBoard_ = 0;
    log("plays the mine of village " + std::to_string(here) + " for what a building wants (board " +
        std::to_string(extras_.dugBoards[here]) + ")");
    return tapShown(mine, "the mine's icon (a building wants what it digs)");
}

} // namespace playthrough
