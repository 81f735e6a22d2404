// The host's store simulation on its own: what it keeps between launches,
// what a restore gives back, its receipts, and the settings file that lets a
// player (or a test) choose the store's answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Host/StoreSimulation.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using host::StorePurchaseOutcome;
using host::StoreSimulation;
using host::StoreTransaction;
using host::StoreTransactionState;

// Plays several launches of the game over one store folder. What a launch hears lands in heard,
// which each launch empties, while restoresFinished keeps growing over the whole test.
class StoreSimulationTest : public ::testing::Test {
protected:
    // Writes two products, gems as a consumable and upgrade as a lasting purchase, and one line
    // that cannot be read. The file lies beside the Store folder, so deleting that folder leaves
    // the catalogue in place.
    StoreSimulationTest()
    {
        std::ofstream(catalogue) << "identifier,title,price,currency,locale,consumable\n"
                                    "com.test.gems,Gems,1.99,EUR,de_DE,1\n"
                                    "com.test.upgrade,Upgrade,3.99,EUR,de_DE,0\n"
                                    "broken line\n";
    }
    // A launch: a new store over the same folder, with an observer that
    // keeps what it hears (and finishes it when asked to).
    std::unique_ptr<StoreSimulation> launch(bool finish)
    {
        auto store = std::make_unique<StoreSimulation>(dir.path() / "Store", catalogue);
        // Emptied before the observer is set, because setting it hands over unfinished
        // transactions straight away; clearing later would lose them.
        heard.clear();
        // The observer needs the store, but the unique_ptr is moved out to the caller. The raw
        // pointer stays right because the object itself does not move.
        StoreSimulation* s = store.get();
        store->setObserver(
            [this, s, finish](const std::vector<StoreTransaction>& transactions) {
                for (const StoreTransaction& t : transactions) {
                    heard.push_back(t);
                    // A deferred payment has no answer yet, so there is nothing to finish.
                    // Everything else is finished from inside the observer.
                    if (finish && t.state != StoreTransactionState::Deferred)
                        s->finishTransaction(t.identifier);
                }
            },
            [this](bool success, const std::string&) { restoresFinished.push_back(success); });
        return store;
    }
    // Declared before catalogue, whose initialiser uses its path.
    testsupport::TempDir dir{"marlwick-store"};
    fs::path catalogue = dir.path() / "catalogue.csv";
    std::vector<StoreTransaction> heard;
    std::vector<bool> restoresFinished;
};

TEST_F(StoreSimulationTest, TheCatalogueAnswersTheProductsItHas)
{
    StoreSimulation store(dir.path() / "Store", catalogue);
    ASSERT_EQ(store.catalogue().size(), 2u) << "the broken line is skipped";
    std::vector<host::StoreProduct> got;
    // A product that is not in the catalogue is left out and the request still succeeds. The
    // answer comes before the call returns, as got is read right after.
    store.requestProducts({"com.test.gems", "com.test.unknown"},
                          [&](bool ok, const std::vector<host::StoreProduct>& products) {
                              EXPECT_TRUE(ok);
                              got = products;
                          });
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].identifier, "com.test.gems");
    EXPECT_DOUBLE_EQ(got[0].price, 1.99);

    store.setProductsRequestFails(true);
    bool failed = false;
    // A failing request has to report failure and also hand over no products.
    store.requestProducts({"com.test.gems"}, [&](bool ok, const std::vector<host::StoreProduct>& products) {
        failed = !ok && products.empty();
    });
    EXPECT_TRUE(failed);
}

TEST_F(StoreSimulationTest, AnUnfinishedPurchaseComesBackAtTheNextLaunchUntilFinished)
{
    {
        // This observer finishes nothing, so the purchase stays with the store when the block
        // destroys it.
        auto store = launch(false);
        store->addPayment("com.test.gems", 1, "7");
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].state, StoreTransactionState::Purchased);
        EXPECT_EQ(heard[0].applicationUsername, "7");
        // An outcome is set per product and applies to the payments made after it.
        store->setOutcome("com.test.gems", {StorePurchaseOutcome::Kind::Interrupted});
        store->addPayment("com.test.gems");
        EXPECT_EQ(heard.size(), 1u) << "an interrupted purchase is not heard in this launch";
    }
    auto second = launch(true);
    ASSERT_EQ(heard.size(), 2u) << "both come back to the first observer";
    EXPECT_EQ(heard[0].applicationUsername, "7");
    // The signature still checks out after the transaction was stored and read back by another
    // store object.
    EXPECT_TRUE(second->isSignatureValid(heard[0]));
    EXPECT_NE(heard[0].identifier, heard[1].identifier);
    EXPECT_TRUE(second->unfinished().empty());
    // Ends the second launch before the third opens the same folder, so only what was stored can
    // carry over.
    second.reset();
    auto third = launch(true);
    EXPECT_TRUE(heard.empty());
    // Transaction ids keep counting across launches.
    third->addPayment("com.test.gems");
    ASSERT_EQ(heard.size(), 1u);
    // This is the third payment over the folder. The two before it are long finished, yet their
    // numbers are not given out again.
    EXPECT_EQ(heard[0].identifier, "1000000003");
}

TEST_F(StoreSimulationTest, OutcomesFailDeferAndDecline)
{
    auto store = launch(true);
    // The second value is the error code that the failed transaction carries.
    store->setOutcome("com.test.gems", {StorePurchaseOutcome::Kind::Failed, 2});
    store->addPayment("com.test.gems");
    // Fails whatever the outcomes say, since the catalogue has no such product.
    store->addPayment("com.test.unknown");
    store->setOutcome("com.test.gems", {StorePurchaseOutcome::Kind::Deferred});
    // Two payments for one product wait side by side, each to be answered separately.
    store->addPayment("com.test.gems");
    store->addPayment("com.test.gems");
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[0].state, StoreTransactionState::Failed);
    EXPECT_EQ(heard[0].errorCode, 2);
    EXPECT_EQ(heard[1].state, StoreTransactionState::Failed);
    EXPECT_EQ(heard[1].errorText, "Unknown product");
    EXPECT_EQ(heard[2].state, StoreTransactionState::Deferred);
    // Each call answers one waiting payment, the oldest first: the approval turns heard[2] into a
    // purchase under its own identifier, and the refusal goes to the one after it.
    EXPECT_TRUE(store->resolveDeferred("com.test.gems", true));
    EXPECT_TRUE(store->resolveDeferred("com.test.gems", false));
    EXPECT_FALSE(store->resolveDeferred("com.test.gems", true)) << "nothing left waiting";
    ASSERT_EQ(heard.size(), 6u);
    EXPECT_EQ(heard[4].state, StoreTransactionState::Purchased);
    EXPECT_EQ(heard[4].identifier, heard[2].identifier) << "the approved payment itself";
    EXPECT_EQ(heard[5].state, StoreTransactionState::Failed);
    EXPECT_TRUE(store->unfinished().empty());

    store->setCanMakePayments(false);
    EXPECT_FALSE(store->canMakePayments());
    // An empty outcome restores the ordinary one, a purchase, so the failure that follows is due
    // only to payments being switched off.
    store->setOutcome("com.test.gems", {});
    store->addPayment("com.test.gems");
    EXPECT_EQ(heard.back().state, StoreTransactionState::Failed);
}

// An ask-to-buy waits with the store: the next launch is not handed it as
// unfinished, but its answer, given then, reaches that launch's observer.
TEST_F(StoreSimulationTest, ADeferredPaymentWaitsWithTheStoreAcrossALaunch)
{
    {
        auto store = launch(true);
        store->setOutcome("com.test.gems", {StorePurchaseOutcome::Kind::Deferred});
        store->addPayment("com.test.gems", 1, "7");
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].state, StoreTransactionState::Deferred);
    }
    // The first store is gone by now, so the waiting payment can only have come from the folder.
    auto store = launch(true);
    EXPECT_TRUE(heard.empty()) << "nothing to hand over: the ask is not answered";
    // Waiting payments are listed apart from the unfinished ones, with the username given at
    // purchase still attached.
    ASSERT_EQ(store->deferred().size(), 1u);
    EXPECT_EQ(store->deferred()[0].applicationUsername, "7");
    EXPECT_TRUE(store->resolveDeferred("com.test.gems", true));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].state, StoreTransactionState::Purchased);
    EXPECT_TRUE(store->isSignatureValid(heard[0]));
    EXPECT_TRUE(store->deferred().empty());
    // The previous store is still alive here, so the answer must have been written to the folder
    // when it was given and not when the store was destroyed.
    auto again = launch(true);
    EXPECT_TRUE(again->deferred().empty()) << "answered once";
    EXPECT_TRUE(heard.empty());
}

TEST_F(StoreSimulationTest, ARestoreGivesBackOnlyNonConsumablesAndSurvivesALaunch)
{
    {
        // Both purchases are finished in this launch, so the next one begins with nothing to hand
        // over and hears only what the restore brings.
        auto store = launch(true);
        store->addPayment("com.test.gems");
        store->addPayment("com.test.upgrade");
    }
    auto store = launch(true);
    store->restoreCompletedTransactions();
    // Of the two, only the upgrade comes back; gems are consumable and a finished purchase of them
    // is used up.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].state, StoreTransactionState::Restored);
    EXPECT_EQ(heard[0].productIdentifier, "com.test.upgrade");
    EXPECT_EQ(restoresFinished, (std::vector<bool>{true}));

    // A failed restore brings no transactions, only a false to the second callback.
    store->setRestoreFails(true);
    store->restoreCompletedTransactions();
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(restoresFinished, (std::vector<bool>{true, false}));
}

TEST_F(StoreSimulationTest, ReceiptsAreSignedWithTheReceiptKey)
{
    auto store = launch(true);
    store->addPayment("com.test.gems");
    ASSERT_EQ(heard.size(), 1u);
    StoreTransaction t = heard[0];
    EXPECT_TRUE(store->isSignatureValid(t));

    // One way of altering a signed transaction. The lambdas capture nothing, so they convert to a
    // plain function pointer.
    struct Case {
        const char* name;
        void (*change)(StoreTransaction&);
    };
    // The signature row swaps in a letter that differs from the one already there, so it always
    // makes a change. The next rows leave the signature alone and alter what it vouches for: the
    // receipt, the product and the transaction number.
    const Case cases[] = {
        {"signature", [](StoreTransaction& x) { x.signature[3] = x.signature[3] == 'a' ? 'b' : 'a'; }},
        {"receipt", [](StoreTransaction& x) { x.receipt += "x"; }},
        {"another product", [](StoreTransaction& x) { x.productIdentifier = "com.test.upgrade"; }},
        {"another transaction", [](StoreTransaction& x) { x.identifier = "1"; }},
        {"empty", [](StoreTransaction& x) { x.signature.clear(); }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each row, so that exactly one field is wrong at a time.
        StoreTransaction changed = t;
        c.change(changed);
        EXPECT_FALSE(store->isSignatureValid(changed)) << c.name;
    }
    // Signatures are checked against the key the store holds now, so changing it invalidates those
    // made before.
    store->setReceiptKey("another key");
    EXPECT_FALSE(store->isSignatureValid(t)) << "signed with another key";
}

TEST_F(StoreSimulationTest, VerdictsPerProductAndTheSettingsFile)
{
    // The settings must be in place before the launch that reads them, and an output stream does
    // not create missing folders.
    fs::create_directories(dir.path() / "Store");
    // The number after failed: becomes the error code. A verdict is a number to answer with, or
    // none for no answer at all. The comment line and the line that makes no sense do not disturb
    // the others.
    std::ofstream(dir.path() / "Store" / "settings.txt") << "# the store's answers\n"
                                                            "outcome com.test.gems failed:2\n"
                                                            "verdict com.test.upgrade none\n"
                                                            "verdict com.test.gems 0\n"
                                                            "canMakePayments 1\n"
                                                            "nonsense here\n";
    auto store = launch(true);
    store->addPayment("com.test.gems");
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].errorCode, 2);

    std::vector<std::string> verdicts;
    // Writes each verdict as identifier=value, so one comparison covers the value, the transaction
    // and the number of answers.
    auto keep = [&](std::optional<int> v, const std::string& id, const std::string&) {
        verdicts.push_back(id + "=" + (v ? std::to_string(*v) : "none"));
    };
    StoreTransaction gems = heard[0];
    // A copy that differs only in its product, which shows that the verdict is chosen by product
    // and not by transaction.
    StoreTransaction upgrade = gems;
    upgrade.productIdentifier = "com.test.upgrade";
    store->verifyPurchase(gems, keep);
    store->verifyPurchase(upgrade, keep);
    // With the verdict none the callback is never called, so the list has one entry and not a
    // second one reading "none".
    EXPECT_EQ(verdicts, (std::vector<std::string>{gems.identifier + "=0"})) << "no answer for the upgrade";
    EXPECT_EQ(store->callsStartingWith("verifyPurchase").size(), 2u) << "both asks are recorded";
}

// The store's settings hold its receipt key: without a file the built-in
// one and the store's ordinary answers; a line it cannot read is logged and
// skipped, the defaults kept.
TEST_F(StoreSimulationTest, WithoutASettingsFileTheDefaultsAndABadLineIsLoggedAndSkipped)
{
    // A settings text and the lines its reading must log.
    struct Case {
        const char* name;
        const char* settings; // null: no file
        std::vector<std::string> logged;
    };
    // The bad lines each fail in their own way: an outcome with an unknown word, two settings
    // without a value and a name that does not exist.
    const Case cases[] = {
        {"no file", nullptr, {}},
        {"bad lines", "outcome com.test.gems sometimes\nreceiptKey\ncanMakePayments\nnonsense here\n",
         {"StoreSimulation: unknown outcome sometimes", "StoreSimulation: settings line skipped: receiptKey",
          "StoreSimulation: settings line skipped: canMakePayments", "StoreSimulation: settings line skipped: nonsense here"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the settings and stored purchases of the case before, so each case meets a new
        // store.
        fs::remove_all(dir.path() / "Store");
        if (c.settings) {
            fs::create_directories(dir.path() / "Store");
            std::ofstream(dir.path() / "Store" / "settings.txt") << c.settings;
        }
        // The settings are read as the store is launched, so the capture has to surround that
        // call.
        testing::internal::CaptureStdout();
        auto store = launch(true);
        const std::string log = testing::internal::GetCapturedStdout();
        for (const std::string& line : c.logged)
            EXPECT_NE(log.find(line), std::string::npos) << log;
        // The receiptKey line without a value must not blank out the built-in key.
        EXPECT_EQ(store->receiptKey(), StoreSimulation::kDefaultReceiptKey);
        EXPECT_TRUE(store->canMakePayments());
        store->addPayment("com.test.gems");
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].state, StoreTransactionState::Purchased);
        EXPECT_TRUE(store->isSignatureValid(heard[0]));
        // Works the signature out again from the receipt and the built-in key, which proves that
        // this key did the signing and not merely that the store agrees with itself.
        EXPECT_EQ(heard[0].signature, StoreSimulation::sign(heard[0].receipt, StoreSimulation::kDefaultReceiptKey));
    }
}

TEST_F(StoreSimulationTest, AnAnswerArrivingInsideAnotherWaitsForItToReturn)
{
    // Built without launch(), since this observer has to make a purchase of its own while it is
    // being called.
    auto store = std::make_unique<StoreSimulation>(dir.path() / "Store", catalogue);
    std::vector<std::string> order;
    StoreSimulation* s = store.get();
    store->setObserver(
        [&](const std::vector<StoreTransaction>& transactions) {
            order.push_back("begin " + transactions[0].productIdentifier);
            // The inner payment is only queued and returns at once. Delivered on the spot, it
            // would give begin, begin, end, end, with the observer entered again half way through
            // its work.
            if (transactions[0].productIdentifier == "com.test.gems")
                s->addPayment("com.test.upgrade"); // bought from inside the first answer
            order.push_back("end " + transactions[0].productIdentifier);
        },
        nullptr);
    store->addPayment("com.test.gems");
    // Read right after the outer payment, so the queued answer must have been delivered before
    // that call returned.
    EXPECT_EQ(order, (std::vector<std::string>{"begin com.test.gems", "end com.test.gems", "begin com.test.upgrade",
                                               "end com.test.upgrade"}));
}

} // namespace
