/*
 * Shared rules for ownable things: matching slot variants, scaling bonus time, keeping id lists
 * free of repeats, and resolving paint colours through DefinitionsManager.
 */
#include "Data/BaseEntity.h"

#include <algorithm>

#include "Data/ColorDefinition.h"
#include "Data/DefinitionsManager.h"

float BaseEntity::GetBonusTime(int divisor) const
{
    if (divisor == 0)
        return 0.0f;
    return static_cast<float>(bonusTime) / static_cast<float>(divisor);
}

bool BaseEntity::AcceptsSlotVariant(int variant) const
{
    // An entity without variants fits only a request for -1; one with variants {2, 5} fits 2 or 5
    // and refuses -1.
    if (slotVariants.empty())
        return variant == -1;
    return std::find(slotVariants.begin(), slotVariants.end(), variant) != slotVariants.end();
}

namespace {
kiln::Color3B colourOf(int colorId, int defaultSlot, kiln::Color3B fallback)
{
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    if (!store)
        return fallback;
    // The id -1 means unpainted and takes the slot's default; a missing record ends in the
    // caller's fallback.
    const ColorDefinition* record =
        colorId == -1 ? store->GetDefaultColor(defaultSlot) : store->GetColorDefinition(colorId);
    return record ? record->color : fallback;
}
} // namespace

kiln::Color3B BaseEntity::GetPrimaryColor() const
{
    return colourOf(primaryColorId, 2, kiln::Color3B(169, 40, 8));
}

kiln::Color3B BaseEntity::GetSecondaryColor() const
{
    return colourOf(secondaryColorId, 1, kiln::Color3B(255, 213, 179));
}

void BaseEntity::addOnce(std::vector<int>& list, int value)
{
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}
