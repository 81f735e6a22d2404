// The skipper (--player skipper): a player of the boards who plays the main
// road but touches there what the main road's player passes by. When the
// first farm's lesson says to touch the harvest's slot, it touches the slot
// that breathes in the side panel (its bubble shows) rather than draw on.
// It sails the first village's seas before that village's story ends, as the
// sailor does: it leaves the first once its popup on the isles' moves is
// read, before the lesson on the ship's moves shows, and at sea it touches a
// chest alone once, and holds it a moment (the bubble tells the ship that
// opens it). Past the first village, the phone takes one
// chain's touch away before the finger lifts (a call coming in). When the
// second village's first fields ask it to touch and hold a tool, it leaves
// the board by the back key instead. And once the
// castle's tower stands, while its gatehouse is the kingdom's next part, it
// plays the first village's fields again, where the old map waits, and
// sails that village's sea again in its endless play (no loading to pass):
// on a sea with no pirate it takes the lantern, draws the map's chain over
// the hunt's path and touches the chest that rises alone, and holds it.
#include "playthrough/Player.h"

#include <functional>
#include <set>

#include "Board/Board.h"
#include "Board/BoardState.h"
#include "Board/Puzzle.h"
#include "BoardScene/BoardScene.h"
#include "Data/PuzzleDefinition.h"
#include "Data/VillageDefinition.h"
#include "Village/InventoryPseudoBackpack.h"
#include "Village/VillageInventoryInfoNode.h"
#include "Village/VillageScene.h"

namespace playthrough {

namespace {

// The castle's parts by their ids: the tower, then the gatehouse that
// follows it.
constexpr int kTowerPart = 2;
constexpr int kGatehousePart = 7;
constexpr int kFirstVillage = 1;
constexpr int kSeaBoard = 3;
// The looks for the breathing slot once its lesson has spoken (it breathes
// from its own size up to a fifth more, and back).
constexpr int kSlotLooks = 10;
constexpr double kChestHeld = 1.5;
// The sea's popup on the isles' moves, as the driver notes what it said.
constexpr const char* kIslesLessonSaid = "popup 40 said";
// The steps the board's leave question has to come after the back key.
constexpr int kStepsToLeave = 5;
// The sea's icon tapped at most so often for the endless sea.
constexpr int kOldSeaTaps = 2;
constexpr const char* kLanternPicture = "tool_lantern.png";
// The longest chain drawn from the map over the hunt's path.
constexpr size_t kLongestMapChain = 7;
constexpr int kMapChainTries = 4;

} // namespace

void Player::skipperReadsTheLine(const std::string& said)
{
    if (!skipper_.slotTouched && said.find(text("dlg_tut_22_0")) != std::string::npos)
        skipper_.slotAsked = true;
    if (!skipper_.holdLeft && said.find(text("dlg_tut_116_0")) != std::string::npos)
        skipper_.holdAsked = true;
}

// The truant (--player truant): where the skipper touches the slot the
// harvest's lesson asks for, it leaves the board by the back key while the
// slot breathes (its question answered yes); the lesson counts as seen.
bool Player::leaveTheHarvestsLesson(Board* board)
{
    if (wantsToLeaveTheBoard_ && steps_ - skipper_.leftAtStep > kStepsToLeave)
        wantsToLeaveTheBoard_ = false;
    if (!skipper_.slotAsked || skipper_.slotTouched || board->GetState() != BOARD_STATE_WAITING_FOR_INPUT)
        return false;
    skipper_.slotTouched = true;
    skipper_.leftAtStep = steps_;
    wantsToLeaveTheBoard_ = true;
    milestones_.push_back("the harvest's lesson left with the board (step " + std::to_string(steps_) + ")");
    pressTheBack("on the board, while the harvest's slot breathes");
    return true;
}

// The lesson's finger holds on a tool: the skipper leaves the board by the
// back key instead (its question answered yes), the lesson left for later.
bool Player::leaveTheToolsLesson(const gametest::Screen& screen)
{
    auto* scene = dynamic_cast<BoardScene*>(screen.scene);
    if (!skipper_.holdAsked || skipper_.holdLeft || !scene || !scene->GetBoard() ||
        scene->GetBoard()->GetState() != BOARD_STATE_WAITING_FOR_INPUT)
        return false;
    skipper_.holdLeft = true;
    skipper_.leftAtStep = steps_;
    wantsToLeaveTheBoard_ = true;
    milestones_.push_back("the tool's lesson left with the board (step " + std::to_string(steps_) + ")");
    pressTheBack("on the board, past the tool lesson's finger");
    return true;
}

bool Player::skipOnTheBoard(BoardScene* scene, Board* board)
{
    // The board the skipper meant to leave is played on a while later: its
    // question did not come, and no later one is answered yes.
    if (wantsToLeaveTheBoard_ && steps_ - skipper_.leftAtStep > kStepsToLeave)
        wantsToLeaveTheBoard_ = false;
    if (board->GetState() != BOARD_STATE_WAITING_FOR_INPUT)
        return false;
    // The first village's fields entered again: the road's part is done.
    const VillageDefinition* village = scene->GetVillageDefinition();
    if (skipper_.oldFieldsAsked && village && village->GetId() == kFirstVillage)
        skipper_.oldFieldsPlayed = true;
    // The first village's seas, sailed before its story ends as the sailor
    // does (PlaySailor.cpp), count once they are on the screen.
    if (scene != skipper_.seaCounted && isFirstVillagesSeaBeforeItsEnd(scene)) {
        skipper_.seaCounted = scene;
        ++sailor_.seasBeforeTheEnd;
    }
    return leaveTheFirstSea(scene) || touchTheBreathingSlot(scene) || touchAChestAlone(scene, board) ||
           playTheOldSea(scene, board);
}

// The slot the lesson speaks of grows and shrinks in the side panel's
// stock: a touch on it shows what the harvest makes, and lifts.
bool Player::touchTheBreathingSlot(BoardScene* scene)
{
    if (!skipper_.slotAsked || skipper_.slotTouched)
        return false;
    auto* panel = gametest::ScreenReader::firstShownOfClass<VillageInventoryInfoNode>(scene);
    kiln::Node* stock = panel ? panel->GetBackpack() : nullptr;
    kiln::Node* breathing = nullptr;
    if (stock && gametest::ScreenReader::isShown(stock))
        gametest::ScreenReader::walkShown(stock, [&](kiln::Node* node) {
            if (!breathing && node != stock && node->getScaleX() > 1.005f && node->getNumberOfRunningActions() > 0)
                breathing = node;
        });
    if (!breathing) {
        // Caught at its own size, or gone: a few looks, then the road.
        if (++skipper_.slotLooks > kSlotLooks) {
            log("the skipper finds no breathing slot in the side panel");
            skipper_.slotTouched = true;
            return false;
        }
        lastAction_ = "look for the breathing slot";
        wait(0.2);
        return true;
    }
    skipper_.slotTouched = true;
    const std::optional<kiln::Rect> box = gametest::ScreenReader::shownBox(breathing);
    if (!box)
        return false;
    const kiln::Vec2 at(box->getMidX(), box->getMidY());
    lastAction_ = "touch the harvest's breathing slot";
    log("touch the harvest's breathing slot in the side panel at (" + std::to_string(static_cast<int>(at.x)) + ", " +
        std::to_string(static_cast<int>(at.y)) + "), as the lesson asks");
    touch(&kiln::GLViewProtocol::handleTouchesBegin, at);
    wait(1.0);
    touch(&kiln::GLViewProtocol::handleTouchesEnd, at);
    wait(0.3);
    return true;
}

// A chest at sea touched alone and held: the bubble shows the ship that
// opens it beside it. Lifted there, the touch is no chain.
bool Player::touchAChestAlone(BoardScene* scene, Board* board)
{
    if (skipper_.chestTouched || scene->GetBoardType() != kSeaBoard)
        return false;
    for (Puzzle* piece : gametest::ScreenReader::shownOfClass<Puzzle>(board)) {
        if (piece->IsRemoved() || !piece->getParent() || !PuzzleDefinition::IsTreasureChest(piece->GetPuzzleId()))
            continue;
        skipper_.chestTouched = true;
        touchAndHold(piece, "the sea's chest");
        return true;
    }
    return false;
}

kiln::Vec2 Player::touchAlone(Puzzle* piece, const std::string& what)
{
    const kiln::Vec2 at = pieceMiddle(piece);
    lastAction_ = "touch " + what + " alone";
    log("touch " + what + " alone at (" + std::to_string(static_cast<int>(at.x)) + ", " +
        std::to_string(static_cast<int>(at.y)) + ") and hold it");
    touch(&kiln::GLViewProtocol::handleTouchesBegin, at);
    return at;
}

void Player::touchAndHold(Puzzle* piece, const std::string& what)
{
    const kiln::Vec2 at = touchAlone(piece, what);
    wait(kChestHeld);
    touch(&kiln::GLViewProtocol::handleTouchesEnd, at);
    wait(0.5);
}

// The first village's sea in its endless play, while no pirate is on the
// water: the lantern first (a map rises), then the map's chain over the
// hunt's path (its bubble counts the way to the chest), then the chest
// that rose touched alone and held (its bubble shows the ship that opens
// it). With a pirate on the water, or once these are done, the road plays.
bool Player::playTheOldSea(BoardScene* scene, Board* board)
{
    const VillageDefinition* village = scene->GetVillageDefinition();
    if (!skipper_.oldFieldsPlayed || scene->GetBoardType() != kSeaBoard || !village ||
        village->GetId() != kFirstVillage || !endedVillages_.count(kFirstVillage))
        return false;
    if (!skipper_.oldSeaSailed) {
        skipper_.oldSeaSailed = true;
        milestones_.push_back("the first village's sea sailed in its endless play (step " + std::to_string(steps_) + ")");
    }
    Puzzle* map = nullptr;
    Puzzle* chest = nullptr;
    bool pirate = false;
    std::set<Puzzle*> drawn;
    for (Puzzle* piece : gametest::ScreenReader::shownOfClass<Puzzle>(board)) {
        if (piece->IsRemoved() || !piece->getParent())
            continue;
        drawn.insert(piece);
        const int kind = piece->GetPuzzleId();
        pirate = pirate || PuzzleDefinition::IsPirate(kind);
        if (PuzzleDefinition::IsTreasureMap(kind))
            map = piece;
        if (PuzzleDefinition::IsTreasureChest(kind))
            chest = piece;
    }
    if (pirate) {
        if (!skipper_.piratesNoted)
            log("a pirate on the endless sea: the skipper plays as the road does");
        skipper_.piratesNoted = true;
        return false;
    }
    if (chest && !skipper_.oldChestTouched) {
        skipper_.oldChestTouched = true;
        touchAndHold(chest, "the endless sea's chest");
        return true;
    }
    // The longest chain the board lets the map take, drawn again while the
    // map stays (too short for the hunt's path) and the board offers a
    // longer one.
    if (map && skipper_.mapChainTries < kMapChainTries) {
        std::vector<Puzzle*> chain{map};
        std::vector<Puzzle*> longest;
        growChains(board, chain, drawn, [&](const std::vector<Puzzle*>& grown) {
            if (grown.size() > longest.size())
                longest = grown;
            return grown.size() < kLongestMapChain;
        });
        if (longest.size() >= 2 && longest.size() > skipper_.mapChainTooShort) {
            ++skipper_.mapChainTries;
            skipper_.mapChainTooShort = longest.size();
            log("the map's chain over the hunt's path");
            drawChain(board, longest);
            countOwnChain();
            return true;
        }
    }
    if (!map && !chest && !skipper_.lanternTaken) {
        skipper_.lanternTaken = true;
        if (kiln::Node* lantern = toolTileShowing(scene, kLanternPicture))
            return tapShown(lantern, "the lantern's tile (a map on the sea)");
        log("the endless sea's tool list shows no lantern");
    }
    return false;
}

// The first village's first sea, its popup on the isles' moves read: the
// skipper leaves it by the back key before the lesson on the ship's moves
// has shown (its next sea shows it).
bool Player::leaveTheFirstSea(BoardScene* scene)
{
    const VillageDefinition* village = scene->GetVillageDefinition();
    if (skipper_.seaLeft || scene->GetBoardType() != kSeaBoard || !village || village->GetId() != kFirstVillage ||
        lastPopupSaid_.rfind(kIslesLessonSaid, 0) != 0)
        return false;
    skipper_.seaLeft = true;
    skipper_.leftAtStep = steps_;
    wantsToLeaveTheBoard_ = true;
    milestones_.push_back("the first sea left before its ship's lesson (step " + std::to_string(steps_) + ")");
    pressTheBack("on the first sea, before the lesson on the ship's moves");
    return true;
}

// Once, on a board past the first village, a few chains in.
bool Player::skipperCancelsThisChain()
{
    if (skipper_.chainCancelled || chainsOnThisBoard_ < 2 || !pastTheFirstVillage())
        return false;
    skipper_.chainCancelled = true;
    return true;
}

// The first village, ended, while the castle's tower stands and its
// gatehouse is not yet built: its fields once more.
bool Player::playTheOldFieldsForTheMap(VillageScene* village, int here)
{
    wantsToLeaveTheBoard_ = false;
    if (here != kFirstVillage || !endedVillages_.count(here) ||
        !castleTilesBought_.count(kCastleTile + kTowerPart) || castleTilesBought_.count(kCastleTile + kGatehousePart))
        return false;
    // The fields played again: the sea's turn, in the village's endless
    // play (the ship sails at once, with no loading to pass).
    if (skipper_.oldFieldsPlayed) {
        if (skipper_.oldSeaSailed || skipper_.oldSeaTaps >= kOldSeaTaps)
            return false;
        chainsOnThisBoard_ = 0;
        if (!enterTheFields(village, VillageScene::kSeaIconTag))
            return false;
        if (skipper_.oldSeaTaps++ == 0)
            log("the skipper sails the first village's sea again, in its endless play");
        return true;
    }
    if (!skipper_.oldFieldsAsked) {
        skipper_.oldFieldsAsked = true;
        log("the skipper plays the first village's fields again, the castle's tower built");
    }
    chainsOnThisBoard_ = 0;
    return enterTheFields(village, VillageScene::kFieldsIconTag);
}

} // namespace playthrough
