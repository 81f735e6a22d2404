/*
 * Works out the experience with the profile's bonus on each call.
 */
#include "Data/EntityDefinition.h"

#include "Data/ExperienceBonus.h"

int EntityDefinition::GetExperienceWithBonus() const
{
    return WithExperienceBonus(experience);
}
