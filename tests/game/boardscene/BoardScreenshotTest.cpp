// Screenshots of the boards, saved as marlwick2 --screenshot saves them and
// read back: the farm's seasonal pieces in summer and under winter's snow,
// the mine's and the sea's pieces drawn as themselves on their plates, and
// the mine a tier deeper.
#include <filesystem>
#include <set>

#include "Animation/SamAnimNode.h"
#include "App/Loading.h"
#include "Village/VillageScene.h"
#include "BoardSceneFixture.h"
#include "Data/DefinitionsManager.h"
#include "Data/VillageDefinition.h"
#include "game/support/PicturePixels.h"
#include "game/support/SaveNextFrame.h"
#include "kiln/platform/Image.h"
#include "support/TempDir.h"

namespace boardscenetest {
namespace {

using gametest::pixelAt;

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

    // The scene shown for a few seconds, its first visit's lessons read and
    // closed (the sea's dims the board while it shows), then saved and read
    // back.
    bool showAndScreenshot(BoardScene* scene, const std::string& name, kiln::Image& image)
    {
        holdScene(scene);
        showBoardScene();
        advance(4.0);
        // One lesson may lead to the next (the mine's first visit says its
        // lines, then the fields' popup shows).
        for (int i = 0; i < 3; ++i) {
            letTheTutorialPass(scene);
            advance(1.0);
        }
        return screenshot(_folder.path() / name, image);
    }

    // The piece at a cell: its motif's colours around the cell's centre, not
    // only its plate's, which shows at the plate's rim.
    static void expectPiecesOnTheirPlates(const kiln::Image& image, Board* board, const std::string& what)
    {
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
        ASSERT_GT(pieces, 30) << what;
        EXPECT_GE(differing * 10, pieces * 9)
            << what << ": " << differing << " of " << pieces << " pieces stand out from their plates";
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
        ASSERT_TRUE(holdScene(BoardScene::createWithRules(1, -1, seasonalFarmRules(), -1)));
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

TEST_F(BoardScreenshotTest, TheMineAndTheSeaShowTheirPiecesOnTheirPlates)
{
    for (const int boardType : {2, 3}) {
        auto* scene = dynamic_cast<BoardScene*>(VillageScene::createForMainMenu(1, boardType));
        ASSERT_NE(scene, nullptr);
        kiln::Image image;
        ASSERT_TRUE(showAndScreenshot(scene, "board_" + std::to_string(boardType) + ".png", image));
        expectPiecesOnTheirPlates(image, scene->GetBoard(), "board " + std::to_string(boardType));
        kiln::Director::getInstance()->replaceScene(kiln::Scene::create());
        advance(0.5);
    }
}

// The mole is animated: its animation draws the board sheet's picture of it
// on its plate, where the still picture stood.
TEST_F(BoardScreenshotTest, TheMinesAnimatedMolesStandOnTheirPlates)
{
    auto* scene = dynamic_cast<BoardScene*>(VillageScene::createForMainMenu(1, 2));
    ASSERT_NE(scene, nullptr);
    holdScene(scene);
    showBoardScene();
    advance(4.0);
    Board* board = scene->GetBoard();
    std::vector<std::string> lines;
    for (int r = board->GetRowCount() - 1; r >= 0; --r) {
        std::string line;
        for (int c = 0; c < board->GetColumnCount(); ++c)
            line += (c + r) % 3 == 0 ? "81 " : (c + r) % 2 == 0 ? "13 " : "14 ";
        lines.push_back(line);
    }
    ASSERT_TRUE(layOut(lines));
    advance(1.0);
    ASSERT_GT(board->CountPuzzlesOfKind(81), 10);
    ASSERT_NE(dynamic_cast<SamAnim::SamAnimNode*>(board->GetPuzzlesOfKind(81).front()->GetImage()), nullptr);
    kiln::Image image;
    ASSERT_TRUE(screenshot(_folder.path() / "mine_moles.png", image));
    expectPiecesOnTheirPlates(image, board, "moles");
}

// A visit that starts a tier deeper: the bar names that tier, the board
// draws that tier's kinds, each drawn as itself on its plate.
TEST_F(BoardScreenshotTest, TheMineInItsFirstAndSecondTiersDrawsEachTiersPieces)
{
    VillageDefinition* village = DefinitionsManager::getInstance()->GetVillageDefinition(1);
    ASSERT_TRUE(village && village->Mine());
    MineBoardSettings* mine = village->Mine();
    const MineBoardSettings kept = *mine;
    mine->TierUnlocked[1] = 1;
    std::array<std::set<int>, 2> kinds;
    for (const int tier : {0, 1}) {
        mine->VisitValue = tier;
        // A new visit, not the return to the board left before.
        Profile::getInstance()->CurrentBoard = -1;
        auto* scene = dynamic_cast<BoardScene*>(VillageScene::createForMainMenu(1, 2));
        ASSERT_NE(scene, nullptr);
        kiln::Image image;
        ASSERT_TRUE(showAndScreenshot(scene, "mine_tier_" + std::to_string(tier + 1) + ".png", image));
        EXPECT_EQ(scene->GetTimeFlowBar()->GetCurrentSeason(), tier + 1);
        expectPiecesOnTheirPlates(image, scene->GetBoard(), "mine tier " + std::to_string(tier + 1));
        Board* board = scene->GetBoard();
        for (int c = 0; c < board->GetColumnCount(); ++c)
            for (int r = 0; r < board->GetRowCount(); ++r)
                if (Puzzle* piece = board->GetPuzzle(c, r))
                    kinds[static_cast<size_t>(tier)].insert(piece->GetPuzzleId());
        kiln::Director::getInstance()->replaceScene(kiln::Scene::create());
        advance(0.5);
    }
    *mine = kept;
    EXPECT_NE(kinds[0], kinds[1]) << "the deeper tier draws kinds of its own";
}

} // namespace
} // namespace boardscenetest
