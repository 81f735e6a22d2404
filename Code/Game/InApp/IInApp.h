#pragma once
// The game's view of the platform store: what InApp asks of it and what the
// store implementation beside it (InAppIOS) offers.
#include <functional>
#include <map>
#include <string>
#include <vector>

struct InAppDefinition;

// The payload of kORVEventStoreStateChanged. InApp posts only the first three.
enum class InAppStoreState {
    Loaded = 0,     // prices can be shown (or no store product is involved)
    Requesting = 1, // a product request is running
    Failed = 2,     // the product request failed
    Shown = 3,      // shown by the shop rows like Loaded
    InPopup = 4,    // a row inside a confirmation or offer popup
    Nothing = 5,    // nothing received yet
};

// The in-app shop's tabs; also the payload of kORVEventChangeInAppTab.
enum class InAppTabs { None = 0, Runes = 1, Coins = 2, Extras = 3, ExperienceBoosts = 4 };

class IInApp {
public:
    using TransactionFunction = std::function<void(bool success, bool restored, bool silent,
                                                   InAppDefinition* definition, const std::string& errorText)>;
    using VerificationFunction = std::function<void(bool verified, InAppDefinition* definition)>;

    virtual ~IInApp() = default;
    virtual void RequestProducts(const std::map<int, InAppDefinition*>& definitions, std::function<void(bool)> done) = 0;
    virtual void SetInAppDefinitions(std::vector<InAppDefinition*> definitions) = 0;
    virtual void Reset() = 0;
    virtual bool AreProductsAvailable() = 0;
    virtual void InitializePaymentQueueObserver(TransactionFunction onTransaction) = 0;
    virtual bool IsPaymentQueueObserverInitialized() = 0;
    virtual void BuyProduct(InAppDefinition* definition) = 0;
    virtual bool CanMakePayments() = 0;
    virtual bool CanRestoreTransactions() = 0;
    virtual void RestoreCompletedTransactions() = 0;
    virtual void InitializePaymentVerification(VerificationFunction onVerified) = 0;
};
