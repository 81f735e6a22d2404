// The records' own rules, by the worked numbers of the game's tables.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "DataTestSupport.h"
#include "Events/ORVEventListenerFunctional.h"

namespace {

// Checks the definition records one rule at a time, first on records filled in by hand and then on
// records the loaders build from small CSV tables. The plain tests touch a record alone, while
// WithProfile supplies the Profile singleton that some getters read at the moment they are called.
// RowParsing writes its tables into a scratch bundle, runs the matching loader and reads the
// records back through the store by id. A table has to be written before its loader runs, and the
// expected numbers follow from the cells of that row, counted from column 0.
TEST(DefinitionRecords, IdTextsOfEveryKeyedRecord)
{
    struct Case {
        int id;
        const char* text;
    };
    // Short ids are filled with zeros to three digits and a three-digit id stays as it is.
    for (Case c : {Case{7, "007"}, Case{42, "042"}, Case{123, "123"}, Case{5, "005"}, Case{105, "105"}}) {
        PuzzleDefinition puzzle;
        puzzle.SetId(c.id);
        CastleEntityDefinition castle;
        castle.SetId(c.id);
        // The offer gets its id through the constructor and the other two through SetId, yet the
        // texts must agree.
        TradeOfferDefinition offer(c.id, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(puzzle.idText, c.text);
        EXPECT_EQ(castle.idText, c.text);
        EXPECT_EQ(offer.IdText, c.text);
    }
}

TEST(DefinitionRecords, UnlockChanceNeverDivides)
{
    struct Case {
        float chance;
        int tries;
    };
    // The tries are 1 / chance rounded up: 0.3 gives 3.33 and so 4, while 2.0 gives 0.5 and so 1.
    // Zero, a negative chance and NaN have no usable quotient, and 1e-12 would give a number far
    // beyond int, so these four end at INT_MAX.
    const Case cases[] = {
        {0.3f, 4}, {0.25f, 4}, {1.0f, 1}, {2.0f, 1}, {0.0f, INT_MAX}, {-0.5f, INT_MAX},
        {std::numeric_limits<float>::quiet_NaN(), INT_MAX}, {1e-12f, INT_MAX},
    };
    for (const Case& c : cases) {
        PuzzleDefinition puzzle;
        puzzle.SetUnlockChance(c.chance);
        EXPECT_EQ(puzzle.unlockTries, c.tries) << c.chance;
    }
}

// Gives each test a new profile. The teardown destroys the profile again even if the test has
// already done so, which means Profile::destroy has to accept a missing instance.
class WithProfile : public testing::Test {
protected:
    void SetUp() override { datatest::freshProfile(); }
    void TearDown() override { datatest::dropProfile(); }
    Profile& profile() { return *Profile::getInstance(); }
};

TEST_F(WithProfile, ExperienceWithBonus)
{
    struct Case {
        float value;
        double bonus;
        int rewardType;
        float expected;
    };
    // The bonus applies to reward type 4 and the result is rounded up: 10 with 0.33 is 13.3 and
    // becomes 14, while 100 with 0.33 must stay 133 and not be tipped to 134 by a rounding error.
    // Types 6 and 1 return the plain value, so 0.05 is not rounded either.
    const Case cases[] = {
        {100, 0.25, 4, 125}, {100, 0.33, 4, 133}, {10, 0.33, 4, 14}, {0.05f, 0.25, 6, 0.05f}, {10, 0.25, 1, 10},
    };
    for (const Case& c : cases) {
        profile().ExperienceBonus = c.bonus;
        CollectionDefinition collection(1, 1, 1, 1, "c", {}, {}, c.value, c.rewardType, 0, false, {});
        EXPECT_FLOAT_EQ(collection.GetRewardValue(), c.expected) << c.value << " " << c.bonus;
    }
    // Puzzle, entity and treasure follow the same rule as the collection: 10 * 1.25 is 12.5 and
    // rounds up to 13.
    profile().ExperienceBonus = 0.25;
    PuzzleDefinition puzzle;
    puzzle.collectExperience = 10;
    EXPECT_EQ(puzzle.GetExperienceWithBonus(), 13);
    EntityDefinition entity;
    entity.experience = 10;
    EXPECT_EQ(entity.GetExperienceWithBonus(), 13);
    TreasureDefinition treasure;
    treasure.rewardType = 4;
    treasure.amount = 10;
    EXPECT_EQ(treasure.GetRewardAmount(), 13);
    // The same puzzle now answers 10 instead of 13, which shows that the bonus is looked up during
    // the call and not stored in the record.
    Profile::destroy();
    EXPECT_EQ(puzzle.GetExperienceWithBonus(), 10) << "without a profile the plain value";
}

TEST_F(WithProfile, ChainValuesBeforeResearch)
{
    PuzzleDefinition puzzle;
    puzzle.SetId(9);
    puzzle.researchRequirement = 40;
    puzzle.minChainLengthBeforeResearch = 5;
    puzzle.minChainLength = 3;
    puzzle.minChainLengthBonus = 1;
    // Before the research the separate length 5 counts alone, without the bonus.
    EXPECT_EQ(puzzle.GetMinimumChainLength(), 5);
    // With research state 2 the normal length takes over and the bonus is added to it: 3 + 1 = 4.
    profile().SetPuzzleResearchState(9, 2);
    EXPECT_EQ(puzzle.GetMinimumChainLength(), 4);
}

TEST(DefinitionRecords, MarketPricesFallAndRecover)
{
    ResourceDefinition r;
    r.maxMarketPrice = 10;
    r.marketPrice = 10;
    r.shownMarketPrice = 10;
    // The exact price moves in fractions and the shown price is that price rounded to a whole
    // number. One sale leaves 9.6, shown as 10; three sales leave 8.8, shown as 9.
    r.priceDropPerSale = 0.4f;
    r.priceRecoveryPerMove = 0.5f;
    r.LowerMarketPriceAfterSale();
    EXPECT_FLOAT_EQ(r.marketPrice, 9.6f);
    EXPECT_EQ(r.shownMarketPrice, 10);
    r.LowerMarketPriceAfterSale();
    r.LowerMarketPriceAfterSale();
    // Repeated float subtraction gathers small errors, so the middle steps are compared with a
    // tolerance.
    EXPECT_NEAR(r.marketPrice, 8.8f, 1e-5);
    EXPECT_EQ(r.shownMarketPrice, 9);
    r.RecoverMarketPrice();
    EXPECT_NEAR(r.marketPrice, 9.3f, 1e-5);
    EXPECT_EQ(r.shownMarketPrice, 9);
    // From 9.3 two recoveries would reach 10.3, but the price stops at its maximum. The clamped
    // value is exact again, so no wide tolerance is needed here.
    r.RecoverMarketPrice();
    r.RecoverMarketPrice();
    EXPECT_FLOAT_EQ(r.marketPrice, 10.0f);
    EXPECT_EQ(r.shownMarketPrice, 10);
}

TEST(DefinitionRecords, SaleValues)
{
    struct Case {
        int count;
        int value;
    };
    ResourceDefinition r;
    r.maxMarketPrice = 10;
    r.marketPrice = 10;
    r.shownMarketPrice = 10;
    // A drop of 4 makes the units sell at 10, 6 and 2, together 18. The next price would be
    // negative, so the fourth and fifth unit add nothing and five units are worth as much as
    // three.
    r.priceDropPerSale = 4;
    for (Case c : {Case{0, 0}, Case{1, 10}, Case{3, 18}, Case{5, 18}})
        EXPECT_EQ(r.GetSaleValue(c.count), c.value) << c.count;
    EXPECT_FLOAT_EQ(r.marketPrice, 10.0f) << "asking changes nothing";
}

TEST(DefinitionRecords, ShipNamesAndMineTiers)
{
    struct Case {
        int level;
        const char* name;
    };
    // The zero is put in front of every level up to 10 in these cases, not filled up to two
    // digits, so level 10 reads 010 while 11 and 12 stand without it. The names must match the
    // image files letter for letter.
    for (Case c : {Case{1, "sea_puzzle_ship_01"}, Case{3, "sea_puzzle_ship_03"}, Case{10, "sea_puzzle_ship_010"},
                   Case{11, "sea_puzzle_ship_11"}, Case{12, "sea_puzzle_ship_12"}}) {
        SeaBoardSettings sea(1, 0, 0, 0, -1, -1, 5);
        sea.SetShipLevel(c.level);
        EXPECT_EQ(sea.ShipImageName, c.name);
    }
    MineBoardSettings mine;
    // Tiers are counted from 0 and the first is open from the start. Tier 2 has a cost and can be
    // opened, while tier 3 costs 0 and the request to open it is ignored.
    mine.TierCost = {0, 0, 5, 0};
    mine.SetTierUnlocked(2, 1);
    mine.SetTierUnlocked(3, 1);
    EXPECT_EQ(mine.TierUnlocked, (std::array<int, 4>{1, 0, 1, 0}));
    mine.SetTierUnlocked(2, 0);
    // Tier 7 lies outside the four entries and must leave the array untouched.
    mine.SetTierUnlocked(7, 1);
    EXPECT_EQ(mine.TierUnlocked, (std::array<int, 4>{1, 0, 0, 0}));
    FarmBoardSettings farm;
    // The year is the sum of the seasons, 10 + 0 + 10 + 5, so a season of length 0 simply drops
    // out.
    farm.SeasonLength = {10, 0, 10, 5};
    EXPECT_EQ(farm.GetYearLength(), 25);
}

TEST(DefinitionRecords, PropertyBits)
{
    struct Case {
        std::vector<int> bits;
        int properties;
        const char* logged;
    };
    // Bits 1 and 4 exclude each other, as do 8 and 2; the bit added first stays and the later one
    // is refused with a log line. A value must be one known bit: 3 is refused although 1 and 2 are
    // both accepted on their own, and 512 lies beyond the known bits.
    const Case cases[] = {
        {{1, 4}, 1, "both RatAttractor and RatRepeller"},
        {{8, 2}, 8, "both WolfAttractor and WolfRepeller"},
        {{1, 2, 16, 64, 256}, 1 | 2 | 16 | 64 | 256, nullptr},
        {{512}, 0, "unknown property bit"},
        {{3}, 0, "unknown property bit"},
    };
    for (const Case& c : cases) {
        PuzzleDefinition puzzle;
        puzzle.SetId(77);
        // The capture is closed before the checks run, because gtest prints its failures to stdout
        // too and they would otherwise vanish into the captured text.
        testing::internal::CaptureStdout();
        for (int bit : c.bits)
            puzzle.AddProperty(bit);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(puzzle.properties, c.properties);
        if (c.logged) {
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        }
    }
    PuzzleDefinition puzzle;
    // The mask is set directly, past the checks of AddProperty, to test just the way back: 17
    // splits into 1 and 16, lowest bit first.
    puzzle.properties = 1 | 16;
    EXPECT_EQ(puzzle.GetProperties(), (std::vector<int>{1, 16}));
}

TEST(DefinitionRecords, ImageNames)
{
    PuzzleDefinition puzzle;
    // The suffixes go before the extension, so the name has to carry one. The stored imageName
    // stays the same; hasSeasonImages alone changes what the getter returns.
    puzzle.imageName = "farm_puzzle_ewe.png";
    EXPECT_EQ(puzzle.GetImageFileName(), "farm_puzzle_ewe.png");
    EXPECT_EQ(puzzle.GetSmallImageName(), "farm_puzzle_ewe_small.png");
    puzzle.hasSeasonImages = true;
    EXPECT_EQ(puzzle.GetImageFileName(), "farm_puzzle_ewe_2.png");
    puzzle.chestImageNumber = 3;
    EXPECT_EQ(puzzle.GetOpenChestImageName(), "chest_03_open.png");
}

TEST(DefinitionRecords, AchievementsPostOnlyWhenTheHighscoreGrows)
{
    // Progress that grows posts an event, so the dispatcher must exist before the first record is
    // touched. This test makes its own because it uses no fixture.
    ORVEventDispatcher::create();
    int posted = 0;
    ORVEventListenerFunctional* listener =
        runOnEvent(kORVEventAchievementOrBadgeChanged, [&](const ORVEvent*) { return ++posted > 100; });
    AchievementDefinition a;
    a.target = 0;
    // Progress 0 is no growth over the starting value, so even with target 0 nothing is done and
    // nothing is posted.
    EXPECT_FALSE(a.SetProgress(0));
    EXPECT_TRUE(a.AddProgress(1)) << "target 0: done on the first positive score";
    EXPECT_EQ(posted, 1);
    a.SetProgress(1);
    EXPECT_EQ(posted, 1) << "no growth, no event";
    AchievementDefinition b;
    b.target = 10;
    EXPECT_FALSE(b.SetProgress(9));
    // 9 + 5 overshoots the target of 10. The achievement counts as done and the ratio is held at 1
    // instead of reaching 1.4.
    EXPECT_TRUE(b.AddProgress(5));
    EXPECT_FLOAT_EQ(b.GetProgressRatio().first, 1.0f);
    EXPECT_EQ(b.GetTrophyImageName(), "");
    b.category = 6;
    EXPECT_EQ(b.GetTrophyImageName(), "achiev_trophy_06.png");
    // The test owns the listener and deletes it while the dispatcher it was registered with still
    // exists.
    delete listener;
    ORVEventDispatcher::destroy();
}

TEST(DefinitionRecords, LandSpotsAndBoosters)
{
    LandSpotDefinition spot;
    // The position counts from 0, so 1 gives the second caravan. Positions past the end or below 0
    // give -1 instead of reading outside the list.
    spot.CaravanIds = {4, 5};
    EXPECT_EQ(spot.GetCaravanId(1), 5);
    EXPECT_EQ(spot.GetCaravanId(2), -1);
    EXPECT_EQ(spot.GetCaravanId(-1), -1);
    BoosterDefinition booster;
    booster.villageIds = {3, 5, 9};
    EXPECT_TRUE(booster.IsOfferedInVillage(5));
    EXPECT_FALSE(booster.IsOfferedInVillage(4));
    CastleEntityDefinition castle;
    // A resource missing from the cost list counts as 0, so callers need no check of their own.
    EXPECT_EQ(castle.GetRequiredResourceCount(3), 0);
}

// The order of the members matters: the bundle folder is set before the store is made, and as
// members are destroyed in reverse, the store goes before the folder is removed. The store
// reference comes last because it is taken from scope.
class RowParsing : public testing::Test {
protected:
    datatest::ScratchBundle bundle;
    datatest::StoreScope scope;
    DefinitionsManager& store = scope.store();
};

TEST_F(RowParsing, PuzzleColumns)
{
    // Two commas in a row shift every later column one place left: row 3
    // leaves its name out and its image becomes the name.
    bundle.table("puzzle_def.csv",
                 "h\n"
                 "4,1,40,3,n4,p4.png,1,-1;12;12;13,-1,-1,3,-1,3,-1,2,1,1,2,0,0,1,-1,0.25,-1,0,0,0,1,0,0,"
                 "5;10;5;20;0;7,1,-1,-1,1;3,k1;k2,0,0,0,-1,0,-1,0,-1,2\n"
                 "5,1,40,3,n5,p5.png,0,-1,-1,-1,3,-1,3,-1,2,1,1,2,0,0,1,-1,0.25,4,0,1,0,1,0,0,-1,2,-1,"
                 "7;1.5;2;8;0;0;9,-1,-1,0,0,0,-1,0,-1,0,10;300;-20,0\n"
                 "6,1,,3,p6.png\n");
    testing::internal::CaptureStdout();
    store.LoadPuzzles();
    const std::string log = testing::internal::GetCapturedStdout();
    const PuzzleDefinition* p4 = store.GetPuzzleDefinition(4);
    ASSERT_NE(p4, nullptr);
    EXPECT_EQ(p4->soundId, 0);
    // The cell -1;12;12;13 leaves no main sound, since -1 is read as 0, and the second 12 is
    // dropped from the extra ones.
    EXPECT_EQ(p4->extraSoundIds, (std::vector<int>{12, 13}));
    // The cell 5;10;5;20;0;7 is read in pairs of id and amount. The first amount for resource 5
    // stays, and the pair with id 0 is left out.
    EXPECT_EQ(p4->researchCosts, (std::map<int, int>{{5, 10}}));
    EXPECT_EQ(p4->unlocksPuzzleId, 0);
    EXPECT_EQ(p4->unlockTries, 4);
    // The cell 1;3 holds bit positions counted from 1, unlike the bit values that AddProperty
    // takes: 3 stands for bit value 4, which clashes with bit value 1.
    EXPECT_EQ(p4->properties, 1) << "the repeller is refused beside the attractor";
    EXPECT_NE(log.find("Puzzle with ID: 4 has both RatAttractor and RatRepeller"), std::string::npos);
    EXPECT_EQ(p4->infoTextKeys, (std::vector<std::string>{"k1", "k2"}));
    EXPECT_EQ(p4->respawnCooldown, 2);
    EXPECT_TRUE(p4->hasSeasonImages);
    const PuzzleDefinition* p5 = store.GetPuzzleDefinition(5);
    ASSERT_NE(p5, nullptr);
    EXPECT_EQ(p5->unlocksPuzzleId, 4);
    // The row of puzzle 5 names puzzle 4, and the loader also enters the way back in puzzle 4.
    EXPECT_EQ(p4->unlockedByPuzzleIds, (std::vector<int>{5}));
    ASSERT_EQ(p5->unlockActions.size(), 2u) << "the cut-short triple at the end is ignored";
    EXPECT_EQ(p5->unlockActions[0].mAction, 7);
    EXPECT_FLOAT_EQ(p5->unlockActions[0].mParam1, 1.5f);
    // 300 - 256 is 44 and -20 + 256 is 236: the values wrap and are not clamped to 0 and 255.
    EXPECT_EQ(p5->tintColor, kiln::Color3B(10, 44, 236)) << "low bytes of 10, 300 and -20";
    ASSERT_EQ(p5->isDiscoverable, true);
    ASSERT_NE(store.GetDiscoverablePuzzles(40), nullptr);
    const PuzzleDefinition* p6 = store.GetPuzzleDefinition(6);
    ASSERT_NE(p6, nullptr);
    // The cells that remain are 6, 1, 3 and p6.png. They fill columns 0 to 3, which leaves nothing
    // for the name in column 4.
    EXPECT_EQ(p6->groupId, 3) << "column 3 moved to 2";
    EXPECT_EQ(p6->category, 0) << "the picture name read as a lenient number";
    EXPECT_EQ(p6->nameKey, "");
}

TEST_F(RowParsing, EntityColumns)
{
    bundle.table("entities.csv", "h\n"
                                 "7,1,3,n,g,1,0,1,0,-1;2;2,c12;7;-1;c3,-1,-1;4;5;6,0,3;4;5,18;4;1;17,5,0,0,1,1,0.5,0,9\n"
                                 "8,1,3,n,g,1,0,1,0,-1,-1,-1,-1,0,-1,-1,5,0,0,0,1,0,0,1;2\n"
                                 "9,1,4,n,g\n");
    store.LoadEntities();
    const EntityDefinition* e = store.GetEntityDefinition(7);
    ASSERT_NE(e, nullptr);
    // In the cell -1;2;2 the -1 is skipped and the repeated 2 is kept once.
    EXPECT_EQ(e->slotVariants, (std::vector<int>{2}));
    // One cell mixes two kinds of requirement: c12 and c3 with the letter are collections, the
    // bare 7 is an entity, and -1 is skipped.
    EXPECT_EQ(e->requiredCollectionIds, (std::vector<int>{12, 3}));
    EXPECT_EQ(e->requiredEntityIds, (std::vector<int>{7}));
    ASSERT_EQ(e->triples.size(), 1u);
    // The triple is stored rotated: the first number of 4;5;6 moves to the end.
    EXPECT_EQ(e->triples[0], (std::array<int, 3>{5, 6, 4}));
    EXPECT_EQ(e->resourceCosts, (std::map<int, int>{{3, 4}})) << "the lone 5 at the end is no pair";
    ASSERT_EQ(e->effectActions.size(), 1u) << "a cut-short action is ignored";
    EXPECT_EQ(e->primaryColorId, -1) << "one colour item leaves both unset";
    EXPECT_FALSE(e->IsUniqueTool());
    const EntityDefinition* tool = store.GetEntityDefinition(8);
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->IsUniqueTool());
    EXPECT_EQ(tool->secondaryColorId, 2);
    EXPECT_NE(store.GetEntityDefinition(9), nullptr);
    EXPECT_EQ(store.GetBuildingDefinition(9), nullptr) << "type 4 only in the map of all entities";
    EXPECT_EQ(store.GetToolDefinition(9), nullptr);
}

TEST_F(RowParsing, CastlePricesRiseWithTheLandsParts)
{
    bundle.table("land.csv", "h\n1,North,-1,-1\n");
    bundle.table("castle.csv", "h\n"
                               "1,1,a,a,1,1,1,100,-1,-1,-1,0,0,0,0,0,0,-1,-1,0,-1,0,4;11;1.5;2;4;12;0;0\n"
                               "2,1,b,b,1,1,1,100,-1,-1,-1,0,0,0,0,0,1,-1,-1,0,-1,0,-1\n"
                               "3,1,c,c,1,1,1,100,-1,-1,-1,0,0,0,0,0,0,-1,-1,0,-1,0,-1\n");
    store.LoadLands();
    store.LoadCastle();
    store.land_deco_price_rise = 50;
    // The decorations raise the price by 50 percent of the base for each one placed. Castle parts
    // 1 and 3 count 1 + 2 = 3, so 100 becomes 100 + 150 = 250. Part 2 has a fixed price, and its
    // five pieces do not raise the others either, or the result would be 500.
    store.GetLandDefinition(1)->Save->DecorsCounts = {{1, 1}, {3, 2}, {2, 5}};
    EXPECT_EQ(store.GetCastleEntityDefinition(1)->GetPrice(), 250);
    EXPECT_EQ(store.GetCastleEntityDefinition(2)->GetPrice(), 100) << "a fixed price never rises";
    // The last cell is read in fours of village, action and two parameters. Both fours name
    // village 4 and share one list in table order; a village without actions gives null, not an
    // empty list.
    const auto* actions = store.GetCastleEntityDefinition(1)->GetVillageActions(4);
    ASSERT_NE(actions, nullptr);
    ASSERT_EQ(actions->size(), 2u);
    EXPECT_EQ((*actions)[0].mAction, 11);
    EXPECT_FLOAT_EQ((*actions)[0].mParam1, 1.5f);
    EXPECT_EQ((*actions)[1].mAction, 12);
    EXPECT_EQ(store.GetCastleEntityDefinition(1)->GetVillageActions(5), nullptr);
}

TEST_F(RowParsing, PresentationAndCommerceTables)
{
    // The device class is replaced by a fixed 3, so the result for light 41 does not depend on the
    // machine that runs the test.
    store.performanceClassSource = [] { return 3; };
    bundle.table("colors.csv", "h\n1,1,2,3,1,5,2,9\n2,4,5,6,1,3,2,9\n3,7,8,9,0,4,0,9\n4,1,1,1,0,1,0,8\n");
    bundle.table("dialogs.csv", "h\n5,1,2,a,,,0,0\n7,1,2,b,pic,0.5,1,1\n5,1,2,c,,,0,0\n,1,2,key,,,0,0\n");
    bundle.table("lights.csv", "h\n40,255,128\n41,10,10,10,1\n");
    bundle.table("inapps.csv", "h\n5,d,1,3,-1;4;1;2,p,1,a.png,-1,0,1,0,0,0,2;5\n"
                               "6,d,1,3,4;1;7;4;1;7,p,1,a.png,-1;a,0,1,0,0,0,5\n");
    bundle.table("ad_reward.csv", "h\n1,7,5,0.5\n2,2,5,0.5\n");
    bundle.table("promos.csv", "h\n3,10,1,2\n-1,10,4,5\n");
    bundle.table("updatepopup.csv", "h\n1,2,a\n2,1\n");
    store.LoadColors();
    store.LoadDialogs();
    store.LoadLights();
    store.LoadInApps();
    store.LoadAdRewards();
    store.LoadPromos();
    store.LoadUpdatePopups();
    EXPECT_EQ(store.GetDefaultColor(2)->id, 1) << "the first row naming a slot wins";
    ASSERT_EQ(store.GetOfferedColors().size(), 2u);
    EXPECT_EQ(store.GetOfferedColors()[0]->id, 2) << "sorted by sort order";
    // Colours 1, 2 and 3 carry key 9, but 1 and 2 are already offered, so the list grows by colour
    // 3 alone.
    store.UnlockColors(9);
    EXPECT_EQ(store.GetOfferedColors().size(), 3u) << "no duplicate";
    EXPECT_FALSE(store.IsColorOffered(77));
    EXPECT_FALSE(store.IsColorOffered(8));
    ASSERT_NE(store.GetDialogDefinition(5), nullptr);
    // For dialogs a repeated id is wanted: the second row 5 adds a line to the dialog instead of
    // being rejected.
    EXPECT_EQ(store.GetDialogDefinition(5)->GetLines().size(), 2u);
    EXPECT_EQ(store.GetDialogDefinition(5)->GetLines()[1].textKey, "c");
    EXPECT_FLOAT_EQ(store.GetDialogDefinition(5)->GetLines()[0].pictureScale, 1.0f);
    EXPECT_EQ(store.GetDialogs().size(), 2u) << "a row with an empty id is skipped";
    const kiln::Color4F* light = store.GetPuzzleLightColor(40);
    ASSERT_NE(light, nullptr);
    EXPECT_FLOAT_EQ(light->r, 1.0f);
    // 128 / 255 is 0.502, and the missing blue cell reads as 0.
    EXPECT_NEAR(light->g, 0.502f, 0.001f);
    EXPECT_FLOAT_EQ(light->b, 0.0f);
    EXPECT_EQ(store.GetPuzzleLightColor(41), nullptr) << "newest devices only";
    // A leading -1 empties the whole cell, so the 4;1;2 behind it is ignored and sells no colour
    // key. In-app 6 keeps both of its equal triples, but key 7 is listed once.
    EXPECT_TRUE(store.GetInAppDefinition(5)->param1.empty());
    EXPECT_EQ(store.GetInAppDefinition(6)->param1.size(), 2u);
    EXPECT_EQ(store.GetInAppDefinition(6)->bonus_png, (std::vector<std::string>{"-1", "a"}));
    EXPECT_TRUE(store.GetInAppDefinition(5)->bonus_png.empty());
    EXPECT_EQ(store.GetPurchasableColorKeys(), (std::vector<int>{7}));
    store.AddActiveInAppsForVillage(5);
    // In-app 5 is on sale in villages 2 and 5, so adding village 2 meets it a second time and must
    // not list it twice.
    store.AddActiveInAppsForVillage(2);
    EXPECT_EQ(store.GetActiveInApps().size(), 2u);
    store.RebuildActiveInApps({});
    EXPECT_EQ(store.GetActiveInAppDefinition(5), nullptr);
    EXPECT_EQ(store.GetAdRewardDefinition(1)->currency, -1) << "currency 7 is no currency";
    // Both promo rows are for level 10; the one with -1 in front is the global one.
    EXPECT_EQ(store.GetGlobalLevelPromoDefinition(10)->onList, (std::vector<int>{4}));
    EXPECT_FALSE(store.GetUpdatePopupDefinition(1)->shown);
    EXPECT_TRUE(store.GetUpdatePopupDefinition(2)->shown);
}

TEST_F(RowParsing, TradeOffersCarryValuesOverAndMinersCarryOn)
{
    bundle.table("trade_port.csv", "h\n1,2;5,1;1;9,60,1,3\n2,2;5;10,1;2;3\n");
    store.LoadTradePorts();
    const TradeOfferDefinition* first = store.GetTradeOfferDefinition(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->CostKind, 4) << "a two-item cost keeps the start values";
    EXPECT_EQ(first->CostAmount, 0);
    EXPECT_EQ(first->RewardKind, 1);
    EXPECT_EQ(first->RewardAmount, 9);
    const TradeOfferDefinition* second = store.GetTradeOfferDefinition(2);
    EXPECT_EQ(second->CostKind, 2);
    EXPECT_EQ(second->CostId, 5);
    EXPECT_EQ(second->CostAmount, 10);
    // Missing cells at the end of a row take the values of the row before, so the order of the
    // rows matters. The cost differs: a cell without its three numbers falls back to the start
    // values.
    EXPECT_EQ(second->Duration, 60) << "carried from the row before";
    EXPECT_EQ(second->Weight, 3);
}

TEST_F(RowParsing, DailyRewardsCountDaysFromOne)
{
    bundle.table("daily_rewards.csv", "h\n1,1,-1,1,50,a\n2,0,-1,1,50,a\n3,2\n");
    testing::internal::CaptureStdout();
    store.LoadDailyRewards();
    testing::internal::GetCapturedStdout();
    // The lookup goes by the id in the first column. Row 2 names day 0 and is rejected, while row
    // 3 is day 2 and is found under id 3.
    EXPECT_EQ(store.GetDailyRewardDefinition(2), nullptr);
    ASSERT_NE(store.GetDailyRewardDefinition(3), nullptr);
    EXPECT_EQ(store.GetDailyRewardDefinition(3)->amount, 50) << "carried over";
}

TEST_F(RowParsing, LeadsToIsBoundedOnACycle)
{
    // Two kinds whose result groups point at each other with equal tiers
    // would walk forever without the bound.
    bundle.table("puzzle_def.csv", "h\n1,1,1,1,a,a.png,0,-1,-1,-1,3,2,3,-1,-1,1\n"
                                   "2,1,2,1,b,b.png,0,-1,-1,-1,3,1,3,-1,-1,1\n"
                                   "3,1,3,1,c,c.png,0,-1,-1,-1,3,-1,3,-1,-1,9\n");
    store.LoadPuzzles();
    // Puzzle 1 results in group 2 and puzzle 2 in group 1. With both active the walk goes round
    // between them and has to end with false, as puzzle 3 is not on the way.
    store.GetPuzzleGroup(1)->SetActivePuzzle(1);
    store.GetPuzzleGroup(2)->SetActivePuzzle(2);
    EXPECT_FALSE(store.GetPuzzleDefinition(1)->LeadsTo(3));
    EXPECT_FALSE(PuzzleDefinition::LeadsTo(nullptr, 3));
    EXPECT_TRUE(store.GetPuzzleDefinition(1)->LeadsTo(1));
}

TEST_F(RowParsing, BoardListsCopyTheWholeGroup)
{
    bundle.table("puzzle_def.csv", "h\n5,1,50,1,a,a.png,0,-1,-1,-1,3\n6,1,50,1,b,b.png,0,-1,-1,-1,4\n"
                                   "7,1,50,1,c,c.png,0,-1,-1,-1,5\n28,3,28,1,d,d.png,0,-1,-1,-1,3\n");
    bundle.table("farm.csv", "h\n1,5,-,1,2,3,4\n2,6\n");
    bundle.table("sea.csv", "h\n1,28,-,0.5\n2,28\n");
    store.LoadPuzzles();
    store.LoadFarmBoards();
    store.LoadSeaBoards();
    // The board row names just puzzle 5, but the list holds a copy of all three puzzles of group
    // 50. The four probabilities of the row are written to each copy, also to the inactive ones.
    auto list = store.GetFarmBoardPuzzles(1);
    ASSERT_EQ(list.size(), 3u);
    int active = 0;
    for (const auto& record : list) {
        active += record->isActivePuzzle ? 1 : 0;
        EXPECT_EQ(record->seasonProbabilities, (std::array<float, 4>{1, 2, 3, 4}));
    }
    EXPECT_EQ(active, 1);
    EXPECT_EQ(store.GetFarmBoardPuzzles(2)[0]->seasonProbabilities, (std::array<float, 4>{-1, -1, -1, -1}));
    // The sea has one probability, kept in the first place with the other three at 0. When the
    // cell is missing, that place is -1, while a farm row gets -1 in all four.
    EXPECT_EQ(store.GetSeaBoardPuzzles(1)[0]->seasonProbabilities, (std::array<float, 4>{0.5f, 0, 0, 0}));
    EXPECT_EQ(store.GetSeaBoardPuzzles(2)[0]->seasonProbabilities, (std::array<float, 4>{-1, 0, 0, 0}));
}

TEST_F(RowParsing, ChallengeRowsAndCategories)
{
    bundle.table("challenges.csv", "h\n7,1\n8,1,2,0,t,1,10,5,0,-3,0,0\n7,0\n");
    testing::internal::CaptureStdout();
    store.LoadChallenges();
    testing::internal::GetCapturedStdout();
    const ChallengeDefinition* bare = ChallengeManager::getInstance()->GetChallengeDefinition(7);
    ASSERT_NE(bare, nullptr);
    // A row of two cells is valid, and the missing ones take fixed defaults: kind 26 and target
    // -1.
    EXPECT_EQ(bare->objectiveKind, 26);
    EXPECT_EQ(bare->targetCount, -1);
    EXPECT_EQ(bare->category, 1) << "the repeated id keeps the first row";
    const ChallengeDefinition* eight = ChallengeManager::getInstance()->GetChallengeDefinition(8);
    ASSERT_EQ(eight->rewards.size(), 1u) << "zero and negative amounts add nothing";
    EXPECT_EQ(eight->rewards[0], std::make_pair(1, 5));
}

} // namespace
