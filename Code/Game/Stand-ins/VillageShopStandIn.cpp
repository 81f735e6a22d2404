/*
 * Answers what a shop asks about a village: how much it owns, whether needs and costs are met, and
 * what can be bought. Workers, tools, free workers and influence come from the profile, other
 * resources from the village definition. Building counts, the caravan flag and the researches come
 * from a process-wide table that the setters fill. The larger checks build on GetEntityCount and
 * GetResourceQuantity, so a change in either reaches them.
 */
#include "Stand-ins/VillageShopStandIn.h"

#include <algorithm>
#include <map>

#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/ResourceDefinition.h"
#include "Data/VillageDefinition.h"
#include "Profile/Profile.h"
#include "UI/EntityTableCell.h"

namespace {

struct VillageState {
    std::map<int, int> buildings;
    bool caravan = false;
    std::set<int> researches;
};

// The key is the village's address, so entries must be dropped with Reset when village definitions
// are rebuilt. Readers use find, which keeps a mere question from adding an entry.
std::map<const VillageDefinition*, VillageState>& States()
{
    static std::map<const VillageDefinition*, VillageState> states;
    return states;
}

constexpr int kFreeWorkers = 31;
constexpr int kInfluence = 32;

} // namespace

int VillageShopStandIn::GetEntityCount(const VillageDefinition* village, int entityId)
{
    const Profile* profile = Profile::getInstance();
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    const EntityDefinition* entity = store ? store->GetEntityDefinition(entityId) : nullptr;
    // Workers and tools are counted for the whole profile, whichever village is passed. An entity
    // the store does not know falls through to the building table.
    if (entity && entity->entityType == 2)
        return profile ? profile->GetWorkerCount(entityId) : 0;
    if (entity && entity->entityType == 3)
        return profile ? profile->GetToolCount(entityId) : 0;
    const auto state = States().find(village);
    if (state == States().end())
        return 0;
    const auto it = state->second.buildings.find(entityId);
    return it == state->second.buildings.end() ? 0 : it->second;
}

void VillageShopStandIn::SetBuildingCount(const VillageDefinition* village, int entityId, int count)
{
    States()[village].buildings[entityId] = count;
}

int VillageShopStandIn::GetResourceQuantity(const VillageDefinition* village, int resourceId)
{
    const Profile* profile = Profile::getInstance();
    if (resourceId == kFreeWorkers)
        return profile ? profile->FreeWorkers : 0;
    // The value is capped before the cast to int: an influence of 3000000000 returns 2147483647
    // instead of turning negative.
    if (resourceId == kInfluence)
        return profile ? static_cast<int>(std::min<uint32_t>(profile->Influence, INT32_MAX)) : 0;
    if (!village)
        return 0;
    const auto it = village->resourceQuantities.find(resourceId);
    return it == village->resourceQuantities.end() ? 0 : it->second;
}

int VillageShopStandIn::GetResourceAvailabilityCount(const VillageDefinition*, const ResourceDefinition* resource)
{
    const Profile* profile = Profile::getInstance();
    // This is a yes or no as 1 or 0, not an amount in stock.
    return resource && profile && profile->IsResourceUnlocked(resource->GetId()) ? 1 : 0;
}

int VillageShopStandIn::GetRequiredLevel(const VillageDefinition*, const EntityDefinition* entity)
{
    return entity ? std::max(0, entity->requiredLevel) : 0;
}

bool VillageShopStandIn::ArePrerequisitesMet(const VillageDefinition* village, const EntityDefinition* entity)
{
    if (!entity)
        return false;
    // An empty list of requirements counts as met. One owned entity is enough for each
    // requirement.
    return std::all_of(entity->requiredEntityIds.begin(), entity->requiredEntityIds.end(),
                       [village](int required) { return GetEntityCount(village, required) >= 1; });
}

bool VillageShopStandIn::HasResourcesForEntity(const VillageDefinition* village, const EntityDefinition* entity)
{
    // An entity without costs answers false, so false does not always mean that something is
    // lacking.
    if (!entity || entity->resourceCosts.empty())
        return false;
    // Each worker already owned raises the cost of the next: with 2 owned, an amount of 10 becomes
    // 10 * 3 = 30. Free workers are exempt and stay at the plain amount. The 64-bit type keeps the
    // product from overflowing an int.
    const int64_t times = entity->entityType == 2 ? int64_t{GetEntityCount(village, entity->id)} + 1 : 1;
    for (const auto& [resource, amount] : entity->resourceCosts) {
        const int64_t needed = resource == kFreeWorkers ? amount : amount * times;
        if (GetResourceQuantity(village, resource) < needed)
            return false;
    }
    return true;
}

bool VillageShopStandIn::HasCaravan(const VillageDefinition* village)
{
    const auto state = States().find(village);
    return state != States().end() && state->second.caravan;
}

void VillageShopStandIn::SetCaravan(const VillageDefinition* village, bool caravan)
{
    States()[village].caravan = caravan;
}

std::vector<EntityDefinition*> VillageShopStandIn::GetEntities(const VillageDefinition*, int entityType)
{
    // The pointers still belong to the store, so the list must not outlive its definitions.
    // Without a store the list is empty.
    std::vector<EntityDefinition*> entities;
    if (const DefinitionsManager* store = DefinitionsManager::getInstance())
        for (const auto& [id, entity] : store->GetEntities())
            if (entity->entityType == entityType)
                entities.push_back(entity.get());
    return entities;
}

int VillageShopStandIn::CountBuyableEntities(const VillageDefinition* village, int entityType, std::set<int>* ids,
                                             bool checkGold)
{
    // The set is cleared before the arguments are checked, so a result of 0 comes with an empty
    // set and not with old ids.
    if (ids)
        ids->clear();
    if (!village || entityType < 1 || entityType > 3)
        return 0;
    const Profile* profile = Profile::getInstance();
    int count = 0;
    for (EntityDefinition* entity : GetEntities(village, entityType)) {
        const EntityUsability usability = EntityTableCell::GetVillageUsability(
            village, village->GetRules(), entity, GetEntityCount(village, entity->id));
        if (!usability.usable)
            continue;
        // Each price is compared with the full gold: with 60 gold, two entities at 50 both count.
        // A missing profile passes only entities that cost no gold.
        if (checkGold && entity->priceCurrency == CurrencyGold && entity->GetPrice() > 0 &&
            (!profile || profile->Gold < entity->GetPrice()))
            continue;
        ++count;
        if (ids)
            ids->insert(entity->id);
    }
    return count;
}

bool VillageShopStandIn::HasNewEntities(const VillageDefinition* village, int entityType)
{
    if (entityType < 1 || entityType > 3)
        return false;
    const std::vector<EntityDefinition*> entities = GetEntities(village, entityType);
    return std::any_of(entities.begin(), entities.end(), [](const EntityDefinition* e) { return e->isNew; });
}

int VillageShopStandIn::CountAffordableResearches(const VillageDefinition* village, std::set<int>* ids)
{
    const auto state = States().find(village);
    const std::set<int> none;
    const std::set<int>& puzzles = state == States().end() ? none : state->second.researches;
    // No cost is checked here; a stored set of {3, 7} simply gives 2. For an unknown village the
    // caller's set is emptied.
    if (ids)
        *ids = puzzles;
    return static_cast<int>(puzzles.size());
}

void VillageShopStandIn::SetAffordableResearches(const VillageDefinition* village, const std::set<int>& puzzles)
{
    States()[village].researches = puzzles;
}

void VillageShopStandIn::Reset()
{
    States().clear();
}
