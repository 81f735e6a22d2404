#pragma once
// The store implementation behind InApp: fetches the store's products and
// their prices, starts payments and turns every transaction and every
// verification verdict into the game's terms.
//
// A transaction is matched against the product the game asked for (it comes
// back with the payment), then the offered list, then every definition, so a
// purchase of an offer that has rotated away since is still credited. Each
// purchase is credited once: its id is remembered in the profile and saved
// with the grant, the store is told it is finished only once that save is on
// the disk, and a transaction the store delivers again is finished without a
// second grant. A player whose save could not be loaded takes no purchase:
// the store keeps it. A payment the player cancelled reaches the profile
// with the error text InApp::kPaymentCancelled. A restore grants only
// non-consumables not owned.
#include "InApp/IInApp.h"

class InAppIOS : public IInApp {
public:
    // The store helper outlives us: it forgets our functions.
    ~InAppIOS() override;
    void RequestProducts(const std::map<int, InAppDefinition*>& definitions, std::function<void(bool)> done) override;
    void SetInAppDefinitions(std::vector<InAppDefinition*> definitions) override;
    void Reset() override;
    bool AreProductsAvailable() override;
    void InitializePaymentQueueObserver(TransactionFunction onTransaction) override;
    bool IsPaymentQueueObserverInitialized() override;
    void BuyProduct(InAppDefinition* definition) override;
    bool CanMakePayments() override;
    bool CanRestoreTransactions() override { return true; }
    void RestoreCompletedTransactions() override;
    void InitializePaymentVerification(VerificationFunction onVerified) override;

private:
    InAppDefinition* MatchDefinition(const std::string& productId, const std::string& applicationUsername) const;

    bool mProductsLoaded = false;
    std::vector<InAppDefinition*> mDefinitions;
    TransactionFunction mOnTransaction;
};
