/*
 * Keeps a village's live state in two places: quantities go into the VillageDefinition's own maps,
 * while loaded villages, unlocked entities and board visits sit in function-local statics keyed by
 * the village pointer. Calls that change state write their journal line before they check their
 * arguments, so a refused call is recorded too. Load takes only the visit counts from the
 * village's JSON document, and Save merges what is known here into the document already stored.
 * Resource changes also adjust the profile's running total and can post an event.
 */
#include "Stand-ins/VillageStandIn.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>

#include <rapidjson/document.h>

#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventDispatcher.h"
#include "Helpers/JsonHelpers.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Stand-ins/VillageShopStandIn.h"
#include "kiln/base/JsonText.h"

namespace {

constexpr int kFreeWorkers = 31;
constexpr int kInfluence = 32;

// Saturates instead of wrapping. Callers add in 64 bits first, so INT32_MAX plus 1 arrives as
// 2147483648 and leaves as 2147483647.
int clampToInt(int64_t value)
{
    return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

std::string villageText(const VillageDefinition* village)
{
    return village ? std::to_string(village->GetId()) : std::string("none");
}

std::set<const VillageDefinition*>& LoadedVillages()
{
    static std::set<const VillageDefinition*> loaded;
    return loaded;
}

std::map<const VillageDefinition*, std::set<int>>& Unlocked()
{
    static std::map<const VillageDefinition*, std::set<int>> unlocked;
    return unlocked;
}

// Farm, mine and sea visits, under the document's key names.
constexpr const char* kVisitKeys[] = {"FarmVisits", "MineVisits", "SeaVisits"};

// The slot is the board type minus one, in the order of kVisitKeys: type 2 is slot 1,
// "MineVisits". A village's array starts as zeros when operator[] first creates it.
std::map<const VillageDefinition*, std::array<int, 3>>& Visits()
{
    static std::map<const VillageDefinition*, std::array<int, 3>> visits;
    return visits;
}

std::string documentName(const VillageDefinition* village)
{
    return "VillageDefs/villageDefSave" + std::to_string(village->GetId()) + ".orv";
}

// The delta is 64 bits wide because the difference of two ints may not fit an int: going from
// -2000000000 to 2000000000 is a change of 4000000000. Without a profile the change is not
// counted.
void countInProfile(int64_t delta)
{
    if (Profile* profile = Profile::getInstance())
        profile->ResourcesCountInCurrentVillage = clampToInt(profile->ResourcesCountInCurrentVillage + delta);
}

void postCountChanged(int resource, int now, int before)
{
    dispatchEvent(new ORVEvent("ResourceCountChanged", kORVEventResourceCountChanged,
                               new ResourceCountChangedData(resource, now, before)));
}

} // namespace

std::vector<std::string>& VillageStandIn::Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

std::vector<std::string> VillageStandIn::Lines(const std::string& prefix)
{
    std::vector<std::string> lines;
    // An empty prefix matches every line. Ids are matched as text, so "AddResource 1" also finds
    // village 12; end the prefix with a space to pin the id.
    for (const std::string& line : Journal())
        if (line.compare(0, prefix.size(), prefix) == 0)
            lines.push_back(line);
    return lines;
}

// Quantities survive a reset, since they sit in the village records and the profile rather than in
// these statics.
void VillageStandIn::Reset()
{
    Journal().clear();
    LoadedVillages().clear();
    Unlocked().clear();
    Visits().clear();
}

void VillageStandIn::AddResource(VillageDefinition* village, int resource, int delta, bool notify)
{
    Journal().push_back("AddResource " + villageText(village) + " " + std::to_string(resource) + " " +
                        std::to_string(delta) + (notify ? " notify" : ""));
    Profile* profile = Profile::getInstance();
    // Has to be read before the branches below change the count, as the event reports both the old
    // and the new one.
    const int before = VillageShopStandIn::GetResourceQuantity(village, resource);
    // The two profile ids are tested before the village, so they work with a null village; any
    // other id needs one, and without it the call ends with neither a count nor an event.
    if (resource == kFreeWorkers) {
        if (profile)
            profile->FreeWorkers = clampToInt(int64_t{profile->FreeWorkers} + delta);
    } else if (resource == kInfluence) {
        if (profile)
            profile->AddInfluence(delta, false, "");
    } else if (village) {
        // operator[] starts a resource the village has not held before at 0, and the reference
        // lets the sum be written back in place.
        int& quantity = village->resourceQuantities[resource];
        quantity = clampToInt(int64_t{quantity} + delta);
    } else {
        return; // no village, no store to add to
    }
    countInProfile(delta);
    if (notify)
        postCountChanged(resource, VillageShopStandIn::GetResourceQuantity(village, resource), before);
}

int VillageStandIn::GetCollectibleQuantity(const VillageDefinition* village, int puzzle)
{
    if (!village)
        return 0;
    // Looks up with find so that asking about a puzzle adds no zero entry, which Save would then
    // write out.
    const auto it = village->collectibleQuantities.find(puzzle);
    return it == village->collectibleQuantities.end() ? 0 : it->second;
}

void VillageStandIn::SetCollectibleQuantity(VillageDefinition* village, int puzzle, int quantity)
{
    Journal().push_back("SetCollectibleQuantity " + villageText(village) + " " + std::to_string(puzzle) + " " +
                        std::to_string(quantity));
    if (village)
        village->collectibleQuantities[puzzle] = quantity;
}

void VillageStandIn::SetResourceQuantity(VillageDefinition* village, int resource, int quantity, bool notify,
                                         bool countInProfileToo)
{
    Journal().push_back("SetResourceQuantity " + villageText(village) + " " + std::to_string(resource) + " " +
                        std::to_string(quantity) + (notify ? " notify" : ""));
    if (!village)
        return;
    // The old value is copied before the reference is overwritten, because the profile receives
    // the difference and not the new quantity: 40 stored and 25 set counts -15.
    int& stored = village->resourceQuantities[resource];
    const int before = stored;
    stored = quantity;
    if (countInProfileToo)
        countInProfile(int64_t{quantity} - before);
    if (notify)
        postCountChanged(resource, quantity, before);
}

void VillageStandIn::UnlockEntitiesByInfluence(VillageDefinition* village, bool notify)
{
    const Profile* profile = Profile::getInstance();
    Journal().push_back("UnlockEntitiesByInfluence " + villageText(village) + " " +
                        std::to_string(profile ? profile->MaxInfluence : 0) + (notify ? " notify" : ""));
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    if (!village || !profile || !profile->InfluenceUnlocked || !store)
        return;
    // With MaxInfluence 10, a requirement of 10 is unlocked, while 10.5 is not. A requirement of 0
    // is left out, as it does not depend on influence. Ids are only ever added, so repeated calls
    // are harmless and earlier unlocks stay.
    for (const auto& [id, entity] : store->GetEntities())
        if (entity->influence > 0.0f && entity->influence <= static_cast<float>(profile->MaxInfluence))
            Unlocked()[village].insert(id);
}

const std::set<int>& VillageStandIn::EntitiesUnlockedByInfluence(const VillageDefinition* village)
{
    // A village not seen before gets an empty set here, so there is always something to refer to.
    // Reset ends the life of the returned set.
    return Unlocked()[village];
}

bool VillageStandIn::IsLoaded(const VillageDefinition* village)
{
    return village && LoadedVillages().count(village) != 0;
}

SaveLoadOperationStatus VillageStandIn::Load(VillageDefinition* village)
{
    Journal().push_back("Load " + villageText(village));
    if (!village)
        return SaveLoadOperationStatus::Failure;
    // Marked ahead of the checks below, so a missing or malformed document still leaves the
    // village loaded.
    LoadedVillages().insert(village);
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    const std::string name = documentName(village);
    if (!saves->existsInSave(name))
        return SaveLoadOperationStatus::FileNotFound;
    rapidjson::Document document;
    const std::string text = saves->readSave(name);
    kiln::parseJson(document, text);
    if (document.HasParseError() || !document.IsObject())
        return SaveLoadOperationStatus::Success; // nothing of ours to read back
    const auto root = document.FindMember("VillageDefinition");
    if (root == document.MemberEnd() || !root->value.IsObject())
        return SaveLoadOperationStatus::Success;
    for (int type = 1; type <= 3; ++type) {
        // Each count is read on its own: a key that is absent or not an int leaves that count as
        // it was.
        const auto member = root->value.FindMember(kVisitKeys[type - 1]);
        if (member != root->value.MemberEnd() && member->value.IsInt())
            Visits()[village][static_cast<size_t>(type - 1)] = member->value.GetInt();
    }
    return SaveLoadOperationStatus::Success;
}

void VillageStandIn::AddBoardVisit(VillageDefinition* village, int boardType, int count)
{
    Journal().push_back("AddBoardVisit " + villageText(village) + " " + std::to_string(boardType) + " " +
                        std::to_string(count));
    // A type outside 1 to 3 would index past the three slots.
    if (!village || boardType < 1 || boardType > 3)
        return;
    int& visits = Visits()[village][static_cast<size_t>(boardType - 1)];
    visits = clampToInt(int64_t{visits} + count);
}

int VillageStandIn::GetBoardVisits(const VillageDefinition* village, int boardType)
{
    if (!village || boardType < 1 || boardType > 3)
        return 0;
    const auto it = Visits().find(village);
    return it == Visits().end() ? 0 : it->second[static_cast<size_t>(boardType - 1)];
}

SaveLoadOperationStatus VillageStandIn::Save(VillageDefinition* village)
{
    Journal().push_back("Save " + villageText(village));
    if (!village)
        return SaveLoadOperationStatus::Failure;
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    const std::string name = documentName(village);
    // The members this stand-in does not know (what the village issue will
    // write) are kept as the document holds them.
    rapidjson::Document document;
    const std::string before = saves->existsInSave(name) ? saves->readSave(name) : std::string();
    kiln::parseJson(document, before);
    // A first save has nothing to merge with and starts from an empty object, as does a text that
    // is not a JSON object.
    if (document.HasParseError() || !document.IsObject())
        document.SetObject();
    auto& allocator = document.GetAllocator();
    if (!document.HasMember("VillageDefinition") || !document["VillageDefinition"].IsObject()) {
        // AddMember does not look for an existing key, so a member of the wrong type must go first
        // or the name would stand in the object twice.
        document.RemoveMember("VillageDefinition");
        document.AddMember("VillageDefinition", rapidjson::Value(rapidjson::kObjectType), allocator);
    }
    rapidjson::Value& root = document["VillageDefinition"];
    // Replaces a member by removing and adding it, for the same reason. The key is copied into the
    // document's allocator, and the value is moved rather than copied. Replaced members may change
    // their place in the object.
    auto put = [&](const char* key, rapidjson::Value value) {
        root.RemoveMember(key);
        root.AddMember(rapidjson::Value(key, allocator), value, allocator);
    };
    // Turns an id-to-quantity map into a list of objects: {5: 12} with idKey "ResID" becomes
    // [{"ResID": 5, "Quantity": 12}]. Entries with quantity 0 are written too.
    auto counts = [&](const std::map<int, int>& entries, const char* idKey) {
        rapidjson::Value list(rapidjson::kArrayType);
        for (const auto& [id, quantity] : entries) {
            rapidjson::Value entry(rapidjson::kObjectType);
            entry.AddMember(rapidjson::Value(idKey, allocator), rapidjson::Value(id), allocator);
            entry.AddMember("Quantity", rapidjson::Value(quantity), allocator);
            list.PushBack(entry, allocator);
        }
        return list;
    };
    put("ID", rapidjson::Value(village->GetId()));
    put("Resources", counts(village->resourceQuantities, "ResID"));
    put("MineVisits", rapidjson::Value(GetBoardVisits(village, 2)));
    put("FarmVisits", rapidjson::Value(GetBoardVisits(village, 1)));
    put("SeaVisits", rapidjson::Value(GetBoardVisits(village, 3)));
    put("Collectibles", counts(village->collectibleQuantities, "ColID"));
    size_t length = 0;
    const std::string text = jsonToString(document, &length, true);
    saves->writeSave(name, text.c_str(), static_cast<int64_t>(length));
    LoadedVillages().insert(village);
    return SaveLoadOperationStatus::Success;
}
