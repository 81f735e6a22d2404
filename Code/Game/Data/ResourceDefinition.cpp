/*
 * Links a resource to the active puzzle of its source group and moves its market price. The exact
 * price is a float and the shown one a whole number: sales lower the first and round up, moves
 * raise it and round down, so the shown price changes only once a whole step is passed.
 */
#include "Data/ResourceDefinition.h"

#include <algorithm>
#include <cmath>

#include "Data/DefinitionsManager.h"
#include "Data/ExperienceBonus.h"
#include "Data/PuzzleDefinition.h"
#include "Data/SafeNumbers.h"
#include "Village/InventoryPanelSheet.h"

const std::string& ResourceDefinition::IconFrameName() const
{
    LoadInventoryPanelSheet();
    return iconName;
}

int ResourceDefinition::GetSourcePuzzleId() const
{
    const PuzzleDefinition* puzzle = GetSourcePuzzle();
    return puzzle ? puzzle->id : 0;
}

PuzzleDefinition* ResourceDefinition::GetSourcePuzzle() const
{
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    return store ? store->GetActivePuzzleOfGroup(sourcePuzzleGroupId) : nullptr;
}

int ResourceDefinition::GetExperienceWithBonus() const
{
    return WithExperienceBonus(experiencePerUnit);
}

void ResourceDefinition::RecoverMarketPrice()
{
    marketPrice = std::min(marketPrice + priceRecoveryPerMove, static_cast<float>(maxMarketPrice));
    // The max keeps a recovery from lowering the shown price: with 9.6 exact and 10 shown, the
    // floor is 9 and 10 stays.
    shownMarketPrice = std::max(shownMarketPrice, ToIntClamped(std::floor(static_cast<double>(marketPrice))));
    shownMarketPrice = std::clamp(shownMarketPrice, 0, std::max(0, maxMarketPrice));
}

void ResourceDefinition::LowerMarketPriceAfterSale()
{
    marketPrice = std::max(0.0f, marketPrice - priceDropPerSale);
    shownMarketPrice = std::min(shownMarketPrice, ToIntClamped(std::ceil(static_cast<double>(marketPrice))));
    shownMarketPrice = std::clamp(shownMarketPrice, 0, std::max(0, maxMarketPrice));
}

int ResourceDefinition::GetSaleValue(int count) const
{
    if (count < 1)
        return 0;
    long long value = shownMarketPrice;
    int running = shownMarketPrice;
    if (count == 1 || !(marketPrice > 0.0f))
        return shownMarketPrice;
    // Plays the sales through without changing the stored prices. At price 10 with a drop of 0.5,
    // three units bring 10, 10 (9.5 rounded up) and 9, so 29. Units past a price of 0 add nothing.
    for (int k = 1; k < count; ++k) {
        const double price = static_cast<double>(marketPrice) - static_cast<double>(k) * priceDropPerSale;
        if (!(price > 0.0))
            break;
        running = std::min(running, ToIntClamped(std::ceil(price)));
        value += running;
    }
    return ToIntClamped(static_cast<double>(value));
}
