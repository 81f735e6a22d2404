// The remote configuration: the keys change the named values and records;
// values out of range are ignored with a log line.
#include <gtest/gtest.h>

#include "DataTestSupport.h"

namespace {

// Loads the real bundle's tables into a store, hands JSON to the ads service and checks what
// ApplyRemoteConfiguration changes. SetUp opens the analytics session and loads both static and
// dynamic definitions first, because record keys act on records already loaded. Most tests go
// through apply(), which returns the log of the applying step. Where a value is refused, the
// expected number is the one in force before, so these tests depend on the contents of the
// bundle's tables.
class RemoteConfigurationTest : public testing::Test {
protected:
    void SetUp() override
    {
        gametest::openAnalytics();
        testing::internal::CaptureStdout();
        store.LoadStaticDefinitions();
        store.LoadDynamicDefinitions();
        testing::internal::GetCapturedStdout();
    }

    // The capture starts after the JSON is accepted, so the returned text holds only what applying
    // prints. The checks are EXPECT and not ASSERT because a fatal assertion cannot be used in a
    // function that returns a value.
    std::string apply(const std::string& json)
    {
        EXPECT_TRUE(gametest::adsService().loadConfiguration(json)) << json;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(store.ApplyRemoteConfiguration());
        return testing::internal::GetCapturedStdout();
    }

    // The order matters: the bundle is in place before the scope is made, and as members are
    // destroyed in reverse, it is still there when the scope goes.
    datatest::BundleScope bundle{datatest::realBundle()};
    datatest::StoreScope scope;
    DefinitionsManager& store = scope.store();
};

// The configuration our bundle holds for the service (written by
// make_data_tables.py) arrives with the session and keeps the game server's
// features on; applying it leaves every table value as it was.
TEST_F(RemoteConfigurationTest, TheBundlesConfigurationArrivesWithTheSessionAndKeepsTheServersFeaturesOn)
{
    // SetUp has already opened a session, so it is closed and opened again to see the
    // configuration arrive with a new one.
    gametest::closeAnalytics();
    gametest::openAnalytics();
    ASSERT_TRUE(Fuseboxx::getInstance()->IsGameConfigurationReceived());
    for (const char* key : {"server-serverFeaturesEnabled", "server-royalQuestsEnabled", "server-giftingSystemEnabled",
                            "server-leaderboardsRegularRefreshEnabled"})
        EXPECT_EQ(Fuseboxx::GetGameConfigurationValue(key), "1") << key;
    // Read before applying, to show below that the bundle's configuration does not move a table
    // value.
    const int ambassadors = store.GetAmbasadorCount();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(store.ApplyRemoteConfiguration());
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(store.serverFeaturesEnabled);
    EXPECT_TRUE(store.royalQuestsEnabled);
    EXPECT_TRUE(store.giftingSystemEnabled);
    EXPECT_EQ(store.GetAmbasadorCount(), ambassadors);
}

TEST_F(RemoteConfigurationTest, TuningValuesAndSwitches)
{
    // Values may be quoted or bare: "2" and 1 are both read here.
    apply(R"({"var_data-ambasadors": "2.9", "var_data-skip_trade_offer_currency": "5",
              "server-giftingSystemEnabled": "2", "server-royalQuestsEnabled": 1,
              "var_data-mine_rune_probability": "0.75", "var_data-winter_holidays_mode": "3",
              "refreshKindgomDelay": "120", "var_data-magic_fields_cost": "-4"})");
    // A fraction is cut, not rounded: "2.9" gives 2.
    EXPECT_EQ(store.GetAmbasadorCount(), 2);
    EXPECT_EQ(store.skip_trade_offer_currency, 2) << "5 is no currency; the table's 2 stays";
    EXPECT_FALSE(store.giftingSystemEnabled) << "only 1 switches on";
    EXPECT_TRUE(store.royalQuestsEnabled);
    EXPECT_FLOAT_EQ(store.GetMineRuneProbability(), 0.75f);
    // This switch goes on with "3", while giftingSystemEnabled above stays off with "2", so the
    // two kinds of switch must not be given one shared rule.
    EXPECT_TRUE(store.winter_holidays_mode);
    EXPECT_EQ(DefinitionsManager::GetRefreshKingdomDelay(), 120);
    EXPECT_EQ(store.GetFarmMoreMovesPrice(), 3) << "a negative price is ignored";
    // 0 is a valid currency, so a check for "not zero" would wrongly refuse it. The delay is read
    // through a static call and may outlive this store, so it is set to 600 here, after the 120
    // above.
    apply(R"({"var_data-skip_trade_offer_currency": "0", "refreshKindgomDelay": "600"})");
    EXPECT_EQ(store.skip_trade_offer_currency, 0);
}

TEST_F(RemoteConfigurationTest, OutOfRangeValuesAreIgnoredWithALogLine)
{
    const std::string log =
        apply(R"({"refreshDelay": "0", "refreshQueueDelay": "-5", "var_data-mine_rune_probability": "1.5",
                  "var_data-gift_weight": "nan", "var_data-ambasador_timer": "0", "boosters-001-price": "-10",
                  "iap-005-category": "14", "ad_reward-001-currency": "9", "trade_port-001-timer": "0",
                  "puzzle-004-unlock_type": "5", "village-001-taxes_value": "-1"})");
    // Each getter still gives the value from before the call: "1.5" leaves the probability at 0.4,
    // "nan" leaves the gift weight at 0.5 and "-10" leaves the booster's price at 120.
    EXPECT_EQ(DefinitionsManager::GetRefreshDelay(), 600);
    EXPECT_EQ(DefinitionsManager::GetRefreshQueueDelay(), 600);
    EXPECT_FLOAT_EQ(store.GetMineRuneProbability(), 0.4f);
    EXPECT_FLOAT_EQ(store.GetGiftWeight(), 0.5f);
    EXPECT_EQ(store.GetAmbasadorTimer(), 3600);
    EXPECT_EQ(store.GetBoosterDefinition(1)->price, 120);
    EXPECT_EQ(store.GetInAppDefinition(5)->category, 5);
    EXPECT_EQ(store.GetAdRewardDefinition(1)->currency, 1);
    EXPECT_EQ(store.GetTradeOfferDefinition(1)->Duration, 3600);
    EXPECT_EQ(store.GetPuzzleDefinition(4)->unlockCurrency, 1);
    EXPECT_EQ(store.GetVillageDefinition(1)->rewardAmount, 50);
    // Four of the eleven refused keys stand for the rest. The log must name the key itself, right
    // after "remote value ".
    for (const char* key : {"refreshDelay", "iap-005-category", "boosters-001-price", "trade_port-001-timer"})
        EXPECT_NE(log.find(std::string("remote value ") + key), std::string::npos) << key << "\n" << log;
}

TEST_F(RemoteConfigurationTest, RecordKeys)
{
    // A record key is the table, the id padded to three digits and the column, so
    // "castle-001-bonus" reaches record 1. The promo key is built differently: "promo--1-3-on"
    // reaches the global level promo 3, whose id is not padded.
    apply(R"({"castle-001-bonus": "9", "castle-002-bonustime": "90",
              "puzzle-004-chance_to_unlock_puzzle": "0.5", "puzzle-004-unlock_value": "30",
              "puzzle-004-research_time": "12", "puzzle-007-unlock_type": "2",
              "village-002-tax_time": "1800", "village-002-taxes_value": "99",
              "iap-005-param1": "1;2;3", "iap-006-param1": "1;2;3;4;5;6", "iap-004-param1": "-1",
              "iap-005-unlocked_in_village": "2;3", "iap-005-png_filename": "new.png",
              "iap-005-param2": "$1.99", "iap-005-best": "1",
              "promo--1-3-on": "101;x;102", "boosters-002-price_currency": "1",
              "ad_reward-002-chance": "0.9", "trade_port-003-sold_by_player": "1;2",
              "trade_port-004-sold_by_player": "2;5;10", "trade_port-005-weight": "7"})");
    EXPECT_EQ(store.GetCastleEntityDefinition(1)->bonus, 9);
    EXPECT_EQ(store.GetCastleEntityDefinition(2)->bonusTime, 90);
    const PuzzleDefinition* barley = store.GetPuzzleDefinition(4);
    // The record holds a number of tries, not the chance: 0.5 becomes 2.
    EXPECT_EQ(barley->unlockTries, 2);
    EXPECT_EQ(barley->unlockPrice, 30);
    EXPECT_EQ(barley->researchRequirement, 12);
    EXPECT_EQ(store.GetPuzzleDefinition(7)->unlockCurrency, 2);
    EXPECT_EQ(store.GetVillageDefinition(2)->rewardInterval, 1800);
    EXPECT_EQ(store.GetVillageDefinition(2)->rewardAmount, 99);
    const InAppDefinition* five = store.GetInAppDefinition(5);
    // Rewards are read in threes, as kind, type and value: "1;2;3" is one reward and six numbers
    // are two. The size is asserted because element 0 is read next.
    ASSERT_EQ(five->param1.size(), 1u);
    EXPECT_EQ(five->param1[0].kind, 1);
    EXPECT_EQ(five->param1[0].type, 2);
    EXPECT_EQ(five->param1[0].value, 3);
    EXPECT_EQ(store.GetInAppDefinition(6)->param1.size(), 2u);
    EXPECT_EQ(store.GetInAppDefinition(4)->param1.size(), 2u) << "-1 leaves the rewards";
    EXPECT_EQ(five->unlocked_in_village, (std::vector<int>{2, 3}));
    EXPECT_EQ(five->png_filename, (std::vector<std::string>{"new.png"}));
    EXPECT_EQ(five->param2, "$1.99");
    EXPECT_TRUE(five->best);
    // The piece that is not a number is dropped and the rest of the list is kept.
    EXPECT_EQ(store.GetGlobalLevelPromoDefinition(3)->onList, (std::vector<int>{101, 102}));
    EXPECT_EQ(store.GetBoosterDefinition(2)->priceCurrency, 1);
    EXPECT_FLOAT_EQ(store.GetAdRewardDefinition(2)->chance, 0.9f);
    EXPECT_EQ(store.GetTradeOfferDefinition(3)->CostKind, 1) << "a two-item list changes nothing";
    EXPECT_EQ(store.GetTradeOfferDefinition(3)->CostAmount, 400);
    const TradeOfferDefinition* four = store.GetTradeOfferDefinition(4);
    // The list is kind, id and amount in that order, so "2;5;10" sets all three. The two-item list
    // for offer 3 is refused whole, which is why its kind and amount are both checked.
    EXPECT_EQ(four->CostKind, 2);
    EXPECT_EQ(four->CostId, 5);
    EXPECT_EQ(four->CostAmount, 10);
    EXPECT_EQ(store.GetTradeOfferDefinition(5)->Weight, 7);
}

TEST_F(RemoteConfigurationTest, OnlyRecordsThatExistAreReachedAndTheDocumentMustBeAnObject)
{
    // Called directly because apply() expects the service to accept the text. An array is refused
    // although it is valid JSON.
    EXPECT_FALSE(gametest::adsService().loadConfiguration("[1, 2]"));
    EXPECT_FALSE(gametest::adsService().loadConfiguration("{not json"));
    // Clearing removes puzzle 4 but leaves the castle records, so one document holds a key with a
    // record and a key without.
    store.ClearDynamicDefinitions();
    apply(R"({"puzzle-004-unlock_value": "30", "castle-001-bonus": "4"})");
    EXPECT_EQ(store.GetCastleEntityDefinition(1)->bonus, 4);
    store.LoadDynamicDefinitions();
    // The 30 sent while the puzzle was absent is not kept for later: the reload gives 0.
    EXPECT_EQ(store.GetPuzzleDefinition(4)->unlockPrice, 0) << "a reload carries the table value";
}

} // namespace
