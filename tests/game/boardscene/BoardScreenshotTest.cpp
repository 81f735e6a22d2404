// Screenshots of the boards, saved as marlwick2 --screenshot saves them and
// read back: the farm's seasonal pieces in summer and under winter's snow,
// and the mine's and the sea's pieces drawn as themselves on their plates.
#include <filesystem>

#include "App/Loading.h"
#include "BoardScene/BoardEntryStandIn.h"
#include "BoardSceneFixture.h"
#include "game/support/SaveNextFrame.h"
#include "kiln/platform/Image.h"
#include "support/TempDir.h"

namespace boardscenetest {
namespace {

class BoardScreenshotTest : public BoardSceneFixture {
protected:
    // The sheets the game loads before its first game scene: the pieces'
    // seasonal pictures are among them.
    void SetUp() override
    {
        BoardSceneFixture::SetUp();
        Loading::LoadGlobalAtlases();
        Loading::LoadAdditionalAtlases();
    }

    void TearDown() override
    {
        Loading::mbAdditionalAtlasesLoaded = false;
        BoardSceneFixture::TearDown();
    }

    // The next frame saved as a PNG file and read back.
    bool screenshot(const std::filesystem::path& file, kiln::Image& image)
    {
        return gametest::saveNextFrame(_eaglView->getWindow(), file, [this] { frame(); }) &&
               image.initWithImageFile(file.string());
    }

    // The pixel of the image at a point in window points (the image's rows
    // run from the top).
    static std::array<int, 4> pixelAt(const kiln::Image& image, kiln::Vec2 point)
    {
        const int x = static_cast<int>(point.x), y = image.getHeight() - 1 - static_cast<int>(point.y);
        const unsigned char* p = image.getData() + (static_cast<size_t>(y) * image.getWidth() + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    // Farm rules of barley (4), the ewe (7) and the turnip (8), which each
    // have a picture per season.
    VillageRules* seasonalFarmRules() { return farmRules({4, 4, 4, 4}, {4, 7, 8}); }

    testsupport::TempDir _folder{"board-screenshots"};
};

TEST_F(BoardScreenshotTest, TheFarmsSeasonalPiecesWearSnowInWinterOnly)
{
    const std::vector<std::string> rows(6, "4 7 8 4 7 8");
    std::array<int, 4> summer{}, winter{};
    for (const int season : {2, 4}) {
        ASSERT_TRUE(returnsToPlainScene(BoardScene::createWithRules(1, -1, seasonalFarmRules(), -1)));
        // The season the board is resumed in: its pieces take that season's pictures.
        TimeFlowBar* bar = _scene->GetTimeFlowBar();
        bar->SetData((season - 1) * 4 + 1, 16, bar->CapacityFor(_scene->GetRules()), 0, 0, 1, {4, 4, 4, 4},
                     {1, 2, 3, 4}, season);
        ASSERT_EQ(bar->GetCurrentSeason(), season);
        ASSERT_TRUE(layOut(rows));
        showBoardScene();
        advance(3.0);
        kiln::Image image;
        const std::filesystem::path file = _folder.path() / ("farm_season_" + std::to_string(season) + ".png");
        ASSERT_TRUE(screenshot(file, image));
        // The top of the barley piece at (0, 5), where winter lays its snow.
        Board* board = _scene->GetBoard();
        const kiln::Vec2 top = board->convertToWorldSpace(board->GetCellPosition(0, 5) + kiln::Vec2(0, 84));
        (season == 2 ? summer : winter) = pixelAt(image, top);
        kiln::Director::getInstance()->replaceScene(kiln::Scene::create());
        advance(0.5);
    }
    for (int k = 0; k < 3; ++k)
        EXPECT_GT(winter[static_cast<size_t>(k)], 220) << "snow on the piece in winter, channel " << k;
    EXPECT_LT(std::min({summer[0], summer[1], summer[2]}), 200) << "no snow in summer";
}

// The piece at a cell: its motif's colours around the cell's centre, not
// only its plate's, which shows at the plate's rim.
TEST_F(BoardScreenshotTest, TheMineAndTheSeaShowTheirPiecesOnTheirPlates)
{
    for (const int boardType : {2, 3}) {
        auto* scene = dynamic_cast<BoardScene*>(BoardEntryStandIn::createForMainMenu(boardType + 2, 1));
        ASSERT_NE(scene, nullptr);
        returnsToPlainScene(scene);
        showBoardScene();
        advance(4.0);
        kiln::Image image;
        const std::filesystem::path file = _folder.path() / ("board_" + std::to_string(boardType) + ".png");
        ASSERT_TRUE(screenshot(file, image));
        Board* board = scene->GetBoard();
        int differing = 0, pieces = 0;
        for (int c = 0; c < board->GetColumnCount(); ++c)
            for (int r = 0; r < board->GetRowCount(); ++r) {
                Puzzle* piece = board->GetPuzzle(c, r);
                if (!piece || piece->GetPuzzleId() == 38) // the ship has no plate
                    continue;
                ++pieces;
                const kiln::Vec2 cell = board->GetCellPosition(c, r);
                const auto rim = pixelAt(image, board->convertToWorldSpace(cell + kiln::Vec2(-40, 8)));
                int change = 0;
                for (const float dx : {-16.0f, 0.0f, 16.0f})
                    for (const float dy : {32.0f, 48.0f, 64.0f}) {
                        const auto at = pixelAt(image, board->convertToWorldSpace(cell + kiln::Vec2(dx, dy)));
                        int d = 0;
                        for (size_t k = 0; k < 3; ++k)
                            d += std::abs(at[k] - rim[k]);
                        change = std::max(change, d);
                    }
                differing += change > 90 ? 1 : 0;
            }
        ASSERT_GT(pieces, 30);
        EXPECT_GE(differing * 10, pieces * 9) << "board " << boardType << ": " << differing << " of " << pieces
                                              << " pieces stand out from their plates";
        kiln::Director::getInstance()->replaceScene(kiln::Scene::create());
        advance(0.5);
    }
}

} // namespace
} // namespace boardscenetest
