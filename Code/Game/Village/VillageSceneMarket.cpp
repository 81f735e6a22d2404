// The village scene's side of the shop's resource market: buying, selling
// and sending to the castle.
#include "Village/VillageScene.h"

#include <algorithm>
#include <string>

#include "Ads/FuseboxxHelper.h"
#include "Ads/FuseboxxVariableData.h"
#include "Data/ResourceDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Profile/Profile.h"
#include "UI/TopBar.h"
#include "kiln/base/Log.h"

void VillageScene::BuyMarketResource(ResourceDefinition* resource)
{
    Profile* profile = Profile::getInstance();
    // A price of zero or less counts as not for sale, which also keeps a zero or negative amount
    // from reaching the spending call below.
    if (!resource || !profile || !mpVillage || !mpVillage->resourceBuyingAllowed || resource->maxMarketPrice <= 0) {
        kiln::log("VillageScene: market purchase of %d refused, the market does not sell it",
                  resource ? resource->GetId() : -1);
        return;
    }
    // Buying costs maxMarketPrice, while selling pays shownMarketPrice. With 50 and 40 in those
    // fields, a unit bought and sold at once loses 10 gold.
    const int price = resource->maxMarketPrice;
    // A tap that came after the balance ran short buys nothing.
    if (!profile->SpendCurrency(CurrencyGold, price, "resource market")) {
        kiln::log("VillageScene: market purchase of %d refused, %d gold is not covered", resource->GetId(), price);
        return;
    }
    if (TopBar* bar = GetTopBar())
        bar->Refresh(TopBar::kCoinsElement, true);
    mpVillage->AddResource(resource->GetId(), 1, true);
    // One tap buys one unit, so the event reports a quantity of 1; a sale sends the same event
    // with -1.
    dispatchEvent(new ORVEvent("ResourceGathered", kORVEventResourceGathered, new ActionIntIntData(resource->GetId(), 1)));
    // The purchase is logged twice, by resource name and by village, and each entry gets its own
    // data object.
    FuseboxxHelper::Log("Resource bought", "Resource name", resource->name, 17, new FuseboxxResourceBoughtData{price});
    FuseboxxHelper::Log("Resource bought", "Village ID", std::to_string(mpVillage->GetId()), 17,
                        new FuseboxxResourceBoughtData{price});
    SaveShopPurchase();
}

void VillageScene::SellMarketResource(ResourceDefinition* resource)
{
    Profile* profile = Profile::getInstance();
    if (!resource || !profile || !mpVillage || !mpVillage->resourceSellingAllowed)
        return;
    // Read once before LowerMarketPriceAfterSale runs, so the gold paid and the amounts logged
    // agree. With a shown price of 40, this sale pays and logs 40 whatever the price becomes
    // afterwards.
    const int value = resource->shownMarketPrice;
    // Nothing is paid for a unit the village no longer holds, nor for nothing.
    if (mpVillage->GetResourceQuantity(resource->GetId()) < 1 || value < 1) {
        kiln::log("VillageScene: market sale of %d refused, nothing to sell or no price", resource->GetId());
        return;
    }
    profile->AddGold(value, "resource market");
    if (TopBar* bar = GetTopBar())
        bar->Refresh(TopBar::kCoinsElement, true);
    FuseboxxHelper::Log("Resource sold", "Resource name", resource->name, 18, new FuseboxxResourceSoldData{value});
    FuseboxxHelper::Log("Resource sold", "Village ID", std::to_string(mpVillage->GetId()), 18,
                        new FuseboxxResourceSoldData{value});
    FuseboxxHelper::Log("Currency gained", "Currency type", FuseboxxHelper::GetCurrencyName(CurrencyGold), 41,
                        FuseboxxCurrencyGainedData::ForSource(FuseboxxCurrencyGainedData::kResourceSold, value));
    // The check above found at least one unit, so taking one leaves zero or more.
    mpVillage->AddResource(resource->GetId(), -1, true);
    resource->LowerMarketPriceAfterSale();
    dispatchEvent(new ORVEvent("ResourceGathered", kORVEventResourceGathered, new ActionIntIntData(resource->GetId(), -1)));
    SaveShopPurchase();
}

void VillageScene::SendResourceToCastle(ResourceDefinition* resource)
{
    Profile* profile = Profile::getInstance();
    // Without a next kingdom building there is nothing to deliver to, and the call ends quietly.
    if (!resource || !profile || !profile->NextKingdomBuilding || !mpVillage)
        return;
    const int id = resource->GetId();
    // The smaller of need and stock is sent. If 30 are needed and 12 are held, 12 go; if 5 are
    // needed and 12 are held, 5 go and 7 stay.
    const int sent = std::min(profile->GetCastleResourceStillNeeded(id), mpVillage->GetResourceQuantity(id));
    // A second delivery finds the castle served (or the stock empty): no
    // gathering is reported for nothing.
    if (sent <= 0) {
        kiln::log("VillageScene: nothing of %d to send to the castle", id);
        return;
    }
    // The same amount enters the kingdom and leaves the village, so no units appear or vanish, and
    // the save after both lines records the two sides together.
    profile->AddKingdomResource(id, sent, true);
    mpVillage->AddResource(id, -sent, true);
    SaveShopPurchase();
    dispatchEvent(new ORVEvent("ResourceGathered", kORVEventResourceGathered, new ActionIntIntData(id, -1)));
}
