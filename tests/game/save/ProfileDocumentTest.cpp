// The profile's life cycle and its document "profile.orv".
#include <gtest/gtest.h>

#include <functional>

#include <rapidjson/document.h>

#include "Challenges/AchievementManager.h"
#include "Data/AchievementDefinition.h"
#include "ProfileTestSupport.h"
#include "SaveTestSupport.h"
#include "game/support/SocialSimulations.h"
#include "Challenges/DailyRewardsManager.h"

namespace {

using namespace profiletest;

// Writes a profile document as the saved game holds it.
void writeProfileText(const std::string& text)
{
    // Puts the text straight into the store without going through the profile's own writer, so a
    // test can supply damaged or unusual documents. It has to run before Profile::create, which
    // reads the document.
    CloudSaveManager::getInstance()->writeSave(Profile::kDocumentName, text.c_str(), -1);
}

using ProfileLifecycle = ProfileTest;

TEST_F(ProfileLifecycle, NewPlayerGetsTheDefaultsAndIsLoaded)
{
    // Asking for the instance does not create one.
    EXPECT_EQ(Profile::getInstance(), nullptr);
    // Registered before the profile exists, so the recount done while creating a new player
    // reaches it. The score of 1 expected below matches the starting level, well short of the
    // target of 50.
    auto* level = new AchievementDefinition();
    level->id = 1;
    level->type = 1044;
    level->target = 50;
    AchievementManager::getInstance()->AddAchievement(level);
    AchievementManager::getInstance()->BuildIndexes();
    Profile& p = createProfile();
    EXPECT_TRUE(Profile::IsLoaded());
    EXPECT_EQ(p.Level, 1);
    EXPECT_EQ(p.KingdomLevel, 1);
    EXPECT_EQ(p.CurrentVillage, -1);
    EXPECT_TRUE(p.IsFreshStart);
    EXPECT_EQ(p.CurrentVillagePosition, kiln::Vec2(158.f, 497.f));
    EXPECT_EQ(p.CoatIconName, "coat_mwlogo.png");
    // Only tabs 2 and 5 start with their first flag set; the loop also confirms that the others
    // start without it.
    for (int tab = 0; tab < Profile::kAlmanacTabCount; ++tab)
        EXPECT_EQ(p.GetAlmanacTabFlag(tab, 0), tab == 2 || tab == 5) << "tab " << tab;
    EXPECT_EQ(gametest::analyticsLines("Currency 4 0").size(), 1u) << "a new player reports no failed purchases";
    EXPECT_EQ(level->CurrentScore, 1) << "scores recounted for a new player";
    // Stops the test here, because the next lines dereference the pointer.
    ASSERT_TRUE(p.DailyRewards);
    EXPECT_TRUE(p.DailyRewards->initialised);
    EXPECT_EQ(p.DailyRewards->windowStart, 0u);
}

TEST_F(ProfileLifecycle, CreateIsOnceAndDestroyTwiceIsHarmless)
{
    Profile& first = createProfile();
    // This gold is changed in memory and not saved. It survives the second create, which keeps the
    // instance, and is gone after destroy, when the new instance reads 0.
    first.Gold = 77;
    Profile::create();
    EXPECT_EQ(Profile::getInstance(), &first) << "a second create keeps the first instance";
    EXPECT_EQ(Profile::getInstance()->Gold, 77);
    Profile::destroy();
    // At this point there is no instance left, so the call must cope with having nothing to
    // destroy.
    Profile::destroy();
    EXPECT_EQ(Profile::getInstance(), nullptr);
    Profile::create();
    EXPECT_EQ(Profile::getInstance()->Gold, 0) << "a new instance starts from the defaults and loads again";
}

// An entry with no text counts as no progress yet, unlike text that is present but does not parse.
// Only the latter blocks saving, as the next test shows.
TEST_F(ProfileLifecycle, AnEmptyEntryIsANewPlayerNotAFailure)
{
    store().LoadLevels();
    CloudSaveManager::getInstance()->readSave(Profile::kDocumentName);
    writeProfileText("");
    Profile::create();
    EXPECT_TRUE(Profile::IsLoaded());
    EXPECT_FALSE(Profile::getInstance()->LoadFailed);
}

// A document that does not parse leaves the profile at its defaults; saving
// that over the player's real progress would lose it for good.
TEST_F(ProfileLifecycle, AProfileThatFailedToLoadIsNeverSavedOverTheDocument)
{
    store().LoadLevels();
    CloudSaveManager::getInstance()->readSave(Profile::kDocumentName);
    // The text contains a readable gold value before it breaks off. The profile still shows 0
    // afterwards, so nothing is taken from a document that does not parse as a whole.
    const std::string damaged = "{\"ProfileInfo\": {\"Gold\": 12345, ";
    writeProfileText(damaged);
    Profile::create();
    Profile& p = *Profile::getInstance();
    EXPECT_FALSE(Profile::IsLoaded());
    EXPECT_EQ(p.Gold, 0);

    // Gives the profile something of its own to write. If saving were not blocked, a balance of 10
    // would replace the player's 12345.
    p.AddGold(10, "test");
    EXPECT_EQ(p.Save(), SaveLoadOperationStatus::Failure);
    // The second way to save must be blocked too. It covers two documents, so both are checked
    // below.
    p.SaveWithAchievements();
    EXPECT_EQ(readSave(Profile::kDocumentName), damaged) << "the real document is untouched";
    EXPECT_EQ(readSave(AchievementManager::kDocumentName), "") << "nor is the achievements' document written";
    // On disk too: the next start finds the container damaged, keeps it
    // aside and asks the player instead of starting a new game over it.
    const std::string onDisk = savetest::readBytes(CloudSaveManager::getInstance()->getLocalSaveFilePath());
    // The file's bytes were read before this restart because they are compared with the copy set
    // aside, which must match them byte for byte.
    restartStore();
    EXPECT_EQ(readSave(Profile::kDocumentName), "");
    EXPECT_EQ(CloudSaveManager::getInstance()->getSaveProblem(), CloudSaveManager::SaveProblem::Damaged);
    EXPECT_EQ(savetest::readBytes(CloudSaveManager::getInstance()->getLocalSaveFilePath() + ".damaged0"), onDisk);
}

// Fills the profile with values that mostly differ from the defaults, several at the limits of
// their types, saves it, restarts and compares the two JSON texts. A field that is not given a
// value here is only tested at its default.
TEST_F(ProfileLifecycle, TheDocumentRoundTripsExactly)
{
    // The current crest is a pointer into this table, so crest 4 must be loaded before it can be
    // looked up, both here and when the saved profile is read.
    table("coat_of_arms.csv", "id,image,condition,value,extra\n4,crest_oak.png,5,0,0\n");
    store().LoadCoatOfArms();
    // Clears earlier calls so that the score report found at the end belongs to this test. Signing
    // in comes before the reload because the distance is reported while the document is being
    // read.
    gametest::forgetSocialServices();
    gametest::signInToGameCenter();
    Profile& p = createProfile();
    p.IsFreshStart = false;
    p.PlayerSex = true;
    // A negative balance must survive the trip as it is, not be raised to 0.
    p.Gold = -12;
    p.Runes = Profile::kMaxCurrency; // the largest a document keeps
    // Above 2147483647, the largest signed 32-bit value, so reading it through an int would lose
    // it. The distance of 3000000000 tests the same thing.
    p.Influence = 4000000000u;
    p.MaxInfluence = 4000000001u;
    p.DelayedInfluence = 9;
    // This is 8589934599 and needs more than 32 bits; cut down to 32 it would come back as 7.
    p.ExpTotal = (uint64_t{1} << 33) + 7;
    p.TotalDistanceTraced = 3000000000u;
    p.ExpCurrent = 4294967295u;
    p.ExpPool = 17;
    p.Level = 9;
    p.CurrentVillage = 3;
    p.CurrentVillagePosition = kiln::Vec2(12.5f, -40.25f);
    // The test sets neither the last active village nor the completed count. Both are expected
    // after loading from these statuses: village 3 at status 1 is the active one, and village 1 at
    // status 4 is the one completed.
    p.SetVillageStatus(1, 4);
    p.SetVillageStatus(3, 1);
    p.AddVillageToHistory(3);
    p.AddVillageToHistory(1);
    p.SetVillageName(3, "Oakhollow");
    p.ToolMap = {{1039, 2}, {1040, 0}};
    p.Workers = {{12, 2}};
    p.Tools = {1039};
    p.UnlockedPuzzles = {4, 9, 200};
    p.FoundCollectionItems[2] = {true, false, true, false, true};
    p.CollectionRewardStatus = {{2, true}, {3, false}};
    p.ResearchedPuzzles = {{9, 2}, {200, 1}};
    p.PuzzleResearchProgress = {{200, 4}};
    p.NewlyUnlockedObjects[0] = {4, 9};
    p.NewlyUnlockedChallenges[3] = {55};
    p.UnlockedAlmanacTabs[4] = {true, true, false, true};
    p.InAppOneTimeOffers = {true, false, true, false};
    p.InappsValueSum = 12.47;
    p.KingdomResources = {{7, 30}, {32, 5}};
    p.LongChainsCounters = {{4, 3}};
    p.FriendList = {"f1", "f2"};
    p.KingdomName = "Eastmarch";
    p.CoatLeftColor = kiln::Color3B(1, 2, 3);
    p.UnlockedCrests = {4};
    p.CurrentCrest = store().GetCrestDefinition(4);
    p.KingdomBuildingsHistory = {30, 10};
    p.DailyRewards->currentDay = 4;
    // Also beyond 32 bits, so the reward window's start needs the full 64-bit width in the
    // document.
    p.DailyRewards->windowStart = uint64_t{1} << 40;
    p.SaveWithAchievements();
    const std::string written = p.ToJsonText();

    Profile& again = restartProfile();
    ASSERT_TRUE(Profile::IsLoaded());
    // Loading puts the workers into LoadedWorkers and leaves Workers for the after-load step. The
    // test copies them over by hand before comparing the texts, since the first text was made from
    // Workers.
    EXPECT_EQ(again.LoadedWorkers, (std::map<int, int>{{12, 2}})) << "workers wait for the after-load step";
    again.Workers = again.LoadedWorkers;
    EXPECT_EQ(again.ToJsonText(), written);
    // Equal texts alone are not enough: a writer that cut large numbers would produce the same
    // wrong text twice. These checks compare with the values originally set.
    EXPECT_EQ(again.ExpTotal, (uint64_t{1} << 33) + 7);
    EXPECT_EQ(again.TotalDistanceTraced, 3000000000u);
    EXPECT_EQ(again.Influence, 4000000000u);
    EXPECT_EQ(again.LastActiveVillageID, 3);
    EXPECT_EQ(again.CompletedVillagesCount, 1);
    // Compares pointers: reading must find the table's own definition again, not make a separate
    // crest.
    EXPECT_EQ(again.CurrentCrest, store().GetCrestDefinition(4));
    EXPECT_FALSE(gametest::gameCenterCalls("reportScore mw2.leaderboard.distance 3000000000").empty())
        << "the distance is reported as soon as it is read";
    gametest::forgetSocialServices();
}

// Each row: a "ProfileInfo" body and what the reader makes of it.
struct ProfileReadCase {
    // Becomes part of the test's name, so it must be unique and limited to characters GoogleTest
    // accepts there, such as letters and digits.
    const char* name;
    // Holds only the members; the test adds the braces and the "ProfileInfo" key around them.
    const char* info;
    // Gets a profile it may change, because some cases go on playing with the values read to show
    // that nothing overflows.
    std::function<void(Profile&)> check;
};

class ProfileReading : public ProfileTest, public ::testing::WithParamInterface<ProfileReadCase> {};

// Runs the same steps for each case: store the text, create the profile, check it. Loading must
// succeed whatever the members hold, since an unfit member is dropped, clamped or left at its
// default and does not fail the document.
TEST_P(ProfileReading, TakesOnlyWhatFits)
{
    store().LoadLevels();
    CloudSaveManager::getInstance()->readSave(Profile::kDocumentName);
    writeProfileText(std::string("{\"ProfileInfo\": {") + GetParam().info + "}}");
    Profile::create();
    ASSERT_TRUE(Profile::IsLoaded());
    GetParam().check(*Profile::getInstance());
}

// The cases cover older forms, wrong kinds, numbers out of range and repeated records. In the
// second case the stored id 9 gives way to the statuses: villages 3 and 5 both have status 1, and
// 5 is taken.
const ProfileReadCase kProfileReadCases[] = {
    {"OldResearchFlag", R"("ResearchedPuzzles": [{"ID": 5, "Researched": true}, {"ID": 6, "Researched": false}])",
     [](const Profile& p) {
         // An older document has a true or false flag where the research state is now a number.
         // True reads as state 1 and false as 0.
         EXPECT_EQ(p.GetPuzzleResearchState(5), 1);
         EXPECT_EQ(p.GetPuzzleResearchState(6), 0);
     }},
    {"LastActiveVillageFromStatuses",
     R"("LastActiveVillageID": 9, "Villages": [{"VillageID": 3, "VillageStatus": 1}, {"VillageID": 5, "VillageStatus": 1}])",
     [](const Profile& p) { EXPECT_EQ(p.LastActiveVillageID, 5); }},
    {"UnknownTabAndLongMembers",
     R"("UnlockedAlmanacTabs": [{"Tab": 12, "Members": [true, true, true, true]}, {"Tab": 0, "Members": [true, true, false, true, false, false]}])",
     [](const Profile& p) {
         // An unknown tab is dropped entirely, while a known tab with six members is still read:
         // its flags 0 and 3 come from the first four.
         EXPECT_EQ(p.UnlockedAlmanacTabs.count(12), 0u);
         EXPECT_TRUE(p.GetAlmanacTabFlag(0, 0));
         EXPECT_TRUE(p.GetAlmanacTabFlag(0, 3));
     }},
    {"CollectionOfFourItemsIsDropped",
     R"("FoundCollectionItems": [{"ID": 2, "Items": [true, true, true, true]}, {"ID": 3, "Items": [true, 1, false, false, true]}])",
     [](const Profile& p) {
         // A collection needs exactly five items here, so the record with four is dropped even
         // though each of them is true. In collection 3 the number 1 is not counted, which leaves
         // the first and last items.
         EXPECT_EQ(p.FoundCollectionItems.count(2), 0u);
         EXPECT_EQ(p.CountFoundCollectionItems(3), 2) << "only JSON true counts as found";
     }},
    {"NegativeOrHugeInfluenceIsClamped",
     R"("Influence": -50, "MaxInfluence": 1e12, "Gold": 1e20, "Runes": "many")",
     [](const Profile& p) {
         // Out-of-range numbers go to the nearest allowed value: -50 becomes 0 and 1e12 becomes
         // the largest unsigned 32-bit value. Gold stops earlier, at the game's own currency
         // limit.
         EXPECT_EQ(p.Influence, 0u);
         EXPECT_EQ(p.MaxInfluence, 4294967295u);
         EXPECT_EQ(p.Gold, Profile::kMaxCurrency);
         EXPECT_EQ(p.Runes, 0) << "a runes member that is not a number reads as 0";
     }},
    // Numbers at the ends of int (an edited or damaged save) come into their
    // fields' ranges as they are read, so nothing the game then does with
    // them overflows.
    {"ALevelAtTheTopOfIntStillGainsALevel", R"("Level": 2147483647)",
     [](Profile& p) {
         // The limit for reading lies below the top of int, so a level can still be gained
         // afterwards. The rest of the case does so and ends at kMaxLevel + 1.
         EXPECT_EQ(p.Level, Profile::kMaxLevel);
         p.UpdateLevelThresholds();
         // One point short of the next level, so the pool of 10 is enough to cross it.
         p.ExpCurrent = p.ExpNextLevel - 1;
         p.ExpPool = 10;
         int result = 0;
         // The pool may need several calls to pay out, and a result of 2 marks the level gain. The
         // limit of 20 keeps a fault from looping forever.
         for (int i = 0; i < 20 && result != 2; ++i)
             result = p.AddExperienceFromPool(1.0f);
         EXPECT_EQ(result, 2);
         EXPECT_EQ(p.Level, Profile::kMaxLevel + 1);
         // The start is cast to unsigned for the comparison. Had it overflowed to a negative
         // number, the cast would make it huge and the check would fail.
         EXPECT_GT(p.ExpNextLevel, static_cast<uint32_t>(p.ExpLevelStart));
     }},
    {"ALevelIncreaseAtTheBottomOfIntGivesALocalLevelThatFits",
     R"("Level": 12, "ActiveVillageLevelIncrease": -2147483648)",
     [](Profile& p) {
         // The smallest int has no positive counterpart in int, so subtracting it from a level
         // would overflow. Raising it to -kMaxLevel on reading avoids that.
         EXPECT_EQ(p.ActiveVillageLevelIncrease, -Profile::kMaxLevel);
         // The expected value is computed in 64 bits so that the test itself cannot overflow. With
         // level 12 it is 12 + kMaxLevel.
         EXPECT_EQ(int64_t{p.GetLocalLevel()}, int64_t{p.Level} - int64_t{p.ActiveVillageLevelIncrease});
         p.UpdateLevelThresholds();
         EXPECT_GE(p.ExpNextLevel, static_cast<uint32_t>(p.ExpLevelStart));
     }},
    {"BalancesAndCountsAtTheEndsOfIntLeaveRoomToAddTo",
     R"("Gold": 2147483647, "Runes": -2147483648, "FreeWorkers": 1e300, "KingdomLevel": 5e9,
        "ToolMap": [{"ToolID": 3, "Count": 2147483647}])",
     [](Profile& p) {
         EXPECT_EQ(p.Gold, Profile::kMaxCurrency);
         EXPECT_EQ(p.Runes, -Profile::kMaxCurrency);
         // 1e300 fits no integer type, and converting it directly would be undefined in C++, so
         // the limit has to apply before the conversion.
         EXPECT_EQ(p.FreeWorkers, Profile::kMaxCount);
         EXPECT_EQ(p.KingdomLevel, Profile::kMaxLevel);
         EXPECT_EQ(p.ToolMap.at(3), Profile::kMaxCount);
         // Adding a full limit to a balance already at the limit gives twice kMaxCurrency, which
         // must still fit the field.
         p.AddGold(Profile::kMaxCurrency, "test");
         EXPECT_EQ(p.Gold, 2 * Profile::kMaxCurrency) << "room left for a purchase on top";
     }},
    {"WrongKindsKeepTheDefaults", R"("Level": "nine", "IsFreshStart": 0, "ExpTotal": -1, "CurrentVillagePosition": {"x": 1})",
     [](const Profile& p) {
         // A text is not read as a level, and 0 is not taken for false. The negative total does
         // not wrap to a huge unsigned number, and a position without y keeps the whole default
         // instead of mixing in x = 1.
         EXPECT_EQ(p.Level, 1);
         EXPECT_TRUE(p.IsFreshStart);
         EXPECT_EQ(p.ExpTotal, 0u);
         EXPECT_EQ(p.CurrentVillagePosition, kiln::Vec2(158.f, 497.f));
     }},
    {"RepeatedRecordsKeepTheFirstAndLongChainsAddUp",
     R"("ToolMap": [{"ToolID": 1, "Count": 2}, {"ToolID": 1, "Count": 9}], "LongChainsCounters": [{"PuzzleID": 4, "Count": 2}, {"PuzzleID": 4, "Count": 3}])",
     [](const Profile& p) {
         // The two lists treat repeats differently: tool 1 keeps its first count of 2 and ignores
         // 9, while the chain counts for puzzle 4 are summed, 2 + 3 = 5.
         EXPECT_EQ(p.GetToolCount(1), 2);
         EXPECT_EQ(p.GetLongChainCount(4), 5);
     }},
};

// Names each test after its case instead of its index, so a failure shows which document caused
// it.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileReading, ::testing::ValuesIn(kProfileReadCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ProfileLifecycle, BlacklistedNamesAreReplacedWhenRead)
{
    // The first line is the column header, so Ogre is the only forbidden word. It also matches
    // "ogre" below, so case makes no difference.
    table("blacklist_ENG.csv", "word\nOgre\n");
    // The list must be loaded before the profile is created, because names are checked while the
    // document is read.
    store().LoadLanguageBlacklists();
    store().LoadLevels();
    writeProfileText(R"({"ProfileInfo": {"KingdomName": "Ogre", "VillagesNames": [{"VillageID": 2, "VillageName": "Fair"},
                       {"VillageID": 3, "VillageName": "ogre"}, {"VillageID": "4", "VillageName": "Four"}]}})");
    Profile::create();
    const Profile& p = *Profile::getInstance();
    ASSERT_TRUE(Profile::IsLoaded());
    // A forbidden kingdom name falls back to the default name and is not left blank.
    EXPECT_EQ(p.KingdomName, p.GetDefaultKingdomName());
    EXPECT_EQ(p.GetVillageName(2), "Fair");
    EXPECT_NE(p.GetVillageName(3), "ogre") << "a forbidden village name is not kept";
    // The record's id is the text "4", so the whole record is skipped although its name is
    // allowed.
    EXPECT_EQ(p.VillagesNames.count(4), 0u);
}

// An empty object is valid JSON, so this counts as loaded, unlike the damaged text above. The
// level stays at its default of 1, and the daily rewards are set up even though the document holds
// nothing for them.
TEST_F(ProfileLifecycle, ADocumentWithoutProfileInfoLoadsWithZeroedCurrencies)
{
    store().LoadLevels();
    CloudSaveManager::getInstance()->readSave(Profile::kDocumentName);
    writeProfileText("{}");
    Profile::create();
    const Profile& p = *Profile::getInstance();
    ASSERT_TRUE(Profile::IsLoaded());
    EXPECT_EQ(p.Runes, 0);
    EXPECT_EQ(p.Influence, 0u);
    EXPECT_FALSE(p.GoldUnlocked);
    EXPECT_EQ(p.Level, 1);
    EXPECT_TRUE(p.DailyRewards->initialised);
    EXPECT_EQ(p.DailyRewards->currentDay, 0);
}

} // namespace
