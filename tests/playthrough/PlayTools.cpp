// The board's tools, as a player takes them: a goal that asks for a tool
// used (or bought) sends the player to the tool list of the side panel,
// where a tile without its lock is tapped, one the player has first, else
// the cheapest the purse shown pays for (the tap buys it and uses it); a
// tool that waits for its target is then used on a piece.
#include "playthrough/Player.h"

#include <algorithm>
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
// runes) and the number it shows (the count owned, or the price).
struct ToolTileSeen {
    EntityTableCell* cell = nullptr;
    bool locked = false;
    bool forGold = false;
    bool forRunes = false;
    int number = -1;
};

bool Player::takeATool(BoardScene* scene)
{
    if (toolsTriedOnThisBoard_ >= kToolsPerBoard)
        return false;
    auto* list = gametest::ScreenReader::firstShownOfClass<BoardInventoryNode>(scene);
    if (!list)
        return false;
    const int gold = goldShown();
    const int runes = runesShown();
    std::optional<ToolTileSeen> owned;
    std::optional<ToolTileSeen> cheapest;
    for (EntityTableCell* cell : gametest::ScreenReader::shownOfClass<EntityTableCell>(list)) {
        ToolTileSeen tile;
        tile.cell = cell;
        tile.locked = !gametest::ScreenReader::showingPicture(cell, "gui_locked.png").empty();
        tile.forGold = !gametest::ScreenReader::showingPicture(cell, "gui_tool_btn_01.png").empty();
        tile.forRunes = !gametest::ScreenReader::showingPicture(cell, "gui_tool_btn_03.png").empty();
        for (const std::string& text : gametest::ScreenReader::textsOf(cell))
            tile.number = std::max(tile.number, numberShown(text));
        if (tile.locked || tile.number < 0 || !gametest::ScreenReader::shownBox(cell))
            continue;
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
bool Player::useTheTool(Board* board)
{
    std::vector<std::pair<int, Puzzle*>> targets;
    const std::vector<Puzzle*> drawn = gametest::ScreenReader::shownOfClass<Puzzle>(board);
    for (Puzzle* piece : drawn) {
        if (piece->IsRemoved() || !piece->IsOrdinaryPiece())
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

} // namespace playthrough
