/*
 * Describes one map spot and its links to a village, caravans and other spots, with a
 * bounds-checked caravan lookup and an insert that skips duplicates.
 */
#pragma once
// A spot of the kingdom map (Config/land_slots.csv).
#include <set>
#include <string>
#include <vector>

class LandSpotDefinition {
public:
    virtual ~LandSpotDefinition() = default;

    int GetCaravanId(int index) const
    {
        // The sign test must come before the cast, which would turn -1 into a huge number. With
        // two caravans, indexes -1 and 2 both give -1.
        return index >= 0 && static_cast<size_t>(index) < CaravanIds.size() ? CaravanIds[static_cast<size_t>(index)] : -1;
    }
    void AddChildSpotId(int spotId)
    {
        for (int id : ChildSpotIds)
            if (id == spotId)
                return;
        ChildSpotIds.push_back(spotId);
    }

    int RowId = 0;
    int VillageId = -1;
    int SpotId = 0;
    int SpotValue = 0;
    std::set<int> OpensRowIds;
    std::string NameKey;
    int SpotValue2 = 0;
    int PassPrice = 0;
    bool CanPayToPass = false;
    std::vector<int> CaravanIds;
    std::vector<int> ChildSpotIds;
    int ParentRowId = -1;
    std::vector<int> RequiredPuzzleIds;
    int RuntimeValue = 0;
    std::string Text1;
    std::string Text2;
    int SpotValue3 = 0;
};
