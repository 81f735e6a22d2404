// Lists of pairs, triples and quads cut short keep their whole groups and
// drop the tail; a repeated id is dropped whole in every table keyed by id.
#include <gtest/gtest.h>

#include "DataTestSupport.h"

namespace {

// Tests write their tables into bundle first and then load them through store, which refers to the
// store held by scope. The order of the members matters: bundle is built before scope and outlives
// it, and store can only be bound once scope exists.
class CutShortAndRepeats : public testing::Test {
protected:
    // Runs the loaders with standard output captured and hands back what they printed, so a test
    // can search the log or drop it. Captures of one stream do not nest in googletest, so load
    // must not start its own.
    std::string quiet(const std::function<void()>& load)
    {
        testing::internal::CaptureStdout();
        load();
        return testing::internal::GetCapturedStdout();
    }
    datatest::ScratchBundle bundle;
    datatest::StoreScope scope;
    DefinitionsManager& store = scope.store();
};

TEST_F(CutShortAndRepeats, IncompleteTailsAreIgnored)
{
    // Four numbers give one entry: 1;2;3 is a whole triple and the 4 left over is dropped.
    bundle.table("inapps.csv", "h\n1,d,1,1,1;2;3;4,p\n");
    bundle.table("land.csv", "h\n1,North,1;0.5;2;4;1\n");
    // Two lists are cut short here. 1;5;7 leaves the pair 1 to 5 and drops 7; 2;11;1;0;3;12 leaves
    // one quad for village 2, and the 3;12 behind it is too short to give village 3 an action.
    bundle.table("castle.csv", "h\n1,1,a,a,1,1,1,100,-1,-1,-1,0,0,0,0,0,0,-1,-1,0,1;5;7,0,2;11;1;0;3;12\n");
    bundle.table("boosters.csv", "h\n1,1040;2;1041,1,10,1,1\n");
    bundle.table("village.csv", "h\n1,1,s,-,v.json,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,1,-1,0,0,0,0,0,0,0,0,"
                                "0,0,6;6,-1;3;1.5;2;4;1,6;1;2;7;3,5;2;7\n");
    quiet([&] {
        store.LoadInApps();
        store.LoadLands();
        store.LoadCastle();
        store.LoadBoosters();
        store.LoadVillages();
    });
    ASSERT_NE(store.GetInAppDefinition(1), nullptr);
    EXPECT_EQ(store.GetInAppDefinition(1)->param1.size(), 1u);
    ASSERT_NE(store.GetLandDefinition(1), nullptr);
    EXPECT_EQ(store.GetLandDefinition(1)->FirstActions.size(), 1u);
    const CastleEntityDefinition* castle = store.GetCastleEntityDefinition(1);
    ASSERT_NE(castle, nullptr);
    EXPECT_EQ(castle->requiredResources, (std::map<int, int>{{1, 5}}));
    ASSERT_NE(castle->GetVillageActions(2), nullptr);
    EXPECT_EQ(castle->GetVillageActions(2)->size(), 1u);
    EXPECT_EQ(castle->GetVillageActions(3), nullptr) << "the quad cut short is dropped";
    EXPECT_EQ(store.GetBoosterDefinition(1)->tools, (std::map<int, int>{{1040, 2}}));
    const VillageDefinition* village = store.GetVillageDefinition(1);
    ASSERT_NE(village, nullptr);
    ASSERT_EQ(village->startActions.size(), 1u) << "a leading -1 stands alone; the cut-short tail is dropped";
    EXPECT_EQ(village->startActions[0].mAction, 3);
    EXPECT_FLOAT_EQ(village->startActions[0].mParam1, 1.5f);
    EXPECT_EQ(village->secondActions.size(), 1u);
    // In the list 5;2;7 the pair 5;2 is a value and how often it repeats, hence 5 twice; the 7 has
    // no count and adds nothing.
    EXPECT_EQ(village->sceneMusic, (std::vector<int>{5, 5}));
}

TEST_F(CutShortAndRepeats, RepeatedIdsAreDroppedWholeEverywhere)
{
    // The second row of each table reuses id 1 but differs in other columns, so a lookup by those
    // columns shows whether part of the dropped row was still indexed.
    bundle.table("boosters.csv", "h\n1,1040;2,1,10,1,1\n1,1041;3,2,20,1,2\n");
    bundle.table("castle.csv", "h\n1,1,a,a,1,1,1,100,-1,-1,-1,0,0,0,0,0,0,-1,-1,0,-1,0,-1\n"
                               "1,2,b,b,1,1,1,100,-1,-1,-1,0,0,0,0,0,0,-1,-1,0,-1,0,-1\n");
    bundle.table("trade_port.csv", "h\n1,1;1;5,1;2;1,60,1,1\n1,1;1;9,1;2;1,60,2,1\n");
    // The rows share id 1 while their keys, 501 and 502, differ; the repeat is judged by id, so
    // key 502 must not be found either.
    bundle.table("social_quests.csv", "h\n1,501,1,1,100,2,1,-1,0,0,0,0,10,1,0,0,0,0,0,0,1,0,5\n"
                                      "1,502,2,1,100,2,1,-1,0,0,0,0,10,1,0,0,0,0,0,0,1,0,5\n");
    bundle.table("finished_villages.csv", "h\n1,3\n1,4\n");
    const std::string log = quiet([&] {
        store.LoadBoosters();
        store.LoadCastle();
        store.LoadTradePorts();
        store.LoadSocialQuests();
        store.LoadFinishedVillages();
    });
    EXPECT_EQ(store.GetBoosterDefinition(1)->price, 10);
    EXPECT_TRUE(store.GetBoosterDefinitionsFor(2).empty());
    EXPECT_EQ(store.GetCastleEntitiesOfLand(2), nullptr) << "the dropped row joins no land's list";
    EXPECT_EQ(store.GetTradeOfferDefinition(1)->CostAmount, 5);
    EXPECT_TRUE(store.GetTradePortDefinitions({2}).empty());
    EXPECT_EQ(store.GetRoyalQuestDefinitionByKey(502), nullptr);
    EXPECT_TRUE(store.GetRoyalQuestDefinitionsOfGroup(2).empty());
    EXPECT_EQ(store.GetRoyalQuestDefinitionsOfGroup(1).size(), 1u);
    EXPECT_TRUE(store.GetFinishedVillageDefinitions(4).empty());
    // Rows are counted from 1 without the header line, so the repeated id sits in row 2 of each
    // table.
    for (const char* table : {"boosters.csv", "castle.csv", "trade_port.csv", "social_quests.csv",
                              "finished_villages.csv"})
        EXPECT_NE(log.find(std::string("Config/") + table + " row 2 rejected"), std::string::npos) << table;
}

} // namespace
