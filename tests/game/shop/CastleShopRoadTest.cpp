// The castle's side of the shop on the kingdom map, reached as a player
// reaches it: the first village and the mill's village finished by touches,
// the mill's village left by its caravan after a restart (the castle is for
// sale once the mill's village stands). The bottom bar's castle button
// opens the shop on the land's castle parts and decorations, a tap on a
// tile shows it in the castle panel, and its button, with the price bought
// in the in-app shop, asks the kingdom to build it and closes the shop.
// A purse one coin short is CastleShopShortPurseTest's.
#include <gtest/gtest.h>

#include <functional>

#include "Data/CastleEntityDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/LandDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Kingdom/CastleEntityTableCell.h"
#include "Kingdom/CastleInfoNode.h"
#include "Kingdom/KingdomScene.h"
#include "Profile/LandSave.h"
#include "Profile/Profile.h"
#include "Scenes/MainMenuScene.h"
#include "Shop/ShopDataSource.h"
#include "Shop/ShopMode.h"
#include "Shop/ShopPopup.h"
#include "Shop/ShopTableRow.h"
#include "UI/BottomMenuBar.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "UI/MWScale9Node.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "game/support/GameEventLog.h"
#include "game/support/GameRoad.h"
#include "game/support/KingdomRoad.h"

namespace {

class CastleShopRoadTest : public gametest::KingdomRoad {
protected:
    // The map after the mill's village, what it shows on arrival answered.
    KingdomScene* reachTheKingdom()
    {
        return leaveAfterTheRestart(atTheMenuWithTheMillsVillageDone(launchForAKeptRoad()));
    }

    ShopPopup* openCastleShop(KingdomScene* kingdom)
    {
        BottomMenuBar* bar = kingdom->GetBottomMenuBar();
        if (!bar || !bar->GetCastleButton() || !bar->GetCastleButton()->isVisible()) {
            ADD_FAILURE() << "the bottom bar shows the castle's button";
            return nullptr;
        }
        tap(bar->GetCastleButton());
        runFor(0.6);
        return dynamic_cast<ShopPopup*>(kingdom->FindPopup(1));
    }

    // The tile of a castle entity bought with a currency, tapped.
    CastleEntityDefinition* selectBoughtPiece(ShopPopup* shop)
    {
        for (kiln::extension::TableViewCell* used : shop->GetTable()->getCellsUsed())
            if (auto* row = dynamic_cast<ShopTableRow*>(used))
                for (size_t column = 0; column < row->GetCells().size(); ++column) {
                    CastleEntityTableCell* cell = row->GetCastleCell(column);
                    if (!cell || !cell->isVisible() || !cell->GetCastleEntity() ||
                        !cell->GetCastleEntity()->requiredResources.empty())
                        continue;
                    tap(cell);
                    return shop->GetSelectedCastleEntity() == cell->GetCastleEntity() ? cell->GetCastleEntity()
                                                                                       : nullptr;
                }
        return nullptr;
    }

    // A node's box on the screen.
    static kiln::Rect screenBox(kiln::Node* node)
    {
        const kiln::Rect box = node->getBoundingBox();
        const kiln::Vec2 low = node->getParent()->convertToWorldSpace(box.origin);
        const kiln::Vec2 high = node->getParent()->convertToWorldSpace(
            kiln::Vec2(box.getMaxX(), box.getMaxY()));
        return kiln::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
    }

    // What a node draws, on the screen: the union of its shown pictures.
    static void drawnBox(kiln::Node* node, kiln::Rect& box, bool& any)
    {
        if (!node->isVisible())
            return;
        if (dynamic_cast<kiln::Sprite*>(node)) {
            box = any ? box.unionWithRect(screenBox(node)) : screenBox(node);
            any = true;
        }
        for (kiln::Node* child : node->getChildren())
            drawnBox(child, box, any);
    }

    // Each piece of the castle sold for a currency, its tile tapped: its
    // panel's lock overlay, handed to the check; how many were shown.
    int forEachPieceSoldForACurrency(ShopPopup* shop,
                                     const std::function<void(CastleEntityTableCell*, kiln::Node*)>& check)
    {
        int shown = 0;
        for (kiln::extension::TableViewCell* used : shop->GetTable()->getCellsUsed()) {
            auto* row = dynamic_cast<ShopTableRow*>(used);
            for (size_t column = 0; row && column < row->GetCells().size(); ++column) {
                CastleEntityTableCell* cell = row->GetCastleCell(column);
                if (!cell || !cell->isVisible() || !cell->GetCastleEntity() ||
                    !cell->GetCastleEntity()->requiredResources.empty())
                    continue;
                tap(cell);
                runFor(0.3);
                CastleInfoNode* panel = shop->GetCastlePanel();
                EXPECT_EQ(panel->GetCastleEntity(), cell->GetCastleEntity());
                SCOPED_TRACE(cell->GetCastleEntity()->idText);
                kiln::Node* overlay = panel->GetLockOverlay();
                EXPECT_TRUE(overlay->isVisible());
                if (panel->GetCastleEntity() != cell->GetCastleEntity() || !overlay->isVisible())
                    continue;
                check(cell, overlay);
                ++shown;
            }
        }
        return shown;
    }
};

TEST_F(CastleShopRoadTest, APiecesTaxLineStandsInItsFrameClearOfTheRunesRow)
{
    KingdomScene* kingdom = reachTheKingdom();
    ASSERT_NE(kingdom, nullptr);
    ShopPopup* shop = openCastleShop(kingdom);
    ASSERT_NE(shop, nullptr);
    // Every piece bought with a currency, its tile tapped.
    const int shown = forEachPieceSoldForACurrency(shop, [](CastleEntityTableCell*, kiln::Node* overlay) {
        kiln::Label* text = nullptr;
        MWScale9Node* frame = nullptr;
        for (kiln::Node* child : overlay->getChildren()) {
            if (auto* label = dynamic_cast<kiln::Label*>(child))
                text = label;
            if (auto* nine = dynamic_cast<MWScale9Node*>(child))
                frame = nine;
        }
        ASSERT_NE(text, nullptr);
        ASSERT_NE(frame, nullptr);
        ASSERT_FALSE(text->getString().empty());
        const kiln::Rect line = screenBox(text);
        kiln::Rect drawn;
        bool any = false;
        drawnBox(frame, drawn, any);
        ASSERT_TRUE(any);
        EXPECT_TRUE(drawn.containsPoint(line.origin) &&
                    drawn.containsPoint(kiln::Vec2(line.getMaxX(), line.getMaxY())))
            << "the text (" << line.getMinY() << " to " << line.getMaxY() << ") within its frame ("
            << drawn.getMinY() << " to " << drawn.getMaxY() << ")";
        // The rune with its counter and the ornaments beside it.
        for (kiln::Node* child : overlay->getChildren()) {
            if (child == text || child == frame || !child->isVisible() || !dynamic_cast<kiln::Sprite*>(child))
                continue;
            kiln::Rect piece;
            bool drawsAnything = false;
            drawnBox(child, piece, drawsAnything);
            EXPECT_FALSE(drawsAnything && piece.intersectsRect(line))
                << "the text (" << line.getMinY() << " to " << line.getMaxY() << ") over the runes' row ("
                << piece.getMinY() << " to " << piece.getMaxY() << ")";
        }
    });
    EXPECT_GE(shown, 1) << "the land sells a piece for a currency";
}

TEST_F(CastleShopRoadTest, ThePanelsButtonAsksTheKingdomToBuildAPiece)
{
    KingdomScene* kingdom = reachTheKingdom();
    ASSERT_NE(kingdom, nullptr) << "the mill's village is left for the map";
    LandDefinition* land = Profile::getInstance()->CurrentLandDefinition;
    ASSERT_NE(land, nullptr);
    ShopPopup* shop = openCastleShop(kingdom);
    ASSERT_NE(shop, nullptr) << "the castle button opens the shop";
    EXPECT_EQ(shop->GetMode(), kShopModeCastle);
    EXPECT_EQ(shop->GetDataSource()->GetCastleEntities(), land->Save->AvailableDecors);
    ASSERT_FALSE(shop->GetDataSource()->GetCastleEntities().empty()) << "the land has something to build";
    ASSERT_NE(shop->GetCastlePanel(), nullptr);
    CastleEntityDefinition* piece = selectBoughtPiece(shop);
    ASSERT_NE(piece, nullptr) << "a piece bought with a currency is on show";
    EXPECT_EQ(shop->GetCastlePanel()->GetCastleEntity(), piece) << "the panel shows the tapped piece";
    MWButton* buy = shop->GetCastlePanel()->GetBuyButton();
    ASSERT_NE(buy, nullptr);
    ASSERT_TRUE(buy->isVisible());

    // Its price in the purse: the shop closed, the currency bought in the
    // in-app shop where short, and the piece's tile tapped again.
    const int price = piece->GetPrice();
    ASSERT_GT(price, 0);
    if (Profile::getInstance()->GetCurrencyAmountForEntity(piece) < price) {
        tap(shop->GetCloseButton());
        runFor(0.6);
        ASSERT_EQ(kingdom->FindPopup(1), nullptr);
        ASSERT_TRUE(haveThePriceOf(kingdom, piece));
        clearTheWay(kingdom);
        shop = openCastleShop(kingdom);
        ASSERT_NE(shop, nullptr);
        ASSERT_EQ(selectBoughtPiece(shop), piece);
    }

    // The kingdom is asked once and the shop closes.
    gametest::EventLog events({kORVEventCastleBoughtInstant});
    tap(shop->GetCastlePanel()->GetBuyButton());
    runFor(0.6);
    EXPECT_EQ(events.count(kORVEventCastleBoughtInstant), 1);
    EXPECT_EQ(kingdom->FindPopup(1), nullptr);
}

// The panel tells a part of the castle from a decoration of the land by its
// kind: the land's pieces bought with a currency (the keep) are parts of the
// castle.
TEST_F(CastleShopRoadTest, AKeepBoughtWithGoldIsCalledAPartOfTheCastle)
{
    KingdomScene* kingdom = reachTheKingdom();
    ASSERT_NE(kingdom, nullptr);
    ShopPopup* shop = openCastleShop(kingdom);
    ASSERT_NE(shop, nullptr);
    const std::string castle = KitText("sh_castle_t");
    ASSERT_NE(castle, KitText("sh_decoration_land_t"));
    const int shown = forEachPieceSoldForACurrency(shop, [&castle](CastleEntityTableCell*, kiln::Node* overlay) {
        kiln::Label* text = nullptr;
        for (kiln::Node* child : overlay->getChildren())
            if (auto* label = dynamic_cast<kiln::Label*>(child))
                text = label;
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getString(), castle);
    });
    EXPECT_GE(shown, 1) << "the land sells a piece of its castle for a currency";
}

} // namespace
