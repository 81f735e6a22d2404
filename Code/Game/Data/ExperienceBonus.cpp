/*
 * Adds the current profile's bonus to a value; the two overloads take the same steps and differ in
 * how they form the sum.
 */
#include "Data/ExperienceBonus.h"

#include <cmath>

#include "Data/SafeNumbers.h"
#include "Profile/Profile.h"

int WithExperienceBonus(int value)
{
    const Profile* profile = Profile::getInstance();
    if (!profile)
        return value;
    const double product = static_cast<double>(value) * profile->GetExperienceBonus(true);
    const float narrowed = static_cast<float>(product);
    // A NaN or a product beyond float range drops the bonus.
    if (!std::isfinite(narrowed))
        return value;
    // With value 10 and bonus 0.25, 2.5 rounds up to 3, giving 13.
    return ToIntClamped(static_cast<double>(value) + std::ceil(static_cast<double>(narrowed)));
}

float WithExperienceBonus(float value)
{
    const Profile* profile = Profile::getInstance();
    if (!profile)
        return value;
    const double product = static_cast<double>(value) * profile->GetExperienceBonus(true);
    const float narrowed = static_cast<float>(product);
    if (!std::isfinite(narrowed))
        return value;
    // This sum stays in float and is not clamped.
    return value + std::ceil(narrowed);
}
