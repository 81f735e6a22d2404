/*
 * Sets up a map slot, with paint colours looked up in the definitions or taken from fixed
 * fallbacks, and copies a slot without the node that stands on it.
 */
#include "Village/MapSlotDefinition.h"

#include "Data/ColorDefinition.h"
#include "Data/DefinitionsManager.h"

namespace {

// Default 2 is the primary paint colour, default 1 the secondary.
kiln::Color3B defaultColor(int slot, const kiln::Color3B& fallback)
{
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const ColorDefinition* color = definitions ? definitions->GetDefaultColor(slot) : nullptr;
    return color ? color->color : fallback;
}

} // namespace

MapSlotDefinition::MapSlotDefinition(int id_, int spotType_, int removeGroupId_, int unlockGroupId_,
                                     int unlocksGroupId_, const kiln::Vec2& position_, float rotation_)
    : position(position_), rotation(rotation_), id(id_), spotType(spotType_), removeGroupId(removeGroupId_),
      unlockGroupId(unlockGroupId_), unlocksGroupId(unlocksGroupId_), unlocked(unlockGroupId_ == -1),
      primaryColor(defaultColor(2, kiln::Color3B(169, 40, 8))),
      secondaryColor(defaultColor(1, kiln::Color3B(255, 213, 179)))
{
}

std::unique_ptr<MapSlotDefinition> MapSlotDefinition::Clone() const
{
    auto copy = std::make_unique<MapSlotDefinition>(*this);
    // The copy constructor has copied the raw pointer as well. That node belongs to the map, so
    // the copy must not keep pointing at it.
    copy->graphics = nullptr;
    return copy;
}
