// The village's chain rule as our content sets it: gas on warning joins no
// chain until the moonstone is discovered, whose unlock action (64) lets
// active gas into the village's chains. Played on a mine with the village's
// own rules, read from the content tables.
#include "MineBoardFixture.h"

#include "Actions/ActionConductor.h"
#include "Data/VillageDefinition.h"

using boardtest::EventLog;
using boardtest::MineBoardFixture;

class ChainRuleContentTest : public MineBoardFixture {
protected:
    void TearDown() override
    {
        ActionConductor::destroy();
        MineBoardFixture::TearDown();
    }
};

TEST_F(ChainRuleContentTest, DiscoveringTheMoonstoneLetsTheVillagesChainsTakeGasOnWarning)
{
    Profile::create();
    DefinitionsManager* store = DefinitionsManager::getInstance();
    VillageDefinition* village = nullptr;
    for (const auto& [id, candidate] : store->GetVillages())
        if (candidate && candidate->GetRules() && candidate->GetRules()->Mine && !village)
            village = candidate.get();
    ASSERT_NE(village, nullptr) << "a village of the content has a mine";
    VillageRules* rules = village->GetRules();
    ASSERT_FALSE(rules->ChainRuleSwitch);
    const PuzzleDefinition* gas = store->GetPuzzleDefinition(36);
    ASSERT_NE(gas, nullptr);
    ASSERT_EQ(gas->connections.puzzleIds.count(36), 0u) << "our gas takes no gas on warning by itself";
    Profile::getInstance()->CurrentVillageDefinition = village;

    ASSERT_NE(makeMine(rules), nullptr);
    ASSERT_TRUE(layOutMine({"36 36 36 11 13 11", "11 13 11 13 11 13", "13 11 13 11 13 11", "11 13 11 13 11 13",
                            "13 11 13 11 13 11", "11 13 11 13 11 13"}));
    start();
    ASSERT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    auto warnGas = [this] {
        for (int c = 0; c < 3; ++c) {
            ASSERT_EQ(kindAt(c, 5), 36);
            _board->GetPuzzle(c, 5)->SetObstacleActive(true);
        }
    };
    EventLog events({kORVEventCollectCancelled, kORVEventPuzzlesCollected});

    warnGas();
    drag({{0, 5}, {1, 5}, {2, 5}});
    advance(1.0);
    EXPECT_EQ(events.count(kORVEventCollectCancelled), 1) << "gas on warning cannot be chained yet";
    EXPECT_EQ(events.count(kORVEventPuzzlesCollected), 0);
    EXPECT_EQ(kindAt(1, 5), 36);

    // The discovery runs the moonstone's unlock action on the village.
    ASSERT_TRUE(Profile::getInstance()->UnlockPuzzle(19, false));
    EXPECT_TRUE(rules->ChainRuleSwitch);
    warnGas();
    drag({{0, 5}, {1, 5}, {2, 5}});
    advance(4.0);
    EXPECT_EQ(events.count(kORVEventCollectCancelled), 1);
    EXPECT_EQ(events.count(kORVEventPuzzlesCollected), 1) << "the warned patch is chained away";
}
