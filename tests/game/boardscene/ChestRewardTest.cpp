// A chest opened on the farm by its map chain: when the chest's popup
// closes, what it gave shows at once (a tool found joins the inventory, the
// coins it gave stand in the top bar, also the 50 gold a resource turns
// into on a farm that keeps no village stock).
#include "BoardScene/BoardInventoryNode.h"
#include "Data/EntityDefinition.h"
#include "Data/TreasureDefinition.h"
#include "UI/ChestOpenedPopup.h"
#include "UI/TopBar.h"
#include "kiln/2d/Label.h"
#include "BoardSceneFixture.h"
#include "game/support/TutorialState.h"

namespace boardscenetest {
namespace {

constexpr int kMap = 85;
constexpr int kScythe = 1040;

// A farm whose bottom row holds the hunt: the map, three clovers and the
// chest, with the chest's reward drawn again until it is the one asked for.
class ChestRewardTest : public BoardSceneFixture {
protected:
    BoardScene* farmWithHunt(VillageRules* rules, int rewardType, int rewardId)
    {
        BoardScene* scene = enter(rules, 1, {
            "2 3 2 3 2 3", "3 2 3 2 3 2", "2 3 2 3 2 3", "3 2 3 2 3 2", "2 3 2 3 2 3", "85 1 1 1 103 5",
        });
        if (!scene)
            return nullptr;
        // The farm's first-visit lines take the touches until they are sent away.
        gametest::dismissNotices([this](double seconds) { advance(seconds); });
        Board* board = scene->GetBoard();
        // The map and its chest lie at the ends of a row of clovers; the
        // treasure is drawn when the map arrives.
        Puzzle* map = board->GetPuzzle(0, 0);
        Puzzle* chest = board->GetPuzzle(4, 0);
        EXPECT_EQ(map->GetPuzzleId(), kMap);
        EXPECT_EQ(chest->GetPuzzleId(), 103);
        board->SetChestPuzzle(chest, chest->GetDefinition());
        const auto drawn = [&] {
            const TreasureDefinition* reward = board->GetTreasureReward();
            return reward && reward->rewardType == rewardType && reward->rewardId == rewardId;
        };
        for (int seed = 1; seed < 400 && !drawn(); ++seed) {
            GameRandom::Seed(seed);
            board->SetMapPuzzle(map, DefinitionsManager::getInstance()->GetPuzzleDefinition(kMap));
        }
        EXPECT_TRUE(drawn()) << "the chest's reward is " << rewardType << "/" << rewardId;
        return drawn() ? scene : nullptr;
    }

    // The chain from the map to the chest, then the chest's popup shown in
    // full; null when no popup came.
    ChestOpenedPopup* openChest(BoardScene* scene)
    {
        drag({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
        advance(4.0);
        auto* popup = dynamic_cast<ChestOpenedPopup*>(scene->FindPopup(ChestOpenedPopup::kType));
        for (int i = 0; popup && i < 200 && popup->GetState() != ChestOpenedPopup::kWaiting; ++i)
            advance(0.1);
        return popup;
    }

    void closeChest(BoardScene* scene, ChestOpenedPopup* popup)
    {
        tap(centreOf(popup));
        advance(2.0);
        EXPECT_EQ(scene->FindPopup(ChestOpenedPopup::kType), nullptr);
    }
};

bool listed(BoardInventoryNode* inventory, int toolId)
{
    for (EntityDefinition* tool : inventory->GetTools())
        if (tool->id == toolId)
            return true;
    return false;
}

TEST_F(ChestRewardTest, AToolFoundInAChestJoinsTheInventoryWhenItsPopupCloses)
{
    VillageRules* rules = farmRules({30, 0, 0, 0});
    rules->ToolsIgnoreLimits = true;
    BoardScene* scene = farmWithHunt(rules, 3, kScythe);
    ASSERT_NE(scene, nullptr);
    BoardInventoryNode* inventory = scene->GetInventory();
    ASSERT_FALSE(listed(inventory, kScythe)) << "not found yet";

    ChestOpenedPopup* popup = openChest(scene);
    ASSERT_NE(popup, nullptr) << "the chest opened";
    EXPECT_GE(Profile::getInstance()->GetToolCount(kScythe), 1);
    closeChest(scene, popup);
    EXPECT_TRUE(listed(inventory, kScythe)) << "the scythe shows in the tools as the popup closes";
}

// Runs a check each time the board asks for the tools' usability, which it
// does as it waits for the player again.
class OnToolsUsability : public ORVEventListener {
public:
    explicit OnToolsUsability(std::function<void()> check) : check_(std::move(check)) { StartListening(); }
    ~OnToolsUsability() override { removeEventListenerFromAllTypes(this); }
    bool HandleEvent(const ORVEvent*) override
    {
        check_();
        return false;
    }
    void RegisterEventTypes() override { addEventListener(this, kORVEventRefreshToolsUsability); }

private:
    std::function<void()> check_;
};

TEST_F(ChestRewardTest, TheBoardWaitsAgainOnlyOnceWhatTheChestGaveIsShown)
{
    VillageRules* rules = farmRules({30, 0, 0, 0});
    rules->ToolsIgnoreLimits = true;
    BoardScene* scene = farmWithHunt(rules, 3, kScythe);
    ASSERT_NE(scene, nullptr);
    BoardInventoryNode* inventory = scene->GetInventory();
    ChestOpenedPopup* popup = openChest(scene);
    ASSERT_NE(popup, nullptr) << "the chest opened";
    ASSERT_FALSE(listed(inventory, kScythe));

    // The popup's close first shows the reward, then moves the board on: the
    // board's wait (its tools' usability, its lessons) sees the scythe.
    std::vector<bool> listedAtTheWait;
    OnToolsUsability wait([&] {
        if (scene->GetBoard()->GetState() == BOARD_STATE_WAITING_FOR_INPUT)
            listedAtTheWait.push_back(listed(inventory, kScythe) &&
                                      std::count(rules->AvailableTools.begin(), rules->AvailableTools.end(),
                                                 DefinitionsManager::getInstance()->GetEntityDefinition(kScythe)) == 1);
    });
    closeChest(scene, popup);
    ASSERT_FALSE(listedAtTheWait.empty()) << "the board waits for the player again";
    EXPECT_TRUE(listedAtTheWait.front()) << "the scythe was in the tools when the board waited again";
}

TEST_F(ChestRewardTest, AMapDealtBehindThePopupLeavesWhatTheOpenedChestGaveToItsClose)
{
    // Maps fall often on this farm: the refill behind the chest's popup
    // deals the next one, and with it the next chest's reward.
    VillageRules* rules = farmRules({30, 0, 0, 0});
    rules->ToolsIgnoreLimits = true;
    rules->FarmPuzzles.push_back(boardRecord(kMap, 4.0f, 3));
    rules->ActivateBoardPuzzles();
    BoardScene* scene = farmWithHunt(rules, 3, kScythe);
    ASSERT_NE(scene, nullptr);
    Board* board = scene->GetBoard();
    const TreasureDefinition* opened = board->GetTreasureReward();
    BoardInventoryNode* inventory = scene->GetInventory();
    ChestOpenedPopup* popup = openChest(scene);
    ASSERT_NE(popup, nullptr) << "the chest opened";
    ASSERT_TRUE(board->HasTreasureMap()) << "the refill dealt the next map";
    const TreasureDefinition* next = board->GetTreasureReward();
    ASSERT_NE(next, nullptr);
    ASSERT_FALSE(next->rewardType == 3 && next->rewardId == kScythe) << "the next chest holds something else";
    ASSERT_NE(next, opened);

    closeChest(scene, popup);
    EXPECT_TRUE(listed(inventory, kScythe)) << "the scythe the opened chest gave shows as its popup closes";
    EXPECT_EQ(board->GetTreasureReward(), next) << "the next chest keeps its own reward";
}

struct ChestCoinsCase {
    const char* name;
    int rewardType;
    int rewardId;
};

class ChestCoinsTest : public ChestRewardTest, public testing::WithParamInterface<ChestCoinsCase> {};

TEST_P(ChestCoinsTest, TheCoinsTheChestGaveStandInTheTopBarWhenItsPopupCloses)
{
    VillageRules* rules = farmRules({30, 0, 0, 0});
    // A board that keeps no village stock: a resource found turns into gold.
    rules->ConsumesVillageResources = false;
    BoardScene* scene = farmWithHunt(rules, GetParam().rewardType, GetParam().rewardId);
    ASSERT_NE(scene, nullptr);
    TopBar* top = scene->GetTopBar();
    ASSERT_NE(top, nullptr);
    ASSERT_NE(top->GetCoinsLabel(), nullptr);
    Profile* profile = Profile::getInstance();
    const int before = profile->GetCurrencyAmount(CurrencyGold);

    ChestOpenedPopup* popup = openChest(scene);
    ASSERT_NE(popup, nullptr) << "the chest opened";
    closeChest(scene, popup);
    const int after = profile->GetCurrencyAmount(CurrencyGold);
    EXPECT_GT(after, before) << "the chest paid";
    EXPECT_EQ(top->GetCoinsLabel()->getString(), std::to_string(after));
}

INSTANTIATE_TEST_SUITE_P(Rewards, ChestCoinsTest,
                         testing::Values(ChestCoinsCase{"Gold", 1, 1}, ChestCoinsCase{"ResourceAsGold", 2, 1}),
                         [](const testing::TestParamInfo<ChestCoinsCase>& chestCase) { return std::string(chestCase.param.name); });

} // namespace
} // namespace boardscenetest
