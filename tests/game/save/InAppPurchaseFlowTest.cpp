// Purchases from the game's call to the in-app layer to the profile's state:
// the store's answers (bought, failed, cancelled, deferred, interrupted, a
// failed products request, restored purchases, a failed restore) and the
// service's verdicts through the host's store simulation, as the player and
// the profile see them.
#include <gtest/gtest.h>

#include "App/Loading.h"
#include "Data/InAppDefinition.h"
#include "ProfileTestSupport.h"
#include "Profile/BoardSave.h"
#include "game/support/ForgetTheStore.h"
#include "InApp/IAPHelper.h"
#include "InApp/InApp.h"
#include "Save/SaveFileOps.h"
#include "SaveTestSupport.h"

#include <cerrno>
#include <functional>

namespace {

using namespace profiletest;

// id, desc, active, category, param1 (kind;type;value ...), param2, price,
// png, bonus png, downloadable, priority, best, popular, sale, villages,
// text, product identifier.
const char* kInApps =
    "id,c1,c2,c3,c4,c5,c6,c7,c8,c9,c10,c11,c12,c13,c14,c15,c16\n"
    "1,runes,1,1,1;2;20,2.5,0,a.png,-1,1,1,0,0,0,0,-,com.mw.runes\n"
    "2,coins,1,2,1;1;500,10,0,a.png,-1,0,1,0,0,0,0,-,-\n"
    "3,limit,1,3,4;3;2;5;7;0,-,0,a.png,-1,1,1,0,0,0,0,-,com.mw.limit\n"
    "9,restore,1,9,-1,-,0,a.png,-1,0,1,0,0,0,0,-,-\n"
    "23,limit twin,1,3,4;3;2;5;7;0,-,0,a.png,-1,1,1,0,0,0,0,-,com.mw.limit2\n"
    "31,bundle a,1,4,1;2;7,4.99,0,a.png,-1,1,1,0,0,0,0,-,com.mw.bundle\n"
    "32,bundle b,1,4,1;1;900,4.99,0,a.png,-1,1,1,0,0,0,0,-,com.mw.bundle\n";

// The store's own list: what it sells, at what price.
std::vector<host::StoreProduct> flowCatalogue()
{
    return {{"com.mw.runes", "Runes", 2.5, "EUR", "de_DE", true},
            {"com.mw.limit", "Limit", 3.99, "EUR", "de_DE", false},
            {"com.mw.limit2", "Limit twin", 3.99, "EUR", "de_DE", false},
            {"com.mw.bundle", "Bundle", 4.99, "EUR", "de_DE", true}};
}

// The in-app confirmations the profile asks the scene for; closing one runs
// its completion as the popup's button does.
class Confirmations {
public:
    Confirmations()
        : mListener([this](ORVEventListenerFunctional*, const ORVEvent* event) {
              if (const auto* data = event->GetDataAs<InAppConfirmationData>()) {
                  texts.push_back(data->mText1 + "|" + data->mText2);
                  success.push_back(data->mFlag1);
                  mCloses.push_back(data->mCallback);
              }
              return false;
          })
    {
        addEventListener(&mListener, kORVEventShowInAppConfirmation);
    }
    void closeAll()
    {
        std::vector<std::function<void()>> closes;
        closes.swap(mCloses);
        for (const auto& close : closes)
            close();
    }
    std::vector<std::string> texts;
    std::vector<bool> success;

private:
    std::vector<std::function<void()>> mCloses;
    ORVEventListenerFunctional mListener;
};

class InAppPurchaseFlow : public ProfileTest {
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        gametest::forgetTheStore();
        shop().setCatalogue(flowCatalogue());
    }
    void TearDown() override
    {
        gametest::forgetTheStore();
        ProfileTest::TearDown();
    }
    // The shop's data, a profile with 20 runes, and the loading step's two
    // in-app calls.
    Profile& startGame()
    {
        table("inapps.csv", kInApps);
        store().LoadInApps();
        Profile& p = createProfile();
        store().RebuildActiveInApps({0});
        p.Runes = 20;
        p.SaveWithAchievements();
        installVerification();
        gametest::adsService().forgetCalls();
        return p;
    }
    void installVerification()
    {
        InApp::getInstance()->InitializePaymentVerification([](bool verified, InAppDefinition* product) {
            Profile::getInstance()->HandlePaymentVerification(verified, product);
        });
    }
    // The next launch: a new process with the same saves and the same store
    // account; the loading step starts the store.
    Profile& relaunch()
    {
        gametest::quitWithoutFinishing();
        shop().setCatalogue(flowCatalogue());
        Profile& p = restartProfile();
        store().RebuildActiveInApps({0});
        installVerification();
        InApp::InitializeInApps(true, nullptr);
        return p;
    }
    // A new player on a new store account: no save files, no journal.
    Profile& newPlayer()
    {
        gametest::forgetTheStore();
        Profile::destroy();
        CloudSaveManager::destroyInstance();
        for (const auto& entry : fs::directory_iterator(home.path()))
            if (entry.path().filename().string().rfind("mw2.orvsave", 0) == 0)
                fs::remove(entry.path());
        restartStore();
        shop().setCatalogue(flowCatalogue());
        return startGame();
    }
    host::StoreSimulation& shop() { return IAPHelper::getInstance()->store(); }
    std::vector<std::string> calls(const std::string& prefix) { return shop().callsStartingWith(prefix); }
    InAppDefinition* product(int id) { return store().GetInAppDefinition(id); }
};

TEST_F(InAppPurchaseFlow, AStoreProductIsBoughtGrantedConfirmedAndVerified)
{
    Profile& p = startGame();
    Confirmations popups;
    EventRecorder events({kORVEventStoreStateChanged, kORVEventRefreshInAppTab, kORVEventInAppBought});

    InApp::InitializeInApps(true, product(1));
    EXPECT_EQ(p.CurrentInApp, 1);
    EXPECT_EQ(p.Runes, 40);
    EXPECT_EQ(product(1)->param2, "2,50 \xE2\x82\xAC") << "the store's price in its locale";
    EXPECT_EQ(product(1)->currencyCode, "EUR");
    EXPECT_DOUBLE_EQ(p.InappsValueSum, 2.5);
    ASSERT_EQ(popups.texts.size(), 1u);
    EXPECT_EQ(popups.texts[0], "inapp_purchase_ok_h|inapp_purchase_ok_t");
    EXPECT_TRUE(popups.success[0]);
    EXPECT_EQ(events.count(kORVEventInAppBought), 0) << "the shop hears of it when the popup closes";
    EXPECT_EQ(events.seen, (std::vector<int>{kORVEventStoreStateChanged, kORVEventRefreshInAppTab,
                                             kORVEventStoreStateChanged, kORVEventRefreshInAppTab}));
    EXPECT_EQ(events.ints, (std::vector<int>{1, 0})) << "requesting, then loaded";
    popups.closeAll();
    EXPECT_EQ(events.count(kORVEventInAppBought), 1);
    EXPECT_TRUE(p.InAppsUnlocked);
    EXPECT_EQ(p.InAppPurchasesBalance, 0);
    EXPECT_EQ(calls("verifyPurchase").size(), 1u);
    EXPECT_TRUE(shop().unfinished().empty()) << "the store was told it is finished";
    EXPECT_EQ(IAPHelper::getInstance()->heldTransactionCount(), 0u) << "released after its verdict";

    // Bought again: the store is loaded, so no new request and no second observer.
    InApp::InitializeInApps(true, product(1));
    EXPECT_EQ(p.Runes, 60);
    EXPECT_DOUBLE_EQ(p.InappsValueSum, 5.0);
    EXPECT_EQ(calls("requestProducts").size(), 1u);
    EXPECT_EQ(calls("setObserver").size(), 1u);

    // What was granted is in the saved profile.
    Profile& again = restartProfile();
    EXPECT_EQ(again.Runes, 60);
    EXPECT_DOUBLE_EQ(again.InappsValueSum, 5.0);
}

TEST_F(InAppPurchaseFlow, ProductsAreRequestedOnceEachAndSharedIdsArePricedTogether)
{
    startGame();
    InApp::InitializeInApps(true, nullptr);
    // Runes, the two upgrades and the one bundle id of two bundles; the
    // coins paid with runes and the free rows are not store products.
    EXPECT_EQ(calls("requestProducts"), (std::vector<std::string>{"requestProducts 4 found 4"}));
    EXPECT_EQ(product(31)->param2, "4,99 \xE2\x82\xAC");
    EXPECT_EQ(product(32)->param2, "4,99 \xE2\x82\xAC");
    EXPECT_EQ(product(2)->param2, "10") << "a rune price is not the store's";
    EXPECT_TRUE(InApp::getInstance()->AreProductsAvailable());

    // Loaded: a second request is not sent and says nothing.
    bool answered = false;
    InApp::getInstance()->RequestProducts({}, [&](bool) { answered = true; });
    EXPECT_FALSE(answered);
    EXPECT_EQ(calls("requestProducts").size(), 1u);
}

TEST_F(InAppPurchaseFlow, TheGrantIsSavedBeforeTheStoreHearsItIsFinished)
{
    Profile& p = startGame();
    // Inside the grant's confirmation (after the profile's save): what the
    // store still holds, and a copy of its journal at that moment.
    size_t unfinishedAtConfirmation = 99;
    const fs::path journal = kiln::FileUtilsApple::fileLocations().homeFolder() / "Store" / "journal.txt";
    const fs::path atConfirmation = home.path() / "journal-at-confirmation.txt";
    ORVEventListenerFunctional spy([&](ORVEventListenerFunctional*, const ORVEvent*) {
        unfinishedAtConfirmation = shop().unfinished().size();
        fs::copy_file(journal, atConfirmation, fs::copy_options::overwrite_existing);
        return false;
    });
    addEventListener(&spy, kORVEventShowInAppConfirmation);

    InApp::InitializeInApps(true, product(1));
    removeEventListener(&spy, kORVEventShowInAppConfirmation);
    EXPECT_EQ(unfinishedAtConfirmation, 1u) << "not finished while the grant is being made";
    EXPECT_TRUE(shop().unfinished().empty());
    ASSERT_EQ(p.Runes, 40);

    // The game dies right there: the store delivers it again at the next
    // launch, and the saved grant (with its transaction) is not paid twice.
    gametest::quitWithoutFinishing();
    fs::copy_file(atConfirmation, journal, fs::copy_options::overwrite_existing);
    Profile& again = relaunch();
    EXPECT_EQ(calls("redeliver"), (std::vector<std::string>{"redeliver 1"}));
    EXPECT_EQ(again.Runes, 40);
    EXPECT_TRUE(shop().unfinished().empty()) << "finished now, without a second grant";
    EXPECT_TRUE(calls("verifyPurchase").empty()) << "nor a second check";
}

TEST_F(InAppPurchaseFlow, KilledBetweenChargeAndCreditTheNextLaunchCreditsOnce)
{
    Profile& p = startGame();
    Confirmations popups;
    shop().setOutcome("com.mw.runes", {host::StorePurchaseOutcome::Kind::Interrupted});
    InApp::InitializeInApps(true, product(1));
    EXPECT_EQ(p.Runes, 20) << "charged, but the game is gone before it hears";
    ASSERT_EQ(shop().unfinished().size(), 1u);

    Profile& again = relaunch();
    EXPECT_EQ(again.Runes, 40);
    EXPECT_TRUE(shop().unfinished().empty());
    EXPECT_EQ(again.CreditedTransactionIDs.size(), 1u);

    Profile& third = relaunch();
    EXPECT_EQ(third.Runes, 40) << "nothing comes back a second time";
    EXPECT_TRUE(calls("redeliver").empty());
}

TEST_F(InAppPurchaseFlow, ARotatedOfferBoughtBeforeTheKillIsCreditedAsBought)
{
    Profile& p = startGame();
    shop().setOutcome("com.mw.bundle", {host::StorePurchaseOutcome::Kind::Interrupted});
    InApp::InitializeInApps(true, product(32)); // bundle b: 900 gold
    ASSERT_EQ(p.Gold, 0);

    // By the next launch the day's offer is bundle a, with the same store id.
    Profile& again = relaunch();
    EXPECT_EQ(again.Gold, 900) << "the bundle the player paid for";
    EXPECT_EQ(again.Runes, 20) << "not the one on offer now";
}

TEST_F(InAppPurchaseFlow, ATransactionDeliveredTwiceIsCreditedOnce)
{
    startGame();
    shop().setOutcome("com.mw.runes", {host::StorePurchaseOutcome::Kind::Interrupted});
    InApp::InitializeInApps(true, product(1));
    // The store's journal holds the same transaction twice.
    std::vector<host::StoreTransaction>& journal = shop().journalForTests();
    ASSERT_EQ(journal.size(), 1u);
    journal.push_back(journal.front());
    shop().saveJournal();

    Profile& again = relaunch();
    EXPECT_EQ(again.Runes, 40);
    EXPECT_TRUE(shop().unfinished().empty()) << "both deliveries are finished";
}

TEST_F(InAppPurchaseFlow, AForgedOrBorrowedReceiptCreditsNothing)
{
    startGame();
    shop().setOutcome("com.mw.runes", {host::StorePurchaseOutcome::Kind::Interrupted});
    InApp::InitializeInApps(true, product(1));
    InApp::InitializeInApps(true, product(1));
    std::vector<host::StoreTransaction>& journal = shop().journalForTests();
    ASSERT_EQ(journal.size(), 2u);
    journal[0].signature[0] = journal[0].signature[0] == '0' ? '1' : '0'; // tampered
    journal[1].productIdentifier = "com.mw.bundle";                      // another product's receipt
    shop().saveJournal();

    Profile& again = relaunch();
    EXPECT_EQ(again.Runes, 20);
    EXPECT_EQ(again.Gold, 0);
    EXPECT_TRUE(shop().unfinished().empty());
}

// Each store answer gets its own answer for the player: a failure is told,
// a payment the player cancelled is not (nothing went wrong), and a payment
// waiting for a grown-up's approval says nothing yet: it is with the store.
TEST_F(InAppPurchaseFlow, FailedCancelledAndDeferredPaymentsGrantNothingAndAnswerEachInItsOwnWay)
{
    struct Case {
        const char* name;
        host::StorePurchaseOutcome outcome;
        bool canPay;
        bool toldItFailed;
    };
    using Kind = host::StorePurchaseOutcome::Kind;
    const Case cases[] = {{"failed", {Kind::Failed, 0}, true, true},
                          {"cancelled", {Kind::Failed, 2}, true, false},
                          {"deferred", {Kind::Deferred, 0}, true, false},
                          {"payments not allowed", {Kind::Purchased, 0}, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gametest::forgetTheStore();
        shop().setCatalogue(flowCatalogue());
        Profile::destroy();
        restartStore()->deleteFromSave(Profile::kDocumentName); // a new player each time
        Profile& p = startGame();
        Confirmations popups;
        EventRecorder events({kORVEventInAppBought, kORVEventLockInAppButton});
        shop().setOutcome("com.mw.runes", c.outcome);
        shop().setCanMakePayments(c.canPay);

        InApp::InitializeInApps(true, product(1));
        EXPECT_EQ(p.CurrentInApp, 1) << "the pending product is known even when it fails";
        EXPECT_EQ(p.Runes, 20);
        EXPECT_DOUBLE_EQ(p.InappsValueSum, 0.0);
        if (c.toldItFailed) {
            ASSERT_EQ(popups.texts.size(), 1u) << "the loading popup gives way to the answer";
            EXPECT_EQ(popups.texts[0], "inapp_purchase_failed_h|inapp_purchase_failed_t");
            EXPECT_FALSE(popups.success[0]);
            popups.closeAll();
            EXPECT_TRUE(p.InAppsUnlocked) << "the shop takes touches again";
            EXPECT_EQ(events.count(kORVEventLockInAppButton), 1);
        } else {
            EXPECT_TRUE(popups.texts.empty()) << "no failure to tell";
        }
        EXPECT_EQ(events.count(kORVEventInAppBought), 0);
        EXPECT_TRUE(calls("verifyPurchase").empty()) << "nothing bought, nothing to check";

        // The answer was for that one purchase: the next goes through.
        shop().setOutcome("com.mw.runes", {});
        shop().setCanMakePayments(true);
        InApp::InitializeInApps(true, product(1));
        EXPECT_EQ(p.Runes, 40);
    }
}

// An ask-to-buy waits with the store, not with the game: its answer may
// come after a restart, and is credited (or not) then, once.
TEST_F(InAppPurchaseFlow, ADeferredPaymentOutlivesARestartAndIsCreditedOnceWhenApprovedNeverWhenDeclined)
{
    for (const bool approved : {true, false}) {
        SCOPED_TRACE(approved ? "approved" : "declined");
        newPlayer();
        Confirmations popups;
        shop().setOutcome("com.mw.runes", {host::StorePurchaseOutcome::Kind::Deferred});
        InApp::InitializeInApps(true, product(1));
        EXPECT_TRUE(popups.texts.empty()) << "nothing is told while the ask waits";

        Profile& p = relaunch();
        ASSERT_EQ(shop().deferred().size(), 1u) << "the store still holds the ask";
        EXPECT_EQ(p.Runes, 20);
        shop().setOutcome("com.mw.runes", {});
        EXPECT_TRUE(shop().resolveDeferred("com.mw.runes", approved));
        EXPECT_EQ(p.Runes, approved ? 40 : 20);
        ASSERT_EQ(popups.texts.size(), approved ? 1u : 0u) << "a declined ask is not a failure to tell";
        if (approved) {
            EXPECT_TRUE(popups.success[0]);
        }
        popups.closeAll();
        EXPECT_TRUE(shop().unfinished().empty());
        EXPECT_TRUE(shop().deferred().empty());
        EXPECT_EQ(relaunch().Runes, approved ? 40 : 20) << "saved, and not credited again";
    }
}

// The store hears that a purchase is finished only once the write holding
// its grant is on the disk: while that write is held back (an open save
// transaction, a scene change) or failing, the purchase stays in the
// store's journal, and a game killed then is handed it again at the next
// launch, where it is credited once. A profile that could not be loaded
// (its writes refused) takes no purchase at all.
TEST_F(InAppPurchaseFlow, TheStoreHearsAPurchaseIsFinishedOnlyOnceItsGrantIsOnTheDisk)
{
    savetest::FaultOps full;
    full.mode = savetest::FaultOps::Mode::Fail;
    full.failAt = -2;
    full.error = ENOSPC;
    struct Case {
        const char* name;
        std::function<void()> holdBack;
        std::function<void()> letGo;
    };
    const Case cases[] = {
        {"a save transaction still open", [] { CloudSaveManager::getInstance()->startSaveTransaction(); },
         [] { CloudSaveManager::getInstance()->finishSaveTransaction(); }},
        {"a scene change under way", [] { CloudSaveManager::getInstance()->startSceneTransitionTransaction(); },
         [] { CloudSaveManager::getInstance()->finishSceneTransitionTransaction(); }},
        {"the disk full", [&full] { SaveFileOps::set(&full); },
         [] {
             SaveFileOps::set(nullptr);
             Profile::getInstance()->SaveWithAchievements(); // the next write of the game
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Profile& p = newPlayer();

        c.holdBack();
        InApp::InitializeInApps(true, product(1));
        EXPECT_EQ(p.Runes, 40);
        EXPECT_EQ(shop().unfinished().size(), 1u) << "not finished while its grant waits for the disk";
        c.letGo();
        EXPECT_TRUE(shop().unfinished().empty()) << "finished once it is written";

        // The same again, and the game killed before the write.
        c.holdBack();
        InApp::InitializeInApps(true, product(1));
        EXPECT_EQ(p.Runes, 60);
        SaveFileOps::set(nullptr);
        Profile& again = relaunch();
        EXPECT_EQ(calls("redeliver"), (std::vector<std::string>{"redeliver 1"}));
        EXPECT_EQ(again.Runes, 60) << "the first pack saved, the second handed over again and credited once";
        EXPECT_TRUE(shop().unfinished().empty());
        EXPECT_EQ(relaunch().Runes, 60);
    }

    // A profile whose document could not be read writes nothing: the
    // purchase waits with the store for a launch that can keep it.
    Profile& p = newPlayer();
    p.LoadFailed = true;
    InApp::InitializeInApps(true, product(1));
    EXPECT_EQ(p.Runes, 20) << "nothing granted where it cannot be kept";
    EXPECT_EQ(shop().unfinished().size(), 1u);
    EXPECT_EQ(relaunch().Runes, 40) << "the next launch credits it";
    EXPECT_TRUE(shop().unfinished().empty());
}

TEST_F(InAppPurchaseFlow, ABuyDuringTheProductRequestIsAnsweredAndTheFirstBuyGoesThrough)
{
    Profile& p = startGame();
    Confirmations popups;
    EventRecorder states({kORVEventStoreStateChanged, kORVEventRefreshInAppTab});
    shop().holdProductsAnswers(true);

    InApp::InitializeInApps(true, product(1));
    InApp::InitializeInApps(true, product(31)); // a second tap while the store is asked
    EXPECT_EQ(states.seen, (std::vector<int>{kORVEventStoreStateChanged, kORVEventRefreshInAppTab,
                                             kORVEventStoreStateChanged}));
    EXPECT_EQ(states.ints, (std::vector<int>{1, 1}));
    ASSERT_EQ(popups.texts.size(), 1u) << "the dropped buy is told, so its loading popup goes";
    EXPECT_FALSE(popups.success[0]);
    popups.closeAll();
    EXPECT_TRUE(p.InAppsUnlocked);

    shop().releaseProductsAnswers();
    EXPECT_EQ(states.ints, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(p.Runes, 40) << "the first buy";
    EXPECT_EQ(p.Gold, 0) << "not the dropped one";
    EXPECT_EQ(calls("addPayment").size(), 1u);
}

TEST_F(InAppPurchaseFlow, AFailedProductsRequestReportsTheWaitingPurchaseAndTheNextCallAsksAgain)
{
    Profile& p = startGame();
    Confirmations popups;
    EventRecorder states({kORVEventStoreStateChanged});
    shop().setProductsRequestFails(true);

    InApp::InitializeInApps(true, product(1));
    EXPECT_EQ(states.ints, (std::vector<int>{1, 2}));
    ASSERT_EQ(popups.texts.size(), 1u);
    EXPECT_EQ(popups.texts[0], "inapp_purchase_failed_h|inapp_purchase_failed_t");
    EXPECT_EQ(p.Runes, 20);
    EXPECT_TRUE(calls("addPayment").empty());

    shop().setProductsRequestFails(false);
    InApp::InitializeInApps(true, product(1));
    EXPECT_EQ(calls("requestProducts").size(), 2u);
    EXPECT_EQ(p.Runes, 40);
}

TEST_F(InAppPurchaseFlow, AProductTheStoreDoesNotSellFailsAndIsNeverGivenAway)
{
    Profile& p = startGame();
    Confirmations popups;
    // The store's list lacks the runes; a remote value made the bundle "not downloadable".
    shop().setCatalogue({{"com.mw.bundle", "Bundle", 4.99, "EUR", "de_DE", true}});
    product(31)->downloadable = false;

    InApp::InitializeInApps(true, product(1));
    EXPECT_EQ(p.Runes, 20);
    ASSERT_EQ(popups.texts.size(), 1u);
    EXPECT_FALSE(popups.success[0]);

    InApp::InitializeInApps(false, product(31));
    EXPECT_EQ(calls("addPayment"), (std::vector<std::string>{"addPayment com.mw.bundle purchased"}))
        << "paid in the store, not granted free";
    EXPECT_EQ(p.Runes, 27);
}

TEST_F(InAppPurchaseFlow, ProductsOutsideTheStoreAreGrantedAtOnce)
{
    Profile& p = startGame();
    EventRecorder states({kORVEventStoreStateChanged});

    InApp::InitializeInApps(false, nullptr);
    EXPECT_EQ(states.ints, (std::vector<int>{0})) << "a screen without store products only hears 'ready'";

    InApp::InitializeInApps(false, product(2)); // coins paid with runes
    EXPECT_EQ(p.Gold, 500);
    EXPECT_EQ(p.Runes, 10);
    EXPECT_TRUE(calls("addPayment").empty()) << "the store is not asked";
    EXPECT_TRUE(calls("requestProducts").empty());
}

TEST_F(InAppPurchaseFlow, RestoringGivesBackOwnedProductsSilentlyAndConfirmsOnce)
{
    // Bought on this device: the non-consumable and, by its rewards, its twin.
    {
        Profile& p = startGame();
        Confirmations popups;
        InApp::InitializeInApps(true, product(1)); // consumables are never restored
        InApp::InitializeInApps(true, product(3));
        EXPECT_TRUE(p.IsNonConsumablePurchased(3));
        EXPECT_TRUE(p.IsNonConsumablePurchased(23));
        popups.closeAll();
    }
    EXPECT_EQ(shop().ownedNonConsumables(), (std::set<std::string>{"com.mw.limit"}));
    // A new player on another device, the same store account.
    testsupport::TempDir otherDevice{"marlwick-other-device"};
    Profile::destroy();
    CloudSaveManager::destroyInstance();
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    saves->setWritablePath(otherDevice.path().string() + "/");
    saves->setSelectedStorageAccess([] { return 1; }, [](int) {});
    saves->enableSaveDumping();
    saves->readSave(Profile::kDocumentName);
    Profile::create();
    Profile& fresh = *Profile::getInstance();
    store().RebuildActiveInApps({0});
    ASSERT_FALSE(fresh.IsNonConsumablePurchased(3));
    gametest::quitWithoutFinishing();
    shop().setCatalogue(flowCatalogue());
    installVerification();
    InApp::InitializeInApps(true, nullptr); // the loading step starts the store

    Confirmations popups;
    EventRecorder events({kORVEventRefreshInAppTab, kORVEventInAppBought});
    InApp::InitializeInApps(false, product(9)); // the restore row
    EXPECT_FALSE(fresh.IsRestoringPurchases);
    EXPECT_TRUE(fresh.IsNonConsumablePurchased(3));
    EXPECT_TRUE(fresh.IsNonConsumablePurchased(23));
    EXPECT_EQ(fresh.ToolLimitMultiplier, 2);
    EXPECT_EQ(fresh.Runes, 0) << "the rune pack stays spent";
    ASSERT_EQ(popups.texts.size(), 1u) << "restored products are quiet; the end of the restore is told";
    EXPECT_EQ(popups.texts[0], "inapp_purchase_ok_h|restore_success");
    EXPECT_TRUE(calls("verifyPurchase").empty()) << "restores are not bought again";
    EXPECT_EQ(events.count(kORVEventRefreshInAppTab), 0);
    popups.closeAll();
    EXPECT_EQ(events.count(kORVEventRefreshInAppTab), 1) << "the shop refreshes when the popup closes";
    EXPECT_EQ(events.count(kORVEventInAppBought), 0);

    // Restoring again pays nothing twice: the upgrade is owned already.
    fresh.ToolLimitMultiplier = 1; // a change a second grant would undo
    InApp::InitializeInApps(false, product(9));
    EXPECT_EQ(fresh.ToolLimitMultiplier, 1);
    EXPECT_EQ(popups.texts.size(), 2u);
    EXPECT_TRUE(shop().unfinished().empty());
}

TEST_F(InAppPurchaseFlow, AFailedRestoreSaysSoAndEndsTheRestore)
{
    Profile& p = startGame();
    InApp::InitializeInApps(true, product(3));
    ASSERT_TRUE(p.IsNonConsumablePurchased(3));
    p.PurchasedNonConsumableIAPs.clear();
    shop().setRestoreFails(true);
    Confirmations popups;

    InApp::InitializeInApps(false, product(9));
    EXPECT_FALSE(p.IsRestoringPurchases);
    EXPECT_FALSE(p.IsNonConsumablePurchased(3));
    ASSERT_EQ(popups.texts.size(), 1u);
    EXPECT_EQ(popups.texts[0], "inapp_purchase_failed_h|restore_fail");
}

TEST_F(InAppPurchaseFlow, VerdictsOfTheServerCheckRaiseAndLowerTheUnverifiedBalance)
{
    Profile& p = startGame();
    Confirmations popups;
    // verdict per purchase -> the balance afterwards (no answer: unchanged)
    const std::pair<std::optional<int>, int> steps[] = {{0, 1}, {0, 2}, {std::nullopt, 2}, {1, 1}, {7, 0}, {1, 0}};
    for (const auto& [verdict, balance] : steps) {
        shop().setVerdict("com.mw.runes", verdict);
        InApp::InitializeInApps(true, product(1));
        EXPECT_EQ(p.InAppPurchasesBalance, balance) << (verdict ? std::to_string(*verdict) : "no answer");
    }
    EXPECT_EQ(p.Runes, 20 + 6 * 20) << "the verdict never takes back what was granted";
    EXPECT_EQ(gametest::analyticsLines("Currency 4"),
              (std::vector<std::string>{"Currency 4 1", "Currency 4 2", "Currency 4 1", "Currency 4 0"}))
        << "each change of the balance is reported once, none when it stays at 0";

    // Two illegal purchases are remembered across a restart.
    shop().setVerdict("com.mw.runes", 0);
    InApp::InitializeInApps(true, product(1));
    InApp::InitializeInApps(true, product(1));
    EXPECT_EQ(restartProfile().InAppPurchasesBalance, 2);
}

TEST_F(InAppPurchaseFlow, AProductBoughtDuringABoardIsReplayedFromItsSnapshotWithoutAPopup)
{
    Profile& p = startGame();
    Confirmations popups;
    // The board notes what is bought while it is open (it hears the shop's event).
    BoardSave snapshot(false, false);
    ORVEventListenerFunctional board([&](ORVEventListenerFunctional*, const ORVEvent* event) {
        snapshot.AddInAppDefinition(event->GetDataAs<ORVEventData<int>>()->GetValue());
        return false;
    });
    addEventListener(&board, kORVEventInAppBought);
    InApp::InitializeInApps(true, product(1));
    popups.closeAll();
    ASSERT_EQ(snapshot.InAppDefinitions, (std::vector<int32_t>{1}));
    ASSERT_EQ(popups.texts.size(), 1u);

    // The board goes back to its snapshot: the purse with it, then the
    // purchase is granted again, quietly.
    p.SetRunes(20);
    for (int id : snapshot.InAppDefinitions)
        p.HandleInAppTransaction(true, false, true, store().GetActiveInAppDefinition(id), "");
    EXPECT_EQ(p.Runes, 40);
    EXPECT_EQ(popups.texts.size(), 1u) << "a replay shows nothing";
}

TEST_F(InAppPurchaseFlow, TheLoadingStepBindsTheVerdictsAndStartsTheStore)
{
    table("inapps.csv", kInApps);
    store().LoadInApps();
    store().LoadLevels();
    Loading::InitializeDynamicConfig();
    Profile* p = Profile::getInstance();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(calls("requestProducts").size(), 1u) << "the store is started";
    EXPECT_EQ(calls("setObserver").size(), 1u);

    store().RebuildActiveInApps({0});
    shop().setVerdict("com.mw.runes", 0);
    InApp::InitializeInApps(true, product(1));
    EXPECT_EQ(p->InAppPurchasesBalance, 1) << "the store's verdicts reach the profile";
}

} // namespace
