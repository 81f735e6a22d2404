/*
 * Prices a castle part and answers lookups of its resources and village actions. GetPrice needs
 * the definitions store and the land's save; without the store or the land it returns the base
 * price.
 */
#include "Data/CastleEntityDefinition.h"

#include "Data/DefinitionsManager.h"
#include "Data/LandDefinition.h"
#include "Data/SafeNumbers.h"
#include "Data/TableReader.h"

int CastleEntityDefinition::GetPrice() const
{
    if (hasFixedPrice)
        return price;
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    const LandDefinition* land = store ? store->GetLandDefinition(landId) : nullptr;
    if (!land)
        return price;
    // The land's own save holds how many of each castle entity stand on it.
    long long count = 0;
    if (land->Save) {
        for (const auto& [entityId, owned] : land->Save->DecorsCounts) {
            const CastleEntityDefinition* part = store->GetCastleEntityDefinition(entityId);
            // Fixed-price parts do not push the price up. With price 100, a rise of 20 and three
            // other parts owned, the result is 160.
            if (part && !part->hasFixedPrice)
                count += owned;
        }
    }
    return ToIntClamped(static_cast<double>(price) + static_cast<double>(store->land_deco_price_rise) * count);
}

// Keeps idText in step with id, since remote configuration keys are built from the text.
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
