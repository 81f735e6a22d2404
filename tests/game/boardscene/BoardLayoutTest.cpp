// Each board as the player sees it on the screens the game supports: every
// piece of the outer rows and columns lies inside the window beside the side
// panel and under the bar, the frame is drawn around the grid, inside the
// window, and never over a piece, at rest or while a chain dims the pieces.
// Read back from the drawn frames, with the frame shown and hidden.
#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>

#include "App/DesignResolution.h"
#include "App/Loading.h"
#include "Village/VillageScene.h"
#include "BoardScene/BoardInventoryNode.h"
#include "BoardSceneFixture.h"
#include "game/support/PixelsOfNextFrame.h"
#include "game/support/SaveNextFrame.h"
#include "kiln/platform/Image.h"
#include "support/TempDir.h"
#include "rendering/Pixels.h"
#include "kiln/2d/Sprite.h"

namespace boardscenetest {
namespace {

using testsupport::Pixel;

struct Screen {
    int width;
    int height;
};

// Board kind, village, screen in points.
using LayoutCase = std::tuple<int, int, Screen>;

class BoardLayoutTest : public BoardSceneFixture, public testing::WithParamInterface<LayoutCase> {
protected:
    void SetUp() override
    {
        _windowWidth = std::get<2>(GetParam()).width;
        _windowHeight = std::get<2>(GetParam()).height;
        BoardSceneFixture::SetUp();
        DesignResolution::Apply();
    }

    // The pixels at the points in the next frame, drawn without moving the
    // clock, so that nothing animates between two readings.
    std::vector<Pixel> read(const std::vector<kiln::Vec2>& points)
    {
        return gametest::pixelsOfNextFrame(_eaglView->getWindow(), points, [this] { frame(1e-6); });
    }

    // The points with the frame shown and with it hidden.
    std::pair<std::vector<Pixel>, std::vector<Pixel>> readWithAndWithoutFrame(const std::vector<kiln::Vec2>& points)
    {
        kiln::Node* frame = _scene->GetBoard()->GetFrameHolder();
        std::vector<Pixel> shown = read(points);
        frame->setVisible(false);
        std::vector<Pixel> hidden = read(points);
        frame->setVisible(true);
        return {shown, hidden};
    }

    // Five points inside each piece of the top and bottom rows and of the
    // first and last columns, in window pixels; what each is, beside.
    std::vector<std::pair<kiln::Vec2, std::string>> edgePiecePoints() const
    {
        Board* board = _scene->GetBoard();
        const int columns = board->GetColumnCount(), rows = board->GetRowCount();
        const float reach = 30 * Puzzle::GetPieceScale();
        std::vector<std::pair<kiln::Vec2, std::string>> points;
        for (int c = 0; c < columns; ++c)
            for (int r = 0; r < rows; ++r) {
                if (r != 0 && r != rows - 1 && c != 0 && c != columns - 1)
                    continue;
                const kiln::Vec2 centre = board->GetCellPosition(c, r) + kiln::Vec2(0, 50);
                for (const kiln::Vec2& d : {kiln::Vec2(0, 0), kiln::Vec2(-reach, -reach), kiln::Vec2(reach, -reach),
                                            kiln::Vec2(-reach, reach), kiln::Vec2(reach, reach)})
                    points.emplace_back(board->convertToWorldSpace(centre + d),
                                        "piece (" + std::to_string(c) + ", " + std::to_string(r) + ")");
            }
        return points;
    }

    // Where the player sees the board: right of the side panel, below the
    // bar, inside the window.
    kiln::Rect playArea() const
    {
        const kiln::Node* panel = _scene->GetInventory();
        const float left = panel->convertToWorldSpace(kiln::Vec2(panel->getContentSize().width, 0)).x;
        const float top = _scene->GetTimeFlowBar()->getPositionY();
        return kiln::Rect(left, 0, static_cast<float>(_windowWidth) - left, top);
    }
};

TEST_P(BoardLayoutTest, TheGridAndItsFrameFitTheWindowAndTheFrameCoversNoPiece)
{
    const auto [boardType, village, screen] = GetParam();
    BoardScene* scene = enterFromMenu(boardType, village);
    ASSERT_NE(scene, nullptr);
    Board* board = scene->GetBoard();
    ASSERT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    ASSERT_NE(board->GetFrameHolder(), nullptr);
    const kiln::Rect area = playArea();

    // Every edge piece is inside the play area.
    const auto pieces = edgePiecePoints();
    std::vector<kiln::Vec2> points;
    for (const auto& [point, what] : pieces) {
        EXPECT_TRUE(area.containsPoint(point)) << what << " at (" << point.x << ", " << point.y << ") is outside the play area";
        points.push_back(point);
    }

    // At rest and while a touch holds a chain (the other pieces dimmed
    // beneath the frame's depth), the frame changes no pixel of them.
    for (const bool chaining : {false, true}) {
        if (chaining) {
            touch(&kiln::GLViewProtocol::handleTouchesBegin, cellPoint(board->GetColumnCount() / 2, board->GetRowCount() / 2));
            frame();
            ASSERT_TRUE(board->IsBoardShaded()) << "a held touch starts a chain";
        }
        const auto [shown, hidden] = readWithAndWithoutFrame(points);
        ASSERT_EQ(shown.size(), points.size());
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_EQ(shown[i], hidden[i]) << pieces[i].second << (chaining ? " while chaining" : " at rest")
                                           << " is drawn over by the frame";
    }
    touch(&kiln::GLViewProtocol::handleTouchesEnd, cellPoint(board->GetColumnCount() / 2, board->GetRowCount() / 2));
    advance(2.0);

    // The frame lies whole inside the play area, and each of its sides is
    // drawn there (not hidden under the panel or the bar).
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    std::function<void(kiln::Node*)> walk = [&](kiln::Node* node) {
        for (kiln::Node* child : node->getChildren()) {
            const kiln::Size size = child->getContentSize();
            if (size.width > 0 && size.height > 0)
                for (const kiln::Vec2& corner : {kiln::Vec2(0, 0), kiln::Vec2(size.width, size.height),
                                                 kiln::Vec2(0, size.height), kiln::Vec2(size.width, 0)}) {
                    const kiln::Vec2 p = child->convertToWorldSpace(corner);
                    left = std::min(left, p.x), right = std::max(right, p.x);
                    bottom = std::min(bottom, p.y), top = std::max(top, p.y);
                }
            walk(child);
        }
    };
    walk(board->GetFrameHolder());
    ASSERT_LT(left, right);
    EXPECT_GE(left, area.getMinX() - 0.5f) << "the frame's left side is under the side panel";
    EXPECT_LE(right, area.getMaxX() + 0.5f) << "the frame's right side is off the window";
    EXPECT_GE(bottom, area.getMinY() - 0.5f) << "the frame's bottom is off the window";
    EXPECT_LE(top, area.getMaxY() + 0.5f) << "the frame's top is under the bar";
    const float inset = 12 * board->getScale();
    const std::vector<kiln::Vec2> sides = {{left + inset, (bottom + top) / 2}, {right - inset, (bottom + top) / 2},
                                           {(left + right) / 2, bottom + inset}, {(left + right) / 2, top - inset}};
    const auto [shown, hidden] = readWithAndWithoutFrame(sides);
    ASSERT_EQ(shown.size(), sides.size());
    const char* names[] = {"left", "right", "bottom", "top"};
    for (size_t i = 0; i < sides.size(); ++i)
        EXPECT_NE(shown[i], hidden[i]) << "the frame's " << names[i] << " side is not seen";
}

// The whole play area is painted around the board, whatever room the screen
// leaves beside and under it: the screenshot, read back, holds no pixel of
// the bare clear colour right of the side panel outside the board's and the
// bar's own drawing (the mine's pit is dark by design). The sheets are those
// the game loads before its first game scene, so that every picture is itself
// and no stand-in for a missing frame is drawn.
class BoardWindowPaintTest : public BoardLayoutTest {
protected:
    void SetUp() override
    {
        BoardLayoutTest::SetUp();
        Loading::LoadGlobalAtlases();
        Loading::LoadAdditionalAtlases();
    }
    void TearDown() override
    {
        Loading::mbAdditionalAtlasesLoaded = false;
        BoardLayoutTest::TearDown();
    }
};

TEST_P(BoardWindowPaintTest, ThePlayAreaIsPaintedAllAroundTheBoard)
{
    const auto [boardType, village, screen] = GetParam();
    BoardScene* scene = enterFromMenu(boardType, village);
    ASSERT_NE(scene, nullptr);
    Board* board = scene->GetBoard();
    advance(2.0);
    testsupport::TempDir folder{"board-window"};
    const std::filesystem::path file = folder.path() / "board.png";
    ASSERT_TRUE(gametest::saveNextFrame(_eaglView->getWindow(), file, [this] { frame(1e-6); }));
    kiln::Image image;
    ASSERT_TRUE(image.initWithImageFile(file.string()));
    // Window pixels per point, and the board's drawing in window pixels.
    const kiln::Size win = kiln::Director::getInstance()->getWinSize();
    const float perPoint = static_cast<float>(image.getWidth()) / win.width;
    const kiln::Rect drawn = board->GetDrawnBounds();
    const kiln::Vec2 low = board->convertToWorldSpace(drawn.origin) * perPoint;
    const kiln::Vec2 high = board->convertToWorldSpace(drawn.origin + kiln::Vec2(drawn.size.width, drawn.size.height)) * perPoint;
    // Right of the side panel, whose own furniture is drawn over its planks.
    const int panelRight = static_cast<int>(std::ceil(playArea().getMinX() * perPoint));
    // The bar draws its own pictures at the top; the strips beside it are
    // the scene's.
    const kiln::Node* bar = scene->GetTimeFlowBar();
    const kiln::Vec2 barLow = bar->convertToWorldSpace(kiln::Vec2::ZERO) * perPoint;
    const kiln::Vec2 barHigh =
        bar->convertToWorldSpace(kiln::Vec2(bar->getContentSize().width, bar->getContentSize().height)) * perPoint;
    int bare = 0;
    std::string first;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = panelRight; x < image.getWidth(); ++x) {
            const float up = static_cast<float>(image.getHeight() - 1 - y);
            if ((x >= low.x && x <= high.x && up >= low.y && up <= high.y) ||
                (x >= barLow.x && x <= barHigh.x && up >= barLow.y && up <= barHigh.y))
                continue;
            const unsigned char* p = image.getData() + (static_cast<size_t>(y) * image.getWidth() + x) * 4;
            if (p[0] == 0 && p[1] == 0 && p[2] == 0) {
                if (bare++ == 0)
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + " from the top)";
            }
        }
    EXPECT_EQ(bare, 0) << "unpainted pixels around the board, the first at " << first;
}

std::string caseName(const testing::TestParamInfo<LayoutCase>& info)
{
    const char* boards[] = {"", "Farm", "Mine", "Sea"};
    const auto [boardType, village, screen] = info.param;
    return std::string(boards[boardType]) + "OfVillage" + std::to_string(village) + "At" + std::to_string(screen.width) +
           "x" + std::to_string(screen.height);
}

// Village 1's farm is 7 by 7, village 3's 8 by 8; mines and seas are 6 by 6.
// The screens: the design size and the tall and the wide screens.
const auto kBoardLayoutCases = testing::Values(
    LayoutCase{1, 1, {960, 640}}, LayoutCase{1, 3, {960, 640}}, LayoutCase{2, 1, {960, 640}},
    LayoutCase{3, 1, {960, 640}}, LayoutCase{1, 1, {1024, 768}}, LayoutCase{2, 1, {1024, 768}},
    LayoutCase{3, 1, {1024, 768}}, LayoutCase{1, 3, {1136, 640}}, LayoutCase{2, 1, {1136, 640}},
    LayoutCase{3, 1, {1136, 640}});

INSTANTIATE_TEST_SUITE_P(Boards, BoardLayoutTest, kBoardLayoutCases, caseName);

INSTANTIATE_TEST_SUITE_P(Boards, BoardWindowPaintTest, kBoardLayoutCases, caseName);

// The farm's backdrop reaches far under its frame, whose wood is opaque:
// only what the frame leaves seen is drawn, and the player sees the same
// board as with the whole backdrop.
class FarmBackdropTest : public BoardLayoutTest {};

TEST_P(FarmBackdropTest, TheBackdropIsDrawnOnlyWhereTheFrameLeavesItSeen)
{
    const auto [boardType, village, screen] = GetParam();
    BoardScene* scene = enterFromMenu(boardType, village);
    ASSERT_NE(scene, nullptr);
    Board* board = scene->GetBoard();
    auto* backdrop = dynamic_cast<kiln::Sprite*>(board->GetBackground());
    ASSERT_NE(backdrop, nullptr);
    auto* frame = dynamic_cast<kiln::Sprite*>(board->GetFrameHolder());
    ASSERT_NE(frame, nullptr);

    // The framed area and the backdrop's drawn quad, in window points.
    const kiln::Vec2 framedLow = frame->convertToWorldSpace(kiln::Vec2::ZERO);
    const kiln::Vec2 framedHigh = frame->convertToWorldSpace(kiln::Vec2(frame->getContentSize().width, frame->getContentSize().height));
    const kiln::V3F_C4B_T2F_Quad& quad = backdrop->getQuad();
    const kiln::Vec2 drawnLow = backdrop->convertToWorldSpace(kiln::Vec2(quad.bl.vertices.x, quad.bl.vertices.y));
    const kiln::Vec2 drawnHigh = backdrop->convertToWorldSpace(kiln::Vec2(quad.tr.vertices.x, quad.tr.vertices.y));
    // A few points under the frame's inner edge, which stands 4 to 6 out.
    const float under = 12 * board->getScale();
    EXPECT_GE(drawnLow.x, framedLow.x - under) << "drawn under the frame's left side";
    EXPECT_GE(drawnLow.y, framedLow.y - under) << "drawn under the frame's bottom";
    EXPECT_LE(drawnHigh.x, framedHigh.x + under) << "drawn under the frame's right side";
    EXPECT_LE(drawnHigh.y, framedHigh.y + under) << "drawn under the frame's top";
    EXPECT_GT(drawnHigh.x - drawnLow.x, framedHigh.x - framedLow.x) << "the backdrop fills the framed area";
    EXPECT_GT(drawnHigh.y - drawnLow.y, framedHigh.y - framedLow.y);

    // Every few pixels over the frame and what it holds, the same as with
    // the whole backdrop drawn.
    std::vector<kiln::Vec2> points;
    for (float x = framedLow.x - 100; x <= framedHigh.x + 100; x += 6)
        for (float y = framedLow.y - 100; y <= framedHigh.y + 100; y += 6)
            if (x >= 0 && y >= 0 && x < static_cast<float>(_windowWidth) && y < static_cast<float>(_windowHeight))
                points.emplace_back(x, y);
    const std::vector<Pixel> cropped = read(points);
    const kiln::Size size = backdrop->getContentSize();
    backdrop->setSpriteFrame("farm_default_bg.png");
    ASSERT_EQ(backdrop->getContentSize(), size) << "the backdrop keeps its size";
    const std::vector<Pixel> whole = read(points);
    ASSERT_EQ(cropped.size(), points.size());
    ASSERT_EQ(whole.size(), points.size());
    int differ = 0;
    for (size_t i = 0; i < points.size(); ++i)
        if (cropped[i] != whole[i] && ++differ <= 5)
            ADD_FAILURE() << "(" << points[i].x << ", " << points[i].y << ") differs from the whole backdrop";
    EXPECT_EQ(differ, 0) << "of " << points.size() << " points";
}

INSTANTIATE_TEST_SUITE_P(Farms, FarmBackdropTest,
                         testing::Values(LayoutCase{1, 1, {960, 640}}, LayoutCase{1, 3, {960, 640}},
                                         LayoutCase{1, 1, {1024, 768}}, LayoutCase{1, 3, {1136, 640}}),
                         caseName);

} // namespace
} // namespace boardscenetest
