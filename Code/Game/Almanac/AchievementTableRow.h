#pragma once
// One row of a friend's achievements: five trophy slots, each tagged with the
// achievement it shows; ids this game does not know take no slot.
#include "Almanac/AlmanacSlotRow.h"

class AchievementTableRow : public AlmanacSlotRow {
public:
    static AchievementTableRow* create(ssize_t idx);
    void SetAchievements(const std::vector<int>& ids) { SetIds(ids); }
    int GetAchievementIdAt(const kiln::Vec2& pointInRow) const { return GetIdAt(pointInRow); }
    kiln::Vec2 GetAchievementCenterAt(const kiln::Vec2& pointInRow) const { return GetCenterAt(pointInRow); }

protected:
    std::string FrameOf(int id) const override;
};
