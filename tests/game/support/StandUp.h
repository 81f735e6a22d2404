#pragma once
// A building put up in the village as the village's own buildings go up:
// on a free slot that fits it, an open one first, else one still behind
// the village's growth.
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/VillageDefinition.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageScene.h"

namespace gametest {

// False when the entity is unknown or no free slot fits it; `settle` runs
// the time the building needs to stand.
template <typename Settle>
inline bool standUp(VillageScene* village, int entityId, Settle settle)
{
    EntityDefinition* entity = DefinitionsManager::getInstance()->GetEntityDefinition(entityId);
    if (!village || !entity)
        return false;
    for (bool open : {true, false})
        for (auto& [id, slot] : village->GetLayout().slots)
            if (slot->unlocked == open && slot->IsFree() && slot->spotType == entity->slotType) {
                village->BuildEntity(slot.get(), entity, true, false);
                settle();
                return village->GetVillageDefinition()->GetEntityCount(entityId) >= 1;
            }
    return false;
}

} // namespace gametest
