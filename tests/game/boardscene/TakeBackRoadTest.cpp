// The take-back played as a player plays it, started as marlwick2 starts:
// into the second village (whose boards offer the take-back), its farm's
// field map met (which opens the take-back) and the farm left, the game
// quit there and Continue taken back into it; onto a board (the ship
// loaded with barley from the farm and an ore from the mine, both brought
// home by chains), the lessons it shows followed, chains drawn by touch,
// the take-back bought and used from the tool list; the board's moves
// display (the farm's calendar, the mine's strip, the sea's wheel and isle
// counters) shows at once the count from before the chain, in its text and
// on screen, and the next chain counts on from there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "BoardScene/BoardInventoryNode.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/EnterCavePopup.h"
#include "BoardScene/EnterSeaPopup.h"
#include "BoardScene/EnterSeaResourceLoadPopup.h"
#include "BoardScene/FarmTimeFlowBar.h"
#include "BoardScene/MineTimeFlowBar.h"
#include "BoardScene/SeaMovesBar.h"
#include "BoardScene/SeaTimeFlowBar.h"
#include "Data/EntityDefinition.h"
#include "Data/ResourceDefinition.h"
#include "Data/VillageDefinition.h"
#include "UI/ConfirmationPopup.h"
#include "Village/VillageScene.h"
#include "game/support/ChainFinder.h"
#include "game/support/PixelsOfNextFrame.h"
#include "game/support/SecondVillageRoad.h"
#include "game/support/LetNoticesPass.h"
#include "game/support/VillageMapIcons.h"
#include "kiln/2d/Label.h"
#include "kiln/platform/ios/KLEAGLView.h"

namespace {

constexpr int kTakeBack = 1039;
constexpr int kBarley = 1;

struct TakeBackCase {
    const char* board;
    // The chains up to the one taken back: the moves used before it then
    // differ from the board kind's number (1 farm, 2 mine, 3 sea) or equal it.
    // At sea an island chain spends an isle (the ship's load gives one).
    int chains;
};

void PrintTo(const TakeBackCase& c, std::ostream* out) { *out << c.board << ", " << c.chains << " chains"; }

class TakeBackRoadTest : public gametest::SecondVillageRoad, public testing::WithParamInterface<TakeBackCase> {
protected:
    // The second village as the player comes back to it once its farm's
    // field map has opened the take-back (the road kept once per process,
    // the game quit in the village and Continue taken back into it), runes
    // to buy the take-back and gold bought in the shop.
    VillageScene* village()
    {
        VillageScene* scene =
            settleInto(continueFromTheMenu<VillageScene>(atTheMenuWithTheFieldMapMet(launchForAKeptRoad())));
        if (!scene) {
            ADD_FAILURE() << "Continue leads back into the second village";
            return nullptr;
        }
        letNoticesPass();
        if (!buyGold(scene, 200) || !buyRunes(scene, 50))
            return nullptr;
        letNoticesPass();
        return scene;
    }

    // The labels that show the board's counts left.
    static std::vector<kiln::Label*> countLabels(BoardScene* board)
    {
        TimeFlowBar* bar = board->GetTimeFlowBar();
        if (auto* farm = dynamic_cast<FarmTimeFlowBar*>(bar))
            return {farm->GetMovesLabel()};
        if (auto* mine = dynamic_cast<MineTimeFlowBar*>(bar))
            return {mine->GetMovesLabel()};
        if (auto* sea = dynamic_cast<SeaTimeFlowBar*>(bar); sea && sea->GetMovesBar())
            return {sea->GetMovesBar()->GetWheelLabel(), sea->GetMovesBar()->GetIsleLabel()};
        return {};
    }

    static std::vector<std::string> shownCounts(BoardScene* board)
    {
        std::vector<std::string> texts;
        for (kiln::Label* label : countLabels(board))
            texts.push_back(label ? label->getString() : "?");
        return texts;
    }

    // The window points over the count labels as they stand, every other
    // pixel.
    std::vector<kiln::Vec2> countPoints(BoardScene* board)
    {
        std::vector<kiln::Vec2> points;
        for (kiln::Label* label : countLabels(board)) {
            const kiln::Size size = label->getContentSize();
            const kiln::Vec2 low = toWindow(label->convertToWorldSpace(kiln::Vec2::ZERO));
            const kiln::Vec2 high = toWindow(label->convertToWorldSpace(kiln::Vec2(size.width, size.height)));
            for (float y = std::min(low.y, high.y); y <= std::max(low.y, high.y); y += 2)
                for (float x = std::min(low.x, high.x); x <= std::max(low.x, high.x); x += 2)
                    points.emplace_back(x, y);
        }
        return points;
    }

    std::vector<gametest::FramePixel> pixelsAt(const std::vector<kiln::Vec2>& points)
    {
        return gametest::pixelsOfNextFrame(controller_->getView()->getWindow(), points, [this] { frame(); });
    }

    static int unlikePixels(const std::vector<gametest::FramePixel>& one, const std::vector<gametest::FramePixel>& two)
    {
        if (one.size() != two.size())
            return -1;
        int unlike = 0;
        for (size_t i = 0; i < one.size(); ++i) {
            int apart = 0;
            for (int channel = 0; channel < 3; ++channel)
                apart += std::abs(one[i][channel] - two[i][channel]);
            unlike += apart > 90 ? 1 : 0;
        }
        return unlike;
    }
};

TEST_P(TakeBackRoadTest, AfterATakeBackTheBoardsMovesShowTheCountFromBeforeTheChainAtOnce)
{
    const TakeBackCase& c = GetParam();
    VillageScene* home = village();
    ASSERT_NE(home, nullptr);
    const std::string kind = c.board;
    BoardScene* board = nullptr;
    if (kind == "sea") {
        const int ore = bringCargo(home);
        ASSERT_NE(ore, 0);
        board = sail(home, {{1, kBarley}, {2, ore}});
    } else {
        board = kind == "farm" ? enterTheFarm(home) : enterTheMine(home);
    }
    ASSERT_NE(board, nullptr);
    answerTheBoard(board);
    Board* cells = board->GetBoard();
    ASSERT_EQ(cells->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    ASSERT_EQ(board->GetTopPopup(), nullptr) << noticeState(board);
    TimeFlowBar* bar = board->GetTimeFlowBar();
    ASSERT_NE(bar, nullptr);
    if (kind == "sea") {
        ASSERT_GT(bar->GetSecondaryLimit(), 0) << "the ore loaded gives the ship an isle";
    }
    ASSERT_FALSE(countLabels(board).empty());

    for (int chain = 1; chain < c.chains; ++chain) {
        const std::vector<std::pair<int, int>> cellsOfChain = gametest::findChain(cells);
        ASSERT_FALSE(cellsOfChain.empty()) << "the board offers a chain";
        playChain(cells, cellsOfChain);
        runFor(2.0);
        answerTheBoard(board);
    }
    const int usedBefore = bar->GetMovesUsed();
    const int secondaryBefore = bar->GetSecondaryUsed();
    const std::vector<std::string> before = shownCounts(board);
    const std::vector<kiln::Vec2> points = countPoints(board);
    const std::vector<gametest::FramePixel> pixelsBefore = pixelsAt(points);

    // The chain the take-back undoes.
    const std::vector<std::pair<int, int>> last = gametest::findChain(cells);
    ASSERT_FALSE(last.empty()) << "the board offers a chain";
    playChain(cells, last);
    runFor(2.0);
    answerTheBoard(board);
    ASSERT_NE(bar->GetMovesUsed() + bar->GetSecondaryUsed(), usedBefore + secondaryBefore) << "the chain is a move";
    ASSERT_NE(shownCounts(board), before) << "the display counts the chain";
    EXPECT_GT(unlikePixels(pixelsBefore, pixelsAt(points)), 3) << "and shows it";

    // The take-back bought and used from the tool list.
    const std::vector<EntityDefinition*>& tools = board->GetInventory()->GetTools();
    int cell = -1;
    for (size_t i = 0; i < tools.size(); ++i)
        if (tools[i]->id == kTakeBack)
            cell = static_cast<int>(i);
    ASSERT_GE(cell, 0) << "the board's tool list offers the take-back";
    frame();
    tapAt(board->GetInventory()->GetToolCellCentre(cell));
    runFor(2.0);
    waitForInput(cells);
    runFor(1.0);
    EXPECT_EQ(bar->GetMovesUsed(), usedBefore) << "the moves used come back";
    EXPECT_EQ(bar->GetSecondaryUsed(), secondaryBefore);
    EXPECT_EQ(shownCounts(board), before) << "the display shows the count from before the chain";
    EXPECT_EQ(unlikePixels(pixelsBefore, pixelsAt(points)), 0) << "on screen";

    // The next chain counts on from the count given back.
    const std::vector<std::pair<int, int>> next = gametest::findChain(cells);
    ASSERT_FALSE(next.empty());
    playChain(cells, next);
    runFor(2.0);
    EXPECT_EQ(bar->GetMovesUsed() + bar->GetSecondaryUsed(), usedBefore + secondaryBefore + 1);
}

INSTANTIATE_TEST_SUITE_P(Boards, TakeBackRoadTest,
                         testing::Values(TakeBackCase{"farm", 1}, TakeBackCase{"farm", 3}, TakeBackCase{"mine", 1},
                                         TakeBackCase{"mine", 2}, TakeBackCase{"sea", 1}),
                         [](const testing::TestParamInfo<TakeBackCase>& named) {
                             return std::string(named.param.board) + std::to_string(named.param.chains) + "Chains";
                         });

} // namespace
