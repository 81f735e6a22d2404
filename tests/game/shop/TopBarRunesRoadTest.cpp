// The top bar's runes "+" in the second village, reached from the main menu
// by Continue: for a player who has had runes it opens the in-app shop on
// its runes tab, and the shop's close button closes it. A player who never
// had a rune has no runes counter on the bar, so no "+" to tap (its button
// keeps its own flags while its counter is hidden: a tap where it would
// stand opens nothing). On the shop's boosts tab the boost on sale shows
// its rune price and, struck through beside it, its full price.
#include <gtest/gtest.h>

#include "PriceShown.h"
#include "RunesShopRoad.h"
#include "UI/PopupTab.h"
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

TEST_F(TopBarRunesRoadTest, TheBoostsTabShowsTheBoostOnSaleBesideItsStruckThroughFullPrice)
{
    constexpr int kBoostsTab = 4;
    constexpr int kBoostOnSale = 11;
    VillageScene* village = reachTheSecondVillage(bringRunes);
    ASSERT_NE(village, nullptr);
    kiln::MenuItemSprite* plus = runesPlus(village);
    ASSERT_NE(plus, nullptr);
    tap(plus);
    runFor(1.0);
    InAppsPopup* shop = inAppShop(village);
    ASSERT_NE(shop, nullptr);
    PopupTab* boosts = shop->GetTabButton(kBoostsTab);
    ASSERT_NE(boosts, nullptr) << "the shop has its boosts tab";
    tap(boosts);
    runFor(1.0);
    ASSERT_EQ(shop->GetTab(), kBoostsTab);
    const InAppDefinition* boost = DefinitionsManager::getInstance()->GetInAppDefinition(kBoostOnSale);
    ASSERT_NE(boost, nullptr);
    ASSERT_GT(boost->sale, 0);
    InAppTableCell* row = shop->GetTabView()->GetCell(boost);
    ASSERT_NE(row, nullptr) << "the boost on sale is on the tab";
    const gametest::PriceShown price = gametest::priceShown(row);
    EXPECT_EQ(price.text, "30");
    EXPECT_TRUE(price.rune);
    const gametest::PriceShown old = gametest::oldPriceShown(row);
    ASSERT_TRUE(old.shown) << "the old price shows beside the price";
    EXPECT_EQ(old.text, "43") << "the hour boost's full price";
    EXPECT_TRUE(old.rune);
    EXPECT_TRUE(onScreen(row->GetOldPrice()));
    // The full-price row itself is never offered.
    for (InAppDefinition* product : shop->GetTabView()->GetProducts())
        EXPECT_NE(product->id, boost->original_price) << "the full-price row is only a price";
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
