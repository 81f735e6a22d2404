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
#include <optional>
#include <vector>

#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "BoardScene/BoardInventoryNode.h"
#include "BoardScene/BoardScene.h"
#include "Data/PuzzleDefinition.h"
#include "UI/EntityTableCell.h"

namespace playthrough {

namespace {

// The most tools a player takes on one board for the goals: a goal the
// taps do not meet is not met by spending every tool either.
constexpr int kToolsPerBoard = 3;

} // namespace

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

// The later villages' tools the toolmaker takes, in its order: the mine's,
// then the sea's (the spyglass before the grappling hook, which hauls up
// the chest the spyglass brings).
constexpr const char* kToolmakerTools[] = {"tool_lodestone.png", "tool_charcoal_kiln.png", "tool_hourglass.png",
                                           "tool_spyglass.png", "tool_grappling_hook.png"};
constexpr const char* kSpyglass = "tool_spyglass.png";
constexpr const char* kGrapplingHook = "tool_grappling_hook.png";
// The lantern brings a map to a sea that shows none, for the spyglass.
constexpr const char* kLantern = "tool_lantern.png";
// The toolmaker's taps and swipes of the list (each way) on one board, and
// the chains it draws there first; it pays gold only where the purse shown
// holds twice the price.
constexpr int kToolmakerTapsPerBoard = 4;
constexpr int kToolmakerSwipesPerBoard = 2;
constexpr int kToolmakerChainsFirst = 2;
constexpr int kToolmakerGoldPerPrice = 2;

// The unlocked tiles of the tool list that show a number, as drawn, their
// pictures named among those given.
std::vector<ToolTile> numberedToolTiles(BoardScene* scene,
                                        const std::vector<const char*>& pictures =
                                            std::vector<const char*>(std::begin(kWandererTools), std::end(kWandererTools)))
{
    std::vector<ToolTile> tiles = toolTilesShown(scene, pictures);
    std::erase_if(tiles, [](const ToolTile& tile) { return tile.number < 0; });
    return tiles;
}

} // namespace

kiln::Node* toolTileShowing(BoardScene* scene, const std::string& picture)
{
    for (const ToolTile& tile : numberedToolTiles(scene))
        if (tile.picture == picture)
            return tile.cell;
    return nullptr;
}

bool Player::takeATool(BoardScene* scene)
{
    if (toolsTriedOnThisBoard_ >= kToolsPerBoard)
        return false;
    if (!gametest::ScreenReader::firstShownOfClass<BoardInventoryNode>(scene))
        return false;
    const int gold = goldShown();
    const int runes = runesShown();
    std::optional<ToolTile> owned;
    std::optional<ToolTile> cheapest;
    for (const ToolTile& tile : numberedToolTiles(scene)) {
        const bool priced = tile.forGold || tile.forRunes;
        // A tool owned shows its count, not its price: to buy one, those
        // owned (a booster's) are used up first.
        if (!priced && tile.number > 0 && !owned && (toolGoal_ == ToolGoal::Use || toolGoal_ == ToolGoal::Buy))
            owned = tile;
        const bool payable = (tile.forGold && tile.number <= gold) || (tile.forRunes && tile.number <= runes);
        // Gold before runes, which the road needs for the fields and sites.
        const auto cost = [](const ToolTile& t) { return (t.forRunes ? 100000 : 0) + t.number; };
        if (priced && payable && (!cheapest || cost(tile) < cost(*cheapest)))
            cheapest = tile;
    }
    const std::optional<ToolTile>& chosen = toolGoal_ == ToolGoal::Buy ? (cheapest ? cheapest : owned)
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
        for (const ToolTile& tile : numberedToolTiles(scene))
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
        if ((wanderer || plays("tinkerer") || playsTheHuntsman()) && piece->GetVisualState() != Puzzle::ToolTarget)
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
        ++toolTouches_;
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
    if (!playsTheHuntsman() || huntsmanToolsTaken_ >= kHuntsmanTools || huntBoardsLeft_ <= 0 || huntingAt_ < 0)
        return false;
    const auto spot = spotVillage_.find(huntingAt_);
    return spot != spotVillage_.end() && spot->second == 1 && endedVillages_.count(1);
}

bool Player::huntsmanToolsAllTaken() const
{
    return huntsmanToolsTaken_ >= kHuntsmanTools;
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
    std::optional<ToolTile> chosen;
    int chosenRank = 0;
    for (const ToolTile& tile : numberedToolTiles(scene)) {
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
    std::string what = (plays("tinkerer") ? "the tinkerer's " : playsTheHuntsman() ? "the huntsman's " : "the wanderer's ") + name;
    if (chosen->forGold || chosen->forRunes)
        what += ", for " + std::to_string(chosen->number) + (chosen->forGold ? " gold" : " runes");
    if (!tapShown(chosen->cell, what))
        return false;
    wait(0.5);
    if (progressMark() != before) {
        wanderToolsTaken_.insert(chosen->picture + onKind);
        if (playsTheHuntsman())
            ++huntsmanToolsTaken_;
        if (chosen->forRunes)
            tinkerPaidRunes_ = true;
        wanderToolTaps_ = kWandererTapsPerBoard;
        if (Board* board = scene->GetBoard(); board && board->GetState() == BOARD_STATE_WAITING_FOR_INPUT_FOR_TOOL)
            wanderToolInHand_ = chosen->picture;
    }
    return true;
}

bool Player::useTheLaterTools(BoardScene* scene, Board* board)
{
    // A board is known by the scenes entered so far (as the wanderer's).
    if (toolmakerOnScene_ != reach_.scenesEntered()) {
        toolmakerOnScene_ = reach_.scenesEntered();
        toolmakerTaps_ = 0;
        toolmakerSwipes_ = 0;
        toolmakerSwipesBack_ = 0;
        toolmakerTried_.clear();
    }
    if (toolmakerTaps_ >= kToolmakerTapsPerBoard || chainsOnThisScene_ < kToolmakerChainsFirst)
        return false;
    // Those tools are the mine's and the sea's.
    auto* list = gametest::ScreenReader::firstShownOfClass<BoardInventoryNode>(scene);
    if (!list || scene->GetBoardType() == 1)
        return false;
    const std::string onKind = "@" + std::to_string(scene->GetBoardType());
    // What the board shows of its treasure: a map, its chest.
    bool map = false;
    bool chest = false;
    for (Puzzle* piece : gametest::ScreenReader::shownOfClass<Puzzle>(board)) {
        map = map || PuzzleDefinition::IsTreasureMap(piece->GetPuzzleId());
        chest = chest || PuzzleDefinition::IsTreasureChest(piece->GetPuzzleId());
    }
    std::vector<const char*> pictures(std::begin(kToolmakerTools), std::end(kToolmakerTools));
    pictures.push_back(kLantern);
    const int gold = goldShown();
    const std::vector<ToolTile> tiles =
        numberedToolTiles(scene, pictures);
    const auto affordable = [gold](const ToolTile& tile) {
        const bool owned = !tile.forGold && !tile.forRunes && tile.number > 0;
        return owned || (tile.forGold && tile.number * kToolmakerGoldPerPrice <= gold);
    };
    std::optional<ToolTile> chosen;
    for (const char* picture : kToolmakerTools)
        for (const ToolTile& tile : tiles) {
            if (chosen || tile.picture != picture || toolmakerTried_.count(tile.picture) ||
                toolmakerTaken_.count(tile.picture + onKind))
                continue;
            // The spyglass reads a map whose chest has not surfaced yet; the
            // grappling hook hauls up a chest that has.
            if ((tile.picture == kSpyglass && !(map && !chest)) || (tile.picture == kGrapplingHook && !chest))
                continue;
            if (affordable(tile))
                chosen = tile;
        }
    // A sea that shows no map, its spyglass not taken yet: the lantern
    // brings one, once a board.
    const bool wantsLantern = scene->GetBoardType() == 3 && !map && !chest && !toolmakerTaken_.count(kSpyglass + onKind) &&
                              !toolmakerTried_.count(kLantern);
    bool lanternShown = false;
    if (!chosen && wantsLantern)
        for (const ToolTile& tile : tiles)
            if (tile.picture == kLantern) {
                lanternShown = true;
                if (!chosen && affordable(tile))
                    chosen = tile;
            }
    if (!chosen) {
        // The list's last tiles may lie below its edge: swiped up to them;
        // the lantern, above them, swiped back down to.
        kiln::extension::TableView* table = list->GetTable();
        const std::optional<kiln::Rect> box = table ? gametest::ScreenReader::shownBox(table) : std::nullopt;
        const bool back = wantsLantern && !lanternShown;
        int& swipes = back ? toolmakerSwipesBack_ : toolmakerSwipes_;
        if (!box || swipes >= kToolmakerSwipesPerBoard)
            return false;
        ++swipes;
        const kiln::Vec2 by(0, box->size.height * (back ? -0.6f : 0.6f));
        swipe(kiln::Vec2(box->getMidX(), box->getMidY()) - by * 0.5f, by,
              back ? "the tool list back, to the lantern (the toolmaker)" : "the tool list on (the toolmaker)");
        wait(0.5);
        return true;
    }
    ++toolmakerTaps_;
    toolmakerTried_.insert(chosen->picture);
    const std::string before = progressMark();
    std::string what = "the toolmaker's " + chosen->picture.substr(0, chosen->picture.size() - 4);
    if (chosen->forGold)
        what += ", for " + std::to_string(chosen->number) + " gold";
    if (!tapShown(chosen->cell, what))
        return false;
    wait(0.5);
    if (progressMark() != before) {
        toolmakerTaken_.insert(chosen->picture + onKind);
        log("the toolmaker took " + chosen->picture + " on a board of kind " + std::to_string(scene->GetBoardType()));
    }
    return true;
}

} // namespace playthrough
