// The store's two phases, reloads, unknown ids and repeated ids.
#include <gtest/gtest.h>

#include "DataTestSupport.h"

namespace {

// Checks the definitions store as a whole: its lifetime, its two loading phases, and how it treats
// unknown, repeated and malformed rows. RealBundleStore loads the game's own tables, static
// definitions before dynamic ones, so its ids and counts change with that content. ScratchStore
// writes a tiny table for one rule and runs just the loader concerned. Getters answer null or an
// empty list for what is not loaded, and pointers to puzzles and villages must not be kept across
// ClearDynamicDefinitions, while groups, layouts and lands stay in place.
TEST(DefinitionsStore, SingletonIsMadeOnceAndForgottenOnDestroy)
{
    // This holds because the other tests destroy their store when they end; one that left it
    // behind would fail here.
    EXPECT_EQ(DefinitionsManager::getInstance(), nullptr);
    DefinitionsManager::create();
    DefinitionsManager* first = DefinitionsManager::getInstance();
    DefinitionsManager::create();
    EXPECT_EQ(DefinitionsManager::getInstance(), first);
    DefinitionsManager::destroy();
    EXPECT_EQ(DefinitionsManager::getInstance(), nullptr);
    // Destroying without an instance must do nothing, as teardown code may run after a test has
    // already destroyed it.
    DefinitionsManager::destroy();
}

// Points the file utilities at the real bundle before the store is made. Loading is left to the
// tests, because one of them has to look at the store between the two phases.
class RealBundleStore : public testing::Test {
protected:
    datatest::BundleScope bundle{datatest::realBundle()};
    datatest::StoreScope scope;
    DefinitionsManager& store = scope.store();
};

TEST_F(RealBundleStore, PhaseTwoLookupsAreNullBeforePhaseTwo)
{
    store.LoadStaticDefinitions();
    EXPECT_TRUE(store.IsStaticLoaded());
    EXPECT_FALSE(store.IsDynamicLoaded());
    EXPECT_EQ(store.GetPuzzleDefinition(1), nullptr);
    EXPECT_EQ(store.GetPuzzleGroup(1), nullptr);
    EXPECT_EQ(store.GetResourceDefinition(1), nullptr);
    EXPECT_EQ(store.GetEntityDefinition(118), nullptr);
    EXPECT_EQ(store.GetVillageDefinition(1), nullptr);
    EXPECT_EQ(store.GetCaravanDefinition(1), nullptr);
    EXPECT_EQ(store.GetRoyalQuestDefinition(1), nullptr);
    // List getters give an empty list where the single lookups give null, so callers can loop
    // without a check.
    EXPECT_TRUE(store.GetFarmBoardPuzzles(1).empty());
    // Phase-1 records are there.
    EXPECT_NE(store.GetLandDefinition(1), nullptr);
    EXPECT_NE(store.GetBoosterDefinition(1), nullptr);
    EXPECT_NE(store.GetCollectionDefinition(1), nullptr);
}

TEST_F(RealBundleStore, UnknownIdsGiveNull)
{
    store.LoadStaticDefinitions();
    store.LoadDynamicDefinitions();
    EXPECT_EQ(store.GetPuzzleDefinition(9999), nullptr);
    EXPECT_EQ(store.GetPuzzleGroupOfPuzzle(9999), nullptr);
    EXPECT_EQ(store.GetActivePuzzleOfGroup(9999), nullptr);
    EXPECT_EQ(store.GetCastleEntityDefinition(-5), nullptr);
    EXPECT_EQ(store.GetDialogDefinition(0), nullptr);
    EXPECT_EQ(store.GetPuzzleLightColor(1), nullptr);
    EXPECT_EQ(store.GetCreditImageName("no_such_key"), "");
    EXPECT_EQ(store.GetBuildingLayout("nothing"), nullptr);
    // The lookup by type knows neither 0, 4 nor -1. Entity 118 is found under its own type 1, and
    // asking for it as type 3 gives null although the id exists.
    for (int type : {0, 4, -1})
        EXPECT_EQ(store.GetEntityDefinitionOfType(type, 118), nullptr) << type;
    EXPECT_NE(store.GetEntityDefinitionOfType(1, 118), nullptr);
    EXPECT_EQ(store.GetEntityDefinitionOfType(3, 118), nullptr);
    // The two cases differ in the first number: an unknown worker gives -1 there, while worker
    // 2130 gives group 4 and has -1 in second place.
    EXPECT_EQ(store.GetWorkerResourceGroup(9999), std::make_pair(-1, 0));
    EXPECT_EQ(store.GetWorkerResourceGroup(2130), std::make_pair(4, -1));
    EXPECT_EQ(store.GetWorkerPuzzleGroup(2130), std::make_pair(4, -1));
}

TEST_F(RealBundleStore, AReloadKeepsGroupsLayoutsAndLandsAndResetsTheLandSaves)
{
    store.LoadStaticDefinitions();
    store.LoadDynamicDefinitions();
    PuzzleGroup* group = store.GetPuzzleGroup(4);
    LandDefinition* land = store.GetLandDefinition(1);
    const PuzzleLayout* layout = store.GetPuzzleLayout(269);
    ASSERT_NE(group, nullptr);
    ASSERT_NE(layout, nullptr);
    // Leaves a mark in the group and one in the land's save, to see afterwards which of the two a
    // clear wipes out.
    group->SetActivePuzzle(9);
    land->Save->SetSpotState(7, 3);

    store.ClearDynamicDefinitions();
    EXPECT_FALSE(store.IsDynamicLoaded());
    EXPECT_EQ(store.GetPuzzleDefinition(4), nullptr);
    EXPECT_EQ(store.GetVillageDefinition(1), nullptr);
    EXPECT_EQ(store.GetPuzzleGroup(4), group) << "groups outlive the puzzles";
    // The land record itself stays, so the pointer taken before the clear is still good; its spot
    // state is back at -1, the value for a spot that was not set.
    EXPECT_EQ(land->Save->GetSpotState(7), -1) << "the land's saved state is reset";

    store.LoadDynamicDefinitions();
    EXPECT_EQ(store.GetPuzzleGroup(4), group);
    EXPECT_EQ(group->GetActivePuzzle(), 9) << "the active puzzle survives the reload";
    // The second load enters puzzles 4 and 9 in the kept group again, and the set must not grow or
    // lose a member by it.
    EXPECT_EQ(group->GetPuzzles(), (std::set<int>{4, 9}));
    EXPECT_EQ(store.GetPuzzleLayout(269), layout) << "layouts are kept from the first load";
    EXPECT_EQ(store.GetLandDefinition(1), land);
    ASSERT_NE(store.GetPuzzleDefinition(9), nullptr);
    // The group remembers the id 9, not a pointer, so the lookup finds the puzzle record made by
    // the second load.
    EXPECT_EQ(store.GetActivePuzzleOfGroup(4), store.GetPuzzleDefinition(9))
        << "looked up again, never a stale record";
}

TEST_F(RealBundleStore, ListsAndCopies)
{
    store.LoadStaticDefinitions();
    store.LoadDynamicDefinitions();
    auto first = store.GetFarmBoardPuzzles(1);
    auto second = store.GetFarmBoardPuzzles(1);
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.size(), second.size());
    // Two calls give separate copies of the same puzzles, so a change to a record of one list does
    // not show in the other.
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_NE(first[i].get(), second[i].get());
    EXPECT_TRUE(store.GetFarmBoardPuzzles(77).empty());

    EXPECT_EQ(store.GetCollectionIds(), (std::vector<int>{1, 2, 3, 4}));
    const auto& all = store.GetAllCollections();
    ASSERT_EQ(all.size(), 4u);
    // The list follows the museum order and the ids from GetCollectionIds are ascending, so the
    // two cannot be matched by position.
    EXPECT_EQ(all.front()->id, 2) << "museum order 1 first";
    const auto days = store.GetDailyRewardDefinitions();
    ASSERT_FALSE(days.empty());
    EXPECT_EQ(days.back()->day, 10) << "the last day is the cycle length";
    // A booster offered in village 1 or in village 3 is enough; it does not have to be offered in
    // both.
    EXPECT_EQ(store.GetBoosterDefinitionsForAny({1, 3}).size(), 3u);
    EXPECT_EQ(store.GetPurchasableColorKeys(), (std::vector<int>{101, 102})) << "the paint colours sell both keys";
    EXPECT_EQ(store.GetTradePortDefinitions({2}).size(), 2u);
}

// The add cell of the painter and of the coat of arms offers the upgrade
// that sells the colours still locked; once a purchase has unlocked them
// all, there is nothing to offer.
TEST_F(RealBundleStore, TheColourPackIsOfferedWhileItsColoursAreLocked)
{
    store.LoadStaticDefinitions();
    store.LoadDynamicDefinitions();
    ASSERT_FALSE(store.IsColorOffered(101));
    EXPECT_EQ(store.GetColorPackOfferId(), -1) << "nothing of the shop is on sale yet";
    // Puts the in-apps of villages 0 and 1 on sale. The offer needs both conditions, a pack on
    // sale and a colour key of it that is still locked.
    store.RebuildActiveInApps({0, 1});
    EXPECT_EQ(store.GetColorPackOfferId(), 3);
    store.UnlockColors(101);
    EXPECT_EQ(store.GetColorPackOfferId(), 3) << "key 102 is still locked";
    store.UnlockColors(102);
    EXPECT_EQ(store.GetColorPackOfferId(), -1);
}

// Starts with an empty bundle and an empty store, so a test sees just the rows it writes itself.
class ScratchStore : public testing::Test {
protected:
    datatest::ScratchBundle bundle;
    datatest::StoreScope scope;
    DefinitionsManager& store = scope.store();

    // Runs a loader with stdout captured and returns what it printed, so the log can be searched
    // for the reason of a rejection. Checks belong after the call, because a failure message
    // printed inside would be captured as well, and captures cannot be nested.
    std::string quiet(const std::function<void()>& load)
    {
        testing::internal::CaptureStdout();
        load();
        return testing::internal::GetCapturedStdout();
    }
};

// 45 cells: id, board, group, then defaults; `changes` overrides columns.
std::string puzzleRow(int id, int board, int group, std::map<int, std::string> changes = {})
{
    // Every cell gets a text, since an empty one would shift the later columns to the left.
    std::vector<std::string> cells(45, "0");
    cells[0] = std::to_string(id);
    cells[1] = std::to_string(board);
    cells[2] = std::to_string(group);
    cells[4] = "puzzle_" + std::to_string(id);
    cells[5] = "p" + std::to_string(id) + ".png";
    // These columns take -1 as their neutral value instead of the 0 used elsewhere.
    for (int c : {7, 8, 9, 11, 13, 14, 21, 23, 30, 32, 33, 34, 39, 41, 43})
        cells[static_cast<size_t>(c)] = "-1";
    cells[35] = "info";
    // The overrides come last so that they win over the defaults. Their keys are column numbers
    // from 0 to 44; the index is not checked.
    for (const auto& [c, v] : changes)
        cells[static_cast<size_t>(c)] = v;
    std::string row;
    for (size_t i = 0; i < cells.size(); ++i)
        row += (i ? "," : "") + cells[i];
    return row + "\n";
}

TEST_F(ScratchStore, ARepeatedPuzzleIdIsDiscardedWholeWithNoSideEffect)
{
    // The second row repeats id 5 with another board and group and is marked discoverable in
    // column 25. The id has to be checked before the row is used, or group 60 would exist without
    // a puzzle.
    bundle.table("puzzle_def.csv", "header\n" + puzzleRow(5, 1, 50) +
                                       puzzleRow(5, 2, 60, {{25, "1"}, {42, "1"}}) + puzzleRow(6, 1, 50));
    const std::string log = quiet([&] { store.LoadPuzzles(); });
    ASSERT_NE(store.GetPuzzleDefinition(5), nullptr);
    EXPECT_EQ(store.GetPuzzleDefinition(5)->boardType, 1);
    EXPECT_EQ(store.GetPuzzleGroup(60), nullptr) << "the dropped row made no group";
    EXPECT_EQ(store.GetDiscoverablePuzzles(60), nullptr);
    EXPECT_EQ(store.GetPuzzleGroup(50)->GetPuzzles(), (std::set<int>{5, 6}));
    // The rows in the message are counted from 1 without the header.
    EXPECT_NE(log.find("puzzle_def.csv row 2 rejected"), std::string::npos) << log;
}

TEST_F(ScratchStore, ARepeatedEntityIdLeavesTheSlotCollectionAlone)
{
    // The two rows differ in name and in slot type, 3 and 4, so a trace of the second row would
    // show up as a second slot type.
    bundle.table("entities.csv", "h\n"
                                 "7,1,1,well,well,1,0,1,10,-1,-1,-1,-1,0,-1,-1,3,0,0,0,1,0,0,-1\n"
                                 "7,1,1,well2,well2,1,0,1,10,-1,-1,-1,-1,0,-1,-1,4,0,0,0,1,0,0,-1\n");
    quiet([&] { store.LoadEntities(); });
    EXPECT_EQ(store.GetEntityDefinition(7)->nameKey, "well");
    EXPECT_EQ(store.GetBuildingsBySlotType().size(), 1u);
    EXPECT_EQ(store.GetBuildingsBySlotType().count(4), 0u);
}

TEST_F(ScratchStore, ARepeatedCollectionOrChestIdJoinsNoList)
{
    // The repeated ids carry other places, 9 and 9 for the chest and 2 and 2 for the collection.
    // If the rejected rows were still listed, the lookups by place would find records that the
    // lookup by id does not know.
    bundle.table("chests.csv", "h\n1,3,2,40,4\n1,9,9,41,5\n");
    bundle.table("collections.csv", "h\n1,1,1,2,c1,a;b;c;d;e,1;2;3;4;5,1,1,10,0,1\n"
                                    "1,2,2,1,c2,a;b;c;d;e,1;2;3;4;5,1,1,10,0,1\n");
    quiet([&] {
        store.LoadChests();
        store.LoadCollections();
    });
    EXPECT_TRUE(store.GetChestDefinitionsFor({9, 9}).empty());
    EXPECT_EQ(store.GetChestDefinitionsFor({3, 2}).size(), 1u);
    EXPECT_EQ(store.GetAllCollections().size(), 1u);
    EXPECT_TRUE(store.GetCollectionDefinitionsFor({2, 2}).empty());
}

TEST_F(ScratchStore, ACollectionNeedsExactlyFiveItems)
{
    // Four and six items are both refused, even though names and values match in number.
    bundle.table("collections.csv", "h\n"
                                    "1,1,1,2,c1,a;b;c;d,1;2;3;4,1,1,10,0,1\n"
                                    "2,1,1,2,c2,a;b;c;d;e;f,1;2;3;4;5;6,1,1,10,0,1\n"
                                    "3,1,1,2,c3,a;b;c;d;e,1;2;3;4;5,1,1,10,0,1\n");
    const std::string log = quiet([&] { store.LoadCollections(); });
    EXPECT_EQ(store.GetCollectionIds(), (std::vector<int>{3}));
    EXPECT_NE(log.find("needs five"), std::string::npos) << log;
}

TEST_F(ScratchStore, KingdomLevelsFallBackToTheHighest)
{
    EXPECT_EQ(store.GetKingdomLevelDefinition(1), nullptr) << "empty table";
    // Levels 3 and 4 are left out on purpose. Level 3 gives the highest level 5 and not the
    // nearest lower one, just like 0 and 9, which lie outside the table.
    bundle.table("kingdom_levels.csv", "h\n1,0,a.png,t1,x\n2,0,a.png,t2,x\n5,0,a.png,t5,x\n");
    store.LoadKingdomLevels();
    struct Case {
        int asked;
        int given;
    };
    for (Case c : {Case{1, 1}, Case{2, 2}, Case{3, 5}, Case{0, 5}, Case{9, 5}})
        EXPECT_EQ(store.GetKingdomLevelDefinition(c.asked)->Level, c.given) << c.asked;
}

TEST_F(ScratchStore, PlayerLevels)
{
    // There is no levels table yet, and the getters still need usable answers: count 1, no
    // currency and a step of 1.
    store.LoadLevels();
    EXPECT_EQ(store.GetLevelCount(), 1);
    EXPECT_EQ(store.GetLevelRewardCurrency(7), -1);
    EXPECT_EQ(store.GetLastLevelExperienceStep(), 1);

    bundle.table("levels.csv", "h\n1,x,0,10,1\n2,x,40,20,2\n3\n4,x,100\n");
    store.LoadLevels();
    // The count is one more than the number of rows: four rows give 5, and the missing table above
    // gave 1.
    EXPECT_EQ(store.GetLevelCount(), 5);
    EXPECT_EQ(store.GetLevelExperience(3), 40) << "a short row repeats the row before";
    EXPECT_EQ(store.GetLevelRewardCurrency(3), 2);
    EXPECT_EQ(store.GetLevelExperience(4), 100);
    // Row 4 ends after the experience, so its reward amount 20 comes from row 2 by way of row 3,
    // which repeated it.
    EXPECT_EQ(store.GetLevelRewardAmount(4), 20);
    EXPECT_EQ(store.GetLevelExperience(45), 100) << "past the end: the last row";
    // The step is the difference of the last two rows, 100 - 40. The 40 is the value the short row
    // 3 took over.
    EXPECT_EQ(store.GetLastLevelExperienceStep(), 60);
    EXPECT_EQ(store.GetSecondLastLevelExperience(), 40);
}

TEST_F(ScratchStore, BuildingLayoutsPreferTheEntity)
{
    const std::string layout = "<object name=\"%s\" width=\"10\" height=\"20\"><items>"
                               "<item image=\"a.png\" r=\"0\" g=\"255\" b=\"0\"/><other image=\"b.png\"/>"
                               "</items></object>";
    bundle.write("Buildings_xml/tower.xml", layout);
    bundle.table("entities.csv", "h\n7,1,1,tower,tower,1,0,1,10,-1,-1,-1,-1,0,-1,-1,3,2,0,0,1,0,0,-1\n");
    bundle.table("castle.csv", "h\n1,1,castle_tower,tower,1,1,1,100,-1,-1,-1,0,0,0,0,2,0,-1,-1,0,-1,0,-1\n");
    store.LoadEntities();
    store.LoadCastle();
    const BuildingLayout* found = store.GetBuildingLayout("tower");
    ASSERT_NE(found, nullptr);
    // Both tables read the same file; the entity's layout is the one given.
    EXPECT_EQ(found->items.size(), 2u) << "an element after the first item is read as an item";
    // Missing attributes read as 0 and not as opaque or full size, so a layout file has to write
    // alpha and scale for an item that should be seen.
    EXPECT_EQ(found->items[0].color.a, 0) << "an absent alpha reads 0";
    EXPECT_EQ(found->items[0].scaleX, 0.0f) << "an absent scale reads 0";
}

TEST_F(ScratchStore, LandNamesAreSafeSaveEntryNames)
{
    // Letters, digits, underscore and hyphen pass, as Ok_Land-2 shows. A name with a slash or dots
    // could lead out of the save folder, so the whole land is refused and not renamed.
    bundle.table("land.csv", "h\n1,North,-1,-1\n2,../evil,-1,-1\n3,a/b,-1,-1\n4,Ok_Land-2,-1,-1\n5,\n");
    const std::string log = quiet([&] { store.LoadLands(); });
    EXPECT_NE(store.GetLandDefinition(1), nullptr);
    EXPECT_EQ(store.GetLandDefinition(2), nullptr);
    EXPECT_EQ(store.GetLandDefinition(3), nullptr);
    EXPECT_NE(store.GetLandDefinition(4), nullptr);
    EXPECT_EQ(store.GetLandDefinition(5), nullptr) << "a land needs a name";
    EXPECT_NE(log.find("land name '../evil'"), std::string::npos) << log;
}

TEST_F(ScratchStore, BoardSizesThatCannotBePlayedAreRefused)
{
    // The last cell is the board size as columns and rows. 0;6 has no columns and the village is
    // dropped; a lone 8 gives 8 columns and the default of 6 rows.
    bundle.table("village.csv", "h\n"
                                "1,1,s,-,v.json,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,1,-1,0,0,0,0,0,0,0,0,"
                                "0,0,0;6\n"
                                "2,1,s,-,v.json,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,1,-1,0,0,0,0,0,0,0,0,"
                                "0,0,8\n"
                                "3\n");
    const std::string log = quiet([&] { store.LoadVillages(); });
    EXPECT_EQ(store.GetVillageDefinition(1), nullptr);
    ASSERT_NE(store.GetVillageDefinition(2), nullptr);
    EXPECT_EQ(store.GetVillageDefinition(2)->Farm()->Columns, 8);
    EXPECT_EQ(store.GetVillageDefinition(2)->Farm()->Rows, 6);
    // A row with only an id takes every default.
    const VillageDefinition* bare = store.GetVillageDefinition(3);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->landId, -1);
    // The default layout is a fixed name and is not built from the id, which is 3 here.
    EXPECT_EQ(bare->layoutFile, "Village_1.xml");
    EXPECT_EQ(bare->value22, 1);
    EXPECT_EQ(bare->GetIdText(), "003");
}

TEST_F(ScratchStore, RepeatedVillageAndCaravanIdsKeepTheFirstRow)
{
    // The repeated rows differ in their second column, so the value read back tells which row was
    // kept.
    bundle.table("village.csv", "h\n4,2\n4,3\n");
    bundle.table("caravan.csv", "h\n1,5\n1,2\n");
    quiet([&] {
        store.LoadVillages();
        store.LoadCaravans();
    });
    EXPECT_EQ(store.GetVillageDefinition(4)->landId, 2);
    EXPECT_EQ(store.GetCaravanDefinition(1)->BoardKind, 5);
    EXPECT_EQ(store.GetCaravanDefinition(1)->Farm, nullptr) << "kind 5: rules, no board settings";
    EXPECT_NE(store.GetCaravanDefinition(1)->Rules, nullptr);
}

} // namespace
