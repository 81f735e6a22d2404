// The next village's teaser as a player meets it: the first village done
// with one of the second's pieces still missing, the main menu's Continue
// to the map, the herald's line, then the teaser bubble of the next site on
// screen (its picture and words, the pieces with the found one ticked, the
// runes that open the way); the runes paid with a tap, and the site's next
// bubble sending the caravan.
#include "KingdomFixture.h"

#include "Data/DefinitionsManager.h"
#include "Data/LandSpotDefinition.h"
#include "Kingdom/LandSpot.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "Village/EntityBubble.h"
#include "game/support/GameEventLog.h"
#include "game/support/PixelsOfNextFrame.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/MenuItem.h"

using kingdomtest::KingdomFixture;

namespace {

constexpr int kNextSite = 2;
constexpr int kFoundPiece = 4;
constexpr int kMissingPiece = 7;

class KingdomTeaserRoadTest : public KingdomFixture {
protected:
    // Village 1 finished with one of site 2's two pieces found and the
    // runes the site asks for, saved and read at the next launch.
    void finishTheFirstVillageMissingAPiece(int runes)
    {
        Profile* profile = Profile::getInstance();
        profile->SetVillageStatus(1, 3);
        profile->UnlockedPuzzles.insert(kFoundPiece);
        profile->UnlockedPuzzles.erase(kMissingPiece);
        const int have = profile->GetCurrencyAmount(CurrencyRunes);
        if (have > runes)
            profile->SpendCurrency(CurrencyRunes, have - runes, "test");
        else if (have < runes)
            profile->AddCurrency(CurrencyRunes, runes - have, "test");
        profile->SaveWithAchievements();
        restart();
    }

    // The runes the next site asks for (the tables are read again at each
    // launch, so only the number is kept).
    static int sitePrice()
    {
        const LandSpotDefinition* site = DefinitionsManager::getInstance()->GetLandSpotDefinition(kNextSite);
        return site ? site->PassPrice : 0;
    }

    kiln::Vec2 siteOnScreen(int spotId) { return map()->mmSpots.at(spotId)->getPosition(); }
};

} // namespace

TEST_F(KingdomTeaserRoadTest, TheNextVillagesTeaserShowsItsPiecesAndItsRunesOpenTheWayForTheCaravan)
{
    const int price = sitePrice();
    ASSERT_GT(price, 0);
    finishTheFirstVillageMissingAPiece(price);
    gametest::EventLog events({kORVEventVillageSpoilerShown, kORVEventUpdateTopBar});
    ASSERT_NE(continueToKingdom(), nullptr);
    ASSERT_EQ(map()->getSpotState(kNextSite), LandLayer::kSpotOpen);

    // The herald's line on the finished village comes first; once tapped
    // away, the next site's teaser pops up by itself.
    ASSERT_TRUE(gametest::dialogLineWaiting()) << "the teaser's line";
    tapAwayDialogLines();
    advance(0.5);
    tapAwayDialogLines(); // the grass lesson's line the bubble calls up
    advance(0.5);
    EntityBubble* bubble = map()->mpSpoilerBubble;
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(map()->miSpoilerSpotId, kNextSite);
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_EQ(events.count(kORVEventVillageSpoilerShown), 1);

    // What it says: the site's words beside its picture, the pieces asked
    // for under the title, the found one ticked, and the rune price.
    ASSERT_NE(bubble->GetSpoilerText(), nullptr);
    EXPECT_EQ(bubble->GetSpoilerText()->getString(), KitText("spot_teaser_2"));
    EXPECT_NE(bubble->GetPicture(), nullptr) << "the site's picture";
    ASSERT_NE(bubble->GetSpoilerTitle(), nullptr);
    EXPECT_TRUE(bubble->GetSpoilerTitle()->isVisible());
    EXPECT_EQ(bubble->GetSpoilerTitle()->getString(), KitText("content_gate_t"));
    kiln::Node* grid = bubble->GetPuzzleGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_NE(grid->getChildByTag(0), nullptr);
    EXPECT_NE(grid->getChildByTag(1), nullptr);
    EXPECT_NE(grid->getChildByTag(EntityBubble::kSpoilerCheckTagBase + 0), nullptr) << "piece 4 was found";
    EXPECT_EQ(grid->getChildByTag(EntityBubble::kSpoilerCheckTagBase + 1), nullptr) << "piece 7 was not";
    EXPECT_FALSE(bubble->IsTravel());
    auto* pay = dynamic_cast<MWButton*>(bubble->GetSpoilerButton());
    ASSERT_NE(pay, nullptr);
    ASSERT_NE(pay->GetNormalLabel(), nullptr);
    EXPECT_EQ(pay->GetNormalLabel()->getString(), std::to_string(price));
    ASSERT_NE(bubble->GetSpoilerCaption(), nullptr);
    EXPECT_EQ(bubble->GetSpoilerCaption()->getString(), KitText("unlock_village_with_runes"));

    // It is drawn where the player looks: wholly on the screen, its card's
    // paper showing in the card's lower left corner.
    const kiln::Size win = kiln::Director::getInstance()->getWinSize();
    const kiln::Rect box = bubble->getBoundingBox();
    const kiln::Vec2 low = bubble->getParent()->convertToWorldSpace(box.origin);
    const kiln::Vec2 high = bubble->getParent()->convertToWorldSpace(box.origin + kiln::Vec2(box.size.width,
                                                                                             box.size.height));
    EXPECT_GE(low.x, 0);
    EXPECT_GE(low.y, 0);
    EXPECT_LE(high.x, win.width);
    EXPECT_LE(high.y, win.height);
    kiln::Node* card = bubble->GetSpoilerText()->getParent();
    const kiln::Vec2 paper = card->convertToWorldSpace(kiln::Vec2(7, 7));
    const std::vector<gametest::FramePixel> pixels = gametest::pixelsOfNextFrame(
        _eaglView->getWindow(), {paper}, [this] { frame(1e-6); });
    ASSERT_EQ(pixels.size(), 1u);
    EXPECT_NEAR(pixels[0][0], 246, 6);
    EXPECT_NEAR(pixels[0][1], 236, 6);
    EXPECT_NEAR(pixels[0][2], 212, 6);

    // Exactly the price in runes: the way opens, the runes counter is told,
    // the bubble goes; the caravan does not leave yet.
    tapButton(pay);
    advance(0.5);
    EXPECT_EQ(Profile::getInstance()->GetCurrencyAmount(CurrencyRunes), 0);
    EXPECT_TRUE(landSave()->IsSpotUnlockedByRunes(kNextSite));
    EXPECT_EQ(events.count(kORVEventUpdateTopBar), 1);
    EXPECT_EQ(map()->mpSpoilerBubble, nullptr);
    EXPECT_EQ(map()->getSpotState(kNextSite), LandLayer::kSpotOpen);

    // The site's next bubble sends the caravan for free; its title on the
    // missing pieces is left out now that runes opened the way.
    tapMap(siteOnScreen(kNextSite));
    advance(0.5);
    bubble = map()->mpSpoilerBubble;
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(bubble->IsTravel());
    ASSERT_NE(bubble->GetSpoilerTitle(), nullptr);
    EXPECT_FALSE(bubble->GetSpoilerTitle()->isVisible());
    auto* go = dynamic_cast<MWButton*>(bubble->GetSpoilerButton());
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->GetNormalLabel()->getString(), KitText("t_yes"));
    EXPECT_EQ(bubble->GetSpoilerCaption()->getString(), KitText("t_travel_to_village"));
    tapButton(go);
    tapAwayDialogLines();
    EXPECT_EQ(map()->getSpotState(kNextSite), LandLayer::kSpotTravelledTo);
    EXPECT_EQ(Profile::getInstance()->GetCurrencyAmount(CurrencyRunes), 0) << "paid once";
}

TEST_F(KingdomTeaserRoadTest, ShortOfRunesTheTeasersButtonOnlyOffersMoreAndTheSiteStaysShut)
{
    const int price = sitePrice();
    ASSERT_GT(price, 0);
    finishTheFirstVillageMissingAPiece(price - 1);
    ASSERT_NE(continueToKingdom(), nullptr);
    tapAwayDialogLines();
    advance(0.5);
    tapAwayDialogLines();
    advance(0.5);
    EntityBubble* bubble = map()->mpSpoilerBubble;
    ASSERT_NE(bubble, nullptr);
    ASSERT_NE(bubble->GetSpoilerButton(), nullptr);
    tapButton(bubble->GetSpoilerButton());
    advance(1.0);
    EXPECT_EQ(Profile::getInstance()->GetCurrencyAmount(CurrencyRunes), price - 1) << "nothing spent";
    EXPECT_FALSE(landSave()->IsSpotUnlockedByRunes(kNextSite));
    EXPECT_EQ(map()->mpSpoilerBubble, nullptr) << "the bubble closes";
    EXPECT_NE(mScene->FindPopup(10), nullptr) << "the offer of more runes";
    mScene->ClosePopup(10);
    advance(1.0);
}
