#pragma once
// StandIn for the daily-rewards manager (challenges and quests, a later
// issue): only what the profile owns and asks of it. Its state is saved
// inside the profile document; the check posts "Show daily reward popup" by
// the rules the profile relies on. Replace with DailyRewardsManager.
#include <cstdint>
#include <vector>

class DailyRewardsManagerStandIn {
public:
    // Takes saved values; only the first initialisation or reset counts.
    void Initialize(uint64_t windowStart, uint64_t windowEnd, int currentDay, std::vector<int> taken);
    void Reset() { Initialize(0, 0, 0, {}); }
    void ApplyFixVersion1_4_0_1() { ++fixCalls; }
    // Posts kORVEventShowDailyRewardPopup when a reward is due at `now`
    // (seconds since 1970).
    void Check(int64_t now);
    // The first daily-reward record with an alternative prize not yet taken;
    // -1 when none.
    int GetNextAlternativeReward() const;

    bool initialized = false;
    uint64_t windowStart = 0;
    uint64_t windowEnd = 0;
    int currentDay = 0;
    bool rewardPending = false;
    int fixCalls = 0;
    std::vector<int> takenAlternativeRewards;
};
