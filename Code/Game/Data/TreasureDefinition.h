#pragma once
// A reward a chest may hold (Config/treasures.csv), drawn by weight.
struct TreasureDefinition {
    int id = 0;
    int chestImageNumber = 0;
    int boardType = 0;
    int rewardType = 0; // 1 currency, 2 resource, 3 tool, 4 experience, 5 collection item
    int rewardId = 0;
    int amount = 0;
    float baseWeight = 0.0f;
    float probability = 0.0f;
    float weight = 0.0f;

    // The amount, with the experience bonus for experience rewards.
    int GetRewardAmount() const;
};
