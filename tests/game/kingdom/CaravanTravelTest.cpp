// The caravan on the kingdom map: journeys leg by leg with their timings,
// stops, events and saves, and the caravan found again after a restart.
#include "KingdomFixture.h"

#include "Events/ORVEventData.h"
#include "Kingdom/LandSpot.h"

using kingdomtest::KingdomFixture;

namespace {

class CaravanTravelTest : public KingdomFixture {
protected:
    // From village 1 towards spot 2: first leg to stop 1, then path 1 to
    // stop 4, then path 4 to the spot.
    void startToSpotTwo()
    {
        ASSERT_NE(enterKingdom(), nullptr);
        finishFirstVillage();
        map()->startTravelToSpot(2);
    }
    // The stop's challenges are done: the caravan moves on.
    void finishStop() { map()->startTravellingToNextObstacle(0, true); }
};

} // namespace

TEST_F(CaravanTravelTest, AJourneyWalksLegByLegStopsAtEachObstacleAndReachesTheSpot)
{
    gametest::EventLog events({kORVEventCaravanStart, kORVEventActivateGivenChallengeManager,
                               kORVEventCaravanArrivedSpot, kORVEventDisplayDialog});
    startToSpotTwo();
    LandLayer* land = map();
    EXPECT_EQ(land->getSpotState(2), LandLayer::kSpotTravelledTo);
    EXPECT_EQ(landSave()->TravellingToSpot, 2);
    PathCaravan* caravan = land->getCaravan();
    ASSERT_NE(caravan, nullptr);
    // The first leg leaves from village 1's caravan place, straight to stop 1.
    EXPECT_EQ(caravan->getPosition(), land->mmCaravanSpotPositions.at(1));
    EXPECT_TRUE(caravan->mbWagon);
    advance(1.0);
    EXPECT_EQ(caravan->meState, PathCaravan::kTravelling);
    EXPECT_EQ(events.count(kORVEventCaravanStart), 0);
    advance(1.1);
    // Stop 1: the caravan record's challenges are activated and saved.
    EXPECT_LT(caravan->getPosition().distance(pathStart(1)), 0.5f);
    EXPECT_EQ(events.count(kORVEventCaravanStart), 1);
    EXPECT_EQ(Profile::getInstance()->ActiveCaravan, 1);
    EXPECT_EQ(landSave()->CurrentObstacleIndex, 0);
    // The stop is done: a second later the index moves and the next leg
    // (path 1) takes 2 seconds to stop 4.
    finishStop();
    advance(0.9);
    EXPECT_EQ(landSave()->CurrentObstacleIndex, 0);
    advance(0.2);
    EXPECT_EQ(landSave()->CurrentObstacleIndex, 1);
    EXPECT_EQ(Profile::getInstance()->ObstacleIndex, 1);
    // Path 1 ends where path 4 starts: the caravan walks on as it is.
    advance(2.0);
    EXPECT_EQ(land->getCaravan(), caravan);
    EXPECT_EQ(Profile::getInstance()->ActiveCaravan, 4);
    EXPECT_EQ(events.count(kORVEventCaravanStart), 2);
    finishStop();
    advance(3.1);
    // The spot is reached: state 5, the departure left behind, no stop active.
    EXPECT_EQ(land->getSpotState(2), LandLayer::kSpotReached);
    EXPECT_EQ(land->getSpotState(1), LandLayer::kSpotLeft);
    EXPECT_EQ(landSave()->TravellingToSpot, -1);
    EXPECT_EQ(Profile::getInstance()->ActiveCaravan, -1);
    EXPECT_EQ(events.count(kORVEventCaravanArrivedSpot), 1);
    EXPECT_LT(caravan->getPosition().distance(pathEnd(4)), 0.5f);
    // All of it is in the save.
    restart();
    landSave()->Load();
    EXPECT_EQ(landSave()->GetSpotState(2), LandLayer::kSpotReached);
    EXPECT_EQ(landSave()->GetSpotState(1), LandLayer::kSpotLeft);
}

TEST_F(CaravanTravelTest, ARestartMidJourneyFindsTheCaravanWhereItWasAndReplaysAnArrivalOnce)
{
    startToSpotTwo();
    advance(2.1);
    finishStop();
    // Left half-way along path 1: the index moved, stop 4 not reached.
    advance(1.0 + 1.0);
    ASSERT_EQ(landSave()->CurrentObstacleIndex, 1);
    ASSERT_EQ(Profile::getInstance()->ActiveCaravan, 1);
    Profile::getInstance()->SaveWithAchievements();
    restart();
    {
        gametest::EventLog events({kORVEventCaravanStart});
        ASSERT_NE(enterKingdom(), nullptr);
        // The cut leg is not walked again: the caravan stands at stop 4 and
        // its arrival is replayed, once.
        ASSERT_NE(map()->getCaravan(), nullptr);
        EXPECT_EQ(map()->getCaravan()->getPosition(), pathStart(4));
        EXPECT_EQ(events.count(kORVEventCaravanStart), 1);
        EXPECT_EQ(Profile::getInstance()->ActiveCaravan, 4);
    }
    restart();
    gametest::EventLog again({kORVEventCaravanStart});
    ASSERT_NE(enterKingdom(), nullptr);
    // Entering once more: the stop was already announced.
    EXPECT_EQ(again.count(kORVEventCaravanStart), 0);
    EXPECT_EQ(map()->getCaravan()->getPosition(), pathStart(4));
    EXPECT_EQ(map()->getSpotState(2), LandLayer::kSpotTravelledTo);
}

TEST_F(CaravanTravelTest, ACaravanNearItsLegStartIsKeptAFartherOneIsReplaced)
{
    startToSpotTwo();
    advance(2.1);
    LandLayer* land = map();
    struct Case {
        float offset;
        bool kept;
    };
    for (const Case c : {Case{2.9f, true}, Case{3.5f, false}}) {
        SCOPED_TRACE(c.offset);
        landSave()->CurrentObstacleIndex = 1; // the leg along path 1
        // Held while compared, so a new caravan cannot take its address.
        PathCaravan* before = land->getCaravan();
        before->retain();
        before->placeAt(pathStart(1) + kiln::Vec2(c.offset, 0));
        land->continueCaravanTravel();
        EXPECT_EQ(land->getCaravan() == before, c.kept);
        before->release();
        // A replaced caravan starts exactly at the leg's start.
        if (!c.kept) {
            EXPECT_EQ(land->getCaravan()->getPosition(), pathStart(1));
        }
        advance(2.1);
    }
}

TEST_F(CaravanTravelTest, AStretchOfAnotherKindChangesTheCaravanAtTheStop)
{
    ASSERT_NE(enterKingdom(), nullptr);
    finishFirstVillage();
    // The ford's stop (obstacle 2) is travelled by the plain caravan, and
    // stop 2 waits for the castle: the arrival waits, the tutorial is asked.
    map()->startTravelToSpot(3);
    EXPECT_FALSE(map()->getCaravan()->mbWagon);
    gametest::EventLog events({kORVEventCaravanStart});
    advance(2.1);
    EXPECT_EQ(events.count(kORVEventCaravanStart), 0);
    EXPECT_EQ(Profile::getInstance()->ActiveCaravan, -1);
    // With the castle built, entering the map again replays the arrival.
    landSave()->DecorsCounts[1] = 1;
    landSave()->Save();
    Profile::getInstance()->SaveWithAchievements();
    restart();
    gametest::EventLog replay({kORVEventCaravanStart});
    ASSERT_NE(enterKingdom(), nullptr);
    EXPECT_EQ(replay.count(kORVEventCaravanStart), 1);
    EXPECT_EQ(Profile::getInstance()->ActiveCaravan, 2);
    EXPECT_FALSE(map()->getCaravan()->mbWagon);
}

TEST_F(CaravanTravelTest, EverySavedJourneyStatePutsTheCaravanWhereItBelongs)
{
    struct Case {
        const char* what;
        int target;
        int targetState;
        int index;
        int activeCaravan;
        bool caravan;
        kiln::Vec2 (*where)(CaravanTravelTest*);
        int activeAfter;
    };
    const Case cases[] = {
        {"at stop 1, announced", 2, LandLayer::kSpotTravelledTo, 0, 1, true,
         [](CaravanTravelTest* t) { return t->pathStart(1); }, 1},
        {"at stop 4, announced", 2, LandLayer::kSpotTravelledTo, 1, 4, true,
         [](CaravanTravelTest* t) { return t->pathStart(4); }, 4},
        {"past the last stop", 2, LandLayer::kSpotTravelledTo, 2, 4, true,
         [](CaravanTravelTest* t) { return t->pathEnd(4); }, -1},
        {"reached the spot", 2, LandLayer::kSpotReached, 0, -1, true,
         [](CaravanTravelTest* t) { return t->map()->mmSpots.at(2)->getPosition(); }, -1},
        {"set up at the ford", 3, LandLayer::kSpotBuilt, 0, -1, true,
         [](CaravanTravelTest*) { return kiln::Vec2(490, 250); }, -1},
        {"waiting at the finished village", -1, 0, 0, -1, true,
         [](CaravanTravelTest* t) { return t->map()->mmCaravanSpotPositions.at(1); }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart(true);
        editLandSave([&](LandSave* save) {
            save->SetSpotState(1, LandLayer::kSpotFinished);
            save->SetSpotState(2, LandLayer::kSpotOpen);
            if (c.target != -1) {
                save->SetSpotState(c.target, c.targetState);
                save->TravellingToSpot = c.targetState == LandLayer::kSpotTravelledTo ? c.target : -1;
                if (c.targetState != LandLayer::kSpotTravelledTo)
                    save->SetSpotState(1, LandLayer::kSpotLeft);
                if (c.target == 3)
                    save->SetSpotState(2, LandLayer::kSpotLeft);
            }
            save->CurrentObstacleIndex = c.index;
        });
        Profile::getInstance()->ActiveCaravan = c.activeCaravan;
        Profile::getInstance()->SetVillageStatus(1, 3);
        ASSERT_NE(enterKingdom(), nullptr);
        ASSERT_EQ(map()->getCaravan() != nullptr, c.caravan);
        if (c.caravan) {
            EXPECT_LT(map()->getCaravan()->getPosition().distance(c.where(this)), 0.5f);
        }
        EXPECT_EQ(Profile::getInstance()->ActiveCaravan, c.activeAfter);
    }
}

TEST_F(CaravanTravelTest, ASkipRequestIsKeptUntilTheStopIsDoneAndPathsOfNoLengthArriveAtOnce)
{
    startToSpotTwo();
    dispatchEvent(new ORVEvent("skip", kORVEventSkipCaravanObstacleRequest, new ORVEventData<int>(25)));
    EXPECT_EQ(map()->miSkipObstacleValue, 25);
    // A path whose points all coincide takes no time and gives no NaN.
    MapPath still(9, 0);
    MapPathSegment segment;
    segment.Set({10, 10}, {10, 10}, {10, 10});
    still.segments.push_back(segment);
    PathCaravan* caravan = PathCaravan::createWagon();
    map()->getMapNode()->addChild(caravan);
    int arrived = 0;
    caravan->mfnOnArrived = [&] { ++arrived; };
    caravan->walkPath(&still, false, 2.0f, 0.0f);
    frame();
    EXPECT_EQ(arrived, 1);
    EXPECT_FALSE(std::isnan(caravan->getPositionX()));
    EXPECT_EQ(caravan->getPosition(), kiln::Vec2(10, 10));
}
