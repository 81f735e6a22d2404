// The sea's next-collectible bubble in its telescope: the view and the brass
// ring drawn round the piece, and the ship pictures a sea goal names.
#include "BoardSceneFixture.h"

#include "BoardScene/NextCollectibleBubble.h"
#include "kiln/2d/Scene.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"

namespace boardscenetest {
namespace {

bool shows(const kiln::Node* node, const std::string& name)
{
    auto* sprite = dynamic_cast<const kiln::Sprite*>(node);
    kiln::SpriteFrame* frame = kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    return sprite && frame && sprite->getTexture() == frame->getTexture() &&
           sprite->getTextureRect().equals(frame->getRect());
}

class NextCollectibleTelescopeTest : public BoardSceneFixture {
protected:
    void expectAChestTouchedAloneShows(BoardScene* scene, int chest, const std::string& opener, const char* what);
};

TEST_F(NextCollectibleTelescopeTest, TheSeaBubbleIsATelescopeRoundThePiece)
{
    // The farm's pieces, active: the first that leads on to a next
    // collectible will do.
    farmRules({5, 0, 0, 0});
    NextCollectibleBubble* bubble = nullptr;
    for (int id = 1; id < 100 && !bubble; ++id)
        bubble = NextCollectibleBubble::create(nullptr, id, 4);
    ASSERT_NE(bubble, nullptr);
    ASSERT_TRUE(shows(bubble->GetBody(), "sea_puzzle_telescope_02.png"));
    EXPECT_FALSE(bubble->GetTail()->isVisible());
    kiln::Node* ring = nullptr;
    for (kiln::Node* child : bubble->GetBody()->getChildren())
        if (shows(child, "sea_puzzle_telescope_01.png"))
            ring = child;
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->getLocalZOrder(), 3) << "the ring lies over the piece";

    kiln::Scene* scene = kiln::Scene::create();
    scene->addChild(bubble);
    bubble->setPosition(300, 300);
    kiln::Director::getInstance()->runWithScene(scene);
    frame();
    const kiln::Size body = bubble->GetBody()->getContentSize();
    const kiln::Vec2 centre = bubble->GetBody()->convertToWorldSpace(kiln::Vec2(body.width / 2, body.height / 2));
    const float rim = body.width / 2 * 0.88f;
    const std::vector<testsupport::Pixel> pixels = pixelsOfNextFrame({
        {static_cast<int>(centre.x), static_cast<int>(centre.y + rim)},
        {static_cast<int>(centre.x - 0.6f * rim), static_cast<int>(centre.y - 0.5f * rim)},
    });
    ASSERT_EQ(pixels.size(), 2u);
    EXPECT_GT(pixels[0][0], pixels[0][2] + 50) << "the brass ring";
    EXPECT_GT(pixels[1][2], pixels[1][0] + 40) << "the sea seen through the glass";
}

TEST_F(NextCollectibleTelescopeTest, ShipPicturesByLevelAreTheBoardsOwn)
{
    for (const auto& [level, name] : std::vector<std::pair<int, std::string>>{
             {1, "sea_puzzle_ship_01_04.png"}, {9, "sea_puzzle_ship_09_04.png"},
             {10, "sea_puzzle_ship_10_04.png"}, {12, "sea_puzzle_ship_12_04.png"}})
        EXPECT_EQ(NextCollectibleBubble::ShipImageName(level), name) << level;
    // The levels our content sails have their picture in the board's sheet.
    kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/board.plist");
    for (int level : {1, 2, 3, 11, 12})
        EXPECT_NE(kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName(
                      NextCollectibleBubble::ShipImageName(level)),
                  nullptr)
            << level;
}

bool showsAnywhere(kiln::Node* node, const std::string& name)
{
    if (shows(node, name))
        return true;
    for (kiln::Node* child : node->getChildren())
        if (showsAnywhere(child, name))
            return true;
    return false;
}

// A chest touched alone starts its one-piece chain: the bubble pairs what
// opens the chest with it (a chest is no kind a chain collects from itself,
// yet its touch starts the chain that shows the bubble); lifted there, the
// touch is no move and the chest stays.
void NextCollectibleTelescopeTest::expectAChestTouchedAloneShows(BoardScene* scene, int chest,
                                                                 const std::string& opener, const char* what)
{
    ASSERT_NE(scene, nullptr);
    Board* board = scene->GetBoard();
    ASSERT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    press(2, 3);
    frame();
    ASSERT_EQ(board->GetChain().size(), 1u) << "the chest's touch starts its chain";
    NextCollectibleBubble* bubble = scene->GetNextCollectibleBubble();
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->GetType(), 3);
    EXPECT_TRUE(showsAnywhere(bubble->GetBody(), opener)) << what;
    const int used = scene->GetTimeFlowBar()->GetMovesUsed();
    release(2, 3);
    advance(2.0);
    EXPECT_TRUE(board->GetChain().empty());
    EXPECT_EQ(scene->GetTimeFlowBar()->GetMovesUsed(), used) << "a chest alone is no move";
    ASSERT_NE(board->GetPuzzle(2, 3), nullptr);
    EXPECT_EQ(board->GetPuzzle(2, 3)->GetPuzzleId(), chest) << "and the chest stays";
}

// At sea the ship opens a chest: its picture, by the ship's level.
TEST_F(NextCollectibleTelescopeTest, AChestTouchedAloneAtSeaShowsTheShipThatOpensIt)
{
    BoardScene* scene = enterSea({
        "28 23 28 23 28 23",
        "23 28 23 28 23 28",
        "28 23 113 23 28 23",
        "23 28 23 28 23 28",
        "28 23 28 23 28 23",
        "38 28 23 28 23 28",
    });
    expectAChestTouchedAloneShows(scene, 113, NextCollectibleBubble::ShipImageName(_sea->ShipLevel),
                                  "the ship beside the chest");
}

// On the fields a map opens a chest: the chest's id less 18 (the clover
// field's map, 85, opens chest 103).
TEST_F(NextCollectibleTelescopeTest, AChestTouchedAloneOnTheFieldsShowsTheMapThatOpensIt)
{
    VillageRules* rules = farmRules({20, 0, 0, 0}, {1, 2, 3, 5, 85, 103});
    BoardScene* scene = enter(rules, 1, {
        "1 2 1 2 1 2",
        "2 1 2 1 2 1",
        "1 2 103 2 1 2",
        "2 1 2 1 2 1",
        "1 2 1 2 1 2",
        "85 1 2 1 2 1",
    });
    PuzzleDefinition* map = DefinitionsManager::getInstance()->GetPuzzleDefinition(85);
    ASSERT_NE(map, nullptr);
    expectAChestTouchedAloneShows(scene, 103, map->imageName, "the map beside the chest");
}

} // namespace
} // namespace boardscenetest
