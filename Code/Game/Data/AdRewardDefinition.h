#pragma once
// A reward of a watched ad (Config/ad_reward.csv).
#include <string>

struct AdRewardDefinition {
    int id = 0;
    std::string idText;
    int currency = -1;
    int value = 0;
    float chance = 0.0f;
};
