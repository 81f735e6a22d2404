// The profile's side of what it asks of the current village: resources added
// by workers, actions and products, stored pieces converted at a new rate,
// entities unlocked by a new highest influence, and the village's document
// loaded once after the profile.
#include <gtest/gtest.h>

#include "Data/PuzzleDefinition.h"
#include "Data/VillageDefinition.h"
#include "ProfileTestSupport.h"

namespace {

using namespace profiletest;

// Worker 12 brings 5 of resource 7 (action code 51), worker 13 one of 7 and
// one of 8; statues 40 to 43 need 25, 100, 300 and 400 influence.
const char* kEntities = "h\n"
                        "12,1,2,worker,worker,1,0,1,10,-1,-1,-1,-1,0,-1,51;7;5,3,0,0,0,1,0,0,-1\n"
                        "13,1,2,carter,carter,1,0,1,10,-1,-1,-1,-1,0,-1,51;7;1;51;8;1,3,0,0,0,1,0,0,-1\n"
                        "40,1,1,statue,statue,1,0,1,10,-1,-1,-1,-1,0,-1,-1,3,0,0,0,1,25,0,-1\n"
                        "41,1,1,obelisk,obelisk,1,0,1,10,-1,-1,-1,-1,0,-1,-1,3,0,0,0,1,100,0,-1\n"
                        "42,1,1,column,column,1,0,1,10,-1,-1,-1,-1,0,-1,-1,3,0,0,0,1,300,0,-1\n"
                        "43,1,1,arch,arch,1,0,1,10,-1,-1,-1,-1,0,-1,-1,3,0,0,0,1,400,0,-1\n";

class ProfileVillage : public ProfileTest {
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        table("village.csv", "h\n3\n");
        table("resource_def.csv", "h\n7,1,flour,resource_flour,-,-,2,1,1,1,2,12,0.4,0.5,2\n");
        table("entities.csv", kEntities);
        // Puzzle 5 of group 50 turns 10 pieces into one of resource 7.
        table("puzzle_def.csv", "h\n5,1,50,1,a,a.png,0,-1,-1,-1,3,-1,3,7,10\n");
        store().LoadVillages();
        store().LoadEntities();
        store().LoadPuzzles();
        store().LoadResources();
    }
    VillageDefinition* village() { return store().GetVillageDefinition(3); }
    int resource(int id) { return village()->resourceQuantities[id]; }
};

TEST_F(ProfileVillage, SavedWorkersBringTheirResourcesToTheCurrentVillageAfterLoading)
{
    Profile& first = createProfile();
    first.Workers[12] = 2;
    first.CurrentVillage = 3;
    first.Save();

    Profile& p = restartProfile();
    ASSERT_EQ(p.LoadedWorkers, (std::map<int, int>{{12, 2}}));
    CountEvents counts;
    p.InitializeAfterLoad();
    EXPECT_EQ(resource(7), 10) << "two workers, 5 each";
    EXPECT_EQ(p.Workers, (std::map<int, int>{{12, 2}}));
    EXPECT_TRUE(p.LoadedWorkers.empty());
    EXPECT_EQ(counts.seen, (std::vector<std::array<int, 3>>{{7, 5, 0}, {7, 10, 5}}));
    EXPECT_EQ(p.ResourcesCountInCurrentVillage, 10);

    // The village's own document is read with the profile's start: a village
    // never played runs its first set-up on every start until its document
    // is written, then it is read once.
    EventRecorder setUps({kORVEventActivateGivenChallengeManager});
    p.InitializeAfterLoad();
    EXPECT_EQ(setUps.count(kORVEventActivateGivenChallengeManager), 1);
    EXPECT_FALSE(village()->IsStateLoaded());
    village()->Save();
    EXPECT_TRUE(village()->IsStateLoaded());
    p.InitializeAfterLoad();
    EXPECT_EQ(setUps.count(kORVEventActivateGivenChallengeManager), 1);
}

TEST_F(ProfileVillage, ResourceActionsReachTheVillageOnlyWhenThereIsOne)
{
    Profile& p = createProfile();
    // resource, amount -> the village's quantity, free workers, influence
    struct Row {
        int resource;
        int amount;
        int quantity;
        int workers;
        unsigned influence;
    };
    p.SetCurrentVillage(3);
    for (const Row& row : {Row{7, 4, 4, 0, 0}, Row{7, -3, 1, 0, 0}, Row{31, 3, 1, 3, 0}, Row{32, 20, 1, 3, 20}}) {
        EXPECT_TRUE(p.ApplyEntityAction(51, static_cast<float>(row.resource), static_cast<float>(row.amount)));
        EXPECT_EQ(resource(7), row.quantity) << row.resource << " " << row.amount;
        EXPECT_EQ(p.FreeWorkers, row.workers);
        EXPECT_EQ(p.Influence, row.influence);
    }
    // Free workers and influence are the profile's, not gathered in the village.
    EXPECT_EQ(p.ResourcesCountInCurrentVillage, 4 - 3);

    p.SetCurrentVillage(99); // no such village
    EXPECT_TRUE(p.ApplyEntityAction(51, 7, 4));
    EXPECT_EQ(resource(7), 1);
    EXPECT_EQ(p.ResourcesCountInCurrentVillage, 1);
}

TEST_F(ProfileVillage, WorkersApplyEachActionOncePerWorkerInListOrder)
{
    Profile& p = createProfile();
    p.SetCurrentVillage(3);
    CountEvents counts;
    p.AddWorkers(13, 2);
    EXPECT_EQ(counts.seen, (std::vector<std::array<int, 3>>{{7, 1, 0}, {7, 2, 1}, {8, 1, 0}, {8, 2, 1}}));
    EXPECT_EQ(p.GetWorkerCount(13), 2);
    p.AddWorkers(13, -1);
    EXPECT_EQ(counts.seen.size(), 4u) << "a worker taken away applies nothing";
    EXPECT_EQ(p.GetWorkerCount(13), 1);
    p.AddWorkers(99, 1);
    EXPECT_FALSE(p.HasWorker(99)) << "an unknown worker is not counted";

    // A chain-length action never takes a minimum below 1: 3 - 5 stops at 1.
    ASSERT_EQ(store().GetPuzzleDefinition(5)->GetMinimumChainLength(), 3);
    EXPECT_TRUE(p.ApplyEntityAction(7, 50, -5));
    EXPECT_EQ(store().GetPuzzleDefinition(5)->GetMinimumChainLength(), 1);
}

TEST_F(ProfileVillage, AFasterRateTurnsTheStoredPiecesIntoResources)
{
    Profile& p = createProfile();
    p.SetCurrentVillage(3);
    village()->collectibleQuantities[5] = 27;
    EventRecorder gathered({kORVEventResourceGathered});
    CountEvents counts;
    // 10 pieces a resource, 5 fewer: 27 pieces give 5 resources and leave 2.
    EXPECT_TRUE(p.ApplyEntityAction(18, 50, -5));
    EXPECT_EQ(store().GetPuzzleDefinition(5)->GetPiecesPerResource(), 5);
    EXPECT_EQ(village()->collectibleQuantities[5], 2);
    EXPECT_EQ(resource(7), 5);
    EXPECT_EQ(gathered.count(kORVEventResourceGathered), 1);
    EXPECT_EQ(counts.seen, (std::vector<std::array<int, 3>>{{7, 5, 0}}));

    // Too few pieces for one more: nothing gathered, nothing told.
    EXPECT_TRUE(p.ApplyEntityAction(18, 50, 0));
    EXPECT_EQ(village()->collectibleQuantities[5], 2);
    EXPECT_EQ(gathered.count(kORVEventResourceGathered), 1);
}

TEST_F(ProfileVillage, ANewHighestInfluenceUnlocksTheEntitiesItAllows)
{
    Profile& p = createProfile();
    p.SetCurrentVillage(3);
    for (int statue : {40, 41, 42, 43})
        village()->SetEntityLimit(statue, 1);
    EventRecorder news({kORVEventNewEntityUnlocked});
    auto unlocked = [this] {
        return std::set<int>(village()->unlockedEntities.begin(), village()->unlockedEntities.end());
    };
    // amount, delayed -> news of unlocks so far, entities unlocked: all up to
    // the highest influence and the whole next tier.
    struct Step {
        int amount;
        bool delayed;
        int news;
        std::set<int> unlocked;
    };
    const Step steps[] = {
        {30, false, 1, {40, 41}},  // the very first gain already unlocks
        {-20, false, 1, {40, 41}}, // spending never asks
        {10, false, 1, {40, 41}},  // back to 30: not above the highest
        {100, true, 1, {40, 41}},  // delayed: nothing until it is credited
        {0, false, 1, {40, 41}},
    };
    for (const Step& step : steps) {
        p.AddInfluence(step.amount, step.delayed, "test");
        EXPECT_EQ(news.count(kORVEventNewEntityUnlocked), step.news) << step.amount;
        EXPECT_EQ(unlocked(), step.unlocked) << step.amount;
    }
    EXPECT_TRUE(p.FlushDelayedInfluence());
    EXPECT_EQ(p.MaxInfluence, 120u);
    EXPECT_EQ(unlocked(), (std::set<int>{40, 41, 42})) << "300 is the next tier, 400 the one after";
    EXPECT_TRUE(store().GetEntityDefinition(42)->isNew);

    // On the kingdom map (no current village) a new highest tells no village.
    p.SetCurrentVillage(-1);
    p.AddInfluence(500, false, "test");
    EXPECT_EQ(unlocked(), (std::set<int>{40, 41, 42}));
}

TEST_F(ProfileVillage, ABonusDropOfWorkersGoesToTheProfileNotTheVillagesStore)
{
    Profile& p = createProfile();
    p.SetCurrentVillage(3);
    CountEvents counts;
    village()->AddResource(31, 2, true);
    village()->AddResource(7, 3, true);
    EXPECT_EQ(p.FreeWorkers, 2);
    EXPECT_EQ(village()->resourceQuantities.count(31), 0u);
    EXPECT_EQ(resource(7), 3);
    EXPECT_EQ(counts.seen, (std::vector<std::array<int, 3>>{{31, 2, 0}, {7, 3, 0}}));
}

TEST_F(ProfileVillage, KingdomBuildingsActOnAVillageOnlyOnceItsDocumentIsLoaded)
{
    // Castle part 1 unlocks collection 17 in village 3 (action code 39).
    table("castle.csv", "h\n1,1,castle_tower,tower,1,1,1,100,-1,-1,-1,0,0,0,0,0,0,-1,-1,0,-1,0,3;39;17;0\n");
    store().LoadCastle();
    Profile& p = createProfile();
    p.KingdomBuildingsHistory = {1};
    p.ApplyKingdomBuildingActionsToVillage(3);
    EXPECT_FALSE(p.IsCollectionUnlocked(17)) << "the village is not set up yet";
    EXPECT_EQ(village()->Load(), SaveLoadOperationStatus::FileNotFound) << "never played";
    p.ApplyKingdomBuildingActionsToVillage(3);
    EXPECT_FALSE(p.IsCollectionUnlocked(17)) << "set up, but not yet kept";
    village()->Save();
    p.ApplyKingdomBuildingActionsToVillage(3);
    EXPECT_TRUE(p.IsCollectionUnlocked(17));
}

TEST_F(ProfileVillage, ResourceProductsGoToTheVillageAndWorkersToTheProfile)
{
    table("inapps.csv", "id,c1,c2,c3,c4,c5,c6,c7,c8,c9,c10,c11,c12,c13,c14,c15,c16\n"
                        "13,pack,1,13,2;7;4;2;31;3,-,0,a.png,-1,1,1,0,0,0,0,-,com.mw.pack\n");
    store().LoadInApps();
    Profile& p = createProfile();
    p.SetCurrentVillage(3);
    CountEvents counts;
    p.HandleInAppTransaction(true, false, false, store().GetInAppDefinition(13), "");
    EXPECT_EQ(resource(7), 4);
    EXPECT_EQ(p.FreeWorkers, 3);
    EXPECT_EQ(counts.seen, (std::vector<std::array<int, 3>>{{7, 4, 0}})) << "the workers' event waits for the popup";

    // Without a village the resources have nowhere to go; the workers still come.
    p.SetCurrentVillage(-1);
    p.HandleInAppTransaction(true, false, true, store().GetInAppDefinition(13), "");
    EXPECT_EQ(resource(7), 4);
    EXPECT_EQ(p.FreeWorkers, 6);
}

} // namespace
