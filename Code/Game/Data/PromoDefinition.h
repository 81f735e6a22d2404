#pragma once
// A promotion (Config/promos.csv): products switched on and off at a level.
#include <vector>

struct PromoDefinition {
    int villageId = -1;
    int level = 0;
    std::vector<int> onList;
    std::vector<int> offList;
};
