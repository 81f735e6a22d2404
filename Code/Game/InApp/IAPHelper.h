#pragma once
// The store's side of in-app purchase: asks the store (the host's store
// simulation) for products, adds payments, hears the transaction queue,
// restores, and passes the service's verdict on each purchase back to the
// game. One shared instance for the process; every step is logged with
// "IAP Helper".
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
    // Returns true when the game took the transaction as a new purchase.
    using TransactionHandler =
        std::function<bool(bool success, bool restored, const host::StoreTransaction* transaction)>;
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
    // The service's verdict on a purchase it was asked to check.
    void purchaseVerification(std::optional<int> verdict, const std::string& transactionId,
                              const std::string& originalTransactionId);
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
    void deferredTransaction(const host::StoreTransaction& transaction);
    bool verifyTransaction(const host::StoreTransaction& transaction) const;
    bool callHandler(bool success, bool restored, const host::StoreTransaction* transaction);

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
};
