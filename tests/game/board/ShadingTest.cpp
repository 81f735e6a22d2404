// The board's shading: the backdrop (and the sea's frame) darkens while a
// chain is drawn, a tool waits for its targets or the final choice runs, and
// comes back when the finger lets go; read back from the drawn frame where it
// matters, since a program switch alone showed nothing (the dimming colour
// was never set for nodes without a lit state).
#include "SeaBoardFixture.h"
#include "ToolAndObstacleFixture.h"

#include "Board/ToolAwaitingAction.h"
#include "Data/EntityDefinition.h"
#include "UI/ShaderCache.h"
#include "kiln/renderer/GLProgramCache.h"
#include "rendering/Pixels.h"

using boardtest::FarmRuleFixture;
using boardtest::SeaBoardFixture;

namespace {

kiln::GLProgram* program(const char* name)
{
    return kiln::GLProgramCache::getInstance()->getGLProgram(name);
}

kiln::GLProgram* shaded()
{
    return program("OverlayPuzzleShader");
}

kiln::GLProgram* plain()
{
    return program("ShaderPositionTextureColor_noMVP");
}

int brightness(const testsupport::Pixel& pixel)
{
    return int(pixel[0]) + pixel[1] + pixel[2];
}

} // namespace

class ShadingTest : public FarmRuleFixture {
protected:
    void SetUp() override
    {
        FarmRuleFixture::SetUp();
        ShaderCache::create();
    }
    void TearDown() override
    {
        ShaderCache::destroy();
        FarmRuleFixture::TearDown();
    }
    kiln::GLProgram* backdrop() const { return _board->GetBackground()->getGLProgram(); }
};

TEST_F(ShadingTest, AChainDarkensTheBackdropUntilTheFingerLetsGo)
{
    play({
        "1 1 3 3 3",
        "2 5 2 5 2",
        "5 2 5 2 5",
        "2 5 2 5 2",
    });
    ASSERT_NE(_board->GetBackground(), nullptr);
    // Above the pieces and below the frame only the backdrop is drawn.
    const kiln::Vec2 probe = _board->convertToWorldSpace(kiln::Vec2(300, 560));
    const std::array<int, 2> at{static_cast<int>(probe.x), static_cast<int>(probe.y)};
    // And inside a sheaf, which the clovers' chain cannot take.
    const kiln::Vec2 sheaf = cellPoint(3, 0);
    const std::array<int, 2> inSheaf{static_cast<int>(sheaf.x), static_cast<int>(sheaf.y)};
    const std::vector<testsupport::Pixel> before = pixelsOfNextFrame({at, inSheaf});
    ASSERT_GT(brightness(before[0]), 120) << "the backdrop is drawn there";
    ASSERT_GT(brightness(before[1]), 120) << "the sheaf is drawn there";
    EXPECT_EQ(backdrop(), plain());

    down(0, 3);
    EXPECT_TRUE(_board->IsBoardShaded());
    EXPECT_EQ(backdrop(), shaded());
    ASSERT_EQ(_board->GetPuzzle(3, 0)->GetVisualState(), Puzzle::Dimmed);
    const std::vector<testsupport::Pixel> during = pixelsOfNextFrame({at, inSheaf});
    EXPECT_LT(brightness(during[0]) * 2, brightness(before[0])) << "the backdrop visibly darker while the chain is drawn";
    EXPECT_LT(brightness(during[1]) * 2, brightness(before[1])) << "and so is the piece it cannot take";

    moveTo(1, 3);
    up(1, 3); // too short: cancelled, the board as it was
    EXPECT_FALSE(_board->IsBoardShaded());
    EXPECT_EQ(backdrop(), plain());
    EXPECT_EQ(pixelsOfNextFrame({at, inSheaf}), before);

    // A touch beside the pieces starts no chain and darkens nothing.
    touch(&kiln::GLViewProtocol::handleTouchesBegin, probe);
    EXPECT_FALSE(_board->IsBoardShaded());
    touch(&kiln::GLViewProtocol::handleTouchesEnd, probe);
}

TEST_F(ShadingTest, AToolDarkensTheBackdropUntilItIsUsedOrPutBack)
{
    play({
        "1 1 1 3 3",
        "3 5 3 3 3",
        "3 3 3 2 3",
        "3 3 3 3 3",
    });
    const ActionData record(AwaitingAction::kSwitchCode, 0, 0);
    _board->StartAwaitingAction(&record);
    EXPECT_EQ(backdrop(), shaded()) << "offered";
    _board->CancelAwaitingAction();
    EXPECT_EQ(backdrop(), plain()) << "put back";

    _board->StartAwaitingAction(&record);
    EXPECT_EQ(backdrop(), shaded());
    for (auto [c, r] : {std::pair{1, 2}, std::pair{3, 1}}) {
        down(c, r);
        up(c, r);
    }
    advance(2.0);
    EXPECT_EQ(kindAt(1, 2), 2) << "the switch ran";
    EXPECT_EQ(backdrop(), plain()) << "used";
}

class ShadingSeaTest : public SeaBoardFixture {
protected:
    void SetUp() override
    {
        SeaBoardFixture::SetUp();
        ShaderCache::create();
        _rules = makeSeaRules(seaKinds(), 8);
        ASSERT_NE(makeSea(_rules.get()), nullptr);
        ASSERT_TRUE(layOutSea({"23 23 23 23 23 33", "23 23 23 23 23 23", "23 23 23 23 23 23",
                               "23 23 23 23 23 23", "121 23 23 23 23 23", "38 28 28 28 28 28"}));
        start();
        ASSERT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    }
    void TearDown() override
    {
        ShaderCache::destroy();
        SeaBoardFixture::TearDown();
    }

    // The backdrop and both halves of the frame, which switch together.
    std::vector<kiln::GLProgram*> looks() const
    {
        std::vector<kiln::GLProgram*> programs{_board->GetBackground()->getGLProgram()};
        for (kiln::Node* half : _board->GetFrame()->getChildren())
            if (half->getTag() == 1253)
                programs.push_back(half->getGLProgram());
        return programs;
    }
    std::vector<kiln::GLProgram*> all(kiln::GLProgram* look) const { return {look, look, look}; }

    std::unique_ptr<VillageRules> _rules;
};

TEST_F(ShadingSeaTest, AVoyageAndALockedShipDarkenTheSeaAndItsFrame)
{
    ASSERT_EQ(looks().size(), 3u) << "the backdrop and two frame halves";
    EXPECT_EQ(looks(), all(plain()));
    down(0, 0);
    EXPECT_EQ(looks(), all(shaded())) << "a voyage is drawn";
    moveTo(1, 0);
    up(1, 0);
    EXPECT_EQ(looks(), all(plain())) << "the finger let go";
    advance(3.0);
    ASSERT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);

    sea()->SetShipLocked(true);
    EXPECT_EQ(looks(), all(shaded())) << "the tutorial's locked ship";
}

TEST_F(ShadingSeaTest, TheFinalChoiceLightsOnlyWhatLiesBesideTheShipAndStaysDarkWhenATouchEnds)
{
    _board->ChangeState(BOARD_STATE_FINAL_COLLECTION);
    ASSERT_TRUE(_board->IsInFinalCollection());
    EXPECT_EQ(looks(), all(shaded()));
    EXPECT_EQ(_board->GetPuzzle(0, 1)->GetVisualState(), Puzzle::Normal) << "the rune beside the ship";
    EXPECT_EQ(_board->GetPuzzle(5, 5)->GetVisualState(), Puzzle::Dimmed) << "a coin out of the ship's reach";
    EXPECT_EQ(ship()->GetVisualState(), Puzzle::Normal);
    down(4, 4);
    up(4, 4);
    EXPECT_EQ(looks(), all(shaded())) << "only the final choice's own end lifts it";
}
