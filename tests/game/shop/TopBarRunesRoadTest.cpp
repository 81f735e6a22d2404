// The top bar's runes "+" in the second village, reached from the main menu
// by Continue: for a player who has had runes it opens the in-app shop on
// its runes tab, and the shop's close button closes it. A player who never
// had a rune has no runes counter on the bar, so no "+" to tap (its button
// keeps its own flags while its counter is hidden: a tap where it would
// stand opens nothing).
#include <gtest/gtest.h>

#include "RunesShopRoad.h"
#include "UI/MWButton.h"

namespace {

class TopBarRunesRoadTest : public gametest::RunesShopRoad {};

TEST_F(TopBarRunesRoadTest, ThePlusOpensTheShopOnItsRunesTab)
{
    VillageScene* village = reachTheSecondVillage(bringRunes);
    ASSERT_NE(village, nullptr);
    ASSERT_EQ(village->GetVillageDefinition()->GetId(), kSecondVillage);
    kiln::MenuItemSprite* plus = runesPlus(village);
    ASSERT_NE(plus, nullptr);
    tap(plus);
    runFor(1.0);
    InAppsPopup* shop = inAppShop(village);
    ASSERT_NE(shop, nullptr) << "the plus opens the in-app shop (" << noticeState(village) << ")";
    EXPECT_EQ(shop->GetTab(), kRunesTab);
    EXPECT_NE(runePackCell(shop), nullptr) << "the rune pack is on offer";
    tap(shop->GetCloseButton());
    runFor(1.0);
    EXPECT_EQ(inAppShop(village), nullptr);
}

TEST_F(TopBarRunesRoadTest, APlayerWhoNeverHadARuneHasNoRunesCounterAndNoPlusToTap)
{
    VillageScene* village = reachTheSecondVillage([](Profile* profile) {
        profile->InAppsUnlocked = true;
        profile->RunesUnlocked = false;
        profile->Runes = 0;
    });
    ASSERT_NE(village, nullptr);
    closeTheOffers(village);
    letNoticesPass();
    TopBar* bar = village->GetTopBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->GetRunesGroup()->isVisible()) << "no runes counter";
    tap(bar->GetRunesPlus());
    runFor(1.0);
    EXPECT_EQ(inAppShop(village), nullptr) << "nothing shows there to tap";
}

} // namespace
