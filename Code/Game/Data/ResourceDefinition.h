#pragma once
// A resource of Config/resource_def.csv, with the state of its market price:
// it falls with every sale at the village market and recovers with every move.
#include <string>

#include "Data/BaseEntity.h"

class PuzzleDefinition;

class ResourceDefinition : public BaseEntity {
public:
    // The resource keeps its own id; the inherited one stays -1.
    void SetId(int value) override { resourceId = value; }
    int GetId() const { return resourceId; }

    int GetSourcePuzzleId() const;
    // The kind whose pieces count towards the resource (the active puzzle of
    // its source group): its pieces-per-resource and its doubling count for
    // every kind that yields the resource.
    PuzzleDefinition* GetSourcePuzzle() const;
    int GetExperienceWithBonus() const;
    void RecoverMarketPrice();
    void LowerMarketPriceAfterSale();
    int GetSaleValue(int count) const;
    // The name of the resource's picture. The pictures live on the inventory
    // panel's sheet, which this loads first: every screen that shows a
    // resource takes its frame name from here, whatever has shown before.
    const std::string& IconFrameName() const;
    // The order of resource lists: by sort order, then by id.
    static bool CompareResources(const ResourceDefinition* a, const ResourceDefinition* b)
    {
        if (a->sortOrder != b->sortOrder)
            return a->sortOrder < b->sortOrder;
        return a->resourceId < b->resourceId;
    }

    int resourceId = -1;
    int boardType = 0;
    std::string name;
    std::string iconName;
    std::string text4;
    std::string text5;
    int seaLoadValue = 0;
    int sourcePuzzleGroupId = -1;
    int marketFlag = 0;
    int maxMarketPrice = 0;
    float marketPrice = 0.0f;
    int shownMarketPrice = 0;
    float priceRecoveryPerMove = 0.0f;
    float priceDropPerSale = 0.0f;
    int experiencePerUnit = 0;
    int sortOrder = 0;
    int mineMovesPerUnit = 0;
    int seaMovesPerUnit = 0;
};
