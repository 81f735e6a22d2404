/*
 * Connects the game's product definitions with the store's products through the shared IAPHelper.
 * RequestProducts writes the store's prices into the definitions; BuyProduct sends the
 * definition's id along with the payment, and MatchDefinition reads it back when the transaction
 * or its verdict returns. The observer lambda refuses, grants or keeps each transaction, guards
 * against granting twice, and saves a grant before reporting it as credited. The lambdas given to
 * the helper capture this, so the destructor makes the helper forget them.
 */
#include "InApp/InAppIOS.h"

#include <cstdio>
#include <cstdlib>

#include "Data/DefinitionsManager.h"
#include "Data/InAppDefinition.h"
#include "InApp/IAPHelper.h"
#include "InApp/InApp.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "kiln/base/Log.h"

namespace {

// The store's price in the product's locale, as its number formatter writes
// it: "1,99 €" for de_DE, "$1.99" for en_US.
std::string inAppFormattedPrice(const host::StoreProduct& product)
{
    char number[32];
    std::snprintf(number, sizeof number, "%.2f", product.price);
    std::string text = number;
    // Only the prefix is looked at: en_GB keeps the point and puts the symbol in front, while any
    // other locale, an empty one included, takes the comma and the symbol behind.
    const bool commaLocale = product.locale.rfind("en", 0) != 0;
    if (commaLocale)
        for (char& c : text)
            if (c == '.')
                c = ',';
    // A currency not listed below keeps its code, so 49 SEK in sv_SE reads 49,00 SEK.
    std::string symbol = product.currencyCode;
    if (symbol == "EUR")
        symbol = "\xE2\x82\xAC";
    else if (symbol == "USD")
        symbol = "$";
    else if (symbol == "GBP")
        symbol = "\xC2\xA3";
    if (commaLocale)
        return text + " " + symbol;
    return symbol + text;
}

} // namespace

void InAppIOS::RequestProducts(const std::map<int, InAppDefinition*>& definitions, std::function<void(bool)> done)
{
    if (mProductsLoaded)
        return;
    // A set, since several definitions may share one product identifier and the store needs to be
    // asked for it only once.
    std::set<std::string> ids;
    for (const auto& [id, definition] : definitions)
        // A product not free by nature is a store product whatever its flag says.
        if (definition && (definition->downloadable || !InApp::IsFreeByNature(definition->category)))
            ids.insert(definition->productIdentifier);
    IAPHelper* helper = IAPHelper::getInstance();
    helper->initializeWithProductIdentifiers(ids);
    // A copy of the map, because the caller's may be gone when the answer comes. The definitions
    // it points to must still exist then.
    const std::map<int, InAppDefinition*> asked = definitions;
    helper->requestProducts([this, asked, done](bool success, const std::vector<host::StoreProduct>& products) {
        // A successful but empty answer leaves mProductsLoaded false, so AreProductsAvailable
        // stays false and a later start asks again.
        if (success && !products.empty()) {
            // There is no break after a match, so all definitions sharing the identifier get the
            // price. Whatever param2 held is replaced by the display text.
            for (const host::StoreProduct& product : products)
                for (const auto& [id, definition] : asked)
                    if (definition && definition->productIdentifier == product.identifier) {
                        definition->param2 = inAppFormattedPrice(product);
                        definition->currencyCode = product.currencyCode;
                    }
            mProductsLoaded = true;
        }
        if (done)
            done(success);
    });
}

// Uses existing() rather than getInstance(), so tearing down does not create a helper only to
// clear it.
InAppIOS::~InAppIOS()
{
    if (IAPHelper* helper = IAPHelper::existing())
        helper->forgetHandlers();
}

void InAppIOS::SetInAppDefinitions(std::vector<InAppDefinition*> definitions)
{
    mDefinitions = std::move(definitions);
}

// Price texts and currency codes already written into the definitions stay there.
void InAppIOS::Reset()
{
    mProductsLoaded = false;
    mDefinitions.clear();
}

bool InAppIOS::AreProductsAvailable()
{
    return mProductsLoaded && !mDefinitions.empty();
}

// The definition the purchase was made for is tried first, because an identifier alone may fit
// several: the username 42 gives definition 42, provided its product identifier matches too.
// Otherwise the first match in the list set by SetInAppDefinitions is taken, then the first in the
// full table. Null means no definition sells this product.
InAppDefinition* InAppIOS::MatchDefinition(const std::string& productId, const std::string& applicationUsername) const
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    if (store && !applicationUsername.empty()) {
        char* end = nullptr;
        const long id = std::strtol(applicationUsername.c_str(), &end, 10);
        // The whole text has to be a number: 42 is read to its end and passes, while 42x stops at
        // the x and falls through to the lists.
        if (end && *end == '\0')
            if (InAppDefinition* asked = store->GetInAppDefinition(static_cast<int>(id));
                asked && asked->productIdentifier == productId)
                return asked;
    }
    for (InAppDefinition* definition : mDefinitions)
        if (definition && definition->productIdentifier == productId)
            return definition;
    if (store)
        for (const auto& [id, owned] : store->GetInApps())
            if (owned->productIdentifier == productId)
                return &*owned;
    return nullptr;
}

void InAppIOS::InitializePaymentQueueObserver(TransactionFunction onTransaction)
{
    mOnTransaction = std::move(onTransaction);
    IAPHelper::getInstance()->initializePaymentQueueObserver(
        [this](bool success, bool restored, const host::StoreTransaction* transaction) {
            using Outcome = IAPHelper::Outcome;
            std::string error = transaction ? transaction->errorText : std::string();
            // A payment the player cancelled is told apart from one that failed.
            if (transaction && !success && transaction->errorCode == 2)
                error = InApp::kPaymentCancelled;
            // With nobody to report to, a purchase stays with the store.
            if (!mOnTransaction)
                return Outcome::Kept;
            // A copy, so the function being called survives if it installs another one in its
            // place.
            TransactionFunction report = mOnTransaction;
            // Covers failed payments and the end of a restore, which comes without a transaction.
            // The receiver gets no definition in either case.
            if (!success || !transaction) {
                report(success, restored, false, nullptr, error);
                return Outcome::NotCredited;
            }
            InAppDefinition* definition = MatchDefinition(transaction->productIdentifier, transaction->applicationUsername);
            if (!definition) {
                kiln::log("IAP Helper transaction %s of unknown product %s is not credited",
                          transaction->identifier.c_str(), transaction->productIdentifier.c_str());
                return Outcome::NotCredited;
            }
            Profile* profile = Profile::getInstance();
            if (!profile || !profile->Loaded || profile->LoadFailed) {
                // Nowhere to keep the grant: the store keeps the purchase.
                kiln::log("IAP Helper transaction %s arrived without a player", transaction->identifier.c_str());
                return Outcome::Kept;
            }
            // A restore is judged by ownership, a purchase by its transaction id. A restored
            // product of category 1 is answered with CreditedBefore and no grant; one of category
            // 3 is granted only if the profile does not own it yet.
            if (restored) {
                // Only what the account owns for good, and only once.
                if (definition->category != 3 || profile->IsNonConsumablePurchased(definition->id))
                    return Outcome::CreditedBefore;
            } else if (profile->IsTransactionCredited(transaction->identifier)) {
                kiln::log("IAP Helper transaction %s was credited already", transaction->identifier.c_str());
                return Outcome::CreditedBefore;
            }
            // The grant, its transaction's id and the save in one write: the
            // store is told the purchase is finished only once that write
            // is on the disk.
            CloudSaveManager* saves = CloudSaveManager::getInstance();
            saves->startSaveTransaction();
            // A restore is not remembered by id, as the ownership check above is its guard. For a
            // purchase CurrentInApp is set here again, because one handed over at a later launch
            // does not come straight from BuyProduct.
            if (!restored) {
                profile->RememberCreditedTransaction(transaction->identifier);
                profile->CurrentInApp = definition->id;
            }
            report(true, restored, false, definition, error);
            // Save is called while the save transaction is open, and the transaction is closed
            // before the result is looked at, so success and failure both leave it closed.
            const bool stored = profile->Save() == SaveLoadOperationStatus::Success;
            saves->finishSaveTransaction();
            if (!stored) {
                kiln::log("IAP Helper transaction %s could not be saved; it stays with the store",
                          transaction->identifier.c_str());
                return Outcome::Kept;
            }
            // Both answers make the helper wait for the written save; Credited is kept for new
            // purchases, which the helper also holds for a verdict.
            return restored ? Outcome::CreditedBefore : Outcome::Credited;
        });
}

// Read from the helper, whose flag falls back to false whenever it is given a new set of product
// identifiers.
bool InAppIOS::IsPaymentQueueObserverInitialized()
{
    return IAPHelper::getInstance()->isPaymentQueueObserverInitialized();
}

void InAppIOS::BuyProduct(InAppDefinition* definition)
{
    if (!definition)
        return;
    // Definition 42 goes out with the username 42 for MatchDefinition to read back. A false answer
    // means no payment was added, so no transaction will follow and the failure has to be reported
    // from here.
    if (IAPHelper::getInstance()->buyProduct(definition->productIdentifier, std::to_string(definition->id)))
        return;
    // The store did not offer it: the player hears it failed and gets the shop back.
    kiln::log("IAP Helper product %s is not in the store", definition->productIdentifier.c_str());
    if (mOnTransaction)
        mOnTransaction(false, false, false, definition, "");
    else if (Profile* profile = Profile::getInstance())
        profile->HandleInAppTransaction(false, false, false, definition, "");
}

// Asks the store itself, and so may be the call that creates the helper and its store.
bool InAppIOS::CanMakePayments()
{
    return IAPHelper::getInstance()->store().canMakePayments();
}

void InAppIOS::RestoreCompletedTransactions()
{
    IAPHelper::getInstance()->restoreCompletedTransactions();
}

// A verdict counts as verified only when there is one and it is not 0: 1 gives true, while 0 and
// no verdict both give false. The definition is null when the transaction is null or its product
// matches nothing, so onVerified has to allow for that.
void InAppIOS::InitializePaymentVerification(VerificationFunction onVerified)
{
    IAPHelper::getInstance()->initializePaymentVerification(
        [this, onVerified](std::optional<int> verdict, const host::StoreTransaction* transaction) {
            InAppDefinition* definition =
                transaction ? MatchDefinition(transaction->productIdentifier, transaction->applicationUsername) : nullptr;
            if (onVerified)
                onVerified(verdict.has_value() && *verdict != 0, definition);
        });
}
