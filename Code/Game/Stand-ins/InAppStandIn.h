#pragma once
// StandIn for the in-app layer (InApp over the platform store, IInApp) until
// the shop issue builds it. It offers the operations the profile and the
// loading sequence use, over a local simulation of the store: the store's
// products are the downloadable definitions it is asked about, a purchase
// succeeds unless a test asks for a failure or a cancellation, the products
// request and a restore can be made to fail, and the analytics service's
// verdict on each bought product is a setting. Everything is deterministic
// and every call is recorded as a line of the journal.
//
// The store's answers reach the game synchronously, but never inside another
// call this layer is making into the game: an answer that comes up while the
// profile is still handling an earlier one (a restore started by the restore
// product, say) waits until that call has returned, as the real store's
// answers arrive on a later turn of the main loop.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct InAppDefinition;

class InAppStandIn {
public:
    using TransactionFunction =
        std::function<void(bool success, bool restored, bool replayed, InAppDefinition* definition,
                           const std::string& errorText)>;
    using VerificationFunction = std::function<void(bool verified, InAppDefinition* definition)>;

    // What the store does with the next purchase.
    enum class Purchase { Bought, Failed, Cancelled };

    // The singleton, made on first use.
    static InAppStandIn* getInstance();
    static void destroy();
    // In-app purchase is compiled in.
    static bool IsEnabled() { return true; }
    // The game's one way into a purchase. Without the store (a product that
    // is not a store product, or a screen without one) the product is granted
    // at once; with it the store is started when needed and the product, if
    // given, is bought through it.
    static void InitializeInApps(bool useStore, InAppDefinition* product);

    // ---- The IInApp operations
    void RequestProducts(std::function<void(bool)> done);
    void SetInAppDefinitions(std::vector<InAppDefinition*> definitions);
    void Reset();
    bool AreProductsAvailable() const { return mProductsLoaded && !mDefinitions.empty(); }
    void InitializePaymentQueueObserver(TransactionFunction onTransaction);
    bool IsPaymentQueueObserverInitialized() const { return static_cast<bool>(mOnTransaction); }
    // Stores the product's id as the profile's CurrentInApp first.
    void BuyProduct(InAppDefinition* definition);
    bool CanMakePayments() const { return true; }
    bool CanRestoreTransactions() const { return canRestore; }
    void RestoreCompletedTransactions();
    void InitializePaymentVerification(VerificationFunction onVerified);

    // ---- The simulated store, set by tests
    Purchase nextPurchase = Purchase::Bought; // back to Bought after each purchase
    bool productsRequestFails = false;
    bool restoreFails = false;
    bool canRestore = true;
    bool verifyPurchases = true; // the analytics service's verdict on bought products
    // Store product identifiers the player's account owns; a restore gives
    // them back. Bought non-consumables (category 3) join the list.
    std::vector<std::string> ownedProducts;
    std::vector<std::string> journal;
    // Lines of the journal that begin with the prefix.
    std::vector<std::string> Lines(const std::string& prefix) const;

private:
    InAppStandIn() = default;
    InAppStandIn(const InAppStandIn&) = delete;
    InAppStandIn& operator=(const InAppStandIn&) = delete;

    static void postStoreState(int state);
    static void postRefreshInAppTab();
    void installProfileObserver();
    InAppDefinition* definitionOfProduct(const std::string& productId) const;
    void transaction(bool success, bool restored, InAppDefinition* definition, const std::string& error);
    // Runs a call into the game now, or after the one running returns.
    void callGame(std::function<void()> call);

    bool mProductsLoaded = false;
    std::vector<std::string> mProducts;
    std::vector<InAppDefinition*> mDefinitions;
    TransactionFunction mOnTransaction;
    VerificationFunction mOnVerified;
    bool mCallingGame = false;
    std::deque<std::function<void()>> mWaiting;
};
