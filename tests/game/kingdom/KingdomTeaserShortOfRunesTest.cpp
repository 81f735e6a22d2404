// The next village's teaser when the purse holds one rune fewer than the
// site asks. The first village's road leaves its player with more runes
// than that (the teaser on the road is KingdomTeaserRoadTest), and no
// touch takes runes away on the map before the site: the first village's
// finish is written to the profile here, with the runes one short, and the
// map is entered from the main menu's Continue.
#include "KingdomFixture.h"

#include "Data/DefinitionsManager.h"
#include "Data/LandSpotDefinition.h"
#include "Kingdom/LandSpot.h"
#include "UI/MWButton.h"
#include "Village/EntityBubble.h"
#include "kiln/2d/Label.h"

using kingdomtest::KingdomFixture;

namespace {

class KingdomTeaserShortOfRunesTest : public KingdomFixture {
protected:
    static constexpr int kNextSite = 2;
    static constexpr int kFoundPiece = 4;
    static constexpr int kMissingPiece = 7;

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
};

} // namespace

TEST_F(KingdomTeaserShortOfRunesTest, OneRuneShortTheTeasersButtonOnlyOffersMoreAndTheSiteStaysShut)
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
