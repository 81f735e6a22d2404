#pragma once
// What every ownable thing shares: buildings, workers and tools (entities),
// castle parts and resources. Id, price and currency, requirements, graphics
// settings and paint colours.
#include <string>
#include <vector>

#include "kiln/math/Color.h"

class BaseEntity {
public:
    virtual ~BaseEntity() = default;

    virtual int GetPrice() const { return price; }
    virtual void SetId(int value) { id = value; }
    virtual float GetBonusTime(int divisor) const;

    bool AcceptsSlotVariant(int variant) const;
    kiln::Color3B GetPrimaryColor() const;
    kiln::Color3B GetSecondaryColor() const;
    void AddSlotVariant(int variant) { addOnce(slotVariants, variant); }
    void AddRequiredEntity(int entity) { addOnce(requiredEntityIds, entity); }
    void AddRequiredCollection(int collection) { addOnce(requiredCollectionIds, collection); }
    void AddFollowUp(int entity) { addOnce(followUpIds, entity); }

    int id = -1;
    int slotType = -1;
    int value16 = -1;
    int requiredLevel = -1;
    int price = -1;
    int bonusTime = -1;
    std::string nameKey;
    std::string graphicsName;
    std::vector<int> slotVariants;
    int priceCurrency = -1;
    int graphicsMode = 0;
    int primaryColorId = -1;
    int secondaryColorId = -1;
    std::vector<int> requiredEntityIds;
    std::vector<int> requiredCollectionIds;
    std::vector<int> followUpIds;
    // Entities whose number holds this one's below it: the first of them
    // the village has a place for counts.
    std::vector<int> limitedByIds;

protected:
    static void addOnce(std::vector<int>& list, int value);
};
