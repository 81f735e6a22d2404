// Reaching a spot: the caravan sets up at a barrier, which is paid in runes
// or only explained; a reached site becomes a village that is entered.
#include "KingdomFixture.h"

#include "Kingdom/EnterNamePopup.h"
#include "Village/VillageScene.h"
#include "UI/ConfirmationPopup.h"
#include "UI/MWButton.h"

using kingdomtest::KingdomFixture;

namespace {

class KingdomBarrierTest : public KingdomFixture {
protected:
    // The caravan has just reached the spot (state 5), as saved; a barrier
    // is reached on the road's way, past the villages before it.
    void reach(int spot)
    {
        restart(true);
        const bool barrier = spot == 3 || spot == 5;
        editLandSave([spot, barrier](LandSave* save) {
            save->SetSpotState(1, LandLayer::kSpotLeft);
            if (barrier)
                for (int before : {2, 4})
                    save->SetSpotState(before, LandLayer::kSpotLeft);
            save->SetSpotState(spot, LandLayer::kSpotReached);
        });
        Profile::getInstance()->SetVillageStatus(1, 3);
        ASSERT_NE(enterKingdom(), nullptr);
        advance(1.1);
        // A barrier's story is told first, then the caravan sets up.
        if (barrier)
            tapAwayDialogLines();
    }
};

} // namespace

TEST_F(KingdomBarrierTest, ThePaidFordAsksForItsRunesAndOpensWhatLiesBehind)
{
    struct Case {
        int runes;
        bool passes;
    };
    for (const Case c : {Case{249, false}, Case{250, true}}) {
        SCOPED_TRACE(c.runes);
        reach(3);
        EXPECT_EQ(map()->getSpotState(3), LandLayer::kSpotBuilt);
        auto* offer = dynamic_cast<ConfirmationPopup*>(mScene->FindPopup(LandLayer::kPassBarrierPopup));
        ASSERT_NE(offer, nullptr);
        Profile* profile = Profile::getInstance();
        profile->AddRunes(c.runes - profile->GetCurrencyAmount(2), "test");
        advance(0.5);
        MWButton* pay = offer->GetConfirmButton();
        ASSERT_NE(pay, nullptr);
        const kiln::Vec2 at = pay->getParent()->convertToWorldSpace(pay->getPosition());
        press(at);
        frame();
        lift(at);
        advance(0.5);
        EXPECT_EQ(map()->getSpotState(3), c.passes ? LandLayer::kSpotFinished : LandLayer::kSpotBuilt);
        EXPECT_EQ(profile->GetCurrencyAmount(2), c.passes ? 0 : c.runes);
        // The island's site behind the ford waits for it, and opens once it
        // is passed; the cliffs wait for the island's village as well.
        EXPECT_EQ(map()->getSpotState(6) == LandLayer::kSpotOpen, c.passes) << map()->getSpotState(6);
        EXPECT_EQ(map()->getSpotState(5), LandLayer::kSpotWaitingBarrier);
        if (c.passes) {
            restart();
            landSave()->Load();
            EXPECT_EQ(landSave()->GetSpotState(3), LandLayer::kSpotFinished);
        }
    }
}

// Two taps on the ford's pay button within one frame, with runes for two
// crossings: the ford is paid and passed once.
TEST_F(KingdomBarrierTest, ADoubleTapOnTheFordsPayButtonPaysOnce)
{
    reach(3);
    auto* offer = dynamic_cast<ConfirmationPopup*>(mScene->FindPopup(LandLayer::kPassBarrierPopup));
    ASSERT_NE(offer, nullptr);
    Profile* profile = Profile::getInstance();
    profile->AddRunes(500 - profile->GetCurrencyAmount(2), "test");
    advance(0.5);
    MWButton* pay = offer->GetConfirmButton();
    ASSERT_NE(pay, nullptr);
    const kiln::Vec2 at = pay->getParent()->convertToWorldSpace(pay->getPosition());
    press(at);
    lift(at);
    press(at);
    lift(at);
    frame();
    advance(0.5);
    EXPECT_EQ(map()->getSpotState(3), LandLayer::kSpotFinished);
    EXPECT_EQ(profile->GetCurrencyAmount(2), 250) << "paid once";
    EXPECT_EQ(mScene->FindPopup(LandLayer::kPassBarrierPopup), nullptr);
    restart();
    EXPECT_EQ(Profile::getInstance()->GetCurrencyAmount(2), 250) << "and saved so";
}

TEST_F(KingdomBarrierTest, TheCliffsOnlyExplainThemselvesEveryTimeTheyAreTapped)
{
    reach(5);
    EXPECT_EQ(map()->getSpotState(5), LandLayer::kSpotBuilt);
    EXPECT_EQ(mScene->FindPopup(LandLayer::kPassBarrierPopup), nullptr);
    ASSERT_NE(mScene->FindPopup(LandLayer::kBarrierMessagePopup), nullptr);
    mScene->ClosePopup(LandLayer::kBarrierMessagePopup);
    advance(1.0);
    map()->onBarrierClicked(map()->mmBarriers.at(5));
    EXPECT_NE(mScene->FindPopup(LandLayer::kBarrierMessagePopup), nullptr);
}

TEST_F(KingdomBarrierTest, AReachedSiteBecomesAStartedVillageThatIsEntered)
{
    reach(2);
    advance(3.0);
    landSave()->Load();
    EXPECT_EQ(landSave()->GetSpotState(2), LandLayer::kSpotBuilt);
    EXPECT_EQ(Profile::getInstance()->GetVillageStatus(2), 1);
    // The player names the village (the site's name is kept), then enters it.
    auto* naming = dynamic_cast<EnterNamePopup*>(mScene->FindPopup(14));
    ASSERT_NE(naming, nullptr);
    naming->OnContinueClicked(nullptr);
    advance(3.0);
    EXPECT_NE(dynamic_cast<VillageScene*>(kiln::Director::getInstance()->getRunningScene()), nullptr);
    EXPECT_EQ(Profile::getInstance()->CurrentVillage, 2);
}
