/*
 * Decides whether a parsed JSON document has the form its reader expects, using one table of rules
 * per entry name or folder. The check finds the rules for the name, steps into the wrapper object
 * if the rules name one, then tests the kinds of the listed members, the plain counts and last the
 * counts inside list records. The first broken rule ends the check with a reason. Absent members
 * and members the table does not list are accepted, so older and newer documents can differ in
 * what they hold. The table is built once and only read afterwards.
 */
#include "Save/DocumentShape.h"

#include <vector>

namespace {

using Value = rapidjson::Value;

// JSON kinds, as a set.
enum Kind : unsigned {
    // Each kind is its own bit, so a member's allowed kinds can be joined with | and tested with
    // one &. Number | Text, for example, would be 5 and accept either.
    Number = 1,
    Bool = 2,
    Text = 4,
    List = 8,
    Record = 16,
};

// One rule: if the key is present, its value must be of one of the kinds in the mask. A missing
// key breaks no rule.
struct Member {
    const char* key;
    unsigned kinds;
};

// A count of something the player owns, in the records of a list: never
// below zero in a document this game wrote.
struct RecordCount {
    // The list is looked up beside the other members, the count inside each object of that list.
    const char* list;
    const char* count;
};

struct Shape {
    // The entry's name, or its folder ("Board/") for every entry in it.
    const char* name;
    // The object the members live in; null when they are the root's own.
    const char* wrapper;
    // Whether a document without that object is damaged (else it reads as
    // empty, as its owner reads it).
    bool wrapperRequired;
    // These are looked up only in the wrapper object when there is one, never in the root as well.
    std::vector<Member> members;
    // Adds only the sign test. That the list is an array at all is checked through its own line in
    // members, so a list named here belongs there too.
    std::vector<RecordCount> recordCounts;
    // Members that count something owned: never below zero.
    std::vector<const char*> counts;
};

// The kinds each owner's reader takes, member by member.
const std::vector<Shape>& shapes()
{
    // Built on the first call and kept until the program ends, so pointers to its rows stay valid.
    // A row gives name, wrapper, wrapperRequired, members, recordCounts and counts, in that order.
    // The kind cannot be told from a key's name: "IsPortalBuiltInAnyVillage" is a Number, so a
    // document with true there is refused. A wrong kind in this table makes good documents fail,
    // so check the reader before changing one.
    static const std::vector<Shape> all = {
        {"profile.orv",
         "ProfileInfo",
         true,
         {
             {"ShowLeaderboardsIcon", Bool}, {"IsFreshStart", Bool}, {"PlayerOnKingdom", Bool},
             {"PlayerOnCaravan", Bool}, {"SeenEndOfPlaytest", Bool}, {"CanShowLeaderboardsIcon", Bool},
             {"InAppsUnlocked", Bool}, {"SharingUnlocked", Bool}, {"DefeatedPirateBoss", Bool},
             {"HasAppliedFixVersion1_3_0", Bool}, {"HasAppliedFixVersion1_4_0", Bool},
             {"HasAppliedFixVersion1_5_0", Bool}, {"HasAppliedFixVersion1_4_0_1", Bool},
             {"IsLastActiveVillageLocked", Bool}, {"MandatoryRuneCollected", Bool}, {"PayUser", Bool},
             {"ShowRateGamePopup", Bool}, {"PlayerSex", Bool}, {"ShouldSpawnTutorialMorpher", Bool},
             {"GoldUnlocked", Bool}, {"RunesUnlocked", Bool}, {"InfluenceUnlocked", Bool},

             {"LastActiveVillageID", Number}, {"ActiveCaravan", Number}, {"ObstacleIndex", Number},
             {"WatchedRewardAds", Number}, {"WatchedRewardAdsToday", Number}, {"DayOfTheYear", Number},
             {"WorkersFromPortalCount", Number}, {"ActiveVillageLevelIncrease", Number},
             {"CurrentVillage", Number}, {"CurrentLand", Number}, {"CurrentBoard", Number},
             {"KingdomLevel", Number}, {"ConstructionsInAllVillagesCount", Number},
             {"ConstructionsInAllLandsCount", Number}, {"ResourcesCountInCurrentVillage", Number},
             {"InAppPurchasesBalance", Number}, {"DailyIAPIndex", Number}, {"DailyIAPDay", Number},
             {"CurrentInApp", Number}, {"RateGameDelay", Number}, {"RateGameReminderCount", Number},
             {"CurrentXPBonusBoost", Number}, {"TotalDistanceTraced", Number}, {"ExpTotal", Number},
             {"InappsValueSum", Number}, {"PreviousGlobalLevelPromo", Number},
             {"PreviousLevelPromoVillageID", Number}, {"PreviousLevelPromoVillageLocalLevel", Number},
             {"CurrentCrest", Number}, {"ExpCurrent", Number}, {"ExpPool", Number}, {"Gold", Number},
             {"WipeoutPlayCount", Number}, {"FreeWorkers", Number}, {"Level", Number},
             {"IsPortalBuiltInAnyVillage", Number}, {"IsSettlementBuiltInSecondVillage", Number},
             {"Runes", Number}, {"DailyRewardCurrentDay", Number}, {"Influence", Number},
             {"MaxInfluence", Number}, {"DelayedInfluence", Number}, {"DailyRewardWindowStartTime", Number},
             {"DailyRewardWindowEndTime", Number}, {"CoatLeftColorR", Number}, {"CoatLeftColorG", Number},
             {"CoatLeftColorB", Number}, {"CoatRightColorR", Number}, {"CoatRightColorG", Number},
             {"CoatRightColorB", Number},

             {"CoatIconName", Text}, {"PreviousGameVersionString", Text}, {"KingdomName", Text},
             {"CurrentVillagePosition", Record},

             {"DailyRewardTakenAlternativeRewards", List}, {"Tools", List}, {"ChangedPuzzles", List},
             {"VillagesHistory", List}, {"UnlockedResources", List}, {"VisibleResources", List},
             {"CompletedUnlockPuzzleChallenges", List}, {"UnlockedPuzzles", List},
             {"UnlockedCollections", List}, {"UsedVillagesNamesIds", List},
             {"QueuedImportantChallengesIDs", List}, {"OneTimeChallengesToBeSkippedIDs", List},
             {"UnlockedCrests", List}, {"Workers", List}, {"ToolMap", List},
             {"BuildingsBuiltByPlayerCountersPerVillage", List}, {"BuildingsBuiltByPlayerCountersPerID", List},
             {"BoardHighscore", List}, {"PuzzleResearchProgress", List}, {"Villages", List},
             {"VillagesNames", List}, {"NewlyUnlockedObjects", List}, {"NewlyUnlockedChallenges", List},
             {"KingdomResources", List}, {"CollectionRewardStatus", List}, {"ResearchedPuzzles", List},
             {"FoundCollectionItems", List}, {"UnlockedAlmanacTabs", List}, {"InAppOneTimeOffers", List},
             {"LongChainsCounters", List}, {"CurrentBundleIndeces", List}, {"UsedBundleIndeces", List},
             {"AlreadySeenSpecialOffers", List}, {"PurchasedNonConsumableIAPs", List},
             {"PreviousActiveFarmPuzzles", List}, {"SeenUpdatePopups", List}, {"KingdomBuildingsHistory", List},
             {"FriendList", List}, {"SeenFriendsList", List}, {"CreditedTransactionIDs", List},
         },
         {{"Workers", "Count"}, {"ToolMap", "Count"}},
         {"WorkersFromPortalCount"}},
        {"VillageDefs/",
         "VillageDefinition",
         false,
         {
             {"ID", Number}, {"ActivePuzzles", List}, {"Resources", List}, {"VillageRenamed", Bool},
             {"MineVisits", Number}, {"FarmVisits", Number}, {"SeaVisits", Number}, {"IAPBought", Bool},
             {"ShipLevel", Number}, {"Collectibles", List}, {"Entities", List}, {"EntitiesMarkedAsNew", List},
             {"meVillageState", Number}, {"BonusDrops", List}, {"QueuedBonusDrops", List},
             {"BuildingsHistory", List}, {"CurrentEndlessPresetID", Number}, {"UsedEndlessPresetIDs", List},
             {"FirstTimeEndless", Bool}, {"RolledToolsBoosterID", Number}, {"StoryChallenges", List},
             {"GenericChallenges", List}, {"EnabledGenericChallenges", List}, {"CompletedChallenges", List},
         },
         {},
         {}},
        {"VillageScenes/", "VillageInfo", false, {{"ID", Number}, {"Slots", List}}, {}, {}},
        {"Land/",
         nullptr,
         false,
         {
             {"DecorsCounts", List}, {"SpotsStates", List}, {"CurrentObstacleIndex", Number},
             {"TravellingToSpot", Number}, {"BonusDrops", List}, {"SpotsDecorsHistory", List},
             {"CastleRoofColor", Text}, {"CastleWallsColor", Text}, {"SpotsUnlockedByRunes", List},
             {"HasShownContentGating", List},
         },
         {},
         {}},
        {"Board/",
         nullptr,
         false,
         {
             {"mbCleared", Bool}, {"mbPreviousMove", Bool}, {"mbBonusIslandSpawned", Bool},
             {"mbBonusIslandJustSpawned", Bool}, {"mvPuzzles", List}, {"mvPresents", List},
             {"mvBackgroundPuzzles", List}, {"mmFreeMovesDone", List}, {"mmPuzzlesFreeMoves", List},
             {"miGold", Number}, {"miRunes", Number}, {"miMoves", Number}, {"miMaxMoves", Number},
             {"miMaxMineMoves", Number}, {"miIslandMoves", Number}, {"miMaxIslandMoves", Number},
             {"miMovesMultiplier", Number}, {"miMineMovesExtensions", Number}, {"miExperienceGained", Number},
             {"miPuzzlesCollected", Number}, {"mvSeasonsLengths", List}, {"mvSeasonsIndices", List},
             {"miCurrentSeason", Number}, {"mmToolsQuantities", List}, {"mmCollectiblesQuantities", List},
             {"mmResourcesQuantities", List}, {"mmResearchProgress", List}, {"mmPuzzleCooldownMap", List},
             {"mTreasure", Record}, {"mmMorphers", List}, {"meSpawningMode", Number},
             {"meSpawningType", Number}, {"meQueuedChest", Number}, {"mShip", Record},
             {"mvInAppDefinitions", List}, {"miPrevNextPuzzleGroup", Number},
         },
         {},
         {}},
        {"achievements.orv",
         nullptr,
         false,
         {{"AchievementsProgress", List}, {"FirstAchievementCompleted", Bool}, {"FirstBadgeCompleted", Bool}},
         {},
         {}},
        {"endlessVillages.orv", "EndlessVillages", false, {{"EndlessChallenges", List}}, {}, {}},
        {"CaravanChallenges.orv", "Caravan", false, {{"CaravanChallenges", List}, {"ActiveDefinition", Number}}, {},
         {}},
        {"tutorialManager.orv",
         nullptr,
         false,
         {{"meCurrentTutorial", Number}, {"mmDialogDisplayedCounts", List}, {"mmTutorialPlaysCounts", List},
          {"mvTutorialQueue", List}},
         {},
         {}},
        {"timeManager.orv",
         nullptr,
         false,
         {{"RunningEvents", List}, {"FinishedEvents", List}, {"ElapsedTime", Number}},
         {},
         {}},
        {"royalQuests.orv",
         "RoyalQuests",
         false,
         {
             {"RoyalQuestsProgress", List}, {"RolledQuestsToBeStarted", List}, {"UsedQuestsIDs", List},
             {"SeenQuestsNotifications", List}, {"QuestsJoinedDailyCount", Number},
             {"BoughtMoreQuestsPerDay", Bool}, {"LastPlayingUserID", Text}, {"NextRefreshTime", Number},
         },
         {},
         {}},
        {"giftManager.orv",
         nullptr,
         false,
         {{"FriendGiftMap", List}, {"FriendsIDsWithSeenPresents", List}, {"FriendsIDsWithNewPresents", List}},
         {},
         {}},
        {"serverDataCache.orv", nullptr, false, {{"QueuedQueriesCache", List}}, {}, {}},
    };
    return all;
}

// Gives exactly one bit of Kind, or 0 for null. Since 0 & mask is 0 for every mask, a listed
// member that is present but null is refused, while the same member left out passes. Whole and
// fractional numbers are both Number; the text "3" is Text.
unsigned kindOf(const Value& value)
{
    if (value.IsNumber())
        return Number;
    if (value.IsBool())
        return Bool;
    if (value.IsString())
        return Text;
    if (value.IsArray())
        return List;
    if (value.IsObject())
        return Record;
    return 0; // null fits nothing: no reader takes it
}

// Returns the first row that matches, or null when the name has no rules. If a folder row and a
// row for one entry in that folder were ever both present, the earlier one would win.
const Shape* shapeOf(const std::string& name)
{
    for (const Shape& shape : shapes()) {
        const std::string key = shape.name;
        // A key ending in '/' matches as a prefix, any other key only as the whole name. "Board/7"
        // matches "Board/", but "Board" alone does not, and "old/profile.orv" does not match
        // "profile.orv". Calling back() needs a key that is not empty.
        if (key.back() == '/' ? name.rfind(key, 0) == 0 : name == key)
            return &shape;
    }
    return nullptr;
}

// The number test must come first, because GetDouble may only be called on a number. A value of
// another kind counts as not negative here; zero passes.
bool negative(const Value& value)
{
    return value.IsNumber() && value.GetDouble() < 0;
}

// Always returns false, so a caller can record the reason and leave in one statement. A null why
// means the caller does not want the reason.
bool fail(std::string* why, std::string text)
{
    if (why)
        *why = std::move(text);
    return false;
}

} // namespace

// True when no rule is broken. The reason is written only on failure, so after true, why still
// holds whatever it held before.
bool DocumentShape::fits(const std::string& entryName, const rapidjson::Value& document, std::string* why)
{
    // Holds for every name, with or without rules, and has to precede the member lookups, which
    // require an object.
    if (!document.IsObject())
        return fail(why, "the document is no object");
    const Shape* shape = shapeOf(entryName);
    // An entry without a row is held to nothing more than being an object.
    if (!shape)
        return true;
    // Points at the object whose members are tested: the document itself, or its wrapper once that
    // is found.
    const Value* root = &document;
    if (shape->wrapper) {
        const auto found = document.FindMember(shape->wrapper);
        if (found == document.MemberEnd()) {
            // An empty object as "profile.orv" fails with no "ProfileInfo", while an empty object
            // as "endlessVillages.orv" fits. In the second case nothing else is tested, even if
            // listed members lie in the root.
            if (shape->wrapperRequired)
                return fail(why, std::string("no \"") + shape->wrapper + "\"");
            return true;
        }
        // A wrapper that is present must be an object even where it may be left out: "Caravan":
        // null is refused, a missing "Caravan" is not.
        if (!found->value.IsObject())
            return fail(why, std::string("\"") + shape->wrapper + "\" is no object");
        root = &found->value;
    }
    // Of a key given twice, the first is the one read.
    auto memberOf = [&](const char* key) -> const Value* {
        // Null stands for an absent member, which each of the loops below skips.
        const auto found = root->FindMember(key);
        return found == root->MemberEnd() ? nullptr : &found->value;
    };
    // For "Gold": "12" the kind is Text (4) and the mask Number (1); 4 & 1 is 0, so the document
    // is refused.
    for (const Member& member : shape->members)
        if (const Value* value = memberOf(member.key); value && !(kindOf(*value) & member.kinds))
            return fail(why, std::string("\"") + member.key + "\" has the wrong kind");
    // The kinds have been tested by now, so a listed count that is present is a number:
    // "WorkersFromPortalCount" passes with 0 and fails with -1.
    for (const char* key : shape->counts)
        if (const Value* value = memberOf(key); value && negative(*value))
            return fail(why, std::string("\"") + key + "\" is below zero");
    // With "Workers": [{"Count": 2}, {"Count": -1}] the first record passes and the second fails
    // the document. List items that are not objects, and records whose count is missing or not a
    // number, are passed over without failing.
    for (const RecordCount& count : shape->recordCounts)
        if (const Value* list = memberOf(count.list); list && list->IsArray())
            for (const Value& record : list->GetArray())
                if (record.IsObject())
                    if (const auto found = record.FindMember(count.count);
                        found != record.MemberEnd() && negative(found->value))
                        return fail(why, std::string("a \"") + count.count + "\" of \"" + count.list + "\" is below zero");
    // Reached when no rule was broken. Apart from the sign of the counts, neither the size of a
    // number nor what a list or record contains has been looked at.
    return true;
}
