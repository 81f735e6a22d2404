// The caller (--player caller): a grown-up on a German phone whose game is
// interrupted by calls. A call while a finger is down makes the phone cancel
// the touch (as the host cancels every finger when the window loses its
// focus), the game goes inactive while she talks, and comes back. It comes
// mid-chain on her first two boards (two pieces in, then one short of the
// chain's end), mid-drag on the village's map (which she then flings back),
// on a tile of the market's list, on a tab of the book and on a site of the
// kingdom's map held at the first village's end. After each she looks that nothing was left half done: no piece still
// drawn in a chain, no building's menu or tile's bubble left open, no page
// turned, no popup opened; then she plays on. She also looks through the
// options (in German, with their legal notice) at the menu of the first
// launch after a relaunch.
#include "playthrough/Player.h"

#include <algorithm>

#include "Almanac/Almanac.h"
#include "Almanac/AlmanacTab.h"
#include "Board/Board.h"
#include "Data/ResourceDefinition.h"
#include "Board/BoardState.h"
#include "Board/Puzzle.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/LandVillage.h"
#include "Shop/ShopPopup.h"
#include "UI/BottomMenuBar.h"
#include "Village/EntityBubble.h"
#include "UI/PuzzleToResourceBubble.h"
#include "UI/ResourceEntityTableCell.h"
#include "UI/ScrollLayer.h"
#include "Village/VillageScene.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/Transition.h"
#include "kiln/base/Director.h"
#include "kiln/extensions/TableView.h"
#include "kiln/platform/ios/KSNotificationCenter.h"

namespace playthrough {

namespace {

// How long a call lasts on the wall clock.
constexpr int64_t kCallSeconds = 90;
// How far the finger drags the village's map before the call.
constexpr float kMapDrag = 90;
// A site of the kingdom's map held past the map's hold (its bubble).
constexpr double kSiteHeldSeconds = 1.0;
// Looks for a moment the village or the kingdom take a call in, before the
// caller gives up there.
constexpr int kMostCallTries = 12;

// Pieces the board still draws as part of a chain.
int piecesDrawnInAChain(Board* board)
{
    int count = 0;
    for (int c = 0; c < board->GetColumnCount(); ++c)
        for (int r = 0; r < board->GetRowCount(); ++r)
            if (const Puzzle* piece = board->GetPuzzle(c, r)) {
                const int state = piece->GetVisualState();
                if (state == Puzzle::InChain || state == Puzzle::Newest || state == Puzzle::OlderInChain)
                    ++count;
            }
    return count;
}

kiln::Vec2 mapOrigin(VillageScene* village)
{
    kiln::Node* map = village->GetMapNode();
    return map ? map->convertToWorldSpace(kiln::Vec2::ZERO) : kiln::Vec2::ZERO;
}

} // namespace

bool Player::pictureItInGerman(const gametest::Screen& screen)
{
    if (!screen.gameScene || dynamic_cast<kiln::TransitionScene*>(screen.scene))
        return false;
    const std::string what = screen.popupTypes.empty() ? "scene-" + std::to_string(screen.sceneKind)
                                                       : "popup-" + std::to_string(screen.popupTypes.back());
    if (!caller_.pictured.insert(what).second)
        return false;
    // Once it has come to its size.
    lastAction_ = "a picture of " + what;
    wait(0.6);
    screenshot("de-" + what);
    return true;
}

// A finger put down on a point and taken away by the phone before it lifts
// (the window's focus lost, as the host tells it), then the game let settle.
void Player::touchCancelledByThePhone(kiln::Vec2 at, const std::string& what)
{
    lastAction_ = what;
    log(lastAction_ + " at (" + std::to_string(static_cast<int>(at.x)) + ", " + std::to_string(static_cast<int>(at.y)) +
        ")");
    touch(&kiln::GLViewProtocol::handleTouchesBegin, at);
    frame();
    touch(&kiln::GLViewProtocol::handleTouchesCancel, at);
    frame();
    settle();
}

void Player::takeACall(const std::vector<kiln::Vec2>& path, const std::string& what, double heldSeconds,
                       const std::function<void()>& whileDown)
{
    ++caller_.calls;
    lastAction_ = "a call while " + what;
    log(lastAction_);
    touch(&kiln::GLViewProtocol::handleTouchesBegin, path.front());
    for (size_t i = 1; i < path.size(); ++i) {
        frame();
        touch(&kiln::GLViewProtocol::handleTouchesMove, path[i]);
    }
    frame();
    if (heldSeconds > 0)
        runFor(heldSeconds);
    if (whileDown)
        whileDown();
    // The phone rings: the window loses its focus, the finger is cancelled
    // and the game goes inactive, as the host tells it.
    touch(&kiln::GLViewProtocol::handleTouchesCancel, path.back());
    kiln::KSNotificationCenter& notices = kiln::KSNotificationCenter::defaultCenter();
    notices.postNotification(kiln::kUIApplicationWillResignActiveNotification);
    controller_->applicationWillResignActive();
    wait(0.5);
    moveTheWallClockOn(kCallSeconds);
    controller_->applicationDidBecomeActive();
    notices.postNotification(kiln::kUIApplicationDidBecomeActiveNotification);
    wait(1.0);
    screenshot("call-" + std::to_string(caller_.calls));
}

// A chain on each of her first two boards is cut short by a call: the
// first board's first chain two pieces in (fewer than its piece asks for a
// chain), on the next board the first chain that is one still without its
// last piece, all its pieces but the last. The board settles as after any
// chain: the pieces drawn are all taken or all left where they were (all
// left for a chain too short), and none is still drawn as part of a chain.
bool Player::callOverTheChain(Board* board, const std::vector<Puzzle*>& chain)
{
    const int visit = reach_.scenesEntered();
    if (caller_.chainCalls >= 2 || caller_.boardVisitCalled == visit)
        return false;
    const bool early = caller_.chainCalls == 0;
    const size_t drawn = early ? std::min<size_t>(2, chain.size()) : chain.size() >= 3 ? chain.size() - 1 : chain.size();
    const bool tooShort = static_cast<int>(drawn) < chain.front()->GetMinimumChainLength();
    // The later call waits for a chain that is one still, one piece short.
    if (!early && tooShort)
        return false;
    caller_.boardVisitCalled = visit;
    ++caller_.chainCalls;
    std::vector<kiln::Vec2> path;
    std::vector<std::pair<Puzzle*, std::pair<int, int>>> cells;
    for (size_t i = 0; i < drawn; ++i) {
        path.push_back(pieceMiddle(chain[i]));
        cells.push_back({chain[i], {chain[i]->GetColumn(), chain[i]->GetRow()}});
    }
    takeACall(path, "drawing a chain of " + std::to_string(chain.size()) + " (piece " +
                        std::to_string(chain.front()->GetPuzzleId()) + "), " + std::to_string(drawn) + " pieces in");
    for (int i = 0; i < 20 && board->GetState() != BOARD_STATE_WAITING_FOR_INPUT &&
                    board->GetState() != BOARD_STATE_FINISHED && board->GetState() != BOARD_STATE_FINAL_COLLECTION;
         ++i)
        wait(0.5);
    size_t left = 0;
    for (const auto& [piece, cell] : cells)
        if (board->GetPuzzle(cell.first, cell.second) == piece && !piece->IsRemoved())
            ++left;
    log("  after the call: " + std::to_string(left) + " of the " + std::to_string(drawn) + " pieces drawn left" +
        (tooShort ? " (too short a chain)" : ""));
    if (left != 0 && left != drawn)
        note("chain-half-taken", "a call cut a chain short and the board took " + std::to_string(drawn - left) +
                                     " of its " + std::to_string(drawn) + " pieces, leaving the others");
    if (tooShort && left != drawn)
        note("short-chain-taken", "a call cut a chain short at " + std::to_string(drawn) +
                                      " pieces, fewer than its piece asks for, and the board took it");
    if (const int still = piecesDrawnInAChain(board))
        note("chain-after-call", "after a call cut a chain short, the board still draws " + std::to_string(still) +
                                     " pieces as part of a chain");
    if (board->GetState() != BOARD_STATE_WAITING_FOR_INPUT && board->GetState() != BOARD_STATE_FINISHED &&
        board->GetState() != BOARD_STATE_FINAL_COLLECTION)
        note("board-after-call", "after a call cut a chain short, the board has not come back to the player's "
                                 "touch in 10 s (state " + std::to_string(board->GetState()) + ")");
    milestones_.push_back("a call over a chain of " + std::to_string(chain.size()) + ", " + std::to_string(drawn) +
                          " pieces in (step " + std::to_string(steps_) + ")");
    return true;
}

// Once the village's lessons leave it be (a name given), a call while the
// finger drags the map from the screen's middle; then the map flung back.
bool Player::callOverTheVillage(VillageScene* village)
{
    const bool named = std::any_of(milestones_.begin(), milestones_.end(),
                                   [](const std::string& m) { return m.rfind("a name given", 0) == 0; });
    if (!named || village->GetInteractionMode() != VillageScene::kNormalMode || village->GetBuildingMenu())
        return false;
    // After the map's call, the market opened for one on its list.
    if (caller_.village) {
        BottomMenuBar* bar = village->GetBottomMenuBar();
        if (caller_.market != 0 || !bar || !pressableShown(bar->GetMarketButton()) || caller_.marketTries >= kMostCallTries)
            return false;
        caller_.market = 1;
        return pressButton(bar->GetMarketButton(), "the market (for a call over its list)");
    }
    if (caller_.villageTries >= kMostCallTries)
        return false;
    ++caller_.villageTries;
    const kiln::Rect win = gametest::ScreenReader::window();
    const kiln::Vec2 from(win.getMidX(), win.getMidY());
    const kiln::Vec2 before = mapOrigin(village);
    std::vector<kiln::Vec2> path;
    for (int step = 0; step <= 10; ++step)
        path.push_back(from + kiln::Vec2(kMapDrag * step / 10.0f, 0));
    // The map follows the finger until the call (or the touch went elsewhere).
    kiln::Vec2 dragged = before;
    takeACall(path, "dragging the village's map", 0, [&] { dragged = mapOrigin(village); });
    if (dragged.distance(before) < 1.0f) {
        log("  the map did not follow the finger: another moment");
        return true;
    }
    caller_.village = true;
    milestones_.push_back("a call over the village's map (step " + std::to_string(steps_) + ")");
    if (village->GetBuildingMenu())
        note("menu-after-call", "a call while the finger dragged the village's map left a building's menu open");
    if (ScrollLayer* scroll = village->GetScrollLayer(); scroll && scroll->GetState() == ScrollLayer::kAnimating)
        note("map-after-call", "a call while the finger dragged the village's map left the map gliding");
    // The map flung back the way it came: it glides on past the finger and
    // comes to rest.
    const kiln::Vec2 beforeFling = mapOrigin(village);
    lastAction_ = "the village's map flung back";
    log(lastAction_);
    touch(&kiln::GLViewProtocol::handleTouchesBegin, path.back());
    for (int step = 1; step <= 4; ++step) {
        frame();
        touch(&kiln::GLViewProtocol::handleTouchesMove, path.back() - kiln::Vec2(kMapDrag * step / 4.0f, 0));
    }
    touch(&kiln::GLViewProtocol::handleTouchesEnd, path.front());
    wait(1.5);
    if (mapOrigin(village).distance(beforeFling) < 1.0f)
        note("map-stuck-after-call", "after a call cut a drag of the village's map short, the map no longer moves");
    caller_.flung = true;
    return true;
}

// The market's list: a tile touched (the bubble of the piece it comes from)
// as the call comes; the bubble must go with the touch.
bool Player::callOverTheMarket(ShopPopup* shop)
{
    if (caller_.market != 1)
        return false;
    kiln::extension::TableView* table = shop->GetTable();
    kiln::Scene* scene = kiln::Director::getInstance()->getRunningScene();
    const auto bubbleShown = [scene] { return !gametest::ScreenReader::shownOfClass<PuzzleToResourceBubble>(scene).empty(); };
    for (ResourceEntityTableCell* cell : gametest::ScreenReader::shownOfClass<ResourceEntityTableCell>(shop)) {
        const std::optional<kiln::Vec2> at = cell->GetResource() ? middleInTheList(cell, table) : std::nullopt;
        if (!at)
            continue;
        // The tile shows the bubble of the piece it comes from while the
        // finger is on it (the list may not take touches yet as it opens).
        bool shown = false;
        takeACall({*at}, "touching the market's tile " + std::to_string(cell->GetResource()->GetId()), 0,
                  [&] { shown = bubbleShown(); });
        if (!shown && ++caller_.marketTries < kMostCallTries) {
            log("  the tile showed no bubble under the finger: another moment");
            return true;
        }
        if (bubbleShown())
            note("bubble-after-call", "a call while a tile of the market's list was touched left its bubble shown");
        milestones_.push_back("a call over the market's list (step " + std::to_string(steps_) + ")");
        break;
    }
    caller_.market = 2;
    return closePopup(shop, "the market, after the call");
}

// The book: a tab other than the page shown pressed as the call comes; the
// page must not turn.
bool Player::callOverTheBook(Almanac* book)
{
    if (caller_.book || book->IsFriendMode())
        return false;
    for (AlmanacTab* tab : book->GetTabButtons()) {
        if (!tab || !tab->IsTouchEnabled() || !tab->GetIcon() || book->GetCurrentMode() == tab->GetMode())
            continue;
        const std::optional<kiln::Rect> box = gametest::ScreenReader::shownBox(tab->GetIcon());
        if (!box)
            continue;
        caller_.book = true;
        const AlmanacMode shown = book->GetCurrentMode();
        takeACall({kiln::Vec2(box->getMidX(), box->getMidY())},
                  "pressing the book's tab " + std::to_string(tab->GetMode()));
        if (book->GetCurrentMode() != shown)
            note("page-after-call", "a call while a tab of the book was pressed turned the page to " +
                                        std::to_string(book->GetCurrentMode()));
        milestones_.push_back("a call over the book's tab (step " + std::to_string(steps_) + ")");
        return true;
    }
    return false;
}

// The kingdom's map at the first village's end: a site held (the map's
// hold shows what it pays) as the call comes; no popup may open of it.
void Player::callOverTheKingdom(KingdomScene* kingdom)
{
    // The map takes touches (no lesson holds it).
    if (caller_.kingdom || !kingdom->IsInteractive())
        return;
    if (++caller_.kingdomTries > kMostCallTries) {
        caller_.kingdom = true;
        log("the caller: the kingdom's map showed no site to hold");
        return;
    }
    for (LandVillage* site : gametest::ScreenReader::shownOfClass<LandVillage>(kingdom)) {
        const std::optional<kiln::Rect> box = gametest::ScreenReader::shownBox(site);
        if (!box || !drawnWellInside(site))
            continue;
        const kiln::Vec2 at(box->getMidX(), box->getMidY());
        caller_.kingdom = true;
        takeACall({at}, "holding a site of the kingdom's map", kSiteHeldSeconds);
        wait(1.0);
        const gametest::Screen screen = gametest::ScreenReader::read();
        if (screen.topPopup)
            note("popup-after-call", "a call while a site of the kingdom's map was held opened a popup");
        if (!gametest::ScreenReader::shownOfClass<EntityBubble>(kingdom).empty())
            note("bubble-after-map-call", "a call while a site of the kingdom's map was held left its bubble shown");
        milestones_.push_back("a call over the kingdom's map (step " + std::to_string(steps_) + ")");
        return;
    }
}

} // namespace playthrough
