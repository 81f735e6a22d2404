/*
 * Owns achievement records in a map by id and offers three groupings of plain pointers into it.
 * Records are added first, then BuildAchievementLists fills the groupings, which stay as they are
 * until it is called again or Clear() empties them.
 */
#include "Stand-ins/AchievementManagerStandIn.h"

#include <limits>

namespace {
AchievementManagerStandIn* s_instance = nullptr;
} // namespace

AchievementManagerStandIn* AchievementManagerStandIn::getInstance()
{
    return s_instance;
}

void AchievementManagerStandIn::create()
{
    if (!s_instance)
        s_instance = new AchievementManagerStandIn();
}

void AchievementManagerStandIn::destroy()
{
    delete s_instance;
    s_instance = nullptr;
}

bool AchievementManagerStandIn::AddAchievement(AchievementDefinition* achievement)
{
    // Ownership is taken before any check, so a refused record is deleted on return and the caller
    // must not use its pointer again.
    std::unique_ptr<AchievementDefinition> owned(achievement);
    if (!achievement || mAchievements.count(achievement->id))
        return false;
    mAchievements.emplace(achievement->id, std::move(owned));
    return true;
}

// Rebuilds from scratch, so repeated calls make no duplicates. Each record goes into byType and
// into exactly one of the other two; within a list, records are in ascending id order because the
// map is walked in that order.
void AchievementManagerStandIn::BuildAchievementLists()
{
    byType.clear();
    badgesByGroup.clear();
    byCategory.clear();
    for (const auto& [id, record] : mAchievements) {
        byType[record->type].push_back(record.get());
        if (record->badge)
            badgesByGroup[record->badgeGroup].push_back(record.get());
        else
            byCategory[record->category].push_back(record.get());
    }
}

AchievementDefinition* AchievementManagerStandIn::GetAchievement(int id) const
{
    const auto it = mAchievements.find(id);
    return it == mAchievements.end() ? nullptr : it->second.get();
}

void AchievementManagerStandIn::ResetAchievementsProgress(int type, int parameter, bool alsoHighscore)
{
    for (const auto& [id, record] : mAchievements) {
        if (record->type != type || record->IsDone)
            continue;
        // With parameter 7, an unfinished record of the type with parameter 8 keeps its score;
        // with INT_MIN both are reset.
        if (parameter != std::numeric_limits<int>::min() && record->parameter != parameter)
            continue;
        record->CurrentScore = 0;
        if (alsoHighscore)
            record->Highscore = 0;
    }
}

void AchievementManagerStandIn::Clear()
{
    byType.clear();
    badgesByGroup.clear();
    byCategory.clear();
    mAchievements.clear();
}
