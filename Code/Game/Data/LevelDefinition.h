#pragma once
// One player level (Config/levels.csv).
struct LevelDefinition {
    int Level = 0;
    int Experience = 0;
    int RewardAmount = 0;
    int RewardCurrency = -1;
};
