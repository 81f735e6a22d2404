// Endless challenges: a tier handed out to a village, counted for the
// profile's current village, the refresh events after the last claim (once,
// at the next frame, in order), progress kept over a restart. Caravan
// challenges: a stop's tier, a skip that meets a goal, a claim (once), a new
// journey that starts afresh, the saved counts.
#include "ChallengeFixture.h"

#include <memory>

#include "BoardScene/BoardScene.h"
#include "Data/CaravanDefinition.h"
#include "Data/ChallengeDefinition.h"
#include "Data/EntityDefinition.h"

namespace challengetest {
namespace {

class EndlessChallengesTest : public ChallengeFixture {
protected:
    void SetUp() override
    {
        ChallengeFixture::SetUp();
        // Village 1 finished, then shown again: closed, it names the endless
        // manager and plays its first-time preset, whose tier it hands out.
        _village = playVillage(1);
        ASSERT_NE(_village, nullptr);
        _village->SetVillageState(3);
        _handedOut = std::make_unique<EventLog>(std::vector<int>{kORVEventNewEndlessChallenge});
        _scene = showVillage(1);
        ASSERT_NE(_scene, nullptr);
        ASSERT_EQ(_village->GetVillageState(), 4);
        ASSERT_NE(_village->GetCurrentEndlessPreset(), nullptr);
    }
    void TearDown() override
    {
        _handedOut.reset();
        ChallengeFixture::TearDown();
    }
    static void useTool(int tool)
    {
        post(kORVEventToolUsed, "ToolUsed", new ActionIntIntData(tool, 0));
    }
    std::vector<ChallengeDefinition*> list() const
    {
        const std::vector<ChallengeDefinition*>* of = hub()->GetChallengeList(2, 1);
        return of ? *of : std::vector<ChallengeDefinition*>();
    }

    VillageDefinition* _village = nullptr;
    VillageScene* _scene = nullptr;
    std::unique_ptr<EventLog> _handedOut;
};

TEST_F(EndlessChallengesTest, TheLastClaimOfATierPostsTheRefreshesOnceAtTheNextFrameAndTheVillageHandsOutTheNext)
{
    ASSERT_EQ(idsOf(hub()->GetChallengeList(2, 1)), (std::vector<int>{40, 41, 42})) << "the first-time preset's tier";
    EXPECT_EQ(_handedOut->count(kORVEventNewEndlessChallenge), 3);
    EXPECT_EQ(hub()->GetCurrentEndlessTier(2, 1), 1);
    EXPECT_EQ(hub()->GetChallengesCount(2, -1), 0) << "the endless family needs a village";
    EXPECT_EQ(hub()->GetChallengeAt(0, 2, -1), nullptr);

    // Another tier while this one is not done is refused.
    _village->ChooseEndlessPreset(2);
    EXPECT_EQ(hub()->GetCurrentEndlessTier(2, 1), 1);

    EventLog refreshes({kORVEventRefreshStoryChallenges, kORVEventRefreshEndlessChallengesInstructions});
    for (ChallengeDefinition* challenge : list())
        meet(challenge);
    std::vector<ChallengeDefinition*> claims = list();
    EXPECT_FALSE(hub()->AreAllEndlessChallengesClaimed(2, 1));
    for (size_t i = 0; i < claims.size(); ++i) {
        EXPECT_TRUE(hub()->ClaimChallenge(claims[i]));
        EXPECT_FALSE(hub()->ClaimChallenge(claims[i])) << "claimed once";
        EXPECT_TRUE(refreshes.seen.empty()) << "nothing before the next frame";
    }
    EXPECT_TRUE(hub()->AreAllEndlessChallengesClaimed(2, 1));
    frame();
    frame();
    // The manager's refreshes, once each, the story's first; the village
    // hears the second and hands out its next preset's tier, with a refresh
    // of its own.
    ASSERT_FALSE(refreshes.seen.empty());
    EXPECT_EQ(refreshes.seen.front(), kORVEventRefreshStoryChallenges);
    EXPECT_EQ(refreshes.count(kORVEventRefreshEndlessChallengesInstructions), 1);
    EXPECT_EQ(refreshes.count(kORVEventRefreshStoryChallenges), 2);
    const int next = _village->GetCurrentEndlessPreset()->Info->Tier;
    EXPECT_NE(next, 1) << "a preset not played yet";
    EXPECT_EQ(hub()->GetCurrentEndlessTier(2, 1), next);
    for (const ChallengeDefinition* offered : list()) {
        EXPECT_EQ(offered->CurrentCount, 0) << offered->id;
        EXPECT_EQ(offered->State, 1) << offered->id;
    }
}

TEST_F(EndlessChallengesTest, ProgressCountsWhileTheClosedVillageIsPlayedAndSurvivesARestart)
{
    constexpr int kScythe = 1040;
    useTool(kScythe);
    useTool(kScythe);
    EXPECT_EQ(challenge(42)->CurrentCount, 2) << "tools used count";
    post(kORVEventEnteredPuzzleBoard, "EnteredPuzzleBoard", new ORVEventData<int>(1));
    EXPECT_EQ(challenge(41)->CurrentCount, 1) << "a farm entered counts";
    // Another village shown: its own challenges count, not these.
    Profile::getInstance()->CurrentVillage = 2;
    useTool(kScythe);
    EXPECT_EQ(challenge(42)->CurrentCount, 2) << "counted for the profile's current village only";
    Profile::getInstance()->CurrentVillage = 1;

    restart();
    EXPECT_EQ(idsOf(hub()->GetChallengeList(2, 1)), (std::vector<int>{40, 41, 42}));
    EXPECT_EQ(challenge(42)->CurrentCount, 2);
    EXPECT_EQ(challenge(41)->CurrentCount, 1);
    EXPECT_EQ(hub()->GetCurrentEndlessTier(2, 1), 1);
}

class CaravanChallengesTest : public ChallengeFixture {
protected:
    // The caravan's board of the stop under way, made as the player starts
    // it from the kingdom: it names the caravan manager to the hub.
    void playTheCaravansBoard()
    {
        CaravanDefinition* caravan = hub()->GetActiveCaravanDefinition();
        ASSERT_NE(caravan, nullptr) << "a stop under way";
        BoardScene* board = BoardScene::createWithRules(caravan->BoardKind, 1, caravan->Rules.get(), -1);
        ASSERT_NE(board, nullptr);
        _director->replaceScene(board);
        frame();
        frame();
    }
};

TEST_F(CaravanChallengesTest, AStopsGoalsAreMetClaimedOnceAndKeptOverARestart)
{
    EventLog events({kORVEventNewChallenge, kORVEventChallengeCompleted, kORVEventCaravanChallengeClaimed});
    CaravanDefinition* stop = gametest::reachCaravanStop(2);
    ASSERT_NE(stop, nullptr);
    const std::vector<int> tier2 = {9, 51, 53, 58};
    EXPECT_EQ(idsOf(hub()->GetChallengeList(3, -1)), tier2);
    EXPECT_EQ(events.count(kORVEventNewChallenge), 4);
    EXPECT_EQ(hub()->GetActiveCaravanDefinition(), stop);

    // Tools bought count; a skip meets a goal at once.
    post(kORVEventToolBoughtGold, "Tool Bought Gold",
         new ORVEventData<EntityDefinition*>(DefinitionsManager::getInstance()->GetEntityDefinition(1042)));
    EXPECT_TRUE(challenge(51)->completed);
    post(kORVEventForceCaravanChallengeFinish, "Force", new ORVEventData<ChallengeDefinition*>(challenge(9)));
    EXPECT_EQ(challenge(9)->CurrentCount, challenge(9)->targetCount);
    EXPECT_FALSE(hub()->AreAllCaravanChallengesCompleted());
    EXPECT_FALSE(hub()->ClaimChallenge(challenge(53))) << "not met: nothing to claim";
    EXPECT_TRUE(hub()->ClaimChallenge(challenge(51)));
    EXPECT_FALSE(hub()->ClaimChallenge(challenge(51)));
    EXPECT_EQ(events.count(kORVEventCaravanChallengeClaimed), 1);

    restart();
    EXPECT_EQ(idsOf(hub()->GetChallengeList(3, -1)), tier2) << "the stop under way is read back";
    EXPECT_EQ(challenge(51)->State, 4) << "the claim is kept";
    EXPECT_FALSE(hub()->ClaimChallenge(challenge(51)));
    EXPECT_TRUE(challenge(9)->completed);
    EXPECT_EQ(challenge(9)->State, 3);

    // The caravan arrives: the list stays; a new stop of the same tier starts afresh.
    playTheCaravansBoard();
    post(kORVEventCaravanArrivedSpot, "caravan arrived spot");
    EXPECT_EQ(hub()->GetActiveCaravanDefinition(), nullptr);
    EXPECT_EQ(hub()->GetChallengesCount(3, -1), 4);
    ASSERT_NE(gametest::reachCaravanStop(2), nullptr);
    for (int id : tier2) {
        EXPECT_FALSE(challenge(id)->completed) << id;
        EXPECT_EQ(challenge(id)->CurrentCount, 0) << id;
    }
}

TEST_F(CaravanChallengesTest, ASavedCountMeetsItsGoalOnlyWhenItEqualsIt)
{
    // No stop of ours asks for a level (its board grants no experience):
    // the rule is tested on a goal of the manager's own.
    auto* level = new ChallengeDefinition();
    level->id = 9056;
    level->category = 3;
    level->owner = 3;
    level->objectiveKind = 16;
    level->targetCount = 6;
    hub()->GetCaravanManager()->AddChallenge(level);
    ASSERT_NE(gametest::reachCaravanStop(3), nullptr);
    // A level reached equal to a goal's level meets it; one past it does not.
    playTheCaravansBoard();
    post(kORVEventPlayerLeveledUp, "level", new ORVEventData<int>(level->targetCount + 1));
    EXPECT_FALSE(level->completed);
    post(kORVEventPlayerLeveledUp, "level", new ORVEventData<int>(level->targetCount));
    EXPECT_TRUE(level->completed);

    challenge(13)->CurrentCount = challenge(13)->targetCount;
    challenge(55)->CurrentCount = challenge(55)->targetCount + 1;
    ASSERT_EQ(hub()->GetCaravanManager()->Save(), Success);
    restart();
    EXPECT_TRUE(challenge(13)->completed);
    EXPECT_FALSE(challenge(55)->completed);
}

} // namespace
} // namespace challengetest
