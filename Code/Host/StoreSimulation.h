#pragma once
// Our stand-in for the phone's app store: a local, deterministic simulation
// that tests (and a settings file, for play) drive. It holds
// - a product catalogue (identifier, title, price, currency, locale, whether
//   the product is consumable), read from a CSV file;
// - per product the outcome of the next payments: purchased, failed with an
//   error code (2 is the store's "cancelled"), deferred (ask-to-buy, later
//   approved or declined), or interrupted (charged, but the game dies before
//   it hears of it);
// - a journal of transactions the game has not finished yet, kept in a file
//   and delivered again to the first observer of the next launch, as the
//   real store does, and of the payments waiting for an ask-to-buy answer,
//   which outlive a restart of the game;
// - the account's non-consumables, which a restore gives back (consumables
//   are never restored);
// - signed receipts (HMAC-SHA256 with the receipt key, a setting);
// - a can-make-payments switch and a failing products request or restore;
// - per product the service's verification verdict (none: no answer).
// Every call is recorded as a line of calls().
//
// Answers reach the observer synchronously, but never inside another answer:
// one that comes up while the observer is still handling an earlier one waits
// until that returns, as the real store's answers arrive on a later turn of
// the main loop.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace host {

struct StoreProduct {
    std::string identifier;
    std::string title;
    double price = 0.0;
    std::string currencyCode = "EUR";
    std::string locale = "de_DE";
    bool consumable = true;
};

// The platform's transaction states.
enum class StoreTransactionState { Purchasing = 0, Purchased = 1, Failed = 2, Restored = 3, Deferred = 4 };

struct StoreTransaction {
    std::string identifier;
    std::string originalIdentifier; // the purchase a restored transaction stands for
    std::string productIdentifier;
    std::string applicationUsername; // what the game set on the payment
    StoreTransactionState state = StoreTransactionState::Purchasing;
    int quantity = 1;
    int errorCode = 0; // 0 none, 2 cancelled
    std::string errorText;
    std::string receipt;   // what was bought, signed below
    std::string signature; // hex HMAC-SHA256 of the receipt
};

struct StorePurchaseOutcome {
    enum class Kind { Purchased, Failed, Deferred, Interrupted };
    Kind kind = Kind::Purchased;
    int errorCode = 0; // for Failed
};

class StoreSimulation {
public:
    using ProductsAnswer = std::function<void(bool success, const std::vector<StoreProduct>& products)>;
    using TransactionsObserver = std::function<void(const std::vector<StoreTransaction>&)>;
    using RestoreFinished = std::function<void(bool success, const std::string& errorText)>;
    using VerdictAnswer = std::function<void(std::optional<int> verdict, const std::string& transactionId,
                                             const std::string& originalTransactionId)>;

    static constexpr const char* kDefaultReceiptKey = "marlwick2-store-simulation";

    // folder: where the journal and the account live ("journal.txt"); read
    // now. The catalogue comes from catalogueFile when it exists.
    StoreSimulation(std::filesystem::path folder, std::filesystem::path catalogueFile);
    StoreSimulation(const StoreSimulation&) = delete;
    StoreSimulation& operator=(const StoreSimulation&) = delete;

    // ---- set by tests (or the settings file "settings.txt" in the folder)
    void setCatalogue(std::vector<StoreProduct> products) { _catalogue = std::move(products); }
    const std::vector<StoreProduct>& catalogue() const { return _catalogue; }
    void setOutcome(const std::string& product, StorePurchaseOutcome outcome) { _outcomes[product] = outcome; }
    void setVerdict(const std::string& product, std::optional<int> verdict) { _verdicts[product] = verdict; }
    void setCanMakePayments(bool can) { _canMakePayments = can; }
    void setProductsRequestFails(bool fails) { _productsRequestFails = fails; }
    void setRestoreFails(bool fails) { _restoreFails = fails; }
    // A slow network: products answers wait for releaseProductsAnswers().
    void holdProductsAnswers(bool hold) { _holdProductsAnswers = hold; }
    void releaseProductsAnswers();
    void setReceiptKey(std::string key) { _receiptKey = std::move(key); }
    const std::string& receiptKey() const { return _receiptKey; }

    // ---- the store's side
    bool canMakePayments();
    // Answers with the catalogue's products among the identifiers.
    void requestProducts(const std::set<std::string>& identifiers, const ProductsAnswer& answer);
    // The transaction queue's observer; the first one set hears the journal's
    // unfinished transactions at once.
    void setObserver(TransactionsObserver observer, RestoreFinished restoreFinished);
    bool hasObserver() const { return static_cast<bool>(_observer); }
    // A payment for a catalogue product; unknown identifiers fail with code 0.
    // applicationUsername comes back with the transaction.
    void addPayment(const std::string& product, int quantity = 1, const std::string& applicationUsername = {});
    void finishTransaction(const std::string& transactionId);
    void restoreCompletedTransactions();
    // An ask-to-buy answer for the oldest deferred payment of the product.
    bool resolveDeferred(const std::string& product, bool approved);
    // The service's server check of a purchase.
    void verifyPurchase(const StoreTransaction& transaction, const VerdictAnswer& answer);

    static std::string sign(const std::string& receipt, const std::string& key);
    bool isSignatureValid(const StoreTransaction& transaction) const;

    // ---- what tests read
    const std::vector<std::string>& calls() const { return _calls; }
    std::vector<std::string> callsStartingWith(const std::string& prefix) const;
    // Transactions handed to the game and not finished yet (the journal).
    const std::vector<StoreTransaction>& unfinished() const { return _unfinished; }
    // Payments waiting for an ask-to-buy answer.
    const std::vector<StoreTransaction>& deferred() const { return _deferred; }
    const std::set<std::string>& ownedNonConsumables() const { return _owned; }
    // Tests tamper with the journal through this.
    std::vector<StoreTransaction>& journalForTests() { return _unfinished; }
    void saveJournal();

private:
    const StoreProduct* product(const std::string& identifier) const;
    StoreTransaction makeTransaction(const std::string& product, StoreTransactionState state, int quantity,
                                     const std::string& applicationUsername = {});
    void deliver(std::vector<StoreTransaction> transactions);
    void runAnswer(std::function<void()> answer);
    void loadJournal();
    void loadSettings();
    void loadCatalogue(const std::filesystem::path& file);
    void record(std::string line) { _calls.push_back(std::move(line)); }

    std::filesystem::path _folder;
    std::vector<StoreProduct> _catalogue;
    std::map<std::string, StorePurchaseOutcome> _outcomes;
    std::map<std::string, std::optional<int>> _verdicts;
    bool _canMakePayments = true;
    bool _productsRequestFails = false;
    bool _restoreFails = false;
    bool _holdProductsAnswers = false;
    std::vector<std::function<void()>> _heldProductsAnswers;
    std::string _receiptKey = kDefaultReceiptKey;
    TransactionsObserver _observer;
    RestoreFinished _restoreFinished;
    std::vector<StoreTransaction> _unfinished;
    std::vector<StoreTransaction> _deferred;
    std::set<std::string> _owned;
    int64_t _nextTransaction = 1000000001;
    std::vector<std::string> _calls;
    bool _answering = false;
    std::deque<std::function<void()>> _waiting;
};

} // namespace host
