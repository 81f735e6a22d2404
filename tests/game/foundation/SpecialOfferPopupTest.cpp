// The special offer popup as a scene opens it through its popup factory:
// its title, ribbon and row by the offer's category, its close button (a
// private offer asks first), the hide-close form, the price scaled to its
// button, and the offer bought from its price button through the host's
// store simulation, credited once and closed by the purchase's own events.
#include <gtest/gtest.h>

#include "StoreSceneFixture.h"
#include "Animation/SamAnimNode.h"
#include "Data/DefinitionsManager.h"
#include "Data/InAppDefinition.h"
#include "InApp/IAPHelper.h"
#include "InApp/InApp.h"
#include "InAppShop/InAppTableCell.h"
#include "InAppShop/SpecialOfferPopup.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "Scenes/SpecialOfferPopupData.h"
#include "UI/ConfirmationPopup.h"
#include "UI/MWScaleBar.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/SpriteFrameCache.h"

using namespace gametest;

namespace {

// Drives the offer popup from outside: open() asks the scene for it, taps and events act on it,
// and the checks read the popup, the profile and the simulated store. The fixture's SetUp has to
// come first, since product() looks offers up in the definitions it loads and scene_ is the scene
// it shows. Taps and events take effect over frames, so the tests call advance() before they look
// for a result. A popup counts as closed once the scene no longer finds one of its type.
class SpecialOfferPopupTest : public StoreSceneFixture {
protected:
    // Gives back null when no popup of this type is found after half a second of frames, or when
    // it is of another class, so callers assert on the result before using it.
    SpecialOfferPopup* open(int id, bool hideClose = false)
    {
        scene_->TryToAddPopup(SpecialOfferPopup::kType, new SpecialOfferPopupData(product(id), hideClose), false);
        advance(0.5);
        return dynamic_cast<SpecialOfferPopup*>(scene_->FindPopup(SpecialOfferPopup::kType));
    }
};

TEST_F(SpecialOfferPopupTest, APrivateOfferHasItsRibbonAndAsksBeforeItClosesOthersCloseAtOnce)
{
    struct Case {
        int product;
        const char* title;
        bool ribbon;
    };
    // The first number serves as product id and as category alike. The ribbon flag also decides
    // how the close button must behave: with a ribbon a question comes first, without one the
    // popup goes at once.
    for (const Case& c : {Case{10, "inapp_onetime_h", true}, Case{1, "inapp_offer_popup_h", false},
                          Case{4, "inapp_offer_popup_h", false}, Case{11, "inapp_offer_popup_h", false}}) {
        SCOPED_TRACE(c.product);
        // Keeps the table honest: should the definitions change so that id and category differ,
        // the case stops here rather than testing the wrong kind of offer.
        ASSERT_EQ(product(c.product)->category, c.product);
        SpecialOfferPopup* popup = open(c.product);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(Profile::getInstance()->InAppPopupSource, "Popup promo");
        EXPECT_EQ(popup->GetTitle()->getString(), MWScene::GetText(c.title));
        ASSERT_NE(popup->GetRow(), nullptr);
        EXPECT_EQ(popup->GetRow()->GetDefinition(), product(c.product));
        EXPECT_EQ(popup->GetRibbon() != nullptr, c.ribbon);
        if (c.ribbon) {
            ASSERT_NE(popup->GetLeftRibbonEnd(), nullptr);
            ASSERT_NE(popup->GetRightRibbonEnd(), nullptr);
            EXPECT_TRUE(popup->GetLeftRibbonEnd()->isVisible()) << "shown with the popup";
            EXPECT_TRUE(popup->GetRightRibbonEnd()->isVisible());
        }
        ASSERT_NE(popup->GetCloseButton(), nullptr);
        tap(popup->GetCloseButton());
        advance(0.3);
        // Plain offers end here with the popup gone, which the next case needs because all cases
        // share one scene.
        if (!c.ribbon) {
            EXPECT_EQ(scene_->FindPopup(SpecialOfferPopup::kType), nullptr) << "closed at once";
            continue;
        }
        // Cancelled: the offer stays; confirmed: both go.
        auto* question = dynamic_cast<ConfirmationPopup*>(scene_->FindPopup(20));
        ASSERT_NE(question, nullptr) << "the private offer asks first";
        tap(question->GetCancelButton());
        advance(0.3);
        EXPECT_EQ(scene_->FindPopup(20), nullptr);
        // Compares the pointer, not just the presence: the same popup must have outlived the
        // cancelled question, not a new one opened in its place.
        ASSERT_EQ(scene_->FindPopup(SpecialOfferPopup::kType), popup);
        tap(popup->GetCloseButton());
        advance(0.3);
        // Looked up again because the first question is gone after its cancel button, and the old
        // pointer must not be used.
        question = dynamic_cast<ConfirmationPopup*>(scene_->FindPopup(20));
        ASSERT_NE(question, nullptr);
        tap(question->GetConfirmButton());
        advance(0.3);
        EXPECT_EQ(scene_->FindPopup(20), nullptr);
        EXPECT_EQ(scene_->FindPopup(SpecialOfferPopup::kType), nullptr);
    }
}

TEST_F(SpecialOfferPopupTest, WithoutItsCloseButtonOnlyItsOwnOffersHideEventClosesIt)
{
    // With hideClose set there is no button to tap, so the hide event is the way out that this
    // test follows.
    SpecialOfferPopup* popup = open(12, true);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetCloseButton(), nullptr);
    // The event carries a definition, and the popup shows 12: the event for 11 must leave it open,
    // the one for 12 closes it.
    dispatchEvent(new ORVEvent("HideSpecialOffer", kORVEventHideSpecialOffer,
                               new ORVEventData<InAppDefinition*>(product(11))));
    advance(0.3);
    EXPECT_EQ(scene_->FindPopup(SpecialOfferPopup::kType), popup) << "another offer's event";
    dispatchEvent(new ORVEvent("HideSpecialOffer", kORVEventHideSpecialOffer,
                               new ORVEventData<InAppDefinition*>(product(12))));
    advance(0.3);
    EXPECT_EQ(scene_->FindPopup(SpecialOfferPopup::kType), nullptr);
}

TEST_F(SpecialOfferPopupTest, ALongPriceShrinksInStepsOfThreeHundredths)
{
    EXPECT_FLOAT_EQ(SpecialOfferPopup::PriceScaleFor("1,99"), 1.0f);
    const float scale = SpecialOfferPopup::PriceScaleFor("1.234.567,99 \xE2\x82\xAC plus a great deal more");
    EXPECT_LT(scale, 1.0f);
    // Counts how many steps of 0.03 were taken off 1. A scale of 0.7 gives 0.3 / 0.03 = 10 and
    // passes; 0.71 would give about 9.67 and fail. The tolerance allows for float rounding.
    const float steps = (1.0f - scale) / 0.03f;
    EXPECT_NEAR(steps, std::round(steps), 1e-3) << scale;
}

TEST_F(SpecialOfferPopupTest, TheOfferBoughtFromItsPriceButtonIsCreditedOnceAndClosesThePopup)
{
    InAppDefinition* offer = product(1);
    ASSERT_TRUE(offer->downloadable) << "a store product";
    Profile* profile = Profile::getInstance();
    // Read before the popup opens, so that the grant can be checked as a difference whatever the
    // profile starts with.
    const int runesBefore = profile->Runes;
    SpecialOfferPopup* popup = open(1);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetRow()->GetPriceButton(), nullptr);
    // Two fast taps: one purchase, the popup untouchable after the first.
    const kiln::Vec2 at = centreOf(popup->GetRow()->GetPriceButton());
    // No frame runs between the taps, so the second arrives before the purchase has had time to
    // finish. The position is taken beforehand, as the button need not be asked again.
    for (int i = 0; i < 2; ++i) {
        touchAt(_glView, static_cast<float>(_windowHeight), at, false);
        touchAt(_glView, static_cast<float>(_windowHeight), at, true);
    }
    advance(1.0);
    EXPECT_EQ(profile->Runes, runesBefore + offer->param1.front().value) << "credited once";
    // The prefix holds the product identifier, so exactly one payment for this very offer is
    // counted.
    EXPECT_EQ(store().callsStartingWith("addPayment " + offer->productIdentifier).size(), 1u) << "paid once";
    EXPECT_NE(std::find(profile->AlreadySeenSpecialOffers.begin(), profile->AlreadySeenSpecialOffers.end(), 1),
              profile->AlreadySeenSpecialOffers.end());
    // The purchase's answer: its confirmation, then the popup is gone.
    if (auto* answer = dynamic_cast<ConfirmationPopup*>(scene_->FindPopup(21))) {
        tap(answer->GetConfirmButton());
        advance(0.5);
    }
    EXPECT_EQ(scene_->FindPopup(SpecialOfferPopup::kType), nullptr);
    // A transaction still listed here would mean the purchase was credited but never finished with
    // the store.
    EXPECT_TRUE(store().unfinished().empty());
}

TEST_F(SpecialOfferPopupTest, AnOwnedNonConsumableIsNotBoughtAgain)
{
    InAppDefinition* offer = product(3);
    Profile* profile = Profile::getInstance();
    // Ownership is entered before the popup opens, so it already holds when the price button is
    // tapped.
    profile->PurchasedNonConsumableIAPs.push_back(offer->id);
    SpecialOfferPopup* popup = open(3);
    ASSERT_NE(popup, nullptr);
    tap(popup->GetRow()->GetPriceButton());
    advance(0.5);
    // The prefix names no product here: no payment at all may have been asked for.
    EXPECT_TRUE(store().callsStartingWith("addPayment").empty());
    EXPECT_EQ(scene_->FindPopup(SpecialOfferPopup::kType), popup) << "still open, still touchable";
    EXPECT_TRUE(popup->mbTouchEnabled);
}

} // namespace
