// The islander (--player islander): a player who sails the first village's
// seas before its story ends, as the sailor does, and meets the sea's
// lessons at other moments. On her first sea, its popup on the isles' moves
// read, she presses the back key as the finger lifts from her first island
// chain: the board's question is up as the sea comes to rest and the lesson
// on the ship's moves asks for its popup; she answers it yes once the sea
// is at rest, and the lesson comes again on her next sea.
//
// The helmsman (--player helmsman) sails the first village's seas before its
// story ends, as the sailor does. Her first sea she sails by voyages alone,
// its isles left, until its voyages are spent and it offers its last chain:
// she quits the game there and launches it again. The sea comes back at its
// end, its lesson on the ship's moves not yet met (no island chain came to
// rest): the lesson starts with the sea at its end and waits for the board
// to clean up after the last chain's move.
//
// The dawdler (--player dawdler) plays the main road, but plays a caravan's
// board only the morning after its popup first shows, until she has met a
// sea: the day's reward greets her as each of those boards opens, and on the
// first sea (a caravan's, on the main road) the popup on the isles' moves
// waits behind it.
#include "playthrough/Player.h"

#include "Board/Board.h"
#include "Board/BoardState.h"
#include "Board/Puzzle.h"
#include "BoardScene/BoardScene.h"
#include "Data/PuzzleDefinition.h"
#include "Data/VillageDefinition.h"
#include "Village/VillageScene.h"

namespace playthrough {

namespace {

constexpr int kFirstVillage = 1;
// The sea's popup on the isles' moves, as the driver notes what it said.
constexpr const char* kIslesLessonSaid = "popup 40 said";
// The longest a move (or a change of scene) is waited for.
constexpr double kLongestMove = 15.0;

} // namespace

bool Player::isFirstVillagesSeaBeforeItsEnd(BoardScene* scene) const
{
    const VillageDefinition* village = scene->GetVillageDefinition();
    return scene->GetBoardType() == BOARD_TYPE_SEA && village && village->GetId() == kFirstVillage &&
           !endedVillages_.count(kFirstVillage);
}

bool Player::islanderOnTheSea(BoardScene* scene, Board* board)
{
    if (!isFirstVillagesSeaBeforeItsEnd(scene))
        return false;
    if (islander_.board != scene) {
        islander_.board = scene;
        ++sailor_.seasBeforeTheEnd;
        // The sea she left is behind her: no later question is answered yes.
        wantsToLeaveTheBoard_ = false;
    }
    if (islander_.backPressed || board->GetState() != BOARD_STATE_WAITING_FOR_INPUT ||
        lastPopupSaid_.rfind(kIslesLessonSaid, 0) != 0)
        return false;
    for (const std::vector<Puzzle*>& chain : findChains(board)) {
        if (PuzzleDefinition::IsShip(chain.front()->GetPuzzleId()))
            continue;
        islander_.backPressed = true;
        wantsToLeaveTheBoard_ = true;
        milestones_.push_back("the back key pressed as the first island chain's finger lifts (step " +
                              std::to_string(steps_) + ")");
        drawChainAndPressTheBack(board, chain);
        countOwnChain();
        return true;
    }
    return false;
}

// The chain drawn as drawChain draws it, and the back key pressed the frame
// after the finger lifts, while the board plays the move out.
void Player::drawChainAndPressTheBack(Board* board, const std::vector<Puzzle*>& chain)
{
    lastAction_ = "a chain of " + std::to_string(chain.size()) + " (piece " +
                  std::to_string(chain.front()->GetPuzzleId()) + "), the back key as the finger lifts";
    log(lastAction_);
    const std::vector<kiln::Vec2> points = fingerAlong(chain);
    frame();
    touch(&kiln::GLViewProtocol::handleTouchesEnd, points.back());
    frame();
    pressTheBack("as the island chain's finger lifts, the sea still moving");
    // The question is answered once the sea has come to rest (and its
    // lesson has asked for its popup, a frame later).
    for (double t = 0; t < kLongestMove && board->GetState() != BOARD_STATE_WAITING_FOR_INPUT; t += 1.0 / 60)
        frame();
    wait(0.5);
}

// The helmsman's first sea (the first village's, sailed before its story
// ends): voyages alone while one is drawn, its isles left; on her later
// seas the road's choice.
bool Player::helmsmanOnTheSea(BoardScene* scene, Board* board)
{
    if (!isFirstVillagesSeaBeforeItsEnd(scene))
        return false;
    if (helmsman_.board != scene) {
        helmsman_.board = scene;
        // The sea the relaunch came back to is the one she left.
        if (!helmsman_.resumed) {
            ++helmsman_.seas;
            ++sailor_.seasBeforeTheEnd;
        }
        helmsman_.resumed = false;
    }
    if (helmsman_.seas != 1 || board->GetState() != BOARD_STATE_WAITING_FOR_INPUT)
        return false;
    for (const std::vector<Puzzle*>& chain : findChains(board)) {
        if (!PuzzleDefinition::IsShip(chain.front()->GetPuzzleId()))
            continue;
        drawChain(board, chain);
        countOwnChain();
        return true;
    }
    return false;
}

// As her first sea offers its last chain (its voyages spent), once: the
// game quit and launched again; the sea comes back at its end, and its last
// chain is then drawn as the road draws it.
bool Player::helmsmanAtTheSeasEnd(BoardScene* scene, Board* board)
{
    if (scene->GetBoardType() != BOARD_TYPE_SEA || helmsman_.board != scene || helmsman_.seas != 1 ||
        relaunched_.count(kHelmsmansRelaunch) || board->GetState() != BOARD_STATE_FINAL_COLLECTION)
        return false;
    milestones_.push_back(std::string("the game quit and launched again ") + kHelmsmansRelaunch + " (step " +
                          std::to_string(steps_) + ")");
    helmsman_.resumed = true;
    return relaunchAndCheck(kHelmsmansRelaunch);
}

// Until she has met a sea, each caravan's board is played the morning after
// its popup is first seen (the game left open in between).
bool Player::dawdleBeforeTheCaravan()
{
    if (islander_.seaMet)
        return false;
    if (islander_.backForThisPlay) {
        islander_.backForThisPlay = false;
        return false;
    }
    islander_.backForThisPlay = true;
    ++islander_.mornings;
    milestones_.push_back("back the next morning for a caravan's board, " + std::to_string(islander_.mornings) +
                          " in all (step " + std::to_string(steps_) + ")");
    comeBackLater(secondsToTheNextMorning(), "the game left open until the next morning, before the caravan's board");
    return true;
}

void Player::dawdlerMeetsTheBoard(BoardScene* scene)
{
    if (!islander_.seaMet && scene->GetBoardType() == BOARD_TYPE_SEA) {
        islander_.seaMet = true;
        milestones_.push_back("the first sea met, a caravan's (step " + std::to_string(steps_) + ")");
    }
}

} // namespace playthrough
