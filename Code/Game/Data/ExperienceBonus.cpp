#include "Data/ExperienceBonus.h"

#include <cmath>

#include "Stand-ins/ProfileStandIn.h"

int WithExperienceBonus(int value)
{
    const ProfileStandIn* profile = ProfileStandIn::getInstance();
    if (!profile)
        return value;
    const double product = static_cast<double>(value) * profile->GetExperienceBonus(true);
    const float narrowed = static_cast<float>(product);
    if (!std::isfinite(narrowed))
        return value;
    return value + static_cast<int>(std::ceil(narrowed));
}

float WithExperienceBonus(float value)
{
    const ProfileStandIn* profile = ProfileStandIn::getInstance();
    if (!profile)
        return value;
    const double product = static_cast<double>(value) * profile->GetExperienceBonus(true);
    const float narrowed = static_cast<float>(product);
    if (!std::isfinite(narrowed))
        return value;
    return value + std::ceil(narrowed);
}
