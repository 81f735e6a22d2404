// The chalk line through a chain: segments, caps, stars, dimming, its one
// batch and its sounds.
#include "Board/ChalkLine.h"
#include "BoardFixture.h"
#include "game/uikit/RecordingAudio.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteBatchNode.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"

using boardtest::BoardFixture;

// Fixture for tests that drive a ChalkLine directly, with no board or touches: points are added
// and removed by hand, and the resulting sprites are looked up in the line's batch.
class ChainLineTest : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        // shows() looks frames up by name in this cache, so the atlas has to be loaded before any
        // frame is compared.
        kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/board.plist");
        Puzzle::SetPieceScaleForBoardSize(6);
    }
    // The tests use kind 1 as a farm line and kind 3 as a sea line. Each line stays in the scene
    // until the test ends, so lines made in a loop pile up beside each other; every check reads
    // only its own line.
    ChalkLine* line(int boardKind = 1)
    {
        ChalkLine* made = ChalkLine::createForBoardKind(boardKind);
        _scene->addChild(made);
        return made;
    }
    // Gives null when no child carries the tag, which is how the tests tell that a cap is absent.
    static kiln::Sprite* tagged(ChalkLine* l, int tag)
    {
        return dynamic_cast<kiln::Sprite*>(l->GetBatch()->getChildByTag(tag));
    }
    // Compares only where the two rectangles start in the texture, not their size. A null sprite
    // or an unknown frame name counts as not showing.
    static bool shows(const kiln::Sprite* sprite, const char* frame)
    {
        kiln::SpriteFrame* wanted = kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
        return sprite && wanted && sprite->getTextureRect().origin == wanted->getRect().origin;
    }
};

TEST_F(ChainLineTest, SegmentsTurnTowardsTheNextPieceAndDiagonalsTakeTheLongFrame)
{
    // Angles are compared as plain numbers: a segment to the left must report 270, and -90 would
    // fail although it looks the same.
    struct {
        kiln::Vec2 to;
        float rotation;
        const char* frame;
    } cases[] = {
        {{100, 0}, 90, "line_2.png"},    {{-100, 0}, 270, "line_2.png"},  {{0, 100}, 180, "line_2.png"},
        {{0, -100}, 0, "line_2.png"},    {{100, 100}, 45, "line_3.png"},  {{-100, 100}, 135, "line_3.png"},
        {{100, -100}, -45, "line_3.png"}, {{-100, -100}, -135, "line_3.png"},
    };
    for (const auto& c : cases) {
        ChalkLine* l = line();
        l->AddPoint(kiln::Vec2(300, 300));
        l->AddPoint(kiln::Vec2(300, 300) + c.to);
        ASSERT_EQ(l->GetSegments().size(), 1u);
        const kiln::Sprite* segment = l->GetSegments().front();
        EXPECT_NEAR(segment->getRotation(), c.rotation, 1e-3) << c.to.x << "," << c.to.y;
        EXPECT_TRUE(shows(segment, c.frame)) << c.frame;
        // A segment is centred between its two points: from (300,300) to (400,300) it sits at
        // (350,300).
        EXPECT_EQ(segment->getPosition(), kiln::Vec2(300, 300) + c.to * 0.5f);
    }
}

TEST_F(ChainLineTest, CapsFollowTheEndsAndEveryLineSpriteIsInTheOneBatch)
{
    ChalkLine* l = line();
    ASSERT_NE(l->GetBatch(), nullptr);
    l->AddPoint({100, 100});
    EXPECT_NE(tagged(l, ChalkLine::kStartCapTag), nullptr) << "one piece shows the start cap";
    EXPECT_EQ(tagged(l, ChalkLine::kEndCapTag), nullptr);
    l->AddPoint({200, 100});
    l->AddPoint({300, 100});
    ASSERT_NE(tagged(l, ChalkLine::kEndCapTag), nullptr);
    EXPECT_EQ(tagged(l, ChalkLine::kEndCapTag)->getPosition(), kiln::Vec2(300, 100));
    EXPECT_TRUE(shows(tagged(l, ChalkLine::kStartCapTag), "line_1.png"));
    l->RemoveLastPoint();
    EXPECT_EQ(tagged(l, ChalkLine::kEndCapTag)->getPosition(), kiln::Vec2(200, 100));
    l->RemoveLastPoint();
    // Back at one point, the line has a start but no end.
    EXPECT_EQ(tagged(l, ChalkLine::kEndCapTag), nullptr);
    // Segments, caps and stars are the batch's children only.
    l->SetPointsPerStar(2);
    // This is the second point again, so with a star every two points it earns one at once.
    l->AddPoint({200, 100});
    EXPECT_EQ(l->getChildrenCount(), 1u);
    EXPECT_EQ(l->GetBatch()->getChildrenCount(), 4u) << "segment, two caps, star";

    struct {
        int style;
        const char* segment;
        const char* start;
        const char* end;
    } styles[] = {{0, "line_2.png", "line_1.png", "line_1.png"},
                  {1, "line_dashed_2.png", "line_dashed_1.png", "line_dashed_1.png"},
                  {2, "line_dashed_2.png", "line_dashed_1.png", "line_dashed_4.png"}};
    for (const auto& s : styles) {
        ChalkLine* styled = line();
        // The style is set before the first point, so every sprite of the line is made under it.
        styled->style = s.style;
        styled->AddPoint({100, 100});
        styled->AddPoint({100, 200});
        EXPECT_TRUE(shows(styled->GetSegments().front(), s.segment)) << s.style;
        EXPECT_TRUE(shows(tagged(styled, ChalkLine::kStartCapTag), s.start)) << s.style;
        EXPECT_TRUE(shows(tagged(styled, ChalkLine::kEndCapTag), s.end)) << s.style;
    }
}

TEST_F(ChainLineTest, StarsSitOnEveryNthPointComeAndGoWithTheChainAndSpinOnlyOffTheSea)
{
    uikittest::ScopedRecordingAudio audio({ChalkLine::kChainSound, ChalkLine::kStarSound});
    ChalkLine* l = line(1);
    l->SetPointsPerStar(3);
    for (int i = 0; i < 7; ++i)
        l->AddPoint({100.0f + 100 * i, 100});
    // Star indices count points from 1: the 6th point is the one added with i = 5, at x = 600.
    EXPECT_EQ(l->GetStarIndices(), (std::vector<int>{3, 6}));
    EXPECT_EQ(l->GetStars()[1]->getPosition(), kiln::Vec2(600, 100));
    EXPECT_EQ(audio.count(ChalkLine::kStarSound), 2);
    EXPECT_EQ(audio.count(ChalkLine::kChainSound), 6) << "one per segment";
    EXPECT_NE(l->GetStars()[0]->getNumberOfRunningActions(), 0) << "farm stars spin";
    // Dropping the 7th point leaves both stars, since the second belongs to the 6th.
    l->RemoveLastPoint();
    EXPECT_EQ(l->GetStarCount(), 2u);
    l->RemoveLastPoint();
    EXPECT_EQ(l->GetStarIndices(), (std::vector<int>{3})) << "the 6th point's star went with it";
    l->maxStars = 1;
    // This is the 6th point once more; it would earn a second star if maxStars were not 1.
    l->AddPoint({600, 100});
    EXPECT_EQ(l->GetStarCount(), 1u) << "capped";
    // A value of -1 turns stars off and takes away those already shown, without waiting for the
    // next point.
    l->SetPointsPerStar(-1);
    EXPECT_EQ(l->GetStarCount(), 0u);

    ChalkLine* sea = line(3);
    sea->SetPointsPerStar(2);
    sea->AddPoint({100, 100});
    sea->AddPoint({200, 100});
    ASSERT_EQ(sea->GetStarCount(), 1u);
    EXPECT_EQ(sea->GetStars()[0]->getNumberOfRunningActions(), 0) << "sea stars stand still";
}

TEST_F(ChainLineTest, TheLineIsDimUntilTheChainIsLongEnough)
{
    ChalkLine* l = line();
    l->minLength = 3;
    l->AddPoint({100, 100});
    l->AddPoint({200, 100});
    EXPECT_TRUE(l->IsDimmed());
    EXPECT_EQ(l->GetSegments().front()->getColor(), kiln::Color3B(10, 10, 10));
    EXPECT_EQ(l->GetSegments().front()->getOpacity(), 100);
    l->AddPoint({300, 100});
    EXPECT_FALSE(l->IsDimmed());
    // Reaching the minimum must brighten the sprites drawn earlier too, not just the newest
    // segment, so the whole batch is checked.
    for (kiln::Node* sprite : l->GetBatch()->getChildren()) {
        EXPECT_EQ(sprite->getColor(), kiln::Color3B::WHITE);
        EXPECT_EQ(sprite->getOpacity(), 255);
    }
    // Four points are past the minimum of three, so only forceDim can account for the dimming
    // here.
    l->forceDim = true;
    l->AddPoint({400, 100});
    EXPECT_TRUE(l->IsDimmed());
}

TEST_F(ChainLineTest, TheSeaLoopRunsWhileTheChainChangesAndStopsHalfASecondAfter)
{
    uikittest::ScopedRecordingAudio audio({ChalkLine::kChainSound, ChalkLine::kSeaChainSound});
    ChalkLine* sea = line(3);
    sea->AddPoint({100, 100});
    sea->AddPoint({200, 100});
    EXPECT_TRUE(sea->IsSoundPlaying());
    advance(0.4);
    sea->AddPoint({300, 100});
    advance(0.4);
    // By now 0.8 s have passed since the loop began but only 0.4 s since the last point; the next
    // 0.2 s bring that to 0.6 s and end it.
    EXPECT_TRUE(sea->IsSoundPlaying()) << "each change restarts the half second";
    EXPECT_EQ(audio.count(ChalkLine::kSeaChainSound), 1) << "the loop starts once";
    advance(0.2);
    EXPECT_FALSE(sea->IsSoundPlaying());
    EXPECT_EQ(audio.count(ChalkLine::kChainSound), 0);

    // The ship sails the chain: the line shrinks from its start.
    sea->RemoveFirstPoint();
    EXPECT_EQ(sea->GetPoints().front(), kiln::Vec2(200, 100));
    EXPECT_EQ(tagged(sea, ChalkLine::kStartCapTag)->getPosition(), kiln::Vec2(200, 100));
    // Two points are left before this call and none after it: a lone last point is not kept,
    // whereas RemoveLastPoint leaves a single point with its start cap.
    sea->RemoveFirstPoint();
    EXPECT_TRUE(sea->GetPoints().empty());
    EXPECT_EQ(sea->GetBatch()->getChildrenCount(), 0u);
}
