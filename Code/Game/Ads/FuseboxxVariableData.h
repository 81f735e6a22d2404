/*
 * Gives each event kind its own payload type while the data itself sits in one base class: a list
 * of 64-bit numbers and one text. A feature builds a payload with its numbers in braces and passes
 * it along with the event. Numbers meet their names by position alone, so the order and count
 * given at the call must agree with the catalogue's keys for that kind. Apart from
 * FuseboxxCurrencyGainedData, the derived classes add nothing but the inherited constructors.
 */
#pragma once
// The payloads of the analytics event kinds, one class per kind. Each holds
// its numbers in the order of the catalogue's table (FuseboxxHelper.cpp),
// ints as they are and bools as 0 or 1; the catalogue names them for the
// service. ("Building built" by name also carries the building's name.)
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "Ads/FuseboxxEvent.h"

// Holds the data for all the payload classes, so code that reads a payload can work through this
// type without knowing the derived one. A member added to a derived class would not be seen that
// way.
class FuseboxxFieldData : public IFuseboxxVariableData {
public:
    // Declared because the constructor below would otherwise suppress it. It leaves the list and
    // the text empty, and ForSource relies on it.
    FuseboxxFieldData() = default;
    // Keeps the values in the order written: {12, true} becomes fields[0] = 12 and fields[1] = 1.
    // Braces accept int and bool, while a double is refused at compile time.
    FuseboxxFieldData(std::initializer_list<int64_t> values) : fields(values) {}
    // The index is the position in the kind's key list. A value inserted in the middle moves each
    // later number onto another name, and the length is not checked here.
    std::vector<int64_t> fields;
    // Empty after construction, since neither constructor takes a text; a kind that needs it
    // assigns it afterwards.
    std::string text;
};

// Constructors are not inherited by themselves; the using line is what lets this class, and those
// below, be built from a list of numbers in braces.
class FuseboxxAchievementGainedData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
class FuseboxxBadgeCompletedData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
class FuseboxxBuildingData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
// The using line has to name the direct base, and the brace constructor of FuseboxxFieldData comes
// through it. This is also a FuseboxxBuildingData and can be passed wherever that is expected.
class FuseboxxBuildingMovedData : public FuseboxxBuildingData {
public:
    using FuseboxxBuildingData::FuseboxxBuildingData;
};
class FuseboxxBuildingBuiltVillageData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
class FuseboxxCollectionCompletedData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
class FuseboxxFarmSavedData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
class FuseboxxKingdomNameChangedData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
class FuseboxxMineExtraData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
class FuseboxxMineEntryMovesData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
class FuseboxxMineEntryTierData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
class FuseboxxLevelUpData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
class FuseboxxPuzzleChangedData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
class FuseboxxPuzzleResearchedData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
class FuseboxxPuzzleDiscoveredData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
// Also a FuseboxxPuzzleDiscoveredData, so a cast to that class does not tell the two apart.
class FuseboxxPuzzleDiscoveredVillageData : public FuseboxxPuzzleDiscoveredData {
public:
    using FuseboxxPuzzleDiscoveredData::FuseboxxPuzzleDiscoveredData;
};
class FuseboxxResourceBoughtData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
class FuseboxxResourceSoldData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
class FuseboxxToolBoughtData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
// The same arrangement as the village discovery payload: it converts to FuseboxxToolBoughtData and
// adds no fields of its own.
class FuseboxxToolBoughtVillageData : public FuseboxxToolBoughtData {
public:
    using FuseboxxToolBoughtData::FuseboxxToolBoughtData;
};
class FuseboxxVillageFinishedData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
class FuseboxxBonusVillageData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
class FuseboxxIAPBoughtFirstTimeData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
class FuseboxxCoinsBoughtData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
class FuseboxxChallengeCompletedData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
class FuseboxxIAPShopData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
class FuseboxxIAPBoughtData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
class FuseboxxCoatChangedData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
class FuseboxxChallengesRedrawData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
// The name travels in text and not among the numbers, so it is set after the payload has been
// built.
class FuseboxxBuildingBuiltNameData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
class FuseboxxPuzzleChangedFirstData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
class FuseboxxCaravanChallengeDoneData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
class FuseboxxSexChoiceData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
class FuseboxxWorkerSummonedData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
class FuseboxxToolUsedData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
class FuseboxxFarmMovesDoubledData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
class FuseboxxMineRuneData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
class FuseboxxRoyalQuestFinishedData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
class FuseboxxRoyalQuestPlayedData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
class FuseboxxCastleBuiltData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
// Has one place per source, and ForSource fills a single place and leaves the others zero.
class FuseboxxCurrencyGainedData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
    // The sixteen sources, in the payload's order.
    enum Source {
        // The values are indexes into fields, counted from 0: kAchievement is 0, kResourceSold 9
        // and kDailyReward 15. Reordering them changes which name an amount is sent under, so the
        // catalogue's keys must change with them.
        kAchievement, kBadge, kLevelUp, kBuildings, kVillages, kCastle, kRoyalQuests, kChallenges, kPuzzles,
        kResourceSold, kInapp, kEndVillage, kTreasureChests, kCollectionCompleted, kAdReward, kDailyReward,
        // Not a source but their number, 16, which sizes the list. It must stay last.
        kSourceCount
    };
    // An amount gained from one source.
    static FuseboxxCurrencyGainedData* ForSource(Source source, int64_t amount)
    {
        // Allocated with new, so the caller owns the payload until it hands it on.
        auto* data = new FuseboxxCurrencyGainedData{};
        // A new payload has no fields, so the list is sized before the write. ForSource(kLevelUp,
        // 50) gives sixteen numbers with 50 at index 2 and zeros elsewhere.
        data->fields.assign(kSourceCount, 0);
        // The source must be below kSourceCount, as the index is not checked. The amount is stored
        // as given, whatever its sign.
        data->fields[source] = amount;
        return data;
    }
};
class FuseboxxGiftData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
class FuseboxxToolBoosterData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
class FuseboxxTutorialData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
// Has no counterpart to ForSource: callers list the numbers themselves, in the order of the keys.
class FuseboxxCurrencySpentData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
class FuseboxxAdViewedData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
class FuseboxxRoyalQuestNotificationData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
// Separate from the gained and spent payloads; the three have only FuseboxxFieldData in common.
class FuseboxxCurrencyData : public FuseboxxFieldData {
public:
    using FuseboxxFieldData::FuseboxxFieldData;
};
