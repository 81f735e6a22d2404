#pragma once
// Stand-in for the profile's saved set `UsedVillagesNamesIds` (the ids of the
// placeholder village names already handed out) until the profile issue
// builds `Profile`; the localisation reads and changes it. Replace its uses
// with the profile's set when the profile lands.
#include <set>

class UsedVillageNamesStandIn {
public:
    static std::set<int>& UsedVillagesNamesIds()
    {
        static std::set<int> ids;
        return ids;
    }
};
