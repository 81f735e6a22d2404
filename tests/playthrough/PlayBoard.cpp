// The boards, as a player plays them: a chain drawn by one finger through
// pieces that join, chosen by a search of our own over the pieces drawn
// (the longest that joins, preferring what the goals ask for), until the
// board ends by itself.
#include "playthrough/Player.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <functional>
#include <map>
#include <set>
#include <tuple>

#include "Board/Board.h"
#include "Board/BoardState.h"
#include "Board/Puzzle.h"
#include "Data/PuzzleDefinition.h"
#include "Data/VillageDefinition.h"
#include "BoardScene/BoardScene.h"
#include "Challenges/ChallengeRepresentationNode.h"
#include "Localisation/LocalisationManager.h"
#include "Village/InventoryActiveChallengesNode.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "kiln/platform/GLView.h"

namespace playthrough {

kiln::Vec2 pieceMiddle(const Puzzle* piece)
{
    return piece->getParent()->convertToWorldSpace(piece->GetVisualCenter());
}

namespace {

// The longest chain the search looks for: a player's finger rarely draws
// more, and the search stays quick; longer while a goal counts what one
// move harvests.
constexpr size_t kLongestChain = 8;
constexpr size_t kLongestChainForOneMove = 12;
constexpr long kSearchBudget = 20000;
// The chains drawn between two looks round the side panel's challenges.
constexpr int kChainsBetweenLooks = 6;
// The joker, which joins any kind.
constexpr int kJokerPiece = 269;
// A present: a chain that takes it opens it (and what it holds is found).
constexpr int kPresentPiece = 245;
// The steps the back key's question is given to come, and be answered yes.
constexpr int kStepsToLeaveTheBoard = 5;
// The fields (a board's kind) of the village whose list deals the spelt.
constexpr int kFieldsBoard = 1;
constexpr int kSpeltVillage = 3;

// A picture as drawn: the sheet and the part of it.
using GoalPicture = std::tuple<const void*, int, int, int>;

std::set<GoalPicture> goalPicturesUnder(kiln::Node* root)
{
    std::set<GoalPicture> pictures;
    gametest::ScreenReader::walkShown(root, [&](kiln::Node* node) {
        if (auto* sprite = dynamic_cast<kiln::Sprite*>(node); sprite && sprite->getTexture()) {
            const kiln::Rect& part = sprite->getTextureRect();
            pictures.insert({sprite->getTexture(), static_cast<int>(part.origin.x), static_cast<int>(part.origin.y),
                             static_cast<int>(part.size.width)});
        }
    });
    return pictures;
}

// The words of a challenge's text up to the count it names: the same goal
// reads the same however far it has come.
std::string goalWords(const std::string& said)
{
    const size_t digit = said.find_first_of("0123456789");
    std::string words = said.substr(0, digit == std::string::npos ? said.size() : digit);
    while (!words.empty() && words.back() == ' ')
        words.pop_back();
    return words;
}

// The pictures of the pirates and of the player's ship, as the sea draws them.
constexpr const char* kPiratePictures[] = {"sea_puzzle_pirate_sloop.png", "sea_puzzle_pirate_brig.png",
                                           "sea_puzzle_pirate_admiral.png"};
constexpr const char* kShipPicture = "sea_puzzle_ship.png";

bool drawsAPirate(Puzzle* piece)
{
    return std::any_of(std::begin(kPiratePictures), std::end(kPiratePictures), [piece](const char* picture) {
        return !gametest::ScreenReader::showingPicture(piece, picture).empty();
    });
}

bool drawnOn(Board* board, Puzzle* piece)
{
    const std::vector<Puzzle*> shown = gametest::ScreenReader::shownOfClass<Puzzle>(board);
    return std::find(shown.begin(), shown.end(), piece) != shown.end() && !piece->IsRemoved() && piece->getParent();
}

// The pieces drawn in a chain's cells, as the screen shows them: a chain the
// board took leaves other pieces there (or none, or the same falling in).
std::vector<std::pair<const Puzzle*, int>> piecesInCells(Board* board, const std::vector<std::pair<int, int>>& cells)
{
    std::map<std::pair<int, int>, const Puzzle*> byCell;
    for (Puzzle* piece : gametest::ScreenReader::shownOfClass<Puzzle>(board))
        if (!piece->IsRemoved() && piece->getParent() && board->GetPuzzle(piece->GetColumn(), piece->GetRow()) == piece)
            byCell[{piece->GetColumn(), piece->GetRow()}] = piece;
    std::vector<std::pair<const Puzzle*, int>> found;
    for (const auto& cell : cells) {
        const auto it = byCell.find(cell);
        found.emplace_back(it == byCell.end() ? nullptr : it->second, it == byCell.end() ? -1 : it->second->GetPuzzleId());
    }
    return found;
}

} // namespace

// What the board's goals ask, read off the side panel one challenge at a
// time as it shows them: its words (what kind of goal: pieces, the tools,
// pirates, a harvest in one move, a level), the number it names, whether it
// says it is done, and its picture matched against the pieces drawn. A
// touch on the panel shows the next: once round the list as the board
// opens, and again every few chains, so that the player knows what is left.
bool Player::readTheGoals(BoardScene* scene, Board* board)
{
    auto* panel = gametest::ScreenReader::firstShownOfClass<VillageInventoryInfoNode::ActiveChallengesNode>(scene);
    const int listed = panel ? static_cast<int>(panel->GetChallenges().size()) : 0;
    if (goalsReadOn_ != scene) {
        goalsReadOn_ = scene;
        goalsSeen_.clear();
        goalTapsLeft_ = std::max(listed - 1, 0);
        chainsSinceGoalsRead_ = 0;
        mapChainTooShort_ = 0;
        toolGoal_ = ToolGoal::None;
        toolsTriedOnThisBoard_ = 0;
        chainsOnThisScene_ = 0;
    }
    if (!panel || panel->IsBusy())
        return false;
    auto* shown = gametest::ScreenReader::firstShownOfClass<ChallengeRepresentationNode>(panel);
    if (!shown || !shown->GetIcon())
        return false;
    LocalisationManager* texts = LocalisationManager::getInstance();
    const auto words = [texts](const char* key) { return texts ? texts->GetText(key) : std::string(); };
    const std::string doneText = texts ? words("ch_done") : "(done)";
    std::string said;
    for (const std::string& text : gametest::ScreenReader::textsOf(shown))
        said += text + " ";
    GoalSeen seen;
    seen.done = said.find(doneText) != std::string::npos;
    seen.count = numberShown(said);
    // What kind of goal, by its words.
    static const std::vector<std::pair<const char*, GoalSeen::Ask>> kAsks{
        {"ch_use_tools", GoalSeen::Ask::UseTools},       {"ch_buy_tools", GoalSeen::Ask::BuyTools},
        {"ch_first_pirates", GoalSeen::Ask::Pirates},    {"ch_sink_pirates", GoalSeen::Ask::Pirates},
        {"ch_harvest_one_move", GoalSeen::Ask::OneMove}, {"ch_clover_rush", GoalSeen::Ask::OneMove},
        {"ch_reach_level", GoalSeen::Ask::Level}};
    for (const auto& [key, ask] : kAsks)
        if (const std::string text = goalWords(words(key)); !text.empty() && said.find(text) != std::string::npos) {
            seen.ask = ask;
            break;
        }
    const std::set<GoalPicture> goal = goalPicturesUnder(shown->GetIcon());
    for (Puzzle* piece : gametest::ScreenReader::shownOfClass<Puzzle>(board)) {
        if (piece->IsRemoved() || piece->GetMinimumChainLength() < 1)
            continue;
        const std::set<GoalPicture> drawn = goalPicturesUnder(piece);
        if (std::any_of(drawn.begin(), drawn.end(), [&](const GoalPicture& p) { return goal.count(p) > 0; })) {
            seen.wantedPiece = piece->GetPuzzleId();
            break;
        }
    }
    if (seen.ask == GoalSeen::Ask::Other && seen.wantedPiece >= 0)
        seen.ask = GoalSeen::Ask::Pieces;
    const std::string key = goalWords(said);
    const auto before = goalsSeen_.find(key);
    if (before == goalsSeen_.end() || before->second.done != seen.done || before->second.wantedPiece != seen.wantedPiece)
        log("the side panel shows \"" + said.substr(0, said.size() - 1) + "\"" + (seen.done ? " (met)" : "") +
            (seen.wantedPiece >= 0 ? ", piece " + std::to_string(seen.wantedPiece) : ""));
    goalsSeen_[key] = seen;
    // What the unmet goals ask of the next chains and of the tools.
    wantedPieces_.clear();
    wantsPirates_ = false;
    wantsInOneMove_ = 0;
    ToolGoal tools = ToolGoal::None;
    for (const auto& [goalKey, goalSeen] : goalsSeen_) {
        if (goalSeen.done)
            continue;
        if (goalSeen.wantedPiece >= 0)
            wantedPieces_.insert(goalSeen.wantedPiece);
        wantsPirates_ = wantsPirates_ || goalSeen.ask == GoalSeen::Ask::Pirates;
        if (goalSeen.ask == GoalSeen::Ask::OneMove)
            wantsInOneMove_ = std::max(wantsInOneMove_, std::max(goalSeen.count, 1));
        if (tools == ToolGoal::None && goalSeen.ask == GoalSeen::Ask::UseTools)
            tools = ToolGoal::Use;
        if (tools == ToolGoal::None && goalSeen.ask == GoalSeen::Ask::BuyTools)
            tools = ToolGoal::Buy;
    }
    if (tools != ToolGoal::None && toolGoal_ == ToolGoal::None)
        log(std::string("the goals ask for a tool ") + (tools == ToolGoal::Use ? "used" : "bought"));
    toolGoal_ = tools;
    // The next challenge: round the list as the board opens, and again
    // every few chains.
    if (listed >= 2 && goalTapsLeft_ == 0 && chainsSinceGoalsRead_ >= kChainsBetweenLooks) {
        goalTapsLeft_ = listed;
        chainsSinceGoalsRead_ = 0;
    }
    if (listed >= 2 && goalTapsLeft_ > 0) {
        if (const std::optional<kiln::Rect> box = gametest::ScreenReader::shownBox(panel)) {
            --goalTapsLeft_;
            tapPoint(kiln::Vec2(box->getMidX(), box->getMidY()), "the side panel, for the next challenge");
            return true;
        }
    }
    return false;
}

// Our own search over the pieces drawn: from each piece, depth first
// through the neighbours the board's joining rule accepts (the rule a
// player learns from the book: kinds that join, a map's path to its chest),
// the best chain up to a finger's length that the board would take. Best
// for the goals unmet: a voyage that passes beside a pirate (the ship fires
// at one it sails past) while pirates are to be sunk, then a chain of the
// pieces asked for, then the longest (longer still while a goal counts a
// harvest in one move).
std::vector<std::vector<Puzzle*>> Player::findChains(Board* board) const
{
    // By cell, so that the search runs in the same order every time.
    std::map<std::pair<int, int>, Puzzle*> byCell;
    for (Puzzle* piece : gametest::ScreenReader::shownOfClass<Puzzle>(board))
        if (!piece->IsRemoved() && piece->getParent())
            byCell[{piece->GetColumn(), piece->GetRow()}] = piece;
    std::set<Puzzle*> drawn;
    std::set<std::pair<int, int>> pirates;
    for (const auto& [cell, piece] : byCell) {
        drawn.insert(piece);
        if (wantsPirates_ && drawsAPirate(piece))
            pirates.insert(cell);
    }
    const size_t longest = wantsInOneMove_ > 0 ? kLongestChainForOneMove : kLongestChain;
    // A voyage's cells past the ship and before its end fire at a pirate
    // beside them.
    const auto passesAPirate = [&](const std::vector<Puzzle*>& chain) {
        if (pirates.empty() || chain.size() < 3 || gametest::ScreenReader::showingPicture(chain.front(), kShipPicture).empty())
            return false;
        for (size_t k = 1; k + 1 < chain.size(); ++k)
            for (const auto& [column, row] : pirates)
                if (std::abs(column - chain[k]->GetColumn()) <= 1 && std::abs(row - chain[k]->GetRow()) <= 1)
                    return true;
        return false;
    };
    const auto score = [&](const std::vector<Puzzle*>& chain) {
        // A chest opened pays what the hunt holds (a collection's piece
        // among them): worth more than any plain chain.
        const bool treasure = PuzzleDefinition::IsTreasureMap(chain.front()->GetPuzzleId());
        // The tinkerer joins kinds where the board lets it: a chain of two
        // kinds or more, best from the piece that joins the others.
        int mixed = 0;
        if (plays("tinkerer") && chain.size() >= 2 &&
            std::any_of(chain.begin(), chain.end(),
                        [&](const Puzzle* p) { return p->GetPuzzleId() != chain.front()->GetPuzzleId(); }))
            mixed = 2000 + (chain[1]->GetPuzzleId() != chain.front()->GetPuzzleId() ? 100 : 0);
        return (passesAPirate(chain) ? 10000 : 0) + (treasure ? 5000 : 0) + mixed +
               (wantedPieces_.count(chain.front()->GetPuzzleId()) ? 1000 : 0) + static_cast<int>(chain.size());
    };
    std::vector<std::pair<int, std::vector<Puzzle*>>> chains;
    std::vector<Puzzle*> chain;
    std::vector<Puzzle*> best;
    int bestScore = -1;
    long budget = 0;
    const auto consider = [&](const std::vector<Puzzle*>& grown) {
        // The hedger leaves a present where it lies (until the spelt's
        // fields): no chain of hers takes one, nor goes on through it.
        if (hedgerLeavesThePresents() && grown.back()->GetPuzzleId() == kPresentPiece)
            return false;
        // A map's grown (the book's treasure hunt) counts only where it
        // ends on its chest, and goes no further.
        const bool mapChain = PuzzleDefinition::IsTreasureMap(grown.front()->GetPuzzleId());
        const bool onTheChest = grown.size() >= 2 && PuzzleDefinition::IsTreasureChest(grown.back()->GetPuzzleId());
        if (mapChain ? onTheChest && grown.size() > mapChainTooShort_
                     : static_cast<int>(grown.size()) >= board->GetRequiredChainLength(grown))
            if (const int s = score(grown); s > bestScore) {
                best = grown;
                bestScore = s;
            }
        return !(onTheChest || grown.size() >= longest || ++budget > kSearchBudget);
    };
    for (const auto& [cell, start] : byCell) {
        if (start->GetMinimumChainLength() < 1)
            continue;
        chain = {start};
        best.clear();
        bestScore = -1;
        budget = 0;
        growChains(board, chain, drawn, consider);
        // A piece that collects alone (a gift basket) is a chain of one tap.
        if (!best.empty())
            chains.emplace_back(bestScore, best);
    }
    std::stable_sort(chains.begin(), chains.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::vector<Puzzle*>> ordered;
    for (auto& [s, found] : chains)
        ordered.push_back(std::move(found));
    return ordered;
}

void growChains(Board* board, std::vector<Puzzle*>& chain, const std::set<Puzzle*>& drawn,
                const std::function<bool(const std::vector<Puzzle*>&)>& visit)
{
    if (!visit(chain))
        return;
    for (Puzzle* next : board->GetChainCandidates(chain)) {
        if (!drawn.count(next))
            continue;
        chain.push_back(next);
        growChains(board, chain, drawn, visit);
        chain.pop_back();
    }
}

void Player::countOwnChain()
{
    ++chainsOnThisBoard_;
    ++chainsSinceGoalsRead_;
    ++chainsOnThisScene_;
    boardStillSince_ = -1;
}

void Player::drawChain(Board* board, const std::vector<Puzzle*>& chain, bool cancelled)
{
    if (plays("caller") && callOverTheChain(board, chain))
        return;
    lastAction_ = "a chain of " + std::to_string(chain.size()) + " (piece " + std::to_string(chain.front()->GetPuzzleId()) + ")";
    log(lastAction_);
    std::vector<kiln::Vec2> points;
    for (Puzzle* piece : chain)
        points.push_back(pieceMiddle(piece));
    touch(&kiln::GLViewProtocol::handleTouchesBegin, points.front());
    // The tinkerer holds a board's first piece a moment before it draws on:
    // the board tells what the piece makes.
    const bool holds = plays("tinkerer") && chainsOnThisScene_ == 0;
    if (holds)
        wait(1.5);
    for (size_t i = 1; i < points.size(); ++i) {
        frame();
        touch(&kiln::GLViewProtocol::handleTouchesMove, points[i]);
    }
    // The tinkerer has second thoughts over its last piece: the finger goes
    // back to the one before, and on again, before it lifts. Over its first
    // chain from a joker it thinks again from the start: back piece by piece
    // to the joker (the last piece of the kind it joined leaves the chain,
    // and that kind's counter with it), and on again to the end.
    if (plays("tinkerer") && points.size() >= 3) {
        // (A kind the book shows collected into a resource: its counter
        // shows while it is in the chain.)
        const bool toTheJoker = !drawnBackToTheStart_ && chain.front()->GetPuzzleId() == kJokerPiece &&
                           std::any_of(chain.begin(), chain.end(), [](const Puzzle* p) {
                               return p->GetPuzzleId() != kJokerPiece && p->GetDefinition() &&
                                      p->GetDefinition()->resourceId > 0;
                           });
        drawnBackToTheStart_ = drawnBackToTheStart_ || toTheJoker;
        const size_t back = toTheJoker ? points.size() - 1 : 1;
        log(toTheJoker ? "  drawn back to its first piece and on again" : "  drawn back over the last piece and on again");
        std::vector<kiln::Vec2> path;
        for (size_t k = 1; k <= back; ++k)
            path.push_back(points[points.size() - 1 - k]);
        for (size_t k = points.size() - back; k < points.size(); ++k)
            path.push_back(points[k]);
        for (const kiln::Vec2& at : path) {
            frame();
            touch(&kiln::GLViewProtocol::handleTouchesMove, at);
        }
        // And it holds the whole chain still a moment: the board tells
        // what the chain will bring.
        if (holds)
            wait(1.5);
    }
    frame();
    if (cancelled) {
        log("  the phone takes the touch away (cancelled) before the finger lifts");
        touch(&kiln::GLViewProtocol::handleTouchesCancel, points.back());
    } else {
        touch(&kiln::GLViewProtocol::handleTouchesEnd, points.back());
    }
    wait(0.5);
}

bool Player::playTheBoard(const gametest::Screen& screen, BoardScene* scene)
{
    (void)screen;
    Board* board = scene->GetBoard();
    if (!board)
        return false;
    if (plays("dawdler"))
        dawdlerMeetsTheBoard(scene);
    countTheFirstVillagesMine(scene);
    // What a lesson refused (its finger holding the board) may be taken
    // once the lesson has moved on.
    if (refusedAtLessonTouches_ != lessonTouches_) {
        refusedAtLessonTouches_ = lessonTouches_;
        refusedChains_.clear();
    }
    if (plays("spender") && spendOnTheBoard(scene, board))
        return true;
    if (plays("elder") && elderOnTheBoard(scene, board))
        return true;
    if (plays("hedger")) {
        // A board left a while ago: no later question is answered yes.
        if (wantsToLeaveTheBoard_ && steps_ - hedger_.leftAtStep > kStepsToLeaveTheBoard)
            wantsToLeaveTheBoard_ = false;
        if (scene->GetBoardType() == kFieldsBoard && scene->GetVillageDefinition() &&
            scene->GetVillageDefinition()->GetId() == kSpeltVillage)
            hedger_.speltFieldsMet = true;
    }
    if (plays("castaway"))
        castawaySeesTheSeaBlocked(scene, board);
    // A tool in hand: a piece to use it on.
    if (board->GetState() == BOARD_STATE_WAITING_FOR_INPUT_FOR_TOOL)
        return useTheTool(scene, board);
    // The pieces still move: the player waits for the board to come to rest.
    // At its end a board may light the pieces of one last chain (the final
    // collection): those are chained like any others.
    const bool lastChain = board->GetState() == BOARD_STATE_FINAL_COLLECTION;
    if (board->GetState() != BOARD_STATE_WAITING_FOR_INPUT && !lastChain) {
        boardStillSince_ = -1;
        return false;
    }
    if (!lastChain && readTheGoals(scene, board))
        return true;
    if (!lastChain && lookAtTheCaravansPage(scene))
        return true;
    if (!lastChain && plays("traveller")) {
        checkTheSkipsPrice();
        if (openTheCaravansBook(scene))
            return true;
    }
    if (!lastChain && toolGoal_ != ToolGoal::None && takeATool(scene))
        return true;
    if (!lastChain && plays("shopper") && openTheStoreAsShopper(scene))
        return true;
    if (!lastChain && (plays("wanderer") || plays("tinkerer") || huntsmanWantsATool()) && toolGoal_ == ToolGoal::None &&
        wanderWithATool(scene))
        return true;
    if (!lastChain && plays("toolmaker") && toolGoal_ == ToolGoal::None && useTheLaterTools(scene, board))
        return true;
    if (!lastChain && plays("sailor") && sailTheSea(scene, board))
        return true;
    if (!lastChain && plays("skipper") && skipOnTheBoard(scene, board))
        return true;
    if (!lastChain && plays("castaway") && strandTheShip(scene, board))
        return true;
    if (!lastChain && plays("islander") && islanderOnTheSea(scene, board))
        return true;
    if (plays("helmsman") && (lastChain ? helmsmanAtTheSeasEnd(scene, board) : helmsmanOnTheSea(scene, board)))
        return true;
    // The lookout's first sea is sailed as the helmsman's, up to its last chain.
    if (plays("lookout") && helmsmanOnTheSea(scene, board))
        return true;
    if (!lastChain && plays("truant") && leaveTheHarvestsLesson(board))
        return true;
    if (!lastChain && plays("prospector") && prospectOnTheBoard(scene, board))
        return true;
    std::vector<std::vector<Puzzle*>> chains = findChains(board);
    if (!lastChain && leavesTheTreasureToTheLava())
        leaveTheTreasureToTheMine(scene, board, chains);
    // A chain the board took no notice of (its pieces do not join after
    // all, or a lesson held the board): the next one.
    for (const std::vector<Puzzle*>& chain : chains) {
        const std::string key = "chain@" + std::to_string(chain.front()->GetColumn()) + "," +
                                std::to_string(chain.front()->GetRow()) + "|" + std::to_string(chain.size());
        if (refusedChains_.count(key))
            continue;
        const std::string before = progressMark();
        std::vector<std::pair<int, int>> cells;
        for (const Puzzle* piece : chain)
            cells.emplace_back(piece->GetColumn(), piece->GetRow());
        const auto piecesBefore = piecesInCells(board, cells);
        Puzzle* const map = PuzzleDefinition::IsTreasureMap(chain.front()->GetPuzzleId()) ? chain.front() : nullptr;
        drawChain(board, chain, plays("skipper") && !lastChain && skipperCancelsThisChain());
        // A map's chain that left the map where it lay was too short for
        // the path to its chest.
        if (map && drawnOn(board, map) && !map->IsRemoved())
            mapChainTooShort_ = std::max(mapChainTooShort_, chain.size());
        ++chainsOnThisBoard_;
        ++chainsSinceGoalsRead_;
        ++chainsOnThisScene_;
        // A chain the board took is no refusal, though nothing the screen
        // counts changed: its pieces left their cells, and the board holds
        // other chains now, from the same cells too.
        if (progressMark() == before && piecesInCells(board, cells) == piecesBefore)
            refusedChains_.insert(key);
        else
            refusedChains_.clear();
        boardStillSince_ = -1;
        return true;
    }
    // No chain the pieces drawn offer: a board that neither ends nor
    // shuffles leaves the player nowhere to go.
    if (boardStillSince_ < 0)
        boardStillSince_ = clock_.seconds;
    if (!lastChain && hedgerLeavesThePresents() && clock_.seconds - boardStillSince_ > 2.0 && leaveTheBoardOverAPresent(board))
        return true;
    if (clock_.seconds - boardStillSince_ > 30.0) {
        // For the report only: whether the board's own search sees a move.
        const bool boardSeesOne = board->HasPossibleMove();
        // The board as it stands, for whoever looks into the stop: each
        // cell's kind (and the kind under it), and the starts the board's
        // own search finds a chain from (*).
        for (int r = board->GetRowCount() - 1; r >= 0; --r) {
            std::string row;
            for (int c = 0; c < board->GetColumnCount(); ++c) {
                Puzzle* piece = board->GetPuzzle(c, r);
                std::string cell = piece ? std::to_string(piece->GetPuzzleId()) : "-";
                if (piece && piece->GetPartner())
                    cell += "/" + std::to_string(piece->GetPartner()->GetPuzzleId());
                if (piece && board->CanChainFrom(piece))
                    cell += "*";
                if (piece && piece->GetVisualState() != Puzzle::Normal)
                    cell += "d" + std::to_string(piece->GetVisualState());
                if (piece && !drawnOn(board, piece))
                    cell += "?";
                cell.resize(std::max<size_t>(cell.size(), 9), ' ');
                row += cell;
            }
            log("board row " + std::to_string(r) + " (state " + std::to_string(board->GetState()) + "): " + row);
            for (int c = 0; c < board->GetColumnCount(); ++c)
                if (Puzzle* piece = board->GetPuzzle(c, r); piece && !drawnOn(board, piece)) {
                    const kiln::Vec2 at = pieceMiddle(piece);
                    log("  undrawn " + std::to_string(c) + "," + std::to_string(r) + " at " + std::to_string(at.x) + "," +
                        std::to_string(at.y) + " pos " + std::to_string(piece->getPosition().x) + "," +
                        std::to_string(piece->getPosition().y) + " cell " + std::to_string(board->GetCellPosition(c, r).x) +
                        "," + std::to_string(board->GetCellPosition(c, r).y) + " visible " +
                        std::to_string(piece->isVisible()) + " opacity " + std::to_string(piece->getOpacity()) +
                        " removed " + std::to_string(piece->IsRemoved()) + " parent " +
                        std::to_string(piece->getParent() == board) + " actions " +
                        std::to_string(piece->getNumberOfRunningActions()) + " state " +
                        std::to_string(piece->GetVisualState()));
                }
        }
        for (const std::string& key : refusedChains_)
            log("  a chain the board took no notice of before: " + key);
        stop(knownFault("board-without-chains",
                        std::string("the board shows no chain to draw and has neither ended nor shuffled for 30 s") +
                            (boardSeesOne ? " (the board's own search finds a move the player's does not)" : "")));
        return true;
    }
    return false;
}

// The hedger leaves the presents alone until she has met the third
// village's fields, which deal the spelt her barley's presents hold.
bool Player::hedgerLeavesThePresents() const
{
    return plays("hedger") && !hedger_.speltFieldsMet;
}

// The hedger's board offers no chain but through a present (which the
// board counts as a move, so it never shuffles): rather than open it, she
// leaves the board by the back key, its question answered yes.
bool Player::leaveTheBoardOverAPresent(Board* board)
{
    if (hedger_.left == board && steps_ - hedger_.leftAtStep <= kStepsToLeaveTheBoard)
        return false;
    bool present = false;
    for (Puzzle* piece : gametest::ScreenReader::shownOfClass<Puzzle>(board))
        present = present || (!piece->IsRemoved() && piece->GetPuzzleId() == kPresentPiece);
    if (!present)
        return false;
    hedger_.left = board;
    hedger_.leftAtStep = steps_;
    wantsToLeaveTheBoard_ = true;
    milestones_.push_back("a board left with its present unopened, no other chain on it (step " +
                          std::to_string(steps_) + ")");
    pressTheBack("on a board whose only chain takes a present");
    return true;
}

} // namespace playthrough
