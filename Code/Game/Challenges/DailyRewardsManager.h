#pragma once
// Decides when the daily reward falls due, which day of the cycle is offered
// and which alternative rewards (a puzzle, handed out once per player) were
// taken. The profile owns it and keeps its state in the profile document
// ("DailyRewardWindowStartTime", "DailyRewardWindowEndTime",
// "DailyRewardCurrentDay", "DailyRewardTakenAlternativeRewards"); the daily
// reward popup shows and pays the reward and posts event 313 when taken.
#include <cstdint>
#include <vector>

#include "Events/ORVEventListener.h"

class DailyRewardsManager : public ORVEventListener {
public:
    DailyRewardsManager() = default;

    // The first Load or Reset counts; later ones change nothing.
    void Load(uint64_t start, uint64_t end, int day, std::vector<int> taken);
    void Reset();
    // Posts "Show daily reward popup" (312) when a reward is due or pending.
    void CheckDailyReward();
    bool IsAlternativeRewardTaken(int id) const;
    // The first record (by day) with an alternative reward not yet taken; -1.
    int GetNextAlternativeReward() const;
    void MarkAlternativeRewardsOfUnlockedPuzzles();

    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;

    // Seconds since 1970: the next reward is due after windowStart; from
    // windowEnd on the cycle restarts instead of advancing.
    uint64_t windowStart = 0;
    uint64_t windowEnd = 0;
    // Day index (0-based) of the last reward collected, and of the one offered.
    int currentDay = 0;
    int offeredDay = 0;
    bool initialised = false;
    std::vector<int> takenAlternativeRewards;
    bool rewardPending = false;

private:
    void OnDailyRewardCollected();
    void StartNextWindow();
};
