#pragma once
// The game started as marlwick2 starts it (the real AppController and
// loading steps on a virtual clock), quit as the window's close quits it,
// and touched where the screen shows things. For road tests that take the
// player's way through the game, restarting between the steps.
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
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
#include "Tutorial/FingerPointer.h"
#include "Tutorial/TutorialManager.h"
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
#include "game/support/ForgetTheStore.h"
#include "game/support/KeptRoadEnds.h"
#include "game/support/GameSession.h"
#include "game/support/LetNoticesPass.h"
#include "game/support/ScreenReader.h"
#include "game/support/TermsGateAnswer.h"
#include "game/support/VillageMapIcons.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/base/Director.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/GLView.h"
#include "kiln/platform/ios/KLDirectorCaller.h"
#include "kiln/platform/ios/FileUtilsApple.h"
#include "Terms/DataStore.h"
#include "Terms/Terms.h"
#include "Terms/TermsSharedData.h"
#include "Terms/UserSharedData.h"

namespace gametest {

class GameRoad : public ::testing::Test, public GameSession {
protected:
    void SetUp() override
    {
        openSession();
        gametest::forgetTheSaves();
    }

    void TearDown() override { closeSession(); }

    // A start as marlwick2 makes it, up to the menu shown; the log of the
    // start is kept.
    MainMenuScene* start()
    {
        testing::internal::CaptureStdout();
        MainMenuScene* menu = launch();
        EXPECT_TRUE(launched_);
        startLog_ = testing::internal::GetCapturedStdout();
        runFor(1.5); // the title's entrance
        return menu;
    }

    // A new player's way into the first village: Play, the hero, the intro
    // skipped.
    VillageScene* reachTheFirstVillage()
    {
        MainMenuScene* menu = start();
        if (!menu)
            return nullptr;
        onMenuShown();
        return fromTheMenuIntoTheFirstVillage(menu);
    }

    // The same from the first launch's menu, once onMenuShown has run.
    VillageScene* fromTheMenuIntoTheFirstVillage(MainMenuScene* menu)
    {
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

    // The long roads, played once per test process.
    //
    // A road to a point where the player quits (its village's work done, say)
    // is played in full by the first test of the process that takes it; the
    // home folder the game wrote there is kept (KeptRoadEnds), and a later
    // test taking the same road from the same start gets a copy of it and
    // goes on from the menu, as a player who quit there and came back. Only
    // a test that brings nothing of its own to the start shares one: no
    // launch of its own before the road, none of the launch's or the menu's
    // hooks overridden, and the same seed, screen, language, terms' answer
    // and wall clock; any failure on the way keeps nothing.

    // The test's first launch, to the menu, and what the player brings set
    // there (onMenuShown): the start of the roads below.
    MainMenuScene* launchForAKeptRoad()
    {
        const bool firstLaunch = launches_ == 0;
        plainHooks_ = 0;
        MainMenuScene* menu = start();
        if (!menu)
            return nullptr;
        onMenuShown();
        keptRoadStart_.clear();
        const unsigned plain = kPlainBeforeLaunch | kPlainOnLaunched | kPlainOnFrame | kPlainOnMenuShown;
        if (firstLaunch && !startOfItsOwn_ && plainHooks_ == plain && !testing::Test::HasFailure())
            keptRoadStart_ = describeTheStart();
        return menu;
    }

    // What a kept road's start depends on, as text.
    std::string describeTheStart() const
    {
        std::string start = "seed " + std::to_string(launchSeed_) + ", screen " +
                            std::to_string(static_cast<int>(launchScreen_.width)) + "x" +
                            std::to_string(static_cast<int>(launchScreen_.height));
        if (LocalisationManager* texts = LocalisationManager::getInstance())
            start += ", language " + std::to_string(texts->GetCurrentLanguage());
        start += wallClockFollows() ? ", wall clock " + std::to_string(wallClockNow()) : ", the host's wall clock";
        return start + ", " + describeTheTermsAnswer();
    }

    // The terms' answer the start was made with, as the game took it (a
    // child's answer puts it in child-safe mode) and as the terms kit
    // stored it: a child's road and a grown-up's never share an end.
    static std::string describeTheTermsAnswer()
    {
        const Settings* settings = Settings::getInstance();
        std::string answer = "child-safe mode " + (settings ? std::to_string(settings->meCoppaMode) : std::string("unknown"));
        // Read as the kit reads its stores at a launch (the records decoded,
        // the store's other fields, which change with the clock, left out).
        terms::PellamoreSharedDataHandler shared;
        answer += ", age criteria " + shared.userAgeCompliance()->name();
        terms::DataStore termsStore{std::string(terms::Terms::kDataStoreId)};
        terms::TermsSharedData accepted;
        accepted.loadStoredConfig(termsStore);
        answer += ", accepted at age " +
                  (accepted.ageOfUserOnAccept ? std::to_string(*accepted.ageOfUserOnAccept) : std::string("none")) +
                  " in " + accepted.countryCode.value_or("no country") + ", version " +
                  (accepted.versionUserAccepted ? std::to_string(*accepted.versionUserAccepted) : std::string("none"));
        return answer;
    }

    // The road `playOn` plays on from this launch's menu, to where the
    // player quits: the game quit there and started again, or the same
    // road's kept end copied in and the game started on it. The menu of
    // that launch, or null (a failure added).
    MainMenuScene* upToAQuit(const std::string& road, MainMenuScene* menu,
                             const std::function<bool(MainMenuScene*)>& playOn)
    {
        if (!menu)
            return nullptr;
        const std::filesystem::path home = kiln::FileUtilsApple::fileLocations().homeFolder();
        const std::string key = keptRoadStart_.empty() ? std::string() : road + ", from " + keptRoadStart_;
        if (const KeptRoadEnds::End* end = key.empty() ? nullptr : KeptRoadEnds::find(key)) {
            quit();
            // The store's account lives in the home folder too: the in-app
            // layer goes with the process, and the next start reads the
            // account's journal as the kept end left it (a store that went
            // on counting from this test's start would hand out the ids of
            // transactions the kept save holds as credited).
            gametest::quitWithoutFinishing();
            if (!KeptRoadEnds::restore(*end, home)) {
                ADD_FAILURE() << "the kept end of the road (" << road << ") is copied into " << home;
                return nullptr;
            }
            if (end->wallClock)
                moveTheWallClockOn(*end->wallClock - wallClockNow());
            return start();
        }
        if (!playOn(menu) || testing::Test::HasFailure())
            return nullptr;
        quit();
        if (!key.empty())
            KeptRoadEnds::keep(key, home, wallClockFollows() ? std::optional<int64_t>(wallClockNow()) : std::nullopt);
        return start();
    }

    // The start of the kept roads this test may share (launchForAKeptRoad),
    // empty where it brings something of its own.
    std::string keptRoadStart_;
    // Set by a fixture whose device brings what no kept road's save knows
    // of (a server of the test's own, accounts signed in): it plays its
    // roads in full and keeps none.
    bool startOfItsOwn_ = false;

    // What a test's player brings to the first village, set once the menu
    // shows (the game's managers are up by then).
    virtual void onMenuShown() { plainHooks_ |= kPlainOnMenuShown; }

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

    // Whether the dialog is among the lines heard, and the lines heard as
    // a failure message lists them.
    static bool said(const std::vector<int>& lines, int dialog)
    {
        return std::find(lines.begin(), lines.end(), dialog) != lines.end();
    }

    static std::string heard(const std::vector<int>& lines)
    {
        std::string out;
        for (int dialog : lines)
            out += " " + std::to_string(dialog);
        return out.empty() ? " nothing" : out;
    }

    // The tutorial's finger that shows (faded in, on a shown branch), or null.
    static FingerPointer* shownFinger(kiln::Node* node)
    {
        if (!node || !node->isVisible())
            return nullptr;
        if (auto* finger = dynamic_cast<FingerPointer*>(node); finger && node->getOpacity() > 0)
            return finger;
        for (kiln::Node* child : node->getChildren())
            if (FingerPointer* finger = shownFinger(child))
                return finger;
        return nullptr;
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

    // The farm entered, and what shows on arrival answered: the fields'
    // lesson popup closed, a lesson's lines tapped away. The board, or null.
    BoardScene* enterTheFarmAndSettle(VillageScene* village)
    {
        BoardScene* farm = enterTheFarm(village);
        if (!farm)
            return nullptr;
        runFor(2.0);
        closeLessonPopup(farm);
        tapAwayDialogLines(3.0);
        return farm;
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
        auto* popup = dynamic_cast<EnterFieldPopup*>(tapTheMapIcon(village, fields, 3));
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
        auto* popup = dynamic_cast<Popup*>(tapTheMapIcon(village, icon, popupType));
        if (!popup)
            ADD_FAILURE() << expected << " (" << noticeState(village) << ")";
        return popup;
    }

    // A map icon tapped for the popup of the type it opens. Where a popup
    // that opened over the map meanwhile took the tap (the level a board's
    // chains reached, the offer its promotion brings a moment later), the
    // player closes it by its own buttons and taps the icon again. The
    // popup, or null.
    MWPopup* tapTheMapIcon(VillageScene* village, kiln::Node* icon, int popupType)
    {
        tap(icon);
        runFor(1.0);
        MWPopup* popup = village->FindPopup(popupType);
        for (int attempt = 0; attempt < 2 && !popup && village->GetTopPopup(); ++attempt) {
            for (int i = 0; i < 4 && village->GetTopPopup() && closeTheTopPopup(village); ++i)
                runFor(1.0);
            tap(icon);
            runFor(1.0);
            popup = village->FindPopup(popupType);
        }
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

    // The book opened from the scene's bottom bar as the player opens it,
    // with the tabs the game has unlocked, turned by its tab to the mode's
    // page when it opened elsewhere; null (and a failure) when the book does
    // not open or the mode's tab is not there to touch.
    Almanac* openTheBook(MWScene* scene, AlmanacMode mode)
    {
        BottomMenuBar* bar = scene->GetBottomMenuBar();
        if (!bar || !bar->GetAlmanacButton()) {
            ADD_FAILURE() << "the bottom bar shows the book's button";
            return nullptr;
        }
        letNoticesPass();
        tap(bar->GetAlmanacButton());
        runFor(1.0);
        auto* book = dynamic_cast<Almanac*>(scene->FindPopup(17));
        if (!book) {
            ADD_FAILURE() << "the book's button opens the book";
            return nullptr;
        }
        if (book->GetCurrentMode() != mode) {
            AlmanacTab* tab = book->FindTabButton(mode);
            if (!tab) {
                ADD_FAILURE() << "the book shows the tab of mode " << mode;
                return nullptr;
            }
            tap(tab->GetIcon());
            runFor(0.5);
        }
        if (book->GetCurrentMode() != mode) {
            ADD_FAILURE() << "the tab of mode " << mode << " turns the book to its page";
            return nullptr;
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

    // The board left as the player leaves it: the device's back key (which
    // a lesson's lock on the board's touches leaves working) and the Leave
    // of its question. The village the player comes back to, or null.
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
            pressTheBackKey();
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

    // What a scene shows in front once its notices have passed (a level
    // reached, an offer, the lines of a lesson) answered as a player who
    // only wants it out of the way; a lesson that points a finger is left
    // for the player's own touch.
    void answerPopupsAndLines(MWScene* scene)
    {
        letNoticesPass(3.0);
        for (int round = 0; round < 6; ++round) {
            if (scene->GetTopPopup()) {
                if (!closeTheTopPopup(scene))
                    return;
            } else if (dialogLineWaiting()) {
                tapAwayDialogLines();
            } else {
                return;
            }
            letNoticesPass(2.0);
        }
    }

    // The popup on top answered as a player who only wants it out of the
    // way: the cross in its corner when it shows one, else its one way on
    // (continue, OK, yes, the offer's "Close it"; the day's reward claimed),
    // and a popup without buttons (a piece discovered) tapped. The popup is
    // given the time to come in first (one still appearing takes no touch).
    // False, with the popup left, when it shows no way out.
    bool closeTheTopPopup(MWScene* scene)
    {
        MWPopup* top = scene ? scene->GetTopPopup() : nullptr;
        if (!top)
            return false;
        runFor(0.6);
        if (scene->GetTopPopup() != top)
            return true;
        if (top->GetPopupType() == DailyRewardPopup::kType) {
            claimTheDailyReward(scene);
            return scene->GetTopPopup() != top;
        }
        std::optional<SeenNode> button = ScreenReader::itemWithPicture(top, "x_icon.png");
        LocalisationManager* texts = LocalisationManager::getInstance();
        for (const char* key : {"mw_continue", "_continue", "ok_button", "t_yes", "inapp_offer_close_yes"}) {
            if (button || !texts)
                break;
            const std::string text = texts->GetText(key);
            for (const SeenNode& item : ScreenReader::pressableItems(top))
                for (const std::string& shown : ScreenReader::textsOf(item.node))
                    if (!button && !text.empty() && shown == text)
                        button = item;
        }
        if (!button && ScreenReader::pressableItems(top).empty()) {
            if (std::optional<kiln::Rect> box = ScreenReader::shownBox(top)) {
                tapAt(kiln::Vec2(box->getMidX(), box->getMidY()));
                runFor(1.5);
                return true;
            }
        }
        if (!button)
            return false;
        tapAt(button->middle());
        runFor(0.6);
        return true;
    }

    // The popup of the type closed by its own buttons (with the question its
    // close may ask), as the player closes it; it must be the popup on top,
    // the only one a finger reaches. False, with a failure, when it is not
    // or stays.
    bool closeThePopup(MWScene* scene, int type)
    {
        for (int tries = 0; tries < 4 && scene->FindPopup(type); ++tries) {
            MWPopup* top = scene->GetTopPopup();
            if (tries == 0 && top != scene->FindPopup(type)) {
                ADD_FAILURE() << "popup " << type << " is on top (popup "
                              << (top ? top->GetPopupType() : -1) << " is)";
                return false;
            }
            if (!closeTheTopPopup(scene))
                break;
        }
        if (scene->FindPopup(type)) {
            ADD_FAILURE() << "popup " << type << "'s own buttons close it";
            return false;
        }
        return true;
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

    void tap(kiln::Node* node)
    {
        ASSERT_NE(node, nullptr);
        tapNode(node);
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
    void dragMap(kiln::Vec2 from, kiln::Vec2 by) { drag(from, by); }

    static bool onScreen(kiln::Node* node) { return clearOfTheBars(node); }

    // The player drags the map until the node shows.
    void dragUntilShown(kiln::Node* node) { dragUntilClear(node); }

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

    // A chain drawn by one finger from its first cell to its last, the
    // finger lifted.
    void drawChain(Board* board, const std::vector<std::pair<int, int>>& chain)
    {
        touch(&kiln::GLViewProtocol::handleTouchesBegin, cellPoint(board, chain.front()));
        for (size_t i = 1; i < chain.size(); ++i) {
            frame();
            touch(&kiln::GLViewProtocol::handleTouchesMove, cellPoint(board, chain[i]));
        }
        frame();
        touch(&kiln::GLViewProtocol::handleTouchesEnd, cellPoint(board, chain.back()));
    }

    // A chain drawn, then the board's turn played out.
    void playChain(Board* board, const std::vector<std::pair<int, int>>& chain)
    {
        drawChain(board, chain);
        runFor(0.5);
        waitForInput(board);
    }

    std::string startLog_;
};

} // namespace gametest
