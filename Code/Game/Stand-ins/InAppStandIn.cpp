/*
 * Simulates a store in memory and passes its answers to the profile. A purchase enters through
 * InitializeInApps, which requests the products if they are not available, installs the profile as
 * observer and then calls BuyProduct. The outcome goes through transaction to callGame, which runs
 * it at once or queues it behind the call in progress. A reported sale needs the product among the
 * requested ones, a definition for it and an observer, so the order of these steps matters.
 */
#include "Stand-ins/InAppStandIn.h"

#include <algorithm>
#include <map>

#include "Data/DefinitionsManager.h"
#include "Data/InAppDefinition.h"
#include "Events/ORVEventDispatcher.h"
#include "Profile/Profile.h"
#include "kiln/base/Log.h"

namespace {

InAppStandIn* gInstance = nullptr;

std::string idText(const InAppDefinition* definition)
{
    return definition ? std::to_string(definition->id) : std::string("none");
}

// The tables write "-" where a product has no store identifier.
bool isStoreProduct(const InAppDefinition* definition)
{
    return definition && definition->downloadable && !definition->productIdentifier.empty() &&
           definition->productIdentifier != "-";
}

} // namespace

InAppStandIn* InAppStandIn::getInstance()
{
    if (!gInstance)
        gInstance = new InAppStandIn();
    return gInstance;
}

void InAppStandIn::destroy()
{
    delete gInstance;
    gInstance = nullptr;
}

std::vector<std::string> InAppStandIn::Lines(const std::string& prefix) const
{
    std::vector<std::string> lines;
    for (const std::string& line : journal)
        if (line.compare(0, prefix.size(), prefix) == 0)
            lines.push_back(line);
    return lines;
}

void InAppStandIn::postStoreState(int state)
{
    // Dispatched directly and not through callGame, so it goes out even during a game call. State
    // 1 means products are being requested, 2 that the request failed.
    dispatchEvent(new ORVEvent("StoreStateChanged", kORVEventStoreStateChanged, new ORVEventData<int>(state)));
}

void InAppStandIn::postRefreshInAppTab()
{
    dispatchEvent(new ORVEvent("RefreshInAppTab", kORVEventRefreshInAppTab));
}

void InAppStandIn::InitializeInApps(bool useStore, InAppDefinition* product)
{
    InAppStandIn* inApp = getInstance();
    inApp->journal.push_back("InitializeInApps " + std::string(useStore ? "store " : "no-store ") + idText(product));
    // Without the store nothing is requested or bought: the profile gets a successful transaction
    // through callGame, and nextPurchase, ownedProducts and the verification are not touched.
    if (!useStore) {
        postStoreState(0);
        if (product)
            inApp->callGame([product] {
                if (Profile* profile = Profile::getInstance())
                    profile->HandleInAppTransaction(true, false, false, product, "");
            });
        return;
    }
    Profile* profile = Profile::getInstance();
    // The definitions are set first because AreProductsAvailable needs them as well as loaded
    // products.
    inApp->SetInAppDefinitions(profile ? profile->GetStoreProductDefinitions() : std::vector<InAppDefinition*>{});
    if (inApp->AreProductsAvailable()) {
        postStoreState(0);
        if (!inApp->IsPaymentQueueObserverInitialized())
            inApp->installProfileObserver();
        if (product)
            inApp->BuyProduct(product);
        return;
    }
    // Our store answers at once, so a request is never still running here.
    postStoreState(1);
    postRefreshInAppTab();
    inApp->RequestProducts([inApp, product](bool success) {
        if (success) {
            // The observer has to be in place before BuyProduct, since transaction drops an
            // outcome nobody listens for.
            inApp->installProfileObserver();
            postStoreState(0);
            if (product)
                inApp->BuyProduct(product);
        } else {
            inApp->Reset();
            postStoreState(2);
            // The failure goes to the profile directly because BuyProduct is not reached and the
            // observer may not be installed.
            if (product)
                inApp->callGame([product] {
                    if (Profile* player = Profile::getInstance())
                        player->HandleInAppTransaction(false, false, false, product, "");
                });
        }
        postRefreshInAppTab();
    });
}

void InAppStandIn::RequestProducts(std::function<void(bool)> done)
{
    if (mProductsLoaded) {
        journal.push_back("RequestProducts loaded");
        return;
    }
    std::vector<std::string> ids;
    // Two definitions sharing one identifier count once, so three store products with identifiers
    // a, b and a give a request for 2.
    if (DefinitionsManager* definitions = DefinitionsManager::getInstance())
        for (const auto& [id, owned] : definitions->GetInApps())
            if (const InAppDefinition* definition = &*owned; isStoreProduct(definition) &&
                std::find(ids.begin(), ids.end(), definition->productIdentifier) == ids.end())
                ids.push_back(definition->productIdentifier);
    journal.push_back("RequestProducts " + std::to_string(ids.size()) + (productsRequestFails ? " failed" : ""));
    const bool success = !productsRequestFails;
    if (success) {
        mProducts = ids;
        // An answer without products leaves the store not loaded.
        mProductsLoaded = !mProducts.empty();
    }
    if (done)
        done(success);
}

void InAppStandIn::SetInAppDefinitions(std::vector<InAppDefinition*> definitions)
{
    journal.push_back("SetInAppDefinitions " + std::to_string(definitions.size()));
    mDefinitions = std::move(definitions);
}

void InAppStandIn::Reset()
{
    // The observer, the verification callback, the owned products and the journal survive a reset.
    journal.push_back("Reset");
    mProductsLoaded = false;
    mProducts.clear();
    mDefinitions.clear();
}

void InAppStandIn::installProfileObserver()
{
    InitializePaymentQueueObserver([](bool success, bool restored, bool replayed, InAppDefinition* definition,
                                      const std::string& error) {
        if (Profile* profile = Profile::getInstance())
            profile->HandleInAppTransaction(success, restored, replayed, definition, error);
    });
}

void InAppStandIn::InitializePaymentQueueObserver(TransactionFunction onTransaction)
{
    journal.push_back("InitializePaymentQueueObserver");
    mOnTransaction = std::move(onTransaction);
}

void InAppStandIn::InitializePaymentVerification(VerificationFunction onVerified)
{
    journal.push_back("InitializePaymentVerification");
    mOnVerified = std::move(onVerified);
}

InAppDefinition* InAppStandIn::definitionOfProduct(const std::string& productId) const
{
    for (InAppDefinition* definition : mDefinitions)
        if (definition && definition->productIdentifier == productId)
            return definition;
    return nullptr;
}

void InAppStandIn::transaction(bool success, bool restored, InAppDefinition* definition, const std::string& error)
{
    journal.push_back("Transaction " + std::string(success ? "ok " : "failed ") + (restored ? "restored " : "") +
                      idText(definition));
    if (!mOnTransaction) {
        kiln::log("InAppStandIn: a transaction without an observer is dropped");
        return;
    }
    // The observer is copied into the call, so a call that waits in the queue still reaches the
    // observer set when the transaction happened.
    TransactionFunction observer = mOnTransaction;
    callGame([observer, success, restored, definition, error] { observer(success, restored, false, definition, error); });
}

void InAppStandIn::BuyProduct(InAppDefinition* definition)
{
    if (!definition)
        return;
    // CurrentInApp is written before the checks below, so it changes even when the product turns
    // out not to be for sale.
    if (Profile* profile = Profile::getInstance())
        profile->CurrentInApp = definition->id;
    journal.push_back("BuyProduct " + std::to_string(definition->id) + " " + definition->productIdentifier);
    // The store only sells the products its request returned.
    if (std::find(mProducts.begin(), mProducts.end(), definition->productIdentifier) == mProducts.end())
        return;
    // The setting is put back before the game hears the outcome, so a purchase started from the
    // observer does not inherit this failure.
    const Purchase outcome = nextPurchase;
    nextPurchase = Purchase::Bought;
    if (outcome != Purchase::Bought) {
        // A failed payment comes back without its product, as the store's do.
        transaction(false, false, nullptr, outcome == Purchase::Cancelled ? "" : "Payment failed");
        return;
    }
    InAppDefinition* bought = definitionOfProduct(definition->productIdentifier);
    if (!bought)
        return; // a product the game does not list: no call
    // Ownership is recorded before the transaction so that a restore started by the observer
    // already includes this product. The check keeps a second purchase from listing it twice.
    if (bought->category == 3 &&
        std::find(ownedProducts.begin(), ownedProducts.end(), bought->productIdentifier) == ownedProducts.end())
        ownedProducts.push_back(bought->productIdentifier);
    transaction(true, false, bought, "");
    // The analytics service's server check of the bought product.
    journal.push_back("Verify " + idText(bought) + (verifyPurchases ? " legal" : " illegal"));
    if (mOnVerified) {
        VerificationFunction verify = mOnVerified;
        // The verdict is read now, so changing verifyPurchases while the call waits has no effect
        // on it. Coming after transaction, the verification also reaches the game after the
        // purchase itself.
        const bool verdict = verifyPurchases;
        callGame([verify, verdict, bought] { verify(verdict, bought); });
    }
}

void InAppStandIn::RestoreCompletedTransactions()
{
    journal.push_back("RestoreCompletedTransactions");
    if (restoreFails) {
        transaction(false, true, nullptr, "Restore failed");
        return;
    }
    // Owned products without a current definition are skipped. With two owned and one defined the
    // game gets two calls: one for the product and a closing one with null.
    for (const std::string& product : ownedProducts)
        if (InAppDefinition* definition = definitionOfProduct(product))
            transaction(true, true, definition, "");
    transaction(true, true, nullptr, "");
}

// If call A raises B and C, both are queued and run in that order after A returns. A nested
// callGame only appends, so the loop of the outermost one does all the running.
void InAppStandIn::callGame(std::function<void()> call)
{
    if (mCallingGame) {
        mWaiting.push_back(std::move(call));
        return;
    }
    mCallingGame = true;
    call();
    while (!mWaiting.empty()) {
        std::function<void()> next = std::move(mWaiting.front());
        mWaiting.pop_front();
        next();
    }
    mCallingGame = false;
}
