// Bought products turned into game state: every category against every way a
// transaction arrives (bought, restored, replayed from a board's save,
// failed), as one table of grants and events.
#include <gtest/gtest.h>

#include "Data/InAppDefinition.h"
#include "ProfileTestSupport.h"
#include "Host/UrlOpener.h"
#include "kiln/platform/Application.h"

namespace {

using namespace profiletest;

// id, desc, active, category, param1 (kind;type;value ...), param2, price,
// png, bonus png, downloadable, priority, best, popular, sale, villages,
// text, product identifier.
const char* kProfileInApps =
    "id,c1,c2,c3,c4,c5,c6,c7,c8,c9,c10,c11,c12,c13,c14,c15,c16\n"
    "1,runes,1,1,1;2;20,2.5,0,a.png,-1,1,1,0,0,0,0,-,com.mw.runes\n"
    "2,coins,1,2,1;1;500,10,0,a.png,-1,0,1,0,0,0,0,-,-\n"
    "3,limit,1,3,4;3;2;5;7;0,-,0,a.png,-1,1,1,0,0,0,0,-,com.mw.limit\n"
    "4,daily,1,4,1;1;100,-,0,a.png,-1,1,1,0,0,0,0,-,com.mw.daily\n"
    "5,facebook,1,5,1;2;5,like,0,a.png,-1,0,1,0,0,0,0,-,-\n"
    "6,twitter,1,6,1;2;5,follow,0,a.png,-1,0,1,0,0,0,0,-,-\n"
    "7,rate,1,7,-1,-,0,a.png,-1,0,1,0,0,0,0,-,-\n"
    "8,other game,1,8,-1,promo,0,a.png,-1,0,1,0,0,0,0,-,-\n"
    "11,boost for runes,1,11,1;4;600,5,0,a.png,-1,0,1,0,0,0,0,-,-\n"
    "10,special,1,10,1;2;15,-,0,a.png,-1,1,1,0,0,1,0,-,com.mw.special\n"
    "13,workers,1,13,2;31;3,-,0,a.png,-1,1,1,0,0,0,0,-,com.mw.workers\n"
    "23,limit twin,1,3,4;3;2;5;7;0,-,0,a.png,-1,1,1,0,0,0,0,-,com.mw.limit2\n"
    "12,boost,1,12,1;4;3600,-,0,a.png,-1,1,1,0,0,0,0,-,com.mw.boost\n"
    "14,small boost,1,12,1;4;600,-,0,a.png,-1,1,1,0,0,0,0,-,com.mw.boost2\n";

// The three success outcomes differ only in the flags handed to HandleInAppTransaction: Bought
// passes neither, Restored sets the second argument, Replayed the third. Failed clears the first
// argument and leaves the other two false.
enum class Outcome { Bought, Restored, Replayed, Failed };

// Expected results of one transaction. Gold and workers are compared as absolute values because a
// new profile holds none, while runes are compared with the starting 20, so a row with -10 expects
// 10 runes left.
struct Row {
    int product;
    Outcome outcome;
    int gold;             // change of Gold
    int runes;            // change of Runes
    int workers;          // change of FreeWorkers
    int confirmations;    // kORVEventShowInAppConfirmation posted
    // Counted only after the popup callbacks have run. Product 13 shows that the two counts are
    // independent: a bought worker pack confirms once and posts no such event.
    int bought;           // kORVEventInAppBought delivered (after the popup closes)
    bool crest;           // crest 7 owned afterwards
    // Kept as an integer so that rows compare exactly: the price 2.5 of product 1 becomes 25. The
    // price 10 of product 2 is paid in runes and leaves the sum at 0.
    int valueSumTenths;   // InappsValueSum × 10
    // The default lets rows without a boost leave the value out. It is an absolute remaining time,
    // so 600 for product 11 means that no boost ran before.
    int boostSeconds = 0; // experience boost left afterwards
};

// The result becomes part of a test name, where googletest accepts only letters, digits and
// underscores, so a new outcome needs a plain word here. Without a case of its own it would be
// named Failed and clash with the real Failed row of the same product.
const char* outcomeName(Outcome o)
{
    switch (o) {
    case Outcome::Bought: return "Bought";
    case Outcome::Restored: return "Restored";
    case Outcome::Replayed: return "Replayed";
    default: return "Failed";
    }
}

// The player holds 20 runes before each row.
const Row kRows[] = {
    {1, Outcome::Bought, 0, 20, 0, 1, 1, false, 25},
    {1, Outcome::Restored, 0, 20, 0, 0, 0, false, 25},
    {1, Outcome::Replayed, 0, 20, 0, 0, 0, false, 25},
    {1, Outcome::Failed, 0, 0, 0, 1, 0, false, 0},
    {2, Outcome::Bought, 500, -10, 0, 1, 1, false, 0},
    {2, Outcome::Restored, 500, -10, 0, 0, 0, false, 0},
    {2, Outcome::Replayed, 500, -10, 0, 0, 0, false, 0},
    {2, Outcome::Failed, 0, 0, 0, 1, 0, false, 0},
    {3, Outcome::Bought, 0, 0, 0, 1, 1, true, 0},
    {3, Outcome::Restored, 0, 0, 0, 0, 0, true, 0},
    {3, Outcome::Replayed, 0, 0, 0, 0, 0, true, 0},
    {3, Outcome::Failed, 0, 0, 0, 1, 0, false, 0},
    {4, Outcome::Bought, 100, 0, 0, 1, 1, false, 0},
    {4, Outcome::Restored, 100, 0, 0, 0, 0, false, 0},
    {4, Outcome::Replayed, 100, 0, 0, 0, 0, false, 0},
    {4, Outcome::Failed, 0, 0, 0, 1, 0, false, 0},
    {5, Outcome::Bought, 0, 5, 0, 1, 1, false, 0},
    {5, Outcome::Restored, 0, 5, 0, 0, 0, false, 0},
    {5, Outcome::Failed, 0, 0, 0, 1, 0, false, 0},
    {6, Outcome::Bought, 0, 5, 0, 1, 1, false, 0},
    {6, Outcome::Restored, 0, 5, 0, 0, 0, false, 0},
    {6, Outcome::Failed, 0, 0, 0, 1, 0, false, 0},
    {7, Outcome::Bought, 0, 0, 0, 0, 0, false, 0},
    {7, Outcome::Failed, 0, 0, 0, 1, 0, false, 0},
    {8, Outcome::Bought, 0, 0, 0, 0, 0, false, 0},
    {8, Outcome::Failed, 0, 0, 0, 1, 0, false, 0},
    {10, Outcome::Bought, 0, 15, 0, 1, 1, false, 0},
    {10, Outcome::Restored, 0, 15, 0, 1, 1, false, 0},
    // A board's replay hands the offer out again quietly: no thanks, and no
    // purchase for the board to note again.
    {10, Outcome::Replayed, 0, 15, 0, 0, 0, false, 0},
    {10, Outcome::Failed, 0, 0, 0, 1, 0, false, 0},
    {11, Outcome::Bought, 0, -5, 0, 1, 1, false, 0, 600},
    {11, Outcome::Replayed, 0, -5, 0, 0, 0, false, 0, 600},
    {11, Outcome::Failed, 0, 0, 0, 1, 0, false, 0},
    {12, Outcome::Bought, 0, 0, 0, 1, 1, false, 0, 3600},
    {12, Outcome::Restored, 0, 0, 0, 0, 0, false, 0, 3600},
    {12, Outcome::Failed, 0, 0, 0, 1, 0, false, 0},
    {13, Outcome::Bought, 0, 0, 3, 1, 0, false, 0},
    {13, Outcome::Replayed, 0, 0, 3, 0, 0, false, 0},
    {13, Outcome::Failed, 0, 0, 0, 1, 0, false, 0},
};

class ProfileInApps : public ProfileTest, public ::testing::WithParamInterface<Row> {
protected:
    // Builds the same shop for every test. The table has to be in place before LoadInApps reads
    // it, and the runes are set last, on the finished profile. The returned reference is the
    // profile that the test then changes directly.
    Profile& setUpShop()
    {
        table("inapps.csv", kProfileInApps);
        store().LoadInApps();
        Profile& p = createProfile();
        store().RebuildActiveInApps({0});
        p.Runes = 20;
        return p;
    }
};

// Runs one row in two phases: the transaction with its popup requests, then the closing of those
// popups. The balances are read after both, so a grant counts whether it comes at once or from a
// callback.
TEST_P(ProfileInApps, GrantsAndEventsByCategoryAndOutcome)
{
    const Row& row = GetParam();
    Profile& p = setUpShop();
    InAppDefinition* product = store().GetInAppDefinition(row.product);
    ASSERT_NE(product, nullptr);
    p.CurrentInApp = row.product;

    // Callbacks are stored rather than called inside the listener. That keeps the number of
    // requested popups apart from what closing them causes, and nothing is posted from within the
    // dispatch that is still running.
    std::vector<std::function<void()>> closes;
    ORVEventListenerFunctional popup([&](ORVEventListenerFunctional*, const ORVEvent* event) {
        // An event without confirmation data is not counted, so the size of the list is the number
        // of popups that a player could close.
        if (const auto* data = event->GetDataAs<InAppConfirmationData>())
            closes.push_back(data->mCallback);
        return false;
    });
    addEventListener(&popup, kORVEventShowInAppConfirmation);
    // The recorder has to exist before the transaction, or events posted during the call would be
    // missed.
    EventRecorder events({kORVEventInAppBought});

    const bool success = row.outcome != Outcome::Failed;
    // The three flags are derived from the single outcome, so a row can never ask for a
    // transaction that is restored and replayed at once.
    p.HandleInAppTransaction(success, row.outcome == Outcome::Restored, row.outcome == Outcome::Replayed, product, "");
    EXPECT_EQ(static_cast<int>(closes.size()), row.confirmations);
    // Stands for the player closing each popup. For product 10 this is where a restore differs
    // from a replay: the restore has one callback to run and ends with one bought event, the
    // replay has none of either.
    for (const auto& close : closes)
        close();

    EXPECT_EQ(p.Gold, row.gold);
    EXPECT_EQ(p.Runes, 20 + row.runes);
    EXPECT_EQ(p.FreeWorkers, row.workers);
    EXPECT_EQ(events.count(kORVEventInAppBought), row.bought);
    EXPECT_EQ(p.IsCrestUnlocked(7), row.crest);
    // The half rounds to the nearest tenth before the cast cuts the fraction: 2.5 gives 25.5 and
    // then 25. Without it a sum stored slightly too low would come out one tenth short.
    EXPECT_EQ(static_cast<int>(p.InappsValueSum * 10 + 0.5), row.valueSumTenths);
    // The timer is read only while the boost is active, and otherwise 0 is compared. The tolerance
    // of one second allows for time that passes between the grant and this check.
    EXPECT_NEAR(p.IsXPBonusBoostActive() ? TimeManager::getInstance()->GetRemainingTime(8) : 0.f,
                static_cast<float>(row.boostSeconds), 1.f);
    EXPECT_NE(readSave(Profile::kDocumentName), "") << "the profile is saved in every case";
}

// Names come out as Product10Restored and the like. They must be unique within the suite, so the
// table may hold each pair of product and outcome only once.
INSTANTIATE_TEST_SUITE_P(Table, ProfileInApps, ::testing::ValuesIn(kRows), [](const auto& row) {
    return "Product" + std::to_string(row.param.product) + outcomeName(row.param.outcome);
});

using ProfileInAppCases = ProfileInApps;

// Products 3 and 23 have the same param1, 4;3;2;5;7;0, but different identifiers. Buying 3
// therefore marks 23 as well, and the value 2 of the first reward becomes the tool limit
// multiplier.
TEST_F(ProfileInAppCases, ANonConsumableMarksItsTwinsOwnedAndSetsItsEffect)
{
    Profile& p = setUpShop();
    p.HandleInAppTransaction(true, false, false, store().GetInAppDefinition(3), "");
    EXPECT_EQ(p.ToolLimitMultiplier, 2);
    EXPECT_TRUE(p.IsNonConsumablePurchased(3));
    EXPECT_TRUE(p.IsNonConsumablePurchased(23)) << "same rewards entry by entry";
}

// Product 2 costs 10 runes and the player has 9. The whole exchange is refused even though the
// transaction itself reports success: no gold arrives, and the runes are not partly taken.
TEST_F(ProfileInAppCases, RunesThatDoNotReachGrantNothingAndOfferMoreRunes)
{
    Profile& p = setUpShop();
    p.Runes = 9;
    EventRecorder events({kORVEventShowInAppConfirmation});
    p.HandleInAppTransaction(true, false, false, store().GetInAppDefinition(2), "");
    EXPECT_EQ(p.Gold, 0);
    EXPECT_EQ(p.Runes, 9);
    EXPECT_TRUE(events.seen.empty()) << "no confirmation";
}

// A null product with the restored flag reports the end of a restore rather than a purchase. The
// running flag decides whether the player is told, and the tab refresh hangs on the popup's
// callback.
TEST_F(ProfileInAppCases, ARestoreWithNothingToRestoreConfirmsOnce)
{
    Profile& p = setUpShop();
    // Stands for a restore in progress. The first call clears it, which is why the identical
    // second call at the end of the test stays silent.
    p.IsRestoringPurchases = true;
    std::vector<std::string> titles;
    std::function<void()> close;
    ORVEventListenerFunctional popup([&](ORVEventListenerFunctional*, const ORVEvent* event) {
        const auto* data = event->GetDataAs<InAppConfirmationData>();
        // Both texts are joined so that the later search finds the key in whichever of the two
        // carries it.
        titles.push_back(data->mText1 + "|" + data->mText2);
        // Kept outside the listener so that the test can check the state between showing the popup
        // and closing it.
        close = data->mCallback;
        return false;
    });
    addEventListener(&popup, kORVEventShowInAppConfirmation);
    EventRecorder events({kORVEventRefreshInAppTab});
    p.HandleInAppTransaction(true, true, false, nullptr, "");
    EXPECT_FALSE(p.IsRestoringPurchases);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_NE(titles[0].find("restore_success"), std::string::npos);
    EXPECT_TRUE(events.seen.empty()) << "the refresh waits for the popup";
    // The same recorder is empty before this call and holds one refresh after it, which proves
    // that the callback posts the event.
    close();
    EXPECT_EQ(events.count(kORVEventRefreshInAppTab), 1);
    EXPECT_TRUE(p.InAppsUnlocked);

    p.HandleInAppTransaction(true, true, false, nullptr, "");
    EXPECT_EQ(titles.size(), 1u) << "the same callback with no restore running shows nothing";
}

// Product 12 brings 3600 seconds and product 14 brings 600. The time left grows to 4200 while the
// remembered product stays 12, so duration and remembered product follow different rules.
TEST_F(ProfileInAppCases, ExperienceBoostsAddUpAndTheStrongestIsRemembered)
{
    Profile& p = setUpShop();
    p.HandleInAppTransaction(true, false, false, store().GetInAppDefinition(12), "");
    p.HandleInAppTransaction(true, false, false, store().GetInAppDefinition(14), "");
    EXPECT_EQ(p.CurrentXPBonusBoost, 12) << "a weaker boost bought later does not replace the stronger";
    EXPECT_TRUE(p.IsXPBonusBoostActive());
    EXPECT_NEAR(TimeManager::getInstance()->GetRemainingTime(8), 4200.f, 1.f) << "the times add up";
    p.ExperienceBonus = 0.1;
    // Worked through: 0.1 × 2 + 1.0 = 1.2. Once the boost has ended, the same call returns the
    // plain 0.1 again.
    EXPECT_DOUBLE_EQ(p.GetExperienceBonus(true), 1.2) << "doubled plus 100 % while the boost runs";

    // 4300 is 100 seconds more than the 4200 left, so the boost has to end rather than go on with
    // a negative time.
    p.AddXPBonusTime(-4300);
    EXPECT_FALSE(p.IsXPBonusBoostActive()) << "taking more than is left ends the boost";
    EXPECT_DOUBLE_EQ(p.GetExperienceBonus(true), 0.1);
}

// Two failures raise the balance to 2. The three successes take it to 1, then 0, and the last one
// leaves it there, so surplus successes build up no credit against later failures.
TEST_F(ProfileInAppCases, VerificationFailuresAreBalancedBySuccessesNeverBelowZero)
{
    Profile& p = setUpShop();
    p.HandlePaymentVerification(false, nullptr);
    p.HandlePaymentVerification(false, nullptr);
    EXPECT_EQ(p.InAppPurchasesBalance, 2);
    for (int i = 0; i < 3; ++i)
        p.HandlePaymentVerification(true, nullptr);
    EXPECT_EQ(p.InAppPurchasesBalance, 0);
}

} // namespace

namespace {

// The like, follow, rate and other-game products open their links through
// the host's opener; the app link a host cannot open falls back to the web.
TEST_F(ProfileInAppCases, SocialAndRatingLinksOpenThroughTheHost)
{
    // The smallest concrete application: it overrides the three callbacks with empty bodies, so
    // the object can exist for the length of the test without starting a game.
    struct QuietApplication : kiln::Application {
        bool applicationDidFinishLaunching() override { return true; }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}
    } application;
    // The opener lives on the stack while the application holds a plain pointer to it, so it must
    // be detached before the test ends.
    host::UrlOpener opener;
    opener.setRecording(true);
    kiln::Application::setUrlOpener(&opener);
    Profile& p = setUpShop();
    // The order matters, because the recorded links are compared as a sequence: like, follow,
    // rate, other game.
    for (int product : {5, 6, 7, 8})
        p.HandleInAppTransaction(true, false, false, store().GetInAppDefinition(product), "");
    // Detached before the comparison, so a failed expectation below cannot leave a pointer to a
    // destroyed opener behind.
    kiln::Application::setUrlOpener(nullptr);
    EXPECT_EQ(opener.recorded(), (std::vector<std::string>{"https://www.facebook.com/marlwick2",
                                                           "https://twitter.com/marlwick2",
                                                           "https://apps.example.com/marlwick2/review",
                                                           "https://apps.example.com/marlwick-kingdoms"}));
}

} // namespace
