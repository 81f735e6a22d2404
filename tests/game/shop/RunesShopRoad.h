#pragma once
// The in-app shop as the player reaches it from a village: the top bar's
// runes "+" opens it on its runes tab, where the rune pack's tile has its
// price button. The player can buy (the in-app unlock built) and has had
// runes.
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
#include "game/support/SecondVillageRoad.h"
#include "kiln/2d/MenuItem.h"

namespace gametest {

class RunesShopRoad : public SecondVillageRoad {
protected:
    static constexpr int kInAppShopPopup = 10;
    static constexpr int kRunesTab = 1;
    static constexpr int kRunePackId = 1;

    void onMenuShown() override { bringRunes(Profile::getInstance()); }
    static void bringRunes(Profile* profile)
    {
        profile->InAppsUnlocked = true;
        profile->RunesUnlocked = true;
        profile->Runes = 3;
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

    // The runes "+" of the village's top bar, once the offers a returning
    // player is shown and the notices have gone; null (a failure added)
    // when it does not show or takes no touch.
    kiln::MenuItemSprite* runesPlus(VillageScene* village)
    {
        closeTheOffers(village);
        letNoticesPass();
        EXPECT_EQ(village->GetTopPopup(), nullptr) << noticeState(village);
        TopBar* bar = village->GetTopBar();
        kiln::MenuItemSprite* plus = bar ? bar->GetRunesPlus() : nullptr;
        if (!plus || !bar->GetRunesGroup()->isVisible() || !plus->isVisible() || !plus->isEnabled()) {
            ADD_FAILURE() << "the top bar shows its runes \"+\", enabled: group " << bar->GetRunesGroup()->isVisible()
                          << " plus " << (plus && plus->isVisible()) << " enabled " << (plus && plus->isEnabled())
                          << " in-apps " << Profile::getInstance()->InAppsUnlocked << " runes "
                          << Profile::getInstance()->RunesUnlocked;
            return nullptr;
        }
        return plus;
    }

    // The shop open on the scene, or null.
    static InAppsPopup* inAppShop(VillageScene* village)
    {
        return dynamic_cast<InAppsPopup*>(village->FindPopup(kInAppShopPopup));
    }

    // The rune pack's tile in the open shop, or null.
    static InAppTableCell* runePackCell(InAppsPopup* shop)
    {
        return shop && shop->GetTabView() ? shop->GetTabView()->GetCell(runePack()) : nullptr;
    }
};

} // namespace gametest
