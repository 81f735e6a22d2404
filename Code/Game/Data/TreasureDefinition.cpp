/*
 * Applies the experience bonus to rewards of type 4 alone.
 */
#include "Data/TreasureDefinition.h"

#include "Data/ExperienceBonus.h"

int TreasureDefinition::GetRewardAmount() const
{
    return rewardType == 4 ? WithExperienceBonus(amount) : amount;
}
