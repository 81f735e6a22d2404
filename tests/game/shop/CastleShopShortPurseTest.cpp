// The castle shop's buy button with a purse one coin short of the piece's
// price: no player's road leaves the purse at exactly that, so the kingdom
// scene is entered directly, the castle opened on the land as its actions
// open it, and the purse written one short. The in-app shop offers the
// currency and nothing is asked of the kingdom. The road to the castle shop
// is CastleShopRoadTest's.
#include "game/kingdom/KingdomFixture.h"

#include "Data/CastleEntityDefinition.h"
#include "Events/ORVEventType.h"
#include "InAppShop/InAppsPopup.h"
#include "Kingdom/CastleEntityTableCell.h"
#include "Kingdom/CastleInfoNode.h"
#include "Shop/ShopPopup.h"
#include "Shop/ShopTableRow.h"
#include "UI/BottomMenuBar.h"
#include "UI/MWButton.h"

using kingdomtest::KingdomFixture;

namespace {

class CastleShopShortPurseTest : public KingdomFixture {
protected:
    // A tap on the middle of a node.
    void tapMiddle(kiln::Node* node)
    {
        const kiln::Size size = node->getContentSize();
        const kiln::Vec2 at = node->convertToWorldSpace(kiln::Vec2(size.width / 2, size.height / 2));
        press(at);
        frame();
        lift(at);
        frame();
    }
};

} // namespace

TEST_F(CastleShopShortPurseTest, OneCoinShortThePanelsButtonOffersTheCurrencyAndAsksNothing)
{
    ASSERT_NE(enterKingdom(), nullptr);
    // Every castle entity of the land unlocked and the castle open, as the
    // land's actions leave them; the bar looks again.
    LandSave* save = landSave();
    for (CastleEntityDefinition* entity : *DefinitionsManager::getInstance()->GetCastleEntitiesOfLand(1))
        save->UnlockDecor(entity->id);
    save->CastleAvailable = true;
    BottomMenuBar* bar = mScene->GetBottomMenuBar();
    ASSERT_NE(bar, nullptr);
    bar->RefreshButtons();
    ASSERT_NE(bar->GetCastleButton(), nullptr);
    tapMiddle(bar->GetCastleButton());
    advance(0.6);
    auto* shop = dynamic_cast<ShopPopup*>(mScene->FindPopup(1));
    ASSERT_NE(shop, nullptr) << "the castle button opens the shop";
    // The first piece bought with a currency, its tile tapped.
    CastleEntityDefinition* piece = nullptr;
    for (kiln::extension::TableViewCell* used : shop->GetTable()->getCellsUsed())
        if (auto* row = dynamic_cast<ShopTableRow*>(used))
            for (size_t column = 0; column < row->GetCells().size() && !piece; ++column)
                if (CastleEntityTableCell* cell = row->GetCastleCell(column);
                    cell && cell->isVisible() && cell->GetCastleEntity() &&
                    cell->GetCastleEntity()->requiredResources.empty()) {
                    tapMiddle(cell);
                    piece = cell->GetCastleEntity();
                }
    ASSERT_NE(piece, nullptr) << "a piece bought with a currency is on show";
    ASSERT_EQ(shop->GetCastlePanel()->GetCastleEntity(), piece);
    MWButton* buy = shop->GetCastlePanel()->GetBuyButton();
    ASSERT_NE(buy, nullptr);
    ASSERT_TRUE(buy->isVisible());

    Profile* profile = Profile::getInstance();
    const int price = piece->GetPrice();
    ASSERT_GT(price, 0);
    const int have = profile->GetCurrencyAmountForEntity(piece);
    if (have > price - 1)
        profile->SpendCurrency(piece->priceCurrency, have - (price - 1), "test");
    else if (have < price - 1)
        profile->AddCurrency(piece->priceCurrency, price - 1 - have, "test");
    ASSERT_EQ(profile->GetCurrencyAmountForEntity(piece), price - 1);
    gametest::EventLog events({kORVEventCastleBoughtInstant});
    tapMiddle(buy);
    advance(0.6);
    EXPECT_EQ(events.count(kORVEventCastleBoughtInstant), 0) << "nothing is asked of the kingdom";
    EXPECT_EQ(profile->GetCurrencyAmountForEntity(piece), price - 1) << "nothing is paid";
    auto* store = dynamic_cast<InAppsPopup*>(mScene->FindPopup(10));
    ASSERT_NE(store, nullptr) << "more of the currency is offered";
    tapMiddle(store->GetCloseButton());
    advance(0.6);
    EXPECT_EQ(mScene->FindPopup(10), nullptr);
}
