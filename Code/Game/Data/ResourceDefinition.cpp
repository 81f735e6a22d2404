#include "Data/ResourceDefinition.h"

#include <algorithm>
#include <cmath>

#include "Data/DefinitionsManager.h"
#include "Data/ExperienceBonus.h"
#include "Data/PuzzleDefinition.h"

int ResourceDefinition::GetSourcePuzzleId() const
{
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    const PuzzleDefinition* puzzle = store ? store->GetActivePuzzleOfGroup(sourcePuzzleGroupId) : nullptr;
    return puzzle ? puzzle->id : 0;
}

int ResourceDefinition::GetExperienceWithBonus() const
{
    return WithExperienceBonus(experiencePerUnit);
}

void ResourceDefinition::RecoverMarketPrice()
{
    marketPrice = std::min(marketPrice + priceRecoveryPerMove, static_cast<float>(maxMarketPrice));
    shownMarketPrice = std::max(shownMarketPrice, static_cast<int>(std::floor(marketPrice)));
    shownMarketPrice = std::clamp(shownMarketPrice, 0, std::max(0, maxMarketPrice));
}

void ResourceDefinition::LowerMarketPriceAfterSale()
{
    marketPrice = std::max(0.0f, marketPrice - priceDropPerSale);
    shownMarketPrice = std::min(shownMarketPrice, static_cast<int>(std::ceil(marketPrice)));
    shownMarketPrice = std::clamp(shownMarketPrice, 0, std::max(0, maxMarketPrice));
}

int ResourceDefinition::GetSaleValue(int count) const
{
    if (count < 1)
        return 0;
    int value = shownMarketPrice;
    int running = shownMarketPrice;
    if (count == 1 || !(marketPrice > 0.0f))
        return value;
    for (int k = 1; k < count; ++k) {
        const float price = marketPrice - static_cast<float>(k) * priceDropPerSale;
        if (!(price > 0.0f))
            break;
        running = std::min(running, static_cast<int>(std::ceil(std::max(price, 0.0f))));
        value += running;
    }
    return value;
}
