/*
 * Holds one profile instance that exists between create and destroy, and answers lookups from its
 * plain maps and sets. Ids without an entry read as zero or an empty map.
 */
#include "Stand-ins/ProfileStandIn.h"

namespace {
ProfileStandIn* s_instance = nullptr;
} // namespace

ProfileStandIn* ProfileStandIn::getInstance()
{
    return s_instance;
}

void ProfileStandIn::create()
{
    // A second call keeps the existing instance and its values.
    if (!s_instance)
        s_instance = new ProfileStandIn();
}

void ProfileStandIn::destroy()
{
    delete s_instance;
    // Clearing the pointer lets getInstance report null and a later create start afresh.
    s_instance = nullptr;
}

void ProfileStandIn::AddExperienceBonus(double amount)
{
    experienceBonus += amount;
    ++experienceBonusCalls;
}

int ProfileStandIn::GetResearchState(int puzzleId) const
{
    // Uses find because operator[] would insert an entry and cannot be called in a const method.
    const auto it = researchStates.find(puzzleId);
    return it == researchStates.end() ? 0 : it->second;
}

int ProfileStandIn::GetVillageStatus(int villageId) const
{
    const auto it = villageStatuses.find(villageId);
    return it == villageStatuses.end() ? 0 : it->second;
}

std::map<int, int> ProfileStandIn::GetCastleEntities(int landId) const
{
    const auto it = castleEntities.find(landId);
    return it == castleEntities.end() ? std::map<int, int>{} : it->second;
}

int ProfileStandIn::GetEntityAllowance(int entityId) const
{
    const auto it = entityAllowances.find(entityId);
    return it == entityAllowances.end() ? 0 : it->second;
}

void ProfileStandIn::SetEndlessPresetAvailable(int presetId, bool available)
{
    if (available)
        endlessPresets.insert(presetId);
    else
        endlessPresets.erase(presetId);
}

void ProfileStandIn::AddSeenFriends(const std::vector<std::string>& ids)
{
    // Appends without checking, so repeated ids stay in the list.
    seenFriendsList.insert(seenFriendsList.end(), ids.begin(), ids.end());
}
