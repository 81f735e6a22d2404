// Purchases from the game's call to the in-app layer to the profile's state:
// the store's answers (bought, failed, cancelled, a failed products request,
// restored purchases, a failed restore) and the analytics service's verdicts
// through the simulated store, as the player and the profile see them.
#include <gtest/gtest.h>

#include "App/Loading.h"
#include "Data/InAppDefinition.h"
#include "ProfileTestSupport.h"
#include "Profile/BoardSave.h"
#include "Stand-ins/InAppStandIn.h"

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
    "23,limit twin,1,3,4;3;2;5;7;0,-,0,a.png,-1,1,1,0,0,0,0,-,com.mw.limit2\n";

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
        InAppStandIn::destroy();
    }
    void TearDown() override
    {
        InAppStandIn::destroy();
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
        installVerification();
        ProfileServicesStandIn::Reset();
        return p;
    }
    void installVerification()
    {
        inApp().InitializePaymentVerification([](bool verified, InAppDefinition* product) {
            Profile::getInstance()->HandlePaymentVerification(verified, product);
        });
    }
    InAppStandIn& inApp() { return *InAppStandIn::getInstance(); }
    InAppDefinition* product(int id) { return store().GetInAppDefinition(id); }
};

TEST_F(InAppPurchaseFlow, AStoreProductIsBoughtGrantedConfirmedAndVerified)
{
    Profile& p = startGame();
    Confirmations popups;
    EventRecorder events({kORVEventStoreStateChanged, kORVEventRefreshInAppTab, kORVEventInAppBought});

    InAppStandIn::InitializeInApps(true, product(1));
    EXPECT_EQ(p.CurrentInApp, 1);
    EXPECT_EQ(p.Runes, 40);
    EXPECT_DOUBLE_EQ(p.InappsValueSum, 2.5);
    ASSERT_EQ(popups.texts.size(), 1u);
    EXPECT_EQ(popups.texts[0], "inapp_purchase_ok_h|inapp_purchase_failed_t");
    EXPECT_TRUE(popups.success[0]);
    EXPECT_EQ(events.count(kORVEventInAppBought), 0) << "the shop hears of it when the popup closes";
    EXPECT_EQ(events.seen, (std::vector<int>{kORVEventStoreStateChanged, kORVEventRefreshInAppTab,
                                             kORVEventStoreStateChanged, kORVEventRefreshInAppTab}));
    EXPECT_EQ(events.ints, (std::vector<int>{1, 0})) << "requesting, then loaded";
    popups.closeAll();
    EXPECT_EQ(events.count(kORVEventInAppBought), 1);
    EXPECT_TRUE(p.InAppsUnlocked);
    EXPECT_EQ(p.InAppPurchasesBalance, 0);
    EXPECT_EQ(inApp().Lines("Verify"), (std::vector<std::string>{"Verify 1 legal"}));

    // Bought again: the store is loaded, so no new request and no second observer.
    InAppStandIn::InitializeInApps(true, product(1));
    EXPECT_EQ(p.Runes, 60);
    EXPECT_DOUBLE_EQ(p.InappsValueSum, 5.0);
    EXPECT_EQ(inApp().Lines("RequestProducts").size(), 1u);
    EXPECT_EQ(inApp().Lines("InitializePaymentQueueObserver").size(), 1u);

    // What was granted is in the saved profile.
    Profile& again = restartProfile();
    EXPECT_EQ(again.Runes, 60);
    EXPECT_DOUBLE_EQ(again.InappsValueSum, 5.0);
}

TEST_F(InAppPurchaseFlow, FailedAndCancelledPaymentsGrantNothingAndSaySo)
{
    for (InAppStandIn::Purchase outcome : {InAppStandIn::Purchase::Failed, InAppStandIn::Purchase::Cancelled}) {
        SCOPED_TRACE(outcome == InAppStandIn::Purchase::Failed ? "failed" : "cancelled");
        InAppStandIn::destroy();
        Profile::destroy();
        restartStore()->deleteFromSave(Profile::kDocumentName); // a new player each time
        Profile& p = startGame();
        Confirmations popups;
        EventRecorder events({kORVEventInAppBought});
        inApp().nextPurchase = outcome;

        InAppStandIn::InitializeInApps(true, product(1));
        EXPECT_EQ(p.CurrentInApp, 1) << "the pending product is known even when it fails";
        EXPECT_EQ(p.Runes, 20);
        EXPECT_DOUBLE_EQ(p.InappsValueSum, 0.0);
        ASSERT_EQ(popups.texts.size(), 1u);
        EXPECT_EQ(popups.texts[0], "inapp_purchase_failed_h|inapp_purchase_failed_t");
        EXPECT_FALSE(popups.success[0]);
        popups.closeAll();
        EXPECT_EQ(events.count(kORVEventInAppBought), 0);
        EXPECT_TRUE(inApp().Lines("Verify").empty()) << "nothing bought, nothing to check";

        // The failure was for that one purchase: the next goes through.
        InAppStandIn::InitializeInApps(true, product(1));
        EXPECT_EQ(p.Runes, 40);
    }
}

TEST_F(InAppPurchaseFlow, AFailedProductsRequestReportsTheWaitingPurchaseAndTheNextCallAsksAgain)
{
    Profile& p = startGame();
    Confirmations popups;
    EventRecorder states({kORVEventStoreStateChanged});
    inApp().productsRequestFails = true;

    InAppStandIn::InitializeInApps(true, product(1));
    EXPECT_EQ(states.ints, (std::vector<int>{1, 2}));
    ASSERT_EQ(popups.texts.size(), 1u);
    EXPECT_EQ(popups.texts[0], "inapp_purchase_failed_h|inapp_purchase_failed_t");
    EXPECT_EQ(p.Runes, 20);
    EXPECT_TRUE(inApp().Lines("BuyProduct").empty());

    inApp().productsRequestFails = false;
    InAppStandIn::InitializeInApps(true, product(1));
    EXPECT_EQ(inApp().Lines("RequestProducts").size(), 2u);
    EXPECT_EQ(p.Runes, 40);
}

TEST_F(InAppPurchaseFlow, ProductsOutsideTheStoreAreGrantedAtOnce)
{
    Profile& p = startGame();
    EventRecorder states({kORVEventStoreStateChanged});

    InAppStandIn::InitializeInApps(false, nullptr);
    EXPECT_EQ(states.ints, (std::vector<int>{0})) << "a screen without store products only hears 'ready'";

    InAppStandIn::InitializeInApps(false, product(2)); // coins paid with runes
    EXPECT_EQ(p.Gold, 500);
    EXPECT_EQ(p.Runes, 10);
    EXPECT_TRUE(inApp().Lines("BuyProduct").empty()) << "the store is not asked";
    EXPECT_TRUE(inApp().Lines("RequestProducts").empty());
}

TEST_F(InAppPurchaseFlow, RestoringGivesBackOwnedProductsSilentlyAndConfirmsOnce)
{
    // Bought on this device: the non-consumable and, by its rewards, its twin.
    {
        Profile& p = startGame();
        Confirmations popups;
        InAppStandIn::InitializeInApps(true, product(3));
        EXPECT_TRUE(p.IsNonConsumablePurchased(3));
        EXPECT_TRUE(p.IsNonConsumablePurchased(23));
        popups.closeAll();
    }
    // A new player on another device, the same store account.
    const std::vector<std::string> owned = inApp().ownedProducts;
    EXPECT_EQ(owned, (std::vector<std::string>{"com.mw.limit"}));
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
    InAppStandIn::destroy();
    inApp().ownedProducts = owned;
    installVerification();
    InAppStandIn::InitializeInApps(true, nullptr); // the loading step starts the store

    Confirmations popups;
    EventRecorder events({kORVEventRefreshInAppTab, kORVEventInAppBought});
    InAppStandIn::InitializeInApps(false, product(9)); // the restore row
    EXPECT_FALSE(fresh.IsRestoringPurchases);
    EXPECT_TRUE(fresh.IsNonConsumablePurchased(3));
    EXPECT_TRUE(fresh.IsNonConsumablePurchased(23));
    EXPECT_EQ(fresh.ToolLimitMultiplier, 2);
    ASSERT_EQ(popups.texts.size(), 1u) << "restored products are quiet; the end of the restore is told";
    EXPECT_EQ(popups.texts[0], "inapp_purchase_ok_h|restore_success");
    EXPECT_TRUE(inApp().Lines("Verify").empty()) << "restores are not bought again";
    EXPECT_EQ(events.count(kORVEventRefreshInAppTab), 0);
    popups.closeAll();
    EXPECT_EQ(events.count(kORVEventRefreshInAppTab), 1) << "the shop refreshes when the popup closes";
    EXPECT_EQ(events.count(kORVEventInAppBought), 0);
    EXPECT_EQ(inApp().Lines("Transaction"),
              (std::vector<std::string>{"Transaction ok restored 3", "Transaction ok restored none"}));
}

TEST_F(InAppPurchaseFlow, AFailedRestoreSaysSoAndEndsTheRestore)
{
    Profile& p = startGame();
    InAppStandIn::InitializeInApps(true, nullptr);
    inApp().ownedProducts = {"com.mw.limit"};
    inApp().restoreFails = true;
    Confirmations popups;

    InAppStandIn::InitializeInApps(false, product(9));
    EXPECT_FALSE(p.IsRestoringPurchases);
    EXPECT_FALSE(p.IsNonConsumablePurchased(3));
    ASSERT_EQ(popups.texts.size(), 1u);
    EXPECT_EQ(popups.texts[0], "inapp_purchase_failed_h|restore_fail");

    // Without restore support the row does nothing.
    inApp().canRestore = false;
    InAppStandIn::InitializeInApps(false, product(9));
    EXPECT_FALSE(p.IsRestoringPurchases);
    EXPECT_EQ(inApp().Lines("RestoreCompletedTransactions").size(), 1u);
}

TEST_F(InAppPurchaseFlow, VerdictsOfTheServerCheckRaiseAndLowerTheUnverifiedBalance)
{
    Profile& p = startGame();
    Confirmations popups;
    // verdict per purchase -> the balance afterwards
    const std::pair<bool, int> steps[] = {{false, 1}, {false, 2}, {true, 1}, {true, 0}, {true, 0}};
    for (const auto& [legal, balance] : steps) {
        inApp().verifyPurchases = legal;
        InAppStandIn::InitializeInApps(true, product(1));
        EXPECT_EQ(p.InAppPurchasesBalance, balance) << (legal ? "legal" : "illegal");
    }
    EXPECT_EQ(p.Runes, 20 + 5 * 20) << "the verdict never takes back what was granted";
    EXPECT_EQ(ProfileServicesStandIn::Lines("Currency 4"),
              (std::vector<std::string>{"Currency 4 1", "Currency 4 2", "Currency 4 1", "Currency 4 0"}))
        << "each change of the balance is reported, none when it stays at 0";

    // Two illegal purchases are remembered across a restart.
    inApp().verifyPurchases = false;
    InAppStandIn::InitializeInApps(true, product(1));
    InAppStandIn::InitializeInApps(true, product(1));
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
    InAppStandIn::InitializeInApps(true, product(1));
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
    EXPECT_EQ(inApp().Lines("InitializePaymentVerification").size(), 1u);
    EXPECT_EQ(inApp().Lines("InitializeInApps"), (std::vector<std::string>{"InitializeInApps store none"}));

    store().RebuildActiveInApps({0});
    inApp().verifyPurchases = false;
    InAppStandIn::InitializeInApps(true, product(1));
    EXPECT_EQ(p->InAppPurchasesBalance, 1) << "the store's verdicts reach the profile";
}

} // namespace
