// The caravan popup, driven on the map scene with the journey started
// directly: the caravan tapped at a roadblock on the map shows the journey
// and the roadblock's challenge; the skip is paid once (even for a fast
// double tap), kept across a restart and moves the caravan on; play asks
// for the caravan board once.
#include "KingdomFixture.h"

#include "BoardScene/BoardScene.h"
#include "Challenges/ChallengeManager.h"
#include "Data/CaravanDefinition.h"
#include "Data/ChallengeDefinition.h"
#include "Kingdom/CaravanPopup.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "Kingdom/CaravanPopupData.h"
#include "UI/MWButton.h"

using kingdomtest::KingdomFixture;

namespace {

class CaravanPopupTest : public KingdomFixture {
protected:
    // From the menu's Continue: village 1 finished, the caravan sent to
    // spot 2 and standing at its first roadblock (caravan 1).
    void standAtFirstRoadblock()
    {
        ASSERT_NE(continueToKingdom(), nullptr);
        finishFirstVillage();
        map()->startTravelToSpot(2);
        advance(2.2);
        ASSERT_EQ(Profile::getInstance()->ActiveCaravan, 1);
        ASSERT_NE(map()->getCaravan(), nullptr);
        ASSERT_EQ(map()->getCaravan()->meState, PathCaravan::kArrived);
        ASSERT_GT(ChallengeManager::getInstance()->GetChallengesCount(3, -1), 0);
        closeEveryPopup();
    }

    void closeEveryPopup()
    {
        for (int i = 0; i < 20 && mScene->GetTopPopup(); ++i) {
            mScene->ClosePopup(mScene->GetTopPopup()->GetPopupType());
            advance(0.5);
        }
        ASSERT_EQ(mScene->GetTopPopup(), nullptr);
    }

    CaravanPopup* tapCaravan()
    {
        tapAwayDialogLines();
        letNoticesPass();
        tapMap(map()->getCaravan()->getPosition());
        advance(0.4);
        return dynamic_cast<CaravanPopup*>(mScene->FindPopup(CaravanPopup::kPopupType));
    }

    // Two taps on the button within one frame.
    void doubleTap(kiln::Node* item)
    {
        const kiln::Vec2 at = item->getParent()->convertToWorldSpace(item->getPosition());
        press(at);
        lift(at);
        press(at);
        lift(at);
        frame();
    }

    static ChallengeDefinition* roadblockChallenge()
    {
        return ChallengeManager::getInstance()->GetChallengeAt(0, 3, -1);
    }
};

} // namespace

TEST_F(CaravanPopupTest, TheSkipPriceIsWhatIsLeftOfTheFullCostRoundedUp)
{
    struct Case {
        int done, objective, fullCost, price;
    } cases[] = {{0, 10, 30, 30}, {4, 10, 30, 18}, {9, 10, 30, 4}, {1, 3, 30, 20}, {10, 10, 30, 0}, {12, 10, 30, 0},
                 {3, 10, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CaravanPopup::SkipPriceFor(static_cast<float>(c.done) / static_cast<float>(c.objective), c.fullCost),
                  c.price)
            << c.done << "/" << c.objective;
}

TEST_F(CaravanPopupTest, ATapOnTheCaravanAtARoadblockShowsTheJourneyAndTheChallenge)
{
    standAtFirstRoadblock();
    CaravanPopup* popup = tapCaravan();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->miObstaclesPassed, 0);
    EXPECT_EQ(popup->miObstacleCount, 2) << "spot 2 lies behind obstacles 1 and 4";
    EXPECT_TRUE(popup->mbWagon);
    EXPECT_EQ(popup->mpChallenge, roadblockChallenge());
    const int fullCost = DefinitionsManager::getInstance()->GetCaravanDefinition(1)->SkipPrice;
    EXPECT_EQ(popup->GetSkipPrice(), fullCost);
    EXPECT_NE(popup->GetSkipButton(), nullptr);
    EXPECT_GE(popup->getContentSize().width, 505);
    EXPECT_EQ(popup->getContentSize().height, 466);
    // The closing cross takes the popup away and leaves the map as it was.
    tapButton(popup->GetCloseButton());
    advance(0.5);
    EXPECT_EQ(mScene->FindPopup(CaravanPopup::kPopupType), nullptr);
    EXPECT_EQ(landSave()->CurrentObstacleIndex, 0);
}

// The map after Continue has shown no board yet: the skip's badge, which
// lives in the boards' interface sheet, is drawn all the same, not as the
// placeholder of a sheet nothing has loaded.
TEST_F(CaravanPopupTest, TheSkipsBadgeIsDrawnBeforeAnyBoardOfTheLaunch)
{
    standAtFirstRoadblock();
    testing::internal::CaptureStdout();
    CaravanPopup* popup = tapCaravan();
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_NE(popup, nullptr);
    ASSERT_GT(popup->GetSkipPrice(), 0) << "the popup offers the skip";
    EXPECT_EQ(log.find("no sprite frame"), std::string::npos) << "a picture is missing:\n" << log;
    EXPECT_NE(kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName("store_badge_ico_01.png"), nullptr);
}

TEST_F(CaravanPopupTest, TheJourneyRowShowsPassedAndOpenStopsWithTheCaravanAtItsStop)
{
    standAtFirstRoadblock();
    CaravanDefinition* record = DefinitionsManager::getInstance()->GetCaravanDefinition(1);
    struct Case {
        int passed, count;
        bool marker;
        std::vector<const char*> stops;
    } cases[] = {
        {1, 3, true, {"journey_dot_finished.png", "journey_dot_obstacle.png", "journey_dot_obstacle.png"}},
        {0, 2, true, {"journey_dot_obstacle.png", "journey_dot_obstacle.png"}},
        {2, 2, false, {"journey_dot_finished.png", "journey_dot_finished.png"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(mScene->TryToAddPopup(CaravanPopup::kPopupType, new CaravanPopupData(c.passed, c.count, true, record),
                                          false));
        auto* popup = dynamic_cast<CaravanPopup*>(mScene->FindPopup(CaravanPopup::kPopupType));
        ASSERT_NE(popup, nullptr);
        // Left to right: the start, lines and stops, the new village.
        std::vector<std::string> stops;
        int markers = 0;
        bool start = false, end = false;
        float lastX = -1;
        for (kiln::Node* child : popup->GetJourneyRow()->getChildren()) {
            const std::string name = child->getName();
            if (name == "journey_dot_finished.png" || name == "journey_dot_obstacle.png") {
                EXPECT_GT(child->getPositionX(), lastX);
                lastX = child->getPositionX();
                stops.push_back(name);
            }
            markers += name == "journey_caravan_tooltip.png";
            start |= name == "journey_dot_start.png";
            end |= name == "journey_newvillage.png";
        }
        EXPECT_EQ(stops, std::vector<std::string>(c.stops.begin(), c.stops.end())) << c.passed << " of " << c.count;
        EXPECT_EQ(markers, c.marker ? 1 : 0);
        EXPECT_TRUE(start && end);
        // The row is laid out for 444 points; its gaps may add up to 8 more.
        EXPECT_LE(popup->GetJourneyRow()->getContentSize().width, 444 + 8);
        mScene->ClosePopup(CaravanPopup::kPopupType);
        advance(0.5);
    }
}

TEST_F(CaravanPopupTest, TheSkipIsPaidOnceForADoubleTapKeptAcrossARestartAndMovesTheCaravanOn)
{
    standAtFirstRoadblock();
    Profile* profile = Profile::getInstance();
    profile->AddRunes(200 - profile->GetCurrencyAmount(2), "test");
    std::vector<ChallengeDefinition*>* list = ChallengeManager::getInstance()->GetChallengeList(3, -1);
    ASSERT_GT(list->size(), 1u) << "roadblock 1 has several challenges";
    gametest::EventLog events({kORVEventForceCaravanChallengeFinish, kORVEventSkipCaravanObstacleRequest});
    // Each tap on the caravan shows the next open challenge; a skip clears
    // it (and its notice then collects the challenge's own reward).
    for (size_t i = 0; i < list->size(); ++i) {
        CaravanPopup* popup = tapCaravan();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->mpChallenge, (*list)[i]);
        const int price = popup->GetSkipPrice();
        ASSERT_GT(price, 0);
        ASSERT_NE(popup->GetSkipButton(), nullptr);
        const int before = profile->GetCurrencyAmount(2);
        doubleTap(popup->GetSkipButton());
        EXPECT_EQ(profile->GetCurrencyAmount(2), before - price) << "paid once for two taps";
        advance(0.5);
        EXPECT_EQ(mScene->FindPopup(CaravanPopup::kPopupType), nullptr);
        EXPECT_EQ(events.count(kORVEventForceCaravanChallengeFinish), static_cast<int>(i + 1));
        EXPECT_EQ(events.count(kORVEventSkipCaravanObstacleRequest), static_cast<int>(i + 1));
        EXPECT_TRUE((*list)[i]->completed);
        EXPECT_EQ(map()->miSkipObstacleValue, price);
    }
    EXPECT_TRUE(ChallengeManager::getInstance()->AreAllCaravanChallengesCompleted());
    EXPECT_EQ(landSave()->CurrentObstacleIndex, 0) << "the caravan waits for the notices";
    letNoticesPass();
    // When the challenges' notices have gone the caravan moves on, once for
    // all of them.
    advance(1.2);
    EXPECT_EQ(landSave()->CurrentObstacleIndex, 1);
    const int runes = profile->GetCurrencyAmount(2);
    // Nothing more is saved after the popup: the next launch finds the runes
    // paid and the caravan past the roadblock, moved on once.
    restart();
    EXPECT_EQ(Profile::getInstance()->GetCurrencyAmount(2), runes);
    EXPECT_TRUE(ChallengeManager::getInstance()->AreAllCaravanChallengesCompleted());
    ASSERT_NE(continueToKingdom(), nullptr);
    advance(1.2);
    EXPECT_EQ(landSave()->CurrentObstacleIndex, 1);
}

TEST_F(CaravanPopupTest, ASkipThePlayerCannotAffordOffersRunesAndLeavesTheRoadblock)
{
    standAtFirstRoadblock();
    Profile* profile = Profile::getInstance();
    profile->AddRunes(-profile->GetCurrencyAmount(2), "test");
    CaravanPopup* popup = tapCaravan();
    ASSERT_NE(popup, nullptr);
    gametest::EventLog events({kORVEventForceCaravanChallengeFinish, kORVEventSkipCaravanObstacleRequest});
    tapButton(popup->GetSkipButton());
    advance(0.5);
    EXPECT_EQ(events.count(kORVEventForceCaravanChallengeFinish), 0);
    EXPECT_EQ(events.count(kORVEventSkipCaravanObstacleRequest), 0);
    EXPECT_FALSE(ChallengeManager::getInstance()->AreAllCaravanChallengesCompleted());
    EXPECT_NE(mScene->FindPopup(CaravanPopup::kPopupType), nullptr) << "the caravan popup stays";
    EXPECT_EQ(profile->GetCurrencyAmount(2), 0);
}

TEST_F(CaravanPopupTest, PlayAsksForTheCaravanBoardOnceForADoubleTap)
{
    standAtFirstRoadblock();
    CaravanPopup* popup = tapCaravan();
    ASSERT_NE(popup, nullptr);
    gametest::EventLog events({kORVEventEnterCaravanBoardRequest});
    doubleTap(popup->GetPlayButton());
    EXPECT_EQ(events.count(kORVEventEnterCaravanBoardRequest), 1);
    EXPECT_EQ(LandLayer::GetCaravanBoardEntries(), 1);
    // The clouds close and open on the caravan's board.
    advance(6.0);
    EXPECT_NE(dynamic_cast<BoardScene*>(kiln::Director::getInstance()->getRunningScene()), nullptr);
    // The board goes as scenes go (replaced, then released), not with the
    // director purged under it.
    restart();
}

// Every challenge of the roadblock done and its notices gone: the caravan
// leaves the stop once, and only when the caravan the profile names is the
// one standing there (a stale caravan id leaves it where it is).
TEST_F(CaravanPopupTest, TheRoadblockIsLeftOnceAndOnlyByTheCaravanStandingThere)
{
    const struct {
        const char* what;
        int activeCaravan; // -2: as the roadblock left it
        int indexAfter;
    } cases[] = {{"the caravan at the roadblock", -2, 1}, {"another caravan named", 4, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        standAtFirstRoadblock();
        if (c.activeCaravan != -2)
            Profile::getInstance()->ActiveCaravan = c.activeCaravan;
        ASSERT_GT(ChallengeManager::getInstance()->GetChallengesCount(3, -1), 1) << "several notices";
        completeCaravanStop();
        for (int i = 0; i < 3; ++i) {
            tapAwayDialogLines();
            letNoticesPass();
        }
        advance(3.0);
        EXPECT_EQ(landSave()->CurrentObstacleIndex, c.indexAfter) << "one notice per challenge, one move at most";
        restart(true);
    }
}
