// The profile document "profile.orv": {"ProfileInfo": {...}} with every saved
// field under its own key. Readers take a member only when it holds the JSON
// kind its field expects; numbers that do not fit their field are clamped
// into its range rather than wrapped.
#include "Profile/Profile.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Data/CrestDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/PromoDefinition.h"
#include "Helpers/JsonHelpers.h"
#include "Localisation/LocalisationManager.h"
#include "Save/DocumentShape.h"
#include "Challenges/DailyRewardsManager.h"
#include "kiln/base/JsonText.h"
#include "kiln/base/Log.h"
#include <cstring>

namespace {

using Value = rapidjson::Value;
using Allocator = rapidjson::Document::AllocatorType;

// Callers have checked that v is a number.
int numberToInt(const Value& v, int lowest = INT32_MIN, int highest = INT32_MAX)
{
    // The 0 is used when the conversion yields no number at all, and it is not checked against
    // lowest or highest.
    return kiln::jsonInteger<int32_t>(v, lowest, highest).value_or(0);
}

uint32_t numberToUint(const Value& v)
{
    return kiln::jsonInteger<uint32_t>(v).value_or(0);
}

// Whether the number was brought into its range (or lost a fraction).
bool wasClamped(const Value& v, int64_t kept)
{
    if (v.IsInt64())
        return v.GetInt64() != kept;
    // Only values above the signed 64-bit maximum get this far, since smaller ones passed the test
    // above. The kept value is signed, so it cannot be equal.
    if (v.IsUint64())
        return true;
    // What remains is a floating-point number: 12.5 kept as 12 counts as changed, 12.0 kept as 12
    // does not.
    return v.GetDouble() != static_cast<double>(kept);
}

void logClamped(const char* key, const Value& v, int64_t kept)
{
    if (wasClamped(v, kept))
        kiln::log("Profile::Load: %s = %.17g is out of range; %lld is used", key, v.GetDouble(),
                  static_cast<long long>(kept));
}

const Value* member(const Value* object, const char* key)
{
    // Accepts a null or non-object parent, so lookups can be chained without a test at each step.
    // A document without "ProfileInfo" therefore reads as if each of its keys were missing.
    if (!object || !object->IsObject())
        return nullptr;
    const auto it = object->FindMember(key);
    return it == object->MemberEnd() ? nullptr : &it->value;
}

// One reader over the "ProfileInfo" object.
struct Reader {
    // Points into the parsed document, which has to outlive the reader. It may be null, and then
    // get() finds nothing.
    const Value* info;

    const Value* get(const char* key) const { return member(info, key); }
    void boolean(const char* key, bool& field) const
    {
        if (const Value* v = get(key); v && v->IsBool())
            field = v->GetBool();
    }
    // Differs from boolean() when the key is missing or of another kind: this one resets the field
    // to false, while boolean() leaves the field as it was.
    void boolOrFalse(const char* key, bool& field) const
    {
        const Value* v = get(key);
        field = v && v->IsBool() ? v->GetBool() : false;
    }
    // Every saved number comes in through these: clamped into the field's
    // range (its type's, unless given), never wrapped.
    void integer(const char* key, int& field, int lowest = INT32_MIN, int highest = INT32_MAX) const
    {
        // A missing or non-numeric value leaves the field untouched, so its earlier value acts as
        // the default. With a range of 0 to 100, a saved 250 would become 100 and be logged.
        if (const Value* v = get(key); v && v->IsNumber()) {
            field = numberToInt(*v, lowest, highest);
            logClamped(key, *v, field);
        }
    }
    void numberOrZero(const char* key, int& field, int lowest = INT32_MIN, int highest = INT32_MAX) const
    {
        // Clearing first turns "missing" into 0, where integer() alone would keep the old value.
        field = 0;
        integer(key, field, lowest, highest);
    }
    void unsignedNumber(const char* key, uint32_t& field) const
    {
        if (const Value* v = get(key); v && v->IsNumber()) {
            field = numberToUint(*v);
            logClamped(key, *v, field);
        }
    }
    void unsignedOrZero(const char* key, uint32_t& field) const
    {
        field = 0;
        unsignedNumber(key, field);
    }
    void text(const char* key, std::string& field) const
    {
        // Uses the stored length, so a string with a zero byte inside is read whole.
        if (const Value* v = get(key); v && v->IsString())
            field = std::string(v->GetString(), v->GetStringLength());
    }
    const Value* array(const char* key) const
    {
        const Value* v = get(key);
        return v && v->IsArray() ? v : nullptr;
    }
    template <typename Add>
    void ints(const char* key, Add add, bool anyNumber = false) const
    {
        // By default only elements that fit a 32-bit int are taken. With anyNumber, values such as
        // 3.0 or one too large for an int are accepted as well and converted, where the default
        // would skip them.
        if (const Value* a = array(key))
            for (const Value& e : a->GetArray())
                if (e.IsInt() || (anyNumber && e.IsNumber()))
                    add(numberToInt(e));
    }
    // Records {k1: int, k2: int}, the second clamped into its range; the
    // first record of a key wins.
    void pairs(const char* key, const char* k1, const char* k2, std::map<int, int>& out, int lowest = INT32_MIN,
               int highest = INT32_MAX) const
    {
        // The map is emptied before the key is looked up, so a document without it leaves an empty
        // map, not the previous contents.
        out.clear();
        if (const Value* a = array(key))
            for (const Value& e : a->GetArray()) {
                const Value* first = member(&e, k1);
                const Value* second = member(&e, k2);
                // Both members must be 32-bit ints or the record is dropped. Clamping only affects
                // the second: with a lowest of 0, {5, -3} is stored as 5 with 0.
                if (first && second && first->IsInt() && second->IsInt()) {
                    const int kept = numberToInt(*second, lowest, highest);
                    logClamped(key, *second, kept);
                    // emplace does nothing for a key already present, which is what lets the first
                    // record win over a later duplicate.
                    out.emplace(first->GetInt(), kept);
                }
            }
    }
};

int intOrZero(const Value* object, const char* key)
{
    // Returns 0 both for a saved 0 and for a missing or wrong member, so it suits only callers
    // that need not tell these apart.
    const Value* v = member(object, key);
    return v && v->IsInt() ? v->GetInt() : 0;
}

// Writing helpers.
struct Writer {
    Value& info;
    Allocator& alloc;

    // RapidJSON values are moved, not copied: the value is taken by value and AddMember empties
    // it. Callers must std::move a named value in and not use it afterwards. The key is copied
    // into the allocator, so it may come from any buffer.
    void add(const char* key, Value value) { info.AddMember(Value(key, alloc), value, alloc); }
    void boolean(const char* key, bool v) { add(key, Value(v)); }
    void integer(const char* key, int v) { add(key, Value(v)); }
    void unsignedInt(const char* key, uint32_t v) { add(key, Value(v)); }
    // Passing the allocator copies the characters, so the document does not depend on the
    // profile's strings. The explicit size keeps zero bytes inside the text.
    void text(const char* key, const std::string& v) { add(key, Value(v.c_str(), static_cast<rapidjson::SizeType>(v.size()), alloc)); }
    template <typename Container>
    void ints(const char* key, const Container& c)
    {
        Value a(rapidjson::kArrayType);
        for (int v : c)
            a.PushBack(v, alloc);
        add(key, std::move(a));
    }
    void strings(const char* key, const std::vector<std::string>& c)
    {
        Value a(rapidjson::kArrayType);
        for (const std::string& s : c)
            a.PushBack(Value(s.c_str(), static_cast<rapidjson::SizeType>(s.size()), alloc), alloc);
        add(key, std::move(a));
    }
    void pairs(const char* key, const char* k1, const char* k2, const std::map<int, int>& m)
    {
        Value a(rapidjson::kArrayType);
        for (const auto& [k, v] : m) {
            Value o(rapidjson::kObjectType);
            // These names arrive as plain pointers, so they are copied into the allocator. The
            // string literals used as keys further down can be referenced directly, since they
            // last for the whole program.
            o.AddMember(Value(k1, alloc), Value(k), alloc);
            o.AddMember(Value(k2, alloc), Value(v), alloc);
            a.PushBack(o, alloc);
        }
        add(key, std::move(a));
    }
};

} // namespace

// Builds the "ProfileInfo" object key by key and wraps it at the end. FromJsonText has to look for
// the same keys and JSON kinds; a field added here but not there is saved and then ignored on
// load.
std::string Profile::ToJsonText() const
{
    rapidjson::Document document(rapidjson::kObjectType);
    Allocator& alloc = document.GetAllocator();
    Value info(rapidjson::kObjectType);
    Writer w{info, alloc};

    w.boolean("ShowLeaderboardsIcon", ShowLeaderboardsIcon);
    w.unsignedInt("TotalDistanceTraced", TotalDistanceTraced);
    w.boolean("IsFreshStart", IsFreshStart);
    w.integer("Gold", Gold);
    w.integer("Runes", Runes);
    w.integer("WipeoutPlayCount", WipeoutPlayCount);
    w.unsignedInt("Influence", Influence);
    w.unsignedInt("MaxInfluence", MaxInfluence);
    w.unsignedInt("DelayedInfluence", DelayedInfluence);
    w.integer("LastActiveVillageID", LastActiveVillageID);
    w.integer("ActiveVillageLevelIncrease", ActiveVillageLevelIncrease);
    w.integer("CurrentVillage", CurrentVillage);
    w.integer("CurrentLand", CurrentLand);
    w.integer("CurrentBoard", CurrentBoard);
    w.boolean("PlayerOnKingdom", PlayerOnKingdom);
    w.boolean("PlayerOnCaravan", PlayerOnCaravan);
    w.integer("ActiveCaravan", ActiveCaravan);
    w.integer("ObstacleIndex", ObstacleIndex);
    w.boolean("GoldUnlocked", GoldUnlocked);
    w.boolean("RunesUnlocked", RunesUnlocked);
    w.boolean("InfluenceUnlocked", InfluenceUnlocked);
    w.boolean("InAppsUnlocked", InAppsUnlocked);
    w.boolean("SharingUnlocked", SharingUnlocked);
    w.integer("WorkersFromPortalCount", WorkersFromPortalCount);
    w.boolean("SeenEndOfPlaytest", SeenEndOfPlaytest);
    // The same field is written under a second key. FromJsonText reads both, this one later, so if
    // the two differ in a document, this key decides.
    w.boolean("CanShowLeaderboardsIcon", ShowLeaderboardsIcon);
    w.integer("WatchedRewardAds", WatchedRewardAds);
    w.integer("WatchedRewardAdsToday", WatchedRewardAdsToday);
    w.integer("DayOfTheYear", DayOfTheYear);
    w.boolean("DefeatedPirateBoss", DefeatedPirateBoss);
    w.boolean("IsLastActiveVillageLocked", IsLastActiveVillageLocked);
    w.boolean("HasAppliedFixVersion1_3_0", HasAppliedFixVersion1_3_0);
    w.boolean("HasAppliedFixVersion1_4_0", HasAppliedFixVersion1_4_0);
    w.boolean("HasAppliedFixVersion1_5_0", HasAppliedFixVersion1_5_0);
    w.boolean("HasAppliedFixVersion1_4_0_1", HasAppliedFixVersion1_4_0_1);
    // Stands in when there is no rewards manager, so the four daily reward keys are written in any
    // case, with the values of a newly made one.
    const DailyRewardsManager empty;
    const DailyRewardsManager& daily = DailyRewards ? *DailyRewards : empty;
    // Written as an unsigned 64-bit number because the reader accepts only that kind and takes
    // anything else as 0.
    w.add("DailyRewardWindowStartTime", Value(static_cast<uint64_t>(daily.windowStart)));
    w.add("DailyRewardWindowEndTime", Value(static_cast<uint64_t>(daily.windowEnd)));
    w.integer("DailyRewardCurrentDay", daily.currentDay);
    w.ints("DailyRewardTakenAlternativeRewards", daily.takenAlternativeRewards);
    {
        Value position(rapidjson::kObjectType);
        position.AddMember("x", static_cast<double>(CurrentVillagePosition.x), alloc);
        position.AddMember("y", static_cast<double>(CurrentVillagePosition.y), alloc);
        w.add("CurrentVillagePosition", std::move(position));
    }
    w.integer("FreeWorkers", FreeWorkers);
    w.text("CoatIconName", CoatIconName);
    w.integer("CoatLeftColorR", CoatLeftColor.r);
    w.integer("CoatLeftColorG", CoatLeftColor.g);
    w.integer("CoatLeftColorB", CoatLeftColor.b);
    w.integer("CoatRightColorR", CoatRightColor.r);
    w.integer("CoatRightColorG", CoatRightColor.g);
    w.integer("CoatRightColorB", CoatRightColor.b);
    w.boolean("MandatoryRuneCollected", MandatoryRuneCollected);
    // Saved from Workers, but FromJsonText puts this key into LoadedWorkers, so after a load the
    // saved workers are found there first.
    w.pairs("Workers", "WorkerID", "Count", Workers);
    w.pairs("ToolMap", "ToolID", "Count", ToolMap);
    w.ints("Tools", Tools);
    w.ints("ChangedPuzzles", ChangedPuzzles);
    w.pairs("Villages", "VillageID", "VillageStatus", Villages);
    w.ints("VillagesHistory", VillagesHistory);
    {
        Value names(rapidjson::kArrayType);
        for (const auto& [id, name] : VillagesNames) {
            Value o(rapidjson::kObjectType);
            o.AddMember("VillageID", id, alloc);
            o.AddMember("VillageName", Value(name.c_str(), static_cast<rapidjson::SizeType>(name.size()), alloc), alloc);
            names.PushBack(o, alloc);
        }
        w.add("VillagesNames", std::move(names));
    }
    w.integer("Level", Level);
    w.unsignedInt("ExpCurrent", ExpCurrent);
    w.unsignedInt("ExpPool", ExpPool);
    w.add("ExpTotal", Value(static_cast<uint64_t>(ExpTotal)));
    w.integer("KingdomLevel", KingdomLevel);
    w.text("KingdomName", KingdomName);
    w.pairs("BuildingsBuiltByPlayerCountersPerVillage", "VillageID", "BuildingsCount",
            BuildingsBuiltByPlayerCountersPerVillage);
    w.pairs("BuildingsBuiltByPlayerCountersPerID", "BuildingID", "BuildingsCount", BuildingsBuiltByPlayerCountersPerID);
    w.pairs("BoardHighscore", "BoardID", "Highscore", BoardHighscore);
    {
        Value a(rapidjson::kArrayType);
        for (const auto& [id, taken] : CollectionRewardStatus) {
            Value o(rapidjson::kObjectType);
            o.AddMember("ID", id, alloc);
            o.AddMember("RewardStatus", taken, alloc);
            a.PushBack(o, alloc);
        }
        w.add("CollectionRewardStatus", std::move(a));
    }
    w.ints("UnlockedResources", UnlockedResources);
    w.ints("VisibleResources", VisibleResources);
    w.ints("CompletedUnlockPuzzleChallenges", CompletedUnlockPuzzleChallenges);
    w.ints("UnlockedPuzzles", UnlockedPuzzles);
    w.ints("UnlockedCollections", UnlockedCollections);
    {
        Value a(rapidjson::kArrayType);
        for (const auto& [id, items] : FoundCollectionItems) {
            Value o(rapidjson::kObjectType);
            o.AddMember("ID", id, alloc);
            // The flags go out in index order without their index, so the position in the array is
            // the item number and the reader insists on the full length.
            Value flags(rapidjson::kArrayType);
            for (bool found : items)
                flags.PushBack(found, alloc);
            o.AddMember("Items", flags, alloc);
            a.PushBack(o, alloc);
        }
        w.add("FoundCollectionItems", std::move(a));
    }
    w.pairs("ResearchedPuzzles", "ID", "Researched", ResearchedPuzzles);
    w.pairs("PuzzleResearchProgress", "ID", "Progress", PuzzleResearchProgress);
    w.ints("UsedVillagesNamesIds", UsedVillagesNamesIds);
    // Turns a map of sets into a flat list with one record per id: {0: {7, 9}} becomes the two
    // records (0, 7) and (0, 9). An outer key with an empty set leaves no trace.
    auto flatten = [&](const char* key, const char* k1, const char* k2, const std::map<int, std::set<int>>& m) {
        Value a(rapidjson::kArrayType);
        for (const auto& [outer, ids] : m)
            for (int id : ids) {
                Value o(rapidjson::kObjectType);
                o.AddMember(Value(k1, alloc), Value(outer), alloc);
                o.AddMember(Value(k2, alloc), Value(id), alloc);
                a.PushBack(o, alloc);
            }
        w.add(key, std::move(a));
    };
    flatten("NewlyUnlockedObjects", "ObjectType", "ObjectID", NewlyUnlockedObjects);
    flatten("NewlyUnlockedChallenges", "ChallengeVillage", "ChallengeID", NewlyUnlockedChallenges);
    w.integer("ConstructionsInAllVillagesCount", ConstructionsInAllVillagesCount);
    w.integer("ConstructionsInAllLandsCount", ConstructionsInAllLandsCount);
    w.integer("ResourcesCountInCurrentVillage", ResourcesCountInCurrentVillage);
    w.boolean("PayUser", PayUser);
    w.add("InappsValueSum", Value(InappsValueSum));
    w.integer("InAppPurchasesBalance", InAppPurchasesBalance);
    {
        Value a(rapidjson::kArrayType);
        for (const auto& [tab, flags] : UnlockedAlmanacTabs) {
            Value o(rapidjson::kObjectType);
            o.AddMember("Tab", tab, alloc);
            Value members(rapidjson::kArrayType);
            for (bool flag : flags)
                members.PushBack(flag, alloc);
            o.AddMember("Members", members, alloc);
            a.PushBack(o, alloc);
        }
        w.add("UnlockedAlmanacTabs", std::move(a));
    }
    {
        Value a(rapidjson::kArrayType);
        for (bool used : InAppOneTimeOffers)
            a.PushBack(used, alloc);
        w.add("InAppOneTimeOffers", std::move(a));
    }
    w.ints("QueuedImportantChallengesIDs", QueuedImportantChallengesIDs);
    w.ints("OneTimeChallengesToBeSkippedIDs", OneTimeChallengesToBeSkippedIDs);
    w.integer("DailyIAPIndex", DailyIAPIndex);
    w.integer("DailyIAPDay", DailyIAPDay);
    w.integer("CurrentInApp", CurrentInApp);
    w.integer("RateGameDelay", RateGameDelay);
    w.integer("RateGameReminderCount", RateGameReminderCount);
    w.boolean("ShowRateGamePopup", ShowRateGamePopup);
    w.text("PreviousGameVersionString", PreviousGameVersionString);
    w.ints("CurrentBundleIndeces", CurrentBundleIndeces);
    w.ints("UsedBundleIndeces", UsedBundleIndeces);
    w.ints("AlreadySeenSpecialOffers", AlreadySeenSpecialOffers);
    // Promos and the crest are pointers to definitions, so just the numbers needed to find them
    // again are saved. When a pointer is null its key is left out, and the reader then leaves the
    // field alone.
    if (PreviousGlobalLevelPromo)
        w.integer("PreviousGlobalLevelPromo", PreviousGlobalLevelPromo->level);
    if (PreviousLevelPromo) {
        w.integer("PreviousLevelPromoVillageID", PreviousLevelPromo->villageId);
        w.integer("PreviousLevelPromoVillageLocalLevel", PreviousLevelPromo->level);
    }
    {
        Value a(rapidjson::kArrayType);
        for (const auto& [id, quantity] : KingdomResources) {
            Value o(rapidjson::kObjectType);
            o.AddMember("ResID", id, alloc);
            o.AddMember("Quantity", quantity, alloc);
            a.PushBack(o, alloc);
        }
        w.add("KingdomResources", std::move(a));
    }
    w.ints("PurchasedNonConsumableIAPs", PurchasedNonConsumableIAPs);
    w.strings("CreditedTransactionIDs", CreditedTransactionIDs);
    // These keys appear only when there is credit to record. The reader starts its amounts at 0,
    // so leaving them out reads back as no credit.
    if (!CreditedSinceBoardSnapshot.empty()) {
        w.integer("BoardCreditGold", static_cast<int>(CreditedSinceBoardSnapshot.gold));
        w.integer("BoardCreditRunes", static_cast<int>(CreditedSinceBoardSnapshot.runes));
        w.pairs("BoardCreditTools", "ToolID", "Count", CreditedSinceBoardSnapshot.tools);
    }
    w.boolean("PlayerSex", PlayerSex);
    w.boolean("ShouldSpawnTutorialMorpher", ShouldSpawnTutorialMorpher);
    w.pairs("LongChainsCounters", "PuzzleID", "Count", LongChainsCounters);
    w.integer("IsPortalBuiltInAnyVillage", IsPortalBuiltInAnyVillage);
    w.integer("IsSettlementBuiltInSecondVillage", IsSettlementBuiltInSecondVillage);
    w.ints("PreviousActiveFarmPuzzles", PreviousActiveFarmPuzzles);
    w.ints("SeenUpdatePopups", SeenUpdatePopups);
    w.ints("KingdomBuildingsHistory", KingdomBuildingsHistory);
    w.strings("FriendList", FriendList);
    w.strings("SeenFriendsList", SeenFriendsList);
    w.ints("UnlockedCrests", UnlockedCrests);
    if (CurrentCrest)
        w.integer("CurrentCrest", CurrentCrest->Id);
    w.integer("CurrentXPBonusBoost", CurrentXPBonusBoost);

    // Moves the content out of info, so the writer must not be used after this line.
    document.AddMember("ProfileInfo", info, alloc);
    return jsonToString(document, nullptr, true);
}

// Reads into the existing profile: some fields are reset when their key is missing and others keep
// their value, depending on the reader used. Only text that does not parse gives Failure; a
// missing "ProfileInfo" or a member of the wrong kind still ends in Success.
SaveLoadOperationStatus Profile::FromJsonText(const std::string& text)
{
    rapidjson::Document document;
    // The stored text ends with its zero byte; parse up to it.
    kiln::parseJson(document, text.c_str(), std::strlen(text.c_str()));
    // Checked before any field is written, so text that does not parse leaves the profile as it
    // was.
    if (document.HasParseError())
        return SaveLoadOperationStatus::Failure;
    const Reader r{member(&document, "ProfileInfo")};
    DefinitionsManager* definitions = DefinitionsManager::getInstance();

    r.boolean("ShowLeaderboardsIcon", ShowLeaderboardsIcon);
    r.integer("LastActiveVillageID", LastActiveVillageID);
    // The score is reported only when the document really holds a distance, and after the field
    // has been updated.
    if (const Value* v = r.get("TotalDistanceTraced"); v && v->IsNumber()) {
        r.unsignedNumber("TotalDistanceTraced", TotalDistanceTraced);
        ReportDistanceScore();
    }
    r.boolean("IsFreshStart", IsFreshStart);
    r.boolean("PlayerOnKingdom", PlayerOnKingdom);
    r.boolean("PlayerOnCaravan", PlayerOnCaravan);
    r.integer("ActiveCaravan", ActiveCaravan);
    r.integer("ObstacleIndex", ObstacleIndex);
    // The range is symmetric, so a negative balance survives a load. A missing "Gold" keeps the
    // present amount, while a missing "Runes" on the next line sets 0.
    r.integer("Gold", Gold, -kMaxCurrency, kMaxCurrency);
    r.numberOrZero("Runes", Runes, -kMaxCurrency, kMaxCurrency);
    r.integer("WipeoutPlayCount", WipeoutPlayCount);
    r.boolean("SeenEndOfPlaytest", SeenEndOfPlaytest);
    r.boolean("CanShowLeaderboardsIcon", ShowLeaderboardsIcon);
    // These three locks fall back to false when missing, whereas the two that follow keep the
    // value the profile already has.
    r.boolOrFalse("GoldUnlocked", GoldUnlocked);
    r.boolOrFalse("RunesUnlocked", RunesUnlocked);
    r.boolOrFalse("InfluenceUnlocked", InfluenceUnlocked);
    r.boolean("InAppsUnlocked", InAppsUnlocked);
    r.boolean("SharingUnlocked", SharingUnlocked);
    r.integer("WatchedRewardAds", WatchedRewardAds);
    r.integer("WatchedRewardAdsToday", WatchedRewardAdsToday);
    r.integer("DayOfTheYear", DayOfTheYear);
    r.boolean("DefeatedPirateBoss", DefeatedPirateBoss);
    r.boolean("HasAppliedFixVersion1_3_0", HasAppliedFixVersion1_3_0);
    r.boolean("HasAppliedFixVersion1_4_0", HasAppliedFixVersion1_4_0);
    r.boolean("HasAppliedFixVersion1_5_0", HasAppliedFixVersion1_5_0);
    r.boolean("HasAppliedFixVersion1_4_0_1", HasAppliedFixVersion1_4_0_1);
    r.boolean("IsLastActiveVillageLocked", IsLastActiveVillageLocked);
    {
        // A negative, fractional or missing time becomes 0 instead of being converted.
        auto u64 = [&](const char* key) -> uint64_t {
            const Value* v = r.get(key);
            return v && v->IsUint64() ? v->GetUint64() : 0;
        };
        const uint64_t start = u64("DailyRewardWindowStartTime");
        const uint64_t end = u64("DailyRewardWindowEndTime");
        int day = 0;
        r.numberOrZero("DailyRewardCurrentDay", day);
        std::vector<int> taken;
        r.ints("DailyRewardTakenAlternativeRewards", [&](int id) { taken.push_back(id); }, true);
        // The four values are handed over together, once all have been read. Without a manager
        // they are read and dropped.
        if (DailyRewards)
            DailyRewards->Load(start, end, day, std::move(taken));
    }
    r.unsignedOrZero("Influence", Influence);
    r.unsignedOrZero("MaxInfluence", MaxInfluence);
    r.unsignedOrZero("DelayedInfluence", DelayedInfluence);
    r.integer("WorkersFromPortalCount", WorkersFromPortalCount, 0, kMaxCount);
    r.integer("ActiveVillageLevelIncrease", ActiveVillageLevelIncrease, -kMaxLevel, kMaxLevel);
    r.integer("CurrentVillage", CurrentVillage);
    r.integer("CurrentLand", CurrentLand);
    r.integer("CurrentBoard", CurrentBoard);
    if (const Value* p = r.get("CurrentVillagePosition"); p && p->IsObject()) {
        const Value* x = member(p, "x");
        const Value* y = member(p, "y");
        // Both coordinates must be numbers, or the old position stays whole; a new x is never
        // combined with an old y.
        if (x && y && x->IsNumber() && y->IsNumber())
            CurrentVillagePosition = kiln::Vec2(static_cast<float>(x->GetDouble()), static_cast<float>(y->GetDouble()));
    }
    r.integer("FreeWorkers", FreeWorkers, 0, kMaxCount);
    r.text("CoatIconName", CoatIconName);
    // Keeps the low eight bits of the number, so 255 stays 255 and 300 gives 44 (300 - 256).
    auto channel = [&](const char* key, uint8_t& field) {
        if (const Value* v = r.get(key); v && v->IsNumber())
            field = static_cast<uint8_t>(numberToInt(*v) & 0xFF);
    };
    channel("CoatLeftColorR", CoatLeftColor.r);
    channel("CoatLeftColorG", CoatLeftColor.g);
    channel("CoatLeftColorB", CoatLeftColor.b);
    channel("CoatRightColorR", CoatRightColor.r);
    channel("CoatRightColorG", CoatRightColor.g);
    channel("CoatRightColorB", CoatRightColor.b);
    r.boolean("MandatoryRuneCollected", MandatoryRuneCollected);
    // A negative count is raised to 0 and one above kMaxCount is lowered to it. Both maps on these
    // two lines lose their old contents even when the key is missing.
    r.pairs("Workers", "WorkerID", "Count", LoadedWorkers, 0, kMaxCount);
    r.pairs("ToolMap", "ToolID", "Count", ToolMap, 0, kMaxCount);
    // Neither this set nor ChangedPuzzles is cleared first, so saved ids join those already
    // present, unlike the sets read further down.
    r.ints("Tools", [&](int id) { Tools.insert(id); }, true);
    r.ints("ChangedPuzzles", [&](int id) { ChangedPuzzles.insert(id); }, true);
    if (const Value* a = r.array("Villages"))
        for (const Value& e : a->GetArray()) {
            const Value* id = member(&e, "VillageID");
            const Value* status = member(&e, "VillageStatus");
            // Goes through SetVillageStatus instead of filling the map directly, so whatever that
            // method does besides storing happens for each loaded village too.
            if (id && status && id->IsInt() && status->IsInt())
                SetVillageStatus(id->GetInt(), status->GetInt());
        }
    r.ints("VillagesHistory", [&](int id) { AddVillageToHistory(id); });
    if (const Value* a = r.array("VillagesNames"))
        for (const Value& e : a->GetArray()) {
            const Value* id = member(&e, "VillageID");
            const Value* name = member(&e, "VillageName");
            if (!id || !name || !id->IsInt() || !name->IsString())
                continue;
            std::string given = name->GetString();
            // The check gets a copy, so the name to be stored stays as it was read whatever the
            // check does with its argument. Without definitions no check is made and the name is
            // taken as it is.
            std::string checked = given;
            if (definitions && definitions->IsNameBlacklisted(checked)) {
                // A forbidden name is never kept: without the text manager the
                // village goes back to having no name of its own.
                LocalisationManager* texts = LocalisationManager::getInstance();
                given = texts ? texts->GetRandomPlaceholderVillageName() : std::string();
            }
            SetVillageName(id->GetInt(), given);
        }
    // Notify is false, so the marks return without touching the counters or sending events.
    // ProcessUnlockedObjectsAfterLoad counts them later and drops the ids of puzzles and
    // collections that no longer have a definition.
    if (const Value* a = r.array("NewlyUnlockedObjects"))
        for (const Value& e : a->GetArray()) {
            const Value* type = member(&e, "ObjectType");
            const Value* id = member(&e, "ObjectID");
            if (type && id && type->IsInt() && id->IsInt())
                AddNewlyUnlockedObject(type->GetInt(), id->GetInt(), false, -1);
        }
    if (const Value* a = r.array("NewlyUnlockedChallenges"))
        for (const Value& e : a->GetArray()) {
            const Value* village = member(&e, "ChallengeVillage");
            const Value* id = member(&e, "ChallengeID");
            // Type 2 makes AddNewlyUnlockedObject file the id under its village, which is why the
            // saved village is passed here where the loop above passes -1.
            if (village && id && village->IsInt() && id->IsInt())
                AddNewlyUnlockedObject(2, id->GetInt(), false, village->GetInt());
        }
    r.pairs("BuildingsBuiltByPlayerCountersPerVillage", "VillageID", "BuildingsCount",
            BuildingsBuiltByPlayerCountersPerVillage);
    r.pairs("BuildingsBuiltByPlayerCountersPerID", "BuildingID", "BuildingsCount", BuildingsBuiltByPlayerCountersPerID);
    r.pairs("BoardHighscore", "BoardID", "Highscore", BoardHighscore);
    // Each array element leads to a call: a member that is missing or not an int counts as 0.
    if (const Value* a = r.array("KingdomResources"))
        for (const Value& e : a->GetArray())
            SetKingdomResourceQuantity(intOrZero(&e, "ResID"), intOrZero(&e, "Quantity"));
    // Levels start at 1, so a saved 0 or negative level is raised to 1. A missing key keeps the
    // current level.
    r.integer("Level", Level, 1, kMaxLevel);
    r.integer("KingdomLevel", KingdomLevel, 1, kMaxLevel);
    r.unsignedNumber("ExpCurrent", ExpCurrent);
    r.unsignedNumber("ExpPool", ExpPool);
    // Taken only as an unsigned 64-bit number. A negative or fractional total is ignored and the
    // current one stays, without a log line.
    if (const Value* v = r.get("ExpTotal"); v && v->IsUint64())
        ExpTotal = v->GetUint64();
    if (const Value* v = r.get("KingdomName"); v && v->IsString()) {
        std::string name = v->GetString();
        std::string checked = name;
        // A forbidden name is replaced by the default. As with villages, the check works on a copy
        // and is skipped when there are no definitions.
        KingdomName = definitions && definitions->IsNameBlacklisted(checked) ? GetDefaultKingdomName() : name;
    }
    CollectionRewardStatus.clear();
    if (const Value* a = r.array("CollectionRewardStatus"))
        for (const Value& e : a->GetArray()) {
            const Value* status = member(&e, "RewardStatus");
            // A status that is missing or not a boolean is read as "not taken", so the reward
            // stays open. For a repeated id the first record wins.
            CollectionRewardStatus.emplace(intOrZero(&e, "ID"), status && status->IsBool() && status->GetBool());
        }
    ResearchedPuzzles.clear();
    if (const Value* a = r.array("ResearchedPuzzles"))
        for (const Value& e : a->GetArray()) {
            const Value* state = member(&e, "Researched");
            // ToJsonText writes this state as a number, but a boolean is accepted too: true
            // becomes 1 and false 0. A record with any other kind of value is skipped.
            if (state && state->IsInt())
                ResearchedPuzzles.emplace(intOrZero(&e, "ID"), state->GetInt());
            else if (state && state->IsBool())
                ResearchedPuzzles.emplace(intOrZero(&e, "ID"), state->GetBool() ? 1 : 0);
        }
    r.pairs("PuzzleResearchProgress", "ID", "Progress", PuzzleResearchProgress);
    UnlockedResources.clear();
    r.ints("UnlockedResources", [&](int id) { UnlockedResources.insert(id); }, true);
    VisibleResources.clear();
    // Takes only ints, while the neighbouring resource and puzzle sets accept any number: a saved
    // 4.0 would be skipped here and read as 4 there.
    r.ints("VisibleResources", [&](int id) { VisibleResources.insert(id); });
    CompletedUnlockPuzzleChallenges.clear();
    r.ints("CompletedUnlockPuzzleChallenges", [&](int id) { CompletedUnlockPuzzleChallenges.insert(id); }, true);
    UnlockedPuzzles.clear();
    r.ints("UnlockedPuzzles", [&](int id) { UnlockedPuzzles.insert(id); }, true);
    UnlockedCollections.clear();
    r.ints("UnlockedCollections", [&](int id) { UnlockedCollections.insert(id); });
    FoundCollectionItems.clear();
    if (const Value* a = r.array("FoundCollectionItems"))
        for (const Value& e : a->GetArray()) {
            const Value* id = member(&e, "ID");
            const Value* items = member(&e, "Items");
            // A record with the wrong number of flags is dropped as a whole, since the position of
            // each flag is its item number. Everything that gets through fills the fixed array
            // exactly.
            if (!id || !id->IsInt() || !items || !items->IsArray() || items->Size() != kCollectionItemCount)
                continue;
            std::array<bool, kCollectionItemCount> found{};
            // Only a real true counts as found, so [true, 1, false, true, true] gives three items
            // and not four.
            for (rapidjson::SizeType i = 0; i < kCollectionItemCount; ++i)
                found[i] = (*items)[i].IsBool() && (*items)[i].GetBool();
            FoundCollectionItems.emplace(id->GetInt(), found);
        }
    UsedVillagesNamesIds.clear();
    r.ints("UsedVillagesNamesIds", [&](int id) { UsedVillagesNamesIds.insert(id); });
    r.integer("ConstructionsInAllVillagesCount", ConstructionsInAllVillagesCount);
    r.integer("ConstructionsInAllLandsCount", ConstructionsInAllLandsCount);
    r.integer("ResourcesCountInCurrentVillage", ResourcesCountInCurrentVillage);
    r.boolean("PayUser", PayUser);
    if (const Value* v = r.get("InappsValueSum"); v && v->IsNumber())
        InappsValueSum = v->GetDouble();
    r.integer("InAppPurchasesBalance", InAppPurchasesBalance);
    if (const Value* a = r.array("UnlockedAlmanacTabs"))
        for (const Value& e : a->GetArray()) {
            const Value* tab = member(&e, "Tab");
            const Value* members = member(&e, "Members");
            if (!tab || !tab->IsInt() || !members || !members->IsArray())
                continue;
            const auto entry = UnlockedAlmanacTabs.find(tab->GetInt());
            // Tabs the profile does not know are skipped, so a document can change the flags of
            // existing tabs but never add one.
            if (entry == UnlockedAlmanacTabs.end())
                continue;
            // Stops at four flags or at the end of the saved array, whichever comes first. With
            // three saved values, flag 3 keeps what the profile had, and so does a flag whose
            // value is not a boolean.
            for (rapidjson::SizeType i = 0; i < members->Size() && i < 4; ++i)
                if ((*members)[i].IsBool())
                    entry->second[i] = (*members)[i].GetBool();
        }
    // Same rule as for the tab flags: at most four entries are read, and those missing or of
    // another kind stay as they are.
    if (const Value* a = r.array("InAppOneTimeOffers"))
        for (rapidjson::SizeType i = 0; i < a->Size() && i < 4; ++i)
            if ((*a)[i].IsBool())
                InAppOneTimeOffers[i] = (*a)[i].GetBool();
    QueuedImportantChallengesIDs.clear();
    // The list is emptied first and then refilled through the same method that adds to it during
    // play, so that method's own rules apply to saved ids as well.
    r.ints("QueuedImportantChallengesIDs", [&](int id) { AddQueuedImportantChallenge(id); });
    OneTimeChallengesToBeSkippedIDs.clear();
    r.ints("OneTimeChallengesToBeSkippedIDs", [&](int id) { AddOneTimeChallengeToSkip(id); });
    r.integer("DailyIAPIndex", DailyIAPIndex);
    r.integer("DailyIAPDay", DailyIAPDay);
    r.integer("CurrentInApp", CurrentInApp);
    r.integer("RateGameDelay", RateGameDelay);
    r.integer("RateGameReminderCount", RateGameReminderCount);
    r.boolean("ShowRateGamePopup", ShowRateGamePopup);
    r.text("PreviousGameVersionString", PreviousGameVersionString);
    // Replaces the whole list, keeping the saved order and any duplicates. A missing key leaves
    // the list empty.
    auto intList = [&](const char* key, std::vector<int>& out) {
        out.clear();
        r.ints(key, [&](int id) { out.push_back(id); });
    };
    intList("CurrentBundleIndeces", CurrentBundleIndeces);
    intList("UsedBundleIndeces", UsedBundleIndeces);
    intList("AlreadySeenSpecialOffers", AlreadySeenSpecialOffers);
    intList("PurchasedNonConsumableIAPs", PurchasedNonConsumableIAPs);
    // Turns the saved level back into a definition pointer, so the definitions must be loaded
    // before the profile; without them the pointer is left unchanged.
    if (const Value* v = r.get("PreviousGlobalLevelPromo"); v && v->IsInt() && definitions)
        PreviousGlobalLevelPromo = definitions->GetGlobalLevelPromoDefinition(v->GetInt());
    {
        const Value* village = r.get("PreviousLevelPromoVillageID");
        const Value* level = r.get("PreviousLevelPromoVillageLocalLevel");
        // A village promo is found by village and level together, so both keys must be present;
        // one alone changes nothing.
        if (village && level && village->IsInt() && level->IsInt() && definitions)
            PreviousLevelPromo = definitions->GetPromoDefinition(village->GetInt(), level->GetInt());
    }
    LongChainsCounters.clear();
    if (const Value* a = r.array("LongChainsCounters"))
        for (const Value& e : a->GetArray()) {
            const Value* id = member(&e, "PuzzleID");
            const Value* count = member(&e, "Count");
            // Uses its own loop instead of pairs() because any number is accepted here, for the id
            // as well as the count, and because the values go through AddLongChainCount. The map
            // has to be empty before that.
            if (id && count && id->IsNumber() && count->IsNumber())
                AddLongChainCount(numberToInt(*id), numberToInt(*count));
        }
    r.boolean("PlayerSex", PlayerSex);
    r.boolean("ShouldSpawnTutorialMorpher", ShouldSpawnTutorialMorpher);
    r.integer("IsPortalBuiltInAnyVillage", IsPortalBuiltInAnyVillage);
    r.integer("IsSettlementBuiltInSecondVillage", IsSettlementBuiltInSecondVillage);
    intList("PreviousActiveFarmPuzzles", PreviousActiveFarmPuzzles);
    intList("SeenUpdatePopups", SeenUpdatePopups);
    intList("KingdomBuildingsHistory", KingdomBuildingsHistory);
    auto stringList = [&](const char* key, std::vector<std::string>& out) {
        out.clear();
        if (const Value* a = r.array(key))
            for (const Value& e : a->GetArray())
                if (e.IsString())
                    out.emplace_back(e.GetString(), e.GetStringLength());
    };
    stringList("FriendList", FriendList);
    stringList("SeenFriendsList", SeenFriendsList);
    stringList("CreditedTransactionIDs", CreditedTransactionIDs);
    {
        // Start at 0 because integer() leaves its target alone when the key is missing, which is
        // the normal case when nothing was credited.
        int gold = 0, runes = 0;
        r.integer("BoardCreditGold", gold);
        r.integer("BoardCreditRunes", runes);
        // Resets the whole record, tools included, before the saved amounts go in; otherwise the
        // tools added below would join those of the profile's earlier state.
        CreditedSinceBoardSnapshot = {};
        CreditedSinceBoardSnapshot.gold = gold;
        CreditedSinceBoardSnapshot.runes = runes;
        std::map<int, int> tools;
        r.pairs("BoardCreditTools", "ToolID", "Count", tools);
        for (const auto& [tool, count] : tools)
            CreditedSinceBoardSnapshot.addTools(tool, count);
    }
    UnlockedCrests.clear();
    r.ints("UnlockedCrests", [&](int id) { UnlockedCrests.insert(id); });
    // Unlike the promos, the crest becomes null when there are no definitions to look it up in. A
    // missing key leaves the current crest as it is.
    if (const Value* v = r.get("CurrentCrest"); v && v->IsInt())
        CurrentCrest = definitions ? definitions->GetCrestDefinition(v->GetInt()) : nullptr;
    r.integer("CurrentXPBonusBoost", CurrentXPBonusBoost);
    return SaveLoadOperationStatus::Success;
}

// Judges a text without writing to any profile field. It is stricter than FromJsonText, which
// takes any text that parses: here the document must also fit the shape known for kDocumentName.
bool Profile::IsUsableDocument(const std::string& text)
{
    rapidjson::Document document;
    // Measures the text up to its first zero byte, as FromJsonText does, so both look at the same
    // characters.
    if (!kiln::parseJson(document, text.c_str(), std::strlen(text.c_str())))
        return false;
    std::string why;
    // On a mismatch the reason comes back through why and is logged, so a rejected document can be
    // told apart from one that did not parse, which returns false without a message from here.
    if (!DocumentShape::fits(kDocumentName, document, &why)) {
        kiln::log("Profile::IsUsableDocument: %s", why.c_str());
        return false;
    }
    return true;
}
