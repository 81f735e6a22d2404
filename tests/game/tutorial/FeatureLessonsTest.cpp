// The lessons of the almanac and the village's features, in the running
// game from the first village: a lesson starts only where it can lead
// somewhere; the badge and story lessons lock every touch but the almanac's
// button, point inside the book and let go once the player has done what
// they asked; the influence finger steps aside for the popups that come in
// front of it. A test of the lessons' rules, not of the player's road: the
// book's tabs, the badges' progress and the lessons already seen are set
// directly, so that each test meets its own lesson at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Almanac/Almanac.h"
#include "Almanac/AlmanacTab.h"
#include "Almanac/BadgesCell.h"
#include "Almanac/BadgesTab.h"
#include "Almanac/PuzzlepediaDescriptionTab.h"
#include "Almanac/PuzzlepediaTab.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/TimeFlowBar.h"
#include "Challenges/AchievementManager.h"
#include "Data/AchievementDefinition.h"
#include "Profile/Profile.h"
#include "Data/DialogDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/PuzzleGroup.h"
#include "Notifications/PNManager.h"
#include "Notifications/DialogNotification.h"
#include "Events/ORVEventListenerFunctional.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvent.h"
#include "Tutorial/FingerPointer.h"
#include "Tutorial/TutorialManager.h"
#include "UI/BottomMenuBar.h"
#include "UI/ConfirmationPopup.h"
#include "UI/MWButton.h"
#include "UI/MWRewardButton.h"
#include "UI/ORVToggle.h"
#include "UI/TooltipsManager.h"
#include "UI/TopBar.h"
#include "Village/VillageScene.h"
#include "Village/WalkerLaborOffice.h"
#include "game/support/GameRoad.h"
#include "game/support/TutorialState.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerTouch.h"

namespace {

// The lessons that follow on from the book's opening (the puzzle lesson,
// the coat of arms) and those the village asks for on arrival are counted
// as seen, so that each test meets only its own.
const std::initializer_list<int> kFeatureLessonsAside = {21, 22, 45, 46, 59};

class FeatureLessonsTest : public gametest::GameRoad {
protected:
    VillageScene* reachQuietVillage()
    {
        VillageScene* village = reachTheFirstVillage();
        if (!village)
            return nullptr;
        letNoticesPass();
        tapAwayDialogLines();
        gametest::resetTutorials(kFeatureLessonsAside);
        Profile* profile = Profile::getInstance();
        for (int tab = 0; tab <= 3; ++tab)
            profile->UnlockedAlmanacTabs[tab] = {true, false, false, false};
        // The book opens on the achievements: every lesson's tab is
        // another one.
        profile->LastAlmanacTab = kAlmanacModeAchievements;
        return village;
    }

    static TutorialManager* manager() { return TutorialManager::getInstance(); }

    // The touch listeners of a fixed priority (the lessons' locks among them).
    static size_t fixedTouchListeners()
    {
        const auto counts = kiln::Director::getInstance()->getEventDispatcher()->countListeners();
        const auto it = counts.find(kiln::EventListenerTouchOneByOne::LISTENER_ID);
        return it == counts.end() ? 0 : it->second.fixedPriority;
    }

    // The first badge group counted past every tier, as the game counts it.
    static std::vector<AchievementDefinition*> completeFirstBadgeGroup()
    {
        AchievementManager* achievements = AchievementManager::getInstance();
        const std::vector<AchievementDefinition*> badges = achievements->GetAllBadges();
        if (badges.empty())
            return {};
        std::vector<AchievementDefinition*> tiers = achievements->GetBadgeGroup(badges.front()->badgeGroup);
        for (AchievementDefinition* tier : tiers)
            tier->SetProgress(std::max(tier->target, 1) * 1000);
        return tiers;
    }

    Almanac* openBookFromBar(VillageScene* village)
    {
        tap(village->GetBottomMenuBar()->GetAlmanacButton());
        runFor(1.0);
        return dynamic_cast<Almanac*>(village->FindPopup(17));
    }

    void turnTo(Almanac* book, AlmanacMode mode)
    {
        AlmanacTab* tab = book ? book->FindTabButton(mode) : nullptr;
        ASSERT_NE(tab, nullptr) << "the book has tab " << mode;
        tap(tab->GetIcon());
        runFor(0.5);
    }
    // The book opened from the scene's bar, turned to the badges, and the
    // group's reward collected from its row, as the player does.
    void collectTheBadgeInTheBook(MWScene* scene, int group)
    {
        tap(scene->GetBottomMenuBar()->GetAlmanacButton());
        runFor(1.0);
        auto* book = dynamic_cast<Almanac*>(scene->FindPopup(17));
        ASSERT_NE(book, nullptr) << "the bar's almanac button opens the book";
        turnTo(book, kAlmanacModeBadges);
        auto* page = dynamic_cast<BadgesTab*>(book->GetLeftTab());
        ASSERT_NE(page, nullptr);
        tapTheBadgesReward(page, group);
    }
    // The group's row of the badges page scrolled to and its reward tapped.
    void tapTheBadgesReward(BadgesTab* page, int group)
    {
        const auto& groups = page->GetGroups();
        const auto row = std::find(groups.begin(), groups.end(), group);
        ASSERT_NE(row, groups.end());
        page->ScrollToRow(static_cast<int>(row - groups.begin()));
        runFor(0.3);
        BadgesCell* cell = page->CellOfRow(static_cast<int>(row - groups.begin()));
        ASSERT_NE(cell, nullptr);
        ASSERT_NE(cell->GetRewardButton(), nullptr);
        tap(cell->GetRewardButton());
        runFor(0.5);
    }

};

// A badge done as another lesson's first line comes in, while the waiting
// lessons are walked: the badge's lesson, asked for in the middle of that
// start, waits its turn in the queue and comes next, once; the lesson that
// was starting goes on.
TEST_F(FeatureLessonsTest, ABadgeDoneWhileTheQueueIsWalkedWaitsItsTurnAndComesOnce)
{
    VillageScene* village = reachQuietVillage();
    ASSERT_NE(village, nullptr);
    ASSERT_TRUE(PNManager::getInstance()->AreNotificationsFinished());
    // Waiting since an earlier scene: the herald's word on the next levels.
    ASSERT_TRUE(manager()->addToQueue(60));
    std::vector<AchievementDefinition*> tiers;
    ORVEventListenerFunctional* badgeDone = runOnEvent(kORVEventNotificationsBeingShown, [&tiers](const ORVEvent*) {
        auto* line = dynamic_cast<DialogNotification*>(PNManager::getInstance()->GetCurrentNotification());
        if (!line || !line->GetDialog() || line->GetDialog()->GetId() != 242 || !tiers.empty())
            return false;
        tiers = completeFirstBadgeGroup();
        return false;
    });
    // A lesson with nothing to show ends at once, and the queue is walked.
    manager()->playOrQueueTutorial(village, 26);
    removeEventListenerFromAllTypes(badgeDone);
    delete badgeDone;
    ASSERT_FALSE(tiers.empty()) << "the badge was done as the line came in";
    EXPECT_TRUE(manager()->wasTutorialPlayed(26));
    EXPECT_EQ(manager()->GetCurrentTutorial(), 60) << "the lesson that was starting goes on";
    const std::vector<int> queue = manager()->GetQueue();
    EXPECT_EQ(std::count(queue.begin(), queue.end(), 19), 1) << "the badge's lesson waits in the queue, once";

    // The herald's line read: the badge's lesson follows, told once.
    tapAwayDialogLines();
    EXPECT_EQ(manager()->GetPlayCount(60), 1);
    EXPECT_EQ(manager()->GetCurrentTutorial(), 19) << "the badge's lesson came next";
    letNoticesPass();
    tapAwayDialogLines();
    EXPECT_EQ(manager()->GetCurrentTutorial(), 19);
    EXPECT_NE(village->GetBottomMenuBar()->GetForcingListener(), nullptr) << "its line read, it leads to the book";
    collectTheBadgeInTheBook(village, tiers.front()->badgeGroup);
    EXPECT_EQ(manager()->GetPlayCount(19), 1);
    EXPECT_EQ(manager()->GetCurrentTutorial(), TutorialManager::kNoTutorial);
    manager()->resumeTutorials(village);
    EXPECT_EQ(std::count(manager()->GetQueue().begin(), manager()->GetQueue().end(), 19), 0);
}

// Lessons asked for while the waiting ones are walked (as the first of them
// shows its line) join the queue behind those waiting, each once and in the
// order asked, and none starts over the lesson that is starting. They are
// many enough to make the queue grow its storage in the middle of the walk:
// walked in place, the walk would read its next lesson from storage already
// given back (which the sanitizer build reports; a debug build reads on
// unnoticed).
TEST_F(FeatureLessonsTest, LessonsAskedForWhileTheQueueIsWalkedJoinItInOrderBehindTheOneStarting)
{
    VillageScene* village = reachQuietVillage();
    ASSERT_NE(village, nullptr);
    ASSERT_TRUE(PNManager::getInstance()->AreNotificationsFinished());
    ASSERT_TRUE(manager()->GetQueue().empty());
    // The herald's word on the next levels, and behind it one the walk
    // reaches after the herald's has started (the crest's, which needs a
    // level-up popup and waits).
    ASSERT_TRUE(manager()->addToQueue(60));
    ASSERT_TRUE(manager()->addToQueue(61));
    const size_t capacity = manager()->GetQueue().capacity();
    const std::vector<int> asked = {6, 7, 13, 14, 17, 25, 28, 29, 31, 32, 34, 36, 47, 48, 49, 50, 52, 53};
    ASSERT_GT(asked.size(), capacity);
    bool grown = false;
    ORVEventListenerFunctional* asking = runOnEvent(kORVEventNotificationsBeingShown, [&](const ORVEvent*) {
        auto* line = dynamic_cast<DialogNotification*>(PNManager::getInstance()->GetCurrentNotification());
        if (!line || !line->GetDialog() || line->GetDialog()->GetId() != 242 || grown)
            return false;
        for (int type : asked)
            manager()->playOrQueueTutorial(village, type);
        grown = manager()->GetQueue().capacity() > capacity;
        return false;
    });
    // A lesson with nothing to show ends at once, and the queue is walked.
    manager()->playOrQueueTutorial(village, 26);
    removeEventListenerFromAllTypes(asking);
    delete asking;
    ASSERT_TRUE(grown) << "the queue grew its storage while it was walked";
    EXPECT_EQ(manager()->GetCurrentTutorial(), 60) << "the lesson that was starting goes on";
    std::vector<int> expected = {60, 61};
    expected.insert(expected.end(), asked.begin(), asked.end());
    EXPECT_EQ(manager()->GetQueue(), expected);
    // The next walk prunes the one that started and keeps the others.
    tapAwayDialogLines();
    EXPECT_EQ(manager()->GetPlayCount(60), 1);
    manager()->resumeTutorials(village);
    const std::vector<int>& queue = manager()->GetQueue();
    EXPECT_EQ(std::count(queue.begin(), queue.end(), 60), 0);
    for (int type : asked) {
        const bool gone = manager()->wasTutorialPlayed(type) || manager()->GetCurrentTutorial() == type;
        EXPECT_EQ(std::count(queue.begin(), queue.end(), type), gone ? 0 : 1) << type;
    }
}

TEST_F(FeatureLessonsTest, EachLessonDeclinesWhereItCannotLeadTheNewPlayer)
{
    VillageScene* village = reachQuietVillage();
    ASSERT_NE(village, nullptr);
    Profile* profile = Profile::getInstance();
    struct Case {
        int type;
        int dialog;
        const char* why;
        std::function<void()> arrange;
        std::function<void()> restore;
    };
    std::vector<AchievementDefinition*> tiers;
    const Case cases[] = {
        {19, 120, "no badge waits for its reward", nullptr, nullptr},
        {19, 120, "a badge waits but the badges tab is not open to the player",
         [&] {
             profile->UnlockedAlmanacTabs.erase(kAlmanacModeBadges);
             // The badge done asks for the lesson, which waits in the queue.
             tiers = completeFirstBadgeGroup();
             ASSERT_EQ(manager()->GetCurrentTutorial(), TutorialManager::kNoTutorial);
         },
         [&] {
             for (AchievementDefinition* tier : tiers)
                 tier->RewardTaken = true;
         }},
        {20, 117, "no achievement waits for its reward", nullptr, nullptr},
        {21, 118, "the book is not open", nullptr, nullptr},
        {22, 119, "no puzzle is being researched", nullptr, nullptr},
        {42, 3, "the challenges tab cannot be reached",
         [&] { profile->UnlockedAlmanacTabs.erase(kAlmanacModeChallenges); },
         [&] { profile->UnlockedAlmanacTabs[kAlmanacModeChallenges] = {true, false, false, false}; }},
        {38, 129, "no social book is open", nullptr, nullptr},
        {39, 130, "no social book is open", nullptr, nullptr},
        {45, 165, "the first village has no coat of arms to paint", nullptr, nullptr},
        {46, -1, "the influence counter is not shown yet", [&] { profile->InfluenceUnlocked = false; }, nullptr},
        {59, 241, "the first village offers no boost", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + ": " + c.why);
        if (c.arrange)
            c.arrange();
        EXPECT_FALSE(manager()->playTutorial(village, c.type));
        EXPECT_EQ(manager()->GetCurrentTutorial(), TutorialManager::kNoTutorial);
        EXPECT_FALSE(manager()->IsDialogSectionQueued(c.dialog, 0)) << "no line of a lesson that did not start";
        EXPECT_EQ(village->GetBottomMenuBar()->GetForcingListener(), nullptr) << "the bar takes every touch";
        if (c.restore)
            c.restore();
    }
}

TEST_F(FeatureLessonsTest, TheFirstBadgeLocksTheBarUntilItsRewardIsCollected)
{
    VillageScene* village = reachQuietVillage();
    ASSERT_NE(village, nullptr);
    BottomMenuBar* bar = village->GetBottomMenuBar();
    ASSERT_NE(bar, nullptr);
    // The badge done asks for its lesson.
    const std::vector<AchievementDefinition*> tiers = completeFirstBadgeGroup();
    ASSERT_FALSE(tiers.empty()) << "our content has badges";
    EXPECT_EQ(manager()->GetCurrentTutorial(), 19);
    tapAwayDialogLines();
    letNoticesPass();
    ASSERT_NE(bar->GetFinger(), nullptr) << "the finger on the almanac's button";
    ASSERT_NE(bar->GetForcingListener(), nullptr);

    // Any other button does nothing.
    tap(bar->GetBuildingsButton());
    runFor(1.0);
    EXPECT_EQ(village->GetTopPopup(), nullptr) << "the barrier lets only the almanac through";

    Almanac* book = openBookFromBar(village);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->GetPointedMode(), kAlmanacModeBadges);
    ASSERT_NE(book->GetTutorialFinger(), nullptr);
    turnTo(book, kAlmanacModeBadges);
    auto* page = dynamic_cast<BadgesTab*>(book->GetLeftTab());
    ASSERT_NE(page, nullptr);
    const int group = tiers.front()->badgeGroup;
    EXPECT_EQ(page->GetHighlightedGroup(), group) << "the badge's row is pointed at";
    EXPECT_EQ(manager()->GetCurrentTutorial(), 19) << "the lesson waits for the reward";

    tapTheBadgesReward(page, group);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(tiers.front()->RewardTaken);
    EXPECT_TRUE(manager()->wasTutorialPlayed(19));
    EXPECT_EQ(manager()->GetCurrentTutorial(), TutorialManager::kNoTutorial);
    EXPECT_EQ(bar->GetFinger(), nullptr);
    EXPECT_EQ(bar->GetForcingListener(), nullptr) << "the barrier is gone";
    EXPECT_EQ(book->GetTutorialFinger(), nullptr);
    EXPECT_EQ(page->GetHighlightedGroup(), -1);
}

// A piece in research: the activation lesson locks the bar but for the
// book, points at the piece, and once its line is read at the piece's
// Active box; a tap on that box where it is drawn ends the lesson, takes
// the lock away, and the book is no longer forced open.
TEST_F(FeatureLessonsTest, TheActivationLessonEndsOnATapOnThePiecesActiveBox)
{
    VillageScene* village = reachQuietVillage();
    ASSERT_NE(village, nullptr);
    // The set-aside lessons but this one.
    gametest::resetTutorials({21, 45, 46, 59});
    Profile* profile = Profile::getInstance();
    profile->LastAlmanacTab = kAlmanacModePuzzlepedia;
    const int spelt = 9;
    profile->UnlockPuzzle(spelt, true);
    profile->SetPuzzleResearchState(spelt, 1);
    PuzzleGroup* group = DefinitionsManager::getInstance()->GetPuzzleGroupOfPuzzle(spelt);
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->GetActivePuzzle(), spelt);
    manager()->playOrQueueTutorial(village, 22);
    ASSERT_EQ(manager()->GetCurrentTutorial(), 22);
    BottomMenuBar* bar = village->GetBottomMenuBar();
    ASSERT_NE(bar->GetForcingListener(), nullptr) << "the bar locked but for the book";

    Almanac* book = openBookFromBar(village);
    ASSERT_NE(book, nullptr);
    auto* list = dynamic_cast<PuzzlepediaTab*>(book->GetLeftTab());
    ASSERT_NE(list, nullptr) << "the book opens on the pieces";
    kiln::Node* cell = list->FindPuzzleContainer(spelt);
    ASSERT_NE(cell, nullptr);
    list->ScrollToPuzzleNode(cell);
    runFor(1.5);
    tap(list->FindPuzzleContainer(spelt));
    runFor(0.5);
    ASSERT_TRUE(gametest::dialogLineWaiting()) << "the lesson's line on the piece";
    tapAwayDialogLines();
    auto* page = dynamic_cast<PuzzlepediaDescriptionTab*>(book->GetRightTab());
    ASSERT_NE(page, nullptr);
    ORVToggle* box = page->GetActiveToggle();
    ASSERT_NE(box, nullptr) << "the piece in research offers its Active box";
    EXPECT_NE(book->GetTutorialFinger(), nullptr);
    EXPECT_EQ(manager()->GetCurrentTutorial(), 22);

    tap(box);
    runFor(0.5);
    EXPECT_EQ(group->GetActivePuzzle(), spelt) << "the tap on the box took";
    EXPECT_TRUE(manager()->wasTutorialPlayed(22));
    EXPECT_EQ(manager()->GetCurrentTutorial(), TutorialManager::kNoTutorial);
    EXPECT_EQ(bar->GetForcingListener(), nullptr) << "the lock is gone";
    EXPECT_EQ(bar->GetFinger(), nullptr);
    EXPECT_EQ(book->GetTutorialFinger(), nullptr);
}

// A piece in research that the player has already made its group's active
// one: its box is checked and takes no tap, so a lesson on it could never
// end and would force the book open for ever. The lesson does not start
// (it waits for a piece it can teach on) and nothing is locked.
TEST_F(FeatureLessonsTest, TheActivationLessonLeavesAPieceAlreadyActiveAlone)
{
    VillageScene* village = reachQuietVillage();
    ASSERT_NE(village, nullptr);
    Profile* profile = Profile::getInstance();
    profile->LastAlmanacTab = kAlmanacModePuzzlepedia;
    const int spelt = 9;
    profile->UnlockPuzzle(spelt, true);
    profile->SetPuzzleResearchState(spelt, 1);
    // The player makes Spelt the active piece, the lesson set aside.
    letNoticesPass();
    tapAwayDialogLines();
    Almanac* book = openBookFromBar(village);
    ASSERT_NE(book, nullptr) << (village->GetTopPopup() ? village->GetTopPopup()->GetPopupType() : -1) << " "
                             << manager()->GetCurrentTutorial();
    auto* list = dynamic_cast<PuzzlepediaTab*>(book->GetLeftTab());
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->FindPuzzleContainer(spelt), nullptr);
    list->ScrollToPuzzleNode(list->FindPuzzleContainer(spelt));
    runFor(1.5);
    tap(list->FindPuzzleContainer(spelt));
    runFor(0.5);
    auto* page = dynamic_cast<PuzzlepediaDescriptionTab*>(book->GetRightTab());
    ASSERT_NE(page, nullptr);
    tap(page->GetActiveToggle());
    runFor(0.5);
    PuzzleGroup* group = DefinitionsManager::getInstance()->GetPuzzleGroupOfPuzzle(spelt);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetActivePuzzle(), spelt);
    tap(book->GetCloseButton());
    runFor(1.0);
    ASSERT_EQ(village->GetTopPopup(), nullptr);

    gametest::resetTutorials({21, 45, 46, 59});
    manager()->playOrQueueTutorial(village, 22);
    EXPECT_NE(manager()->GetCurrentTutorial(), 22) << "a lesson that could never end";
    EXPECT_FALSE(manager()->wasTutorialPlayed(22)) << "it waits for a piece to teach on";
    BottomMenuBar* bar = village->GetBottomMenuBar();
    EXPECT_EQ(bar->GetForcingListener(), nullptr) << "the bar stays free";
    EXPECT_EQ(bar->GetFinger(), nullptr);
}

// A new player's first farm completes an achievement: its lesson, which
// locks every touch but the almanac's button, must not stop the board; it
// waits for the village and starts there.
TEST_F(FeatureLessonsTest, TheFirstAchievementsLessonWaitsOffTheBoardAndStartsBackInTheVillage)
{
    VillageScene* village = reachQuietVillage();
    ASSERT_NE(village, nullptr);
    // Only this lesson is left to the player.
    gametest::markTutorialsPlayedBut(20);
    BoardScene* board = enterTheFarm(village);
    ASSERT_NE(board, nullptr);
    runFor(2.0);

    AchievementManager* achievements = AchievementManager::getInstance();
    const auto waits = [achievements] {
        for (const auto& [id, entry] : achievements->GetAchievements())
            if (entry && !entry->badge && entry->IsDone && !entry->RewardTaken)
                return true;
        return false;
    };
    if (!waits()) {
        const auto first = achievements->GetAchievements().find(7);
        ASSERT_NE(first, achievements->GetAchievements().end()) << "our content has the first harvest";
        first->second->SetProgress(std::max(first->second->target, 1) * 1000);
    }
    ASSERT_TRUE(waits()) << "an achievement waits for its reward";
    runFor(1.0);
    const std::vector<int>& asked = manager()->GetRequestLog();
    EXPECT_NE(std::find(asked.begin(), asked.end(), 20), asked.end()) << "the achievement asked for its lesson";
    EXPECT_EQ(manager()->GetCurrentTutorial(), TutorialManager::kNoTutorial);
    EXPECT_FALSE(manager()->IsDialogSectionQueued(117, 0)) << "no line of the lesson on the board";
    ASSERT_NE(board->GetBottomMenuBar(), nullptr);
    EXPECT_EQ(board->GetBottomMenuBar()->GetForcingListener(), nullptr) << "the board keeps its touches";
    const std::vector<int>& queue = manager()->GetQueue();
    EXPECT_NE(std::find(queue.begin(), queue.end(), 20), queue.end()) << "the lesson waits in the queue";

    // Back in the village through the back key and its question.
    village = leaveTheBoard(board);
    ASSERT_NE(village, nullptr);
    runFor(2.0);
    EXPECT_EQ(manager()->GetCurrentTutorial(), 20) << "the lesson starts in the village";
    tapAwayDialogLines();
    letNoticesPass();
    EXPECT_NE(village->GetBottomMenuBar()->GetForcingListener(), nullptr) << "the finger leads to the almanac";
}

TEST_F(FeatureLessonsTest, TheStoryChallengesLessonTurnsTheQuestBubbleOn)
{
    VillageScene* village = reachQuietVillage();
    ASSERT_NE(village, nullptr);
    WalkerLaborOffice* office = village->GetLaborOffice();
    ASSERT_NE(office, nullptr);
    ASSERT_FALSE(office->IsChallengeDisplayEnabled()) << "in the first village the lesson turns it on";
    manager()->playOrQueueTutorial(village, 42);
    ASSERT_EQ(manager()->GetCurrentTutorial(), 42);
    tapAwayDialogLines();
    letNoticesPass();
    BottomMenuBar* bar = village->GetBottomMenuBar();
    ASSERT_NE(bar->GetForcingListener(), nullptr) << "the way into the book, once the lines are read";

    Almanac* book = openBookFromBar(village);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->GetPointedMode(), kAlmanacModeChallenges);
    turnTo(book, kAlmanacModeChallenges);
    EXPECT_EQ(book->GetTutorialFinger(), nullptr);
    EXPECT_EQ(bar->GetForcingListener(), nullptr);
    EXPECT_FALSE(office->IsChallengeDisplayEnabled()) << "the closing line comes first";

    // The book closed, the closing line read: the bubble is on.
    tap(bar->GetAlmanacButton());
    runFor(1.0);
    tapAwayDialogLines();
    EXPECT_TRUE(manager()->wasTutorialPlayed(42));
    EXPECT_TRUE(office->IsChallengeDisplayEnabled());
}

// Without its closing line (the dialog dropped from the loaded tables), the
// story challenges' lesson still ends once the player has turned to the
// tab: the quest bubble comes on and the lesson waiting behind it follows.
TEST_F(FeatureLessonsTest, WithoutItsClosingLineTheStoryChallengesLessonEndsAndTheNextFollows)
{
    VillageScene* village = reachQuietVillage();
    ASSERT_NE(village, nullptr);
    WalkerLaborOffice* office = village->GetLaborOffice();
    ASSERT_NE(office, nullptr);
    gametest::DroppedDialog closing(140);
    ASSERT_TRUE(closing.Dropped()) << "our content has the closing line";
    manager()->playOrQueueTutorial(village, 42);
    ASSERT_EQ(manager()->GetCurrentTutorial(), 42);
    // A lesson asked for meanwhile waits behind it.
    constexpr int kNextLesson = 50;
    ASSERT_FALSE(manager()->wasTutorialPlayed(kNextLesson));
    manager()->playOrQueueTutorial(village, kNextLesson);
    ASSERT_EQ(manager()->GetCurrentTutorial(), 42);
    tapAwayDialogLines();
    letNoticesPass();
    BottomMenuBar* bar = village->GetBottomMenuBar();
    ASSERT_NE(bar->GetForcingListener(), nullptr);

    Almanac* book = openBookFromBar(village);
    ASSERT_NE(book, nullptr);
    turnTo(book, kAlmanacModeChallenges);
    EXPECT_TRUE(manager()->wasTutorialPlayed(42)) << "no line to wait for: the lesson is over";
    EXPECT_TRUE(office->IsChallengeDisplayEnabled()) << "the bubble is not left off for good";
    EXPECT_EQ(bar->GetForcingListener(), nullptr);
    EXPECT_EQ(manager()->GetCurrentTutorial(), kNextLesson) << "the waiting lesson follows";
    tap(bar->GetAlmanacButton());
    runFor(1.0);
    tapAwayDialogLines();
    EXPECT_TRUE(manager()->wasTutorialPlayed(kNextLesson));
}

// The first coin's lesson waits for the popups on screen to go before its
// line; without the line (its dialog dropped from the loaded tables) it
// never starts to wait, so it holds no place: the next lesson asked for
// comes at once, and the shop's closing starts nothing.
TEST_F(FeatureLessonsTest, WithoutItsLineTheFirstCoinsLessonHoldsNoPlaceBehindAPopup)
{
    VillageScene* village = reachQuietVillage();
    ASSERT_NE(village, nullptr);
    constexpr int kFirstCoin = 43;
    constexpr int kNextLesson = 50;
    ASSERT_FALSE(manager()->wasTutorialPlayed(kFirstCoin));
    ASSERT_FALSE(manager()->wasTutorialPlayed(kNextLesson));
    tap(village->GetBottomMenuBar()->GetBuildingsButton());
    runFor(1.0);
    ASSERT_NE(village->FindPopup(1), nullptr) << "the buildings button opens the shop";
    gametest::DroppedDialog line(49);
    ASSERT_TRUE(line.Dropped()) << "our content has the first coin's line";

    manager()->playOrQueueTutorial(village, kFirstCoin);
    EXPECT_NE(manager()->GetCurrentTutorial(), kFirstCoin) << "nothing to say: the lesson does not wait";
    manager()->playOrQueueTutorial(village, kNextLesson);
    EXPECT_EQ(manager()->GetCurrentTutorial(), kNextLesson) << "the next lesson comes at once";
    village->ClosePopup(1);
    runFor(1.0);
    tapAwayDialogLines();
    EXPECT_TRUE(manager()->wasTutorialPlayed(kNextLesson));
    EXPECT_EQ(manager()->GetCurrentTutorial(), TutorialManager::kNoTutorial) << "nothing stays current";
    EXPECT_FALSE(manager()->wasTutorialPlayed(kFirstCoin));
}

TEST_F(FeatureLessonsTest, TheInfluenceFingerStepsAsideForAConfirmationAndEndsOnAnyOtherPopup)
{
    VillageScene* village = reachQuietVillage();
    ASSERT_NE(village, nullptr);
    gametest::resetTutorials({21, 22, 45, 59});
    Profile::getInstance()->InfluenceUnlocked = true;
    TopBar* bar = TopBar::GetCurrent();
    ASSERT_NE(bar, nullptr);
    // The counter revealed asks for the lesson.
    bar->Refresh(TopBar::kInfluenceElement, false);
    ASSERT_TRUE(TooltipsManager::getInstance()->HasTooltip(1));
    ASSERT_EQ(manager()->GetCurrentTutorial(), 46);
    ASSERT_TRUE(bar->HasInfluenceFinger());
    runFor(0.5);
    auto* finger = dynamic_cast<FingerPointer*>(bar->GetInfluenceGroup()->getChildByTag(TopBar::kInfluenceFingerTag));
    ASSERT_NE(finger, nullptr);
    EXPECT_EQ(finger->getOpacity(), 255);

    ASSERT_TRUE(village->TryToAddPopup(20, new ConfirmationPopupData("", "?", [] {}, [] {}, "", false, ""), false));
    runFor(0.5);
    EXPECT_EQ(finger->getOpacity(), 0) << "hidden behind the confirmation";
    EXPECT_EQ(manager()->GetCurrentTutorial(), 46);
    village->ClosePopup(20);
    runFor(1.0);
    ASSERT_TRUE(bar->HasInfluenceFinger());
    EXPECT_EQ(finger->getOpacity(), 255) << "back once it has gone";

    ASSERT_NE(openBookFromBar(village), nullptr);
    EXPECT_FALSE(bar->HasInfluenceFinger());
    EXPECT_TRUE(manager()->wasTutorialPlayed(46));
    EXPECT_TRUE(closeThePopup(village, 17));
    runFor(1.0);
}

} // namespace

// A badge done on a board with moves to spare: its lesson is told there
// and locks the board's touches but the almanac's, so the way out of the
// lock must work on the board too: the book opens from the board's bar,
// the badge's reward is collected there, and the board takes touches again.
TEST_F(FeatureLessonsTest, TheFirstBadgeOnABoardEndsInTheBookAndGivesTheBoardBack)
{
    VillageScene* village = reachQuietVillage();
    ASSERT_NE(village, nullptr);
    gametest::markTutorialsPlayedBut(19);
    BoardScene* board = enterTheFarm(village);
    ASSERT_NE(board, nullptr);
    runFor(2.0);
    ASSERT_GE(board->GetTimeFlowBar()->GetMovesLeft(), 2);
    BottomMenuBar* bar = board->GetBottomMenuBar();
    ASSERT_NE(bar, nullptr);

    const std::vector<AchievementDefinition*> tiers = completeFirstBadgeGroup();
    ASSERT_FALSE(tiers.empty()) << "our content has badges";
    runFor(1.0);
    ASSERT_EQ(manager()->GetCurrentTutorial(), 19) << "told on the board";
    tapAwayDialogLines();
    letNoticesPass();
    ASSERT_NE(bar->GetForcingListener(), nullptr) << "only the almanac's button takes touches";

    collectTheBadgeInTheBook(board, tiers.front()->badgeGroup);
    EXPECT_TRUE(manager()->wasTutorialPlayed(19));
    EXPECT_EQ(bar->GetForcingListener(), nullptr) << "the board's touches are back";
    EXPECT_TRUE(closeThePopup(board, 17));
    runFor(1.0);
    EXPECT_NE(leaveTheBoard(board), nullptr) << "the board can be left";
}

// The badge's lesson locks a board's touches but the almanac's; left by the
// back key with the lock on, the board takes its lock along (none of its
// touch listeners is left): back in the village the lesson locks the
// village's own bar, and once the reward is collected every button there
// takes touches again.
TEST_F(FeatureLessonsTest, TheBadgesLockGoesWithTheBoardItWasPutOn)
{
    VillageScene* village = reachQuietVillage();
    ASSERT_NE(village, nullptr);
    gametest::markTutorialsPlayedBut(19);
    BoardScene* board = enterTheFarm(village);
    ASSERT_NE(board, nullptr);
    runFor(2.0);
    const size_t unlocked = fixedTouchListeners();
    const std::vector<AchievementDefinition*> tiers = completeFirstBadgeGroup();
    ASSERT_FALSE(tiers.empty());
    runFor(1.0);
    ASSERT_EQ(manager()->GetCurrentTutorial(), 19) << "told on the board";
    tapAwayDialogLines();
    letNoticesPass();
    ASSERT_NE(board->GetBottomMenuBar()->GetForcingListener(), nullptr);
    ASSERT_EQ(fixedTouchListeners(), unlocked + 1) << "the lock is a touch listener of its own";

    village = leaveTheBoard(board);
    ASSERT_NE(village, nullptr) << "the back key leaves the locked board";
    // The leave question had switched the board's lock off, so a lock left
    // behind would take no touch: it is counted instead.
    EXPECT_EQ(fixedTouchListeners(), unlocked) << "the board's lock went with the board";
    runFor(2.0);
    letNoticesPass();
    tapAwayDialogLines();
    letNoticesPass();
    ASSERT_EQ(manager()->GetCurrentTutorial(), 19) << "the lesson goes on in the village";
    BottomMenuBar* bar = village->GetBottomMenuBar();
    ASSERT_NE(bar->GetForcingListener(), nullptr) << "the village's own bar is locked";
    collectTheBadgeInTheBook(village, tiers.front()->badgeGroup);
    EXPECT_TRUE(manager()->wasTutorialPlayed(19));
    EXPECT_EQ(bar->GetForcingListener(), nullptr);
    EXPECT_EQ(fixedTouchListeners(), unlocked) << "no lock is left behind";
    EXPECT_TRUE(closeThePopup(village, 17));
    runFor(1.0);
    tap(bar->GetBuildingsButton());
    runFor(1.0);
    EXPECT_NE(village->FindPopup(1), nullptr) << "no lock is left: the buildings button opens the shop";
}

// The badge's line waits behind what holds the notices back, and the
// player takes the reward in the book himself meanwhile (the lesson's wait
// for it has not begun): once the line is read there is no reward left to
// point at, and the lesson is over, rather than locking the bar but for
// the book for a reward that is gone.
TEST_F(FeatureLessonsTest, ABadgesRewardTakenWhileItsLineWaitsEndsTheLessonAtTheLine)
{
    VillageScene* village = reachQuietVillage();
    ASSERT_NE(village, nullptr);
    BottomMenuBar* bar = village->GetBottomMenuBar();
    ASSERT_NE(bar, nullptr);
    village->SetNotificationsEnabled(false);
    // One badge done, its group's later tiers not.
    const std::vector<AchievementDefinition*> badges = AchievementManager::getInstance()->GetAllBadges();
    ASSERT_FALSE(badges.empty()) << "our content has badges";
    AchievementDefinition* badge = badges.front();
    badge->SetProgress(std::max(badge->target, 1));
    ASSERT_TRUE(badge->IsDone);
    runFor(0.5);
    ASSERT_EQ(manager()->GetCurrentTutorial(), 19);
    ASSERT_TRUE(PNManager::getInstance()->HasQueuedNotifications()) << "the lesson's line waits";
    ASSERT_EQ(bar->GetForcingListener(), nullptr) << "nothing is locked before the line is read";

    collectTheBadgeInTheBook(village, badge->badgeGroup);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(badge->RewardTaken);
    EXPECT_EQ(manager()->GetCurrentTutorial(), 19) << "the lesson did not hear it";
    EXPECT_TRUE(closeThePopup(village, 17));
    runFor(1.0);

    village->SetNotificationsEnabled(true);
    tapAwayDialogLines();
    letNoticesPass();
    EXPECT_TRUE(manager()->wasTutorialPlayed(19));
    EXPECT_EQ(manager()->GetCurrentTutorial(), TutorialManager::kNoTutorial);
    EXPECT_EQ(bar->GetFinger(), nullptr);
    EXPECT_EQ(bar->GetForcingListener(), nullptr) << "every button of the bar takes touches";
}
