#pragma once
// The in-app shop as the player reaches it from a village: the top bar's
// runes "+" opens it on its runes tab, where the rune pack's tile has its
// price button. A player who reaches the second village can buy there (the
// shop opens in every village after the first) and has had runes (the first
// village's levels bring them).
#include <gtest/gtest.h>

#include "Data/DefinitionsManager.h"
#include "Data/InAppDefinition.h"
#include "InAppShop/InAppTableCell.h"
#include "InAppShop/InAppsPopup.h"
#include "InAppShop/InAppsTab.h"
#include "UI/MWScaleBar.h"
#include "Profile/Profile.h"
#include "UI/TopBar.h"
#include "Village/VillageScene.h"
#include "InApp/IAPHelper.h"
#include "game/support/ForgetTheStore.h"
#include "game/support/SecondVillageRoad.h"
#include "kiln/2d/MenuItem.h"

namespace gametest {

class RunesShopRoad : public SecondVillageRoad {
protected:
    static constexpr int kRunesTab = 1;
    static constexpr int kRunePackId = 1;

    // Each test's player comes with a store account of their own.
    void SetUp() override
    {
        SecondVillageRoad::SetUp();
        gametest::forgetTheStore();
    }
    void TearDown() override
    {
        SecondVillageRoad::TearDown();
        gametest::forgetTheStore();
    }
    static host::StoreSimulation& store() { return IAPHelper::getInstance()->store(); }

    // The second village as the road reaches it, with what the player
    // brings there checked: the shop open and runes had.
    VillageScene* reachTheSecondVillageWithRunes()
    {
        VillageScene* village = reachTheSecondVillage();
        if (Profile* profile = Profile::getInstance()) {
            EXPECT_TRUE(profile->InAppsUnlocked) << "the second village opens the in-app shop";
            EXPECT_TRUE(profile->RunesUnlocked) << "the first village's levels brought runes";
        }
        return village;
    }

    static InAppDefinition* runePack()
    {
        DefinitionsManager* definitions = DefinitionsManager::getInstance();
        return definitions ? definitions->GetInAppDefinition(kRunePackId) : nullptr;
    }
    static int runesInThePack()
    {
        int runes = 0;
        for (const InAppReward& reward : runePack()->param1)
            if (reward.kind == 1 && reward.type == 2)
                runes += reward.value;
        return runes;
    }

    // The rune pack's tile in the open shop, or null.
    static InAppTableCell* runePackCell(InAppsPopup* shop)
    {
        return shop && shop->GetTabView() ? shop->GetTabView()->GetCell(runePack()) : nullptr;
    }
};

} // namespace gametest
