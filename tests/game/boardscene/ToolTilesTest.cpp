// The tools in a board's side panel as the player sees them on a farm, a
// mine and a sea entered from the main menu, with the sheets the game loads:
// every tool's picture lies inside its tile, and the screenshot, read back,
// shows nothing of it past the tile's edge.
#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "App/DesignResolution.h"
#include "App/Loading.h"
#include "BoardScene/BoardInventoryNode.h"
#include "BoardSceneFixture.h"
#include "UI/EntityTableCell.h"
#include "UI/MWScale9Node.h"
#include "game/support/PixelsOfNextFrame.h"

namespace boardscenetest {
namespace tool_tiles {

struct Screen {
    int width;
    int height;
};

// Board kind, screen in points.
using TilesCase = std::tuple<int, Screen>;

kiln::Rect worldBox(kiln::Node* node)
{
    const kiln::Size size = node->getContentSize();
    const kiln::Vec2 a = node->convertToWorldSpace(kiln::Vec2::ZERO);
    const kiln::Vec2 b = node->convertToWorldSpace(kiln::Vec2(size.width, size.height));
    return kiln::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

class ToolTilesTest : public BoardSceneFixture, public testing::WithParamInterface<TilesCase> {
protected:
    void SetUp() override
    {
        _windowWidth = std::get<1>(GetParam()).width;
        _windowHeight = std::get<1>(GetParam()).height;
        BoardSceneFixture::SetUp();
        // A player who has met the clover: its unlock opens the tools the
        // side panel lists (the clover's own unlock actions), as on the
        // first village's farm.
        Profile::getInstance()->UnlockPuzzle(1, true);
        DesignResolution::Apply();
        Loading::LoadGlobalAtlases();
        Loading::LoadAdditionalAtlases();
    }
    void TearDown() override
    {
        Loading::mbAdditionalAtlasesLoaded = false;
        BoardSceneFixture::TearDown();
    }
};

TEST_P(ToolTilesTest, EveryToolsPictureLiesInsideItsTile)
{
    BoardScene* scene = enterFromMenu(std::get<0>(GetParam()));
    ASSERT_NE(scene, nullptr);
    advance(2.0);
    BoardInventoryNode* inventory = scene->GetInventory();
    ASSERT_NE(inventory, nullptr);
    ASSERT_FALSE(inventory->GetTools().empty()) << "the board lists tools";
    const float perPoint = static_cast<float>(_eaglView->getWindow().drawableSize().width) /
                           kiln::Director::getInstance()->getWinSize().width;
    size_t looked = 0;
    for (size_t i = 0; i < inventory->GetTools().size(); ++i) {
        EntityTableCell* cell = inventory->GetToolCell(static_cast<int>(i));
        if (!cell)
            continue; // scrolled out of the list
        ++looked;
        const std::string name = inventory->GetTools()[i]->nameKey;
        SCOPED_TRACE(name);
        ASSERT_NE(cell->GetTile(), nullptr);
        ASSERT_NE(cell->GetIcon(), nullptr);
        const kiln::Rect tile = worldBox(cell->GetTile());
        const kiln::Rect icon = worldBox(cell->GetIcon());
        EXPECT_GE(icon.getMinX(), tile.getMinX() - 0.5f) << "the picture reaches past the tile's left";
        EXPECT_LE(icon.getMaxX(), tile.getMaxX() + 0.5f) << "the picture reaches past the tile's right";
        EXPECT_GE(icon.getMinY(), tile.getMinY() - 0.5f) << "the picture reaches past the tile's bottom";
        EXPECT_LE(icon.getMaxY(), tile.getMaxY() + 0.5f) << "the picture reaches past the tile's top";

        // Read back: a ring of points just outside the tile looks the same
        // with the picture shown and hidden.
        std::vector<kiln::Vec2> ring;
        for (float t = 0.1f; t < 0.95f; t += 0.1f) {
            ring.emplace_back(tile.getMinX() + t * tile.size.width, tile.getMinY() - 2);
            ring.emplace_back(tile.getMinX() + t * tile.size.width, tile.getMaxY() + 2);
            ring.emplace_back(tile.getMinX() - 2, tile.getMinY() + t * tile.size.height);
            ring.emplace_back(tile.getMaxX() + 2, tile.getMinY() + t * tile.size.height);
        }
        for (kiln::Vec2& point : ring)
            point = point * perPoint;
        const auto shown = gametest::pixelsOfNextFrame(_eaglView->getWindow(), ring, [this] { frame(1e-6); });
        cell->GetIcon()->setVisible(false);
        const auto hidden = gametest::pixelsOfNextFrame(_eaglView->getWindow(), ring, [this] { frame(1e-6); });
        cell->GetIcon()->setVisible(true);
        ASSERT_EQ(shown.size(), ring.size());
        ASSERT_EQ(hidden.size(), ring.size());
        int past = 0;
        for (size_t p = 0; p < ring.size(); ++p)
            past += shown[p] != hidden[p] ? 1 : 0;
        EXPECT_EQ(past, 0) << "of " << ring.size() << " points round the tile, the picture is seen past its edge";
    }
    EXPECT_GE(looked, std::min<size_t>(inventory->GetTools().size(), 2)) << "the panel shows its first row of tools";
}

std::string caseName(const testing::TestParamInfo<TilesCase>& info)
{
    const char* boards[] = {"", "Farm", "Mine", "Sea"};
    const auto [boardType, screen] = info.param;
    return std::string(boards[boardType]) + "At" + std::to_string(screen.width) + "x" + std::to_string(screen.height);
}

INSTANTIATE_TEST_SUITE_P(Boards, ToolTilesTest,
                         testing::Values(TilesCase{1, {960, 640}}, TilesCase{2, {960, 640}}, TilesCase{3, {960, 640}},
                                         TilesCase{1, {1024, 768}}),
                         caseName);

} // namespace tool_tiles
} // namespace boardscenetest
