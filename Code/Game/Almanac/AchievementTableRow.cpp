/*
 * Makes a friend's trophy row and names the picture for each achievement id.
 */
#include "Almanac/AchievementTableRow.h"

#include <cstdio>

#include "Challenges/AchievementManager.h"
#include "Data/AchievementDefinition.h"

AchievementTableRow* AchievementTableRow::create(ssize_t idx)
{
    auto* row = new AchievementTableRow();
    if (!row->init(idx)) {
        delete row;
        return nullptr;
    }
    row->autorelease();
    return row;
}

std::string AchievementTableRow::FrameOf(int id) const
{
    const AchievementManager* manager = AchievementManager::getInstance();
    const AchievementDefinition* record = manager ? manager->GetAchievementDefinition(id) : nullptr;
    if (!record)
        return {};
    char name[32];
    // The picture depends on the category alone, padded to two digits: category 3 gives
    // "achiev_trophy_03.png", the same for all its achievements.
    std::snprintf(name, sizeof name, "achiev_trophy_%02d.png", record->category);
    return name;
}
