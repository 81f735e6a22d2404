#pragma once
// StandIn for what the profile asks of a village's live state until the
// village issue gives VillageDefinition its store, its document and its
// entity unlocks: adding resources (AddResource), the stored pieces not yet
// turned into resources (Get/SetCollectibleQuantity), setting a resource
// quantity (SetResourceQuantity), unlocking the entities a new highest
// influence allows (UnlockEntitiesByInfluence) and loading the village's
// document (IsLoaded/Load), the boards finished from it (AddBoardVisit) and
// writing its document (Save). Quantities live in the record's own maps, as
// the shop's stand-in reads them; what only the village will know (which
// documents are loaded, which entities influence unlocked, the visits) is
// kept here.
// Every call is recorded as a line of the journal.
#include <set>
#include <string>
#include <vector>

#include "Save/ISerializable.h"

class VillageDefinition;

class VillageStandIn {
public:
    // Resource 31 goes to the profile's free workers and 32 to its
    // influence; any other to the village's store. The delta also counts
    // into the profile's ResourcesCountInCurrentVillage; notify posts
    // kORVEventResourceCountChanged {resource, new count, old count}.
    static void AddResource(VillageDefinition* village, int resource, int delta, bool notify);
    static int GetCollectibleQuantity(const VillageDefinition* village, int puzzle);
    static void SetCollectibleQuantity(VillageDefinition* village, int puzzle, int quantity);
    // countInProfile adds the change to ResourcesCountInCurrentVillage.
    static void SetResourceQuantity(VillageDefinition* village, int resource, int quantity, bool notify,
                                    bool countInProfile);
    // While the player's influence is unlocked: every entity whose influence
    // requirement is met by MaxInfluence becomes unlocked in the village.
    static void UnlockEntitiesByInfluence(VillageDefinition* village, bool notify);
    static const std::set<int>& EntitiesUnlockedByInfluence(const VillageDefinition* village);
    // The village's own document ("VillageDefs/villageDefSave<id>.orv"):
    // loading marks the village loaded; FileNotFound when the save has no
    // such document (a village never played), which also counts as loaded.
    static bool IsLoaded(const VillageDefinition* village);
    // Reads back what Save writes of the visits; the rest of the document
    // is the village issue's.
    static SaveLoadOperationStatus Load(VillageDefinition* village);
    // Boards finished from the village: type 1 counts "FarmVisits", 2
    // "MineVisits", 3 "SeaVisits"; any other type counts nothing.
    static void AddBoardVisit(VillageDefinition* village, int boardType, int count);
    static int GetBoardVisits(const VillageDefinition* village, int boardType);
    // Writes the village's document with what the stand-in knows of it: the
    // id, the resources, the visits and the collected pieces, under the
    // document's own key names; marks the village loaded.
    static SaveLoadOperationStatus Save(VillageDefinition* village);

    static std::vector<std::string>& Journal();
    // Lines of the journal that begin with the prefix.
    static std::vector<std::string> Lines(const std::string& prefix);
    // Forgets the journal, the loaded documents and the unlocks.
    static void Reset();
};
