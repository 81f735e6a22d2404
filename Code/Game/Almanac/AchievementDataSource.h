#pragma once
// The list of a friend's achievements: the trophies, five to a row.
#include "Almanac/AlmanacSlotDataSource.h"

class AchievementDataSource : public AlmanacSlotDataSource {
public:
    explicit AchievementDataSource(std::vector<int> achievementIds) : AlmanacSlotDataSource(std::move(achievementIds)) {}
    const std::vector<int>& GetAchievementIds() const { return GetIds(); }

protected:
    AlmanacSlotRow* CreateRow(ssize_t idx) override;
};
