/*
 * Supplies the trophy row for an index of the list.
 */
#include "Almanac/AchievementDataSource.h"

#include "Almanac/AchievementTableRow.h"

AlmanacSlotRow* AchievementDataSource::CreateRow(ssize_t idx)
{
    return AchievementTableRow::create(idx);
}
