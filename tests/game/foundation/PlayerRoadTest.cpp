// The game as a new player meets it, started as marlwick2 starts it and
// quit and started again between the steps: Play, the hero, the intro, the
// village, the farm, a chain, and Continue back into the board
// left unfinished. Each start finds the profile as the last one left it.
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "App/AppController.h"
#include "game/support/GameRoad.h"
#include "Challenges/AchievementManager.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventData.h"
#include "Data/PuzzleDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Notifications/ResearchCompleteNotification.h"
#include "Notifications/PNManager.h"
#include "App/AppDelegate.h"
#include "App/AppVersion.h"
#include "App/Loading.h"
#include "Board/Board.h"
#include "Board/BoardState.h"
#include "Board/Puzzle.h"
#include "Village/VillageScene.h"
#include "game/support/VillageMapIcons.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/EnterFieldPopup.h"
#include "BoardScene/TimeFlowBar.h"
#include "UI/MWScale9Node.h"
#include "Host/RefreshClock.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Scenes/MainMenuScene.h"
#include "Settings/Settings.h"
#include "UI/ChooseSexPopup.h"
#include "UI/MWButton.h"
#include "UI/RibbonLabel.h"
#include "foundation/DirectorTestSupport.h"
#include "game/support/ChainFinder.h"
#include "game/support/ForgetTheSaves.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/base/Director.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/GLView.h"
#include "kiln/platform/ios/KLDirectorCaller.h"

namespace {

class PlayerRoadTest : public gametest::GameRoad {
protected:
    // Play, the hero, and the intro until its skip sign is there.
    void playAndChooseTheHero(MainMenuScene* menu)
    {
        tap(menu->GetStartItem());
        runFor(0.6);
        auto* choice = dynamic_cast<ChooseSexPopup*>(menu->GetTopPopup());
        ASSERT_NE(choice, nullptr) << "a new player's Play asks for the hero";
        tap(choice->GetMaleFrame());
        for (int i = 0; i < 120 && menu->GetSkipState() != MainMenuScene::kSkipShown; ++i)
            frame();
        ASSERT_TRUE(menu->IsIntroPlaying());
        ASSERT_EQ(menu->GetSkipState(), MainMenuScene::kSkipShown);
    }

    // The pieces of the grid, column by column.
    static std::vector<int> pieces(Board* board)
    {
        std::vector<int> ids;
        for (int c = 0; c < board->GetColumnCount(); ++c)
            for (int r = 0; r < board->GetRowCount(); ++r) {
                Puzzle* piece = board->GetPuzzle(c, r);
                ids.push_back(piece ? piece->GetPuzzleId() : -1);
            }
        return ids;
    }

    static std::string text(const char* key)
    {
        std::string name = key;
        return LocalisationManager::getInstance()->GetText(name);
    }

};

TEST_F(PlayerRoadTest, ANewPlayersProgressOutlivesEveryRestartAndContinueResumesTheBoard)
{
    // 1. A new player: Play, the hero, then the game is quit in the intro.
    MainMenuScene* menu = start();
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(startLog_.find("Profile::init SaveLoadOperationStatus::FileNotFound"), std::string::npos)
        << "the very first start has no profile";
    EXPECT_EQ(static_cast<kiln::Label*>(menu->GetStartItem()->getLabel())->getString(), text("mm_start"));
    EXPECT_NE(startLog_.find(std::string("LOADING: ") + AppVersion::kShortVersion), std::string::npos)
        << "the log names the version the options show";
    playAndChooseTheHero(menu);
    quit();

    // 2. The hero is kept; the intro was not finished, so Play asks again.
    menu = start();
    ASSERT_NE(menu, nullptr) << startLog_;
    EXPECT_EQ(startLog_.find("Profile::init SaveLoadOperationStatus::FileNotFound"), std::string::npos)
        << "the hero choice wrote the profile";
    ASSERT_NE(Profile::getInstance(), nullptr);
    EXPECT_TRUE(Profile::getInstance()->PlayerSex) << "the hero chosen";
    EXPECT_TRUE(Profile::getInstance()->IsFreshStart);
    playAndChooseTheHero(menu);
    tap(menu->GetSkipItem());
    auto* entry = runUntil<VillageScene>(10.0);
    ASSERT_NE(entry, nullptr) << "the intro ends in the first village";
    EXPECT_FALSE(Profile::getInstance()->IsFreshStart);
    runFor(1.0);
    quit();

    // 3. A returning player: Continue leads to the village; the farm is
    // entered through its icon and a chain played.
    menu = start();
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(Profile::getInstance()->IsFreshStart) << "the first entry into the game wrote the profile";
    EXPECT_EQ(static_cast<kiln::Label*>(menu->GetStartItem()->getLabel())->getString(), text("_continue"));
    tap(menu->GetStartItem());
    entry = runUntil<VillageScene>(10.0);
    ASSERT_NE(entry, nullptr);
    runFor(1.0);
    // The village's welcome, not heard out on the first visit, is said
    // again; the player taps its lines away.
    tapAwayDialogLines();
    kiln::MenuItemSprite* fields = gametest::scrollToMapIcon(entry, VillageScene::kFieldsIconTag);
    runFor(1.0);
    tap(fields);
    runFor(1.0);
    auto* popup = dynamic_cast<EnterFieldPopup*>(entry->FindPopup(3));
    ASSERT_NE(popup, nullptr) << "the fields icon opens the enter-field popup";
    ASSERT_GE(Profile::getInstance()->Gold, popup->GetEnterPrice()) << "a new player can pay the first farm";
    tap(popup->GetEnterButton());
    auto* board = runUntil<BoardScene>(10.0);
    ASSERT_NE(board, nullptr);
    runFor(2.0);
    // The fields' lesson, said on the first entry, is closed with its OK.
    closeLessonPopup(board);
    waitForInput(board->GetBoard());
    ASSERT_EQ(board->GetBoard()->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    const std::vector<std::pair<int, int>> chain = gametest::findChain(board->GetBoard());
    ASSERT_FALSE(chain.empty());
    const int movesBefore = board->GetTimeFlowBar()->GetMovesUsed();
    playChain(board->GetBoard(), chain);
    const int movesUsed = board->GetTimeFlowBar()->GetMovesUsed();
    ASSERT_GT(movesUsed, movesBefore) << "the chain was played";
    const std::vector<int> left = pieces(board->GetBoard());
    const int gold = Profile::getInstance()->Gold;
    quit();

    // 4. Continue lands in the board left, as it was left.
    menu = start();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Profile::getInstance()->Gold, gold) << "the entry's price stays paid";
    EXPECT_EQ(Profile::getInstance()->CurrentBoard, 1);
    tap(menu->GetStartItem());
    auto* resumed = runUntil<BoardScene>(10.0);
    ASSERT_NE(resumed, nullptr) << "Continue resumes the unfinished farm";
    EXPECT_EQ(resumed->GetBoardType(), 1);
    EXPECT_EQ(resumed->GetEntryMode(), 0) << "resumed from the main menu";
    EXPECT_TRUE(resumed->IsResumed());
    EXPECT_EQ(pieces(resumed->GetBoard()), left);
    EXPECT_EQ(resumed->GetTimeFlowBar()->GetMovesUsed(), movesUsed);
}


// In the first village, notices held back while the village keeps them
// show once it lets them: best priority first (the researches before the
// herald's taxes), first queued first among equals, a newer taxes notice
// replacing the older; each after the previous one was sent off with a
// touch. The empty queue is announced once, and never by an achievement
// banner, which comes and goes on its own beside the ordinary channel.
TEST_F(PlayerRoadTest, NoticesShowByPriorityAndTheEmptyQueueIsAnnouncedOnce)
{
    MainMenuScene* menu = start();
    ASSERT_NE(menu, nullptr);
    playAndChooseTheHero(menu);
    tap(menu->GetSkipItem());
    auto* entry = runUntil<VillageScene>(10.0);
    ASSERT_NE(entry, nullptr);
    runFor(1.0);
    // The village's welcome lines are tapped away as the player does.
    tapAwayDialogLines();
    PNManager* notices = PNManager::getInstance();
    ASSERT_NE(notices, nullptr);
    ASSERT_EQ(notices->GetCurrentScene(), entry);
    ASSERT_TRUE(entry->AreNotificationsEnabled());

    std::vector<std::pair<int, int>> shown; // kind, puzzle
    int emptyQueue = 0;
    ORVEventListenerFunctional* onShown = runOnEvent(kORVEventNotificationsBeingShown, [&](const ORVEvent*) {
        Notification* notice = PNManager::getInstance()->GetCurrentNotification();
        auto* research = dynamic_cast<ResearchCompleteNotification*>(notice);
        shown.emplace_back(notice ? notice->GetTypeId() : 0, research ? research->GetPuzzleId() : 0);
        return false;
    });
    ORVEventListenerFunctional* onEmpty = runOnEvent(kORVEventNoMoreNotifications, [&](const ORVEvent*) {
        ++emptyQueue;
        return false;
    });

    // Two researches finish and the herald has taxes twice, while the
    // village keeps notices back.
    std::vector<PuzzleDefinition*> puzzles;
    for (const auto& [id, puzzle] : DefinitionsManager::getInstance()->GetPuzzles())
        if (puzzles.size() < 2)
            puzzles.push_back(puzzle.get());
    ASSERT_EQ(puzzles.size(), 2u);
    entry->SetNotificationsEnabled(false);
    dispatchEvent(new ORVEvent("taxes", kORVEventTaxesReady, new ORVEventData<int>(1)));
    for (PuzzleDefinition* puzzle : puzzles)
        Profile::getInstance()->AddPuzzleResearchProgress(puzzle, std::max(1, puzzle->GetResearchRequirement()));
    dispatchEvent(new ORVEvent("taxes", kORVEventTaxesReady, new ORVEventData<int>(2)));
    EXPECT_EQ(notices->QueuedKinds(), (std::vector<int>{1002, 1002, 1012}));
    runFor(1.0);
    EXPECT_TRUE(shown.empty()) << "held back";

    entry->SetNotificationsEnabled(true);
    const kiln::Size design = kiln::Director::getInstance()->getOpenGLView()->getDesignResolutionSize();
    const kiln::Vec2 away(design.width - 30, design.height - 30);
    for (int notice = 0; notice < 3; ++notice) {
        runFor(2.0);
        ASSERT_EQ(shown.size(), static_cast<size_t>(notice + 1));
        EXPECT_EQ(emptyQueue, 0);
        touch(&kiln::GLViewProtocol::handleTouchesBegin, away);
        frame();
        touch(&kiln::GLViewProtocol::handleTouchesEnd, away);
    }
    runFor(2.0);
    EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{1002, puzzles[0]->id}, {1002, puzzles[1]->id}, {1012, 0}}));
    EXPECT_EQ(emptyQueue, 1);
    EXPECT_TRUE(notices->AreNotificationsFinished());

    // An achievement banner drops in and leaves by itself; the queue was
    // already empty and is not announced again.
    AchievementDefinition* achievement = AchievementManager::getInstance()->GetAchievements().begin()->second;
    achievement->IsDone = true;
    dispatchEvent(new ORVEvent("achievement", kORVEventSingleAchievementCompleted,
                               new ORVEventData<AchievementDefinition*>(achievement)));
    frame();
    EXPECT_NE(entry->getChildByTag(PNManager::GetAchievementTag()), nullptr);
    runFor(3.0);
    EXPECT_EQ(entry->getChildByTag(PNManager::GetAchievementTag()), nullptr);
    EXPECT_TRUE(achievement->PopupShown);
    EXPECT_EQ(emptyQueue, 1);
    delete onShown;
    delete onEmpty;
}

} // namespace
