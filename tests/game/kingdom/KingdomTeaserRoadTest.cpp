// The next village's teaser as a player meets it on the game's road: the
// first village finished by touches and left by its caravan with one of the
// second's pieces still missing, the herald's line, then the teaser bubble
// of the next site on screen (its picture and words, the pieces with the
// found ones ticked, the runes that open the way); the runes, bought in the
// in-app shop where the purse is short, paid with a tap, and the site's next
// bubble sending the caravan.
#include "Data/DefinitionsManager.h"
#include "Data/LandSpotDefinition.h"
#include "Kingdom/LandSpot.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "Village/EntityBubble.h"
#include "game/support/GameEventLog.h"
#include "game/support/KingdomRoad.h"
#include "game/support/PixelsOfNextFrame.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/platform/ios/KLEAGLView.h"

namespace {

class KingdomTeaserRoadTest : public gametest::KingdomRoad {
protected:
    static constexpr int kNextSite = 2;

    // The runes the next site asks for.
    static int sitePrice()
    {
        const LandSpotDefinition* site = DefinitionsManager::getInstance()->GetLandSpotDefinition(kNextSite);
        return site ? site->PassPrice : 0;
    }
    static std::vector<int> sitePieces()
    {
        const LandSpotDefinition* site = DefinitionsManager::getInstance()->GetLandSpotDefinition(kNextSite);
        return site ? site->RequiredPuzzleIds : std::vector<int>();
    }
    static bool found(int piece) { return Profile::getInstance()->UnlockedPuzzles.count(piece) > 0; }
    static int runes() { return Profile::getInstance()->GetCurrencyAmount(CurrencyRunes); }
};

} // namespace

TEST_F(KingdomTeaserRoadTest, TheNextVillagesTeaserShowsItsPiecesAndItsRunesOpenTheWayForTheCaravan)
{
    VillageScene* village = backInTheFinishedFirstVillage();
    ASSERT_NE(village, nullptr);
    const int price = sitePrice();
    ASSERT_GT(price, 0);
    gametest::EventLog events({kORVEventVillageSpoilerShown});
    ASSERT_NE(leaveByTheCaravan(village), nullptr);
    ASSERT_EQ(spotState(kNextSite), LandLayer::kSpotOpen);

    // The herald's line on the finished village comes first; once tapped
    // away, the next site's teaser pops up by itself.
    ASSERT_TRUE(gametest::dialogLineWaiting()) << "the teaser's line";
    tapAwayDialogLines();
    runFor(0.5);
    tapAwayDialogLines(); // the grass lesson's line the bubble calls up
    runFor(0.5);
    EntityBubble* bubble = map()->mpSpoilerBubble;
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(map()->miSpoilerSpotId, kNextSite);
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_EQ(events.count(kORVEventVillageSpoilerShown), 1);

    // What it says: the site's words beside its picture, the pieces asked
    // for under the title, each found one ticked, and the rune price.
    ASSERT_NE(bubble->GetSpoilerText(), nullptr);
    EXPECT_EQ(bubble->GetSpoilerText()->getString(), KitText("spot_teaser_2"));
    EXPECT_NE(bubble->GetPicture(), nullptr) << "the site's picture";
    ASSERT_NE(bubble->GetSpoilerTitle(), nullptr);
    EXPECT_TRUE(bubble->GetSpoilerTitle()->isVisible());
    EXPECT_EQ(bubble->GetSpoilerTitle()->getString(), KitText("content_gate_t"));
    kiln::Node* grid = bubble->GetPuzzleGrid();
    ASSERT_NE(grid, nullptr);
    const std::vector<int> pieces = sitePieces();
    ASSERT_GE(pieces.size(), 2u);
    ASSERT_FALSE(std::all_of(pieces.begin(), pieces.end(), found)) << "a piece of the site is still missing";
    for (size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE("piece " + std::to_string(pieces[i]));
        const int tag = static_cast<int>(i);
        EXPECT_NE(grid->getChildByTag(tag), nullptr);
        EXPECT_EQ(grid->getChildByTag(EntityBubble::kSpoilerCheckTagBase + tag) != nullptr, found(pieces[i]))
            << "ticked when found";
    }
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
        controller_->getView()->getWindow(), {paper}, [this] { frame(1e-6); });
    ASSERT_EQ(pixels.size(), 1u);
    EXPECT_NEAR(pixels[0][0], 246, 6);
    EXPECT_NEAR(pixels[0][1], 236, 6);
    EXPECT_NEAR(pixels[0][2], 212, 6);

    // The price in the purse: where short, bought by the top bar's "+" (the
    // shop over the map takes the bubble away) and the teaser tapped open
    // again on the site.
    if (runes() < price) {
        ASSERT_TRUE(buyRunes(kingdom(), price));
        bubble = tapTheSite(kNextSite);
        ASSERT_NE(bubble, nullptr);
        EXPECT_FALSE(bubble->IsTravel());
        pay = dynamic_cast<MWButton*>(bubble->GetSpoilerButton());
        ASSERT_NE(pay, nullptr);
    }
    const int before = runes();
    gametest::EventLog paid({kORVEventUpdateTopBar});

    // The way opens for the price, the runes counter is told, the bubble
    // goes; the caravan does not leave yet.
    tap(pay);
    runFor(0.5);
    EXPECT_EQ(runes(), before - price);
    EXPECT_TRUE(landSave()->IsSpotUnlockedByRunes(kNextSite));
    EXPECT_EQ(paid.count(kORVEventUpdateTopBar), 1);
    EXPECT_EQ(map()->mpSpoilerBubble, nullptr);
    EXPECT_EQ(spotState(kNextSite), LandLayer::kSpotOpen);

    // The site's next bubble sends the caravan for free; its title on the
    // missing pieces is left out now that runes opened the way.
    bubble = tapTheSite(kNextSite);
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(bubble->IsTravel());
    ASSERT_NE(bubble->GetSpoilerTitle(), nullptr);
    EXPECT_FALSE(bubble->GetSpoilerTitle()->isVisible());
    auto* go = dynamic_cast<MWButton*>(bubble->GetSpoilerButton());
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->GetNormalLabel()->getString(), KitText("t_yes"));
    EXPECT_EQ(bubble->GetSpoilerCaption()->getString(), KitText("t_travel_to_village"));
    tap(go);
    tapAwayDialogLines();
    EXPECT_EQ(spotState(kNextSite), LandLayer::kSpotTravelledTo);
    EXPECT_EQ(runes(), before - price) << "paid once";
}
