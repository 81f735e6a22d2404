// The experience-boost lesson as a player meets it on coming into the second
// village (the real loading, the main menu's Continue): the village's mill
// waits only for the player's level, so the herald's line comes, then the
// special offer of the experience boost. The player may say no (its close
// button), a failed payment gives the offer back to the player's touch, and
// a payment closes it; either way the lesson ends and does not come back
// after a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "Data/InAppDefinition.h"
#include "Data/VillageDefinition.h"
#include "Host/StoreSimulation.h"
#include "InApp/IAPHelper.h"
#include "Data/DialogDefinition.h"
#include "Data/EntityDefinition.h"
#include "InAppShop/InAppTableCell.h"
#include "UI/MWScaleBar.h"
#include "InAppShop/SpecialOfferPopup.h"
#include "Notifications/DialogNotification.h"
#include "Notifications/PNManager.h"
#include "Profile/Profile.h"
#include "Tutorial/TutorialManager.h"
#include "UI/ConfirmationPopup.h"
#include "UI/MWButton.h"
#include "Village/VillageScene.h"
#include "game/support/ForgetTheSaves.h"
#include "game/support/ForgetTheStore.h"
#include "game/support/SecondVillageRoad.h"
#include "game/support/TutorialState.h"

namespace {

constexpr int kEndlessLevellingLesson = 55;
constexpr int kBoostLesson = 59;
constexpr int kBoostLine = 241;
constexpr int kBoostCategory = 12;
constexpr int kPurchaseAnswerPopup = 21;
// The mill's site on the kingdom's map.
constexpr int kMillsSite = 2;

class BoostOfferRoadTest : public gametest::SecondVillageRoad {
protected:
    void TearDown() override
    {
        gametest::SecondVillageRoad::TearDown();
        // The store's answers and account are the next test's own.
        gametest::forgetTheStore();
    }

    static TutorialManager* manager() { return TutorialManager::getInstance(); }

    static DialogNotification* lineOnScreen()
    {
        PNManager* notices = PNManager::getInstance();
        auto* line = notices ? dynamic_cast<DialogNotification*>(notices->GetCurrentNotification()) : nullptr;
        return line && !line->IsHidden() ? line : nullptr;
    }

    // Into the second village up to the boost offer, tapping the lines that
    // come before the lesson's own; checks the lesson's line on the way and
    // runs `whileTheLineShows` before the player taps it away.
    SpecialOfferPopup* meetTheBoostOffer(VillageScene*& village, const std::function<void()>& whileTheLineShows = {})
    {
        village = continueIntoTheSecondVillage();
        if (!village)
            return nullptr;
        EXPECT_EQ(village->GetVillageDefinition()->GetId(), kSecondVillage);
        EXPECT_TRUE(village->GetVillageDefinition()->HasLevelLockedBuilding()) << "the mill waits for the level";
        expectOnlyTheLevelHoldsBack(village);
        // The offers of the arrival are closed and the lines said over them
        // heard, up to the boost lesson's own.
        closeTheOffers(village, kBoostLine);
        bool lessonLine = false;
        for (int i = 0; i < 16 && !lessonLine; ++i) {
            DialogNotification* line = lineOnScreen();
            lessonLine = line && line->GetDialog() && line->GetDialog()->GetId() == kBoostLine;
            if (line && !lessonLine)
                tap(line->GetBubble());
            runFor(0.5);
        }
        EXPECT_TRUE(lessonLine) << "the boost lesson's line comes on arrival";
        // The village's endless levelling was told first, as the village asks.
        EXPECT_TRUE(manager()->wasTutorialPlayed(kEndlessLevellingLesson));
        EXPECT_EQ(manager()->GetCurrentTutorial(), kBoostLesson);
        if (lessonLine && whileTheLineShows)
            whileTheLineShows();
        EXPECT_EQ(village->FindPopup(SpecialOfferPopup::kType), nullptr) << "the offer waits for the line";
        tapAwayDialogLines();
        runFor(0.5);
        auto* offer = dynamic_cast<SpecialOfferPopup*>(village->FindPopup(SpecialOfferPopup::kType));
        if (offer) {
            EXPECT_NE(offer->GetOffer(), nullptr);
            if (offer->GetOffer()) {
                EXPECT_EQ(offer->GetOffer()->category, kBoostCategory);
            }
            EXPECT_EQ(manager()->GetCurrentTutorial(), kBoostLesson) << "the lesson waits for the offer";
        }
        return offer;
    }

    // What the player brings from the first village pays for every building
    // the level holds back: only the level does.
    static void expectOnlyTheLevelHoldsBack(VillageScene* village)
    {
        const Profile* profile = Profile::getInstance();
        VillageDefinition* definition = village->GetVillageDefinition();
        for (const EntityDefinition* building : definition->GetBuildings())
            if (building && building->priceCurrency == CurrencyGold &&
                definition->GetEntityRequiredLevel(building) > profile->Level) {
                EXPECT_GE(profile->GetCurrencyAmount(CurrencyGold), building->GetPrice())
                    << "the purse brought pays for " << building->id;
            }
    }

    void expectTheLessonOverForGood()
    {
        EXPECT_TRUE(manager()->wasTutorialPlayed(kBoostLesson));
        EXPECT_NE(manager()->GetCurrentTutorial(), kBoostLesson) << "the next lesson in the queue may follow";
        VillageScene* village = continueIntoTheVillage();
        ASSERT_NE(village, nullptr);
        ASSERT_EQ(village->GetVillageDefinition()->GetId(), kSecondVillage);
        closeTheOffers(village);
        tapAwayDialogLines();
        runFor(1.0);
        EXPECT_TRUE(manager()->wasTutorialPlayed(kBoostLesson));
        EXPECT_NE(manager()->GetCurrentTutorial(), kBoostLesson);
        // Other offers (the like's, which level 3 brings) may still show.
        auto* offer = dynamic_cast<SpecialOfferPopup*>(village->FindPopup(SpecialOfferPopup::kType));
        EXPECT_FALSE(offer && offer->GetOffer() && offer->GetOffer()->category == kBoostCategory)
            << "no boost offer after a restart";
    }

    void buy(SpecialOfferPopup* offer)
    {
        ASSERT_NE(offer->GetRow(), nullptr);
        ASSERT_NE(offer->GetRow()->GetPriceButton(), nullptr);
        tap(offer->GetRow()->GetPriceButton());
        runFor(1.0);
    }
};

// A payment that fails leaves the offer to the player, who closes it.
TEST_F(BoostOfferRoadTest, AFailedPaymentGivesTheOfferBackAndClosingItEndsTheLessonForGood)
{
    VillageScene* village = nullptr;
    SpecialOfferPopup* offer = meetTheBoostOffer(village);
    ASSERT_NE(offer, nullptr) << "the boost offer opens after the line";
    ASSERT_NE(offer->GetCloseButton(), nullptr) << "the player may say no";

    IAPHelper::getInstance()->store().setOutcome(offer->GetOffer()->productIdentifier,
                                                 {host::StorePurchaseOutcome::Kind::Failed, 0});
    const int runes = Profile::getInstance()->Runes;
    buy(offer);
    auto* answer = dynamic_cast<ConfirmationPopup*>(village->FindPopup(kPurchaseAnswerPopup));
    ASSERT_NE(answer, nullptr) << "the player is told the payment failed";
    tap(answer->GetConfirmButton());
    runFor(1.0);
    ASSERT_EQ(village->FindPopup(SpecialOfferPopup::kType), offer) << "a failure leaves the offer open";
    EXPECT_FALSE(Profile::getInstance()->IsXPBonusBoostActive()) << "nothing granted";
    EXPECT_EQ(Profile::getInstance()->Runes, runes);
    EXPECT_EQ(manager()->GetCurrentTutorial(), kBoostLesson);

    // The next payment may go through; the player says no instead: its
    // close button answers again.
    IAPHelper::getInstance()->store().setOutcome(offer->GetOffer()->productIdentifier, {});
    tap(offer->GetCloseButton());
    runFor(1.0);
    EXPECT_EQ(village->FindPopup(SpecialOfferPopup::kType), nullptr) << "closed by its button";
    expectTheLessonOverForGood();
}

// Bought: the offer closes by itself, the boost runs and the lesson ends.
TEST_F(BoostOfferRoadTest, ABoughtBoostClosesTheOfferAndEndsTheLessonForGood)
{
    VillageScene* village = nullptr;
    SpecialOfferPopup* offer = meetTheBoostOffer(village);
    ASSERT_NE(offer, nullptr) << "the boost offer opens after the line";
    buy(offer);
    auto* answer = dynamic_cast<ConfirmationPopup*>(village->FindPopup(kPurchaseAnswerPopup));
    ASSERT_NE(answer, nullptr) << "the player is told the boost is bought";
    EXPECT_EQ(village->FindPopup(SpecialOfferPopup::kType), nullptr) << "the purchase closes the offer";
    tap(answer->GetConfirmButton());
    runFor(1.0);
    EXPECT_TRUE(Profile::getInstance()->IsXPBonusBoostActive()) << "the experience boost runs";
    EXPECT_TRUE(IAPHelper::getInstance()->store().unfinished().empty());
    expectTheLessonOverForGood();
}

// The boost lesson's rule for a store without its product. No player meets
// this: our content sells the boost, so the test makes its row another kind
// of product once the game has loaded (an edit of a loaded table), and it
// claims nothing about the road, only the lesson's rule. Gone before the
// player comes, the lesson never starts; gone while its line is said, the
// lesson is called off after the line. Either way no offer opens and the
// next lesson comes.
class BoostLessonWithoutItsProductTest : public BoostOfferRoadTest {};

TEST_F(BoostLessonWithoutItsProductTest, TheLessonEndsAndTheNextLessonComes)
{
    for (const bool goneBeforeArrival : {true, false}) {
        SCOPED_TRACE(goneBeforeArrival ? "gone before arrival" : "gone while the line is said");
        // A lesson that only says its line.
        constexpr int kNextLesson = 50;
        InAppDefinition* boost = nullptr;
        const auto dropTheProduct = [&boost] {
            for (const auto& [id, product] : DefinitionsManager::getInstance()->GetInApps())
                if (product && product->category == kBoostCategory && !boost)
                    boost = product.get();
            ASSERT_NE(boost, nullptr) << "our content sells the boost";
            boost->category = -1;
        };
        VillageScene* village = nullptr;
        if (goneBeforeArrival) {
            // At the mill's site, once the first village is done and left,
            // before the new village is named and entered.
            ASSERT_TRUE(toTheMillsSite(backInTheFinishedFirstVillage()));
            dropTheProduct();
            village = nameAndEnter(kMillsSite);
            ASSERT_NE(village, nullptr);
            ASSERT_EQ(village->GetVillageDefinition()->GetId(), kSecondVillage);
            const std::vector<int> heard = closeTheOffers(village);
            EXPECT_EQ(std::find(heard.begin(), heard.end(), kBoostLine), heard.end())
                << "no line for an offer that cannot come";
            for (int i = 0; i < 16 && gametest::dialogLineWaiting(); ++i) {
                DialogNotification* line = lineOnScreen();
                EXPECT_FALSE(line && line->GetDialog() && line->GetDialog()->GetId() == kBoostLine)
                    << "no line for an offer that cannot come";
                if (line)
                    tap(line->GetBubble());
                runFor(0.5);
            }
        } else {
            meetTheBoostOffer(village, [&] {
                ASSERT_EQ(manager()->GetCurrentTutorial(), kBoostLesson);
                // Asked for while the boost lesson runs: it waits its turn.
                // Not a touch: nothing the player can touch over the offer
                // asks for a lesson, so the test asks as the game's own
                // moment would (the claim is the queue's turn, not that
                // lesson's moment).
                manager()->playOrQueueTutorial(village, kNextLesson);
                ASSERT_NE(manager()->GetCurrentTutorial(), kNextLesson);
                dropTheProduct();
            });
            ASSERT_NE(village, nullptr);
            tapAwayDialogLines();
            EXPECT_TRUE(manager()->wasTutorialPlayed(kNextLesson)) << "the waiting lesson came by itself";
        }
        runFor(1.0);
        EXPECT_EQ(village->FindPopup(SpecialOfferPopup::kType), nullptr) << "no offer without its product";
        EXPECT_NE(manager()->GetCurrentTutorial(), kBoostLesson) << "the lesson holds no place";
        EXPECT_FALSE(manager()->wasTutorialPlayed(kBoostLesson)) << "not counted as seen";
        if (goneBeforeArrival) {
            // The next lesson asked for starts at once, or after the one
            // the arrival started, if that still runs.
            // Asked as the game asks at its moment (no touch asks for a
            // lesson here): the claim is that the boost lesson holds no
            // place, not that lesson's moment.
            const int running = manager()->GetCurrentTutorial();
            manager()->playOrQueueTutorial(village, kNextLesson);
            if (running == TutorialManager::kNoTutorial) {
                EXPECT_EQ(manager()->GetCurrentTutorial(), kNextLesson);
            }
            // The first influence's lesson (the first village's end brought
            // influence) points at its counter: the player taps it.
            constexpr int kInfluenceLesson = 46;
            if (running == kInfluenceLesson && TopBar::GetCurrent()) {
                tapAt(TopBar::GetCurrent()->GetInfluenceIconWorldPosition());
                runFor(1.0);
            }
            tapAwayDialogLines();
            EXPECT_TRUE(manager()->wasTutorialPlayed(kNextLesson));
        }
        if (boost)
            boost->category = kBoostCategory;
        // The next case is a new player's again.
        quit();
        gametest::forgetTheSaves();
        gametest::forgetTheStore();
    }
}

} // namespace
