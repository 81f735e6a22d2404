#pragma once
// Stand-in for the village's live shop queries (VillageDefinition's
// GetEntityCount, GetResourceQuantity, GetRequiredLevel, ArePrerequisitesMet,
// HasResourcesForEntity, CountBuyableEntities, HasNewEntities,
// CountAffordableResearches and its caravan flag) until the village issue
// grows the record into the village's state. Workers and tools come from the
// profile, resources from the record's quantities; what only the village
// will know (its buildings, its caravan, which researches its resources
// cover) is kept here per village and set by whoever builds it (tests today).
// The village's entity lists are every entity of the store of that type.
#include <set>
#include <vector>

class EntityDefinition;
class ResourceDefinition;
class VillageDefinition;

class VillageShopStandIn {
public:
    static int GetEntityCount(const VillageDefinition* village, int entityId);
    static void SetBuildingCount(const VillageDefinition* village, int entityId, int count);
    static int GetResourceQuantity(const VillageDefinition* village, int resourceId);
    // The resource's current availability count: 1 once the player has the
    // resource unlocked, else 0.
    static int GetResourceAvailabilityCount(const VillageDefinition* village, const ResourceDefinition* resource);
    static int GetRequiredLevel(const VillageDefinition* village, const EntityDefinition* entity);
    static bool ArePrerequisitesMet(const VillageDefinition* village, const EntityDefinition* entity);
    static bool HasResourcesForEntity(const VillageDefinition* village, const EntityDefinition* entity);
    static bool HasCaravan(const VillageDefinition* village);
    static void SetCaravan(const VillageDefinition* village, bool caravan);
    static std::vector<EntityDefinition*> GetEntities(const VillageDefinition* village, int entityType);
    // Entities of the type below their limit, available and affordable now
    // (with checkGold the player's gold covers the price); ids is cleared
    // first and receives them.
    static int CountBuyableEntities(const VillageDefinition* village, int entityType, std::set<int>* ids,
                                    bool checkGold);
    static bool HasNewEntities(const VillageDefinition* village, int entityType);
    static int CountAffordableResearches(const VillageDefinition* village, std::set<int>* ids);
    static void SetAffordableResearches(const VillageDefinition* village, const std::set<int>& puzzles);
    // Forgets every village's buildings, caravan and researches.
    static void Reset();
};
