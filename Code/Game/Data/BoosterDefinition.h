#pragma once
// A bundle of tools a village portal sells (Config/boosters.csv).
#include <algorithm>
#include <map>
#include <string>
#include <vector>

struct BoosterDefinition {
    int id = 0;
    std::string idText;
    int priceCurrency = 0;
    int price = 0;
    float baseWeight = 0.0f;
    float weight = 0.0f;
    std::map<int, int> tools;
    std::vector<int> villageIds; // sorted

    bool IsOfferedInVillage(int village) const
    {
        return std::binary_search(villageIds.begin(), villageIds.end(), village);
    }
};
