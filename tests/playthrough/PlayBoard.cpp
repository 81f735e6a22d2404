// The boards, as a player plays them: a chain drawn by one finger through
// pieces that join, chosen by a search of our own over the pieces drawn
// (the longest that joins, preferring what the goals ask for), until the
// board ends by itself.
#include "playthrough/Player.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <tuple>

#include "Board/Board.h"
#include "Board/BoardState.h"
#include "Board/Puzzle.h"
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
// more, and the search stays quick.
constexpr size_t kLongestChain = 8;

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

} // namespace

// What the board's goals ask for, read off the side panel: the challenge
// it shows, its picture matched against the pieces drawn. A challenge met
// (its text says so) or whose picture is no piece of this board: a touch
// on the panel shows the next one, once round the list per board.
bool Player::readTheGoals(BoardScene* scene, Board* board)
{
    if (goalsReadOn_ != scene) {
        goalsReadOn_ = scene;
        goalLooks_ = 0;
        wantedPiece_ = -1;
        toolGoal_ = ToolGoal::None;
        toolsTriedOnThisBoard_ = 0;
    }
    auto* panel = gametest::ScreenReader::firstShownOfClass<VillageInventoryInfoNode::ActiveChallengesNode>(scene);
    if (!panel || panel->IsBusy())
        return false;
    auto* shown = gametest::ScreenReader::firstShownOfClass<ChallengeRepresentationNode>(panel);
    if (!shown || !shown->GetIcon())
        return false;
    LocalisationManager* texts = LocalisationManager::getInstance();
    const std::string doneText = texts ? texts->GetText("ch_done") : "(done)";
    bool done = false;
    std::string said;
    for (const std::string& text : gametest::ScreenReader::textsOf(shown)) {
        done = done || text.find(doneText) != std::string::npos;
        said += text + " ";
    }
    // A goal of the tools (one used, one bought) is read by its words.
    if (!done && texts)
        for (const auto& [key, goal] : {std::pair{"ch_use_tools", ToolGoal::Use}, std::pair{"ch_buy_tools", ToolGoal::Buy}})
            if (const std::string words = texts->GetText(key); !words.empty() && said.find(words) != std::string::npos &&
                                                                toolGoal_ != goal) {
                toolGoal_ = goal;
                log(std::string("the goal shown asks for a tool ") + (goal == ToolGoal::Use ? "used" : "bought"));
            }
    int wanted = -1;
    if (!done) {
        const std::set<GoalPicture> goal = goalPicturesUnder(shown->GetIcon());
        for (Puzzle* piece : gametest::ScreenReader::shownOfClass<Puzzle>(board)) {
            if (piece->IsRemoved() || piece->GetMinimumChainLength() < 1)
                continue;
            const std::set<GoalPicture> drawn = goalPicturesUnder(piece);
            if (std::any_of(drawn.begin(), drawn.end(), [&](const GoalPicture& p) { return goal.count(p) > 0; })) {
                wanted = piece->GetPuzzleId();
                break;
            }
        }
    }
    if (wanted != wantedPiece_ && wanted >= 0)
        log("the goal shown wants piece " + std::to_string(wanted));
    wantedPiece_ = wanted;
    // The next challenge, while the one shown asks for no piece here.
    const size_t challenges = panel->GetChallenges().size();
    if (wanted < 0 && challenges >= 2 && goalLooks_ < static_cast<int>(challenges) - 1) {
        if (const std::optional<kiln::Rect> box = gametest::ScreenReader::shownBox(panel)) {
            ++goalLooks_;
            tapPoint(kiln::Vec2(box->getMidX(), box->getMidY()), "the side panel, for the next challenge");
            return true;
        }
    }
    return false;
}

// Our own search over the pieces drawn: from each piece, depth first
// through the neighbours the board's joining rule accepts (the rule a
// player learns from the book: kinds that join, a map's path to its chest),
// the longest chain up to a finger's length that the board would take.
std::vector<std::vector<Puzzle*>> Player::findChains(Board* board, int wanted) const
{
    // By cell, so that the search runs in the same order every time.
    std::map<std::pair<int, int>, Puzzle*> byCell;
    for (Puzzle* piece : gametest::ScreenReader::shownOfClass<Puzzle>(board))
        if (!piece->IsRemoved() && piece->getParent())
            byCell[{piece->GetColumn(), piece->GetRow()}] = piece;
    std::set<Puzzle*> drawn;
    for (const auto& [cell, piece] : byCell)
        drawn.insert(piece);
    std::vector<std::vector<Puzzle*>> chains;
    std::vector<Puzzle*> chain;
    std::vector<Puzzle*> best;
    long budget = 0;
    std::function<void()> extend = [&] {
        if (static_cast<int>(chain.size()) >= board->GetRequiredChainLength(chain) && chain.size() > best.size())
            best = chain;
        if (chain.size() >= kLongestChain || ++budget > 20000)
            return;
        for (Puzzle* next : board->GetChainCandidates(chain)) {
            if (!drawn.count(next))
                continue;
            chain.push_back(next);
            extend();
            chain.pop_back();
        }
    };
    for (const auto& [cell, start] : byCell) {
        if (start->GetMinimumChainLength() < 1)
            continue;
        chain = {start};
        best.clear();
        budget = 0;
        extend();
        // A piece that collects alone (a gift basket) is a chain of one tap.
        if (!best.empty())
            chains.push_back(best);
    }
    // The longest first; what the goals want first among them.
    std::stable_sort(chains.begin(), chains.end(), [wanted](const auto& a, const auto& b) {
        const bool aWanted = a.front()->GetPuzzleId() == wanted;
        const bool bWanted = b.front()->GetPuzzleId() == wanted;
        if (aWanted != bWanted)
            return aWanted;
        return a.size() > b.size();
    });
    return chains;
}

void Player::drawChain(Board* board, const std::vector<Puzzle*>& chain)
{
    (void)board;
    lastAction_ = "a chain of " + std::to_string(chain.size()) + " (piece " + std::to_string(chain.front()->GetPuzzleId()) + ")";
    log(lastAction_);
    std::vector<kiln::Vec2> points;
    for (Puzzle* piece : chain)
        points.push_back(pieceMiddle(piece));
    touch(&kiln::GLViewProtocol::handleTouchesBegin, points.front());
    for (size_t i = 1; i < points.size(); ++i) {
        frame();
        touch(&kiln::GLViewProtocol::handleTouchesMove, points[i]);
    }
    frame();
    touch(&kiln::GLViewProtocol::handleTouchesEnd, points.back());
    wait(0.5);
}

bool Player::playTheBoard(const gametest::Screen& screen, BoardScene* scene)
{
    (void)screen;
    Board* board = scene->GetBoard();
    if (!board)
        return false;
    // A tool in hand: a piece to use it on.
    if (board->GetState() == BOARD_STATE_WAITING_FOR_INPUT_FOR_TOOL)
        return useTheTool(board);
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
    if (!lastChain && toolGoal_ != ToolGoal::None && takeATool(scene))
        return true;
    const std::vector<std::vector<Puzzle*>> chains = findChains(board, wantedPiece_);
    // A chain the board took no notice of (its pieces do not join after
    // all): the next one.
    for (const std::vector<Puzzle*>& chain : chains) {
        const std::string key = "chain@" + std::to_string(chain.front()->GetColumn()) + "," +
                                std::to_string(chain.front()->GetRow()) + "|" + std::to_string(chain.size());
        if (refusedChains_.count(key))
            continue;
        const std::string before = progressMark();
        drawChain(board, chain);
        ++chainsOnThisBoard_;
        if (progressMark() == before)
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
    if (clock_.seconds - boardStillSince_ > 30.0) {
        // For the report only: whether the board's own search sees a move.
        const bool boardSeesOne = board->HasPossibleMove();
        stop(knownFault("board-without-chains",
                        std::string("the board shows no chain to draw and has neither ended nor shuffled for 30 s") +
                            (boardSeesOne ? " (the board's own search finds a move the player's does not)" : "")));
        return true;
    }
    return false;
}

} // namespace playthrough
