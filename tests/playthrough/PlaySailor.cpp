// The sailor: a player who sails the first village's sea before its story
// ends (where the village's own sea rules hold: a bonus island once the
// isles' moves are gone with voyages left, the rescue at the sea's end),
// and who sails every sea for what it holds: a voyage through a chest on
// the water or past a pirate, the isles' moves used before the voyages, an
// island chain begun once they are gone (the bubble says why it will not
// start), a chain drawn back by a piece, a relaunch in the middle of a
// voyage.
#include "playthrough/Player.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>

#include "Board/Board.h"
#include "Board/BoardState.h"
#include "Board/Puzzle.h"
#include "BoardScene/BoardFinishedPopup.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/SeaMovesBar.h"
#include "Data/PuzzleDefinition.h"
#include "Data/VillageDefinition.h"
#include "UI/MWButton.h"
#include "Village/EndOfVillagePopup.h"
#include "Village/VillageScene.h"
#include "kiln/2d/Label.h"
#include "kiln/platform/GLView.h"

namespace playthrough {

namespace {

// The first village's seas sailed before its story ends: one to meet what
// its sea holds, one more for the rescue and the relaunch should the first
// end before.
constexpr int kSeasBeforeTheEnd = 2;
// The castaway's (PlayCastaway.cpp).
constexpr int kCastawaysSeas = 5;
constexpr int kFirstVillage = 1;
// The taps on the first village's mine a sailor spends to dig its goods for
// the ship.
constexpr int kMineTapsForTheShip = 3;
// The sea's icon tapped at most so often for them (a ship that stays in
// harbour counts).
constexpr int kSeaTapsBeforeTheEnd = 4;
// The longest voyage the searches try, and its budget of steps.
constexpr size_t kLongestVoyage = 8;
constexpr long kVoyageSearchBudget = 20000;
// The finger held over a chain that will not start, for its bubble.
constexpr double kHeldForTheBubble = 1.5;

int villageShown(const gametest::Screen& screen)
{
    return screen.gameScene && screen.gameScene->GetVillageDefinition() ? screen.gameScene->GetVillageDefinition()->GetId()
                                                                        : 0;
}

// The player's ship (whose picture is the ship's level's).
bool showsTheShip(const Puzzle* piece)
{
    return PuzzleDefinition::IsShip(piece->GetPuzzleId());
}


std::string chainKey(const char* how, const std::vector<Puzzle*>& chain)
{
    return std::string(how) + "@" + std::to_string(chain.front()->GetColumn()) + "," +
           std::to_string(chain.front()->GetRow()) + "|" + std::to_string(chain.size());
}

} // namespace

int countShown(kiln::Label* label)
{
    return label && gametest::ScreenReader::isShown(label) ? numberShown(label->getString()) : -1;
}

std::map<std::pair<int, int>, Puzzle*> drawnByCell(Board* board)
{
    std::map<std::pair<int, int>, Puzzle*> byCell;
    for (Puzzle* piece : gametest::ScreenReader::shownOfClass<Puzzle>(board))
        if (!piece->IsRemoved() && piece->getParent())
            byCell[{piece->GetColumn(), piece->GetRow()}] = piece;
    return byCell;
}

bool Player::sailsTheFirstSeaEarly() const
{
    return plays("sailor") || plays("skipper") || plays("castaway") || plays("islander") || plays("helmsman") ||
           plays("lookout");
}

// Whether the sailor still wants the first village's sea before its end:
// its seas not all sailed, the sea's icon not tapped too often for it.
bool Player::firstSeaWanted(int here)
{
    // The castaway sails it while the village has goods to load (a sea more
    // for each try to leave the ship with no way out).
    const int seas = plays("castaway") ? kCastawaysSeas : plays("lookout") ? 1 : kSeasBeforeTheEnd;
    const int taps = plays("castaway") ? kCastawaysSeas + kSeaTapsBeforeTheEnd : kSeaTapsBeforeTheEnd;
    return here == kFirstVillage && !endedVillages_.count(here) && sailor_.seasBeforeTheEnd < seas &&
           boardsEntered_[{here, VillageScene::kSeaIconTag}] < taps;
}

void Player::countTheFirstVillagesMine(BoardScene* scene)
{
    const VillageDefinition* village = scene->GetVillageDefinition();
    if (scene->GetBoardType() != BOARD_TYPE_MINE || sailor_.mineCountedOnScene == reach_.scenesEntered() || !village ||
        village->GetId() != kFirstVillage || endedVillages_.count(kFirstVillage))
        return;
    sailor_.mineCountedOnScene = reach_.scenesEntered();
    ++sailor_.minesDug;
}

// In the first village, where the road would end the story (the arrow
// shows the way to its end), the sailor takes the village's sea first; a
// ship that stayed in harbour for want of the mine's goods sails once the
// village's mine has been dug.
bool Player::sailBeforeTheEnd(const gametest::Screen& screen)
{
    auto* village = dynamic_cast<VillageScene*>(screen.scene);
    if (!village || screen.topPopup || screen.line || screen.finger || screen.arrows.empty() ||
        village->GetInteractionMode() != VillageScene::kNormalMode)
        return false;
    const int here = villageShown(screen);
    if (!firstSeaWanted(here))
        return false;
    // A tap on the sea's icon that led to no sea: the ship stayed in harbour.
    const bool stayed = boardsEntered_[{here, VillageScene::kSeaIconTag}] > sailor_.seasBeforeTheEnd;
    // A mine whose lift stayed shut a few times (its moves not filled) is
    // given up: the ship sails with what it has.
    const bool dug = sailor_.minesDug > 0 || sailor_.mineTaps >= kMineTapsForTheShip;
    const int tag = stayed && !dug ? VillageScene::kMineIconTag : VillageScene::kSeaIconTag;
    chainsOnThisBoard_ = 0;
    if (!enterTheFields(village, tag))
        return false;
    if (tag == VillageScene::kMineIconTag)
        ++sailor_.mineTaps;
    log(tag == VillageScene::kSeaIconTag ? "sails the first village's sea before its story ends"
                                         : "digs the first village's mine: the ship sails with its goods aboard");
    return true;
}

// The end of the first village asked before its sea was sailed: not yet
// (its cross), the sea first.
bool Player::holdTheVillageForTheSea(EndOfVillagePopup* end)
{
    const gametest::Screen screen = gametest::ScreenReader::read();
    if (!firstSeaWanted(villageShown(screen)))
        return false;
    auto* yes = dynamic_cast<kiln::MenuItem*>(end->GetYesButton());
    if (!yes || !yes->isEnabled() || !gametest::ScreenReader::isShown(yes))
        return false;
    if (tries_["sailor's end held|" + std::to_string(sailor_.seasBeforeTheEnd)]++ >= 3)
        return false;
    return pressButton(end->GetCloseButton(), "the end of the village's close (its sea first)");
}

std::vector<std::vector<Puzzle*>> Player::voyagesTo(Board* board, VoyageAim aim) const
{
    const std::map<std::pair<int, int>, Puzzle*> byCell = drawnByCell(board);
    Puzzle* ship = nullptr;
    std::set<Puzzle*> drawn;
    std::vector<Puzzle*> targets;
    for (const auto& [cell, piece] : byCell) {
        drawn.insert(piece);
        if (showsTheShip(piece))
            ship = piece;
        const int kind = piece->GetPuzzleId();
        if (aim == VoyageAim::ThroughAChest ? PuzzleDefinition::IsTreasureChest(kind) : PuzzleDefinition::IsPirate(kind))
            targets.push_back(piece);
    }
    std::vector<std::vector<Puzzle*>> found;
    if (!ship || targets.empty())
        return found;
    // A chest is sailed through; a pirate is shot from a cell beside it
    // that the voyage sails on from.
    const int reach = aim == VoyageAim::ThroughAChest ? 0 : 1;
    const auto distanceToAim = [&](const Puzzle* piece) {
        int nearest = 1 << 20;
        for (const Puzzle* target : targets)
            nearest = std::min(nearest, std::max(std::abs(target->GetColumn() - piece->GetColumn()),
                                                 std::abs(target->GetRow() - piece->GetRow())));
        return std::max(0, nearest - reach);
    };
    std::vector<Puzzle*> chain{ship};
    long budget = 0;
    // Pieces sailed past the aim: a few are enough to see the ship go on
    // (past a pirate, at least one).
    constexpr size_t kPastTheAim = 2;
    std::function<void(size_t)> extend = [&](size_t metAt) {
        const bool sailedOn = metAt > 0 && (aim == VoyageAim::ThroughAChest || chain.size() > metAt + 1);
        if (sailedOn && static_cast<int>(chain.size()) >= board->GetRequiredChainLength(chain))
            found.push_back(chain);
        if (chain.size() >= kLongestVoyage || (metAt > 0 && chain.size() > metAt + kPastTheAim) ||
            ++budget > kVoyageSearchBudget)
            return;
        for (Puzzle* next : board->GetChainCandidates(chain)) {
            if (!drawn.count(next))
                continue;
            const size_t remaining = kLongestVoyage - chain.size() - 1;
            const bool meets = distanceToAim(next) == 0;
            // Only towards an aim the voyage can still reach.
            if (metAt == 0 && static_cast<size_t>(distanceToAim(next)) > remaining)
                continue;
            chain.push_back(next);
            extend(metAt > 0 ? metAt : meets ? chain.size() - 1 : 0);
            chain.pop_back();
        }
    };
    extend(0);
    // A voyage that sails on past a chest first (the ship stops at the
    // chest and goes on once its popup is gone), then the longest.
    const auto pastTheChest = [](const std::vector<Puzzle*>& voyage) {
        return !PuzzleDefinition::IsTreasureChest(voyage.back()->GetPuzzleId());
    };
    std::stable_sort(found.begin(), found.end(), [&](const auto& a, const auto& b) {
        if (pastTheChest(a) != pastTheChest(b))
            return pastTheChest(a);
        return a.size() > b.size();
    });
    return found;
}

// The finger put down on a chain's first piece and moved through the others,
// a frame a piece; it stays down. The points it went through, in order.
std::vector<kiln::Vec2> Player::fingerAlong(const std::vector<Puzzle*>& chain)
{
    std::vector<kiln::Vec2> points;
    for (Puzzle* piece : chain)
        points.push_back(pieceMiddle(piece));
    touch(&kiln::GLViewProtocol::handleTouchesBegin, points.front());
    for (size_t i = 1; i < points.size(); ++i) {
        frame();
        touch(&kiln::GLViewProtocol::handleTouchesMove, points[i]);
    }
    return points;
}

void Player::drawChainBack(const std::vector<Puzzle*>& chain)
{
    lastAction_ = "a chain of " + std::to_string(chain.size()) + " drawn back to " + std::to_string(chain.size() - 1) +
                  " (piece " + std::to_string(chain.front()->GetPuzzleId()) + ")";
    log(lastAction_);
    const std::vector<kiln::Vec2> points = fingerAlong(chain);
    frame();
    const kiln::Vec2 back = points[points.size() - 2];
    touch(&kiln::GLViewProtocol::handleTouchesMove, back);
    frame();
    touch(&kiln::GLViewProtocol::handleTouchesEnd, back);
    wait(0.5);
}

void Player::holdARefusedIsland(const std::vector<Puzzle*>& chain)
{
    lastAction_ = "an island chain begun with the isles' moves used (piece " +
                  std::to_string(chain.front()->GetPuzzleId()) + "), held for its bubble";
    log(lastAction_);
    touch(&kiln::GLViewProtocol::handleTouchesBegin, pieceMiddle(chain.front()));
    frame();
    touch(&kiln::GLViewProtocol::handleTouchesMove, pieceMiddle(chain.back()));
    wait(kHeldForTheBubble);
    touch(&kiln::GLViewProtocol::handleTouchesEnd, pieceMiddle(chain.back()));
    wait(0.5);
}

// The sailor's own choice on a sea: a voyage through a chest on the water;
// while the isle counter shows moves, island chains (the voyages wait);
// once it shows none, an island chain begun all the same (once on the
// board); then the voyages, those past a pirate first. The first voyage and
// the first island chain of a board are drawn one piece further and back.
// False leaves the choice to the road's search.
bool Player::sailTheSea(BoardScene* scene, Board* board)
{
    if (scene->GetBoardType() != BOARD_TYPE_SEA)
        return false;
    if (sailor_.board != scene) {
        sailor_.board = scene;
        sailor_.refused.clear();
        // The board the relaunch came back to is the same sea.
        if (!sailor_.resumed) {
            sailor_.voyageDrawnBack = false;
            sailor_.islandDrawnBack = false;
            sailor_.refusedIslandHeld = false;
            const gametest::Screen screen = gametest::ScreenReader::read();
            if (villageShown(screen) == kFirstVillage && !endedVillages_.count(kFirstVillage))
                ++sailor_.seasBeforeTheEnd;
        }
        sailor_.resumed = false;
    }
    if (relaunchMidVoyage(scene))
        return true;
    auto* bar = gametest::ScreenReader::firstShownOfClass<SeaMovesBar>(scene);
    const int isles = bar ? countShown(bar->GetIsleLabel()) : -1;
    const int voyagesLeft = bar ? countShown(bar->GetWheelLabel()) : -1;

    const auto fresh = [&](const char* how, const std::vector<Puzzle*>& chain) {
        return !sailor_.refused.count(chainKey(how, chain));
    };
    const auto draw = [&](const char* how, const std::vector<Puzzle*>& chain, bool back) {
        const std::string before = progressMark();
        const bool voyage = showsTheShip(chain.front());
        if (back)
            drawChainBack(chain);
        else
            drawChain(board, chain);
        countOwnChain();
        if (progressMark() == before)
            sailor_.refused.insert(chainKey(how, chain));
        else if (voyage)
            ++sailor_.voyages;
        return true;
    };
    // Whether the chain less its last piece is still one the board takes.
    const auto shortenable = [&](const std::vector<Puzzle*>& chain) {
        if (chain.size() < 3)
            return false;
        const std::vector<Puzzle*> shorter(chain.begin(), chain.end() - 1);
        return static_cast<int>(shorter.size()) >= board->GetRequiredChainLength(shorter);
    };

    // A chest on the water: the ship sails through it.
    for (const std::vector<Puzzle*>& voyage : voyagesTo(board, VoyageAim::ThroughAChest)) {
        if (!fresh("chest", voyage))
            continue;
        if (!sailor_.bonusIslandSeen && isles == 0) {
            sailor_.bonusIslandSeen = true;
            milestones_.push_back("a chest on the sea with the isles' moves used (step " + std::to_string(steps_) + ")");
        }
        log("a chest on the sea: the ship sails through it");
        ++sailor_.chestsSailedThrough;
        return draw("chest", voyage, false);
    }

    std::vector<std::vector<Puzzle*>> voyages;
    std::vector<std::vector<Puzzle*>> islands;
    for (std::vector<Puzzle*>& chain : findChains(board))
        (showsTheShip(chain.front()) ? voyages : islands).push_back(std::move(chain));

    // The isles' moves first: the voyages wait.
    if (isles > 0)
        for (const std::vector<Puzzle*>& island : islands) {
            if (!fresh("island", island))
                continue;
            const bool back = !sailor_.islandDrawnBack && shortenable(island);
            sailor_.islandDrawnBack = sailor_.islandDrawnBack || back;
            return draw("island", island, back);
        }

    // The isles' moves used: an island chain begun all the same, once.
    if (isles == 0 && voyagesLeft > 0 && !sailor_.refusedIslandHeld) {
        sailor_.refusedIslandHeld = true;
        const std::map<std::pair<int, int>, Puzzle*> byCell = drawnByCell(board);
        for (const auto& [cell, piece] : byCell) {
            if (showsTheShip(piece) || PuzzleDefinition::IsTreasureChest(piece->GetPuzzleId()) ||
                PuzzleDefinition::IsTreasureMap(piece->GetPuzzleId()))
                continue;
            const auto beside = byCell.find({cell.first + 1, cell.second});
            if (beside != byCell.end() && beside->second->GetPuzzleId() == piece->GetPuzzleId()) {
                holdARefusedIsland({piece, beside->second});
                return true;
            }
        }
    }

    // The board's first voyage, drawn back by a piece.
    if (!sailor_.voyageDrawnBack)
        for (const std::vector<Puzzle*>& voyage : voyages)
            if (fresh("voyage", voyage) && shortenable(voyage)) {
                sailor_.voyageDrawnBack = true;
                return draw("voyage", voyage, true);
            }

    // A pirate on the water: the ship sails past it and shoots (a pirate of
    // more hits takes one a voyage).
    for (const std::vector<Puzzle*>& voyage : voyagesTo(board, VoyageAim::PastAPirate)) {
        if (!fresh("pirate", voyage))
            continue;
        log("a pirate on the sea: the ship sails past it");
        return draw("pirate", voyage, false);
    }

    // The voyages the road's search finds.
    for (const std::vector<Puzzle*>& voyage : voyages)
        if (fresh("voyage", voyage))
            return draw("voyage", voyage, false);
    return false;
}

// The sea's end offers its rescue (the board kept for runes): bought once
// on the run where the runes shown pay for it.
bool Player::rescueTheVoyage(BoardFinishedPopup* finished)
{
    MWButton* rescue = finished->GetRescueButton();
    if (sailor_.rescues > 0 || !rescue || !gametest::ScreenReader::isShown(rescue))
        return false;
    const int price = largestNumberOn(rescue);
    const int runes = runesShown();
    if (price < 0 || runes < price) {
        if (tries_["sailor's rescue short"]++ == 0)
            log("the sea's rescue costs " + std::to_string(price) + " runes; the purse shows " + std::to_string(runes));
        return false;
    }
    if (!pressButton(rescue, "the sea's rescue for " + std::to_string(price) + " runes"))
        return false;
    ++sailor_.rescues;
    milestones_.push_back("the sea's rescue bought (step " + std::to_string(steps_) + ")");
    return true;
}

// Once on the run, in the middle of a voyage's board (a voyage sailed, the
// sea at rest): the game quit and launched again; the ship must stand where
// it stood.
bool Player::relaunchMidVoyage(BoardScene* scene)
{
    if (relaunched_.count("mid-voyage") || scene->GetBoardType() != BOARD_TYPE_SEA || sailor_.board != scene ||
        sailor_.voyages < 1 || !scene->GetBoard() || scene->GetBoard()->GetState() != BOARD_STATE_WAITING_FOR_INPUT)
        return false;
    sailor_.resumed = true;
    return relaunchAndCheck("mid-voyage");
}

} // namespace playthrough
