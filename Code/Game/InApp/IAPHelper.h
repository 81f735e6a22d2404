#pragma once
// The store's side of in-app purchase: asks the store (the host's store
// simulation) for products, adds payments, hears the transaction queue,
// restores, reports purchases to the install attribution and to the ads and
// analytics service (which checks each on its server), and passes the
// service's verdict on each purchase back to the game. One shared instance
// for the process; every step is logged with "IAP Helper".
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Host/StoreSimulation.h"

class IAPHelper {
public:
    // What became of a transaction the game was handed, and so when the
    // store may hear it is finished.
    enum class Outcome {
        NotCredited,    // nothing to grant (failed, unknown, not the game's): finished at once
        Credited,       // granted now: checked by the service, finished once the grant is on the disk
        CreditedBefore, // granted earlier: finished once that grant is on the disk
        Kept,           // the game cannot take it now: left with the store, which hands it over again
    };
    using TransactionHandler =
        std::function<Outcome(bool success, bool restored, const host::StoreTransaction* transaction)>;
    using VerdictHandler = std::function<void(std::optional<int> verdict, const host::StoreTransaction* transaction)>;
    using ProductsHandler = std::function<void(bool success, const std::vector<host::StoreProduct>& products)>;

    static IAPHelper* getInstance();
    // The shared instance when there is one; never makes it.
    static IAPHelper* existing();
    // Ends the process's store connection; a test's stand-in for quitting.
    static void destroy();
    // The store this helper talks to; made on first use from the home
    // folder's "Store" and the bundle's store catalogue.
    host::StoreSimulation& store();

    void initializeWithProductIdentifiers(std::set<std::string> identifiers);
    void requestProducts(ProductsHandler completion);
    // False when the product is not among the store's answer: no payment.
    bool buyProduct(const std::string& productIdentifier, const std::string& applicationUsername);
    const host::StoreProduct* getPaymentForProductIdentifier(const std::string& identifier) const;
    void initializePaymentQueueObserver(TransactionHandler handler);
    bool isPaymentQueueObserverInitialized() const { return mAddedToTransactionObserver; }
    void restoreCompletedTransactions();
    void initializePaymentVerification(VerdictHandler handler) { mVerifyPaymentHandler = std::move(handler); }
    // The verification round trip (the ads service's delegate drives it):
    // the purchase held under the id, the verdict handed to the game, the
    // purchase let go.
    const host::StoreTransaction* getPaymentForTransactionID(const std::string& transactionId) const;
    void paymentVerified(std::optional<int> verdict, const host::StoreTransaction* transaction);
    void releaseTransactionForID(const std::string& transactionId);
    // The game's functions go; the queue keeps its observer.
    void forgetHandlers();
    // Purchases waiting for their verdict.
    size_t heldTransactionCount() const { return mTransactions.size(); }

private:
    IAPHelper() = default;
    ~IAPHelper() = default;
    void updatedTransactions(const std::vector<host::StoreTransaction>& transactions);
    void completeTransaction(const host::StoreTransaction& transaction);
    void restoreTransaction(const host::StoreTransaction& transaction);
    void failedTransaction(const host::StoreTransaction& transaction);
    bool verifyTransaction(const host::StoreTransaction& transaction) const;
    Outcome callHandler(bool success, bool restored, const host::StoreTransaction* transaction);
    // Tells the store as the outcome allows.
    void finish(const host::StoreTransaction& transaction, Outcome outcome);
    void measurePurchaseAction(const host::StoreTransaction& transaction) const;

    std::unique_ptr<host::StoreSimulation> mStore;
    bool mAddedToTransactionObserver = false;
    bool mObserving = false;
    bool mRequestRunning = false;
    ProductsHandler mRequestProductsHandler;
    TransactionHandler mBuyProductHandler;
    VerdictHandler mVerifyPaymentHandler;
    std::set<std::string> mProductIdentifiers;
    std::vector<host::StoreProduct> mProducts;
    std::map<std::string, host::StoreTransaction> mTransactions;
    // Which process this helper belongs to: a save written after it went
    // finishes nothing of the next one's.
    uint64_t mGeneration = 0;
};
