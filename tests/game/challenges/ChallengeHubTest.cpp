// The challenge hub as the loading steps make it: every family of our tables
// reaches its own manager, a repeated id reaches none, the queries answer by
// family, the royal-quest forwards answer only while royal quests are on, and
// a manager that is not active hears only its configuration events.
#include "ChallengeFixture.h"

#include "Challenges/RoyalQuestsManager.h"
#include "Data/EntityDefinition.h"
#include "kiln/math/Vec2.h"

namespace challengetest {
namespace {

class ChallengeHubTest : public ChallengeFixture {
protected:
    // The hub's own input, named here as its callers name it (the scenes,
    // the kingdom's map): which manager is the active one.
    static void activate(int managerType)
    {
        post(kORVEventActivateGivenChallengeManager, "activate given challenge manager",
             new ORVEventData<int>(managerType));
    }
};

TEST_F(ChallengeHubTest, EveryFamilyOfOurTablesReachesItsManagerAndARepeatedIdNone)
{
    // (Kinds 20 to 23 wait for their icons.)
    const int counted[] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 24, 25};
    std::map<int, std::set<int>> kindsByCategory;
    for (const auto& [id, definition] : hub()->GetChallengeDefinitions()) {
        kindsByCategory[definition->category].insert(definition->objectiveKind);
        ChallengeManagerInterface* manager = hub()->GetManagerForChallengeType(definition->category);
        ASSERT_NE(manager, nullptr) << id;
        EXPECT_EQ(manager->GetChallenge(id), definition) << id;
    }
    // The story and generic challenges together cover every kind a village counts.
    std::set<int> village = kindsByCategory[0];
    village.insert(kindsByCategory[1].begin(), kindsByCategory[1].end());
    for (int kind : counted)
        EXPECT_TRUE(village.count(kind)) << "village kind " << kind;
    for (int kind : {0, 1, 2, 5, 6, 7, 9, 10, 11, 17, 25})
        EXPECT_TRUE(kindsByCategory[2].count(kind)) << "endless kind " << kind;
    // The caravan's: those its stops' boards bring about (a stop asks for no
    // level, no piece found, no harvest and, on a sea without pirates, no
    // pirates, ContentTest.EveryCaravanGoalCanBeMetOnTheStopsOwnBoard).
    for (int kind : {0, 1, 2, 9, 10, 11, 12})
        EXPECT_TRUE(kindsByCategory[3].count(kind)) << "caravan kind " << kind;
    EXPECT_FALSE(kindsByCategory[4].empty());

    auto* twin = new ChallengeDefinition();
    twin->id = 1;
    twin->category = 0;
    EXPECT_FALSE(hub()->AddChallenge(twin));
    EXPECT_NE(hub()->GetChallengeDefinition(1), twin);
    EXPECT_NE(villages()->GetChallenge(1), twin);
    delete twin;
    EXPECT_FALSE(hub()->AddChallenge(nullptr));

    EXPECT_EQ(hub()->GetChallengeDefinition(123456), nullptr);
    EXPECT_EQ(hub()->GetChallengeCurrentCount(123456), -1);
    EXPECT_EQ(hub()->GetChallengesCount(2, -1), 0);
    EXPECT_EQ(hub()->GetChallengeAt(0, 2, -1), nullptr);
}

TEST_F(ChallengeHubTest, WithRoyalQuestsSwitchedOffTheForwardsAnswerNothing)
{
    ChallengeDefinition* goal = gametest::joinRoyalQuest(4);
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(hub()->GetActiveRoyalQuestUserProgress(), 4);
    EXPECT_EQ(hub()->GetChallengeCurrentCount(goal->id), 4) << "the quest's progress";
    ASSERT_NE(hub()->FindRoyalQuest(hub()->GetActiveRoyalQuest()->quest.QuestID), nullptr);

    DefinitionsManager::getInstance()->royalQuestsEnabled = false;
    goal->CurrentCount = 7;
    EXPECT_EQ(hub()->GetManagerForChallengeType(4), nullptr);
    EXPECT_EQ(hub()->GetActiveRoyalQuestDefinition(), nullptr);
    EXPECT_EQ(hub()->GetActiveRoyalQuest(), nullptr);
    EXPECT_EQ(hub()->GetActiveRoyalQuestUserProgress(), 0);
    EXPECT_EQ(hub()->GetChallengeCurrentCount(goal->id), 7) << "the definition's own count";
    EXPECT_TRUE(hub()->GetRoyalQuestsUserID().empty());
    EXPECT_FALSE(hub()->CanJoinMoreRoyalQuestsToday());
    EXPECT_EQ(hub()->GetFriendsRoyalQuests(), nullptr);
    EXPECT_EQ(hub()->GetRemainingRoyalQuestsToday(), 0);
    DefinitionsManager::getInstance()->royalQuestsEnabled = true;
}

// Leaving a royal quest's board ends the player's play of the quest only
// while the royal quests' manager is the active one.
TEST_F(ChallengeHubTest, LeavingABoardEndsTheQuestsPlayOnlyOnARoyalQuestsBoard)
{
    ASSERT_NE(gametest::joinRoyalQuest(2), nullptr);
    RoyalQuestProgress* record = hub()->GetActiveRoyalQuest();
    ASSERT_NE(record, nullptr);
    activate(0);
    post(kORVEventPuzzleBoardExited, "board exited");
    EXPECT_FALSE(record->hasFinishedPlaying) << "a village board";
    activate(3);
    post(kORVEventPuzzleBoardExited, "board exited");
    EXPECT_TRUE(record->hasFinishedPlaying);
}

// With no manager active the counting events change nothing, while the
// configuration events still reach every manager.
TEST_F(ChallengeHubTest, InactiveManagersHearOnlyTheirConfigurationEvents)
{
    ASSERT_NE(playVillage(1), nullptr);
    VillageDefinition* second = DefinitionsManager::getInstance()->GetVillageDefinition(2);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(gametest::reachCaravanStop(2), nullptr);
    activate(-1);
    EXPECT_FALSE(villages()->IsActive());
    EXPECT_FALSE(hub()->GetCaravanManager()->IsActive());
    EXPECT_FALSE(hub()->GetEndlessManager()->IsActive());

    // Counting events: nothing moves.
    std::map<int, int> counts;
    for (const auto& [id, definition] : hub()->GetChallengeDefinitions())
        counts[id] = definition->CurrentCount;
    post(kORVEventResourceHarvested, "harvest", new ActionIntIntData(1, 50));
    post(kORVEventBuildingPainted, "painted");
    post(kORVEventToolBoughtGold, "tool",
         new ORVEventData<EntityDefinition*>(DefinitionsManager::getInstance()->GetEntityDefinition(1042)));
    for (const auto& [id, definition] : hub()->GetChallengeDefinitions())
        EXPECT_EQ(definition->CurrentCount, counts[id]) << id;

    // Configuration events: a tier for an endless village, challenges
    // switched off and on, a tier of the village, the generic fill.
    post(kORVEventEnableEndlessChallengeTier, "EnableEndlessChallengeTier", new ActionIntIntData(2, 1));
    EXPECT_EQ(hub()->GetChallengesCount(2, 2), 3);
    post(kORVEventActivateChallanges, "ActivateChallanges", new ORVEventData<bool>(false));
    EXPECT_FALSE(villages()->AreChallengesEnabled());
    EXPECT_EQ(hub()->GetChallengesCount(1, -1), 0) << "switched off, the lists read empty";
    post(kORVEventActivateChallanges, "ActivateChallanges", new ORVEventData<bool>(true));
    EXPECT_GT(hub()->GetChallengesCount(1, -1), 0);
    const int before = hub()->GetChallengesCount(0, -1);
    post(kORVEventChangeChallangeTier, "ChangeChallengeTier", new ORVEventData<kiln::Vec2>(kiln::Vec2(1, 0)));
    EXPECT_LT(hub()->GetChallengesCount(1, -1), 5) << "tier 1's stories leave";
    EventLog refreshed({kORVEventRefreshGenericChallenges});
    post(kORVEventValidateGenericChallenges, "ValidateGenericChallenges", new ORVEventData<bool>(true));
    EXPECT_EQ(refreshed.count(kORVEventRefreshGenericChallenges), 1);
    EXPECT_LE(hub()->GetChallengesCount(0, -1), before);
}

// The endless manager as the hub feeds it: a tier handed out (199) for a
// village, every challenge of it claimed, and the same tier handed out again
// offers them anew, from nothing.
TEST_F(ChallengeHubTest, AClaimedEndlessChallengeIsOfferedAgainWithItsTierFromNothing)
{
    Profile* profile = Profile::getInstance();
    profile->CurrentVillage = 1;
    profile->CurrentVillageDefinition = DefinitionsManager::getInstance()->GetVillageDefinition(1);
    activate(2);
    post(kORVEventEnableEndlessChallengeTier, "EnableEndlessChallengeTier", new ActionIntIntData(1, 1));
    ASSERT_EQ(idsOf(hub()->GetChallengeList(2, 1)), (std::vector<int>{40, 41, 42}));
    for (ChallengeDefinition* offered : std::vector<ChallengeDefinition*>(*hub()->GetChallengeList(2, 1))) {
        meet(offered);
        EXPECT_TRUE(hub()->ClaimChallenge(offered));
    }
    EXPECT_TRUE(hub()->AreAllEndlessChallengesClaimed(2, 1));
    post(kORVEventEnableEndlessChallengeTier, "EnableEndlessChallengeTier", new ActionIntIntData(1, 1));
    EXPECT_EQ(idsOf(hub()->GetChallengeList(2, 1)), (std::vector<int>{40, 41, 42}));
    EXPECT_EQ(challenge(40)->CurrentCount, 0);
    EXPECT_EQ(challenge(40)->State, 1);
}

} // namespace
} // namespace challengetest
