#pragma once
// The game started as marlwick2 starts it (the real AppController and
// loading steps on a virtual clock), quit as the window's close quits it,
// and touched where the screen shows things. For road tests that take the
// player's way through the game, restarting between the steps.
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Almanac/Almanac.h"
#include "Almanac/AlmanacTab.h"
#include "App/AppController.h"
#include "App/Loading.h"
#include "Board/Board.h"
#include "Board/BoardState.h"
#include "Helpers/Stopwatch.h"
#include "Host/RefreshClock.h"
#include "Localisation/LocalisationManager.h"
#include "kiln/2d/Label.h"
#include "Notifications/DialogNotification.h"
#include "Notifications/PNManager.h"
#include "Notifications/SystemNotificationsManager.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Scenes/MainMenuScene.h"
#include "Settings/Settings.h"
#include "UI/BottomMenuBar.h"
#include "UI/ChooseSexPopup.h"
#include "UI/MWButton.h"
#include "UI/ConfirmationPopup.h"
#include "UI/MessagePopup.h"
#include "UI/MWScale9Node.h"
#include "UI/TooltipsManager.h"
#include "BoardScene/BoardScene.h"
#include "Challenges/DailyRewardPopup.h"
#include "BoardScene/EnterCavePopup.h"
#include "BoardScene/EnterFieldPopup.h"
#include "BoardScene/EnterSeaPopup.h"
#include "BoardScene/EnterSeaResourceLoadPopup.h"
#include "Village/EndOfVillagePopup.h"
#include "Village/VillageCaravan.h"
#include "Village/VillageScene.h"
#include "foundation/DirectorTestSupport.h"
#include "kiln/2d/MenuItem.h"
#include "game/support/ForgetTheSaves.h"
#include "game/support/LetNoticesPass.h"
#include "game/support/TermsGateAnswer.h"
#include "game/support/VillageMapIcons.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/base/Director.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/GLView.h"
#include "kiln/platform/ios/KLDirectorCaller.h"

namespace gametest {

class GameRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        kiln::KLDirectorCaller::setRefreshClock(&refresh_);
        kiln::FileUtils::getInstance()->setSearchPaths({std::string(MARLWICK_BUNDLE_DIR) + "/"});
        gametest::forgetTheSaves();
        // A process starts with no tooltips' manager: one another fixture
        // left behind would listen on a director that has gone, and no
        // counter's tooltip would ever show.
        TooltipsManager::destroyInstance();
        // Drags are timed by the frames' clock, as in a headless run.
        Stopwatch::SetClock([this] { return clock_.seconds; });
    }

    void TearDown() override
    {
        quit();
        Stopwatch::SetClock({});
        kiln::KLDirectorCaller::setRefreshClock(nullptr);
        LocalisationManager::destroyForTests();
    }

    // A start as marlwick2 makes it, up to the menu shown; the log of the
    // start is kept.
    MainMenuScene* start()
    {
        Loading::ResetFlags();
        // The bundle, as marlwick2 finds it (the last quit dropped the file
        // helper).
        kiln::FileUtils::getInstance()->setSearchPaths({std::string(MARLWICK_BUNDLE_DIR) + "/"});
        kiln::Director::createInstance();
        kiln::Director::getInstance()->setTimeSource(clock_.source());
        testing::internal::CaptureStdout();
        beforeLaunch();
        controller_ = std::make_unique<AppController>();
        // A seed of our own, as the headless runs give one: every run of a
        // road deals the same boards and drops.
        AppController::LaunchOptions options;
        options.seed = launchSeed_;
        options.screenWidth = launchScreen_.width;
        options.screenHeight = launchScreen_.height;
        EXPECT_TRUE(controller_->didFinishLaunchingWithOptions(options));
        onLaunched();
        MainMenuScene* menu = nullptr;
        for (int i = 0; i < 900 && !(menu && menu->IsMenuShown()); ++i) {
            frame();
            menu = dynamic_cast<MainMenuScene*>(kiln::Director::getInstance()->getRunningScene());
        }
        startLog_ = testing::internal::GetCapturedStdout();
        runFor(1.5); // the title's entrance
        return menu && menu->IsMenuShown() ? menu : nullptr;
    }

    // A new player's way into the first village: Play, the hero, the intro
    // skipped.
    VillageScene* reachTheFirstVillage()
    {
        MainMenuScene* menu = start();
        if (!menu)
            return nullptr;
        onMenuShown();
        tap(menu->GetStartItem());
        runFor(0.6);
        auto* choice = dynamic_cast<ChooseSexPopup*>(menu->GetTopPopup());
        if (!choice)
            return nullptr;
        tap(choice->GetMaleFrame());
        for (int i = 0; i < 120 && menu->GetSkipState() != MainMenuScene::kSkipShown; ++i)
            frame();
        tap(menu->GetSkipItem());
        VillageScene* village = runUntil<VillageScene>(10.0);
        runFor(2.0);
        // The village's welcome takes every touch until its lines are tapped
        // away, as the new player does.
        tapAwayDialogLines();
        return village;
    }

    // A player who has been in the first village, back at the main menu
    // after the game was quit and started again.
    MainMenuScene* backAtTheMenuAfterTheFirstVillage()
    {
        if (!reachTheFirstVillage())
            return nullptr;
        quit();
        return start();
    }

    // What a test's player brings to the first village, set once the menu
    // shows (the game's managers are up by then).
    virtual void onMenuShown() {}

    // Each launch, once the game's core is up (its event post office among
    // it) and before the main menu's loading makes the managers of the
    // player's progress: a test listens here to what the loading tells.
    virtual void onLaunched() {}

    // Each launch, before the game starts: what the device brings to every
    // start (an account it stays signed in to, say).
    virtual void beforeLaunch() {}

    // Quit and started again: the menu's Continue leads back into the
    // village the player was in.
    VillageScene* continueIntoTheVillage()
    {
        quit();
        MainMenuScene* menu = start();
        if (!menu)
            return nullptr;
        tap(menu->GetStartItem());
        VillageScene* village = runUntil<VillageScene>(10.0);
        runFor(2.0);
        return village;
    }

    // Quitting as the window's close does: the save is written, the process
    // state goes.
    void quit()
    {
        if (!controller_)
            return;
        controller_->applicationWillTerminate();
        controller_.reset();
        kiln::KLDirectorCaller::destroy();
        Settings::destroyForTests();
        CloudSaveManager::destroyInstance();
        Profile::destroy();
        // The notifications' manager lives as long as the process: kept, it
        // would ask the next test's player about notifications with the
        // permission and the open questions of this one.
        SystemNotificationsManager::destroy();
        // So does the tooltips' manager, whose touch listener sits on the
        // event dispatcher of the director that just went: kept, the next
        // run's touches would never reach it.
        TooltipsManager::destroyInstance();
    }

    // The process ends without its closing save: what the next launch
    // finds is what reached the disk.
    void kill()
    {
        controller_.reset();
        kiln::KLDirectorCaller::destroy();
        Settings::destroyForTests();
        CloudSaveManager::destroyInstance();
        Profile::destroy();
    }

    void frame(double seconds = 1.0 / 60)
    {
        clock_.seconds += seconds;
        kiln::Director::getInstance()->mainLoop();
    }

    void runFor(double seconds)
    {
        for (double t = 0; t < seconds; t += 1.0 / 60)
            frame();
    }

    void letNoticesPass(double seconds = 10.0)
    {
        gametest::letNoticesPass([this](double step) { frame(step); }, 1.0 / 60, seconds);
    }

    // A tutorial's dialog line takes every touch until the player taps it
    // away: each line is tapped once it has come in, for the given time.
    void tapAwayDialogLines(double seconds = 6.0)
    {
        gametest::tapAwayDialogLines([this](double time) { runFor(time); }, [this](kiln::Node* bubble) { tap(bubble); },
                                     seconds);
    }

    // The dialog lines said from now on, for the given time, each tapped
    // away once it has come in, as the player does: the dialog ids, in order.
    std::vector<int> hearTheLines(double seconds = 8.0)
    {
        std::vector<int> said;
        for (double t = 0; t < seconds; t += 0.5) {
            runFor(0.5);
            PNManager* notices = PNManager::getInstance();
            auto* line = notices ? dynamic_cast<DialogNotification*>(notices->GetCurrentNotification()) : nullptr;
            if (!line || line->IsHidden() || line->IsBusy())
                continue;
            if (line->GetDialog())
                said.push_back(line->GetDialog()->GetId());
            tap(line->GetBubble());
        }
        return said;
    }

    // A finished village's caravan tapped as the player taps it; the
    // end-of-village popup its tap leads to, or null.
    EndOfVillagePopup* tapTheCaravan(VillageScene* village)
    {
        VillageCaravan* caravan = village->GetCaravan();
        if (!caravan)
            return nullptr;
        dragUntilShown(caravan);
        letNoticesPass();
        tap(caravan);
        EndOfVillagePopup* end = nullptr;
        for (int i = 0; i < 60 * 20 && !end; ++i) {
            frame();
            end = dynamic_cast<EndOfVillagePopup*>(village->FindPopup(11));
        }
        if (end)
            runFor(1.0);
        return end;
    }

    // The village's farm entered as the player enters it: the fields icon
    // scrolled into view and tapped once the notices have passed, then the
    // enter-field popup's button. The farm's board, or null.
    BoardScene* enterTheFarm(VillageScene* village)
    {
        EnterFieldPopup* popup = openTheFarmsEntrance(village);
        if (!popup)
            return nullptr;
        tap(popup->GetEnterButton());
        return runUntil<BoardScene>(10.0);
    }

    // The enter-field popup the fields icon opens, or null.
    EnterFieldPopup* openTheFarmsEntrance(VillageScene* village)
    {
        kiln::MenuItemSprite* fields = village ? village->GetMapIcon(VillageScene::kFieldsIconTag) : nullptr;
        if (!fields) {
            ADD_FAILURE() << "the village shows its fields icon";
            return nullptr;
        }
        dragUntilShown(fields);
        letNoticesPass();
        tap(fields);
        runFor(1.0);
        auto* popup = dynamic_cast<EnterFieldPopup*>(village->FindPopup(3));
        if (!popup)
            ADD_FAILURE() << "the fields icon opens the enter-field popup (" << noticeState(village) << ")";
        return popup;
    }

    // The map icon scrolled into view and tapped; the popup of the type it
    // opens, or null (a failure saying what was expected when the icon is
    // there and the popup is not).
    template <typename Popup>
    Popup* openFromMapIcon(VillageScene* village, int iconTag, int popupType, const char* expected)
    {
        kiln::MenuItemSprite* icon = gametest::scrollToMapIcon(village, iconTag);
        if (!icon)
            return nullptr;
        runFor(1.0);
        tap(icon);
        runFor(1.0);
        auto* popup = dynamic_cast<Popup*>(village->FindPopup(popupType));
        if (!popup)
            ADD_FAILURE() << expected << " (" << noticeState(village) << ")";
        return popup;
    }

    // The popup the mine icon opens.
    static constexpr int kEnterCavePopupType = 4;

    // The mine entered as the player enters it: the mine icon, then the
    // cave popup's button. The mine's board, or null.
    BoardScene* enterTheMine(VillageScene* village)
    {
        auto* cave = openFromMapIcon<EnterCavePopup>(village, VillageScene::kMineIconTag, kEnterCavePopupType,
                                                     "the mine icon opens the cave");
        if (!cave)
            return nullptr;
        tap(cave->GetEnterButton());
        return runUntil<BoardScene>(10.0);
    }

    // The ship sailed as the player sails it: the sea icon, then for each
    // {box group, resource} the group's first box and the resource's tile in
    // its loading popup, then Go. The board the ship sails onto, or null.
    BoardScene* sail(VillageScene* village, const std::vector<std::pair<int, int>>& cargo)
    {
        auto* ship = openFromMapIcon<EnterSeaPopup>(village, VillageScene::kSeaIconTag, EnterSeaPopup::kType,
                                                    "the sea icon opens the ship");
        if (!ship)
            return nullptr;
        for (const auto& [group, resource] : cargo) {
            if (ship->GetSlotItems(group).empty())
                return nullptr;
            tap(ship->GetSlotItems(group).front());
            runFor(1.0);
            auto* loading = dynamic_cast<EnterSeaResourceLoadPopup*>(village->FindPopup(EnterSeaResourceLoadPopup::kType));
            if (!loading || !loading->GetTile(resource))
                return nullptr;
            tap(loading->GetTile(resource));
            runFor(1.0);
        }
        tap(ship->GetGoButton());
        return runUntil<BoardScene>(10.0);
    }

    // The book opened from the scene's bottom bar as the player opens it, on
    // the page of the mode (its tab known to the player, as after its first
    // lesson), turned to it when the book opened elsewhere; null when it does
    // not open.
    Almanac* openTheBook(MWScene* scene, AlmanacMode mode)
    {
        Profile::getInstance()->UnlockedAlmanacTabs[mode] = {true, false, false, false};
        BottomMenuBar* bar = scene->GetBottomMenuBar();
        if (!bar || !bar->GetAlmanacButton())
            return nullptr;
        letNoticesPass();
        tap(bar->GetAlmanacButton());
        runFor(1.0);
        auto* book = dynamic_cast<Almanac*>(scene->FindPopup(17));
        if (book && book->GetCurrentMode() != mode && book->FindTabButton(mode)) {
            tap(book->FindTabButton(mode)->GetIcon());
            runFor(0.5);
        }
        return book;
    }

    // A daily reward's calendar in front takes every touch and the back key
    // until today's reward is claimed, as the player claims it.
    void claimTheDailyReward(MWScene* scene)
    {
        if (auto* daily = dynamic_cast<DailyRewardPopup*>(scene->FindPopup(DailyRewardPopup::kType))) {
            tap(daily->GetClaimButton());
            runFor(3.0);
        }
    }

    static bool isTheLeaveQuestion(ConfirmationPopup* question)
    {
        LocalisationManager* texts = LocalisationManager::getInstance();
        return question->GetTitleLabel() && texts &&
               question->GetTitleLabel()->getString() == texts->GetText("leave_board_h");
    }

    // The board left as the player leaves it: the back key and the Leave of its
    // question. The village the player comes back to, or null.
    VillageScene* leaveTheBoard(BoardScene* board)
    {
        claimTheDailyReward(board);
        // A claimed reward may ask whether to remind the player of the next
        // one, a question of the same kind as the leave question, and the
        // back key asks nothing while it shows: the player answers it first.
        // The lessons that waited behind the reward come in their turn, the
        // board's lines before the fields' lesson popup: each line takes the
        // first tap, and the back key asks nothing over the lesson's popup,
        // so the player reads them first.
        ConfirmationPopup* question = nullptr;
        for (int tries = 0; tries < 8 && !question; ++tries) {
            if (dialogLineWaiting()) {
                tapAwayDialogLines(3.0);
                continue;
            }
            if (lessonPopupButton(board)) {
                closeLessonPopup(board);
                continue;
            }
            board->OnBackButton(nullptr);
            runFor(1.0);
            auto* open = dynamic_cast<ConfirmationPopup*>(board->FindPopup(20));
            if (open && isTheLeaveQuestion(open))
                question = open;
            else if (open) {
                tap(open->GetConfirmButton());
                runFor(1.0);
            }
        }
        if (!question) {
            ADD_FAILURE() << "the back key asks whether to leave the board (" << noticeState(board) << ")";
            return nullptr;
        }
        // A lesson's line said over the question takes the first tap, as
        // every line does: the player sends it away, then answers.
        if (dialogLineWaiting())
            tapAwayDialogLines(3.0);
        tap(question->GetConfirmButton());
        VillageScene* village = runUntil<VillageScene>(10.0);
        if (!village)
            ADD_FAILURE() << "the question's Leave leaves the board (" << noticeState(board) << ", line waiting: "
                          << dialogLineWaiting() << ")";
        return village;
    }

    // A tutorial's lesson popup (the fields' lesson on entering the first
    // farm) read and closed with its OK, as the player does.
    void closeLessonPopup(MWScene* scene)
    {
        MWButton* ok = lessonPopupButton(scene);
        if (!ok)
            return;
        tap(ok);
        runFor(1.0);
    }

    // What holds the notice queue, for a test's failure message.
    static std::string noticeState(MWScene* scene)
    {
        PNManager* notices = PNManager::getInstance();
        if (!notices)
            return "no notice queue";
        const std::vector<int> kinds = notices->QueuedKinds();
        std::string text = "notices done: " + std::to_string(notices->AreNotificationsFinished()) + ", queued:";
        for (int kind : kinds) {
            text += ' ';
            text += std::to_string(kind);
        }
        text += ", shown: " + std::to_string(notices->IsNoticeShown());
        text += std::string(", shown into: ") + (!notices->GetCurrentScene() ? "no scene" : notices->GetCurrentScene() == scene ? "this scene" : "another scene");
        if (scene) {
            text += ", enabled: " + std::to_string(scene->AreNotificationsEnabled());
            text += ", may show the first: " + std::to_string(scene->CanShowNotification(kinds.empty() ? -1 : kinds[0]));
            text += ", top popup: " + std::to_string(scene->GetTopPopup() ? scene->GetTopPopup()->GetPopupType() : -1);
            for (int type : {37, 38, 39, 40, 46, 48})
                if (scene->FindPopup(type) || scene->IsPopupTypeQueued(type))
                    text += ", popup " + std::to_string(type) + (scene->FindPopup(type) ? " shown" : " queued");
        }
        return text;
    }

    template <typename Scene>
    Scene* runUntil(double seconds)
    {
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            if (auto* scene = dynamic_cast<Scene*>(kiln::Director::getInstance()->getRunningScene()))
                return scene;
            frame();
        }
        return nullptr;
    }

    // Design points (from the bottom left) as window pixels (from the bottom left).
    static kiln::Vec2 toWindow(kiln::Vec2 at)
    {
        kiln::GLView* view = kiln::Director::getInstance()->getOpenGLView();
        const kiln::Size frameSize = view->getFrameSize();
        const kiln::Size design = view->getDesignResolutionSize();
        return kiln::Vec2(at.x * frameSize.width / design.width, at.y * frameSize.height / design.height);
    }

    // A touch at a point of the scene (design points from the bottom left),
    // through the view as the window delivers it.
    void touch(void (kiln::GLViewProtocol::*handler)(int, intptr_t[], float[], float[]), kiln::Vec2 at)
    {
        kiln::GLView* view = kiln::Director::getInstance()->getOpenGLView();
        const kiln::Vec2 pixel = toWindow(at);
        intptr_t ids[] = {1};
        float xs[] = {pixel.x};
        float ys[] = {view->getFrameSize().height - pixel.y};
        (view->*handler)(1, ids, xs, ys);
    }

    void tapAt(kiln::Vec2 at)
    {
        touch(&kiln::GLViewProtocol::handleTouchesBegin, at);
        frame();
        touch(&kiln::GLViewProtocol::handleTouchesEnd, at);
        frame();
    }

    void tap(kiln::Node* node)
    {
        ASSERT_NE(node, nullptr);
        const kiln::Size size = node->getContentSize();
        tapAt(node->convertToWorldSpace(kiln::Vec2(size.width / 2, size.height / 2)));
    }

    // Two touches on the same button within one frame.
    void doubleTap(kiln::Node* node)
    {
        ASSERT_NE(node, nullptr);
        const kiln::Size size = node->getContentSize();
        const kiln::Vec2 at = node->convertToWorldSpace(kiln::Vec2(size.width / 2, size.height / 2));
        for (int i = 0; i < 2; ++i) {
            touch(&kiln::GLViewProtocol::handleTouchesBegin, at);
            touch(&kiln::GLViewProtocol::handleTouchesEnd, at);
        }
        frame();
    }

    // A slow drag of the map by a distance, held still at its end so that
    // the map does not glide on.
    void dragMap(kiln::Vec2 from, kiln::Vec2 by)
    {
        touch(&kiln::GLViewProtocol::handleTouchesBegin, from);
        for (int step = 1; step <= 20; ++step) {
            frame();
            touch(&kiln::GLViewProtocol::handleTouchesMove, from + by * (step / 20.0f));
        }
        runFor(0.2);
        touch(&kiln::GLViewProtocol::handleTouchesEnd, from + by);
        runFor(0.5);
    }

    static bool onScreen(kiln::Node* node)
    {
        const kiln::Size win = kiln::Director::getInstance()->getWinSize();
        const kiln::Size size = node->getContentSize();
        const kiln::Vec2 centre = node->convertToWorldSpace(kiln::Vec2(size.width / 2, size.height / 2));
        // Clear of the bars at the top and bottom.
        return centre.x > 60 && centre.x < win.width - 60 && centre.y > 110 && centre.y < win.height - 90;
    }

    // The player drags the map until the node shows.
    void dragUntilShown(kiln::Node* node)
    {
        const kiln::Size win = kiln::Director::getInstance()->getWinSize();
        const kiln::Vec2 middle(win.width / 2, win.height / 2);
        for (int attempt = 0; attempt < 8 && !onScreen(node); ++attempt) {
            const kiln::Size size = node->getContentSize();
            kiln::Vec2 by = middle - node->convertToWorldSpace(kiln::Vec2(size.width / 2, size.height / 2));
            // One finger's drag at a time.
            by.x = std::clamp(by.x, -300.0f, 300.0f);
            by.y = std::clamp(by.y, -200.0f, 200.0f);
            dragMap(middle - by * 0.5f, by);
        }
    }

    // Where a finger touches a board's cell, in design points.
    static kiln::Vec2 cellPoint(Board* board, std::pair<int, int> cell)
    {
        return board->convertToWorldSpace(board->GetCellPosition(cell.first, cell.second) + kiln::Vec2(0, 50));
    }

    void waitForInput(Board* board)
    {
        for (int i = 0; i < 300 && board->GetState() != BOARD_STATE_WAITING_FOR_INPUT; ++i)
            runFor(0.1);
    }

    // A chain drawn by one finger from its first cell to its last, then the
    // board's turn played out.
    void playChain(Board* board, const std::vector<std::pair<int, int>>& chain)
    {
        touch(&kiln::GLViewProtocol::handleTouchesBegin, cellPoint(board, chain.front()));
        for (size_t i = 1; i < chain.size(); ++i) {
            frame();
            touch(&kiln::GLViewProtocol::handleTouchesMove, cellPoint(board, chain[i]));
        }
        frame();
        touch(&kiln::GLViewProtocol::handleTouchesEnd, cellPoint(board, chain.back()));
        runFor(0.5);
        waitForInput(board);
    }

    testsupport::ManualClock clock_;
    host::RefreshClock refresh_{host::RefreshClock::Mode::virtualTime};
    std::unique_ptr<AppController> controller_;
    uint32_t launchSeed_ = 7;
    // The window the game is launched in (a phone's screen in points).
    kiln::Size launchScreen_{960, 640};
    std::string startLog_;
    // The first launch's age gate, answered as a run nobody plays answers it.
    gametest::TermsGateAnswer terms_;
};

} // namespace gametest
