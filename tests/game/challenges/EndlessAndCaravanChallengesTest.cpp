// Endless challenges: a tier handed out to a village, counted for the
// profile's current village, the refresh events after the last claim (once,
// at the next frame, in order), progress kept over a restart. Caravan
// challenges: a stop's tier, a skip that meets a goal, a claim (once), a new
// journey that starts afresh, the saved counts.
#include "ChallengeFixture.h"

#include "Data/CaravanDefinition.h"
#include "Data/EntityDefinition.h"

namespace challengetest {
namespace {

class EndlessChallengesTest : public ChallengeFixture {
protected:
    void SetUp() override
    {
        ChallengeFixture::SetUp();
        // Village 1 finished: it plays its endless scenarios.
        _village = DefinitionsManager::getInstance()->GetVillageDefinition(1);
        ASSERT_NE(_village, nullptr);
        Profile* profile = Profile::getInstance();
        profile->CurrentVillage = 1;
        profile->CurrentVillageDefinition = _village;
        _village->SetVillageState(3);
        activate(2);
    }
    static void enableTier(int village, int tier)
    {
        post(kORVEventEnableEndlessChallengeTier, "EnableEndlessChallengeTier", new ActionIntIntData(village, tier));
    }
    static void harvest(int resource, int amount)
    {
        post(kORVEventResourceHarvested, "Puzzle Selected", new ActionIntIntData(resource, amount));
    }
    std::vector<ChallengeDefinition*> list() const
    {
        const std::vector<ChallengeDefinition*>* of = hub()->GetChallengeList(2, 1);
        return of ? *of : std::vector<ChallengeDefinition*>();
    }

    VillageDefinition* _village = nullptr;
};

TEST_F(EndlessChallengesTest, TheLastClaimOfATierPostsTheRefreshesOnceAtTheNextFrameInOrder)
{
    EventLog announced({kORVEventNewEndlessChallenge});
    enableTier(1, 1);
    ASSERT_EQ(idsOf(hub()->GetChallengeList(2, 1)), (std::vector<int>{40, 41, 42}));
    EXPECT_EQ(announced.count(kORVEventNewEndlessChallenge), 3);
    EXPECT_EQ(hub()->GetCurrentEndlessTier(2, 1), 1);
    EXPECT_EQ(hub()->GetChallengesCount(2, -1), 0) << "the endless family needs a village";
    EXPECT_EQ(hub()->GetChallengeAt(0, 2, -1), nullptr);

    // A second tier while this one is not done is refused.
    enableTier(1, 2);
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
    EXPECT_EQ(refreshes.seen, (std::vector<int>{kORVEventRefreshStoryChallenges,
                                                kORVEventRefreshEndlessChallengesInstructions}));
    // A claimed challenge comes back with its tier, from 0.
    enableTier(1, 1);
    EXPECT_EQ(idsOf(hub()->GetChallengeList(2, 1)), (std::vector<int>{40, 41, 42}));
    EXPECT_EQ(challenge(40)->CurrentCount, 0);
    EXPECT_EQ(challenge(40)->State, 1);
}

TEST_F(EndlessChallengesTest, ProgressCountsForTheCurrentVillageOnlyAndSurvivesARestart)
{
    enableTier(1, 2);
    enableTier(2, 3);
    harvest(1, 30);
    EXPECT_EQ(challenge(43)->CurrentCount, 30) << "any resource, all year";
    EXPECT_EQ(challenge(49)->CurrentCount, 30);
    EXPECT_EQ(challenge(47)->CurrentCount, 0) << "village 2's list waits while village 1 is played";
    // The move ends: one-move goals start again, the others keep theirs.
    Profile::getInstance()->CurrentVillage = 2;
    harvest(1, 4);
    post(kORVEventResetOneMoveChallenges, "ResetOneMoveChallenges");
    EXPECT_EQ(challenge(47)->CurrentCount, 0);
    Profile::getInstance()->CurrentVillage = 1;

    restart();
    EXPECT_EQ(idsOf(hub()->GetChallengeList(2, 1)), (std::vector<int>{43, 44, 45, 49}));
    EXPECT_EQ(challenge(43)->CurrentCount, 30);
    EXPECT_EQ(challenge(49)->CurrentCount, 30);
    EXPECT_EQ(hub()->GetCurrentEndlessTier(2, 2), 3);
}

class CaravanChallengesTest : public ChallengeFixture {};

TEST_F(CaravanChallengesTest, AStopsGoalsAreMetClaimedOnceAndKeptOverARestart)
{
    EventLog events({kORVEventNewChallenge, kORVEventChallengeCompleted, kORVEventCaravanChallengeClaimed});
    CaravanDefinition* stop = gametest::reachCaravanStop(2);
    ASSERT_NE(stop, nullptr);
    const std::vector<int> tier2 = {9, 51, 52, 53, 58};
    EXPECT_EQ(idsOf(hub()->GetChallengeList(3, -1)), tier2);
    EXPECT_EQ(events.count(kORVEventNewChallenge), 5);
    EXPECT_EQ(hub()->GetActiveCaravanDefinition(), stop);

    // Tools bought count; a skip meets a goal at once.
    post(kORVEventToolBoughtGold, "Tool Bought Gold",
         new ORVEventData<EntityDefinition*>(DefinitionsManager::getInstance()->GetEntityDefinition(1042)));
    EXPECT_TRUE(challenge(51)->completed);
    post(kORVEventForceCaravanChallengeFinish, "Force", new ORVEventData<ChallengeDefinition*>(challenge(52)));
    EXPECT_EQ(challenge(52)->CurrentCount, challenge(52)->targetCount);
    EXPECT_FALSE(hub()->AreAllCaravanChallengesCompleted());
    EXPECT_FALSE(hub()->ClaimChallenge(challenge(53))) << "not met: nothing to claim";
    EXPECT_TRUE(hub()->ClaimChallenge(challenge(51)));
    EXPECT_FALSE(hub()->ClaimChallenge(challenge(51)));
    EXPECT_EQ(events.count(kORVEventCaravanChallengeClaimed), 1);

    restart();
    EXPECT_EQ(idsOf(hub()->GetChallengeList(3, -1)), tier2) << "the stop under way is read back";
    EXPECT_EQ(challenge(51)->State, 4) << "the claim is kept";
    EXPECT_FALSE(hub()->ClaimChallenge(challenge(51)));
    EXPECT_TRUE(challenge(52)->completed);
    EXPECT_EQ(challenge(52)->State, 3);

    // The caravan arrives: the list stays; a new stop of the same tier starts afresh.
    activate(1);
    post(kORVEventCaravanArrivedSpot, "caravan arrived spot");
    EXPECT_EQ(hub()->GetActiveCaravanDefinition(), nullptr);
    EXPECT_EQ(hub()->GetChallengesCount(3, -1), 5);
    ASSERT_NE(gametest::reachCaravanStop(2), nullptr);
    for (int id : tier2) {
        EXPECT_FALSE(challenge(id)->completed) << id;
        EXPECT_EQ(challenge(id)->CurrentCount, 0) << id;
    }
}

TEST_F(CaravanChallengesTest, ASavedCountMeetsItsGoalOnlyWhenItEqualsIt)
{
    ASSERT_NE(gametest::reachCaravanStop(3), nullptr);
    challenge(55)->CurrentCount = challenge(55)->targetCount;
    challenge(61)->CurrentCount = challenge(61)->targetCount + 1;
    ASSERT_EQ(hub()->GetCaravanManager()->Save(), Success);
    restart();
    EXPECT_TRUE(challenge(55)->completed);
    EXPECT_FALSE(challenge(61)->completed);
    // A level reached equal to a goal's level meets it; one past it does not.
    activate(1);
    post(kORVEventPlayerLeveledUp, "level", new ORVEventData<int>(challenge(56)->targetCount + 1));
    EXPECT_FALSE(challenge(56)->completed);
    post(kORVEventPlayerLeveledUp, "level", new ORVEventData<int>(challenge(56)->targetCount));
    EXPECT_TRUE(challenge(56)->completed);
}

} // namespace
} // namespace challengetest
