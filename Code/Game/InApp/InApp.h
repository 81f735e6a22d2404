#pragma once
// The game's one way into in-app purchases: starts the store when a shop or
// an offer needs it, turns its progress into game events (263 store state,
// 265 refresh the in-app tab) and hands every transaction to the profile,
// which grants the product.
#include <memory>

#include "InApp/IInApp.h"

class InApp : public IInApp {
public:
    static InApp* getInstance();
    static void destroy();
    static bool IsEnabled() { return true; }
    // The error text of a payment the player cancelled (the store's code 2):
    // nothing is bought, and nothing went wrong either.
    static constexpr const char* kPaymentCancelled = "payment cancelled";
    static InAppTabs GetTabForCategory(int category);
    // Categories granted without the store: coins and boosts paid with
    // runes, the one-time actions and the restore row. No table or remote
    // value makes any other product free.
    static bool IsFreeByNature(int category);
    // useStore: the product's downloadable flag, or whether the screen shows
    // a store product; product: what to buy, or null to start the store only.
    static void InitializeInApps(bool useStore, InAppDefinition* product);

    void RequestProducts(const std::map<int, InAppDefinition*>& definitions, std::function<void(bool)> done) override;
    void SetInAppDefinitions(std::vector<InAppDefinition*> definitions) override;
    void Reset() override;
    bool AreProductsAvailable() override;
    void InitializePaymentQueueObserver(TransactionFunction onTransaction) override;
    bool IsPaymentQueueObserverInitialized() override;
    // Stores the product as the profile's pending one (CurrentInApp) first.
    void BuyProduct(InAppDefinition* definition) override;
    bool CanMakePayments() override;
    bool CanRestoreTransactions() override;
    void RestoreCompletedTransactions() override;
    void InitializePaymentVerification(VerificationFunction onVerified) override;

    IInApp& implementation() { return *mImplementation; }
    ~InApp() override;

private:
    InApp();
    InApp(const InApp&) = delete;
    InApp& operator=(const InApp&) = delete;
    static void PostStoreState(InAppStoreState state);
    static void PostRefreshInAppTab();
    static void ReportFailedPurchase(InAppDefinition* product);
    void InstallProfileObserver();

    std::unique_ptr<IInApp> mImplementation;
};
