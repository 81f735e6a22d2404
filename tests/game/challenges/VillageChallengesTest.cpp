// The story and generic challenges of the village being played: what a
// worker counts toward, a claim (once, only of a completed goal, its
// replacement in its place, never a challenge already in play), the saved
// arrays and the progress after a restart.
#include "ChallengeFixture.h"

#include <rapidjson/document.h>

#include "Data/EntityDefinition.h"
#include "kiln/math/Vec2.h"

namespace challengetest {
namespace {

class VillageChallengesTest : public ChallengeFixture {
protected:
    void SetUp() override
    {
        ChallengeFixture::SetUp();
        _village = playVillage(1);
        ASSERT_NE(_village, nullptr);
        // The village scene writes the village's document once it shows it,
        // and names the village's challenge manager to the hub.
        _village->Save();
        ASSERT_NE(showVillage(1), nullptr);
        // The granary stands: its action opens the generic challenges' tier.
        enableTier(4, true);
    }

    static void enableTier(int tier, bool on)
    {
        post(kORVEventChangeChallangeTier, "ChangeChallengeTier",
             new ORVEventData<kiln::Vec2>(kiln::Vec2(static_cast<float>(tier), on ? 1.0f : 0.0f)));
    }
    // A story challenge of our own for village 1, in its own tier.
    static ChallengeDefinition* story(int id, int tier, int kind, int target, int count)
    {
        ChallengeDefinition* challenge = gametest::registerChallenge(id, 1, tier, kind, target, count);
        if (challenge)
            challenge->objectiveItems = {1};
        return challenge;
    }
    static void hire(int worker)
    {
        post(kORVEventWorkerBoughtGold, "Worker bought",
             new ORVEventData<EntityDefinition*>(DefinitionsManager::getInstance()->GetEntityDefinition(worker)));
    }
    std::vector<ChallengeDefinition*>& generic() { return *villages()->GetChallengeList(0, -1); }

    VillageDefinition* _village = nullptr;
};

TEST_F(VillageChallengesTest, TheVillagesActionsPutItsTiersInPlay)
{
    EXPECT_EQ(idsOf(hub()->GetChallengeList(1, -1)), (std::vector<int>{1, 4, 2, 22, 26}))
        << "tiers 1 and 2 of village 1, by sort order";
    EXPECT_EQ(hub()->GetChallengesCount(0, -1), VillageChallengeManager::GetGenericSlotCount());
    EXPECT_GT(hub()->GetGenericPoolCount(), 0);
    for (const ChallengeDefinition* offered : generic())
        EXPECT_TRUE(offered->HasObjectiveItem(1) || offered->HasObjectiveItem(0)) << offered->id;
    EXPECT_EQ(hub()->GetChallengeList(5, -1), nullptr);
    EXPECT_EQ(hub()->GetChallengesCount(5, -1), 0);
}

// The portal worker counts toward a portal challenge when one is in play,
// else toward hiring that worker; other workers only toward hiring them.
TEST_F(VillageChallengesTest, AWorkerCountsTowardOneKind)
{
    ChallengeDefinition* portal = story(96001, 960, 20, -1, 5);
    ChallengeDefinition* hirePortal = story(96002, 961, 14, 2012, 5);
    ASSERT_NE(portal, nullptr);
    ASSERT_NE(hirePortal, nullptr);
    // The village is read again so that its tiers know the new challenges.
    villages()->SetCurrentVillage(DefinitionsManager::getInstance()->GetVillageDefinition(2));
    villages()->SetCurrentVillage(_village);
    enableTier(960, true);
    enableTier(961, true);
    struct Case {
        const char* what;
        bool portalInPlay;
        int worker;
        int portalCount, hireCount;
    };
    const Case cases[] = {
        {"portal worker, portal challenge in play", true, 2012, 1, 0},
        {"portal worker again", true, 2012, 2, 0},
        {"portal worker, no portal challenge", false, 2012, 2, 1},
        {"another worker", false, 2116, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.portalInPlay)
            enableTier(960, false);
        hire(c.worker);
        EXPECT_EQ(portal->CurrentCount, c.portalInPlay ? c.portalCount : 0) << "a tier switched off starts at 0";
        EXPECT_EQ(hirePortal->CurrentCount, c.hireCount);
    }
}

// A claim takes a completed challenge to claimed, once; a claimed generic
// challenge's place goes to a fresh one from the pool, never to one in play
// or claimed, even when the queue of important challenges names those.
TEST_F(VillageChallengesTest, AClaimedGenericChallengeIsReplacedInItsPlaceByAFreshOne)
{
    ASSERT_GE(generic().size(), 3u);
    ChallengeDefinition* claimed = generic()[1];
    ChallengeDefinition* first = generic()[0];
    EXPECT_FALSE(hub()->ClaimChallenge(claimed)) << "not completed: nothing to claim";
    EXPECT_EQ(claimed->State, 1);
    meet(claimed);
    Profile* profile = Profile::getInstance();
    profile->QueuedImportantChallengesIDs = {first->id, claimed->id};
    EventLog events({kORVEventVillageChallengeClaimed, kORVEventNewChallenge, kORVEventChallengeCompleted});
    EXPECT_TRUE(hub()->ClaimChallenge(claimed));
    EXPECT_FALSE(hub()->ClaimChallenge(claimed)) << "a second tap claims nothing";
    EXPECT_EQ(events.count(kORVEventVillageChallengeClaimed), 1);
    EXPECT_EQ(claimed->State, 4);
    ChallengeDefinition* replacement = generic()[1];
    EXPECT_NE(replacement, claimed);
    EXPECT_NE(replacement, first) << "an active challenge is never handed out again";
    EXPECT_EQ(replacement->State, 1);
    EXPECT_EQ(std::count(generic().begin(), generic().end(), first), 1);
    EXPECT_EQ(villages()->GetCompletedList().back(), claimed);
    EXPECT_EQ(events.count(kORVEventNewChallenge) + events.count(kORVEventChallengeCompleted), 1)
        << "the replacement is announced (as new, or as met already)";
}

TEST_F(VillageChallengesTest, TheSavedArraysRoundTripAndAClaimSurvivesARestart)
{
    ChallengeDefinition* collect = challenge(1); // story: 30 clovers
    collect->CurrentCount = 12;
    ChallengeDefinition* claimed = generic()[0];
    meet(claimed);
    const int claimedId = claimed->id;
    ASSERT_TRUE(hub()->ClaimChallenge(claimed));
    const std::vector<int> story = idsOf(hub()->GetChallengeList(1, -1));
    // The replacement stands in the claimed one's place until the list is
    // sorted again (the load sorts it).
    std::vector<ChallengeDefinition*> sorted = *hub()->GetChallengeList(0, -1);
    ChallengeManagerInterface::SortBySortOrder(sorted);
    const std::vector<int> offered = idsOf(&sorted);
    const int pool = hub()->GetGenericPoolCount();

    // The claim alone wrote the village's document.
    rapidjson::Document document;
    document.Parse(CloudSaveManager::getInstance()->readSave(VillageDefinition::DocumentName(1)).c_str());
    ASSERT_TRUE(document.IsObject());
    const rapidjson::Value& root = document["VillageDefinition"];
    for (const char* key : {"StoryChallenges", "GenericChallenges", "EnabledGenericChallenges", "CompletedChallenges"})
        ASSERT_TRUE(root.HasMember(key) && root[key].IsArray()) << key;
    EXPECT_EQ(root["CompletedChallenges"].Size(), 1u);
    EXPECT_EQ(root["CompletedChallenges"][0]["ID"].GetInt(), claimedId);
    EXPECT_EQ(root["GenericChallenges"].Size(), offered.size());

    restart();
    ASSERT_NE(playVillage(1), nullptr);
    enableTier(4, true); // as the granary's action, replayed on the load
    EXPECT_EQ(idsOf(hub()->GetChallengeList(1, -1)), story);
    EXPECT_EQ(idsOf(hub()->GetChallengeList(0, -1)), offered);
    EXPECT_EQ(hub()->GetGenericPoolCount(), pool);
    EXPECT_EQ(challenge(1)->CurrentCount, 12) << "progress survives the restart";
    EXPECT_EQ(challenge(claimedId)->State, 4);
    EXPECT_FALSE(hub()->ClaimChallenge(challenge(claimedId))) << "a claimed reward is never offered again";
}

TEST_F(VillageChallengesTest, ClaimingTheLastCompletedChallengeClearsTheAlmanacMarker)
{
    Profile* profile = Profile::getInstance();
    ChallengeDefinition* a = challenge(1);
    ChallengeDefinition* b = challenge(2);
    meet(a);
    meet(b);
    profile->SetAlmanacTabFlag(2, 2, true, false);
    ASSERT_TRUE(hub()->ClaimChallenge(a));
    EXPECT_TRUE(profile->GetAlmanacTabFlag(2, 2)) << "one is still waiting";
    ASSERT_TRUE(hub()->ClaimChallenge(b));
    ASSERT_EQ(hub()->GetCompletedChallengesCount(5, -1), 0);
    EXPECT_FALSE(profile->GetAlmanacTabFlag(2, 2));
    EXPECT_EQ(hub()->GetRemainingStoryChallengesCount(1), 3) << "five stories of village 1's tiers, two claimed";
}

} // namespace
} // namespace challengetest
