// The special offers as a player meets them in the second village: the
// boost on sale that comes up on arrival, and every kind of offer our
// content has, opened as the village's screens open them. Each shows its
// price on the price button (with the rune behind a rune price) and its
// whole text, clear of the title and of the button; an offer on sale shows
// beside it the old price, struck through, as a number.
#include <gtest/gtest.h>

#include <string>

#include "Data/DefinitionsManager.h"
#include "Data/InAppDefinition.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "InAppShop/InAppTableCell.h"
#include "InAppShop/InAppsPopup.h"
#include "InAppShop/SpecialOfferPopup.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "UI/ConfirmationPopup.h"
#include "UI/MWButton.h"
#include "UI/MWScaleBar.h"
#include "PriceShown.h"
#include "game/support/SecondVillageRoad.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"

namespace {

using gametest::oldPriceShown;
using gametest::priceShown;
using gametest::PriceShown;

class SpecialOfferRoadTest : public gametest::SecondVillageRoad {
protected:
    static std::string text(const std::string& key) { return LocalisationManager::getInstance()->GetText(key.c_str()); }

    // The price as the row should show it: a text key's text for the
    // categories priced by a key, else the price text.
    static std::string expectedPrice(const InAppDefinition* offer)
    {
        const bool keyPriced = (offer->category >= 5 && offer->category <= 9) || offer->category == 12;
        return keyPriced ? text(offer->param2) : offer->param2;
    }

    // The whole description shows: inside the tile, above the price button
    // and under the title when there is one.
    static void expectWholeText(InAppTableCell* row)
    {
        kiln::Label* description = row->GetDescription();
        ASSERT_NE(description, nullptr);
        EXPECT_TRUE(description->isVisible());
        EXPECT_EQ(description->getString(), text(row->GetDefinition()->desc));
        const kiln::Rect box = description->getBoundingBox();
        const kiln::Size tile = row->getContentSize();
        constexpr float slack = 0.5f;
        EXPECT_GE(box.getMinX(), -slack) << "the text runs out of the tile on the left";
        EXPECT_LE(box.getMaxX(), tile.width + slack) << "the text runs out of the tile on the right";
        EXPECT_LE(box.getMaxY(), tile.height + slack) << "the text runs out of the tile at the top";
        EXPECT_GE(box.getMinY(), -slack) << "the text runs out of the tile at the bottom";
        // A tile shown in a purchase's answer has no price button.
        if (MWScaleBar* button = row->GetPriceButton()) {
            EXPECT_GE(box.getMinY(), button->getBoundingBox().getMaxY() - slack)
                << "the text runs behind the price button: " << box.getMinY() << " under "
                << button->getBoundingBox().getMaxY();
        }
        if (kiln::Node* icon = row->GetContent(); icon && row->GetTitle() && row->GetTitle()->isVisible()) {
            EXPECT_GE(box.getMinX(), icon->getBoundingBox().getMaxX() - slack) << "the text runs over the icon";
        }
        if (kiln::Label* title = row->GetTitle(); title && title->isVisible()) {
            EXPECT_LE(box.getMaxY(), title->getBoundingBox().getMinY() + slack) << "the text runs into the title";
        }
    }

    // The boost's offer among those a returning player is shown one after
    // the other on arrival, the others closed; null when it does not come.
    SpecialOfferPopup* boostOfferOnArrival(VillageScene* village)
    {
        for (int i = 0; i < 20 && village->GetTopPopup(); ++i) {
            auto* offer = dynamic_cast<SpecialOfferPopup*>(village->GetTopPopup());
            if (offer && offer->GetOffer() && offer->GetOffer()->category == 11)
                return offer;
            EXPECT_TRUE(closeTheTopPopup(village));
            runFor(0.5);
        }
        return nullptr;
    }

    static void expectPriceAndText(SpecialOfferPopup* popup)
    {
        ASSERT_NE(popup, nullptr);
        const InAppDefinition* offer = popup->GetOffer();
        InAppTableCell* row = popup->GetRow();
        ASSERT_NE(row, nullptr);
        const PriceShown price = priceShown(row);
        EXPECT_NE(price.text, "") << "the price button shows no price";
        EXPECT_EQ(price.text, expectedPrice(offer));
        // The free actions' prices are text keys: a key without its text
        // shows itself ("-" on the restore's button).
        if (offer->category >= 5 && offer->category <= 9) {
            EXPECT_NE(price.text, offer->param2) << "the price's key has no text";
        }
        EXPECT_EQ(price.rune, offer->category == 2 || offer->category == 11) << "the rune behind a rune price";
        expectWholeText(row);
        expectOldPrice(row);
    }

    // On sale, the old price (the price of the row the offer names as its
    // original) shows beside the button as a number, with the rune when the
    // offer is not paid through the store; otherwise there is none.
    static void expectOldPrice(InAppTableCell* row)
    {
        const InAppDefinition* offer = row->GetDefinition();
        const PriceShown old = oldPriceShown(row);
        if (offer->sale <= 0) {
            EXPECT_FALSE(old.shown) << "an old price without a sale";
            return;
        }
        ASSERT_TRUE(old.shown) << "an offer on sale shows its old price";
        const InAppDefinition* full = DefinitionsManager::getInstance()->GetActiveInAppDefinition(offer->original_price);
        ASSERT_NE(full, nullptr) << "the offer names its full-price row";
        EXPECT_EQ(old.text, full->param2);
        // A store product's old price is the store's, as its own price is
        // ("5,99 €"): a number and the currency.
        const std::string number = offer->downloadable ? old.text.substr(0, old.text.find(' ')) : old.text;
        EXPECT_TRUE(gametest::isANumber(number)) << "the old price is a number: \"" << old.text << "\"";
        EXPECT_EQ(old.rune, !offer->downloadable) << "the rune behind a rune price";
        EXPECT_TRUE(onScreen(row->GetOldPrice())) << "the old price shows on the screen";
    }
};

TEST_F(SpecialOfferRoadTest, TheBoostOnSaleOnArrivalShowsItsRunePriceAndItsWholeText)
{
    VillageScene* village = continueIntoTheSecondVillage();
    ASSERT_NE(village, nullptr);
    SpecialOfferPopup* boost = boostOfferOnArrival(village);
    ASSERT_NE(boost, nullptr) << "the boost on sale is offered on arrival";
    const PriceShown price = priceShown(boost->GetRow());
    EXPECT_EQ(price.text, boost->GetOffer()->param2);
    EXPECT_TRUE(price.rune);
    // The hour boost's full price, struck through: 43 runes, 30 % off.
    const PriceShown old = oldPriceShown(boost->GetRow());
    EXPECT_TRUE(old.shown) << "the boost on sale shows its old price";
    EXPECT_EQ(old.text, "43");
    EXPECT_TRUE(old.rune);
    EXPECT_EQ(boost->GetRow()->GetDescription()->getString(), "An hour of double experience");
    expectWholeText(boost->GetRow());

    // Without the runes to pay, the tap on the price opens the runes'
    // shop over the offer; the store's state that the tap posts rebuilds the
    // price, which still shows the rune. Back from the shop, the offer
    // closes by its button.
    ASSERT_LT(Profile::getInstance()->Runes, std::stoi(boost->GetOffer()->param2));
    tap(boost->GetRow()->GetPriceButton());
    runFor(1.0);
    auto* shop = dynamic_cast<InAppsPopup*>(village->GetTopPopup());
    ASSERT_NE(shop, nullptr) << "the runes' shop opens";
    const PriceShown again = priceShown(boost->GetRow());
    EXPECT_EQ(again.text, boost->GetOffer()->param2);
    EXPECT_TRUE(again.rune) << "the rebuilt price lost its rune";
    tap(shop->GetCloseButton());
    runFor(1.0);
    ASSERT_EQ(village->GetTopPopup(), boost);
    tap(boost->GetCloseButton());
    runFor(1.0);
    // The boost's offer is gone; the arrival's next offer (the like's) may
    // follow it.
    auto* next = dynamic_cast<SpecialOfferPopup*>(village->FindPopup(SpecialOfferPopup::kType));
    EXPECT_TRUE(!next || !next->GetOffer() || next->GetOffer()->category != 11)
        << "the boost's offer closes by its button";
}

// Bought from its offer, the boost is shown in the purchase's answer as its
// tile without a price: its text whole inside the tile, clear of the icon
// and the title.
TEST_F(SpecialOfferRoadTest, TheBoostBoughtFromItsOfferShowsItsWholeTextInTheAnswer)
{
    VillageScene* village = continueIntoTheSecondVillage();
    ASSERT_NE(village, nullptr);
    SpecialOfferPopup* boost = boostOfferOnArrival(village);
    ASSERT_NE(boost, nullptr) << "the boost on sale is offered on arrival";
    const InAppDefinition* product = boost->GetOffer();
    const int price = std::stoi(product->param2);
    Profile* profile = Profile::getInstance();
    // The runes the first village brought may fall short of the boost's
    // price: its touch then opens the shop, where the player buys a pack
    // and closes it, and touches the price again.
    if (profile->Runes < price) {
        tap(boost->GetRow()->GetPriceButton());
        runFor(1.0);
        ASSERT_TRUE(buyWhereTheShopOpened(village, CurrencyRunes)) << "a price the runes cannot pay opens the shop";
        ASSERT_EQ(village->FindPopup(SpecialOfferPopup::kType), boost) << "the offer waits under the shop";
        ASSERT_GE(profile->Runes, price);
    }
    const int runes = profile->Runes;
    tap(boost->GetRow()->GetPriceButton());
    runFor(1.0);
    EXPECT_EQ(profile->Runes, runes - price) << "paid in runes, once";
    auto* answer = dynamic_cast<ConfirmationPopup*>(village->FindPopup(21));
    ASSERT_NE(answer, nullptr) << "the player is told the boost is bought";
    auto* tile = dynamic_cast<InAppTableCell*>(answer->GetContent());
    ASSERT_NE(tile, nullptr) << "the answer shows what was bought";
    EXPECT_EQ(tile->GetDefinition(), product);
    EXPECT_EQ(tile->GetPriceButton(), nullptr);
    expectWholeText(tile);
    // The arrival's next offer waits for no answer: it comes in over the
    // answer, and the player closes it before confirming.
    for (int i = 0; i < 8 && village->GetTopPopup() && village->GetTopPopup() != answer; ++i)
        ASSERT_TRUE(closeTheTopPopup(village));
    ASSERT_EQ(village->GetTopPopup(), answer) << "the answer is still there under the offers";
    tap(answer->GetConfirmButton());
    runFor(1.0);
    EXPECT_EQ(village->FindPopup(21), nullptr);
}

TEST_F(SpecialOfferRoadTest, EveryKindOfOfferShowsItsPriceAndItsWholeText)
{
    VillageScene* village = reachTheSecondVillage();
    ASSERT_NE(village, nullptr);
    // One product of each category offered in the second village (those of
    // categories 8 and 12 belong to the third): 1 runes, 2 gold for runes,
    // 3 the colours, 4 the bundle, 5 and 6 the social ones, 7 the rating,
    // 9 the restore, 10 the private offer, 11 the boost on sale, 13 the
    // workers.
    for (int product : {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 13}) {
        SCOPED_TRACE("product " + std::to_string(product));
        // As the village's screens ask for an offer (the tool room, the
        // paint popup).
        dispatchEvent(new ORVEventBuyMoreButtonPressed(new ActionIntStringData(product, "tool shop")));
        runFor(0.6);
        auto* popup = dynamic_cast<SpecialOfferPopup*>(village->FindPopup(SpecialOfferPopup::kType));
        ASSERT_NE(popup, nullptr) << "the offer opens";
        ASSERT_NE(popup->GetOffer(), nullptr);
        EXPECT_EQ(popup->GetOffer()->id, product);
        expectPriceAndText(popup);
        EXPECT_TRUE(closeThePopup(village, SpecialOfferPopup::kType));
        runFor(0.6);
    }
}

} // namespace
