#pragma once
// One day of the daily-reward calendar (Config/daily_rewards.csv).
#include <string>

struct DailyRewardDefinition {
    int id = 0;
    int day = 0;
    int currency = 0;
    int amount = 0;
    int specialPrize = -1;
    std::string icon;
};
