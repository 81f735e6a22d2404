// The caravan as a walker on the map's own paths: the countdown badge above
// it, its place part-way along a path on the virtual clock, the arrival,
// and the caravan gone with the scene.
#include "KingdomFixture.h"

#include "UI/TimerLabel.h"

using kingdomtest::KingdomFixture;

namespace {

class PathCaravanTest : public KingdomFixture {
protected:
    // The caravan standing at stop 1 on the way to spot 2, its arrival
    // heard by the test instead of the map.
    PathCaravan* caravanAtFirstStop()
    {
        if (!continueToKingdom())
            return nullptr;
        finishFirstVillage();
        map()->startTravelToSpot(2);
        advance(2.2);
        PathCaravan* caravan = map()->getCaravan();
        if (caravan)
            caravan->mfnOnArrived = [this] { ++mArrivals; };
        return caravan;
    }

    // Where a walk of the whole path stands after the given share of its
    // time: segments take time by their length, each curve at an even pace
    // of its parameter.
    static kiln::Vec2 pointAtShare(const MapPath* path, float share)
    {
        float total = 0;
        for (const MapPathSegment& segment : path->segments)
            total += segment.GetLength();
        float left = total * share;
        for (const MapPathSegment& segment : path->segments) {
            const float length = segment.GetLength();
            if (left <= length)
                return segment.GetPoint(length > 0 ? left / length : 1);
            left -= length;
        }
        return path->segments.back().end;
    }

    int mArrivals = 0;
};

} // namespace

TEST_F(PathCaravanTest, AWalkResumedHalfWayShowsHalfTheTimeStandsHalfTheDistanceAlongAndArrivesOnTheClock)
{
    PathCaravan* caravan = caravanAtFirstStop();
    ASSERT_NE(caravan, nullptr);
    const MapPath* path = map()->getPath(1);
    ASSERT_NE(path, nullptr);
    EXPECT_FALSE(caravan->isTimerShown());
    caravan->walkPath(path, true, 100, 0.5f);
    EXPECT_EQ(caravan->meState, PathCaravan::kTravelling);
    ASSERT_TRUE(caravan->isTimerShown());
    EXPECT_FLOAT_EQ(caravan->mpTimerLabel->GetRemaining(), 50);
    EXPECT_LT(caravan->getPosition().distance(pointAtShare(path, 0.5f)), 1.0f);
    advance(25);
    EXPECT_LT(caravan->getPosition().distance(pointAtShare(path, 0.75f)), 1.0f);
    // The countdown ticks every quarter second.
    EXPECT_NEAR(caravan->mpTimerLabel->GetRemaining(), 25, 0.3);
    EXPECT_EQ(mArrivals, 0);
    advance(25.2);
    EXPECT_EQ(mArrivals, 1);
    EXPECT_EQ(caravan->meState, PathCaravan::kArrived);
    EXPECT_LT(caravan->getPosition().distance(path->segments.back().end), 0.5f);
    // The badge shrinks away after the arrival.
    advance(0.3);
    EXPECT_FALSE(caravan->isTimerShown());
}

TEST_F(PathCaravanTest, AStraightMoveWithoutTimerKeepsTheBadgeHiddenAndAPlacementCancelsTheWalk)
{
    PathCaravan* caravan = caravanAtFirstStop();
    ASSERT_NE(caravan, nullptr);
    const kiln::Vec2 from = caravan->getPosition();
    caravan->moveTo(from + kiln::Vec2(40, 0), false, 2, 0);
    EXPECT_FALSE(caravan->isTimerShown());
    advance(1.0);
    EXPECT_NEAR(caravan->getPositionX(), from.x + 20, 1.0);
    // Placed elsewhere: the walk ends without an arrival and the badge goes.
    caravan->moveTo(from + kiln::Vec2(40, 0), true, 2, 0);
    EXPECT_TRUE(caravan->isTimerShown());
    caravan->placeAt(from);
    EXPECT_FALSE(caravan->isTimerShown());
    advance(3.0);
    EXPECT_EQ(mArrivals, 0);
    EXPECT_EQ(caravan->getPosition(), from);
    EXPECT_EQ(caravan->meState, PathCaravan::kStanding);
}

TEST_F(PathCaravanTest, AWalkingCaravanLeavesWithTheScene)
{
    PathCaravan* caravan = caravanAtFirstStop();
    ASSERT_NE(caravan, nullptr);
    caravan->walkPath(map()->getPath(1), true, 100, 0);
    caravan->startPulsating();
    caravan->retain();
    // The next scene takes over: nothing but this test holds the caravan
    // any more (no running walk, pulse or badge countdown keeps it).
    kiln::Director::getInstance()->replaceScene(kiln::Scene::create());
    mScene = nullptr;
    advance(0.5);
    EXPECT_EQ(caravan->getReferenceCount(), 1u);
    caravan->release();
}
