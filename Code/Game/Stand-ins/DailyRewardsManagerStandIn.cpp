/*
 * Decides when a daily reward is due, counts the days in a row and asks for the popup through an
 * event. Initialize() takes the saved state before Check() works on it. While rewardPending is
 * set, each Check() posts the event again and leaves the day and window alone.
 */
#include "Stand-ins/DailyRewardsManagerStandIn.h"

#include <algorithm>

#include "Data/DailyRewardDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Events/ORVEventDispatcher.h"

void DailyRewardsManagerStandIn::Initialize(uint64_t start, uint64_t end, int day, std::vector<int> taken)
{
    if (initialized)
        return;
    initialized = true;
    windowStart = start;
    windowEnd = end;
    currentDay = day;
    takenAlternativeRewards = std::move(taken);
}

void DailyRewardsManagerStandIn::Check(int64_t now)
{
    // A negative time would otherwise wrap to a huge unsigned value and count as due.
    const uint64_t when = now < 0 ? 0 : static_cast<uint64_t>(now);
    if (!rewardPending && when >= windowStart) {
        // A reward falling due at 1000 sets the window to 87400 to 173800. Once rewardPending is
        // cleared, a check at 90000 adds a day, while one at 200000 starts again at day 0. An end
        // of 0 means no window yet, which also gives day 0.
        const bool inWindow = when <= windowEnd && windowEnd != 0;
        currentDay = inWindow ? currentDay + 1 : 0;
        windowStart = when + 86400;
        windowEnd = when + 2 * 86400;
        rewardPending = true;
    }
    if (rewardPending)
        dispatchEvent(new ORVEvent("Show daily reward popup", kORVEventShowDailyRewardPopup));
}

int DailyRewardsManagerStandIn::GetNextAlternativeReward() const
{
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    if (!store)
        return -1;
    for (const DailyRewardDefinition* reward : store->GetDailyRewardDefinitions()) {
        if (reward->specialPrize == -1)
            continue;
        if (std::find(takenAlternativeRewards.begin(), takenAlternativeRewards.end(), reward->id) ==
            takenAlternativeRewards.end())
            return reward->id;
    }
    return -1;
}
