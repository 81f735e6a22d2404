#pragma once
// Stand-in for the rules record's workers flag until the village's rules
// carry it: ordinary villages have workers, special boards (caravans, royal
// quests) do not.
#include "Data/VillageRules.h"

inline bool RulesEnableWorkersStandIn(const VillageRules* rules)
{
    return rules && !rules->IsSpecialBoard;
}
