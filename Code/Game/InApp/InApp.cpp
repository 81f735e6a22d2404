/*
 * Starts the store on demand and routes purchase results to the profile. InitializeInApps is the
 * way in: it grants free products directly, buys at once when the store's products are loaded, or
 * sends a request and carries on in its callback. The store work itself is delegated to the
 * implementation behind IInApp, while one flag shared by the file keeps a second request from
 * starting during the first. Progress goes out as store-state and tab-refresh events.
 */
#include "InApp/InApp.h"

#include "Data/DefinitionsManager.h"
#include "Data/InAppDefinition.h"
#include "Events/ORVEventDispatcher.h"
#include "InApp/InAppIOS.h"
#include "Profile/Profile.h"
#include "kiln/base/Log.h"

namespace {

InApp* gInApp = nullptr;
// A product request is on its way to the store.
bool gInAppProductRequestRunning = false;

} // namespace

InApp::InApp() : mImplementation(std::make_unique<InAppIOS>()) {}

InApp::~InApp() = default;

InApp* InApp::getInstance()
{
    if (!gInApp)
        gInApp = new InApp();
    return gInApp;
}

// Deleting the implementation drops its pending request handler, so the answer that would clear
// the flag no longer comes. Cleared here, a new instance can send its own request.
void InApp::destroy()
{
    delete gInApp;
    gInApp = nullptr;
    gInAppProductRequestRunning = false;
}

InAppTabs InApp::GetTabForCategory(int category)
{
    switch (category) {
    case 1: return InAppTabs::Runes;
    case 2: return InAppTabs::Coins;
    case 3: case 4: case 5: case 6: case 7: case 8: case 9: return InAppTabs::Extras;
    case 11: return InAppTabs::ExperienceBoosts;
    default: return InAppTabs::None;
    }
}

// InitializeInApps asks this before granting without payment. A category not listed, such as 1, 3
// or 4, counts as sold, so a new free category has to be added here.
bool InApp::IsFreeByNature(int category)
{
    switch (category) {
    case 2: case 5: case 6: case 7: case 8: case 9: case 11: return true;
    default: return false;
    }
}

void InApp::PostStoreState(InAppStoreState state)
{
    dispatchEvent(new ORVEvent("StoreStateChanged", kORVEventStoreStateChanged,
                               new ORVEventData<int>(static_cast<int>(state))));
}

void InApp::PostRefreshInAppTab()
{
    dispatchEvent(new ORVEvent("RefreshInAppTab", kORVEventRefreshInAppTab));
}

// For purchases that fail before the store has a transaction, hence the empty error text.
void InApp::ReportFailedPurchase(InAppDefinition* product)
{
    if (Profile* profile = Profile::getInstance())
        profile->HandleInAppTransaction(false, false, false, product, "");
}

void InApp::InitializeInApps(bool useStore, InAppDefinition* product)
{
    if (!useStore && product && !IsFreeByNature(product->category)) {
        // A table or remote value said "not downloadable": it is still sold
        // through the store, never given away.
        kiln::log("InApp: product %d of category %d is sold through the store", product->id, product->category);
        useStore = true;
    }
    // From here on useStore is false only with no product or with one that is free by nature.
    if (!useStore) {
        PostStoreState(InAppStoreState::Loaded);
        if (product)
            if (Profile* profile = Profile::getInstance())
                profile->HandleInAppTransaction(true, false, false, product, "");
        return;
    }
    InApp* inApp = getInstance();
    Profile* profile = Profile::getInstance();
    // Set before the question below: InAppIOS answers yes only with products loaded and a list
    // that is not empty.
    inApp->SetInAppDefinitions(profile ? profile->GetStoreProductDefinitions() : std::vector<InAppDefinition*>{});
    if (inApp->AreProductsAvailable()) {
        PostStoreState(InAppStoreState::Loaded);
        // The handler has to be in place before the purchase; a purchase that finds none is kept
        // by the store and not granted.
        if (!inApp->IsPaymentQueueObserverInitialized())
            inApp->InstallProfileObserver();
        if (product)
            inApp->BuyProduct(product);
        return;
    }
    if (gInAppProductRequestRunning) {
        PostStoreState(InAppStoreState::Requesting);
        // The purchase cannot wait for the answer: the player hears that it
        // failed and gets the shop back.
        if (product)
            ReportFailedPurchase(product);
        return;
    }
    // Set before the events go out, so a listener that calls InitializeInApps again finds the
    // request running and does not send another.
    gInAppProductRequestRunning = true;
    PostStoreState(InAppStoreState::Requesting);
    PostRefreshInAppTab();
    // The whole table goes along, free products too; InAppIOS picks out those the store sells.
    std::map<int, InAppDefinition*> all;
    if (DefinitionsManager* definitions = DefinitionsManager::getInstance())
        for (const auto& [id, owned] : definitions->GetInApps())
            all.emplace(id, &*owned);
    // Runs when the store answers. The product is held as a raw pointer and has to live until
    // then.
    inApp->RequestProducts(all, [product](bool success) {
        InApp* self = InApp::getInstance();
        if (success) {
            self->InstallProfileObserver();
            PostStoreState(InAppStoreState::Loaded);
            if (product)
                self->BuyProduct(product);
            gInAppProductRequestRunning = false;
        } else {
            // Reset also clears the running flag, so the shop can ask again after a failure.
            self->Reset();
            PostStoreState(InAppStoreState::Failed);
            if (product)
                ReportFailedPurchase(product);
        }
        PostRefreshInAppTab();
    });
}

// The profile is looked up at each transaction rather than captured, so the one current at that
// time gets the result; with none the result is dropped.
void InApp::InstallProfileObserver()
{
    InitializePaymentQueueObserver([](bool success, bool restored, bool silent, InAppDefinition* definition,
                                      const std::string& error) {
        if (Profile* profile = Profile::getInstance())
            profile->HandleInAppTransaction(success, restored, silent, definition, error);
    });
}

void InApp::RequestProducts(const std::map<int, InAppDefinition*>& definitions, std::function<void(bool)> done)
{
    mImplementation->RequestProducts(definitions, std::move(done));
}

void InApp::SetInAppDefinitions(std::vector<InAppDefinition*> definitions)
{
    mImplementation->SetInAppDefinitions(std::move(definitions));
}

// Forgets the loaded products as well as the running request; InitializeInApps sets the
// definitions anew when it next starts the store.
void InApp::Reset()
{
    gInAppProductRequestRunning = false;
    mImplementation->Reset();
}

bool InApp::AreProductsAvailable()
{
    return mImplementation->AreProductsAvailable();
}

void InApp::InitializePaymentQueueObserver(TransactionFunction onTransaction)
{
    mImplementation->InitializePaymentQueueObserver(std::move(onTransaction));
}

bool InApp::IsPaymentQueueObserverInitialized()
{
    return mImplementation->IsPaymentQueueObserverInitialized();
}

void InApp::BuyProduct(InAppDefinition* definition)
{
    if (!definition)
        return;
    // Recorded before the payment is added, so it is already set if the result arrives during the
    // call below.
    if (Profile* profile = Profile::getInstance())
        profile->CurrentInApp = definition->id;
    mImplementation->BuyProduct(definition);
}

bool InApp::CanMakePayments()
{
    return mImplementation->CanMakePayments();
}

bool InApp::CanRestoreTransactions()
{
    return mImplementation->CanRestoreTransactions();
}

void InApp::RestoreCompletedTransactions()
{
    mImplementation->RestoreCompletedTransactions();
}

void InApp::InitializePaymentVerification(VerificationFunction onVerified)
{
    mImplementation->InitializePaymentVerification(std::move(onVerified));
}
