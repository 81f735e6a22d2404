/*
 * Holds the table data of a castle part and the actions it triggers, either general ones or ones
 * listed per village. The loader fills it through the Add methods.
 */
#pragma once
// A part of a land's castle (Config/castle.csv).
#include <map>
#include <string>
#include <vector>

#include "Data/BaseEntity.h"
#include "Events/ORVEventData.h"

class CastleEntityDefinition : public BaseEntity {
public:
    // The price rises with the land's castle parts that lack a fixed price.
    int GetPrice() const override;
    void SetId(int value) override;

    int GetRequiredResourceCount(int resource) const;
    // The first amount given for a resource stays; a repeat is ignored.
    void AddRequiredResource(int resource, int amount) { requiredResources.emplace(resource, amount); }
    void AddEffectAction(int code, float first, float second) { effectActions.emplace_back(code, first, second); }
    // Actions of one village gather in table order, and the list is created on first use.
    void AddVillageAction(int code, float first, float second, int village)
    {
        villageActions[village].emplace_back(code, first, second);
    }
    const std::vector<ActionData>* GetVillageActions(int village) const;
    int GetBonus() const { return bonus; }

    int value192 = 0;
    int landId = -1;
    int bonus = 0;
    int requiredVillageCount = 0;
    std::map<int, int> requiredResources;
    double experienceBonus = 0.0;
    bool hasFixedPrice = false;
    std::string idText;
    int soundId = 0;
    std::vector<ActionData> effectActions;
    std::map<int, std::vector<ActionData>> villageActions;
};
