// The port's trade ships on their trails: one speed per trail between 10
// and 20 points a second, a stay at anchor where a trail stops (not after
// its last segment), a last wait of 5 s before the ship disappears and
// reports, its picture mirrored unless it sails left, lower ships in front;
// a trail without segments never loops or finishes inside the call.
#include <gtest/gtest.h>

#include "MapFigureFixture.h"
#include "Animation/SamAnimNode.h"
#include "Village/TrailShip.h"

namespace {

class TrailShipTest : public villagetest::MapFigureFixture {
protected:
    TrailShip* ship()
    {
        TrailShip* s = TrailShip::create("Animations/trade_port_ship_01.sam");
        scene->addChild(s);
        s->setFinishCallback([this] { ++finished; });
        return s;
    }
};

TEST_F(TrailShipTest, FromTheLastSegmentItSailsOneWaitsFiveSecondsAndFinishesOnce)
{
    MapPath trail = fivePath();
    // A stop on the last segment adds no stay at anchor.
    trail.segments.back().stop = true;
    TrailShip* s = ship();
    ASSERT_NE(s->GetAnimation(), nullptr) << "the ship's animation is in the bundle";
    EXPECT_FALSE(s->isVisible()) << "hidden until its first job";
    s->giveJob(&trail, 4);
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(s->getPosition(), kiln::Vec2(120, 100));
    EXPECT_EQ(s->GetPath(), &trail);
    EXPECT_EQ(finished, 0) << "never inside the call";
    const float sail = 30.0f / s->GetSpeed();
    advance(sail + 0.3);
    EXPECT_NEAR(s->getPosition().x, 150.0f, 0.01f);
    EXPECT_TRUE(s->isVisible()) << "it waits where the trail ends";
    advance(TrailShip::kLastWait - 0.6);
    EXPECT_EQ(finished, 0);
    advance(0.6);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(s->GetAnimation()->GetPlayState(), 2) << "its animation rests in port";
    advance(30.0);
    EXPECT_EQ(finished, 1);
}

TEST_F(TrailShipTest, AStopInsideTheTrailHoldsTheShipFifteenToSixtySeconds)
{
    MapPath trail = fivePath();
    trail.segments[1].stop = true;
    TrailShip* s = ship();
    s->giveJob(&trail, 0);
    const float sail = 150.0f / s->GetSpeed();
    // Sailing the whole trail and the last wait without the stay is not enough.
    advance(sail + TrailShip::kLastWait + TrailShip::kShortestStop - 0.5);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(s->isVisible());
    advance(TrailShip::kStopRange + 1.0);
    EXPECT_EQ(finished, 1);
}

TEST_F(TrailShipTest, TwoShipsOnOneTrailSailAtTheirOwnSpeeds)
{
    const MapPath trail = fivePath();
    TrailShip* first = ship();
    TrailShip* second = ship();
    first->giveJob(&trail, 0);
    second->giveJob(&trail, 0);
    for (TrailShip* s : {first, second}) {
        EXPECT_GE(s->GetSpeed(), TrailShip::kSlowest);
        EXPECT_LT(s->GetSpeed(), TrailShip::kSlowest + TrailShip::kSpeedRange);
    }
    EXPECT_NE(first->GetSpeed(), second->GetSpeed());
    advance(2.0);
    EXPECT_NE(first->getPosition().x, second->getPosition().x);
}

TEST_F(TrailShipTest, MirroredUnlessSailingLeftAndLowerShipsInFront)
{
    TrailShip* s = ship();
    struct Step {
        kiln::Vec2 to;
        bool mirrored;
        int depth;
    };
    const Step steps[] = {
        {{50, 100}, true, -98},  // to the right
        {{20, 60}, false, -58},  // to the left and down the screen: in front
        {{20, 10}, true, -8},    // straight down
        {{19, -3.5f}, false, 5}, // left, below the map's origin
    };
    s->setPosition(kiln::Vec2(0, 100));
    for (const Step& step : steps) {
        s->setPosition(step.to);
        EXPECT_EQ(s->IsMirrored(), step.mirrored) << step.to.x << "," << step.to.y;
        EXPECT_EQ(s->getLocalZOrder(), step.depth) << step.to.x << "," << step.to.y;
    }
}

TEST_F(TrailShipTest, ATrailWithoutSegmentsOrAStartBeyondItOnlyWaits)
{
    const MapPath empty(3, 0);
    const MapPath trail = fivePath();
    const std::pair<const MapPath*, int> jobs[] = {{&empty, 0}, {&trail, 5}, {&trail, -1}, {nullptr, 0}};
    for (const auto& [path, start] : jobs) {
        TrailShip* s = ship();
        finished = 0;
        s->giveJob(path, start);
        EXPECT_EQ(finished, 0);
        advance(TrailShip::kLastWait + 0.2);
        EXPECT_EQ(finished, 1) << "start " << start;
        EXPECT_FALSE(s->isVisible());
    }
}

TEST_F(TrailShipTest, AnotherJobFromTheFinishCallbackStartsAFreshVoyage)
{
    const MapPath trail = fivePath();
    TrailShip* s = TrailShip::create("Animations/trade_port_ship_02.sam");
    scene->addChild(s);
    s->setFinishCallback([this, s, &trail] {
        ++finished;
        s->giveJob(&trail, 3);
    });
    s->giveJob(&trail, 4);
    advance(30.0 / TrailShip::kSlowest + TrailShip::kLastWait + 0.2);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(s->isVisible()) << "sent again at once";
    EXPECT_GE(s->getPosition().x, 90.0f) << "from segment 3's start";
    EXPECT_LT(s->getPosition().x, 150.0f);
}

} // namespace
