// The top bar's runes "+" in the second village, reached from the main menu
// by Continue: for a player who has had runes it opens the in-app shop on
// its runes tab, and the shop's close button closes it. (A player who never
// had a rune, whom the road to the second village cannot bring there, has
// no "+" to tap: TopBarTest.) On the shop's boosts tab the boost on sale shows
// its rune price and, struck through beside it, its full price.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Localisation/LocalisationManager.h"
#include "PriceShown.h"
#include "RunesShopRoad.h"
#include "UI/PopupTab.h"
#include "kiln/extensions/TableView.h"
#include "UI/MWButton.h"

namespace {

class TopBarRunesRoadTest : public gametest::RunesShopRoad {
protected:
    static void forEachLabel(kiln::Node* node, const std::function<void(kiln::Label*)>& visit)
    {
        for (kiln::Node* child : node->getChildren()) {
            if (auto* label = dynamic_cast<kiln::Label*>(child))
                visit(label);
            forEachLabel(child, visit);
        }
    }
};

TEST_F(TopBarRunesRoadTest, ThePlusOpensTheShopOnItsRunesTab)
{
    VillageScene* village = reachTheSecondVillageWithRunes();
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
    VillageScene* village = reachTheSecondVillageWithRunes();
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
    // The discount's badge: its round sprite behind the percentage, and the
    // percentage and its word inside the list, which cuts off whatever
    // stands outside it.
    kiln::Node* badge = row->GetBadge();
    ASSERT_NE(badge, nullptr) << "a product on sale has its discount badge";
    bool round = false;
    for (kiln::Node* part : badge->getChildren())
        round = round || dynamic_cast<kiln::Sprite*>(part) != nullptr;
    EXPECT_TRUE(round) << "the badge's round sprite is drawn";
    kiln::extension::TableView* list = shop->GetTabView()->GetTable();
    const kiln::Vec2 listOrigin = list->convertToWorldSpace(kiln::Vec2::ZERO);
    // A label's box is a little larger than its letters; the badge's own
    // rim may touch the edge.
    constexpr float slack = 3.0f;
    const kiln::Rect shown(listOrigin.x - slack, listOrigin.y - slack, list->getViewSize().width + 2 * slack,
                           list->getViewSize().height + 2 * slack);
    std::vector<std::string> texts;
    forEachLabel(badge, [&](kiln::Label* label) {
        texts.push_back(label->getString());
        const kiln::Size size = label->getContentSize();
        for (const kiln::Vec2 corner : {kiln::Vec2(0, 0), kiln::Vec2(size.width, 0), kiln::Vec2(0, size.height),
                                        kiln::Vec2(size.width, size.height)})
            EXPECT_TRUE(shown.containsPoint(label->convertToWorldSpace(corner)))
                << "\"" << label->getString() << "\" is cut off by the list's edge: corner at "
                << label->convertToWorldSpace(corner).x << "," << label->convertToWorldSpace(corner).y << ", the list "
                << shown.getMinX() << "-" << shown.getMaxX() << ", " << shown.getMinY() << "-" << shown.getMaxY();
    });
    EXPECT_EQ(texts, (std::vector<std::string>{"30%", LocalisationManager::getInstance()->GetText("inapp_discount")}));
    // The full-price row itself is never offered.
    for (InAppDefinition* product : shop->GetTabView()->GetProducts())
        EXPECT_NE(product->id, boost->original_price) << "the full-price row is only a price";
    tap(shop->GetCloseButton());
    runFor(1.0);
    EXPECT_EQ(inAppShop(village), nullptr);
}

} // namespace
