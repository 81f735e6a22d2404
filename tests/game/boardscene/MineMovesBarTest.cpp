// The enter-mine popup's moves bar: tiles of ten moves split by the mine's
// tiers, the fill, the boundaries it lights and the start tier moving deeper.
#include "BoardScene/MineMovesBar.h"
#include "BoardSceneFixture.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"

namespace boardscenetest {
namespace {

// Ends are counted in tiles of ten moves. Each open tier but the last ends at the running sum of
// the costs, and the last one takes what is left: costs of 30 with three tiers open and 100 moves
// give 3, 6 and 10. An end that would fall on the bar's own end is not repeated, so 60 moves give
// 3 and 6 even with four tiers open.
TEST(MineMovesBarTiersTest, SegmentsEndWhereTheNextTierIsUnlocked)
{
    struct Case {
        const char* what;
        int maximum;
        std::array<int, 4> costs;
        std::array<int, 4> unlocked;
        // The last entry is the bar's length in whole tiles, rounded down: 95 moves give 9 and 7
        // moves give 0.
        std::vector<int> ends;
    };
    const std::vector<Case> cases = {
        {"tiers 1 and 2 open, 3 locked", 100, {30, 30, 30, 30}, {1, 1, 1, 0}, {3, 6, 10}},
        {"every tier open", 100, {30, 30, 30, 30}, {1, 1, 1, 1}, {3, 6, 9, 10}},
        {"only the first tier", 100, {30, 30, 30, 30}, {1, 0, 0, 0}, {10}},
        {"no boundary at the bar's end", 60, {30, 30, 30, 30}, {1, 1, 1, 1}, {3, 6}},
        {"a maximum that is no multiple of ten", 95, {40, 40, 40, 40}, {1, 1, 1, 1}, {4, 8, 9}},
        {"a maximum below ten", 7, {30, 30, 30, 30}, {1, 1, 1, 1}, {0}},
        {"a maximum of 0", 0, {0, 0, 0, 0}, {1, 0, 0, 0}, {0}},
        {"a cost of less than ten ends after one tile", 50, {5, 20, 20, 20}, {1, 1, 0, 0}, {1, 5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MineMovesBar::ComputeTierEnds(c.maximum, c.costs, c.unlocked), c.ends) << c.what;
}

// Builds a moves bar straight from hand-made mine settings, without entering a mine. The fixture
// owns the rules and the settings, so they outlive makeBar and stay valid while a test works with
// the bar.
class MineMovesBarTest : public BoardSceneFixture {
protected:
    MineMovesBar* makeBar(int maximum, std::array<int, 4> costs, std::array<int, 4> unlocked)
    {
        _mineRules = std::make_unique<VillageRules>(nullptr, 1);
        _mine = std::make_unique<MineBoardSettings>();
        // The settings are filled in before the bar is created, since the tests read its tiles and
        // tiers with no set-up call in between.
        _mine->Moves = maximum;
        _mine->TierCost = costs;
        _mine->TierUnlocked = unlocked;
        _mineRules->Mine = _mine.get();
        kiln::Scene* scene = kiln::Scene::create();
        kiln::Director::getInstance()->runWithScene(scene);
        MineMovesBar* bar = MineMovesBar::create(_mineRules.get(), 529);
        scene->addChild(bar);
        frame();
        return bar;
    }
    std::unique_ptr<VillageRules> _mineRules;
    std::unique_ptr<MineBoardSettings> _mine;
};

TEST_F(MineMovesBarTest, FillsTileByTileLightsBoundariesAndStopsAtTheMaximum)
{
    MineMovesBar* bar = makeBar(100, {30, 30, 30, 30}, {1, 1, 1, 0});
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetTiles().size(), 10u);
    EXPECT_EQ(bar->GetTierEnds(), (std::vector<int>{3, 6, 10}));
    // Three tiers have two boundaries between them; the end at tile 10 closes the bar and is not
    // counted.
    EXPECT_EQ(bar->GetBoundaryCount(), 2u);
    EXPECT_EQ(bar->GetTierCount(), 3);

    // The total, the reached boundaries and the tiles' percentages are final as soon as the call
    // returns. The shown count and the busy state need time, which is why they are checked after
    // the advance.
    ASSERT_TRUE(bar->AddMoves(35));
    EXPECT_FALSE(bar->AddMoves(5)) << "a second fill while the first runs adds nothing";
    EXPECT_EQ(bar->GetMoves(), 35);
    EXPECT_EQ(bar->GetReachedBoundaries(), 1) << "the fill reached tile 3";
    EXPECT_FLOAT_EQ(bar->GetTiles()[2]->GetPercentage(), 100.0f);
    // 35 moves fill three tiles and half of the fourth.
    EXPECT_FLOAT_EQ(bar->GetTiles()[3]->GetPercentage(), 50.0f);
    advance(0.5);
    EXPECT_FALSE(bar->IsBusy());
    EXPECT_FLOAT_EQ(bar->GetShownCount(), 35.0f);
    EXPECT_TRUE(bar->HasPassedTenLook());

    // 65 moves still fit on top of the 35, so a request for 100 is cut down and succeeds. False is
    // returned when nothing at all can be added.
    EXPECT_TRUE(bar->AddMoves(100)) << "fewer moves than asked still fit";
    EXPECT_EQ(bar->GetMoves(), 100);
    EXPECT_EQ(bar->GetReachedBoundaries(), 2);
    advance(1.0);
    EXPECT_FALSE(bar->AddMoves(1)) << "the maximum is reached";
}

TEST_F(MineMovesBarTest, AMaximumThatIsNoMultipleOfTenNeverFillsPastTheLastTile)
{
    MineMovesBar* bar = makeBar(95, {40, 40, 40, 40}, {1, 1, 1, 1});
    // 95 moves make nine whole tiles, which hold 90. The last five moves count towards the total
    // but have no tile to show them.
    ASSERT_EQ(bar->GetTiles().size(), 9u);
    EXPECT_TRUE(bar->AddMoves(200));
    EXPECT_EQ(bar->GetMoves(), 95);
    advance(1.5);
    EXPECT_FALSE(bar->AddMoves(1));
    for (MineMovesTile* tile : bar->GetTiles())
        EXPECT_FLOAT_EQ(tile->GetPercentage(), 100.0f);
}

TEST_F(MineMovesBarTest, TheStartTierMovesDeeperWhileTiersAreLeft)
{
    MineMovesBar* bar = makeBar(100, {30, 30, 30, 30}, {1, 1, 1, 0});
    EXPECT_TRUE(bar->CanUnlockNextTier());
    // 40 moves reach into tile 4, past the boundary at 3 and short of the one at 6.
    ASSERT_TRUE(bar->AddMoves(40));
    advance(0.6);
    // The start tier and the boundaries change within the call, while the icon takes time and
    // refuses a second unlock until it is done.
    ASSERT_TRUE(bar->UnlockNextTier());
    EXPECT_FALSE(bar->UnlockNextTier()) << "busy while the icon changes";
    EXPECT_EQ(bar->GetStartTier(), 1);
    // The remaining boundaries stand three tiles further left; the one now
    // below the moves taken is reached at once.
    EXPECT_EQ(bar->GetTierEnds(), (std::vector<int>{0, 3, 10}));
    // The ends went from 3, 6, 10 to 0, 3, 10: the boundaries drop by the three tiles of the
    // skipped tier and the bar's end stays. Four filled tiles now cover both boundaries, where
    // before they covered one.
    EXPECT_EQ(bar->GetReachedBoundaries(), 2);
    advance(1.0);
    EXPECT_TRUE(bar->CanUnlockNextTier());
    ASSERT_TRUE(bar->UnlockNextTier());
    advance(1.0);
    EXPECT_EQ(bar->GetStartTier(), 2);
    EXPECT_FALSE(bar->CanUnlockNextTier()) << "three tiers: start tier 2 is the deepest";
    // Enough time has passed for the icon to finish, so this refusal comes from the tier limit and
    // not from the bar being busy.
    EXPECT_FALSE(bar->UnlockNextTier());
}

TEST_F(MineMovesBarTest, TheTierIconShowsTheStartTiersPicture)
{
    MineMovesBar* bar = makeBar(100, {30, 30, 30, 30}, {1, 1, 1, 0});
    bar->setPosition(40, 200);
    // The icon is looked up anew on each call, so no sprite pointer is kept across an unlock.
    const auto iconOf = [bar] { return dynamic_cast<kiln::Sprite*>(bar->GetTierIcon()->getChildByTag(111)); };
    // Frames of one sheet share a texture, so the rectangle must match as well. A missing sprite
    // or an unknown frame name counts as not shown.
    const auto shows = [](const kiln::Sprite* sprite, const char* name) {
        kiln::SpriteFrame* frame = kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        return sprite && frame && sprite->getTexture() == frame->getTexture() &&
               sprite->getTextureRect().equals(frame->getRect());
    };
    // Beside the icon's tally marks, the disc's own colour.
    const auto discColour = [this, &iconOf] {
        kiln::Sprite* icon = iconOf();
        const kiln::Size size = icon->getContentSize();
        // The sample is taken 22% of the way in from the icon's left edge at half its height, then
        // turned into world coordinates for the pixel read.
        const kiln::Vec2 at = icon->convertToWorldSpace(kiln::Vec2(size.width * 0.22f, size.height / 2));
        const std::vector<testsupport::Pixel> pixels = pixelsOfNextFrame({{static_cast<int>(at.x), static_cast<int>(at.y)}});
        return pixels.empty() ? testsupport::Pixel{} : pixels[0];
    };
    ASSERT_TRUE(shows(iconOf(), "progress_bar_resource_01.png"));
    ASSERT_TRUE(shows(dynamic_cast<kiln::Sprite*>(bar->GetTierIcon()->getChildByTag(112)),
                      "progress_bar_resource_bg.png"));
    const testsupport::Pixel first = discColour();
    EXPECT_GT(first[0], first[2]) << "the first tier's disc is earth brown";

    ASSERT_TRUE(bar->UnlockNextTier());
    advance(1.0);
    EXPECT_TRUE(shows(iconOf(), "progress_bar_resource_02.png")) << "start tier 1 shows picture 2";
    const testsupport::Pixel second = discColour();
    EXPECT_GT(second[2], second[0]) << "the second tier's disc is slate blue";
}

// The enter-mine popup may be the first thing of a launch to show the
// pieces (a player who goes straight to the mine after Continue): the
// markers at the tiers' boundaries show their pieces all the same, not the
// placeholder of a sheet no board has loaded yet.
TEST_F(MineMovesBarTest, TheBoundaryMarkersShowTheirPiecesBeforeAnyBoardLoadedTheirSheet)
{
    kiln::SpriteFrameCache* frames = kiln::SpriteFrameCache::getInstance();
    // The frame cache is shared by the whole process, so a test that ran earlier may have loaded
    // this sheet. Dropping its frames restores the state of a fresh launch.
    frames->removeSpriteFramesFromFile("Atlases/board.plist");
    PuzzleDefinition* ore = DefinitionsManager::getInstance()->GetPuzzleDefinition(17);
    ASSERT_NE(ore, nullptr);
    ASSERT_EQ(frames->getSpriteFrameByName(ore->imageName), nullptr) << "no board has loaded its sheet";
    // The capture must surround makeBar, because a missing frame is reported on standard output
    // while the bar is being built.
    testing::internal::CaptureStdout();
    MineMovesBar* bar = makeBar(100, {30, 30, 30, 30}, {1, 1, 1, 0});
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_GE(bar->GetBoundaryCount(), 1u);
    EXPECT_EQ(log.find("no sprite frame"), std::string::npos) << "a marker shows the placeholder:\n" << log;
    auto* icon = dynamic_cast<kiln::Sprite*>(bar->GetUpperMarker(0)->getChildByTag(111));
    ASSERT_NE(icon, nullptr);
    kiln::SpriteFrame* piece = frames->getSpriteFrameByName(ore->imageName);
    ASSERT_NE(piece, nullptr) << "the bar loads the pieces' sheet";
    // A placeholder would have a texture of its own, so sharing the sheet's texture shows that the
    // marker found its piece.
    EXPECT_EQ(icon->getTexture(), piece->getTexture()) << "the marker's piece comes from the pieces' sheet";
}

TEST_F(MineMovesBarTest, WithoutMineSettingsEveryCallIsRefused)
{
    kiln::Scene* scene = kiln::Scene::create();
    kiln::Director::getInstance()->runWithScene(scene);
    // The bar is created by hand because makeBar always supplies mine settings. Without rules
    // there is still a bar, but it has no tiles and answers false to both calls.
    MineMovesBar* bar = MineMovesBar::create(nullptr, 529);
    ASSERT_NE(bar, nullptr);
    scene->addChild(bar);
    EXPECT_TRUE(bar->GetTiles().empty());
    EXPECT_FALSE(bar->AddMoves(10));
    EXPECT_FALSE(bar->UnlockNextTier());
}

} // namespace
} // namespace boardscenetest
