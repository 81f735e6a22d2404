// The first village's mine, farm and sea as a new player plays them, at the
// design size and at 1024x768: started as marlwick2 starts, the first
// village reached through the main menu, the mine entered through its icon
// and the cave's popup, the farm through the fields, the ship loaded with
// what the mine and the farm gave and sailed. On each board a chain is drawn
// by touches and held, and the screenshots are read back: the scene fills
// the window (no black strip along an edge), the chain's line is seen over
// every piece it joins (where the bubble over the chain does not cover it),
// every piece is drawn in its own cell and the pieces that cannot join are
// dimmed. Let go, a chain as long as its kind's pieces per result leaves the
// next kind on the board (the mine's next ore, the sea's kelp bed), unless a
// pirate holds the sea: then the bubble names the pirate and nothing grows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Board/ChalkLine.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/EnterSeaResourceLoadPopup.h"
#include "BoardScene/NextCollectibleBubble.h"
#include "Data/DefinitionsManager.h"
#include "Data/PuzzleDefinition.h"
#include "Data/ResourceDefinition.h"
#include "Data/VillageDefinition.h"
#include "Helpers/GameRandom.h"
#include "game/support/ChainFinder.h"
#include "game/support/KingdomRoad.h"
#include "game/support/PicturePixels.h"
#include "game/support/SaveNextFrame.h"
#include "kiln/platform/Image.h"
#include "kiln/platform/ios/KLEAGLView.h"
#include "support/TempDir.h"

namespace boards_as_played_road {

constexpr int kShallows = 23;
constexpr int kKelpBed = 24;
constexpr int kBarley = 1;
constexpr uint32_t kSeed = 4242;

// A screenshot read back, by design point.
class Shot {
public:
    bool load(const std::filesystem::path& file) { return mImage.initWithImageFile(file.string()); }
    std::array<int, 3> at(kiln::Vec2 point) const
    {
        kiln::GLView* view = kiln::Director::getInstance()->getOpenGLView();
        const kiln::Size frame = view->getFrameSize(), design = view->getDesignResolutionSize();
        const std::array<int, 4> p = gametest::pixelAt(
            mImage, kiln::Vec2(point.x * frame.width / design.width, point.y * frame.height / design.height));
        return {p[0], p[1], p[2]};
    }
    static int brightness(const std::array<int, 3>& p) { return p[0] + p[1] + p[2]; }
    // The share of black pixels along one edge of the shot, two pixels in
    // (0 top, 1 bottom, 2 left, 3 right).
    float blackAlongEdge(int edge) const
    {
        const int w = mImage.getWidth(), h = mImage.getHeight();
        const int count = edge < 2 ? w : h;
        int black = 0;
        for (int i = 0; i < count; ++i) {
            const int x = edge < 2 ? i : (edge == 2 ? 2 : w - 3);
            const int y = edge < 2 ? (edge == 0 ? 2 : h - 3) : i;
            const unsigned char* p = mImage.getData() + (static_cast<size_t>(y) * w + x) * 4;
            black += p[0] + p[1] + p[2] < 24 ? 1 : 0;
        }
        return static_cast<float>(black) / static_cast<float>(count);
    }
    // How far two shots are apart about a point: the most of the channels'
    // differences within two points of it.
    int apart(const Shot& other, kiln::Vec2 point) const
    {
        int most = 0;
        for (float dx = -2; dx <= 2; dx += 1)
            for (float dy = -2; dy <= 2; dy += 1) {
                const auto a = at(point + kiln::Vec2(dx, dy)), b = other.at(point + kiln::Vec2(dx, dy));
                most = std::max(most, std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]));
            }
        return most;
    }

private:
    kiln::Image mImage;
};

class BoardsAsPlayedRoadTest : public gametest::KingdomRoad, public testing::WithParamInterface<kiln::Size> {
protected:
    void SetUp() override
    {
        launchScreen_ = GetParam();
        KingdomRoad::SetUp();
    }

    // What shows itself over a board first goes as the player sends it
    // away: a lesson's popup closed, its lines read, a badge's reward taken
    // from the book the finger points at.
    void settle(BoardScene* board)
    {
        runFor(3.0);
        for (int i = 0; i < 3; ++i) {
            closeLessonPopup(board);
            clearTheWay(board);
        }
        waitForInput(board->GetBoard());
    }

    // The kinds on the board, in the order the grid holds them.
    static std::vector<int> kindsShown(Board* board)
    {
        std::vector<int> kinds;
        for (int c = 0; c < board->GetColumnCount(); ++c)
            for (int r = 0; r < board->GetRowCount(); ++r)
                if (Puzzle* piece = board->GetPuzzle(c, r);
                    piece && piece->IsOrdinaryPiece() &&
                    std::find(kinds.begin(), kinds.end(), piece->GetPuzzleId()) == kinds.end())
                    kinds.push_back(piece->GetPuzzleId());
        return kinds;
    }

    // A chain of the first of the kinds that the board shows as long as that
    // kind's pieces per result; empty when it shows none.
    static std::vector<std::pair<int, int>> longChain(Board* board, const std::vector<int>& kinds)
    {
        for (int kind : kinds)
            if (const int per = board->GetPiecesPerResult(kind); per >= 2)
                if (auto chain = gametest::findChainOfKind(board, kind, static_cast<size_t>(per)); !chain.empty())
                    return chain;
        return {};
    }

    bool shoot(const std::filesystem::path& file, Shot& shot)
    {
        return gametest::saveNextFrame(controller_->getView()->getWindow(), file, [this] { frame(1e-6); }) &&
               shot.load(file);
    }

    // Where a node is drawn, in design points.
    static kiln::Rect worldBox(kiln::Node* node)
    {
        const kiln::Size size = node->getContentSize();
        const kiln::Vec2 a = node->convertToWorldSpace(kiln::Vec2::ZERO);
        const kiln::Vec2 b = node->convertToWorldSpace(kiln::Vec2(size.width, size.height));
        return kiln::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    }

    // Where a piece's picture is drawn.
    static kiln::Rect drawnBox(Puzzle* piece) { return worldBox(piece->GetImage() ? piece->GetImage() : piece); }

    // Whether the bubble over the chain covers the point: it is drawn over
    // the line, as it should be.
    static bool underTheBubble(BoardScene* scene, kiln::Vec2 point)
    {
        NextCollectibleBubble* bubble = scene->GetNextCollectibleBubble();
        if (!bubble || !bubble->isVisible())
            return false;
        for (kiln::Node* part : {bubble->GetBody(), static_cast<kiln::Node*>(bubble->GetTail())})
            if (part) {
                kiln::Rect box = worldBox(part);
                box.origin -= kiln::Vec2(4, 4);
                box.size = box.size + kiln::Size(8, 8);
                if (box.containsPoint(point))
                    return true;
            }
        return false;
    }

    // The chain drawn by one finger and held, the screenshots read back,
    // then the finger lifted and the board's turn played out.
    void holdAndReadBack(BoardScene* scene, const std::vector<std::pair<int, int>>& chain, const std::string& name,
                         const std::function<void()>& whileHeld = {})
    {
        SCOPED_TRACE(name);
        Board* board = scene->GetBoard();
        ASSERT_GE(chain.size(), 3u);
        testsupport::TempDir scratch{"held-chain-" + name};
        // MARLWICK_SCREENSHOTS keeps the pictures for a look.
        const char* keep = std::getenv("MARLWICK_SCREENSHOTS");
        const std::string size = std::to_string(static_cast<int>(GetParam().width)) + "x" +
                                 std::to_string(static_cast<int>(GetParam().height));
        const std::filesystem::path folder = keep ? std::filesystem::path(keep) : scratch.path();
        const std::string stem = name + "-" + size + "-";
        Shot rest, held, unlined;
        ASSERT_TRUE(shoot(folder / (stem + "rest.png"), rest));

        touch(&kiln::GLViewProtocol::handleTouchesBegin, cellPoint(board, chain.front()));
        for (size_t i = 1; i < chain.size(); ++i) {
            runFor(0.1);
            touch(&kiln::GLViewProtocol::handleTouchesMove, cellPoint(board, chain[i]));
        }
        runFor(0.5);
        ASSERT_EQ(board->GetChain().size(), chain.size()) << "the touches drew the chain";
        ChalkLine* line = board->GetChainLine();
        ASSERT_NE(line, nullptr);
        ASSERT_EQ(line->GetPoints().size(), chain.size());
        ASSERT_TRUE(shoot(folder / (stem + "held.png"), held));
        // The scene fills the window: no bare strip along any edge.
        for (int edge = 0; edge < 4; ++edge)
            EXPECT_LT(held.blackAlongEdge(edge), 0.05f)
                << "black along the " << std::array<const char*, 4>{"top", "bottom", "left", "right"}[edge] << " edge";
        line->setVisible(false);
        ASSERT_TRUE(shoot(folder / (stem + "held-without-line.png"), unlined));
        line->setVisible(true);

        // The line is seen over each piece it joins: a quarter of a segment
        // in from either end lies on the piece's own picture, which would
        // hide a line drawn beneath it; and halfway between two pieces.
        for (size_t i = 0; i + 1 < chain.size(); ++i) {
            const kiln::Vec2 from = cellPoint(board, chain[i]), to = cellPoint(board, chain[i + 1]);
            for (const float along : {0.25f, 0.5f, 0.75f}) {
                const kiln::Vec2 point = from + (to - from) * along;
                if (underTheBubble(scene, point))
                    continue;
                EXPECT_GT(held.apart(unlined, point), 45)
                    << "segment " << i << " at " << along << " of the way (" << point.x << ", " << point.y
                    << "): the line is not seen there";
            }
        }

        // Every piece drawn in its own cell, chained or dimmed; the pieces
        // that cannot join the chain drawn darker than at rest, the others
        // never darker.
        const kiln::Vec2 step = cellPoint(board, {1, 1}) - cellPoint(board, {0, 0});
        for (int c = 0; c < board->GetColumnCount(); ++c)
            for (int r = 0; r < board->GetRowCount(); ++r) {
                Puzzle* piece = board->GetPuzzle(c, r);
                if (!piece)
                    continue;
                const std::string where = "piece (" + std::to_string(c) + ", " + std::to_string(r) + ")";
                const kiln::Rect box = drawnBox(piece);
                const kiln::Vec2 cell = cellPoint(board, {c, r});
                EXPECT_LT(std::abs(box.getMidX() - cell.x), step.x * 0.15f) << where << " drawn aside";
                EXPECT_LT(std::abs(box.getMidY() - cell.y), step.y * 0.3f) << where << " drawn off its row";
                EXPECT_LT(box.size.width, step.x * 1.3f) << where << " spreads over its neighbours";
                if (std::find(chain.begin(), chain.end(), std::make_pair(c, r)) != chain.end())
                    continue;
                const int before = Shot::brightness(rest.at(cell)), now = Shot::brightness(unlined.at(cell));
                if (piece->GetVisualState() == Puzzle::Dimmed)
                    EXPECT_LT(now, before - 30) << where << " is not drawn dimmed";
                else
                    EXPECT_GT(now, before - 30) << where << " may join, yet is drawn dimmed";
            }

        if (whileHeld)
            whileHeld();
        touch(&kiln::GLViewProtocol::handleTouchesEnd, cellPoint(board, chain.back()));
        runFor(0.5);
        waitForInput(board);
        runFor(2.0);
    }

    // The long chain held, read back and let go: the board holds more of
    // the next kind afterwards, unless a pirate holds the sea (no result
    // grows then, and the bubble over the chain names the pirate).
    void growTheNextKind(BoardScene* scene, const std::vector<std::pair<int, int>>& chain, int expectedResult,
                         const std::string& name)
    {
        Board* board = scene->GetBoard();
        ASSERT_FALSE(chain.empty()) << name << " shows a chain long enough for a result";
        const int kind = board->GetPuzzle(chain.front().first, chain.front().second)->GetPuzzleId();
        const PuzzleDefinition* result =
            board->GetChainResultDefinition(DefinitionsManager::getInstance()->GetPuzzleDefinition(kind));
        ASSERT_NE(result, nullptr);
        if (expectedResult != -1) {
            EXPECT_EQ(result->id, expectedResult);
        }
        const int before = board->CountPuzzlesOfKind(result->id);
        Puzzle* pirate = scene->GetBoardType() == 3 ? board->GetFirstHitPointObstacle() : nullptr;
        ASSERT_NO_FATAL_FAILURE(holdAndReadBack(scene, chain, name, [&] {
            NextCollectibleBubble* bubble = scene->GetNextCollectibleBubble();
            ASSERT_NE(bubble, nullptr) << "a bubble tells what the chain gives";
            ASSERT_NE(bubble->GetNext(), nullptr);
            EXPECT_EQ(bubble->GetNext()->id, pirate ? pirate->GetPuzzleId() : result->id)
                << (pirate ? "the bubble names the pirate that holds the sea" : "the bubble names the next kind");
        }));
        if (pirate) {
            EXPECT_EQ(board->CountPuzzlesOfKind(result->id), before)
                << "with a pirate at sea a chain of " << chain.size() << " of kind " << kind << " grew a " << result->id;
        } else {
            EXPECT_GT(board->CountPuzzlesOfKind(result->id), before)
                << "on the " << name << " a chain of " << chain.size() << " of kind " << kind << " left no "
                << result->id << " behind";
        }
    }
};

TEST_P(BoardsAsPlayedRoadTest, AHeldChainIsDrawnOverItsPiecesAndALongOneGrowsTheNextKind)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    // Each board's scene takes the village scene's place (which goes): the
    // village is asked through its definition, which lives on.
    VillageDefinition* home = village->GetVillageDefinition();
    // The boards are dealt from a seed of our own; the chains are chosen by
    // what each board shows.
    GameRandom::Seed(kSeed);

    // The mine: a long chain of an ore grows the next ore.
    BoardScene* mine = enterTheMine(village);
    ASSERT_NE(mine, nullptr) << "the mine icon leads into the mine";
    settle(mine);
    ASSERT_EQ(mine->GetBoard()->GetState(), BOARD_STATE_WAITING_FOR_INPUT) << noticeState(mine);
    ASSERT_NO_FATAL_FAILURE(growTheNextKind(mine, longChain(mine->GetBoard(), kindsShown(mine->GetBoard())), -1, "mine"));
    // More chains bring the ore the ship can carry.
    for (int i = 0; i < 4; ++i) {
        const std::vector<std::pair<int, int>> chain = gametest::findHarvestChain(mine->GetBoard());
        if (chain.empty())
            break;
        playChain(mine->GetBoard(), chain);
        settle(mine);
    }
    village = leaveTheBoard(mine);
    ASSERT_NE(village, nullptr);
    answerPopupsAndLines(village);

    // The farm: a chain held, and the barley the ship's first box takes.
    BoardScene* farm = enterTheFarm(village);
    ASSERT_NE(farm, nullptr);
    settle(farm);
    ASSERT_EQ(farm->GetBoard()->GetState(), BOARD_STATE_WAITING_FOR_INPUT) << noticeState(farm);
    const std::vector<std::pair<int, int>> first = gametest::findHarvestChain(farm->GetBoard());
    ASSERT_NO_FATAL_FAILURE(holdAndReadBack(farm, first, "farm"));
    settle(farm);
    for (int i = 0; i < 8 && home->GetResourceQuantity(kBarley) < 1; ++i) {
        const std::vector<std::pair<int, int>> barley = gametest::findChainOfKind(farm->GetBoard(), kBarley, 3);
        playChain(farm->GetBoard(), barley.empty() ? gametest::findHarvestChain(farm->GetBoard()) : barley);
        settle(farm);
    }
    village = leaveTheBoard(farm);
    ASSERT_NE(village, nullptr);
    answerPopupsAndLines(village);

    // The ship loaded with the barley and an ore of the stock, and sailed:
    // three shallows grow a kelp bed.
    int ore = -1;
    for (ResourceDefinition* candidate : EnterSeaResourceLoadPopup::CollectCandidates(2))
        if (home->GetResourceQuantity(candidate->GetId()) > 0)
            ore = candidate->GetId();
    ASSERT_GT(home->GetResourceQuantity(kBarley), 0) << "the farm gave barley";
    ASSERT_NE(ore, -1) << "the mine gave an ore the ship takes";
    BoardScene* sea = sail(village, {{1, kBarley}, {2, ore}});
    ASSERT_NE(sea, nullptr) << "the loaded ship sails";
    ASSERT_EQ(sea->GetBoardType(), 3);
    settle(sea);
    ASSERT_EQ(sea->GetBoard()->GetState(), BOARD_STATE_WAITING_FOR_INPUT) << noticeState(sea);
    ASSERT_NO_FATAL_FAILURE(growTheNextKind(sea, longChain(sea->GetBoard(), {kShallows}), kKelpBed, "sea"));
}

INSTANTIATE_TEST_SUITE_P(Screens, BoardsAsPlayedRoadTest, testing::Values(kiln::Size(960, 640), kiln::Size(1024, 768)),
                         [](const testing::TestParamInfo<kiln::Size>& screen) {
                             return "At" + std::to_string(static_cast<int>(screen.param.width)) + "x" +
                                    std::to_string(static_cast<int>(screen.param.height));
                         });

} // namespace boards_as_played_road
