/*
 * Keeps one place's own copies of puzzle settings, treasure weights and limits, and works out
 * tools, cargo values and prices from them. SetBoardPuzzleSets and ResetTreasures fill the copies
 * from the definitions store, ApplyAction edits them by numbered code, and
 * ApplyToPuzzleDefinitions writes them over the shared definitions. A puzzle or treasure action
 * that comes after that write reaches the shared definitions when it next runs. The farm, mine and
 * sea settings are pointers that may be null, so each use is guarded and a place without that
 * board skips the change or reports 0.
 */
#include "Data/VillageRules.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/PuzzleDefinition.h"
#include "Data/PuzzleGroup.h"
#include "Data/ResourceDefinition.h"
#include "Data/TableReader.h"
#include "Data/TreasureDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Helpers/GameRandom.h"
#include "Profile/Profile.h"
#include "Ads/Fuseboxx.h"
#include "kiln/base/Log.h"

namespace {

// Converting a float outside the int range is undefined in C++, so callers test here before they
// cast. The upper bound is exclusive because 2147483647 has no float of its own and rounds up to
// 2147483648. The finite test turns away NaN and the infinities.
bool fitsInt(float value)
{
    return std::isfinite(value) && value > -2147483648.0f && value < 2147483648.0f;
}

// Adds in floating point and truncates the sum, refusing a sum beyond an int.
void addTo(int& field, float amount)
{
    // With field 10 and amount 2.7 the sum 12.7 is stored as 12. Truncation goes towards zero, so
    // 1 and -2.5 give -1. A refused sum leaves the field as it was.
    const float sum = static_cast<float>(field) + amount;
    if (fitsInt(sum))
        field = static_cast<int>(sum);
}

} // namespace

VillageRules::VillageRules(VillageDefinition* village, int boardMode) : Village(village), BoardMode(boardMode) {}

bool VillageRules::IsPuzzleAvailable(int puzzleId) const
{
    if (AllPuzzlesAvailable)
        return true;
    // A puzzle with no entry counts as unavailable, so availability has to be granted through
    // action 9 or the blanket switch above.
    const auto it = PuzzleAvailability.find(puzzleId);
    return it != PuzzleAvailability.end() && it->second;
}

void VillageRules::SetBoardPuzzleSets(int farmListId, int mineListId, int seaListId)
{
    // Cleared before the store is looked up, so without a store the place ends with empty lists
    // instead of the previous ones. The lists own their records, so pointers to old records die
    // here.
    FarmPuzzles.clear();
    MinePuzzles.clear();
    SeaPuzzles.clear();
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    if (!store)
        return;
    FarmPuzzles = store->GetFarmBoardPuzzles(farmListId);
    MinePuzzles = store->GetMineBoardPuzzles(mineListId);
    SeaPuzzles = store->GetSeaBoardPuzzles(seaListId);
}

void VillageRules::ResetTreasures()
{
    // Starting from empty drops the changes made by action 79. It also matters because emplace
    // does not overwrite an id that is already there.
    TreasureWeights.clear();
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    if (!store)
        return;
    for (const auto& [id, weight] : store->GetInitialTreasureAmounts())
        TreasureWeights.emplace(id, weight);
}

// Any kind other than 2 or 3 gets the farm list, so a caller that must reject unknown kinds checks
// the range first, as setOfPuzzle does.
VillageRules::PuzzleSet& VillageRules::GetPuzzleSet(int boardKind)
{
    switch (boardKind) {
    case 2:
        return MinePuzzles;
    case 3:
        return SeaPuzzles;
    default:
        return FarmPuzzles;
    }
}

// Goes from each record to its group and from there to the group's active puzzle, so the result
// can hold a puzzle that has no record here. Records of one group collapse into one entry: if 5
// and 6 share a group whose active puzzle is 6, the map holds just 6.
std::map<int, PuzzleDefinition*> VillageRules::GetBoardPuzzles(int boardKind) const
{
    std::map<int, PuzzleDefinition*> puzzles;
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    if (!store || boardKind < 1 || boardKind > 3)
        return puzzles;
    const PuzzleSet& set = boardKind == 1 ? FarmPuzzles : boardKind == 2 ? MinePuzzles : SeaPuzzles;
    for (const auto& record : set) {
        const PuzzleGroup* group = store->GetPuzzleGroupOfPuzzle(record->id);
        if (!group)
            continue;
        if (PuzzleDefinition* active = store->GetActivePuzzleOfGroup(group->GetId()))
            puzzles[active->id] = active;
    }
    return puzzles;
}

// Writes to the shared groups, not to this object. If two flagged records belong to one group, the
// later call decides, in the order farm, mine, sea.
void VillageRules::ActivateBoardPuzzles()
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    if (!store)
        return;
    for (PuzzleSet* set : {&FarmPuzzles, &MinePuzzles, &SeaPuzzles})
        for (const auto& record : *set)
            if (record->isActivePuzzle)
                if (PuzzleGroup* group = store->GetPuzzleGroupOfPuzzle(record->id))
                    group->SetActivePuzzle(record->id);
}

void VillageRules::ApplyToPuzzleDefinitions()
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    if (!store)
        return;
    // Both resets must come before the copying; run afterwards they would act on the values just
    // written.
    store->ResetPuzzleProbabilities();
    store->ResetTreasureAmounts();
    for (PuzzleSet* set : {&FarmPuzzles, &MinePuzzles, &SeaPuzzles}) {
        for (const auto& record : *set) {
            PuzzleDefinition* puzzle = store->GetPuzzleDefinition(record->id);
            if (!puzzle)
                continue;
            // These fields are replaced outright, so a puzzle listed for two boards ends with the
            // values of the later list. The connections below go through Add calls instead.
            puzzle->seasonProbabilities = record->seasonProbabilities;
            puzzle->SetMinChainLength(record->minChainLength);
            puzzle->jumpProbability = record->jumpProbability;
            puzzle->freeCollectValue = record->freeCollectValue;
            puzzle->AddConnectablePuzzleIds(record->connectablePuzzleIds);
            puzzle->AddConnectableGroupIds(record->connectableGroupIds);
            puzzle->coinValue = record->coinValue;
        }
    }
    for (const auto& [id, weight] : TreasureWeights)
        if (TreasureDefinition* treasure = store->GetTreasureDefinition(id))
            treasure->weight = weight;
}

// The board comes from the shared definition, not from a search of the lists. A non-null result
// therefore doesn't prove that the list has a record for this puzzle, and callers still have to
// look for it.
VillageRules::PuzzleSet* VillageRules::setOfPuzzle(int puzzleId)
{
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    const PuzzleDefinition* puzzle = store ? store->GetPuzzleDefinition(puzzleId) : nullptr;
    if (!puzzle || puzzle->boardType < 1 || puzzle->boardType > 3)
        return nullptr;
    return &GetPuzzleSet(puzzle->boardType);
}

// The group's lowest puzzle decides which board the whole group belongs to. lowestMember is
// written only when the group exists and has puzzles, so callers set it to 0 beforehand.
VillageRules::PuzzleSet* VillageRules::setOfGroup(int groupId, int* lowestMember)
{
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    const PuzzleGroup* group = store ? store->GetPuzzleGroup(groupId) : nullptr;
    if (!group || group->GetPuzzles().empty())
        return nullptr;
    *lowestMember = group->GetLowestPuzzle();
    return setOfPuzzle(*lowestMember);
}

bool VillageRules::ApplyAction(int code, float p1, float p2)
{
    // This list and the switch below must agree. A code handled in the switch but absent here is
    // turned away before it gets there, while one listed here without a case changes nothing and
    // still returns true.
    static const std::set<int> kCodes = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 14, 15, 16, 17,
                                         18, 22, 23, 24, 25, 26, 27, 28, 40, 41, 42, 43, 47, 48, 49, 50,
                                         53, 54, 55, 56, 57, 63, 64, 71, 72, 79, 80};
    if (!kCodes.count(code))
        return false;
    if (!fitsInt(p1) || !fitsInt(p2)) {
        kiln::log("VillageRules::ApplyAction: action %i refused: parameter out of range (%f, %f)", code,
                  static_cast<double>(p1), static_cast<double>(p2));
        return false;
    }
    // Ids, slots and whole amounts use the truncated values, so 7.9 becomes 7. Probabilities and
    // on/off tests keep the floats, where a fraction matters.
    const int i1 = static_cast<int>(p1);
    const int i2 = static_cast<int>(p2);
    // Changes every record with the id and reports whether there was one, which the callers use to
    // log a wrong id.
    auto eachWithId = [](PuzzleSet& set, int id, auto&& fn) {
        bool any = false;
        for (auto& record : set)
            if (record->id == id) {
                fn(*record);
                any = true;
            }
        return any;
    };
    // Stops at the first match, so with duplicate ids an added amount lands on one record, unlike
    // eachWithId.
    auto firstWithId = [](PuzzleSet& set, int id, auto&& fn) {
        for (auto& record : set)
            if (record->id == id) {
                fn(*record);
                return;
            }
    };

    switch (code) {
    case 1:
        eachWithId(MinePuzzles, i1, [&](PuzzleBoardSettings& r) { r.seasonProbabilities[0] += p2; });
        break;
    // Codes 2 to 5 pick season slots 0 to 3, so code 4 changes slot 2. The first parameter is a
    // group id here, not a puzzle id as in code 1.
    case 2: case 3: case 4: case 5:
        for (auto& record : FarmPuzzles)
            if (record->groupId == i1)
                record->seasonProbabilities[static_cast<size_t>(code - 2)] += p2;
        break;
    case 6:
        if (Mine)
            addTo(Mine->Moves, p1);
        break;
    // The chain length never drops below 1: a length of 3 changed by -5 gives -2, which is stored
    // as 1.
    case 7: {
        int lowest = 0;
        if (PuzzleSet* set = setOfGroup(i1, &lowest))
            for (auto& record : *set)
                if (record->groupId == i1)
                    record->minChainLength = std::max(1, record->minChainLength + i2);
        break;
    }
    // Seasons are numbered 1 to 4 in the action and 0 to 3 in the array, so season 3 is index 2.
    // The event is built after the change so that it carries the new year length.
    case 8:
        if (Farm && i1 >= 1 && i1 <= 4) {
            addTo(Farm->SeasonLength[static_cast<size_t>(i1 - 1)], p2);
            dispatchEvent(new ORVEventYearLengthChanged(new ORVEventData<int>(Farm->GetYearLength())));
        }
        break;
    // Ids 0 and 4 are skipped, so this action can't add or change their entries. For other ids the
    // latest action wins.
    case 9:
        if (i1 != 0 && i1 != 4)
            PuzzleAvailability[i1] = p2 != 0.0f;
        break;
    // Two failures are told apart in the log: a group the store doesn't know, and a known group
    // with no record in its board's list.
    case 10: {
        const DefinitionsManager* store = DefinitionsManager::getInstance();
        if (!store || !store->GetPuzzleGroup(i1)) {
            kiln::log("Couldn't find group id: %i for kORVEventAddConnectionGroup", i1);
            break;
        }
        int lowest = 0;
        bool any = false;
        if (PuzzleSet* set = setOfGroup(i1, &lowest))
            for (auto& record : *set)
                if (record->groupId == i1) {
                    record->connectableGroupIds.insert(i2);
                    any = true;
                }
        if (!any)
            kiln::log("Incorrect group id: %i for kORVEventAddConnectionGroup", i1);
        break;
    }
    case 11: {
        PuzzleSet* set = setOfPuzzle(i1);
        // The null test comes first so that the list is dereferenced only when it exists; both
        // failures share one message.
        if (!set || !eachWithId(*set, i1, [&](PuzzleBoardSettings& r) { r.jumpProbability += p2; }))
            kiln::log("Incorrect puzzle id: %i for kORVEventChangeJumpProbability", i1);
        break;
    }
    case 12: {
        PuzzleSet* set = setOfPuzzle(i1);
        if (!set || !eachWithId(*set, i1, [&](PuzzleBoardSettings& r) { r.freeCollectValue = i2; }))
            kiln::log("Incorrect puzzle id: %i for kORVEventCollectPuzzleForFree", i1);
        break;
    }
    // Tiers are numbered from 1 in the action and from 0 in the settings. The float is tested, so
    // 0.5 unlocks the tier although its truncated value is 0.
    case 22:
        if (Mine && i1 >= 1 && i1 <= 4)
            Mine->SetTierUnlocked(i1 - 1, p2 != 0.0f ? 1 : 0);
        break;
    // Continues code 1 with the remaining mine slots: codes 23 to 25 change slots 1 to 3.
    case 23: case 24: case 25:
        firstWithId(MinePuzzles, i1,
                    [&](PuzzleBoardSettings& r) { r.seasonProbabilities[static_cast<size_t>(code - 22)] += p2; });
        break;
    case 26:
        if (Farm)
            Farm->BoardSwitch = p1 != 0.0f;
        break;
    case 27:
        if (Mine)
            Mine->BoardSwitch = p1 != 0.0f;
        break;
    case 28:
        if (Sea)
            Sea->BoardSwitch = p1 != 0.0f;
        break;
    case 40:
        firstWithId(SeaPuzzles, i1, [&](PuzzleBoardSettings& r) { r.seasonProbabilities[0] += p2; });
        break;
    case 41:
        if (Sea)
            addTo(Sea->SeaLimit, p1);
        break;
    // Code 42 changes row B and code 43 row A. seaCargoValue reads A for the farm row and B for
    // the other, so swapping them would change the wrong cargo value.
    case 42:
        if (Sea)
            addTo(Sea->CargoRowB, p1);
        break;
    case 43:
        if (Sea)
            addTo(Sea->CargoRowA, p1);
        break;
    case 47: {
        PuzzleSet* set = setOfPuzzle(i1);
        if (!set || !eachWithId(*set, i1, [&](PuzzleBoardSettings& r) { r.connectablePuzzleIds.insert(i2); }))
            kiln::log("Incorrect puzzle id: %i for kORVEventAddConnectionPuzzle", i1);
        break;
    }
    case 48: {
        const DefinitionsManager* store = DefinitionsManager::getInstance();
        const PuzzleGroup* group = store ? store->GetPuzzleGroup(i1) : nullptr;
        int lowest = 0;
        // Membership is asked of the shared group, whereas codes 7 and 10 compare the record's own
        // groupId. An unknown group is ignored without a log line.
        if (PuzzleSet* set = group ? setOfGroup(i1, &lowest) : nullptr)
            for (auto& record : *set)
                if (group->Contains(record->id))
                    record->freeCollectValue = i2;
        break;
    }
    case 49:
        if (Sea)
            Sea->SetShipLevel(i1);
        break;
    case 50:
        if (Mine)
            Mine->EntranceHidden = p1 != 0.0f;
        break;
    // Codes 53 to 56 change the table prices, which the price getters return when there is no
    // usable remote value.
    case 53:
        if (Sea)
            addTo(Sea->SaveSeaPrice, p1);
        break;
    case 54:
        if (Mine)
            addTo(Mine->MoreMovesPrice, p1);
        break;
    case 55:
        if (Farm)
            addTo(Farm->SaveFieldsPrice, p1);
        break;
    case 56:
        if (Mine)
            addTo(Mine->ChangeTierPrice, p1);
        break;
    case 57:
        if (Sea)
            Sea->EntranceHidden = p1 != 0.0f;
        break;
    case 63:
        // Entry costs at least 1: a price of 10 changed by -15 gives 1.
        if (Farm)
            Farm->EnterPrice = std::max(1, Farm->EnterPrice + i1);
        break;
    case 64:
        // Only exactly 1 turns this on. A value of 2 turns it off, unlike the board switches,
        // where any value but 0 means on.
        ChainRuleSwitch = p1 == 1.0f;
        break;
    case 71: {
        PuzzleSet* set = setOfPuzzle(i1);
        if (!set ||
            !eachWithId(*set, i1, [&](PuzzleBoardSettings& r) { r.coinValue = std::max(0, r.coinValue + i2); }))
            kiln::log("Incorrect puzzle id: %i for kORVEventChangePuzzleCoinsValue", i1);
        break;
    }
    case 72:
        if (Mine && i1 >= 1 && i1 <= 4) {
            int& cost = Mine->TierCost[static_cast<size_t>(i1 - 1)];
            cost = std::max(0, cost + i2);
        }
        break;
    case 79: {
        // Adjusts just the weights already loaded, so ResetTreasures has to run first; an unknown
        // id is ignored instead of gaining an entry.
        const auto it = TreasureWeights.find(i1);
        if (it != TreasureWeights.end())
            it->second += p2;
        break;
    }
    case 80:
        // Setting 0 brings back the random choice in GetPirateRewardPuzzleId.
        PirateRewardPuzzleId = i1;
        break;
    default: // 14 to 18: accepted, nothing to change here
        break;
    }
    return true;
}

int VillageRules::GetEntityLimit(const EntityDefinition* entity) const
{
    if (!entity)
        return 0;
    const auto it = EntityLimits.find(entity->id);
    const int limit = it == EntityLimits.end() ? 0 : it->second;
    if (entity->entityType != 2 && entity->entityType != 3)
        return limit;
    const Profile* profile = Profile::getInstance();
    const int allowance = profile ? profile->GetEntityLimit(entity->id) : 0;
    // Types 2 and 3 take the larger of the place's limit and the profile's, and type 3 is then
    // multiplied. With a limit of 2, an allowance of 3 and a multiplier of 2, type 2 gets 3 and
    // type 3 gets 6.
    const int most = std::max(limit, allowance);
    if (entity->entityType == 2)
        return most;
    return most * (profile ? profile->ToolLimitMultiplier : 1);
}

int VillageRules::GetEntityLimitById(int entityId) const
{
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    return GetEntityLimit(store ? store->GetEntityDefinition(entityId) : nullptr);
}

void VillageRules::RefreshAvailableTools()
{
    AvailableTools.clear();
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    const Profile* profile = Profile::getInstance();
    if (!store)
        return;
    for (const auto& [id, tool] : store->GetTools()) {
        const bool unlocked = profile && profile->IsToolUnlocked(id);
        bool keep;
        // In village state 4 the limit counts even when ToolsIgnoreLimits is set. Elsewhere that
        // switch lets an unlocked tool through with a limit of 0.
        if (unlocked && Village && Village->GetVillageState() == 4)
            keep = GetEntityLimit(tool) >= 1;
        else
            keep = ToolsIgnoreLimits || GetEntityLimit(tool) >= 1;
        // Without a profile no tool counts as unlocked, so the list stays empty.
        if (unlocked && keep)
            AvailableTools.push_back(tool);
    }
    // A stable sort keeps tools with equal value16 in the order the store gave them.
    std::stable_sort(AvailableTools.begin(), AvailableTools.end(),
                     [](const EntityDefinition* a, const EntityDefinition* b) { return a->value16 < b->value16; });
}

int VillageRules::GetPirateRewardPuzzleId() const
{
    if (PirateRewardPuzzleId != 0)
        return PirateRewardPuzzleId;
    // Each call draws again, so a caller that needs one answer must keep it.
    return (GameRandom::Next() % 2) ? 28 : 23;
}

int VillageRules::GetSeaCargoValue() const
{
    return seaCargoValue(true);
}

int VillageRules::GetSeaMineCargoValue() const
{
    return seaCargoValue(false);
}

// Finds the highest seaMovesPerUnit among the groups' active puzzles and multiplies it by the row
// size. With values 2, 5 and 3 and a row of 6 the result is 30; with no match it is 0.
int VillageRules::seaCargoValue(bool farmRow) const
{
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    if (!Sea || !store)
        return 0;
    int best = 0;
    for (const auto& [groupId, group] : store->GetPuzzleGroups()) {
        const PuzzleDefinition* puzzle = store->GetPuzzleDefinition(group->GetActivePuzzle());
        const ResourceDefinition* resource = puzzle ? store->GetResourceDefinition(puzzle->resourceId) : nullptr;
        // The farm row takes resources of board type 1, and the other row takes those of every
        // other type.
        if (resource && (resource->boardType == 1) == farmRow && resource->seaMovesPerUnit >= 1)
            best = std::max(best, resource->seaMovesPerUnit);
    }
    return best * std::max(0, farmRow ? Sea->CargoRowA : Sea->CargoRowB);
}

// keyFormat must contain exactly one %s, which receives the village's id text; an id of "a1" gives
// "village-a1-save_sea" for the sea price. A usable remote value replaces the table price
// entirely, including changes made by actions.
int VillageRules::remotePrice(const char* keyFormat, int tableValue) const
{
    if (!Village)
        return tableValue;
    Fuseboxx* remote = Fuseboxx::getInstance();
    if (!remote)
        return tableValue;
    char key[96];
    // snprintf stays within the buffer, so a key longer than 95 characters is cut short and still
    // terminated.
    std::snprintf(key, sizeof(key), keyFormat, Village->GetIdText().c_str());
    const std::string value = Fuseboxx::GetGameConfigurationValue(key);
    int price = 0;
    // A price must be a whole number of 0 or more: a negative one would pay
    // the player for buying.
    if (value.empty() || !ParseInteger(value, price) || price < 0)
        return tableValue;
    return price;
}

int VillageRules::GetChangeTierPrice() const
{
    // Without mine settings the price is 0 and the remote value isn't consulted. The other price
    // getters treat their boards the same way.
    return Mine ? remotePrice("village-%s-change_tier_price", Mine->ChangeTierPrice) : 0;
}

int VillageRules::GetMineMoreMovesPrice() const
{
    return Mine ? remotePrice("village-%s-mine_more_moves_price", Mine->MoreMovesPrice) : 0;
}

int VillageRules::GetSaveFieldsPrice() const
{
    return Farm ? remotePrice("village-%s-save_fields_price", Farm->SaveFieldsPrice) : 0;
}

int VillageRules::GetSaveSeaPrice() const
{
    // This key has no "_price" ending, unlike the other three, and must match the remote
    // configuration as it stands.
    return Sea ? remotePrice("village-%s-save_sea", Sea->SaveSeaPrice) : 0;
}
