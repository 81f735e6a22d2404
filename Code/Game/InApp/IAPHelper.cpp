/*
 * Owns the store connection and carries each transaction from the store to the game and the game's
 * outcome back to the store. A product request fills the list that purchases are checked against;
 * the installed observer then feeds updatedTransactions, which sorts by state and passes the
 * transaction on to the game's handler. The returned Outcome decides in finish when the store may
 * drop a purchase: at once, after a written save, or not yet. Newly credited purchases are also
 * held in a map until they are released by id. The identifiers must be set before transactions
 * arrive, since verifyTransaction refuses products outside that set.
 */
#include "InApp/IAPHelper.h"

#include <cstdio>

#include "Ads/Tracking.h"
#include "Host/AdsAnalyticsService.h"
#include "Host/TrackingServices.h"
#include "Save/CloudSaveManager.h"
#include "kiln/base/Log.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/ios/FileUtilsApple.h"

namespace {

IAPHelper* gIAPHelper = nullptr;
// Counts the helpers made so far. The first gets 1 and the number keeps rising after destroy(), so
// no two helpers of one process share a generation; finish relies on that.
uint64_t gIAPHelperGenerations = 0;

// Two decimals for the log, so 3.5 reads 3.50; snprintf cuts the text to the buffer rather than
// running past it.
std::string iapAmountText(double amount)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", amount);
    return text;
}

} // namespace

IAPHelper* IAPHelper::getInstance()
{
    if (!gIAPHelper) {
        gIAPHelper = new IAPHelper();
        gIAPHelper->mGeneration = ++gIAPHelperGenerations;
    }
    return gIAPHelper;
}

IAPHelper* IAPHelper::existing()
{
    return gIAPHelper;
}

// Drops functions that may capture an object about to go; InAppIOS calls this from its destructor
// because its lambdas hold a raw this. mObserving stays set, so the next
// initializePaymentQueueObserver only puts in its handler and does not register with the store
// again. Until then callHandler answers Kept and verified purchases stay with the store.
void IAPHelper::forgetHandlers()
{
    mBuyProductHandler = nullptr;
    mVerifyPaymentHandler = nullptr;
    mRequestProductsHandler = nullptr;
    mAddedToTransactionObserver = false;
}

// The store goes with the helper. Callbacks queued by finish may still run later; they look at
// gIAPHelper and its generation before touching anything.
void IAPHelper::destroy()
{
    delete gIAPHelper;
    gIAPHelper = nullptr;
}

host::StoreSimulation& IAPHelper::store()
{
    if (!mStore) {
        kiln::FileUtils* files = kiln::FileUtils::getInstance();
        const std::string catalogue = files ? files->fullPathForFilename("Store/catalogue.csv") : std::string();
        mStore = std::make_unique<host::StoreSimulation>(kiln::FileUtilsApple::fileLocations().homeFolder() / "Store",
                                                         catalogue);
    }
    return *mStore;
}

// Must come before requestProducts, which sends this set. Clearing the flag makes
// isPaymentQueueObserverInitialized answer false until the observer is installed again; a handler
// already installed stays in use meanwhile.
void IAPHelper::initializeWithProductIdentifiers(std::set<std::string> identifiers)
{
    mAddedToTransactionObserver = false;
    mProductIdentifiers = std::move(identifiers);
    kiln::log("IAP Helper products initialized!");
}

void IAPHelper::requestProducts(ProductsHandler completion)
{
    mRequestProductsHandler = std::move(completion);
    mRequestRunning = true;
    kiln::log("IAP Helper requesting products!");
    store().requestProducts(mProductIdentifiers, [this](bool success, const std::vector<host::StoreProduct>& products) {
        mRequestRunning = false;
        // Taken out of the member before it is called, so the handler may start a new request with
        // a handler of its own and not have it cleared here.
        ProductsHandler handler = std::move(mRequestProductsHandler);
        mRequestProductsHandler = nullptr;
        // A failed request leaves the earlier mProducts as they were.
        if (!success) {
            kiln::log("IAP Helper products request failed!");
            if (handler)
                handler(false, {});
            return;
        }
        kiln::log("IAP Helper products request success! Received %lu products.",
                  static_cast<unsigned long>(products.size()));
        mProducts = products;
        // The service checks purchases against the products the store sells.
        std::vector<std::string> identifiers;
        for (const host::StoreProduct& product : mProducts)
            identifiers.push_back(product.identifier);
        host::AdsAnalyticsService::instance().registerInAppPurchaseList(identifiers);
        if (handler)
            handler(true, mProducts);
    });
}

// The pointer leads into mProducts, so it lasts only until the next successful request replaces
// the list.
const host::StoreProduct* IAPHelper::getPaymentForProductIdentifier(const std::string& identifier) const
{
    for (const host::StoreProduct& product : mProducts)
        if (product.identifier == identifier)
            return &product;
    return nullptr;
}

bool IAPHelper::buyProduct(const std::string& productIdentifier, const std::string& applicationUsername)
{
    kiln::log("IAP Helper buying product!");
    // Only the store's last successful answer counts, so before the first one every purchase is
    // refused.
    if (!getPaymentForProductIdentifier(productIdentifier))
        return false;
    kiln::log("IAP Helper buying - %s.", productIdentifier.c_str());
    // The username travels with the payment; InAppIOS puts the definition's id there and uses it
    // to find the product when the transaction comes back.
    store().addPayment(productIdentifier, 1, applicationUsername);
    return true;
}

void IAPHelper::initializePaymentQueueObserver(TransactionHandler handler)
{
    kiln::log("IAP Helper initialized payment queue observer!");
    mAddedToTransactionObserver = true;
    mBuyProductHandler = std::move(handler);
    // The store gets one observer per helper. A later call replaces only the handler, which the
    // registered lambdas reach through callHandler at the time of each event.
    if (mObserving)
        return;
    mObserving = true;
    store().setObserver([this](const std::vector<host::StoreTransaction>& transactions) { updatedTransactions(transactions); },
                        [this](bool success, const std::string& error) {
                            if (!success)
                                kiln::log("IAP Helper restore failed: %s", error.c_str());
                            // The end of a restore has no transaction of its own: the handler
                            // hears restored with a null pointer, and its outcome is not used.
                            callHandler(success, true, nullptr);
                        });
}

void IAPHelper::updatedTransactions(const std::vector<host::StoreTransaction>& transactions)
{
    for (const host::StoreTransaction& transaction : transactions) {
        switch (transaction.state) {
        case host::StoreTransactionState::Purchased:
            completeTransaction(transaction);
            break;
        case host::StoreTransactionState::Failed:
            failedTransaction(transaction);
            break;
        case host::StoreTransactionState::Restored:
            restoreTransaction(transaction);
            break;
        case host::StoreTransactionState::Deferred:
            // Waiting for a grown-up's answer, kept by the store: the game
            // hears of the payment when it is approved or declined.
            kiln::log("IAP Helper transaction deferred - %s!", transaction.productIdentifier.c_str());
            break;
        case host::StoreTransactionState::Purchasing:
            break;
        }
        // Measured after the game has dealt with the transaction. Restored ones are left out,
        // since a restore is not a new payment.
        if (transaction.state == host::StoreTransactionState::Purchased ||
            transaction.state == host::StoreTransactionState::Failed)
            measurePurchaseAction(transaction);
    }
}

void IAPHelper::measurePurchaseAction(const host::StoreTransaction& transaction) const
{
    // A product missing from the last answer is still reported: its name falls back to the
    // identifier, its price to 0 and its currency to empty. For a known one, a price of 1.99 and a
    // quantity of 2 give a total of 3.98.
    const host::StoreProduct* product = getPaymentForProductIdentifier(transaction.productIdentifier);
    const double price = product ? product->price : 0.0;
    const std::string currency = product ? product->currencyCode : std::string();
    const host::TrackingServices::EventItem item{product ? product->title : transaction.productIdentifier, price,
                                                 transaction.quantity, price * transaction.quantity};
    kiln::log("Event Item = %s %dx%s", item.name.c_str(), item.quantity, iapAmountText(item.unitPrice).c_str());
    // A child's purchase (or one made with ad tracking off) is not the
    // attribution's business.
    if (!TrackingMayIdentifyPlayer())
        return;
    host::TrackingServices::instance().measureAction("purchase", {item}, transaction.identifier, 0.0, currency,
                                                     static_cast<int>(transaction.state), transaction.receipt);
    kiln::log("Transaction event measured: %s", "purchase");
}

bool IAPHelper::verifyTransaction(const host::StoreTransaction& transaction) const
{
    // Looks at mStore itself because store() may create one, which a const method cannot do; with
    // no store nothing can be verified. After the receipt, the product is checked against the
    // identifiers asked for, not against the store's answer.
    if (!mStore || !mStore->isSignatureValid(transaction)) {
        kiln::log("IAP Helper transaction %s has a bad receipt signature", transaction.identifier.c_str());
        return false;
    }
    return mProductIdentifiers.count(transaction.productIdentifier) != 0;
}

IAPHelper::Outcome IAPHelper::callHandler(bool success, bool restored, const host::StoreTransaction* transaction)
{
    // With no handler installed a purchase counts as Kept, so it is not finished before the game
    // could grant it.
    if (!mBuyProductHandler)
        return Outcome::Kept;
    // A copy: the handler may install a new one.
    TransactionHandler handler = mBuyProductHandler;
    return handler(success, restored, transaction);
}

void IAPHelper::finish(const host::StoreTransaction& transaction, Outcome outcome)
{
    switch (outcome) {
    case Outcome::NotCredited:
        store().finishTransaction(transaction.identifier);
        return;
    case Outcome::Kept:
        kiln::log("IAP Helper transaction %s stays with the store", transaction.identifier.c_str());
        return;
    case Outcome::Credited:
    case Outcome::CreditedBefore:
        break;
    }
    // The grant must be on the disk first: a save held back (a transaction
    // or a scene change still open, dumping not yet allowed) or failing
    // leaves the purchase with the store, which hands it over again at the
    // next launch, where the saved credit keeps it from being paid twice.
    const std::string id = transaction.identifier;
    const uint64_t generation = mGeneration;
    // Captures copies, not the transaction or this, because the save may be written after both are
    // gone. If the purchase came to helper 1 and destroy() and getInstance() have since made
    // helper 2, the generations differ and nothing is finished in the new store.
    auto finishNow = [id, generation] {
        if (gIAPHelper && gIAPHelper->mGeneration == generation)
            gIAPHelper->store().finishTransaction(id);
    };
    // Without a save manager the purchase is not finished, the same as for Kept.
    if (CloudSaveManager* saves = CloudSaveManager::getInstance())
        saves->runWhenSaveWritten(finishNow);
}

void IAPHelper::completeTransaction(const host::StoreTransaction& transaction)
{
    kiln::log("IAP Helper transaction completed - %s!", transaction.productIdentifier.c_str());
    // A transaction that fails verification does not reach the game and keeps this outcome, so
    // finish closes it at once.
    Outcome outcome = Outcome::NotCredited;
    if (verifyTransaction(transaction))
        outcome = callHandler(true, false, &transaction);
    // The purchase is in the map before the service is told, so a verdict can look it up by id
    // however soon it comes. CreditedBefore skips this block, so a purchase handed over again is
    // not registered a second time.
    if (outcome == Outcome::Credited) {
        // Held for the service's verdict on it.
        mTransactions[transaction.identifier] = transaction;
        host::AdsAnalyticsService::instance().registerInAppPurchase(transaction, store());
    }
    finish(transaction, outcome);
}

// Like completeTransaction, but with restored set and without the service's check: nothing is held
// or registered here, whatever the outcome.
void IAPHelper::restoreTransaction(const host::StoreTransaction& transaction)
{
    kiln::log("IAP Helper restoring transaction - %s!", transaction.productIdentifier.c_str());
    Outcome outcome = Outcome::NotCredited;
    if (verifyTransaction(transaction))
        outcome = callHandler(true, true, &transaction);
    finish(transaction, outcome);
}

void IAPHelper::failedTransaction(const host::StoreTransaction& transaction)
{
    if (transaction.errorCode == 2 || transaction.errorText.empty())
        kiln::log("IAP Helper transaction error - payment cancelled!");
    else
        kiln::log("IAP Helper transaction error: %s", transaction.errorText.c_str());
    // The handler's outcome is ignored: a failed payment grants nothing, so there is no save to
    // wait for and the transaction is finished at once, even with no handler installed.
    callHandler(false, false, &transaction);
    store().finishTransaction(transaction.identifier);
}

void IAPHelper::restoreCompletedTransactions()
{
    kiln::log("IAP Helper trying to restore transactions...");
    store().restoreCompletedTransactions();
}

// Finds only purchases that were newly credited and not yet released. The pointer leads into the
// map, so it must not be used after releaseTransactionForID for the same id.
const host::StoreTransaction* IAPHelper::getPaymentForTransactionID(const std::string& transactionId) const
{
    const auto held = mTransactions.find(transactionId);
    return held == mTransactions.end() ? nullptr : &held->second;
}

// An empty verdict is passed on as it is; InAppIOS counts it as not verified.
void IAPHelper::paymentVerified(std::optional<int> verdict, const host::StoreTransaction* transaction)
{
    if (mVerifyPaymentHandler)
        mVerifyPaymentHandler(verdict, transaction);
}

// An unknown id is ignored, so a second release changes nothing.
void IAPHelper::releaseTransactionForID(const std::string& transactionId)
{
    mTransactions.erase(transactionId);
}
