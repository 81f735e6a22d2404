// A walker on the village's paths: it walks from the given segment to the
// end at its speed and then reports, faces its way, takes its depth from its
// height, stands still while it works or is paused, and never loops or
// divides by zero on an empty or zero-length path.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include "MapFigureFixture.h"
#include "Data/ChallengeDefinition.h"
#include "UI/CustomActions.h"
#include "kiln/2d/Menu.h"
#include "Village/PathSurfer.h"

namespace {

using PathWalkerTest = villagetest::MapFigureFixture;

TEST_F(PathWalkerTest, WalksFromTheGivenSegmentToTheEndAndReportsOnce)
{
    const MapPath path = fivePath();
    PathWalker* w = walker();
    w->giveJob(&path, 2);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->getPosition(), kiln::Vec2(60, 100)) << "placed at segment 2's start";
    EXPECT_GE(w->GetSpeed(), 15.0f);
    EXPECT_LT(w->GetSpeed(), 30.0f);
    const float walk = 90.0f / w->GetSpeed(); // three segments of 30 points
    advance(walk * 0.5);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(w->IsMovingRight());
    EXPECT_GT(w->getPosition().x, 60.0f);
    advance(walk * 0.5 + 0.2);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(w->isVisible());
    EXPECT_NEAR(w->getPosition().x, 150.0f, 0.01f);
    advance(1.0);
    EXPECT_EQ(finished, 1);
}

TEST_F(PathWalkerTest, FacingAndDepthFollowThePosition)
{
    PathWalker* w = walker();
    w->setPosition(kiln::Vec2(10, 100));
    EXPECT_TRUE(w->IsMovingRight());
    EXPECT_EQ(w->getLocalZOrder(), -98);
    w->setPosition(kiln::Vec2(10, -3.5f));
    EXPECT_FALSE(w->IsMovingRight()) << "no horizontal move: not moving right";
    EXPECT_EQ(w->getLocalZOrder(), 5);
    w->setPosition(kiln::Vec2(4, 0));
    EXPECT_FALSE(w->IsMovingRight());
    EXPECT_TRUE(PathWalker::create("worker_base", false)->IsBaseWorker());
    EXPECT_FALSE(PathWalker::create("worker_base2", false)->IsBaseWorker());
}

TEST_F(PathWalkerTest, WorkAndPauseHoldTheWalkWhereItIs)
{
    const MapPath path = fivePath();
    PathWalker* w = walker(true);
    w->giveJob(&path, 0);
    advance(0.5);
    w->startWork();
    EXPECT_TRUE(w->IsWorking());
    const kiln::Vec2 there = w->getPosition();
    advance(2.0);
    EXPECT_EQ(w->getPosition(), there);
    w->stopWork();
    EXPECT_FALSE(w->IsWorking());
    advance(0.5);
    EXPECT_GT(w->getPosition().x, there.x) << "walks on from the same point";
    w->pauseWalking();
    const kiln::Vec2 paused = w->getPosition();
    advance(1.0);
    EXPECT_EQ(w->getPosition(), paused);
    w->resumeWalking();
    advance(150.0 / 15.0 + 0.5);
    EXPECT_EQ(finished, 1);
}

TEST_F(PathWalkerTest, EmptyAndZeroLengthPathsEndTheJobWithoutLooping)
{
    PathWalker* w = walker();
    // The office hands out the next job as soon as one ends: on an empty path
    // that must not recurse inside giveJob.
    MapPath empty(2, 0);
    int jobs = 0;
    w->setJobFinishedCallback([&] {
        ++jobs;
        if (jobs < 3)
            w->giveJob(&empty, 0);
    });
    w->giveJob(&empty, 0);
    EXPECT_EQ(jobs, 0) << "not inside the call";
    advance(0.5);
    EXPECT_EQ(jobs, 3) << "one job a frame or two, and no more once the office stops";

    // A segment of no length and a segment index past the end.
    MapPath dot(3, 0);
    MapPathSegment still;
    still.Set({5, 5}, {5, 5}, {5, 5});
    dot.segments = {still, still};
    w->setJobFinishedCallback([this] { ++finished; });
    w->giveJob(&dot, 0);
    advance(0.5);
    EXPECT_EQ(finished, 1);
    w->giveJob(&dot, 7);
    advance(0.5);
    EXPECT_EQ(finished, 2);

    // No path at all: it animates in place and the job never ends.
    w->giveJob(nullptr, 0);
    advance(1.0);
    EXPECT_EQ(finished, 2);
    EXPECT_TRUE(w->isVisible());
}

// A stream of three pieces: the second starts 1 point after the first ends
// (ridden on), the third 39 points after the second (jumped).
MapPath stream()
{
    MapPath path(1, 0);
    const float starts[][2] = {{0, 0}, {31, 0}, {100, 0}};
    for (const auto& start : starts) {
        MapPathSegment segment;
        segment.Set({start[0], start[1]}, {start[0] + 15, start[1]}, {start[0] + 30, start[1]});
        segment.stop = true;
        path.segments.push_back(segment);
    }
    return path;
}

TEST_F(PathWalkerTest, TheSurferJumpsOnlyTheWideGaps)
{
    const MapPath path = stream();
    PathSurfer* surfer = PathSurfer::create();
    ASSERT_NE(surfer, nullptr);
    scene->addChild(surfer);
    surfer->setJobFinishedCallback([this] { ++finished; });
    surfer->giveJob(&path, 0);
    EXPECT_TRUE(surfer->isVisible());
    EXPECT_EQ(surfer->GetJumpCount(), 1);
    advance(1.0);
    EXPECT_FALSE(surfer->IsMirrored()) << "riding right";
    advance(90.0 / 40.0 + 0.8 + 0.5);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(surfer->isVisible());
    EXPECT_NEAR(surfer->getPosition().x, 130.0f, 0.01f);

    // Starting at the third piece checks the gap before it: a jump on the spot.
    surfer->giveJob(&path, 2);
    EXPECT_EQ(surfer->GetJumpCount(), 1);
    surfer->giveJob(&path, 1);
    EXPECT_EQ(surfer->GetJumpCount(), 1);

    // Depth and mirroring: a purely vertical move stays mirrored.
    surfer->setPosition(kiln::Vec2(130, 10));
    EXPECT_FALSE(surfer->IsMirrored());
    surfer->setPosition(kiln::Vec2(130, 40));
    EXPECT_TRUE(surfer->IsMirrored());
    EXPECT_EQ(surfer->getLocalZOrder(), -38);

    // Nothing to ride: over on the next frame, not inside the call.
    MapPath empty(2, 0);
    surfer->giveJob(&empty, 0);
    EXPECT_EQ(finished, 1);
    advance(0.5);
    EXPECT_EQ(finished, 2);
}

} // namespace

// The bubble sits above the walker, goes below while its upper place covers
// a map icon and comes back up once the walker has passed it; a second
// bubble replaces the first, whose parts shrink away.
TEST_F(PathWalkerTest, TheQuestBubbleDodgesTheMapIconsAndIsReplacedByTheNextOne)
{
    kiln::Node* layer = kiln::Node::create();
    scene->addChild(layer);
    PathWalker* w = walker();
    const MapPath path = fivePath();
    w->giveJob(&path, 0);
    advance(0.3);
    ASSERT_TRUE(w->IsMovingRight()) << w->getPositionX();
    ASSERT_LT(w->getPositionX(), 40);
    ChallengeDefinition challenge;
    challenge.objectiveKind = 0;
    // With the walker at x the upper icon place spans x + 26 to x + 106 (tail
    // 26 wide): this icon is covered while x lies between 40 and 124.
    w->showQuestBubble(layer, &challenge, nullptr, {kiln::Rect(146, 150, 4, 10)});
    ASSERT_TRUE(w->HasQuestBubble());
    EXPECT_EQ(w->GetQuestBubbleHolder()->getParent(), layer);
    EXPECT_EQ(w->GetQuestIconMenu()->getParent()->getParent(), layer);
    EXPECT_FLOAT_EQ(w->GetQuestBubbleHolder()->getScaleX(), 1.0f) << "to the side it walks";
    EXPECT_GT(w->GetQuestIconMenu()->getPositionY(), 0) << "above at first";

    bool wentBelow = false, cameBack = false;
    for (int i = 0; i < 400 && w->getPositionX() < 140; ++i) {
        frame(1.0 / 20);
        const float x = w->getPositionX();
        EXPECT_EQ(w->GetQuestBubbleHolder()->getPosition(), w->getPosition()) << "follows the walker";
        if (x > 45 && x < 120) {
            EXPECT_LT(w->GetQuestIconMenu()->getPositionY(), 0) << "below at x " << x;
            EXPECT_FLOAT_EQ(w->GetQuestBubbleHolder()->getScaleY(), -1.0f);
            wentBelow = true;
        } else if (x > 126) {
            EXPECT_GT(w->GetQuestIconMenu()->getPositionY(), 0) << "back above at x " << x;
            EXPECT_FLOAT_EQ(w->GetQuestBubbleHolder()->getScaleY(), 1.0f);
            cameBack = true;
        }
    }
    EXPECT_TRUE(wentBelow);
    EXPECT_TRUE(cameBack);

    // The frame hides alone.
    w->setQuestBubbleVisible(false);
    EXPECT_FALSE(w->GetQuestBubbleHolder()->isVisible());
    EXPECT_TRUE(w->GetQuestIconMenu()->getParent()->isVisible());

    // Replaced: the old parts stay while they shrink, then leave.
    kiln::Node* oldHolder = w->GetQuestBubbleHolder();
    w->showQuestBubble(layer, &challenge, nullptr, {});
    EXPECT_NE(w->GetQuestBubbleHolder(), oldHolder);
    EXPECT_EQ(layer->getChildrenCount(), 4);
    advance(0.3);
    EXPECT_EQ(layer->getChildrenCount(), 2);
    w->hideQuestBubble();
    EXPECT_FALSE(w->HasQuestBubble());
    w->hideQuestBubble(); // nothing left to hide
    advance(0.3);
    EXPECT_EQ(layer->getChildrenCount(), 0);
}
