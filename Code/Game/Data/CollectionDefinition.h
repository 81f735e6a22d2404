#pragma once
// A museum collection (Config/collections.csv): exactly five items found in
// chests, and a reward once all five are found.
#include <string>
#include <vector>

class CollectionDefinition {
public:
    static constexpr size_t kItemCount = 5;

    CollectionDefinition(int id, int chestImageNumber, int boardType, int museumOrder, std::string nameKey,
                         std::vector<std::string> itemFrames, std::vector<int> itemZOrders, float rewardValue,
                         int rewardType, int rewardId, bool assembled, std::vector<int> villageIds);

    // The reward value; experience rewards (type 4) with the bonus.
    float GetRewardValue() const;

    int id;
    int chestImageNumber;
    int boardType;
    int museumOrder;
    std::string nameKey;
    std::vector<std::string> itemFrames;
    std::vector<int> itemZOrders;
    int rewardType;
    int rewardId;
    float rewardValue;
    bool assembled;
    std::vector<int> villageIds;
};
