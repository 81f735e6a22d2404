// The board's tools, as a player takes them: a goal that asks for a tool
// used (or bought) sends the player to the tool list of the side panel,
// where a tile without its lock is tapped, one the player has first, else
// the cheapest the purse shown pays for (the tap buys it and uses it); a
// tool that waits for its target is then used on a piece. The wanderer
// also takes a tool of its own on a board whose goals ask for none, and the
// tinkerer each tool on each kind of board where it shows.
#include "playthrough/Player.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "BoardScene/BoardInventoryNode.h"
#include "BoardScene/BoardScene.h"
#include "UI/EntityTableCell.h"

namespace playthrough {

namespace {

// The most tools a player takes on one board for the goals: a goal the
// taps do not meet is not met by spending every tool either.
constexpr int kToolsPerBoard = 3;

} // namespace

// A tile of the tool list as drawn: its lock, its price button (gold or
// runes), the number it shows (the count owned, or the price) and the
// tool's picture.
struct ToolTileSeen {
    EntityTableCell* cell = nullptr;
    bool locked = false;
    bool forGold = false;
    bool forRunes = false;
    int number = -1;
    std::string picture;
};

namespace {

// The tools' pictures, in the order the wanderer takes them: those that
// wait for their targets first (the triangle's corners, two pieces
// switched, a patch, a group), then those that act at once.
constexpr const char* kWandererTools[] = {"tool_sickle.png",  "tool_pitchfork.png", "tool_rake.png",
                                          "tool_basket.png",  "tool_lantern.png",   "tool_take_back.png",
                                          "tool_scythe.png",  "tool_ship_cannon.png"};
// The wanderer buys a tool only with gold it can spare: the purse shown
// holds this many times the price.
constexpr int kWandererGoldPerPrice = 4;
constexpr int kTinkererRunesPerPrice = 10;
// The chains the wanderer draws on a board before it takes its tool, and
// the taps on the list it spends there.
constexpr int kWandererChainsFirst = 3;
constexpr int kWandererTapsPerBoard = 2;
// The tools the huntsman takes in the first village's hunt: its first
// endless tier asks for three tools used on its boards.
constexpr int kHuntsmanTools = 3;

// The unlocked tiles of the tool list that show a number, as drawn.
std::vector<ToolTileSeen> toolTilesShown(BoardScene* scene, const std::function<int(const std::string&)>& numberOf)
{
    std::vector<ToolTileSeen> tiles;
    auto* list = gametest::ScreenReader::firstShownOfClass<BoardInventoryNode>(scene);
    if (!list)
        return tiles;
    for (EntityTableCell* cell : gametest::ScreenReader::shownOfClass<EntityTableCell>(list)) {
        ToolTileSeen tile;
        tile.cell = cell;
        tile.locked = !gametest::ScreenReader::showingPicture(cell, "gui_locked.png").empty();
        tile.forGold = !gametest::ScreenReader::showingPicture(cell, "gui_tool_btn_01.png").empty();
        tile.forRunes = !gametest::ScreenReader::showingPicture(cell, "gui_tool_btn_03.png").empty();
        for (const std::string& text : gametest::ScreenReader::textsOf(cell))
            tile.number = std::max(tile.number, numberOf(text));
        for (const char* picture : kWandererTools)
            if (!gametest::ScreenReader::showingPicture(cell, picture).empty())
                tile.picture = picture;
        if (tile.locked || tile.number < 0 || !gametest::ScreenReader::shownBox(cell))
            continue;
        tiles.push_back(tile);
    }
    return tiles;
}

} // namespace

bool Player::takeATool(BoardScene* scene)
{
    if (toolsTriedOnThisBoard_ >= kToolsPerBoard)
        return false;
    if (!gametest::ScreenReader::firstShownOfClass<BoardInventoryNode>(scene))
        return false;
    const int gold = goldShown();
    const int runes = runesShown();
    std::optional<ToolTileSeen> owned;
    std::optional<ToolTileSeen> cheapest;
    for (const ToolTileSeen& tile : toolTilesShown(scene, [this](const std::string& text) { return numberShown(text); })) {
        const bool priced = tile.forGold || tile.forRunes;
        // A tool owned shows its count, not its price: to buy one, those
        // owned (a booster's) are used up first.
        if (!priced && tile.number > 0 && !owned && (toolGoal_ == ToolGoal::Use || toolGoal_ == ToolGoal::Buy))
            owned = tile;
        const bool payable = (tile.forGold && tile.number <= gold) || (tile.forRunes && tile.number <= runes);
        // Gold before runes, which the road needs for the fields and sites.
        const auto cost = [](const ToolTileSeen& t) { return (t.forRunes ? 100000 : 0) + t.number; };
        if (priced && payable && (!cheapest || cost(tile) < cost(*cheapest)))
            cheapest = tile;
    }
    const std::optional<ToolTileSeen>& chosen = toolGoal_ == ToolGoal::Buy ? (cheapest ? cheapest : owned)
                                                                           : (owned ? owned : cheapest);
    if (!chosen)
        return false;
    ++toolsTriedOnThisBoard_;
    const std::string before = progressMark();
    std::string what = "the tool list's tile";
    if (chosen->forGold || chosen->forRunes)
        what += " for " + std::to_string(chosen->number) + (chosen->forGold ? " gold" : " runes");
    else
        what += " (" + std::to_string(chosen->number) + " owned)";
    if (!tapShown(chosen->cell, what))
        return false;
    wait(0.5);
    // Taken: the goal is read again from the panel before another.
    if (progressMark() != before)
        toolGoal_ = ToolGoal::None;
    return true;
}

// A tool is used on the piece where it does the most: the middle of the
// largest group of one kind (the rake clears a patch), each tried once.
bool Player::useTheTool(BoardScene* scene, Board* board)
{
    const bool wanderer = plays("wanderer");
    // The wanderer changes its mind once: the first tool it holds goes back
    // to the list (a touch on its tile) before it takes it again.
    if (wanderer && !wanderToolPutBack_ && !wanderToolInHand_.empty()) {
        wanderToolPutBack_ = true;
        for (const ToolTileSeen& tile : toolTilesShown(scene, [this](const std::string& text) { return numberShown(text); }))
            if (tile.picture == wanderToolInHand_) {
                wanderToolsTaken_.erase(wanderToolInHand_);
                wanderTilesTried_.erase(wanderToolInHand_);
                wanderToolTaps_ = 0;
                return tapShown(tile.cell, "the tile of the tool in hand, to put it back");
            }
    }
    std::vector<std::pair<int, Puzzle*>> targets;
    const std::vector<Puzzle*> drawn = gametest::ScreenReader::shownOfClass<Puzzle>(board);
    for (Puzzle* piece : drawn) {
        if (piece->IsRemoved() || !piece->IsOrdinaryPiece())
            continue;
        // The wanderer, the tinkerer and the huntsman touch only the pieces
        // the tool lights as its targets (the others are dimmed).
        if ((wanderer || plays("tinkerer") || plays("huntsman")) && piece->GetVisualState() != Puzzle::ToolTarget)
            continue;
        int alike = 0;
        for (Puzzle* other : drawn)
            if (other != piece && other->GetPuzzleId() == piece->GetPuzzleId() &&
                std::abs(other->GetColumn() - piece->GetColumn()) <= 1 && std::abs(other->GetRow() - piece->GetRow()) <= 1)
                ++alike;
        targets.emplace_back(alike, piece);
    }
    std::stable_sort(targets.begin(), targets.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [alike, piece] : targets) {
        const std::string key = "tool@" + std::to_string(piece->GetColumn()) + "," + std::to_string(piece->GetRow());
        if (refusedChains_.count(key))
            continue;
        refusedChains_.insert(key);
        tapPoint(pieceMiddle(piece), "the tool on piece " + std::to_string(piece->GetPuzzleId()));
        return true;
    }
    return false;
}

// The huntsman's tool: on a board of the first village's hunt (its endless
// play), until he has taken as many tools as its first tier's goal of tools
// asks.
bool Player::huntsmanWantsATool()
{
    if (!plays("huntsman") || huntsmanToolsTaken_ >= kHuntsmanTools || huntBoardsLeft_ <= 0 || huntingAt_ < 0)
        return false;
    const auto spot = spotVillage_.find(huntingAt_);
    return spot != spotVillage_.end() && spot->second == 1 && endedVillages_.count(1);
}

bool Player::wanderWithATool(BoardScene* scene)
{
    // A board is known by the scenes entered so far, not by where it stands
    // in memory: a new board may stand where an old one stood, or not, as
    // the allocator pleases, and the road would follow the heap.
    if (wanderToolOnScene_ != reach_.scenesEntered()) {
        wanderToolOnScene_ = reach_.scenesEntered();
        wanderToolTaps_ = 0;
        wanderTilesTried_.clear();
    }
    if (wanderToolTaps_ >= kWandererTapsPerBoard || chainsOnThisScene_ < kWandererChainsFirst)
        return false;
    // The tinkerer keeps count of its tools by the kind of board (farm,
    // mine, sea): each tool is tried on each kind where it shows.
    const std::string onKind = plays("tinkerer") ? "@" + std::to_string(scene->GetBoardType()) : std::string();
    const int gold = goldShown();
    const int runes = plays("tinkerer") ? runesShown() : 0;
    std::optional<ToolTileSeen> chosen;
    int chosenRank = 0;
    for (const ToolTileSeen& tile : toolTilesShown(scene, [this](const std::string& text) { return numberShown(text); })) {
        if (tile.picture.empty() || wanderTilesTried_.count(tile.picture))
            continue;
        const bool owned = !tile.forGold && !tile.forRunes && tile.number > 0;
        // The tinkerer also pays runes once, for a tool the purse shown
        // holds ten times the price of.
        const bool spare = (tile.forGold && tile.number * kWandererGoldPerPrice <= gold) ||
                           (plays("tinkerer") && !tinkerPaidRunes_ && tile.forRunes &&
                            tile.number * kTinkererRunesPerPrice <= runes);
        if (!owned && !spare)
            continue;
        // Those not taken yet first, in the wanderer's order; an owned one
        // before one to buy.
        const int order = static_cast<int>(std::find(std::begin(kWandererTools), std::end(kWandererTools), tile.picture) -
                                           std::begin(kWandererTools));
        // The tinkerer's one tool for runes comes before any other.
        const bool forRunes = !owned && tile.forRunes;
        const int rank = forRunes ? -1 : (wanderToolsTaken_.count(tile.picture + onKind) ? 1000 : 0) + (owned ? 0 : 100) + order;
        if (!chosen || rank < chosenRank) {
            chosen = tile;
            chosenRank = rank;
        }
    }
    if (!chosen)
        return false;
    ++wanderToolTaps_;
    wanderTilesTried_.insert(chosen->picture);
    const std::string before = progressMark();
    const std::string name = chosen->picture.substr(0, chosen->picture.size() - 4);
    std::string what = (plays("tinkerer") ? "the tinkerer's " : plays("huntsman") ? "the huntsman's " : "the wanderer's ") + name;
    if (chosen->forGold || chosen->forRunes)
        what += ", for " + std::to_string(chosen->number) + (chosen->forGold ? " gold" : " runes");
    if (!tapShown(chosen->cell, what))
        return false;
    wait(0.5);
    if (progressMark() != before) {
        wanderToolsTaken_.insert(chosen->picture + onKind);
        if (plays("huntsman"))
            ++huntsmanToolsTaken_;
        if (chosen->forRunes)
            tinkerPaidRunes_ = true;
        wanderToolTaps_ = kWandererTapsPerBoard;
        if (Board* board = scene->GetBoard(); board && board->GetState() == BOARD_STATE_WAITING_FOR_INPUT_FOR_TOOL)
            wanderToolInHand_ = chosen->picture;
    }
    return true;
}

} // namespace playthrough
