// Purchases the store does not complete, as the player meets them in the
// second village's in-app shop (opened by the top bar's runes "+"): a
// failed, a cancelled, a deferred payment later declined or approved, one
// cut off on its way, payments switched off on the device, and a tap while
// the store is still being asked for its products. A failure is told, a
// cancel is not, a deferred or cut-off payment leaves the player a waiting
// popup they may close; none grants anything (an approved deferred payment
// once, when the store approves it) and each gives the touch back: the next
// tap on a price reaches the store, and the shop closes by its button. What
// a purchase tells the attribution, the ads service and the analytics. The store is asked once per
// product id, and the two faces of the daily bundle, one store product, are
// priced together; the face bought is the one credited when the game dies
// between the charge and the credit.
#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Host/AdsAnalyticsService.h"
#include "Host/StoreSimulation.h"
#include "Host/TrackingServices.h"
#include "InApp/IAPHelper.h"
#include "Localisation/LocalisationManager.h"
#include "RunesShopRoad.h"
#include "UI/ConfirmationPopup.h"
#include "UI/LoadingPopup.h"
#include "UI/MWButton.h"
#include "UI/PopupTab.h"
#include "game/support/ForgetTheStore.h"
#include "kiln/2d/Label.h"

namespace {

constexpr int kLoadingPopup = 30;
constexpr int kInAppRoadAnswerPopup = 21;

class InAppPurchaseRoadTest : public gametest::RunesShopRoad {
protected:
    static size_t payments() { return store().callsStartingWith("addPayment").size(); }
    static std::string text(const char* key) { return LocalisationManager::getInstance()->GetText(key); }

    InAppsPopup* openTheShop(VillageScene* village)
    {
        kiln::MenuItemSprite* plus = runesPlus(village);
        if (!plus)
            return nullptr;
        tap(plus);
        runFor(1.0);
        return inAppShop(village);
    }

    // The answer the player reads after the tap on a price, confirmed by
    // its button; its title, or "" (a failure added) when none shows. The
    // loading popup has gone by then.
    std::string readAndConfirmTheAnswer(VillageScene* village)
    {
        EXPECT_EQ(village->FindPopup(kLoadingPopup), nullptr) << "the loading popup has gone";
        auto* answer = dynamic_cast<ConfirmationPopup*>(village->FindPopup(kInAppRoadAnswerPopup));
        if (!answer) {
            ADD_FAILURE() << "the player is told how the purchase went";
            return "";
        }
        const std::string title = answer->GetTitleLabel() ? answer->GetTitleLabel()->getString() : "";
        tap(answer->GetConfirmButton());
        runFor(1.0);
        EXPECT_EQ(village->FindPopup(kInAppRoadAnswerPopup), nullptr) << "its button closes the answer";
        return title;
    }
};

TEST_F(InAppPurchaseRoadTest, APaymentTheStoreDoesNotCompleteGrantsNothingAndGivesTheShopBack)
{
    VillageScene* village = reachTheSecondVillageWithRunes();
    ASSERT_NE(village, nullptr);
    InAppsPopup* shop = openTheShop(village);
    ASSERT_NE(shop, nullptr) << "the runes \"+\" opens the shop";
    const std::string pack = runePack()->productIdentifier;
    Profile* profile = Profile::getInstance();
    const std::string failed = text("inapp_purchase_failed_h");
    const std::string bought = text("inapp_purchase_ok_h");
    ASSERT_NE(failed, bought);

    using Kind = host::StorePurchaseOutcome::Kind;
    // What the player meets after the tap: the answer of a failure or a
    // purchase, nothing (a payment they cancelled themselves), or the
    // waiting popup of a payment a grown-up must approve, which they close.
    enum class Meets { Failure, Purchase, Nothing, Waiting };
    enum class Then { Nothing, Declined, Approved };
    struct Case {
        const char* what;
        host::StorePurchaseOutcome outcome;
        bool canPay;
        Meets meets;
        Then then;
        int packsCredited;
    };
    // In one visit to the shop, one after the other: each tap after the
    // first shows the touch came back.
    const Case cases[] = {
        {"failed", {Kind::Failed, 0}, true, Meets::Failure, Then::Nothing, 0},
        {"cancelled by the player", {Kind::Failed, 2}, true, Meets::Nothing, Then::Nothing, 0},
        {"deferred, then declined", {Kind::Deferred, 0}, true, Meets::Waiting, Then::Declined, 0},
        {"deferred, then approved", {Kind::Deferred, 0}, true, Meets::Waiting, Then::Approved, 1},
        {"payments switched off", {Kind::Purchased, 0}, false, Meets::Failure, Then::Nothing, 0},
        {"bought", {Kind::Purchased, 0}, true, Meets::Purchase, Then::Nothing, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(inAppShop(village), shop) << "the shop is still open";
        store().setOutcome(pack, c.outcome);
        store().setCanMakePayments(c.canPay);
        const int runes = profile->Runes;
        const size_t paid = payments();
        InAppTableCell* cell = runePackCell(shop);
        ASSERT_NE(cell, nullptr);
        tap(cell->GetPriceButton());
        runFor(1.0);
        // The store hears of the payment even where the device allows none
        // (it answers with the failure).
        EXPECT_EQ(payments(), paid + 1) << "the tap on the price reached the store";
        switch (c.meets) {
        case Meets::Failure:
            EXPECT_EQ(readAndConfirmTheAnswer(village), failed);
            break;
        case Meets::Purchase:
            EXPECT_EQ(readAndConfirmTheAnswer(village), bought);
            break;
        case Meets::Nothing:
            EXPECT_EQ(village->FindPopup(kLoadingPopup), nullptr) << "the loading popup has gone";
            EXPECT_EQ(village->FindPopup(kInAppRoadAnswerPopup), nullptr) << "no failure to tell";
            break;
        case Meets::Waiting: {
            auto* waiting = dynamic_cast<LoadingPopup*>(village->FindPopup(kLoadingPopup));
            ASSERT_NE(waiting, nullptr) << "the player waits for the store";
            EXPECT_EQ(village->FindPopup(kInAppRoadAnswerPopup), nullptr) << "nothing failed";
            ASSERT_NE(waiting->GetCloseButton(), nullptr) << "and may stop waiting";
            tap(waiting->GetCloseButton());
            runFor(1.0);
            EXPECT_EQ(village->FindPopup(kLoadingPopup), nullptr) << "its close button ends the wait";
            break;
        }
        }
        if (c.then != Then::Nothing) {
            EXPECT_EQ(profile->Runes, runes) << "nothing while the payment waits";
            ASSERT_TRUE(store().resolveDeferred(pack, c.then == Then::Approved));
            runFor(1.0);
            if (c.then == Then::Approved)
                EXPECT_EQ(readAndConfirmTheAnswer(village), bought);
            else
                EXPECT_EQ(village->FindPopup(kInAppRoadAnswerPopup), nullptr) << "a no is not a failure";
        }
        EXPECT_EQ(profile->Runes, runes + c.packsCredited * runesInThePack());
        EXPECT_TRUE(profile->InAppsUnlocked) << "the shop's buttons are unlocked";
        EXPECT_TRUE(store().unfinished().empty()) << "nothing left waiting in the store";
        // A second look a while later: nothing more comes.
        runFor(2.0);
        EXPECT_EQ(profile->Runes, runes + c.packsCredited * runesInThePack());
        EXPECT_EQ(village->FindPopup(kInAppRoadAnswerPopup), nullptr);
    }
    tap(shop->GetCloseButton());
    runFor(1.0);
    EXPECT_EQ(inAppShop(village), nullptr) << "the close button takes the touch";
}

// A purchase cut off on its way (charged, but the game never hears): the
// waiting popup has a way out, the shop comes back, and the purchase is
// credited once when the store hands it over at the next launch.
TEST_F(InAppPurchaseRoadTest, ThePopupOfAPurchaseTheStoreNeverAnswersClosesAndTheNextLaunchCreditsIt)
{
    VillageScene* village = reachTheSecondVillageWithRunes();
    ASSERT_NE(village, nullptr);
    InAppsPopup* shop = openTheShop(village);
    ASSERT_NE(shop, nullptr);
    Profile* profile = Profile::getInstance();
    const int runes = profile->Runes;
    store().setOutcome(runePack()->productIdentifier, {host::StorePurchaseOutcome::Kind::Interrupted, 0});
    tap(runePackCell(shop)->GetPriceButton());
    runFor(1.0);
    auto* waiting = dynamic_cast<LoadingPopup*>(village->FindPopup(kLoadingPopup));
    ASSERT_NE(waiting, nullptr);
    ASSERT_NE(waiting->GetCloseButton(), nullptr);
    runFor(10.0);
    EXPECT_NE(village->FindPopup(kLoadingPopup), nullptr) << "the store never answers";
    tap(waiting->GetCloseButton());
    runFor(1.0);
    EXPECT_EQ(village->FindPopup(kLoadingPopup), nullptr);
    EXPECT_TRUE(profile->InAppsUnlocked);
    tap(shop->GetCloseButton());
    runFor(1.0);
    EXPECT_EQ(inAppShop(village), nullptr) << "the shop takes touches again";
    EXPECT_EQ(profile->Runes, runes);

    quit();
    gametest::quitWithoutFinishing();
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(Profile::getInstance()->Runes, runes + runesInThePack());
    EXPECT_TRUE(store().unfinished().empty());
}

TEST_F(InAppPurchaseRoadTest, ATapWhileTheStoreIsAskedForItsProductsIsAnsweredAndTheNextBuys)
{
    // The player reaches the second village (the road's passes bought at
    // the store's prices) and quits there; the store cannot be reached at
    // the next launch: back in the village the shop has no prices, and
    // opening it asks the store again, whose answer is slow.
    ASSERT_NE(reachTheSecondVillageWithRunes(), nullptr);
    store().setProductsRequestFails(true);
    VillageScene* village = settleInto(continueIntoTheVillage());
    ASSERT_NE(village, nullptr);
    store().setProductsRequestFails(false);
    store().holdProductsAnswers(true);
    const size_t requests = store().callsStartingWith("requestProducts").size();
    // The passes the road bought were paid before.
    const size_t paid = payments();
    InAppsPopup* shop = openTheShop(village);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(store().callsStartingWith("requestProducts").size(), requests + 1) << "the shop asks the store again";
    EXPECT_EQ(shop->GetTabView()->GetStoreState(), 1) << "the prices wait for the store";

    Profile* profile = Profile::getInstance();
    const int runes = profile->Runes;
    InAppTableCell* cell = runePackCell(shop);
    ASSERT_NE(cell, nullptr);
    tap(cell->GetPriceButton());
    runFor(1.0);
    EXPECT_EQ(payments(), paid) << "nothing to pay for before the store answers";
    EXPECT_EQ(readAndConfirmTheAnswer(village), text("inapp_purchase_failed_h"));
    EXPECT_EQ(profile->Runes, runes);
    EXPECT_TRUE(profile->InAppsUnlocked);

    // The store answers: the prices show, and the next tap buys the pack once.
    store().releaseProductsAnswers();
    runFor(1.0);
    EXPECT_EQ(shop->GetTabView()->GetStoreState(), 0);
    EXPECT_EQ(profile->Runes, runes) << "the dropped tap bought nothing when the store answered";
    cell = runePackCell(shop);
    ASSERT_NE(cell, nullptr);
    tap(cell->GetPriceButton());
    runFor(1.0);
    EXPECT_EQ(payments(), paid + 1);
    EXPECT_EQ(readAndConfirmTheAnswer(village), text("inapp_purchase_ok_h"));
    EXPECT_EQ(profile->Runes, runes + runesInThePack());
}

// The service's verdict on each pack bought in the shop: an illegal one
// raises the unverified balance, a legal one lowers it (never below 0), no
// answer leaves it; each verdict counts once, the pack is never taken back,
// and the balance is saved.
TEST_F(InAppPurchaseRoadTest, EachVerdictOnAPackBoughtMovesTheUnverifiedBalanceOnce)
{
    VillageScene* village = reachTheSecondVillageWithRunes();
    ASSERT_NE(village, nullptr);
    InAppsPopup* shop = openTheShop(village);
    ASSERT_NE(shop, nullptr);
    Profile* profile = Profile::getInstance();
    ASSERT_EQ(profile->InAppPurchasesBalance, 0);
    const std::string pack = runePack()->productIdentifier;
    const int runes = profile->Runes;
    struct Step {
        std::optional<int> verdict; // the service's number; none: no answer
        int balance;
    };
    // 0 is illegal, any other number legal.
    const Step steps[] = {{1, 0}, {0, 1}, {0, 2}, {std::nullopt, 2}, {7, 1}, {1, 0}};
    // The packs the road's passes were paid with were checked before.
    const size_t checkedBefore = store().callsStartingWith("verifyPurchase").size();
    int bought = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.verdict ? std::to_string(*step.verdict) : std::string("no answer"));
        store().setVerdict(pack, step.verdict);
        InAppTableCell* cell = runePackCell(shop);
        ASSERT_NE(cell, nullptr);
        tap(cell->GetPriceButton());
        runFor(1.0);
        EXPECT_EQ(readAndConfirmTheAnswer(village), text("inapp_purchase_ok_h"));
        ++bought;
        runFor(1.0);
        EXPECT_EQ(profile->InAppPurchasesBalance, step.balance);
        EXPECT_EQ(profile->Runes, runes + bought * runesInThePack()) << "a verdict never takes the pack back";
    }
    EXPECT_EQ(store().callsStartingWith("verifyPurchase").size(), checkedBefore + std::size(steps))
        << "each purchase checked once";
    // Killed at once: the balance of the last verdicts is on the disk.
    store().setVerdict(pack, 0);
    InAppTableCell* cell = runePackCell(shop);
    ASSERT_NE(cell, nullptr);
    tap(cell->GetPriceButton());
    runFor(1.0);
    ASSERT_EQ(profile->InAppPurchasesBalance, 1);
    kill();
    gametest::quitWithoutFinishing();
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(Profile::getInstance()->InAppPurchasesBalance, 1);
}

TEST_F(InAppPurchaseRoadTest, TheStoreIsAskedOnceForEachIdAndTheBundlesSharingOneArePricedTogether)
{
    VillageScene* village = reachTheSecondVillageWithRunes();
    ASSERT_NE(village, nullptr);
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const InAppDefinition* bundle = definitions->GetInAppDefinition(4);
    const InAppDefinition* twin = definitions->GetInAppDefinition(16);
    ASSERT_TRUE(bundle && twin);
    ASSERT_EQ(bundle->productIdentifier, twin->productIdentifier) << "our two faces of one store product";
    // Every store product of the table, each id once.
    std::set<std::string> ids;
    for (const auto& [id, product] : definitions->GetInApps())
        if (product->downloadable)
            ids.insert(product->productIdentifier);
    const std::string asked = "requestProducts " + std::to_string(ids.size()) + " found " + std::to_string(ids.size());
    const std::vector<std::string> requests = store().callsStartingWith("requestProducts");
    ASSERT_FALSE(requests.empty());
    for (const std::string& request : requests)
        EXPECT_EQ(request, asked) << "one request a launch, each id once, all found";
    EXPECT_EQ(bundle->param2, twin->param2) << "priced together";
    EXPECT_NE(bundle->param2, "4.99") << "at the store's own price: " << bundle->param2;
}

TEST_F(InAppPurchaseRoadTest, TheBundleBoughtBeforeTheGameDiesIsTheOneCreditedAtTheNextLaunch)
{
    VillageScene* village = reachTheSecondVillageWithRunes();
    ASSERT_NE(village, nullptr);
    Profile* profile = Profile::getInstance();
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    // The day's bundle is the twin, which the store knows by the first
    // bundle's id.
    InAppDefinition* twin = definitions->GetInAppDefinition(16);
    ASSERT_NE(twin, nullptr);
    profile->CurrentDailyOffer = twin;
    store().setOutcome(twin->productIdentifier, {host::StorePurchaseOutcome::Kind::Interrupted, 0});
    InAppsPopup* shop = openTheShop(village);
    ASSERT_NE(shop, nullptr);
    PopupTab* extras = shop->GetTabButton(3);
    ASSERT_NE(extras, nullptr);
    tap(extras);
    runFor(1.0);
    InAppTableCell* cell = shop->GetTabView()->GetCell(twin);
    ASSERT_NE(cell, nullptr) << "the day's bundle heads the extras";
    const int gold = profile->Gold;
    const int runes = profile->Runes;
    const int tools = profile->GetToolCount(1040);
    const size_t paidBefore = payments();
    tap(cell->GetPriceButton());
    runFor(1.0);
    EXPECT_EQ(payments(), paidBefore + 1);
    EXPECT_NE(village->FindPopup(kLoadingPopup), nullptr) << "charged; the game dies before it hears";
    EXPECT_EQ(profile->Gold, gold);

    // Dead: the next launch, the same saves and store account.
    kill();
    gametest::quitWithoutFinishing();
    ASSERT_NE(start(), nullptr);
    profile = Profile::getInstance();
    EXPECT_EQ(profile->Gold, gold + 600) << "the twin's gold";
    EXPECT_EQ(profile->Runes, runes + 5) << "and its runes";
    EXPECT_EQ(profile->GetToolCount(1040), tools) << "not the other face's tools";
    EXPECT_TRUE(store().unfinished().empty());
    // And once only.
    quit();
    gametest::quitWithoutFinishing();
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(Profile::getInstance()->Gold, gold + 600);
    EXPECT_EQ(Profile::getInstance()->Runes, runes + 5);
}

// What a grown-up's purchase tells the outside services: the attribution
// measures each payment with its receipt (a failed one as failed), the ads
// service is given the store's products and checks each purchase, and a
// legal verdict is measured as revenue and sent to the analytics as
// "iap_any"; an illegal one is not.
TEST_F(InAppPurchaseRoadTest, APurchaseReachesTheAttributionTheServicesCheckAndOnItsVerdictTheAnalytics)
{
    VillageScene* village = reachTheSecondVillageWithRunes();
    ASSERT_NE(village, nullptr);
    host::AdsAnalyticsService& service = host::AdsAnalyticsService::instance();
    host::TrackingServices& trackers = host::TrackingServices::instance();
    EXPECT_FALSE(service.lines("InApp products ").empty()) << "the store's answer went to the service";
    const std::string pack = runePack()->productIdentifier;
    InAppsPopup* shop = openTheShop(village);
    ASSERT_NE(shop, nullptr);

    struct Case {
        const char* what;
        host::StorePurchaseOutcome outcome;
        std::optional<int> verdict;
        int state; // the store's transaction state, as measured
        bool revenue;
    };
    using Kind = host::StorePurchaseOutcome::Kind;
    const Case cases[] = {
        {"bought, found legal", {Kind::Purchased, 0}, 1, 1, true},
        {"bought, found illegal", {Kind::Purchased, 0}, 0, 1, false},
        {"failed", {Kind::Failed, 0}, 1, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        trackers.reset();
        service.forgetCalls();
        store().setOutcome(pack, c.outcome);
        store().setVerdict(pack, c.verdict);
        InAppTableCell* cell = runePackCell(shop);
        ASSERT_NE(cell, nullptr);
        tap(cell->GetPriceButton());
        runFor(1.0);
        readAndConfirmTheAnswer(village);
        const std::vector<std::string> actions = trackers.lines("Attribution action purchase ");
        ASSERT_EQ(actions.size(), 1u) << "each payment measured once";
        EXPECT_NE(actions[0].find(" state=" + std::to_string(c.state) + " "), std::string::npos) << actions[0];
        EXPECT_NE(actions[0].find("currency=EUR"), std::string::npos) << actions[0];
        EXPECT_NE(actions[0].find("receipt=product=" + pack + ";transaction="), std::string::npos)
            << "with the receipt: " << actions[0];
        const bool bought = c.outcome.kind == Kind::Purchased;
        EXPECT_EQ(service.lines("InApp purchase " + pack + " ").size(), bought ? 1u : 0u) << "checked by the service";
        EXPECT_EQ(service.lines("Verdict ").size(), bought ? 1u : 0u);
        EXPECT_EQ(trackers.lines("Attribution purchase ").size(), c.revenue ? 1u : 0u);
        EXPECT_EQ(trackers.lines("Analytics event iap_any id=" + pack).size(), c.revenue ? 1u : 0u);
    }
}

} // namespace
