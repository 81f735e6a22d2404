#include "InApp/IAPHelper.h"

#include "kiln/base/Log.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/ios/FileUtilsApple.h"

namespace {

IAPHelper* gIAPHelper = nullptr;

} // namespace

IAPHelper* IAPHelper::getInstance()
{
    if (!gIAPHelper)
        gIAPHelper = new IAPHelper();
    return gIAPHelper;
}

IAPHelper* IAPHelper::existing()
{
    return gIAPHelper;
}

void IAPHelper::forgetHandlers()
{
    mBuyProductHandler = nullptr;
    mVerifyPaymentHandler = nullptr;
    mRequestProductsHandler = nullptr;
    mAddedToTransactionObserver = false;
}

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
        ProductsHandler handler = std::move(mRequestProductsHandler);
        mRequestProductsHandler = nullptr;
        if (!success) {
            kiln::log("IAP Helper products request failed!");
            if (handler)
                handler(false, {});
            return;
        }
        kiln::log("IAP Helper products request success! Received %lu products.",
                  static_cast<unsigned long>(products.size()));
        mProducts = products;
        if (handler)
            handler(true, mProducts);
    });
}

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
    if (!getPaymentForProductIdentifier(productIdentifier))
        return false;
    kiln::log("IAP Helper buying - %s.", productIdentifier.c_str());
    store().addPayment(productIdentifier, 1, applicationUsername);
    return true;
}

void IAPHelper::initializePaymentQueueObserver(TransactionHandler handler)
{
    kiln::log("IAP Helper initialized payment queue observer!");
    mAddedToTransactionObserver = true;
    mBuyProductHandler = std::move(handler);
    if (mObserving)
        return;
    mObserving = true;
    store().setObserver([this](const std::vector<host::StoreTransaction>& transactions) { updatedTransactions(transactions); },
                        [this](bool success, const std::string& error) {
                            if (!success)
                                kiln::log("IAP Helper restore failed: %s", error.c_str());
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
            deferredTransaction(transaction);
            break;
        case host::StoreTransactionState::Purchasing:
            break;
        }
    }
}

bool IAPHelper::verifyTransaction(const host::StoreTransaction& transaction) const
{
    if (!mStore || !mStore->isSignatureValid(transaction)) {
        kiln::log("IAP Helper transaction %s has a bad receipt signature", transaction.identifier.c_str());
        return false;
    }
    return mProductIdentifiers.count(transaction.productIdentifier) != 0;
}

bool IAPHelper::callHandler(bool success, bool restored, const host::StoreTransaction* transaction)
{
    if (!mBuyProductHandler)
        return false;
    // A copy: the handler may install a new one.
    TransactionHandler handler = mBuyProductHandler;
    return handler(success, restored, transaction);
}

void IAPHelper::completeTransaction(const host::StoreTransaction& transaction)
{
    kiln::log("IAP Helper transaction completed - %s!", transaction.productIdentifier.c_str());
    // The game grants and saves inside the handler; only then is the store
    // told the transaction is finished, so a purchase lost between the two
    // comes back at the next launch.
    if (verifyTransaction(transaction) && callHandler(true, false, &transaction)) {
        mTransactions[transaction.identifier] = transaction;
        store().verifyPurchase(transaction, [](std::optional<int> verdict, const std::string& id, const std::string& original) {
            if (gIAPHelper)
                gIAPHelper->purchaseVerification(verdict, id, original);
        });
    }
    store().finishTransaction(transaction.identifier);
}

void IAPHelper::restoreTransaction(const host::StoreTransaction& transaction)
{
    kiln::log("IAP Helper restoring transaction - %s!", transaction.productIdentifier.c_str());
    if (verifyTransaction(transaction))
        callHandler(true, true, &transaction);
    store().finishTransaction(transaction.identifier);
}

void IAPHelper::failedTransaction(const host::StoreTransaction& transaction)
{
    if (transaction.errorCode == 2 || transaction.errorText.empty())
        kiln::log("IAP Helper transaction error - payment cancelled!");
    else
        kiln::log("IAP Helper transaction error: %s", transaction.errorText.c_str());
    callHandler(false, false, &transaction);
    store().finishTransaction(transaction.identifier);
}

void IAPHelper::deferredTransaction(const host::StoreTransaction& transaction)
{
    // Waiting for a parent's approval: the player hears it did not go
    // through now; an approval later comes as a purchase.
    kiln::log("IAP Helper transaction deferred - %s!", transaction.productIdentifier.c_str());
    callHandler(false, false, &transaction);
}

void IAPHelper::restoreCompletedTransactions()
{
    kiln::log("IAP Helper trying to restore transactions...");
    store().restoreCompletedTransactions();
}

void IAPHelper::purchaseVerification(std::optional<int> verdict, const std::string& transactionId,
                                     const std::string& originalTransactionId)
{
    kiln::log("Fuseboxx in app purchase verification, legal: %s, transaction ID: %s, original transaction ID: %s.",
              verdict ? std::to_string(*verdict).c_str() : "(null)", transactionId.c_str(),
              originalTransactionId.c_str());
    auto held = mTransactions.find(transactionId);
    const host::StoreTransaction* transaction = held == mTransactions.end() ? nullptr : &held->second;
    if (mVerifyPaymentHandler)
        mVerifyPaymentHandler(verdict, transaction);
    // Looked up again: the handler may have run more of the queue.
    held = mTransactions.find(transactionId);
    if (held != mTransactions.end())
        mTransactions.erase(held);
}
