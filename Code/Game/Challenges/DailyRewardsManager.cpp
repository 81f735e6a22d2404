/*
 * Turns the clock and a saved time window into the offered day of the reward cycle, and remembers
 * which special prizes were given. Loaded state feeds the due check, which picks a day and holds
 * it as pending until the collected event arrives. That event records a special prize if one fell
 * on this day, then opens the next window and reschedules the reminder. Nothing is offered before
 * the state is loaded.
 */
#include "Challenges/DailyRewardsManager.h"

#include <algorithm>
#include <ctime>

#include "Data/DailyRewardDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Events/ORVEventDispatcher.h"
#include "Notifications/SystemNotificationsManager.h"
#include "Profile/Profile.h"
#include "Time/TimeManager.h"

void DailyRewardsManager::Load(uint64_t start, uint64_t end, int day, std::vector<int> taken)
{
    if (initialised)
        return;
    windowStart = start;
    windowEnd = end;
    currentDay = day;
    // The offer starts level with the saved day, so the next check inside the window steps one on
    // from it: in a cycle of 7, a saved 3 is offered as 4.
    offeredDay = day;
    takenAlternativeRewards = std::move(taken);
    initialised = true;
    addEventListener(this, kORVEventDailyRewardCollected);
}

void DailyRewardsManager::Reset()
{
    // With both window ends at zero, a positive clock lies past the window, so a new player's
    // first offer is index 0.
    Load(0, 0, 0, {});
}

void DailyRewardsManager::RegisterEventTypes()
{
    addEventListener(this, kORVEventDailyRewardCollected);
}

bool DailyRewardsManager::HandleEvent(const ORVEvent* event)
{
    if (event && event->GetType() == kORVEventDailyRewardCollected)
        OnDailyRewardCollected();
    return false;
}

void DailyRewardsManager::CheckDailyReward()
{
    if (!initialised)
        return;
    if (rewardPending) {
        dispatchEvent(new ORVEvent("Show daily reward popup", kORVEventShowDailyRewardPopup));
        return;
    }
    const int64_t clock = TimeManager::GetCurrentTime();
    // A negative clock cast to unsigned would become huge and count as long past the window, so it
    // is held at zero, where nothing falls due.
    const uint64_t now = clock < 0 ? 0 : static_cast<uint64_t>(clock);
    if (now <= windowStart)
        return;
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    const std::vector<DailyRewardDefinition*> rewards =
        store ? store->GetDailyRewardDefinitions() : std::vector<DailyRewardDefinition*>();
    if (rewards.empty())
        return;
    if (now < windowEnd) {
        const int cycle = rewards.back()->day;
        // The last record's day serves as the cycle length: with 30, index 28 goes to 29 and index
        // 29 wraps to 0. Zero is split off because a remainder by zero is undefined.
        offeredDay = cycle == 0 ? offeredDay + 1 : (offeredDay + 1) % cycle;
        // A cycle length that leaves no day (a broken table) starts over.
        if (offeredDay < 0)
            offeredDay = 0;
    } else {
        offeredDay = 0;
    }
    rewardPending = true;
    dispatchEvent(new ORVEvent("Show daily reward popup", kORVEventShowDailyRewardPopup));
}

bool DailyRewardsManager::IsAlternativeRewardTaken(int id) const
{
    return std::find(takenAlternativeRewards.begin(), takenAlternativeRewards.end(), id) !=
           takenAlternativeRewards.end();
}

int DailyRewardsManager::GetNextAlternativeReward() const
{
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    if (!store)
        return -1;
    for (const DailyRewardDefinition* reward : store->GetDailyRewardDefinitions())
        if (reward->specialPrize != -1 && !IsAlternativeRewardTaken(reward->id))
            return reward->id;
    return -1;
}

void DailyRewardsManager::MarkAlternativeRewardsOfUnlockedPuzzles()
{
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    const Profile* profile = Profile::getInstance();
    if (!store || !profile)
        return;
    for (const auto& [id, reward] : store->GetDailyRewards())
        if (reward->specialPrize != -1 && profile->IsPuzzleUnlocked(reward->specialPrize))
            takenAlternativeRewards.push_back(id);
}

void DailyRewardsManager::OnDailyRewardCollected()
{
    // A collect with nothing pending (a second tap, a stray event) pays no
    // second reward and does not move the window.
    if (!rewardPending)
        return;
    const int alternative = GetNextAlternativeReward();
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    const DailyRewardDefinition* reward = store ? store->GetDailyRewardDefinition(alternative) : nullptr;
    // Record days count from 1 and offered ones from 0, so index 4 matches day 5. If the next
    // untaken prize sits on day 10, collecting day 5 marks nothing.
    if (reward && reward->day == offeredDay + 1 && reward->specialPrize != -1 && !IsAlternativeRewardTaken(alternative))
        takenAlternativeRewards.push_back(alternative);
    StartNextWindow();
}

void DailyRewardsManager::StartNextWindow()
{
    rewardPending = false;
    currentDay = offeredDay;
    const std::time_t now = static_cast<std::time_t>(TimeManager::GetCurrentTime());
    std::tm local{};
    localtime_r(&now, &local);
    // mktime carries an overflowing day into the next month, so January 32 becomes February 1, and
    // -1 lets it work out daylight saving. Collecting on a Monday at 15:00 normally gives a window
    // from Tuesday 00:01 to Wednesday 00:01 local time.
    local.tm_mday += 1;
    local.tm_hour = 0;
    local.tm_min = 1;
    local.tm_sec = 0;
    local.tm_isdst = -1;
    const int64_t start = static_cast<int64_t>(std::mktime(&local));
    windowStart = start < 0 ? 0 : static_cast<uint64_t>(start);
    windowEnd = windowStart + 86400;
    if (SystemNotificationsManager* notifications = SystemNotificationsManager::getInstance()) {
        notifications->cancelLocalNotification(SystemNotificationsManager::kDailyRewardTag);
        notifications->tryToScheduleDailyRewardNotification(
            static_cast<long>(SystemNotificationsManager::DailyRewardNotificationTime(TimeManager::GetCurrentTime())),
            SystemNotificationsManager::kDailyRewardTag, true);
    }
}
