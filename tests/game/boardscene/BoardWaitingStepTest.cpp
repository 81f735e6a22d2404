// What the board does each time it waits for the player: its own tutorials
// in their order, the per-move achievements counted afresh, and a kind
// bought mid-board staying paid for when the move is taken back.
#include <algorithm>

#include "Data/EntityDefinition.h"
#include "Data/PuzzleDefinition.h"
#include "BoardScene/BoardInventoryNode.h"
#include "game/support/TutorialState.h"
#include "BoardSceneFixture.h"

namespace boardscenetest {
namespace {

// The tutorials the board itself starts.
constexpr int kTakeBackTool = 1039;

const std::vector<int> kBoardWaitingTutorials = {13, 14, 24, 27, 28, 30, 43, 47, 52, 53, 54};

std::vector<int> boardTutorialsAsked()
{
    std::vector<int> asked;
    for (int type : gametest::tutorialRequests())
        if (std::find(kBoardWaitingTutorials.begin(), kBoardWaitingTutorials.end(), type) != kBoardWaitingTutorials.end())
            asked.push_back(type);
    return asked;
}

class BoardWaitingStepTest : public BoardSceneFixture {
protected:
    void SetUp() override
    {
        BoardSceneFixture::SetUp();
        gametest::resetTutorials();
    }
    void TearDown() override
    {
        gametest::resetTutorials();
        BoardSceneFixture::TearDown();
    }
};

struct TutorialCase {
    const char* name;
    std::array<int, 4> seasons;
    std::vector<std::string> rows;
    std::vector<int> seenBefore;
    std::vector<int> expected;
};

// Haycocks (2) three in a row make a haycock chain; a gold nugget (20) is
// the piece of tutorial 43.
const std::vector<std::string> kHaycockRun = {
    "1 3 1 3 1 3", "3 1 3 1 3 1", "1 3 1 3 1 3", "3 1 5 1 3 1", "1 3 1 3 1 3", "2 2 2 5 1 5",
};
const std::vector<std::string> kNoHaycockRun = {
    "1 3 1 3 1 3", "3 1 3 1 3 1", "1 3 1 3 1 3", "3 1 5 1 3 1", "1 3 1 3 1 3", "2 5 2 5 1 5",
};
const std::vector<std::string> kHaycockRunAndNugget = {
    "1 3 1 3 1 3", "3 1 3 1 3 1", "1 3 1 3 1 3", "3 1 5 1 20 1", "1 3 1 3 1 3", "2 2 2 5 1 5",
};

TEST_F(BoardWaitingStepTest, TheBoardStartsItsTutorialsInTheirOrderWhenItWaits)
{
    // These farms belong to no village: the fields' tool lesson (30), which
    // only the second village's first farm can tell, is never asked for.
    const std::vector<TutorialCase> cases = {
        {"a haycock chain on the farm", {30, 0, 0, 0}, kHaycockRun, {}, {13}},
        {"no haycock chain", {30, 0, 0, 0}, kNoHaycockRun, {}, {}},
        {"both seen", {30, 0, 0, 0}, kHaycockRun, {13, 30}, {}},
        {"a gold nugget on the board", {30, 0, 0, 0}, kHaycockRunAndNugget, {}, {13, 43}},
        // On the last move tool 1018's tutorial is considered instead of the
        // chain's (our tables have no tool 1018, so it is never played).
        {"one move left", {1, 0, 0, 0}, kHaycockRun, {}, {}},
        {"one move left, the tool's tutorial seen", {1, 0, 0, 0}, kHaycockRun, {14}, {13}},
    };
    for (const TutorialCase& c : cases) {
        SCOPED_TRACE(c.name);
        gametest::resetTutorials();
        for (int type : c.seenBefore)
            gametest::markTutorialsPlayed({type});
        BoardScene* scene = enter(farmRules(c.seasons), 1, c.rows);
        ASSERT_NE(scene, nullptr);
        ASSERT_EQ(scene->GetBoard()->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
        EXPECT_EQ(boardTutorialsAsked(), c.expected);
        // Asked once: once the player has seen them, waiting again after a
        // move asks for none of them again.
        gametest::markTutorialsPlayed(boardTutorialsAsked());
        gametest::dismissNotices([this](double seconds) { advance(seconds); });
        const size_t before = boardTutorialsAsked().size();
        if (c.seasons[0] > 1 && drawAnyRun()) {
            EXPECT_EQ(boardTutorialsAsked().size(), before) << "a tutorial seen is not asked for again";
        }
        kiln::Director::getInstance()->replaceScene(kiln::Scene::create());
        advance(0.5);
        removeSaveFiles();
        restartStore();
    }
}

TEST_F(BoardWaitingStepTest, TheMovesAchievementsCountAfreshWhenTheBoardWaits)
{
    auto* withinAMove = new AchievementDefinition();
    withinAMove->id = 9001;
    withinAMove->type = 1018;
    withinAMove->target = 100;
    auto* overTheBoard = new AchievementDefinition();
    overTheBoard->id = 9002;
    overTheBoard->type = 1;
    overTheBoard->target = 100;
    AchievementManager* achievements = AchievementManager::getInstance();
    ASSERT_TRUE(achievements->AddAchievement(withinAMove));
    ASSERT_TRUE(achievements->AddAchievement(overTheBoard));
    achievements->BuildIndexes();

    BoardScene* scene = enter(farmRules({30, 0, 0, 0}), 1);
    ASSERT_NE(scene, nullptr);
    withinAMove->CurrentScore = 7;
    withinAMove->Highscore = 7;
    overTheBoard->CurrentScore = 7;
    ASSERT_TRUE(drawAnyRun());
    ASSERT_EQ(scene->GetBoard()->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    EXPECT_EQ(withinAMove->CurrentScore, 0) << "counted within one move";
    EXPECT_EQ(withinAMove->Highscore, 7) << "its best stays";
    EXPECT_EQ(overTheBoard->CurrentScore, 7) << "other kinds go on counting";
}

TEST_F(BoardWaitingStepTest, AKindBoughtMidBoardIsNotRefundedByTakingTheMoveBack)
{
    // A kind with a gold price the player has not unlocked yet.
    Profile* profile = Profile::getInstance();
    const PuzzleDefinition* bought = nullptr;
    for (int id = 1; id < 400 && !bought; ++id)
        if (const PuzzleDefinition* definition = DefinitionsManager::getInstance()->GetPuzzleDefinition(id))
            if (definition->GetPriceCurrency() == CurrencyGold && definition->GetUnlockPrice() > 0 &&
                !profile->IsPuzzleUnlocked(id))
                bought = definition;
    ASSERT_NE(bought, nullptr) << "our tables price a kind in gold";

    VillageRules* rules = farmRules({30, 0, 0, 0});
    rules->ToolsIgnoreLimits = true;
    profile->UnlockTool(kTakeBackTool);
    profile->SetRunes(50);
    profile->SetGold(500);
    BoardScene* scene = enter(rules, 1, {
        "2 3 2 3 2 3", "3 2 3 2 3 2", "2 3 2 3 2 3", "1 1 1 5 5 5", "1 1 1 5 5 5", "1 1 1 2 2 2",
    });
    ASSERT_NE(scene, nullptr);
    // The farm's first-visit lines take the touches until they are sent away.
    gametest::dismissNotices([this](double seconds) { advance(seconds); });
    for (int move = 1; move <= 2; ++move) {
        drag({{0, 0}, {1, 0}, {2, 0}});
        advance(4.0);
        ASSERT_EQ(scene->GetTimeFlowBar()->GetMovesUsed(), move);
    }
    ASSERT_TRUE(scene->GetBoard()->CanRestorePreviousMove());

    // Paid, then unlocked, as a purchase does.
    profile->SetGold(profile->GetCurrencyAmount(CurrencyGold) - bought->GetUnlockPrice());
    profile->UnlockPuzzle(bought->id, true);
    const int afterPurchase = profile->GetCurrencyAmount(CurrencyGold);
    frame();
    tap(scene->GetInventory()->GetToolCellCentre(0));
    advance(3.0);
    ASSERT_EQ(scene->GetTimeFlowBar()->GetMovesUsed(), 1) << "the move is taken back";
    EXPECT_EQ(profile->GetCurrencyAmount(CurrencyGold), afterPurchase) << "the price is not handed back with the move";
    EXPECT_TRUE(profile->IsPuzzleUnlocked(bought->id));
}

} // namespace
} // namespace boardscenetest
