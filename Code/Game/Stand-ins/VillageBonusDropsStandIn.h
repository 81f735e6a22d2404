#pragma once
// Stand-in for what a bonus drop asks of its village until the village issue
// gives VillageDefinition its live resources and its list of waiting drops:
// the resource record the village holds (GetOwnedResourceDefinition), adding
// to its stock (AddResource) and forgetting a collected drop's record
// (RemoveBonusDrop). The village's resource quantities stand for its stock;
// it keeps no list of drops yet, so there is nothing to forget.
#include "Data/DefinitionsManager.h"
#include "Data/ResourceDefinition.h"
#include "Data/VillageDefinition.h"
#include "Stand-ins/VillageStandIn.h"

struct BonusDropData;

namespace VillageBonusDropsStandIn {

// The record of a resource the village holds; resource 99 needs no village.
inline ResourceDefinition* GetOwnedResourceDefinition(VillageDefinition* village, int resourceId)
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    ResourceDefinition* resource = store ? store->GetResourceDefinition(resourceId) : nullptr;
    if (!resource)
        return nullptr;
    if (resourceId == 99)
        return resource;
    return village && village->resourceQuantities.count(resourceId) ? resource : nullptr;
}

// The village's one AddResource (free workers and influence go to the profile).
inline void AddResource(VillageDefinition* village, int resourceId, int count)
{
    if (village && count > 0)
        VillageStandIn::AddResource(village, resourceId, count, true);
}

inline void RemoveBonusDrop(VillageDefinition*, BonusDropData*) {}

} // namespace VillageBonusDropsStandIn
