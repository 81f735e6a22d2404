#include "Data/CastleEntityDefinition.h"

#include "Data/DefinitionsManager.h"
#include "Data/SafeNumbers.h"
#include "Data/TableReader.h"
#include "Stand-ins/ProfileStandIn.h"

int CastleEntityDefinition::GetPrice() const
{
    if (hasFixedPrice)
        return price;
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    const ProfileStandIn* profile = ProfileStandIn::getInstance();
    if (!store || !store->GetLandDefinition(landId))
        return price;
    long long count = 0;
    if (profile) {
        for (const auto& [entityId, owned] : profile->GetCastleEntities(landId)) {
            const CastleEntityDefinition* part = store->GetCastleEntityDefinition(entityId);
            if (part && !part->hasFixedPrice)
                count += owned;
        }
    }
    return ToIntClamped(static_cast<double>(price) + static_cast<double>(store->land_deco_price_rise) * count);
}

void CastleEntityDefinition::SetId(int value)
{
    id = value;
    idText = IdText(value);
}

int CastleEntityDefinition::GetRequiredResourceCount(int resource) const
{
    const auto it = requiredResources.find(resource);
    return it == requiredResources.end() ? 0 : it->second;
}

const std::vector<ActionData>* CastleEntityDefinition::GetVillageActions(int village) const
{
    const auto it = villageActions.find(village);
    return it == villageActions.end() ? nullptr : &it->second;
}
