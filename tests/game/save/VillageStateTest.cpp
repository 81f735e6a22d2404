// A village's state: resources (free workers and influence live in the
// profile), entity prices, unlocking by influence, the build lists, the
// village's own action codes, its progress state and its saved document.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <set>

#include "Board/BonusDrop.h"
#include "Data/EntityDefinition.h"
#include "Data/VillageDefinition.h"
#include "ProfileTestSupport.h"

namespace {

using namespace profiletest;

// 100 well (building, priority 5, 3 of resource 7), 101 mill (priority 5),
// 102 bakery (priority 1, unlocked by the well), 200 hand (worker: 2 of
// resource 7 and one free worker), 2012 the portal's worker; 300 to 304
// statues gated by influence 10, 40, 60, 60, 80.
const char* kStateEntities = "h\n"
                        "100,1,1,well,well,1,5,1,10,-1,-1,102,-1,0,7;3,-1,3,0,0,0,1,0,0,-1\n"
                        "101,1,1,mill,mill,1,5,1,10,-1,-1,-1,-1,0,7;1,-1,3,0,0,0,1,0,0,-1\n"
                        "102,1,1,bakery,bakery,4,1,1,10,-1,-1,-1,-1,0,7;1,-1,3,0,0,0,1,0,0,-1\n"
                        "200,1,2,hand,hand,1,0,1,0,-1,-1,-1,-1,0,7;2;31;1,-1,3,0,0,0,1,0,0,-1\n"
                        "2012,1,2,porter,porter,1,0,1,0,-1,-1,-1,-1,0,7;2,-1,3,0,0,0,1,0,0,-1\n"
                        "300,1,1,s1,s1,1,0,1,10,-1,-1,-1,-1,0,-1,-1,3,0,0,0,1,10,0,-1\n"
                        "301,1,1,s2,s2,1,0,1,10,-1,-1,-1,-1,0,-1,-1,3,0,0,0,1,40,0,-1\n"
                        "302,1,1,s3,s3,1,0,1,10,-1,-1,-1,-1,0,-1,-1,3,0,0,0,1,60,0,-1\n"
                        "303,1,1,s4,s4,1,0,1,10,-1,-1,-1,-1,0,-1,-1,3,0,0,0,1,60,0,-1\n"
                        "304,1,1,s5,s5,1,0,1,10,-1,-1,-1,-1,0,-1,-1,3,0,0,0,1,80,0,-1\n"
                        // 103 oven: no more of them than of the first of 104 and 100 the village has a place for.
                        "103,1,1,oven,oven,1,5,1,10,-1,-1,-1,-1,0,7;1,-1,3,0,0,0,1,0,0,-1,104;100\n"
                        "104,1,1,kiln,kiln,1,5,1,10,-1,-1,-1,-1,0,7;1,-1,3,0,0,0,1,0,0,-1\n";

// Checks the village records of the definitions store against small tables: what they hold, what
// they unlock and offer, and how they are saved. Resources, entity counts and unlocks sit in the
// record, while free workers, influence and hired workers sit in the profile, so the tests set up
// and inspect both. Changes are followed through recorded events as well as through the getters.
// The document tests write a save, by Save or by hand, and read it with Load; the round trips
// first destroy the profile and reload the tables, so that nothing can survive in memory.
class VillageStateTest : public ProfileTest {
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        table("village.csv", "h\n3\n4\n");
        table("entities.csv", kStateEntities);
        table("resource_def.csv", "h\n7,1,flour,resource_flour,-,-,2,1,1,1,2,12,0.4,0.5,2\n"
                                  "8,1,salt,resource_salt,-,-,2,1,1,1,2,12,0.4,0.5,2\n"
                                  "31,1,workers,resource_workers,-,-,2,1,1,1,2,12,0.4,0.5,2\n"
                                  "32,1,influence,resource_influence,-,-,2,1,1,1,2,12,0.4,0.5,2\n");
        // The tables have to be in place before the store loads them, and the village records have
        // to exist before limits can be set on them below.
        store().LoadVillages();
        store().LoadEntities();
        store().LoadResources();
        createProfile();
        // Entity 104 is left out on purpose: without a limit the village has no place for it,
        // which the test of limited entities relies on.
        for (int id : {100, 101, 102, 103, 200, 2012, 300, 301, 302, 303, 304})
            village()->SetEntityLimit(id, 3);
    }
    VillageDefinition* village(int id = 3) { return store().GetVillageDefinition(id); }
    EntityDefinition* entity(int id) { return store().GetEntityDefinition(id); }
    Profile& profile() { return *Profile::getInstance(); }
    // Keeps the order of the list, so comparing the result with a vector checks the sorting as
    // well as the contents.
    std::vector<int> ids(const std::vector<EntityDefinition*>& list)
    {
        std::vector<int> out;
        for (const EntityDefinition* e : list)
            out.push_back(e->id);
        return out;
    }
};

TEST_F(VillageStateTest, FreeWorkersAndInfluenceAreTheProfilesEvenWithTheirEntriesInTheMap)
{
    village()->InitResources();
    ASSERT_EQ(village()->resourceQuantities.count(31), 1u);
    ASSERT_EQ(village()->resourceQuantities.count(32), 1u);
    profile().FreeWorkers = 4;
    profile().Influence = 9;
    EXPECT_EQ(village()->GetResourceQuantity(31), 4);
    EXPECT_EQ(village()->GetResourceQuantity(32), 9);
    // Sets the map entry apart from the profile's 4, so that the next call shows which of the two
    // it changes.
    village()->resourceQuantities[31] = 0;
    CountEvents counts;
    village()->AddResource(31, 2, true);
    EXPECT_EQ(profile().FreeWorkers, 6);
    EXPECT_EQ(village()->resourceQuantities[31], 0) << "the map entry is not a count";
    village()->AddResource(7, 5, true);
    village()->AddResource(7, -3, true);
    village()->AddResource(55, 1, false); // any id is inserted, even without a definition
    // Each triple is resource, new quantity, old quantity: 31 goes from 4 to 6, then 7 from 0 to 5
    // and from 5 to 2. Resource 55 was added with the flag off and sends no event.
    EXPECT_EQ(counts.seen, (std::vector<std::array<int, 3>>{{31, 6, 4}, {7, 5, 0}, {7, 2, 5}}));
    EXPECT_EQ(village()->GetResourceQuantity(55), 1);
    EXPECT_EQ(profile().ResourcesCountInCurrentVillage, 5 - 3 + 1) << "workers are not gathered here";

    // Set: only resources with a definition; 31 changes only the map entry.
    village()->SetResourceQuantity(31, 8, false, true);
    EXPECT_EQ(village()->resourceQuantities[31], 8);
    EXPECT_EQ(profile().FreeWorkers, 6);
    // Resource 56 has no row in the table, so setting it leaves no entry behind, unlike
    // AddResource, which took 55.
    village()->SetResourceQuantity(56, 8, true, true);
    EXPECT_EQ(village()->resourceQuantities.count(56), 0u);
    village()->SetResourceQuantity(8, 4, true, true);
    EXPECT_EQ(counts.seen.back(), (std::array<int, 3>{8, 4, 0}));
    // The tally stood at 3. Setting 31 moves its map entry from 0 to 8 and adds 8, and setting 8
    // from 0 to 4 adds 4, which makes 15.
    EXPECT_EQ(profile().ResourcesCountInCurrentVillage, 3 + 8 - 0 + 4) << "31's map entry counted as set";
    EXPECT_EQ(village()->GetOwnedResourceDefinition(8), store().GetResourceDefinition(8));
    EXPECT_EQ(village()->GetOwnedResourceDefinition(99), nullptr) << "no definition of 99 in these tables";
}

TEST_F(VillageStateTest, AWorkersPriceGrowsWithEveryOneHiredExceptTheFreeWorkerItTakes)
{
    // The map says there are no free workers while the profile has one, so the hand is affordable
    // only if the profile is asked.
    village()->resourceQuantities = {{7, 4}, {31, 0}};
    profile().FreeWorkers = 1;
    const EntityDefinition* hand = entity(200);
    EXPECT_EQ(village()->GetEntityPrice(7, hand), 2);
    EXPECT_EQ(village()->GetEntityPrice(31, hand), 1);
    // A resource that is not part of the price gives -1, as does a null entity, so callers can
    // tell "not priced" from a price of 0.
    EXPECT_EQ(village()->GetEntityPrice(8, hand), -1);
    EXPECT_EQ(village()->GetEntityPrice(7, nullptr), -1);
    EXPECT_TRUE(village()->CanAffordEntity(hand));
    // With one hand hired the price in resource 7 rises from 2 to 4, exactly what the village
    // holds, while the free worker stays at 1. Paying therefore empties both.
    profile().Workers[200] = 1;
    EXPECT_EQ(village()->GetEntityPrice(7, hand), 4);
    EXPECT_EQ(village()->GetEntityPrice(31, hand), 1);
    CountEvents counts;
    village()->PayEntityPrice(hand);
    EXPECT_EQ(village()->GetResourceQuantity(7), 0);
    EXPECT_EQ(profile().FreeWorkers, 0);
    EXPECT_EQ(counts.seen.size(), 2u) << "one debit per resource";
    EXPECT_FALSE(village()->CanAffordEntity(hand));
    EXPECT_FALSE(village()->CanAffordEntity(entity(300))) << "no resource price: never affordable by resources";
}

TEST_F(VillageStateTest, InfluenceUnlocksEverythingReachedAndTheWholeNextTier)
{
    profile().InfluenceUnlocked = true;
    // Influence 50 reaches the statues at 10 and 40. The next tier is 60, and both statues gated
    // there unlock together; the one at 80 has to wait.
    profile().MaxInfluence = 50;
    EventRecorder news({kORVEventNewEntityUnlocked});
    village()->UnlockEntitiesByInfluence(true);
    EXPECT_EQ(village()->unlockedEntities, (std::vector<int>{300, 301, 302, 303}));
    EXPECT_TRUE(entity(302)->isNew);
    EXPECT_FALSE(entity(304)->isNew);
    // Four entities were unlocked, yet the news is sent once for the whole call.
    EXPECT_EQ(news.count(kORVEventNewEntityUnlocked), 1);

    // Unlocked, but influence-gated buildings are never counted as buildable.
    profile().Gold = 1000;
    village()->RefreshEntityLists();
    EXPECT_EQ(ids(village()->GetBuildings()), (std::vector<int>{300, 301, 302, 303}));
    EXPECT_EQ(village()->CountAvailableEntities(1, nullptr, false), 0);
}

TEST_F(VillageStateTest, BuildListsSortByPriorityKeepingIdOrderAndFollowTheRules)
{
    // Unlocked out of id order on purpose: 100 and 101 share priority 5 and must come out by id,
    // after 102 with priority 1.
    village()->unlockedEntities = {101, 100, 102};
    profile().Workers = {{200, 0}, {2012, 1}};
    village()->RefreshEntityLists();
    EXPECT_EQ(ids(village()->GetBuildings()), (std::vector<int>{102, 100, 101}));
    EXPECT_EQ(ids(village()->GetWorkers()), (std::vector<int>{200})) << "the portal's worker never";

    // Action 52 raises a priority per village and says so.
    EventRecorder changed({kORVEventEntityPriorityChanged});
    EXPECT_TRUE(village()->HandleAction(52, 102, 1));
    EXPECT_TRUE(village()->HandleAction(52, 102, 5));
    // The raises add up on top of the table's priority: 1 + 1 + 5 = 7. That puts 102 behind the
    // two buildings of priority 5 at the next refresh.
    EXPECT_EQ(village()->priorityOverrides[102].priority, 7);
    EXPECT_EQ(changed.count(kORVEventEntityPriorityChanged), 2);
    village()->RefreshEntityLists();
    EXPECT_EQ(ids(village()->GetBuildings()), (std::vector<int>{100, 101, 102}));

    // A built-out building leaves the list; building one unlocks its follower.
    village()->unlockedEntities = {100};
    village()->AddEntity(100, 5);
    EXPECT_EQ(village()->GetEntityCount(100), 3) << "capped by the village's limit";
    // Taking away more than there are stops at 0 rather than going negative.
    village()->AddEntity(100, -9);
    EXPECT_EQ(village()->GetEntityCount(100), 0);
    village()->AddEntity(200, 1);
    EXPECT_EQ(village()->entities.count(200), 0u) << "workers are counted by the profile";
    village()->UnlockFollowingEntities(entity(100), true);
    // No RefreshEntityLists call comes before this read, so the unlock itself has to leave the
    // list up to date. The well has priority 5 and the bakery still 7, hence the order.
    EXPECT_EQ(ids(village()->GetBuildings()), (std::vector<int>{100, 102})) << "102 keeps its raised priority";
    EXPECT_TRUE(entity(102)->isNew);

    // Levels: the unlock level moves with action 13 and the profile's increase.
    EXPECT_TRUE(village()->HandleAction(13, 102, -2));
    // The table gives the bakery level 4, and action 13 with -2 lowers it to 2. The profile's
    // increase of 3 then counts only in the required level: 2 + 3 = 5.
    EXPECT_EQ(village()->GetEntityUnlockLevel(entity(102)), 2);
    profile().ActiveVillageLevelIncrease = 3;
    EXPECT_EQ(village()->GetEntityRequiredLevel(entity(102)), 5);
    // A null entity is answered with -1 instead of a level.
    EXPECT_EQ(village()->GetEntityRequiredLevel(nullptr), -1);
}

// An entity limited by others stays below the number of the first of them
// the village has a place for; one the map shows no slot for is not
// offered either.
TEST_F(VillageStateTest, AnEntityLimitedByAnotherStaysBelowItsNumberAndOneWithoutASlotIsNotOffered)
{
    const EntityDefinition* oven = entity(103);
    ASSERT_EQ(oven->limitedByIds, (std::vector<int>{104, 100})) << "column 24";
    const struct {
        int wells, ovens;
        bool met;
    } cases[] = {{0, 0, false}, {1, 0, true}, {1, 1, false}, {2, 1, true}, {2, 2, false}};
    for (const auto& c : cases) {
        village()->entities = {{100, c.wells}, {103, c.ovens}};
        EXPECT_EQ(village()->AreEntityRequirementsMet(oven), c.met) << c.wells << " wells, " << c.ovens << " ovens";
    }
    // The kiln (no place in the village) does not count; the well does.
    village()->SetEntityLimit(104, 1);
    village()->entities = {{100, 2}, {103, 1}, {104, 0}};
    EXPECT_FALSE(village()->AreEntityRequirementsMet(oven)) << "now the kiln is the first with a place";

    // The map's say: a building no slot takes now is not offered.
    village()->SetEntityLimit(104, 0);
    // With the kiln's limit back at 0 the wells count again and the oven would pass, 1 against 2.
    // The refusal can therefore come only from this callback, which is asked about one entity at a
    // time and leaves 101 alone.
    village()->entityBlockedBySlot = [](const EntityDefinition* asked) { return asked->id == 103; };
    EXPECT_FALSE(village()->AreEntityRequirementsMet(oven));
    EXPECT_TRUE(village()->AreEntityRequirementsMet(entity(101)));
    // An empty callback blocks nothing, so a village without a map attached falls back to the
    // other rules.
    village()->entityBlockedBySlot = nullptr;
    EXPECT_TRUE(village()->AreEntityRequirementsMet(oven));
}

TEST_F(VillageStateTest, TheVillagesOwnActionCodes)
{
    CountEvents counts;
    EventRecorder events({kORVEventChangeChallangeTier, kORVEventSwitchVillagePath, kORVEventSwitchVillageStream,
                          kORVEventSwitchVillageTrail});
    // The second number acts as a switch: 25 takes resource 7 from 0 to 1, while 0 leaves it at 1.
    // Both calls still send a count event.
    EXPECT_TRUE(village()->HandleAction(51, 7, 25));
    EXPECT_TRUE(village()->HandleAction(51, 7, 0));
    EXPECT_EQ(counts.seen, (std::vector<std::array<int, 3>>{{7, 1, 0}, {7, 1, 1}})) << "one unit, not b units";
    EXPECT_TRUE(village()->HandleAction(32, 1, 0));
    EXPECT_TRUE(village()->HandleAction(33, 1, 0));
    EXPECT_TRUE(village()->HandleAction(66, 1, 0));
    EXPECT_TRUE(village()->paintingAllowed && village()->swappingAllowed && village()->portalHidden);
    // A puzzle id of -1 is accepted by the code but adds nothing to the pending puzzles.
    EXPECT_TRUE(village()->HandleAction(36, -1, 0));
    EXPECT_TRUE(village()->GetPendingPuzzles().empty());
    EXPECT_TRUE(village()->HandleAction(35, 1, 2));
    EXPECT_TRUE(village()->HandleAction(76, 4, 1));
    EXPECT_TRUE(village()->HandleAction(77, 5, 0));
    EXPECT_TRUE(village()->HandleAction(78, 6, 1));
    // Comparing the whole sequence ties each code to its event: 35 to the tier change, then 76, 77
    // and 78 to path, stream and trail.
    EXPECT_EQ(events.seen, (std::vector<int>{kORVEventChangeChallangeTier, kORVEventSwitchVillagePath,
                                             kORVEventSwitchVillageStream, kORVEventSwitchVillageTrail}));
    EXPECT_TRUE(village()->HandleAction(52, 999, 1)) << "no such entity: still taken";
    // The return value tells whether the village handles the code, not whether anything changed.
    // 60 is not one of its codes, while 52 with an unknown entity above still counts as handled.
    EXPECT_FALSE(village()->HandleAction(60, 1, 1));

    // State 4 silences action 35: it still returns true, but no event goes out.
    village()->SetVillageState(4);
    events.clear();
    EXPECT_TRUE(village()->HandleAction(35, 1, 2));
    EXPECT_TRUE(events.seen.empty()) << "no tier changes in an endless village";
}

TEST_F(VillageStateTest, TheProgressStateMovesForwardAndOnlyVillageFourGoesBackToFinished)
{
    EventRecorder done({kORVEventDisableChallengesOnVillageDone});
    struct Step {
        int village, to, expected;
    };
    // Each row starts from the state the rows before it left, so their order matters. Village 3
    // may still drop from 2 to 0, but once at 4 it refuses both 2 and 3. Village 4 may go from 4
    // to 3, but from there not down to 2.
    const Step steps[] = {{3, 1, 1}, {3, 2, 2}, {3, 0, 0}, {3, 4, 4}, {3, 2, 4}, {3, 3, 4},
                          {4, 4, 4}, {4, 3, 3}, {4, 2, 3}, {4, 4, 4}};
    for (const Step& step : steps) {
        village(step.village)->SetVillageState(step.to);
        EXPECT_EQ(village(step.village)->GetVillageState(), step.expected) << step.village << " to " << step.to;
        // The profile keeps its own copy of the status, which must follow refused moves too and so
        // stay at the old value.
        EXPECT_EQ(profile().GetVillageStatus(step.village), step.expected);
    }
    EXPECT_EQ(done.count(kORVEventDisableChallengesOnVillageDone), 1);
    // Entering the finished state is logged: village 4 came back to it once.
    size_t finished = 0;
    // A find at position 0 means the line starts with the text, and each match adds 1. The space
    // after the 4 keeps out longer ids that begin with 4.
    for (const std::string& line : gametest::adsService().calls())
        finished += line.rfind("Log Village finished Village ID=4 ", 0) == 0;
    EXPECT_EQ(finished, 1u);

    // A state read back from the document has no entry work.
    gametest::adsService().forgetCalls();
    const std::string text = R"({"VillageDefinition": {"meVillageState": 3}})";
    CloudSaveManager::getInstance()->writeSave(VillageDefinition::DocumentName(3), text.c_str(),
                                               static_cast<int64_t>(text.size()));
    // Village 3 stands at 4 here, and SetVillageState would refuse to take it to 3. Load takes the
    // document's state as it is, without that rule.
    village(3)->Load();
    EXPECT_EQ(village(3)->GetVillageState(), 3);
    for (const std::string& line : gametest::adsService().calls())
        EXPECT_EQ(line.find("Village finished"), std::string::npos) << line;
}

// A finished village closed (state 4) plays one of its presets: the
// first-time one first, then the others in turn at random, all again once
// every one was played; a tier asked for gives the first of that tier. Each
// choice shows the preset's dialog (when there is one) and hands its tier
// out (199); the rules play its boards. The preset played is kept by the
// document and read back without handing its tier out again.
TEST_F(VillageStateTest, AClosedVillageChoosesItsPresetsInTurnAndTheDocumentKeepsTheOnePlayed)
{
    // The season lengths differ from row to row (5, 6, 7, 8, 9), so the rules' boards show which
    // preset they came from. Row 14 is locked by its last column, and row 15 belongs to village 4;
    // neither may be chosen for village 3.
    table("finished_villages.csv", "h\n"
                                   "11,3,-1,-1,-1,7;7,5,5,5,5,1,1,1,0,1,1,1,1,1,1,1,1,1,1,1,1,21,first,-1,1\n"
                                   "12,3,-1,-1,-1,6;6,6,6,6,6,1,1,1,0,1,1,1,1,1,1,1,1,1,1,1,0,22,second,-1,1\n"
                                   "13,3,-1,-1,-1,6;6,7,7,7,7,1,1,1,0,1,1,1,1,1,1,1,1,1,1,1,0,23,third,-1,1\n"
                                   "14,3,-1,-1,-1,6;6,8,8,8,8,1,1,1,0,1,1,1,1,1,1,1,1,1,1,1,0,24,locked,-1,0\n"
                                   "15,4,-1,-1,-1,6;6,9,9,9,9,1,1,1,0,1,1,1,1,1,1,1,1,1,1,1,0,25,other,-1,1\n");
    store().LoadFinishedVillages();
    // SetUp created the profile before this table existed, so its list of enabled presets has to
    // be rebuilt by hand.
    profile().RebuildEnabledFinishedVillages();
    VillageDefinition* v = village();
    EventRecorder tiers({kORVEventEnableEndlessChallengeTier, kORVEventRefreshStoryChallenges});
    v->SetVillageState(3);
    EXPECT_EQ(v->GetCurrentEndlessPreset(), nullptr) << "finished, not yet closed";
    v->SetVillageState(4);
    ASSERT_NE(v->GetCurrentEndlessPreset(), nullptr);
    EXPECT_EQ(v->GetCurrentEndlessPreset()->Id, 11) << "the first-time preset first";
    EXPECT_EQ(v->GetRules()->BoardMode, 2) << "the boards count for the endless challenges";
    EXPECT_EQ(v->GetRules()->Farm, v->GetCurrentEndlessPreset()->Farm.get()) << "the rules play its boards";
    EXPECT_EQ(v->GetRules()->Farm->SeasonLength[0], 5);
    // The recorder has been listening since before state 3, so this also shows that finishing the
    // village hands out no tier; only closing it does.
    EXPECT_EQ(tiers.seen, (std::vector<int>{kORVEventEnableEndlessChallengeTier, kORVEventRefreshStoryChallenges}));

    // The others in turn (never the locked one, never another village's),
    // then all of them again.
    std::set<int> round;
    // Preset 11 has been played, which leaves 12 and 13. Their order is random, so the ids go into
    // a set; two draws fill it only if a played preset is not drawn again.
    for (int i = 0; i < 2; ++i) {
        v->ChooseEndlessPreset(-1);
        round.insert(v->GetCurrentEndlessPreset()->Id);
    }
    EXPECT_EQ(round, (std::set<int>{12, 13}));
    v->ChooseEndlessPreset(-1);
    // Presets 11, 12 and 13 have all been played by now. The fourth choice empties the list and
    // then notes its own preset, so one id remains instead of three or four.
    EXPECT_EQ(v->usedEndlessPresetIds.size(), 1u) << "a new round once every preset was played";
    EXPECT_NE(v->GetCurrentEndlessPreset()->Id, 14);
    v->ChooseEndlessPreset(23);
    EXPECT_EQ(v->GetCurrentEndlessPreset()->Id, 13) << "the tier asked for";
    v->ChooseEndlessPreset(99);
    EXPECT_EQ(v->GetCurrentEndlessPreset()->Id, 13) << "no preset of that tier: nothing changes";

    // Saved and read back: the preset and its boards, no tier handed out.
    const std::vector<int> used = v->usedEndlessPresetIds;
    v->Save();
    Profile::destroy();
    store().LoadVillages();
    store().LoadEntities();
    createProfile();
    // Cleared just before Load, so that whatever is recorded afterwards can only come from reading
    // the document.
    tiers.clear();
    VillageDefinition* again = village();
    ASSERT_EQ(again->Load(), SaveLoadOperationStatus::Success);
    ASSERT_NE(again->GetCurrentEndlessPreset(), nullptr);
    EXPECT_EQ(again->GetCurrentEndlessPreset()->Id, 13);
    // Preset 13 has season length 7, so the rules were pointed at its boards again on reading, not
    // just given its id.
    EXPECT_EQ(again->GetRules()->Farm->SeasonLength[0], 7);
    EXPECT_EQ(again->GetRules()->BoardMode, 2);
    EXPECT_EQ(again->usedEndlessPresetIds, used);
    EXPECT_FALSE(again->firstTimeEndless);
    EXPECT_TRUE(tiers.seen.empty()) << "read back, not chosen again";
}

TEST_F(VillageStateTest, SmallQueries)
{
    EXPECT_EQ(village()->GetIdText(), "003");
    village()->sceneMusic = {5, 6};
    // An index before the start or past the end gives 0 instead of reading outside the list.
    EXPECT_EQ(village()->GetMusicAt(-1), 0);
    EXPECT_EQ(village()->GetMusicAt(1), 6);
    EXPECT_EQ(village()->GetMusicAt(2), 0);
    village()->AddBoardVisit(2, 3);
    // 7 is no kind of board, so the visit is dropped and asking for it later gives 0.
    village()->AddBoardVisit(7, 3);
    EXPECT_EQ(village()->GetBoardVisits(2), 3);
    EXPECT_EQ(village()->GetBoardVisits(7), 0);
}

// ---- the document -----------------------------------------------------------

TEST_F(VillageStateTest, TheDocumentRoundTripsTheVillagesState)
{
    VillageDefinition* v = village();
    v->unlockedEntities = {100, 102};
    entity(102)->isNew = true;
    v->AddEntity(100, 2);
    v->AddToBuildingsHistory(100);
    // The history is a log, not a set: building the same thing twice must leave two entries, which
    // the read-back below expects.
    v->AddToBuildingsHistory(100);
    v->resourceQuantities = {{7, 12}, {8, 3}, {31, 0}, {32, 0}};
    v->SetCollectibleQuantity(5, 4);
    v->AddBoardVisit(1, 2);
    v->AddBoardVisit(3, 1);
    v->villageRenamed = true;
    v->iapBought = true;
    v->SetVillageState(1);
    BonusDropData drop(kBonusDropResource, 3, kiln::Vec2(10.5f, 20), "", 7, 0);
    v->AddBonusDrop(&drop);
    // The same drop is added a second time to show that it is kept once; the document and the
    // village read back both hold a single one.
    v->AddBonusDrop(&drop);
    v->queuedBonusDrops.push_back({entity(101), kiln::Vec2(1, 2), true});
    v->Save();
    EXPECT_TRUE(v->IsStateLoaded());

    const std::string text = CloudSaveManager::getInstance()->readSave("VillageDefs/villageDefSave3.orv");
    rapidjson::Document document;
    // Parsing from c_str() stops at the zero byte that ends the stored text, so the terminator is
    // not taken for stray content after the root.
    document.Parse(text.c_str());
    ASSERT_TRUE(document.IsObject());
    const rapidjson::Value& root = document["VillageDefinition"];
    EXPECT_EQ(root["ID"].GetInt(), 3);
    EXPECT_EQ(root["Resources"].Size(), 4u) << "31 and 32 kept with their map entries";
    EXPECT_EQ(root["BonusDrops"].Size(), 1u) << "no drop twice";
    EXPECT_NE(text.find("\n    \"VillageDefinition\""), std::string::npos) << "four spaces of indent";

    // A fresh run: new records read the document back.
    Profile::destroy();
    store().LoadVillages();
    store().LoadEntities();
    createProfile();
    // Cleared by hand so that the flag expected further down can only have been set by Load.
    entity(102)->isNew = false;
    VillageDefinition* again = village();
    ASSERT_EQ(again->GetBoardVisits(1), 0) << "a fresh record";
    // The reloaded records do not carry the limits SetUp gave the old ones, so they are set again
    // before the entity counts are read.
    for (int id : {100, 101, 102})
        again->SetEntityLimit(id, 3);
    EXPECT_EQ(again->Load(), SaveLoadOperationStatus::Success);
    EXPECT_TRUE(again->IsStateLoaded());
    EXPECT_EQ(again->GetEntityCount(100), 2);
    EXPECT_EQ(again->GetBuildingsHistory(), (std::vector<int>{100, 100}));
    EXPECT_EQ(again->GetResourceQuantity(7), 12);
    EXPECT_EQ(again->GetResourceQuantity(8), 3);
    EXPECT_EQ(again->GetCollectibleQuantity(5), 4);
    EXPECT_EQ(again->GetBoardVisits(1), 2);
    EXPECT_EQ(again->GetBoardVisits(3), 1);
    EXPECT_TRUE(again->villageRenamed);
    EXPECT_TRUE(again->iapBought);
    EXPECT_EQ(again->GetVillageState(), 1);
    // The profile is new as well, so Load has to pass the village's state on to it.
    EXPECT_EQ(profile().GetVillageStatus(3), 1);
    EXPECT_TRUE(entity(102)->isNew);
    ASSERT_EQ(again->GetBonusDrops().size(), 1u);
    EXPECT_EQ(again->GetBonusDrops()[0]->count, 3);
    EXPECT_EQ(again->GetBonusDrops()[0]->additionalParameter, 7);
    EXPECT_FLOAT_EQ(again->GetBonusDrops()[0]->position.x, 10.5f);
    ASSERT_EQ(again->queuedBonusDrops.size(), 1u);
    // The queued drop refers to an entity, and after reading it must point to the record of the
    // reloaded table.
    EXPECT_EQ(again->queuedBonusDrops[0].entity, entity(101));
    EXPECT_TRUE(again->queuedBonusDrops[0].fromTimeManager);
    EXPECT_EQ(again->GetRolledToolsBooster(), nullptr) << "no boosters in these tables";
}

TEST_F(VillageStateTest, MissingUnparsableAndBareDocuments)
{
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    const std::string name = VillageDefinition::DocumentName(3);
    ASSERT_EQ(name, "VillageDefs/villageDefSave3.orv");
    EventRecorder setUps({kORVEventActivateGivenChallengeManager});
    // One start action that adds one of resource 7 makes the quantity a counter of how often the
    // start actions ran.
    village()->startActions = {ActionData(51, 7, 1)};

    // None: the first-visit set-up, on every read until a document is written.
    EXPECT_EQ(village()->Load(), SaveLoadOperationStatus::FileNotFound);
    EXPECT_EQ(village()->Load(), SaveLoadOperationStatus::FileNotFound);
    EXPECT_EQ(setUps.count(kORVEventActivateGivenChallengeManager), 2);
    EXPECT_EQ(village()->GetResourceQuantity(7), 2) << "the start actions ran twice";
    // The first-visit set-up does not count as a loaded state, which is why the second read runs
    // it again.
    EXPECT_FALSE(village()->IsStateLoaded());

    // Not JSON: nothing changes.
    const std::string broken = "{\"VillageDefinition\": {\"FarmVisits\": 4,";
    saves->writeSave(name, broken.c_str(), static_cast<int64_t>(broken.size()));
    EXPECT_EQ(village()->Load(), SaveLoadOperationStatus::Failure);
    EXPECT_EQ(village()->GetBoardVisits(1), 0);
    EXPECT_EQ(village()->GetResourceQuantity(7), 2);
    EXPECT_FALSE(village()->IsStateLoaded());

    // A root without the member: read as empty, the start actions still run.
    const std::string bare = "{\"Other\": 1}";
    saves->writeSave(name, bare.c_str(), static_cast<int64_t>(bare.size()));
    EXPECT_EQ(village()->Load(), SaveLoadOperationStatus::Success);
    EXPECT_TRUE(village()->IsStateLoaded());
    // The start actions ran a third time, from 2 to 3, although this read succeeded.
    EXPECT_EQ(village()->GetResourceQuantity(7), 3);

    // Members of the wrong type are skipped one by one.
    const std::string odd = "{\"VillageDefinition\": {\"FarmVisits\": \"4\", \"SeaVisits\": 2, "
                            "\"BonusDrops\": [{\"DropType\": 1, \"Count\": \"x\"}], \"BuildingsHistory\": 5}}";
    saves->writeSave(name, odd.c_str(), static_cast<int64_t>(odd.size()));
    EXPECT_EQ(village()->Load(), SaveLoadOperationStatus::Success);
    EXPECT_EQ(village()->GetBoardVisits(1), 0);
    EXPECT_EQ(village()->GetBoardVisits(3), 2);
    EXPECT_TRUE(village()->GetBonusDrops().empty());
}

TEST_F(VillageStateTest, TheDocumentOfEarlierBuildsReadsBack)
{
    // What earlier builds wrote: the id, the resources, the visits and the pieces.
    const std::string earlier = R"({"VillageDefinition": {"ID": 3,
        "Resources": [{"ResID": 7, "Quantity": 9}, {"ResID": 31, "Quantity": 0}],
        "MineVisits": 1, "FarmVisits": 2, "SeaVisits": 0,
        "Collectibles": [{"ColID": 4, "Quantity": 6}]}})";
    CloudSaveManager::getInstance()->writeSave(VillageDefinition::DocumentName(3), earlier.c_str(),
                                               static_cast<int64_t>(earlier.size()));
    // The document holds a 0 for resource 31. Setting the profile to 5 first shows that this entry
    // does not overwrite the free workers.
    profile().FreeWorkers = 5;
    EXPECT_EQ(village()->Load(), SaveLoadOperationStatus::Success);
    EXPECT_EQ(village()->GetResourceQuantity(7), 9);
    EXPECT_EQ(village()->GetResourceQuantity(31), 5) << "the profile's free workers are untouched";
    // The boards are numbered differently from the order in the document: FarmVisits belongs to 1
    // and MineVisits to 2. The values 2 and 1 differ so that a mix-up shows.
    EXPECT_EQ(village()->GetBoardVisits(1), 2);
    EXPECT_EQ(village()->GetBoardVisits(2), 1);
    EXPECT_EQ(village()->GetCollectibleQuantity(4), 6);
}

} // namespace
