#include "Stand-ins/VillageStandIn.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventDispatcher.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Stand-ins/VillageShopStandIn.h"

namespace {

constexpr int kFreeWorkers = 31;
constexpr int kInfluence = 32;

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
    for (const std::string& line : Journal())
        if (line.compare(0, prefix.size(), prefix) == 0)
            lines.push_back(line);
    return lines;
}

void VillageStandIn::Reset()
{
    Journal().clear();
    LoadedVillages().clear();
    Unlocked().clear();
}

void VillageStandIn::AddResource(VillageDefinition* village, int resource, int delta, bool notify)
{
    Journal().push_back("AddResource " + villageText(village) + " " + std::to_string(resource) + " " +
                        std::to_string(delta) + (notify ? " notify" : ""));
    Profile* profile = Profile::getInstance();
    const int before = VillageShopStandIn::GetResourceQuantity(village, resource);
    if (resource == kFreeWorkers) {
        if (profile)
            profile->FreeWorkers = clampToInt(int64_t{profile->FreeWorkers} + delta);
    } else if (resource == kInfluence) {
        if (profile)
            profile->AddInfluence(delta, false, "");
    } else if (village) {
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
    for (const auto& [id, entity] : store->GetEntities())
        if (entity->influence > 0.0f && entity->influence <= static_cast<float>(profile->MaxInfluence))
            Unlocked()[village].insert(id);
}

const std::set<int>& VillageStandIn::EntitiesUnlockedByInfluence(const VillageDefinition* village)
{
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
    LoadedVillages().insert(village);
    const std::string name = "VillageDefs/villageDefSave" + std::to_string(village->GetId()) + ".orv";
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    return saves->existsInSave(name) ? SaveLoadOperationStatus::Success : SaveLoadOperationStatus::FileNotFound;
}
