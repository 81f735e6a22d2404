// A village's challenges count from the moment the village shows, as a
// returning player meets them: back in the first village after a restart
// (no board entered yet), the granary bought and put up meets its story
// challenge, and barley sold at the market counts for the village's
// challenge of sales; both stand after the next restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "BoardScene/BoardScene.h"
#include "Challenges/ChallengeManager.h"
#include "Data/ChallengeDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/ResourceDefinition.h"
#include "Shop/ShopMode.h"
#include "Shop/ShopPopup.h"
#include "Shop/ShopTableRow.h"
#include "Trade/ResourceInfoNode.h"
#include "Tutorial/TutorialManager.h"
#include "UI/ResourceEntityTableCell.h"
#include "game/support/ChainFinder.h"
#include "game/village/ShopRoad.h"

namespace village_challenges_count_road {

using gametest::kGranary;
constexpr int kFirstVillage = 1;
// The first village's story challenge of its granary.
constexpr int kBuildTheGranary = 2;
// Barley, and what a sale counts for.
constexpr int kBarley = 1;
constexpr int kSalesKind = 8;

class VillageChallengesCountRoadTest : public gametest::ShopRoad {
protected:
    static ChallengeManager* hub() { return ChallengeManager::getInstance(); }

    // The market opened from the bottom bar and the resource's cell tapped.
    ShopPopup* openMarketOn(VillageScene* village, int resourceId)
    {
        letNoticesPass();
        BottomMenuBar* bar = village->GetBottomMenuBar();
        ShopPopup* shop = bar ? openShop(village, bar->GetMarketButton()) : nullptr;
        if (!shop || shop->GetMode() != kShopModeResourceMarket)
            return nullptr;
        for (kiln::extension::TableViewCell* used : shop->GetTable()->getCellsUsed())
            if (auto* row = dynamic_cast<ShopTableRow*>(used))
                for (size_t column = 0; column < row->GetCells().size(); ++column)
                    if (ResourceEntityTableCell* cell = row->GetResourceCell(column);
                        cell && cell->isVisible() && cell->GetResource() && cell->GetResource()->GetId() == resourceId) {
                        tap(cell);
                        return shop;
                    }
        return nullptr;
    }

    // The village's active challenge counting sales, or null.
    static ChallengeDefinition* salesChallenge()
    {
        const std::vector<ChallengeDefinition*>* generic = hub()->GetChallengeList(0, kFirstVillage);
        if (generic)
            for (ChallengeDefinition* challenge : *generic)
                if (challenge && challenge->objectiveKind == kSalesKind)
                    return challenge;
        return nullptr;
    }
};

TEST_F(VillageChallengesCountRoadTest, AfterARestartWhatThePlayerBuildsAndSellsCountsBeforeAnyBoard)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    village = harvest(village, kBarley, 1, 6);
    ASSERT_NE(village, nullptr);
    ASSERT_GE(village->GetVillageDefinition()->GetResourceQuantity(kBarley), 1) << "barley brought home";
    // The granary's gold, brought by the farm before the restart.
    ASSERT_TRUE(earnTheGoldFor(village, DefinitionsManager::getInstance()->GetEntityDefinition(kGranary)->GetPrice()));

    // Back after a restart: the granary put up meets its story challenge.
    village = continueIntoTheVillage();
    ASSERT_NE(village, nullptr);
    tapAwayDialogLines();
    ChallengeDefinition* granary = hub()->GetChallengeDefinition(kBuildTheGranary);
    ASSERT_NE(granary, nullptr);
    ASSERT_EQ(granary->State, 1) << "the story challenge of the granary is offered";
    letNoticesPass();
    ASSERT_EQ(village->GetTopPopup(), nullptr) << noticeState(village);
    buyBuilding(village, kGranary);
    MapSlotDefinition* slot = markedSlot(village);
    ASSERT_NE(slot, nullptr) << "mode " << village->GetInteractionMode() << " shop "
                             << (village->FindPopup(1) != nullptr) << " " << noticeState(village);
    placeOn(village, slot);
    ASSERT_EQ(slot->GetCurrentEntityId(), kGranary);
    EXPECT_TRUE(granary->completed) << "the granary built counts at once";
    letTheRewardPass(village);

    // The granary opened the village's generic challenges: a sale counts.
    ChallengeDefinition* sales = salesChallenge();
    ASSERT_NE(sales, nullptr) << "the village offers a challenge of sales";
    const int sold = sales->CurrentCount;
    ShopPopup* market = openMarketOn(village, kBarley);
    ASSERT_NE(market, nullptr) << "the market shows the barley";
    ResourceInfoNode* panel = market->GetResourcePanel();
    ASSERT_TRUE(panel && panel->GetSellButton() && panel->GetSellButton()->isEnabled());
    tap(panel->GetSellButton());
    runFor(0.5);
    EXPECT_EQ(sales->CurrentCount, sold + 1) << "one sale counted";
    EXPECT_TRUE(closeThePopup(village, 1));
    runFor(1.0);

    // Both stand after the next restart.
    const int salesId = sales->id;
    const int counted = sales->CurrentCount;
    village = continueIntoTheVillage();
    ASSERT_NE(village, nullptr);
    EXPECT_TRUE(hub()->GetChallengeDefinition(kBuildTheGranary)->completed);
    EXPECT_EQ(hub()->GetChallengeDefinition(salesId)->CurrentCount, counted);
}

// The market opened in a village (the shop's fourth mode) asks for its
// lesson, whose own script decides whether it can run now.
TEST_F(VillageChallengesCountRoadTest, TheMarketOpenedAsksForItsLesson)
{
    static constexpr int kMarketLesson = 63;
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    TutorialManager* tutorials = TutorialManager::getInstance();
    ASSERT_NE(tutorials, nullptr);
    const auto asked = [tutorials] {
        const std::vector<int>& log = tutorials->GetRequestLog();
        return std::count(log.begin(), log.end(), kMarketLesson);
    };
    const auto before = asked();
    letNoticesPass();
    ShopPopup* market = openShop(village, village->GetBottomMenuBar()->GetMarketButton());
    ASSERT_NE(market, nullptr);
    ASSERT_EQ(market->GetMode(), kShopModeResourceMarket);
    EXPECT_GT(asked(), before) << "the market's lesson is asked for";
}

// A count of one year (the clovers of the first village's story, whose text
// now says so) is the board's: left early, the board's year ends and the
// count starts again, and what the next launch reads is what the book shows.
TEST_F(VillageChallengesCountRoadTest, AYearsCountEndsWithItsBoardAndTheSaveSaysSoToo)
{
    constexpr int kCloverStory = 1, kClover = 1;
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    ChallengeDefinition* clovers = hub()->GetChallengeDefinition(kCloverStory);
    ASSERT_NE(clovers, nullptr);
    ASSERT_EQ(clovers->State, 1) << "offered from the start";
    BoardScene* farm = enterTheFarm(village);
    ASSERT_NE(farm, nullptr);
    runFor(2.0);
    closeLessonPopup(farm);
    tapAwayDialogLines(3.0);
    Board* board = farm->GetBoard();
    // Chains played until clovers are among them (a few moves at most).
    for (int move = 0; move < 6 && clovers->CurrentCount == 0; ++move) {
        waitForInput(board);
        std::vector<std::pair<int, int>> chain =
            gametest::findChain(board, [](Puzzle* piece) { return piece->GetPuzzleId() == kClover; });
        if (chain.empty())
            chain = gametest::findChain(board);
        ASSERT_FALSE(chain.empty()) << "the farm has a chain to play";
        playChain(board, chain);
        tapAwayDialogLines(1.0);
    }
    EXPECT_GT(clovers->CurrentCount, 0) << "counted on the board";
    village = leaveTheBoard(farm);
    ASSERT_NE(village, nullptr);
    runFor(2.0);
    EXPECT_EQ(clovers->CurrentCount, 0) << "the board's year is over";
    // The game ended without its closing save: what was saved says so too.
    kill();
    MainMenuScene* menu = start();
    ASSERT_NE(menu, nullptr);
    tap(menu->GetStartItem());
    ASSERT_NE(runUntil<VillageScene>(10.0), nullptr);
    EXPECT_EQ(hub()->GetChallengeDefinition(kCloverStory)->CurrentCount, 0) << "and the save agrees";
}

} // namespace village_challenges_count_road
