#pragma once
// The village portal on the shop's road: bought in the first village's
// buildings shop and placed on its spot, its map icon tapped to open the
// portal's shop of a worker and the village's tools booster.
#include <string>

#include "Board/BonusDrop.h"
#include "Data/BoosterDefinition.h"
#include "Data/VillageDefinition.h"
#include "Kingdom/PortalPopup.h"
#include "kiln/2d/Label.h"
#include "game/support/SecondVillageRoad.h"

namespace gametest {

class PortalRoad : public SecondVillageRoad {
protected:
    static constexpr int kPortal = 17;
    static constexpr int kPortalSlot = 14;
    static constexpr int kFreeWorkers = 31;

    // A new player's first village with the portal bought and built on its
    // spot.
    VillageScene* buildThePortal()
    {
        VillageScene* village = reachTheFirstVillage();
        if (!village)
            return nullptr;
        const EntityDefinition* portal = shopEntity(kPortal);
        EXPECT_NE(portal, nullptr);
        if (!portal)
            return nullptr;
        // Its gold brought by the farm.
        EXPECT_EQ(portal->priceCurrency, CurrencyGold);
        if (!earnTheGoldFor(village, portal->GetPrice()))
            return nullptr;
        buyBuilding(village, kPortal);
        MapSlotDefinition* slot = village->GetLayout().GetSlot(kPortalSlot);
        EXPECT_NE(slot, nullptr);
        if (!slot)
            return nullptr;
        tapSlot(village, slot);
        tapSlot(village, slot);
        runFor(3.0);
        letTheRewardPass(village);
        EXPECT_EQ(slot->GetCurrentEntityId(), kPortal) << "the portal stands on its spot";
        return village;
    }

    // The same, played again after a restart: a village rolls its portal's
    // booster among the villages already started, so the first one gets
    // its booster when it is loaded again.
    VillageScene* buildThePortalAndComeBack()
    {
        if (!buildThePortal())
            return nullptr;
        VillageScene* village = continueIntoTheVillage();
        if (village)
            letTheRewardPass(village);
        return village;
    }

    // The portal's icon on the map, tapped.
    PortalPopup* openPortal(VillageScene* village)
    {
        kiln::MenuItemSprite* icon = village->GetMapIcon(VillageScene::kPortalIconTag);
        EXPECT_NE(icon, nullptr) << "the portal carries its icon";
        if (!icon)
            return nullptr;
        dragUntilShown(icon);
        tap(icon);
        runFor(0.6);
        return dynamic_cast<PortalPopup*>(village->FindPopup(PortalPopup::kPopupType));
    }

    static std::string priceShown(MWButton* button)
    {
        return button && button->GetNormalLabel() ? button->GetNormalLabel()->getString() : std::string("no price");
    }

    // The balance set to exactly this much.
    static void setBalance(int currency, int amount)
    {
        Profile* profile = Profile::getInstance();
        profile->AddCurrency(currency, amount - profile->GetCurrencyAmount(currency), "test");
        ASSERT_EQ(profile->GetCurrencyAmount(currency), amount);
    }

    static int freeWorkerDrops(VillageDefinition* village)
    {
        int count = 0;
        for (const BonusDropData* drop : village->GetBonusDrops())
            if (drop && drop->type == kBonusDropResource && drop->additionalParameter == kFreeWorkers)
                count += drop->count;
        return count;
    }
};

} // namespace gametest
