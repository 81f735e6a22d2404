// The spender (--player spender): a player who pays runes and coins for
// what the main road goes without, where the screen offers it. At a board's
// end the rescue; at the fields' entry the doubled year (for runes, or the
// sack owned); at the mine's lift ten moves for gold and a deeper tier for
// runes (the first time the lift is closed by its cross once the tier is
// raised, as a player who thinks twice, and opened again); on a board the
// take-back after a chain, and a tool taken up and put back. Where the runes
// shown fall short the game opens its store on the runes, where the spender
// buys a pack and goes back to what he was buying. At the first lift, as its
// lesson waits, he opens the book over it, buys a piece it sells for gold
// and presses the back key over the piece's discovery (the village is left
// for the kingdom; he comes back as the road does). A few of each on the run:
// the runes the kingdom's barriers want still come. He spends once the
// mine's lift has shown (until then he plays as the road does, and so comes
// to the lift as it does), and in a popup before any finger is followed.
#include "playthrough/Player.h"

#include <algorithm>

#include "Almanac/Almanac.h"
#include "Almanac/PuzzleDiscoveryPopup.h"
#include "Board/Board.h"
#include "Board/BoardState.h"
#include "BoardScene/BoardFinishedPopup.h"
#include "BoardScene/BoardInventoryNode.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/EnterFieldPopup.h"
#include "BoardScene/EnterMinePopup.h"
#include "InAppShop/InAppTableCell.h"
#include "InAppShop/InAppsPopup.h"
#include "InAppShop/InAppsTab.h"
#include "UI/BottomMenuBar.h"
#include "UI/EntityTableCell.h"
#include "UI/MWButton.h"
#include "UI/MWScaleBar.h"
#include "UI/MWPopup.h"
#include "UI/PopupTab.h"
#include "UI/TopBar.h"
#include "Village/VillageScene.h"
#include "kiln/2d/MenuItem.h"

namespace playthrough {

namespace {

// How often the spender pays for each thing on the run.
constexpr int kRescues = 3;
constexpr int kFieldsDoubled = 3;
constexpr int kTiersRaised = 2;
constexpr int kMineMovesBought = 1;
// The lavaman's tiers: on the run, and on one look at the lift (the lava
// comes from the second tier on, more of it from the third).
constexpr int kLavamanTiers = 20;
// The collier's, who digs on at the lift for many boards.
constexpr int kCollierTiers = 200;
constexpr int kLavamanTiersPerLook = 2;
// The take-back's tries, tools taken up to be put back, and the steps
// between two such tries on the boards.
constexpr int kTakeBackTries = 4;
constexpr int kToolsPutBack = 1;
constexpr int kToolTries = 3;
constexpr int kStepsBetweenBoardTries = 6;
// Packs bought for one thing wanted, and on the whole run.
constexpr int kPacksPerWant = 4;
constexpr int kPacksOnTheRun = 12;
constexpr const char* kTakeBackPicture = "tool_take_back.png";
// The seconds a tier raised shows before the lift is touched again.
constexpr double kTierShownFor = 1.2;
// The seconds a popup shows before the spender touches it.
constexpr double kPopupSettles = 0.6;

bool enabledAndShown(kiln::Node* node)
{
    auto* item = dynamic_cast<kiln::MenuItem*>(node);
    return item && item->isEnabled() && item->isVisible() && gametest::ScreenReader::shownBox(item).has_value();
}

} // namespace

int largestNumberOn(kiln::Node* node)
{
    int number = -1;
    if (node)
        for (const std::string& text : gametest::ScreenReader::textsOf(node))
            number = std::max(number, numberShown(text));
    return number;
}

bool Player::spendInThePopup(const gametest::Screen& screen, MWPopup* popup)
{
    const int type = popup->GetPopupType();
    // A popup still coming in takes no touch yet (told from the one before
    // by the popups opened so far, as the road tells them).
    const std::string seen = std::to_string(type) + "|" + std::to_string(screen.popupTypes.size()) + "|" +
                             std::to_string(reach_.popupsOpened());
    if (seen != spender_.popupSeen) {
        spender_.popupSeen = seen;
        spender_.popupSeenAt = clock_.seconds;
    }
    if (clock_.seconds - spender_.popupSeenAt < kPopupSettles)
        return false;
    if (type == EnterMinePopup::kType)
        spender_.liftSeen = true;
    // Until the mine's lift has shown, the spender plays as the road does:
    // his purchases come after it.
    if (!spender_.liftSeen)
        return false;
    if (!playsTheLavaman() && spenderLeavesTheLiftsLesson(screen, popup))
        return true;
    // The store, and what it answers a purchase with (popup 21, its
    // thanks), belong to the want; any other popup means it is over.
    if (type != InAppsPopup::kType && type != 20 && type != 21 && spender_.wantFrom != type)
        spender_.wantFrom = 0;
    // The lavaman spends at the lift alone (once its lesson's finger has
    // gone) and in the store it sends him to.
    if (playsTheLavaman() && (type == EnterMinePopup::kType ? screen.finger.has_value() : type != InAppsPopup::kType))
        return false;
    switch (type) {
    case 3:
        if (auto* fields = dynamic_cast<EnterFieldPopup*>(popup))
            return doubleTheFieldsMoves(fields);
        return false;
    case EnterMinePopup::kType:
        if (auto* mine = dynamic_cast<EnterMinePopup*>(popup))
            return deepenTheMine(mine);
        return false;
    case 7:
        if (auto* finished = dynamic_cast<BoardFinishedPopup*>(popup))
            return spendAtTheBoardsEnd(finished);
        return false;
    case InAppsPopup::kType:
        if (auto* store = dynamic_cast<InAppsPopup*>(popup))
            return buyRunesInTheStore(store);
        return false;
    default:
        return false;
    }
}

// The first lift, its lesson's finger waiting: the book opened over it (the
// bottom bar's book takes touches over the boards' entries), a piece it
// sells for gold bought, and the back key pressed over that piece's
// discovery, a popup that does not heed it: the village is left for the
// kingdom with the lift's popup and its lesson still waiting.
bool Player::spenderLeavesTheLiftsLesson(const gametest::Screen& screen, MWPopup* popup)
{
    PieceBuying& buying = spender_.liftBook;
    if (spender_.leftTheLift)
        return false;
    const int type = popup->GetPopupType();
    auto* village = dynamic_cast<VillageScene*>(screen.scene);
    if (type == EnterMinePopup::kType) {
        BottomMenuBar* bar = village ? village->GetBottomMenuBar() : nullptr;
        if (buying.look != 0 || !screen.finger || !bar || !bar->GetAlmanacButton())
            return false;
        buying.look = 1;
        return pressButton(bar->GetAlmanacButton(), "the bottom bar's book over the lift (its lesson's finger waits)");
    }
    if (buying.look == 1 && type == 17)
        if (auto* book = dynamic_cast<Almanac*>(popup))
            return buyPiecesInTheBook(book, buying, "the spender", 1);
    if (type == PuzzleDiscoveryPopup::kType && !buying.bought.empty() && village &&
        village->FindPopup(EnterMinePopup::kType)) {
        // A notice on screen would take the key: it goes first.
        if ((screen.notice || screen.line) && tries_["the spender's discovery over the lift"]++ < 20) {
            lastAction_ = "the spender waits for the notice over the discovery to go";
            wait(0.5);
            return true;
        }
        spender_.leftTheLift = true;
        milestones_.push_back("the village left by the back key over a discovery, the lift's lesson waiting (step " +
                              std::to_string(steps_) + ")");
        pressTheBack("over the piece's discovery (the lift's lesson waits under the book)");
        return true;
    }
    if (buying.look == 2 && buying.bought.empty())
        spender_.leftTheLift = true;
    return false;
}

// A button that costs runes pressed: the purse shown short of its price, the
// game sends the player to its store, where the spender buys runes for it
// and presses it again (a few times at most for one want).
bool Player::payInRunes(kiln::Node* button, int popupType, const std::string& what)
{
    if (spender_.wantFrom != popupType) {
        spender_.wantFrom = popupType;
        spender_.pressesForThisWant = 0;
    }
    const int price = largestNumberOn(button);
    const int runes = runesShown();
    const bool shortOfRunes = runes < 0 || price > runes;
    if (shortOfRunes && (spender_.pressesForThisWant > kPacksPerWant || spender_.packsBought >= kPacksOnTheRun))
        return false;
    ++spender_.pressesForThisWant;
    return pressButton(button, what + " for " + std::to_string(price) + " runes (" + std::to_string(runes) + " shown)");
}

// The board's end: its rescue bought while it is offered, once for each
// board kind and at most a few times on the run.
bool Player::spendAtTheBoardsEnd(BoardFinishedPopup* finished)
{
    MWButton* rescue = finished->GetRescueButton();
    if (spender_.rescues >= kRescues || !enabledAndShown(rescue))
        return false;
    const gametest::Screen screen = gametest::ScreenReader::read();
    auto* board = dynamic_cast<BoardScene*>(screen.scene);
    const int kind = board ? board->GetBoardType() : 0;
    if (spender_.rescuedKinds.count(kind) && spender_.wantFrom != 7)
        return false;
    if (!payInRunes(rescue, 7, "the board's rescue"))
        return false;
    // Bought unless the store comes first (then pressed again after it).
    if (spender_.rescuedKinds.insert(kind).second) {
        ++spender_.rescues;
        if (spender_.rescues == 1)
            milestones_.push_back("the rescue at a board's end (step " + std::to_string(steps_) + ")");
    }
    return true;
}

// The fields' entry: the year doubled, by the sack owned or for runes, on a
// few entries of the run.
bool Player::doubleTheFieldsMoves(EnterFieldPopup* fields)
{
    MWButton* twice = fields->GetDoubleButton();
    if (spender_.fieldsDoubled >= kFieldsDoubled || !enabledAndShown(twice))
        return false;
    const bool forRunes = !gametest::ScreenReader::showingPicture(twice, kRunePricePicture).empty();
    if (!forRunes) {
        ++spender_.fieldsDoubled;
        return pressButton(twice, "the fields' double moves (the sack owned)");
    }
    const int price = largestNumberOn(twice);
    const int runes = runesShown();
    if (!payInRunes(twice, 3, "the fields' double moves"))
        return false;
    if (runes >= price && ++spender_.fieldsDoubled == 1)
        milestones_.push_back("the fields' year doubled for runes (step " + std::to_string(steps_) + ")");
    return true;
}

// The mine's lift: ten moves for gold once, a deeper tier for runes; the
// first time a tier is raised, more runes are bought from the top bar's "+"
// for the tiers to come, and the lift is closed by its cross and opened
// again (what was reserved goes back), and the tier raised anew.
bool Player::deepenTheMine(EnterMinePopup* mine)
{
    if (spender_.mineMovesBought < kMineMovesBought && enabledAndShown(mine->GetCoinButton()) &&
        largestNumberOn(mine->GetCoinButton()) <= goldShown()) {
        ++spender_.mineMovesBought;
        return pressButton(mine->GetCoinButton(), "the mine's ten moves for gold");
    }
    MWButton* tier = mine->GetTierButton();
    const bool lavaman = playsTheLavaman();
    const bool anotherThisLook =
        lavaman ? spender_.tiersOnThisLook < kLavamanTiersPerLook : !spender_.raisedOnThisLook;
    const int tiers = plays("collier") ? kCollierTiers : lavaman ? kLavamanTiers : kTiersRaised;
    if (spender_.tiersRaised < tiers && anotherThisLook && enabledAndShown(tier)) {
        const int price = largestNumberOn(tier);
        const int runes = runesShown();
        if (!payInRunes(tier, EnterMinePopup::kType, "the mine's deeper tier"))
            return false;
        if (runes >= price) {
            spender_.raisedOnThisLook = true;
            spender_.raisedAt = clock_.seconds;
            ++spender_.tiersOnThisLook;
            if (lavaman)
                log(std::string(plays("collier") ? "the collier's" : "the lavaman's") + " tier raised (" +
                    std::to_string(spender_.tiersOnThisLook) + " on this look)");
            if (++spender_.tiersRaised == 1)
                milestones_.push_back("the mine's tier raised for runes (step " + std::to_string(steps_) + ")");
        }
        return true;
    }
    // The lavaman goes down with the tier raised: the lift is filled as ever.
    if (lavaman || !spender_.raisedOnThisLook || spender_.liftClosed ||
        clock_.seconds - spender_.raisedAt < kTierShownFor)
        return false;
    // More runes for the tiers to come, from the top bar's "+" over the lift.
    if (!spender_.runesToppedUp) {
        spender_.runesToppedUp = true;
        TopBar* top = TopBar::GetCurrent();
        if (top && enabledAndShown(top->GetRunesPlus())) {
            spender_.wantFrom = EnterMinePopup::kType;
            spender_.pressesForThisWant = 0;
            return tapShown(top->GetRunesPlus(), "the top bar's runes \"+\" (more runes for the tiers)");
        }
    }
    spender_.liftClosed = true;
    spender_.raisedOnThisLook = false;
    return pressButton(mine->GetCloseButton(), "the mine's cross (the tier thought over)");
}

// The store the game opened for the runes wanted: a runes pack paid in
// money (the store's first), then closed, back to the purchase.
bool Player::buyRunesInTheStore(InAppsPopup* store)
{
    if (spender_.wantFrom == 0)
        return false;
    if (spender_.storeSince < 0)
        spender_.storeSince = clock_.seconds;
    if (spender_.packBoughtHere) {
        spender_.packBoughtHere = false;
        spender_.storeSince = -1;
        return closePopup(store, "runes bought: back to the purchase");
    }
    if (store->GetTab() != kStoreRunesTab) {
        PopupTab* bookmark = store->GetTabButton(kStoreRunesTab);
        return bookmark && tapShown(bookmark, "the store's runes tab");
    }
    std::vector<InAppTableCell*> packs;
    if (InAppsTab* page = store->GetTabView())
        for (InAppTableCell* cell : gametest::ScreenReader::shownOfClass<InAppTableCell>(page))
            if (cell->GetPriceButton() && gametest::ScreenReader::isShown(cell->GetPriceButton()) &&
                largestNumberOn(cell->GetPriceButton()) >= 0 &&
                gametest::ScreenReader::showingPicture(cell->GetPriceButton(), kRunePricePicture).empty())
                packs.push_back(cell);
    if (packs.empty()) {
        if (clock_.seconds - spender_.storeSince < kStorePatienceSeconds)
            return false;
        note("spender store no pack", "the store opened for runes shows no runes pack with a price");
        spender_.wantFrom = 0;
        spender_.storeSince = -1;
        return closePopup(store, "no runes pack shown");
    }
    ++spender_.packsBought;
    spender_.packBoughtHere = true;
    if (spender_.packsBought == 1)
        milestones_.push_back("a runes pack bought for a purchase (step " + std::to_string(steps_) + ")");
    return tapShown(packs.front()->GetPriceButton(), "the store's first runes pack (for popup " +
                                                         std::to_string(spender_.wantFrom) + ")");
}

std::vector<ToolTile> toolTilesShown(BoardScene* scene, const std::vector<const char*>& pictures)
{
    std::vector<ToolTile> tiles;
    auto* list = gametest::ScreenReader::firstShownOfClass<BoardInventoryNode>(scene);
    if (!list)
        return tiles;
    for (EntityTableCell* cell : gametest::ScreenReader::shownOfClass<EntityTableCell>(list)) {
        const std::optional<kiln::Rect> box = gametest::ScreenReader::shownBox(cell);
        if (!box || !gametest::ScreenReader::showingPicture(cell, "gui_locked.png").empty())
            continue;
        ToolTile tile;
        tile.cell = cell;
        tile.middle = kiln::Vec2(box->getMidX(), box->getMidY());
        for (const char* picture : pictures)
            if (!gametest::ScreenReader::showingPicture(cell, picture).empty())
                tile.picture = picture;
        tile.takeBack = !gametest::ScreenReader::showingPicture(cell, kTakeBackPicture).empty();
        tile.forGold = !gametest::ScreenReader::showingPicture(cell, "gui_tool_btn_01.png").empty();
        tile.forRunes = !gametest::ScreenReader::showingPicture(cell, "gui_tool_btn_03.png").empty();
        tile.number = largestNumberOn(cell);
        tiles.push_back(tile);
    }
    return tiles;
}

// On a board at rest with a chain drawn: the take-back tried after a few
// chains (a move that found something new cannot be taken back: the tile
// then does nothing, and it is tried again later), and a tool the player
// owns taken up and put back once (its tile touched again).
bool Player::spendOnTheBoard(BoardScene* scene, Board* board)
{
    if (!spender_.liftSeen)
        return false;
    const int state = board->GetState();
    // A board played on wants nothing of the store.
    spender_.wantFrom = 0;
    if (spender_.toolTakenUp) {
        if (state == BOARD_STATE_WAITING_FOR_INPUT_FOR_TOOL) {
            spender_.toolTakenUp = false;
            if (++spender_.toolsPutBack == 1)
                milestones_.push_back("a tool taken up and put back (step " + std::to_string(steps_) + ")");
            tapPoint(spender_.toolTile, "the tool's tile again (put back)");
            return true;
        }
        // A tool that acts at once waits for no target: nothing to put back.
        if (state == BOARD_STATE_WAITING_FOR_INPUT)
            spender_.toolTakenUp = false;
        return false;
    }
    if (state != BOARD_STATE_WAITING_FOR_INPUT || chainsOnThisBoard_ < 1 ||
        steps_ - spender_.lastBoardTry < kStepsBetweenBoardTries)
        return false;
    const int gold = goldShown();
    for (const ToolTile& tile : toolTilesShown(scene)) {
        const bool forGold = tile.forGold;
        const bool forRunes = tile.forRunes;
        const int number = tile.number;
        const bool takeBack = tile.takeBack;
        const kiln::Vec2& middle = tile.middle;
        if (takeBack && spender_.takeBackTries < kTakeBackTries && !forRunes &&
            (!forGold || (number >= 0 && number <= gold))) {
            spender_.lastBoardTry = steps_;
            if (++spender_.takeBackTries == 1)
                milestones_.push_back("the take-back tried (step " + std::to_string(steps_) + ")");
            tapPoint(middle, "the take-back's tile" + (forGold ? " for " + std::to_string(number) + " gold" : std::string()));
            return true;
        }
        // A tool owned shows its count, no price.
        if (!takeBack && spender_.toolsPutBack < kToolsPutBack && spender_.toolTries < kToolTries && !forGold &&
            !forRunes && number > 0) {
            spender_.lastBoardTry = steps_;
            ++spender_.toolTries;
            spender_.toolTakenUp = true;
            spender_.toolTile = middle;
            tapPoint(middle, "a tool's tile (" + std::to_string(number) + " owned), to be put back");
            return true;
        }
    }
    return false;
}

} // namespace playthrough
