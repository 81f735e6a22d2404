#pragma once
// A building (type 1), worker (2) or tool (3) of Config/entities.csv.
#include <array>
#include <map>
#include <vector>

#include "Data/BaseEntity.h"
#include "Events/ORVEventData.h"

class EntityDefinition : public BaseEntity {
public:
    void AddResourceCost(int resource, int amount) { resourceCosts.emplace(resource, amount); }
    // Stored as (second, third, first) of the table's group of three.
    void AddTriple(int first, int second, int third) { triples.push_back({second, third, first}); }
    void AddEffectAction(int code, float first, float second) { effectActions.emplace_back(code, first, second); }
    int GetExperienceWithBonus() const;
    bool IsUniqueTool() const { return entityType == 3 && price == 0 && resourceCosts.empty(); }
    bool IsBoughtWithCurrencyOnly() const { return GetPrice() >= 1 && resourceCosts.empty(); }
    bool IsDecoration() const { return entityType == 1 && influence > 0.0f; }
    // The sound the entity plays (a tool when it is used); 0 none. The
    // table's last number column carries it.
    int GetSoundId() const { return value308 > 0 ? value308 : 0; }
    // The table's flag column: the worker's walker wears a skirt.
    bool WearsSkirt() const { return entityType == 2 && flag300; }

    std::vector<std::array<int, 3>> triples;
    std::vector<ActionData> effectActions;
    std::map<int, int> resourceCosts;
    int category = 0;
    int entityType = 0;
    int experience = -1;
    bool flag300 = false;
    bool alternativeSpawnSound = false;
    float influence = 0.0f;
    int value308 = 0;
    // Shown as "new" in the building menu until its cell is selected.
    bool isNew = false;
};
