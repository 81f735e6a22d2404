/*
 * Plays an app store inside the process: payments, restores and product requests become
 * transactions or product lists that are handed to callbacks. A payment is signed, put among the
 * unfinished or deferred transactions, written to the journal and only then delivered, so an
 * observer that finishes it at once finds it there. Callbacks go through runAnswer(), which queues
 * one raised inside another. The constructor reads catalogue, settings and journal; journaled
 * transactions then wait in memory until setObserver() sends them.
 */
#include "Host/StoreSimulation.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include "Host/Log.h"

namespace fs = std::filesystem;

namespace host {

namespace {

std::vector<std::string> splitStoreLine(const std::string& line, char separator)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, separator))
        fields.push_back(field);
    // std::getline drops an empty last field, so it is added by hand: a line "a,b," gives a, b and
    // an empty third field. Journal lines need this, because one without an application username
    // ends in a tab and must still count ten fields. An empty line gives no fields.
    if (!line.empty() && line.back() == separator)
        fields.emplace_back();
    return fields;
}

// Texts the journal keeps between tabs.
bool isStoreFieldSafe(const std::string& text)
{
    return text.find_first_of("\t\r\n") == std::string::npos;
}

const char* storeOutcomeName(StorePurchaseOutcome::Kind kind)
{
    switch (kind) {
    case StorePurchaseOutcome::Kind::Purchased: return "purchased";
    case StorePurchaseOutcome::Kind::Failed: return "failed";
    case StorePurchaseOutcome::Kind::Deferred: return "deferred";
    case StorePurchaseOutcome::Kind::Interrupted: return "interrupted";
    }
    return "?";
}

} // namespace

StoreSimulation::StoreSimulation(fs::path folder, fs::path catalogueFile) : _folder(std::move(folder))
{
    loadCatalogue(catalogueFile);
    loadSettings();
    loadJournal();
}

std::vector<std::string> StoreSimulation::callsStartingWith(const std::string& prefix) const
{
    std::vector<std::string> lines;
    for (const std::string& line : _calls)
        if (line.compare(0, prefix.size(), prefix) == 0)
            lines.push_back(line);
    return lines;
}

const StoreProduct* StoreSimulation::product(const std::string& identifier) const
{
    for (const StoreProduct& p : _catalogue)
        if (p.identifier == identifier)
            return &p;
    return nullptr;
}

bool StoreSimulation::canMakePayments()
{
    record(std::string("canMakePayments ") + (_canMakePayments ? "yes" : "no"));
    return _canMakePayments;
}

void StoreSimulation::requestProducts(const std::set<std::string>& identifiers, const ProductsAnswer& answer)
{
    // Unknown identifiers are left out, not reported: asking for three products of which one is in
    // the catalogue still answers success, with one entry. The results follow the set's sorted
    // order, not the catalogue's.
    std::vector<StoreProduct> found;
    if (!_productsRequestFails)
        for (const std::string& id : identifiers)
            if (const StoreProduct* p = product(id))
                found.push_back(*p);
    record("requestProducts " + std::to_string(identifiers.size()) +
           (_productsRequestFails ? " failed" : " found " + std::to_string(found.size())));
    const bool success = !_productsRequestFails;
    // The reply owns copies, so a held answer gives the products as they were at the time of the
    // request, even if the catalogue or the failure switch has changed since.
    std::function<void()> reply = [answer, success, found] {
        if (answer)
            answer(success, found);
    };
    if (_holdProductsAnswers)
        _heldProductsAnswers.push_back(std::move(reply));
    else
        runAnswer(std::move(reply));
}

void StoreSimulation::releaseProductsAnswers()
{
    std::vector<std::function<void()>> held;
    // The list is emptied first, because a reply may request products again while holding is still
    // on; that new answer waits in the member list for the next release and does not disturb this
    // loop.
    held.swap(_heldProductsAnswers);
    record("releaseProductsAnswers " + std::to_string(held.size()));
    for (auto& reply : held)
        runAnswer(std::move(reply));
}

void StoreSimulation::setObserver(TransactionsObserver observer, RestoreFinished restoreFinished)
{
    // Must be read before the assignment below. Replacing one observer with another redelivers
    // nothing; only a change from no observer does.
    const bool first = !_observer;
    _observer = std::move(observer);
    _restoreFinished = std::move(restoreFinished);
    record("setObserver");
    // What the game had not finished when it last stopped comes back now.
    if (first && !_unfinished.empty()) {
        record("redeliver " + std::to_string(_unfinished.size()));
        deliver(_unfinished);
    }
}

StoreTransaction StoreSimulation::makeTransaction(const std::string& productId, StoreTransactionState state,
                                                  int quantity, const std::string& applicationUsername)
{
    StoreTransaction t;
    t.identifier = std::to_string(_nextTransaction++);
    t.originalIdentifier = t.identifier;
    t.productIdentifier = productId;
    t.state = state;
    t.quantity = quantity;
    // A tab or line break would break the journal line apart, so such a username is dropped whole
    // and the payment goes on without it.
    t.applicationUsername = isStoreFieldSafe(applicationUsername) ? applicationUsername : std::string();
    // Two gems might give "product=gems;transaction=1000000001;quantity=2". The state is not part
    // of it, so the signature still holds when a deferred payment is later approved.
    t.receipt = "product=" + productId + ";transaction=" + t.identifier + ";quantity=" + std::to_string(quantity);
    t.signature = sign(t.receipt, _receiptKey);
    return t;
}

void StoreSimulation::addPayment(const std::string& productId, int quantity, const std::string& applicationUsername)
{
    const StoreProduct* p = product(productId);
    // The count() check keeps operator[] from adding an entry for a product without a set outcome;
    // such a product is simply purchased.
    const StorePurchaseOutcome outcome = _outcomes.count(productId) ? _outcomes[productId] : StorePurchaseOutcome{};
    record("addPayment " + productId + " " + (p ? storeOutcomeName(outcome.kind) : "unknown"));
    if (!p || !_canMakePayments || !isStoreFieldSafe(productId)) {
        StoreTransaction t = makeTransaction(productId, StoreTransactionState::Failed, quantity, applicationUsername);
        t.errorText = p ? "Payments are not allowed on this device" : "Unknown product";
        _unfinished.push_back(t);
        saveJournal();
        deliver({t});
        return;
    }
    switch (outcome.kind) {
    case StorePurchaseOutcome::Kind::Purchased:
    case StorePurchaseOutcome::Kind::Interrupted: {
        StoreTransaction t = makeTransaction(productId, StoreTransactionState::Purchased, quantity, applicationUsername);
        // Done before saveJournal() so that the ownership is written together with the
        // transaction. Consumables stay out of _owned, which is the set a restore walks.
        if (!p->consumable)
            _owned.insert(productId);
        _unfinished.push_back(t);
        saveJournal();
        // Interrupted: charged and journaled, but the game is gone before it
        // hears of it; the next launch's observer gets it.
        if (outcome.kind == StorePurchaseOutcome::Kind::Purchased)
            deliver({t});
        return;
    }
    case StorePurchaseOutcome::Kind::Failed: {
        StoreTransaction t = makeTransaction(productId, StoreTransactionState::Failed, quantity, applicationUsername);
        t.errorCode = outcome.errorCode;
        t.errorText = outcome.errorCode == 2 ? "Payment cancelled" : "Payment failed";
        _unfinished.push_back(t);
        saveJournal();
        deliver({t});
        return;
    }
    // It goes into _deferred and not _unfinished, so finishTransaction() with its number changes
    // nothing; resolveDeferred() ends the wait.
    case StorePurchaseOutcome::Kind::Deferred: {
        StoreTransaction t = makeTransaction(productId, StoreTransactionState::Deferred, quantity, applicationUsername);
        // The ask waits with the store, not with the game: it outlives a
        // restart of the game, and its answer reaches the next launch.
        _deferred.push_back(t);
        saveJournal();
        deliver({t});
        return;
    }
    }
}

bool StoreSimulation::resolveDeferred(const std::string& productId, bool approved)
{
    auto it = std::find_if(_deferred.begin(), _deferred.end(),
                           [&](const StoreTransaction& t) { return t.productIdentifier == productId; });
    record("resolveDeferred " + productId + (approved ? " approved" : " declined") +
           (it == _deferred.end() ? " none" : ""));
    if (it == _deferred.end())
        return false;
    // Copied before erase() makes the iterator invalid. The number, receipt and signature stay
    // those of the original ask, so the game can match the answer to it.
    StoreTransaction t = *it;
    _deferred.erase(it);
    if (approved) {
        t.state = StoreTransactionState::Purchased;
        if (const StoreProduct* p = product(productId); p && !p->consumable)
            _owned.insert(productId);
    } else {
        t.state = StoreTransactionState::Failed;
        t.errorCode = 2;
        t.errorText = "Purchase declined";
    }
    _unfinished.push_back(t);
    saveJournal();
    deliver({t});
    return true;
}

void StoreSimulation::finishTransaction(const std::string& transactionId)
{
    const auto before = _unfinished.size();
    _unfinished.erase(std::remove_if(_unfinished.begin(), _unfinished.end(),
                                     [&](const StoreTransaction& t) { return t.identifier == transactionId; }),
                      _unfinished.end());
    record("finishTransaction " + transactionId + (before == _unfinished.size() ? " unknown" : ""));
    if (before != _unfinished.size())
        saveJournal();
}

void StoreSimulation::restoreCompletedTransactions()
{
    record(std::string("restoreCompletedTransactions") + (_restoreFails ? " failed" : ""));
    if (_restoreFails) {
        runAnswer([this] {
            if (_restoreFinished)
                _restoreFinished(false, "Restore failed");
        });
        return;
    }
    std::vector<StoreTransaction> restored;
    for (const std::string& id : _owned) {
        // Every restore makes new transactions with numbers of their own, so restoring twice
        // without finishing leaves two unfinished entries per owned product.
        StoreTransaction t = makeTransaction(id, StoreTransactionState::Restored, 1);
        _unfinished.push_back(t);
        restored.push_back(t);
    }
    if (!restored.empty()) {
        saveJournal();
        deliver(restored);
    }
    // Comes after the transactions, so the observer has handled them before the restore is
    // reported done, also when the restore was asked for inside another answer. With nothing
    // owned, this success is the sole answer.
    runAnswer([this] {
        if (_restoreFinished)
            _restoreFinished(true, "");
    });
}

void StoreSimulation::verifyPurchase(const StoreTransaction& transaction, const VerdictAnswer& answer)
{
    auto it = _verdicts.find(transaction.productIdentifier);
    // A product without an entry gets verdict 1. An entry holding nothing is a different case: the
    // answer never comes.
    const std::optional<int> verdict = it == _verdicts.end() ? std::optional<int>(1) : it->second;
    record("verifyPurchase " + transaction.identifier + " " + (verdict ? std::to_string(*verdict) : "no answer"));
    if (!verdict)
        return; // the service never answers
    // The answer may run after this call returns, when the caller's transaction could be gone, so
    // it holds its own copies of the numbers.
    const std::string id = transaction.identifier;
    const std::string original = transaction.originalIdentifier;
    runAnswer([answer, verdict, id, original] {
        if (answer)
            answer(verdict, id, original);
    });
}

// Gives lowercase hex, 64 characters for the 32 bytes of SHA-256, or an empty text when HMAC
// fails.
std::string StoreSimulation::sign(const std::string& receipt, const std::string& key)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(receipt.data()), receipt.size(), digest, &length))
        return {};
    static const char* hex = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 15];
    }
    return text;
}

bool StoreSimulation::isSignatureValid(const StoreTransaction& transaction) const
{
    const std::string expected = sign(transaction.receipt, _receiptKey);
    // An empty expected text means signing failed; without this test an empty signature would then
    // pass. Equal lengths also keep the loop below within bounds.
    if (expected.empty() || expected.size() != transaction.signature.size())
        return false;
    // The receipt must be of this transaction, not a copy of another's.
    const std::string ofThis = "product=" + transaction.productIdentifier + ";transaction=" + transaction.identifier + ";";
    // The closing semicolon in ofThis matters: without it, transaction 100 would accept a receipt
    // of transaction 1001.
    if (transaction.receipt.compare(0, ofThis.size(), ofThis) != 0)
        return false;
    unsigned char differ = 0;
    for (size_t i = 0; i < expected.size(); ++i)
        differ |= static_cast<unsigned char>(expected[i] ^ transaction.signature[i]);
    return differ == 0;
}

void StoreSimulation::deliver(std::vector<StoreTransaction> transactions)
{
    // Holds its own copy of the list, since the observer may call finishTransaction() and change
    // _unfinished while it reads. The observer is looked up when the answer runs, so one set in
    // the meantime gets it.
    runAnswer([this, transactions] {
        if (_observer)
            _observer(transactions);
        else
            record("no observer: " + std::to_string(transactions.size()) + " transactions wait");
    });
}

void StoreSimulation::runAnswer(std::function<void()> answer)
{
    // Example: the observer, handling payment A, calls addPayment() for B. B is journaled and its
    // delivery queued, addPayment() returns, the observer finishes with A, and only then does the
    // loop below deliver B.
    if (_answering) {
        _waiting.push_back(std::move(answer));
        return;
    }
    _answering = true;
    answer();
    while (!_waiting.empty()) {
        std::function<void()> next = std::move(_waiting.front());
        _waiting.pop_front();
        next();
    }
    _answering = false;
}

// ---- files

void StoreSimulation::loadCatalogue(const fs::path& file)
{
    std::ifstream in(file);
    if (!in) {
        if (!file.empty())
            host::log("StoreSimulation: no catalogue at %s", file.string().c_str());
        return;
    }
    std::string line;
    std::getline(in, line); // header: identifier,title,price,currency,locale,consumable
    while (std::getline(in, line)) {
        const std::vector<std::string> f = splitStoreLine(line, ',');
        if (f.size() < 6 || f[0].empty() || !isStoreFieldSafe(f[0])) {
            if (!line.empty())
                host::log("StoreSimulation: catalogue line skipped: %s", line.c_str());
            continue;
        }
        StoreProduct p;
        p.identifier = f[0];
        p.title = f[1];
        p.price = std::strtod(f[2].c_str(), nullptr);
        p.currencyCode = f[3];
        p.locale = f[4];
        p.consumable = f[5] != "0";
        _catalogue.push_back(p);
    }
}

void StoreSimulation::loadSettings()
{
    std::ifstream in(_folder / "settings.txt");
    std::string line;
    while (std::getline(in, line)) {
        // A single space separates fields, so a product identifier with a space in it cannot be
        // set here. A later line for the same product replaces an earlier one.
        const std::vector<std::string> f = splitStoreLine(line, ' ');
        if (f.size() == 3 && f[0] == "outcome") {
            StorePurchaseOutcome outcome;
            if (f[2] == "purchased")
                outcome.kind = StorePurchaseOutcome::Kind::Purchased;
            else if (f[2] == "interrupted")
                outcome.kind = StorePurchaseOutcome::Kind::Interrupted;
            else if (f[2] == "deferred")
                outcome.kind = StorePurchaseOutcome::Kind::Deferred;
            else if (f[2].rfind("failed", 0) == 0) {
                outcome.kind = StorePurchaseOutcome::Kind::Failed;
                // Skips the word and one separator, whatever it is: "failed:2" has 8 characters
                // and gives 2, while plain "failed" has 6 and gives 0.
                outcome.errorCode = f[2].size() > 7 ? std::atoi(f[2].c_str() + 7) : 0;
            } else {
                host::log("StoreSimulation: unknown outcome %s", f[2].c_str());
                continue;
            }
            _outcomes[f[1]] = outcome;
        } else if (f.size() == 3 && f[0] == "verdict") {
            _verdicts[f[1]] = f[2] == "none" ? std::nullopt : std::optional<int>(std::atoi(f[2].c_str()));
        } else if (f.size() == 2 && f[0] == "canMakePayments") {
            _canMakePayments = f[1] != "0";
        } else if (f.size() == 2 && f[0] == "receiptKey") {
            _receiptKey = f[1];
        } else if (!line.empty() && line[0] != '#') {
            host::log("StoreSimulation: settings line skipped: %s", line.c_str());
        }
    }
}

void StoreSimulation::loadJournal()
{
    std::ifstream in(_folder / "journal.txt");
    std::string line;
    while (std::getline(in, line)) {
        const std::vector<std::string> f = splitStoreLine(line, '\t');
        if (f.size() == 2 && f[0] == "next") {
            // The larger number wins, so the counter cannot fall below its start when the stored
            // one is unreadable or too small.
            _nextTransaction = std::max<int64_t>(_nextTransaction, std::atoll(f[1].c_str()));
        } else if (f.size() == 2 && f[0] == "owned") {
            _owned.insert(f[1]);
        } else if (f.size() == 10 && (f[0] == "transaction" || f[0] == "deferred")) {
            StoreTransaction t;
            t.identifier = f[1];
            t.originalIdentifier = f[2];
            t.productIdentifier = f[3];
            const int state = std::atoi(f[4].c_str());
            // A number outside the enum becomes Failed; text that is no number reads as 0, which
            // is Purchasing.
            t.state = state >= 0 && state <= 4 ? static_cast<StoreTransactionState>(state)
                                               : StoreTransactionState::Failed;
            t.quantity = std::max(1, std::atoi(f[5].c_str()));
            // The error text is not in the journal, so a failed transaction delivered after a
            // restart has its code but an empty errorText.
            t.errorCode = std::atoi(f[6].c_str());
            t.receipt = f[7];
            t.signature = f[8];
            t.applicationUsername = f[9];
            if (f[0] == "deferred") {
                t.state = StoreTransactionState::Deferred;
                _deferred.push_back(t);
            } else {
                _unfinished.push_back(t);
            }
        } else if (!line.empty()) {
            host::log("StoreSimulation: journal line skipped");
        }
    }
}

void StoreSimulation::saveJournal()
{
    std::error_code error;
    fs::create_directories(_folder, error);
    const fs::path file = _folder / "journal.txt";
    // Written beside the journal and renamed over it at the end, so a failed or broken-off write
    // leaves the last complete journal in place. The stream has its own block so that it is closed
    // before the rename.
    const fs::path temporary = _folder / "journal.txt.new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << "next\t" << _nextTransaction << "\n";
        for (const std::string& id : _owned)
            out << "owned\t" << id << "\n";
        // The order of these ten fields must match the indexes in loadJournal().
        auto line = [&out](const char* tag, const StoreTransaction& t) {
            out << tag << "\t" << t.identifier << "\t" << t.originalIdentifier << "\t" << t.productIdentifier << "\t"
                << static_cast<int>(t.state) << "\t" << t.quantity << "\t" << t.errorCode << "\t" << t.receipt
                << "\t" << t.signature << "\t" << t.applicationUsername << "\n";
        };
        for (const StoreTransaction& t : _unfinished)
            line("transaction", t);
        for (const StoreTransaction& t : _deferred)
            line("deferred", t);
        // Flushing first brings buffered write errors into the stream's state, which the next line
        // tests.
        out.flush();
        if (!out) {
            host::log("StoreSimulation: cannot write %s", temporary.string().c_str());
            return;
        }
    }
    fs::rename(temporary, file, error);
    if (error)
        host::log("StoreSimulation: cannot replace %s: %s", file.string().c_str(), error.message().c_str());
}

} // namespace host
