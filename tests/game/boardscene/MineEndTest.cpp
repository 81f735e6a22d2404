// The end of a mine played from the main menu: a last move that leaves no
// chain of end pieces (gold nuggets, rune shards) ends with the result popup
// at once, and more moves bought after the final collection give back a
// board that takes chains and tools as before.
#include "Village/VillageScene.h"
#include "BoardScene/MineTimeFlowBar.h"
#include "Data/EntityDefinition.h"
#include "Data/MineBoardSettings.h"
#include "game/support/Analytics.h"
#include "BoardSceneFixture.h"

namespace boardscenetest {
namespace {

// Piece kinds as layOut and ChangeType take them. Coal and copper fill the checkerboard, while
// nuggets are the end pieces that decide whether a final collection starts.
constexpr int kCoal = 13;
constexpr int kCopper = 14;
constexpr int kNugget = 20;

// Both end-of-mine tests follow one path: enter the mine, lay out a board with one move left,
// spend that move with a drag, then advance far enough for the end of the mine to play out. The
// bedrock test uses the same board but never spends the move.
class MineEndTest : public BoardSceneFixture {
protected:
    BoardScene* enterMine() { return enterFromMenu(2); }

    // Coal and copper in a checkerboard (chains run diagonally), nuggets in
    // the given cells of the top row, and one move left.
    void layOutLastMove(const std::vector<int>& nuggetColumns)
    {
        Board* board = _scene->GetBoard();
        const int columns = board->GetColumnCount();
        const int rows = board->GetRowCount();
        std::vector<std::string> lines;
        // Rows are written from the top down because the first string given to layOut is the top
        // row, while row 0 is the bottom one in board coordinates.
        for (int r = rows - 1; r >= 0; --r) {
            std::string line;
            for (int c = 0; c < columns; ++c) {
                const bool nugget = r == rows - 1 &&
                                    std::find(nuggetColumns.begin(), nuggetColumns.end(), c) != nuggetColumns.end();
                // The nugget test comes first and overrides the checkerboard. Elsewhere an even c
                // + r gives coal and an odd one copper, so (0, 0), (1, 1), (2, 2) are coal and (3,
                // 0), (4, 1), (5, 2) are copper.
                line += std::to_string(nugget ? kNugget : (c + r) % 2 == 0 ? kCoal : kCopper) + " ";
            }
            lines.push_back(line);
        }
        TimeFlowBar* bar = _scene->GetTimeFlowBar();
        auto* mineBar = dynamic_cast<MineTimeFlowBar*>(bar);
        // A failed ASSERT leaves this helper alone, and the calling test carries on with its next
        // line.
        ASSERT_NE(mineBar, nullptr);
        // Moves used become the limit less one, which leaves a single move. Limit, capacity,
        // multiplier and seasons are passed back as the bar reports them, so that the mine keeps
        // its tiers.
        bar->SetData(bar->GetMoveLimit() - 1, bar->GetMoveLimit(), mineBar->GetCapacity(), 0, 0, bar->GetMoveMultiplier(),
                     bar->GetSeasonLengths(), bar->GetSeasonIds(), bar->GetCurrentSeason());
        ASSERT_TRUE(layOut(lines));
        advance(1.0);
    }

    std::vector<std::pair<int, int>> cellsOfKind(int kind) const
    {
        // Sorting by column and then row puts nuggets lying side by side in order from left to
        // right, so the list can go straight to drag as a connected path.
        std::vector<std::pair<int, int>> cells;
        for (Puzzle* piece : _scene->GetBoard()->GetPuzzlesOfKind(kind))
            cells.emplace_back(piece->GetColumn(), piece->GetRow());
        std::sort(cells.begin(), cells.end());
        return cells;
    }
};

TEST_F(MineEndTest, ALastMoveLeavingNoChainOfEndPiecesShowsTheResultsAtOnce)
{
    BoardScene* scene = enterMine();
    ASSERT_NE(scene, nullptr);
    // Two nuggets apart: no chain of end pieces can be drawn.
    layOutLastMove({0, 3});
    // The coal diagonal spends the last move. The nuggets stay in columns 0 and 3, too far apart
    // to be neighbours.
    drag({{0, 0}, {1, 1}, {2, 2}});
    advance(6.0);
    EXPECT_EQ(scene->GetTimeFlowBar()->GetMovesLeft(), 0);
    EXPECT_NE(scene->FindPopup(7), nullptr) << "the results, not a final collection nobody can finish";
    EXPECT_FALSE(scene->GetBoard()->IsInFinalCollection());
}

TEST_F(MineEndTest, MoreMovesBoughtAfterTheFinalCollectionGiveTheBoardBack)
{
    BoardScene* scene = enterMine();
    ASSERT_NE(scene, nullptr);
    Board* board = scene->GetBoard();
    VillageRules* rules = scene->GetRules();
    ASSERT_NE(rules, nullptr);
    ASSERT_NE(rules->Mine, nullptr);
    // The switch and a price above zero are set before the last move, because the results popup
    // that comes after it must offer the rescue. A price the mine already has is kept.
    rules->Mine->BoardSwitch = true;
    if (rules->Mine->MoreMovesPrice <= 0)
        rules->Mine->MoreMovesPrice = 3;
    layOutLastMove({0, 1, 2});
    // This copper diagonal lies in columns 3 to 5, so the three nuggets in columns 0 to 2 stay
    // next to each other.
    drag({{3, 0}, {4, 1}, {5, 2}});
    advance(6.0);
    ASSERT_TRUE(board->IsInFinalCollection()) << "three nuggets in a row make a final chain";
    ASSERT_EQ(board->GetState(), BOARD_STATE_FINAL_COLLECTION);
    // The cells are read back from the board after the move instead of being assumed from the
    // layout.
    const std::vector<std::pair<int, int>> nuggets = cellsOfKind(kNugget);
    ASSERT_EQ(nuggets.size(), 3u);
    drag(nuggets);
    advance(6.0);
    auto* finished = dynamic_cast<BoardFinishedPopup*>(scene->FindPopup(7));
    ASSERT_NE(finished, nullptr);
    ASSERT_TRUE(finished->IsRescueOffered());
    const int price = finished->GetRescuePrice();
    Profile* profile = Profile::getInstance();
    // The balance covers the price with 5 runes to spare: at a price of 3 the player holds 8 and
    // must end with 5. A wrong charge therefore shows up in either direction.
    profile->SetRunes(price + 5);
    const int runes = profile->Runes;
    // The report of the moves bought reads its own coin and rune pieces
    // (82, 83), not the nugget and the shard.
    board->GetPuzzle(4, 4)->ChangeType(DefinitionsManager::getInstance()->GetPuzzleDefinition(kNugget));
    // The log is opened before the tap so that it catches the line written by the purchase.
    gametest::openAnalytics();
    advance(0.5);
    tap(centreOf(finished->GetRescueButton()));
    advance(4.0);
    const std::vector<std::string> logged = gametest::analyticsLines("Log Mine extra moves");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("Coin on map=0;"), std::string::npos) << logged[0];
    // The closing semicolon makes the match exact: a cost of 3 does not pass for one of 30.
    EXPECT_NE(logged[0].find("Cost runes=" + std::to_string(price) + ";"), std::string::npos) << logged[0];

    EXPECT_EQ(scene->FindPopup(7), nullptr);
    EXPECT_EQ(profile->Runes, runes - price);
    EXPECT_GT(scene->GetTimeFlowBar()->GetMovesLeft(), 0);
    ASSERT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    EXPECT_FALSE(board->IsInFinalCollection());
    // Pieces that are not in the normal look are counted over the whole board, with empty cells
    // skipped, so one piece left dimmed is enough to fail.
    int dimmed = 0;
    for (int c = 0; c < board->GetColumnCount(); ++c)
        for (int r = 0; r < board->GetRowCount(); ++r)
            if (Puzzle* piece = board->GetPuzzle(c, r); piece && piece->GetVisualState() != Puzzle::Normal)
                ++dimmed;
    EXPECT_EQ(dimmed, 0) << "every piece is lit again";
    EntityDefinition* pitchfork = DefinitionsManager::getInstance()->GetEntityDefinition(1042);
    ASSERT_NE(pitchfork, nullptr);
    EXPECT_TRUE(scene->CanUseTool(pitchfork, true)) << "tools are usable again";
    EXPECT_TRUE(drawAnyRun()) << "a chain of ordinary pieces is a move again";
}

TEST_F(MineEndTest, BedrockThatNoChainCanCollectStartsNoChain)
{
    BoardScene* scene = enterMine();
    ASSERT_NE(scene, nullptr);
    Board* board = scene->GetBoard();
    layOutLastMove({});
    for (int c = 0; c < 3; ++c)
        board->GetPuzzle(c, 0)->ChangeType(DefinitionsManager::getInstance()->GetPuzzleDefinition(37));
    // The count is taken after the layout, which has itself set the moves used to the limit less
    // one.
    const int used = scene->GetTimeFlowBar()->GetMovesUsed();
    // The touch is sent step by step instead of through drag, because the chain has to be looked
    // at while the finger is still down.
    touch(&kiln::GLViewProtocol::handleTouchesBegin, cellPoint(0, 0));
    frame();
    touch(&kiln::GLViewProtocol::handleTouchesMove, cellPoint(1, 0));
    frame();
    touch(&kiln::GLViewProtocol::handleTouchesMove, cellPoint(2, 0));
    frame();
    EXPECT_TRUE(board->GetChain().empty()) << "no chain is drawn over bedrock";
    touch(&kiln::GLViewProtocol::handleTouchesEnd, cellPoint(2, 0));
    advance(2.0);
    EXPECT_EQ(scene->GetTimeFlowBar()->GetMovesUsed(), used);
    // An ordinary chain still starts.
    touch(&kiln::GLViewProtocol::handleTouchesBegin, cellPoint(1, 1));
    frame();
    // Cell (1, 1) is coal, one row above the bedrock. Its chain of one piece proves that the board
    // was taking input all along, so the empty chain before it was due to the bedrock.
    EXPECT_EQ(board->GetChain().size(), 1u);
    touch(&kiln::GLViewProtocol::handleTouchesEnd, cellPoint(1, 1));
    advance(1.0);
}

} // namespace
} // namespace boardscenetest
