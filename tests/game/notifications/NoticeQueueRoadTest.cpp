// The notice queue in the first village, reached as a new player reaches
// it: notices held back show best first and first queued first among
// equals; the empty queue is announced once; the village's challenges
// completed while away are collected one notice after the other; a
// completed challenge's notice claims its reward by itself, on time, with
// its cheers in turn; a caravan challenge is claimed once; an achievement's
// banner never announces the empty queue; a herald whose animation is
// missing is never shown and the next notice is; the isles' popup left
// waiting behind another popup goes before the notices queued meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "Challenges/AchievementManager.h"
#include "Challenges/ChallengeManager.h"
#include "Challenges/ChallengeManagerInterface.h"
#include "Data/AchievementDefinition.h"
#include "Data/ChallengeDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventListenerFunctional.h"
#include "Notifications/ChallengeNotification.h"
#include "Notifications/PNManager.h"
#include "Notifications/WorkerBoughtNotification.h"
#include "Shop/ShopPopup.h"
#include "UI/MessagePopup.h"
#include "UI/BottomMenuBar.h"
#include "game/support/GameEventLog.h"
#include "game/support/GameRoad.h"
#include "kiln/platform/FileUtils.h"
#include "Animation/SamAnimNode.h"
#include "Notifications/HeroldNotification.h"
#include "BoardScene/BoardScene.h"
#include "Profile/Profile.h"

namespace {

class NoticeQueueRoadTest : public gametest::GameRoad {
protected:
    void TearDown() override
    {
        for (ORVEventListenerFunctional* listener : listeners_)
            delete listener;
        listeners_.clear();
        GameRoad::TearDown();
    }

    // Every notice shown: its kind and, for challenges, the challenge and mode.
    struct Shown {
        int kind;
        int challenge;
        int mode;
        bool operator==(const Shown&) const = default;
    };
    void recordNotices()
    {
        listeners_.push_back(runOnEvent(kORVEventNotificationsBeingShown, [this](const ORVEvent*) {
            Notification* notice = PNManager::getInstance()->GetCurrentNotification();
            auto* challenge = dynamic_cast<ChallengeNotification*>(notice);
            shown_.push_back({notice ? notice->GetTypeId() : 0, challenge ? challenge->GetChallengeId() : -1,
                              challenge ? challenge->GetMode() : 0});
            return false;
        }));
        listeners_.push_back(runOnEvent(kORVEventNoMoreNotifications, [this](const ORVEvent*) {
            ++emptyQueue_;
            return false;
        }));
    }

    // The village's own active challenges of a list, completed.
    static std::vector<ChallengeDefinition*> completeActive(int category, VillageScene* village, size_t count)
    {
        std::vector<ChallengeDefinition*> done;
        const int villageId = village->GetVillageDefinition()->GetId();
        std::vector<ChallengeDefinition*>* list = ChallengeManager::getInstance()->GetChallengeList(category, villageId);
        if (!list)
            return done;
        for (ChallengeDefinition* challenge : *list)
            if (challenge && !challenge->completed && done.size() < count) {
                challenge->CurrentCount = challenge->targetCount;
                challenge->completed = true;
                challenge->State = ChallengeStateCompleted;
                done.push_back(challenge);
            }
        return done;
    }

    static void post(int type, IORVEventData* data) { dispatchEvent(new ORVEvent("test", type, data)); }

    // The first village reached, its notices recorded, and its shop opened
    // by the bottom bar's buildings button.
    void openTheShopInTheFirstVillage(VillageScene*& village, ShopPopup*& shop)
    {
        village = reachTheFirstVillage();
        ASSERT_NE(village, nullptr);
        letNoticesPass();
        recordNotices();
        tap(village->GetBottomMenuBar()->GetBuildingsButton());
        runFor(1.0);
        shop = dynamic_cast<ShopPopup*>(village->FindPopup(1));
        ASSERT_NE(shop, nullptr) << "the buildings button opens the shop";
    }

    void touchAway()
    {
        const kiln::Size design = kiln::Director::getInstance()->getOpenGLView()->getDesignResolutionSize();
        const kiln::Vec2 away(design.width - 30, design.height - 30);
        touch(&kiln::GLViewProtocol::handleTouchesBegin, away);
        frame();
        touch(&kiln::GLViewProtocol::handleTouchesEnd, away);
        frame();
    }

    std::vector<ORVEventListenerFunctional*> listeners_;
    std::vector<Shown> shown_;
    int emptyQueue_ = 0;
};

// Held back, then let go: the worker first, the completed challenges in the
// order they came, the herald last; the empty queue once.
TEST_F(NoticeQueueRoadTest, HeldBackNoticesShowBestFirstAndFirstQueuedFirstAmongEquals)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    PNManager* notices = PNManager::getInstance();
    ASSERT_EQ(notices->GetCurrentScene(), village);
    const std::vector<ChallengeDefinition*> story = completeActive(ChallengeCategoryStory, village, 2);
    ASSERT_EQ(story.size(), 2u) << "the first village starts with story challenges";
    recordNotices();

    village->SetNotificationsEnabled(false);
    post(kORVEventTaxesReady, new ORVEventData<int>(1));
    post(kORVEventChallengeCompleted, new ORVEventData<int>(story[1]->id));
    post(kORVEventCreateWorkerBoughtNotification, new WorkerBoughtData(2, 2130, 0, 0, 0, nullptr));
    post(kORVEventChallengeCompleted, new ORVEventData<int>(story[0]->id));
    EXPECT_EQ(notices->QueuedKinds(), (std::vector<int>{1000, 1003, 1003, 1012}));
    runFor(1.0);
    EXPECT_TRUE(shown_.empty()) << "held back";

    village->SetNotificationsEnabled(true);
    // The worker and the challenges go by themselves; the herald waits for a touch.
    for (int i = 0; i < 600 && shown_.size() < 4; ++i)
        frame();
    EXPECT_EQ(emptyQueue_, 0);
    runFor(2.5);
    touchAway();
    runFor(2.0);
    EXPECT_EQ(shown_, (std::vector<Shown>{{1000, -1, 0}, {1003, story[1]->id, 2}, {1003, story[0]->id, 2},
                                          {1012, -1, 0}}));
    EXPECT_EQ(emptyQueue_, 1);
    EXPECT_TRUE(notices->AreNotificationsFinished());
    EXPECT_EQ(story[0]->State, ChallengeStateClaimed);
    EXPECT_EQ(story[1]->State, ChallengeStateClaimed);
}

// An achievement's banner comes and goes beside the queue: its end never
// announces the empty queue, while the end of an ordinary notice shown
// with a banner announces it once.
TEST_F(NoticeQueueRoadTest, AnAchievementsBannerNeverAnnouncesTheEmptyQueue)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    letNoticesPass();
    PNManager* notices = PNManager::getInstance();
    ASSERT_TRUE(notices->AreNotificationsFinished());
    std::vector<AchievementDefinition*> ordinary;
    for (const auto& [id, entry] : AchievementManager::getInstance()->GetAchievements())
        if (entry && !entry->badge && !entry->IsDone && ordinary.size() < 2)
            ordinary.push_back(entry);
    ASSERT_EQ(ordinary.size(), 2u) << "our content has ordinary achievements";
    recordNotices();
    const auto bannerShown = [village] { return village->getChildByTag(PNManager::GetAchievementTag()) != nullptr; };

    // The banner alone.
    // Done as the achievements' manager finishes one.
    ordinary[0]->SetProgress(std::max(ordinary[0]->target, 1) * 1000);
    AchievementManager::getInstance()->CompleteAchievement(ordinary[0]);
    for (int i = 0; i < 60 && !bannerShown(); ++i)
        frame();
    ASSERT_TRUE(bannerShown()) << "the achievement done shows its banner";
    for (int i = 0; i < 1200 && bannerShown(); ++i)
        frame();
    EXPECT_FALSE(bannerShown()) << "the banner goes by itself";
    runFor(1.0);
    EXPECT_EQ(emptyQueue_, 0) << "a banner is no notice of the queue";

    // A banner beside the herald: the herald's end is the queue's.
    post(kORVEventTaxesReady, new ORVEventData<int>(1));
    ordinary[1]->SetProgress(std::max(ordinary[1]->target, 1) * 1000);
    AchievementManager::getInstance()->CompleteAchievement(ordinary[1]);
    for (int i = 0; i < 60 && !bannerShown(); ++i)
        frame();
    EXPECT_TRUE(bannerShown());
    runFor(2.5);
    touchAway();
    for (int i = 0; i < 1200 && (bannerShown() || !notices->AreNotificationsFinished()); ++i)
        frame();
    runFor(1.0);
    EXPECT_EQ(emptyQueue_, 1);
    for (AchievementDefinition* entry : ordinary)
        entry->RewardTaken = true;
}

// The herald's taxes wait while the shop is open; the shop's closing, a
// popup going and no notice itself, lets them show, and only their own end
// announces the empty queue.
TEST_F(NoticeQueueRoadTest, TheHeraldWaitsForTheShopAndShowsOnceItHasGone)
{
    VillageScene* village = nullptr;
    ShopPopup* shop = nullptr;
    ASSERT_NO_FATAL_FAILURE(openTheShopInTheFirstVillage(village, shop));
    post(kORVEventTaxesReady, new ORVEventData<int>(1));
    runFor(2.0);
    EXPECT_TRUE(shown_.empty()) << "the herald waits behind the shop";
    tap(shop->GetCloseButton());
    for (int i = 0; i < 300 && shown_.empty(); ++i)
        frame();
    ASSERT_EQ(village->FindPopup(1), nullptr);
    ASSERT_EQ(shown_.size(), 1u) << "the shop gone, the herald comes";
    EXPECT_EQ(shown_[0].kind, PNManager::kHeraldAllTaxes);
    EXPECT_EQ(emptyQueue_, 0);
    runFor(2.5);
    touchAway();
    runFor(2.0);
    EXPECT_EQ(emptyQueue_, 1);
    EXPECT_TRUE(PNManager::getInstance()->AreNotificationsFinished());
}

// The isles' popup (the sea's first lesson) asked for while another popup is
// up waits in the scene's queue, and the notice queue holds its notices for
// it: once the other popup goes, the isles' popup opens first, though notices
// came meanwhile, and they show after it.
TEST_F(NoticeQueueRoadTest, TheIslesPopupWaitingBehindAPopupGoesBeforeTheNoticesQueuedMeanwhile)
{
    constexpr int kIslesPopup = 40;
    VillageScene* village = nullptr;
    ShopPopup* shop = nullptr;
    ASSERT_NO_FATAL_FAILURE(openTheShopInTheFirstVillage(village, shop));
    bool answered = false;
    EXPECT_FALSE(village->TryToAddPopup(kIslesPopup, new MessagePopupData([&answered] { answered = true; }), true));
    ASSERT_TRUE(village->IsPopupTypeQueued(kIslesPopup)) << "it waits behind the shop";
    post(kORVEventCreateWorkerBoughtNotification, new WorkerBoughtData(2, 2130, 0, 0, 0, nullptr));
    post(kORVEventTaxesReady, new ORVEventData<int>(1));
    runFor(1.0);
    EXPECT_TRUE(shown_.empty()) << "the notices wait behind the isles' popup";

    tap(shop->GetCloseButton());
    for (int i = 0; i < 300 && !village->FindPopup(kIslesPopup); ++i)
        frame();
    ASSERT_NE(village->FindPopup(kIslesPopup), nullptr) << "the shop gone, the isles' popup opens: " << noticeState(village);
    EXPECT_FALSE(village->IsPopupTypeQueued(kIslesPopup));
    runFor(1.0);
    EXPECT_TRUE(shown_.empty()) << "no notice over the isles' popup";

    closeLessonPopup(village);
    EXPECT_TRUE(answered) << "its button answered";
    for (int i = 0; i < 600 && shown_.size() < 2; ++i)
        frame();
    runFor(2.5);
    touchAway();
    runFor(2.0);
    EXPECT_EQ(shown_, (std::vector<Shown>{{1000, -1, 0}, {1012, -1, 0}})) << "the notices after it, in their order";
    EXPECT_TRUE(PNManager::getInstance()->AreNotificationsFinished()) << noticeState(village);
}

// A record keeps its challenge's id: a challenge gone by the time its turn
// comes is dropped, and the queue goes on with the next record.
TEST_F(NoticeQueueRoadTest, ARecordWhoseChallengeIsGoneIsDroppedAndTheNextShows)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    const std::vector<ChallengeDefinition*> story = completeActive(ChallengeCategoryStory, village, 1);
    ASSERT_EQ(story.size(), 1u);
    recordNotices();
    village->SetNotificationsEnabled(false);
    post(kORVEventChallengeCompleted, new ORVEventData<int>(story[0]->id));
    // Already claimed in the almanac while the notice waited: nothing is paid twice.
    ASSERT_TRUE(ChallengeManager::getInstance()->ClaimChallenge(story[0]));
    post(kORVEventTaxesReady, new ORVEventData<int>(1));
    const int gold = Profile::getInstance()->Gold;
    village->SetNotificationsEnabled(true);
    runFor(4.0);
    touchAway();
    runFor(2.0);
    ASSERT_EQ(shown_.size(), 2u);
    EXPECT_EQ(shown_[1].kind, 1012) << "the queue went on after the claimed challenge";
    EXPECT_EQ(Profile::getInstance()->Gold, gold) << "a challenge claimed before pays nothing again";
    EXPECT_EQ(emptyQueue_, 1);
}

// A notice queued while the one whose turn came is being made (here a
// challenge completed as the new challenge's notice refreshes the bottom
// bar) waits its turn: one notice at a time, each shown once, the one being
// made first.
TEST_F(NoticeQueueRoadTest, ANoticeQueuedWhileAnotherIsBeingMadeWaitsItsTurn)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    letNoticesPass();
    tapAwayDialogLines();
    PNManager* notices = PNManager::getInstance();
    ASSERT_TRUE(notices->AreNotificationsFinished());
    std::vector<ChallengeDefinition*>* list =
        ChallengeManager::getInstance()->GetChallengeList(ChallengeCategoryStory, village->GetVillageDefinition()->GetId());
    ASSERT_NE(list, nullptr);
    ChallengeDefinition* fresh = nullptr;
    for (ChallengeDefinition* challenge : *list)
        if (challenge && !challenge->completed && !fresh)
            fresh = challenge;
    ASSERT_NE(fresh, nullptr);
    const std::vector<ChallengeDefinition*> done = completeActive(ChallengeCategoryStory, village, 2);
    ASSERT_FALSE(done.empty());
    ChallengeDefinition* completed = done.back() != fresh ? done.back() : done.front();
    ASSERT_NE(completed, fresh);
    fresh->completed = false;
    fresh->State = ChallengeStateActive;
    fresh->CurrentCount = 0;
    recordNotices();
    size_t mostAtOnce = 0;
    listeners_.push_back(runOnEvent(kORVEventNotificationsBeingShown, [&](const ORVEvent*) {
        size_t atOnce = 0;
        for (kiln::Node* child : village->getChildren())
            atOnce += child && child->getTag() == PNManager::GetNotificationTag() ? 1 : 0;
        mostAtOnce = std::max(mostAtOnce, atOnce);
        return false;
    }));
    bool posted = false;
    listeners_.push_back(runOnEvent(kORVEventRefreshBottomMenuBar, [&](const ORVEvent*) {
        if (!posted) {
            posted = true;
            post(kORVEventChallengeCompleted, new ORVEventData<int>(completed->id));
        }
        return false;
    }));
    post(kORVEventNewChallenge, new ORVEventData<int>(fresh->id));
    ASSERT_TRUE(posted) << "the completed challenge came while the new one's notice was made";
    for (int i = 0; i < 900 && !notices->AreNotificationsFinished(); ++i) {
        frame();
        if (i % 120 == 119)
            touchAway();
    }
    EXPECT_EQ(mostAtOnce, 1u) << "one notice at a time";
    ASSERT_EQ(shown_.size(), 2u);
    EXPECT_EQ(shown_[0].kind, 1004);
    EXPECT_EQ(shown_[0].challenge, fresh->id);
    EXPECT_EQ(shown_[1].kind, 1003);
    EXPECT_EQ(shown_[1].challenge, completed->id);
    EXPECT_TRUE(notices->AreNotificationsFinished());
}

// On entry the village collects what was completed while the player was
// away: one mode-1 notice per challenge in the village's order, each claimed
// 0.45 s after it settled; the run ends when the last one has hidden.
TEST_F(NoticeQueueRoadTest, AutocollectionShowsEachCompletedChallengeInTurnThenEndsTheRun)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    PNManager* notices = PNManager::getInstance();
    gametest::EventLog events({kORVEventAutocollectAllVillageChallenges});
    int runsDone = 0;
    // Nothing to collect: the run ends at once and asks for nothing.
    notices->StartChallengeAutocollect([&] { ++runsDone; });
    EXPECT_EQ(runsDone, 1);
    EXPECT_EQ(events.count(kORVEventAutocollectAllVillageChallenges), 0);

    const std::vector<ChallengeDefinition*> story = completeActive(ChallengeCategoryStory, village, 2);
    ASSERT_EQ(story.size(), 2u);
    recordNotices();
    // As the village starts it on each entry.
    notices->StartChallengeAutocollect([&] {
        ++runsDone;
        PNManager::getInstance()->EndChallengeAutocollect();
    });
    EXPECT_EQ(events.count(kORVEventAutocollectAllVillageChallenges), 1);
    frame();
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0], (Shown{1003, story[0]->id, 1}));
    // Claimed 0.45 s after it showed, as it settles; a touch before claims nothing.
    runFor(0.3);
    touchAway();
    EXPECT_EQ(story[0]->State, ChallengeStateCompleted);
    runFor(0.2);
    EXPECT_EQ(story[0]->State, ChallengeStateClaimed);
    EXPECT_EQ(runsDone, 1);
    for (int i = 0; i < 300 && shown_.size() < 2; ++i)
        frame();
    ASSERT_EQ(shown_.size(), 2u);
    EXPECT_EQ(shown_[1], (Shown{1003, story[1]->id, 1}));
    EXPECT_EQ(runsDone, 1) << "the run waits for its last notice";
    runFor(2.0);
    EXPECT_EQ(story[1]->State, ChallengeStateClaimed);
    EXPECT_EQ(runsDone, 2);
    EXPECT_FALSE(notices->IsCollectingChallenges());
    EXPECT_EQ(emptyQueue_, 1) << "the queue goes on after the run and announces its end once";
    EXPECT_TRUE(notices->AreNotificationsFinished());
    EXPECT_EQ(events.count(kORVEventAutocollectAllVillageChallenges), 1);
}

// Outside a run the reward waits 1.6 s for a touch, then is claimed by the
// notice itself; each notice cheers with the next of its three sounds.
TEST_F(NoticeQueueRoadTest, ACompletedChallengesNoticeClaimsItsRewardAfterItsWaitWithItsCheersInTurn)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    const std::vector<ChallengeDefinition*> story = completeActive(ChallengeCategoryStory, village, 2);
    ASSERT_EQ(story.size(), 2u);
    recordNotices();
    const int firstSound = ChallengeNotification::GetSoundIndex();
    post(kORVEventChallengeCompleted, new ORVEventData<int>(story[0]->id));
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(ChallengeNotification::GetSoundIndex(), (firstSound + 1) % 3);
    runFor(1.5);
    EXPECT_EQ(story[0]->State, ChallengeStateCompleted) << "still waiting for a touch";
    runFor(0.2);
    EXPECT_EQ(story[0]->State, ChallengeStateClaimed) << "claimed 1.6 s after it showed";
    runFor(1.0);

    // The next one is claimed by a touch once it has settled.
    post(kORVEventChallengeCompleted, new ORVEventData<int>(story[1]->id));
    ASSERT_EQ(shown_.size(), 2u);
    EXPECT_EQ(ChallengeNotification::GetSoundIndex(), (firstSound + 2) % 3);
    runFor(0.6);
    touchAway();
    EXPECT_EQ(story[1]->State, ChallengeStateClaimed);
    runFor(1.0);
    EXPECT_TRUE(PNManager::getInstance()->AreNotificationsFinished());
}

// A caravan challenge finished in the village is claimed with its reward
// and never again when the notice hides.
TEST_F(NoticeQueueRoadTest, ACaravanChallengeIsClaimedOnce)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    ChallengeDefinition* caravan = nullptr;
    for (const auto& [id, challenge] : ChallengeManager::getInstance()->GetChallengeDefinitions())
        if (challenge->category == ChallengeCategoryCaravan && !caravan)
            caravan = challenge;
    ASSERT_NE(caravan, nullptr);
    caravan->CurrentCount = caravan->targetCount;
    caravan->completed = true;
    caravan->State = ChallengeStateCompleted;
    gametest::EventLog events({kORVEventCaravanChallengeClaimed});
    recordNotices();
    post(kORVEventChallengeCompleted, new ORVEventData<int>(caravan->id));
    ASSERT_EQ(shown_.size(), 1u);
    runFor(3.0);
    EXPECT_EQ(caravan->State, ChallengeStateClaimed);
    EXPECT_EQ(events.count(kORVEventCaravanChallengeClaimed), 1);
    EXPECT_TRUE(PNManager::getInstance()->AreNotificationsFinished());
}

// The herald's notices cannot open without his animation: with the file
// broken (once the game has loaded, the bundle's name for it leads to a
// file that is no animation), each kind of them is dropped when its turn
// comes, and the notice queued behind it shows as if it had not been there.
TEST_F(NoticeQueueRoadTest, AHeraldWithoutHisAnimationIsDroppedAndTheNextNoticeShows)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    letNoticesPass();
    PNManager* notices = PNManager::getInstance();
    ASSERT_TRUE(notices->AreNotificationsFinished());
    recordNotices();
    // The herald's file broken: the bundle's name for it leads to a table,
    // which no animation reads.
    kiln::FileUtils* files = kiln::FileUtils::getInstance();
    struct Mended {
        ~Mended() { kiln::FileUtils::getInstance()->setFilenameLookupDictionary({}); }
    } mended;
    files->setFilenameLookupDictionary({{HeroldNotification::kAnimationFile, kiln::Value("Config/ad_reward.csv")}});
    ASSERT_EQ(SamAnim::SamAnimNode::create(files->fullPathForFilename(HeroldNotification::kAnimationFile)), nullptr)
        << "the herald's animation does not load";

    const struct {
        const char* what;
        std::function<void()> queue;
    } heralds[] = {
        {"the research done", [] { post(kORVEventResearchComplete, new PuzzleResearchedData(9, false)); }},
        {"the taxes of every village", [] { post(kORVEventTaxesReady, new ORVEventData<int>(1)); }},
    };
    for (const auto& herald : heralds) {
        shown_.clear();
        emptyQueue_ = 0;
        int rewardsDismissed = 0;
        village->SetNotificationsEnabled(false);
        herald.queue();
        // An ad's reward, told by a dialog notice behind the herald.
        post(kORVEventDisplayAdRewardDialog, new DisplayAdRewardDialogData(1, 25, 1, [&] { ++rewardsDismissed; }));
        ASSERT_EQ(notices->QueuedKinds().size(), 2u) << herald.what;
        EXPECT_NE(notices->QueuedKinds().front(), PNManager::kAdRewardDialog) << herald.what << " comes first";
        village->SetNotificationsEnabled(true);
        frame();
        EXPECT_EQ(village->getChildByTag(PNManager::GetNotificationTag()),
                  notices->GetCurrentNotification()) << herald.what;
        ASSERT_EQ(shown_.size(), 1u) << herald.what << ": " << noticeState(village);
        EXPECT_EQ(shown_[0].kind, PNManager::kAdRewardDialog) << herald.what << " is not shown";
        tapAwayDialogLines();
        letNoticesPass();
        EXPECT_EQ(rewardsDismissed, 1) << herald.what;
        EXPECT_TRUE(notices->AreNotificationsFinished()) << herald.what << ": " << noticeState(village);
        EXPECT_EQ(emptyQueue_, 1) << herald.what;
    }
}

// A puzzle paid as a reward on the farm is revealed by its popup, which
// holds the notices back and the board's touches while it plays; with the
// reveal's animation broken (its name leads to a table once the game has
// loaded) the popup is not made, and neither the notices nor the board are
// left waiting for it.
TEST_F(NoticeQueueRoadTest, ARevealThatCannotBeMadeHoldsNeitherTheNoticesNorTheBoard)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    BoardScene* board = enterTheFarm(village);
    ASSERT_NE(board, nullptr);
    runFor(2.0);
    closeLessonPopup(board);
    tapAwayDialogLines();
    letNoticesPass();
    ASSERT_EQ(board->GetTopPopup(), nullptr);
    ASSERT_TRUE(board->AreNotificationsEnabled());
    ASSERT_TRUE(board->GetBoard()->IsTouchEnabled());

    kiln::FileUtils* files = kiln::FileUtils::getInstance();
    struct Mended {
        ~Mended() { kiln::FileUtils::getInstance()->setFilenameLookupDictionary({}); }
    } mended;
    files->setFilenameLookupDictionary({{"Animations/puzzle_appear_2.sam", kiln::Value("Config/ad_reward.csv")}});
    ASSERT_EQ(SamAnim::SamAnimNode::create(files->fullPathForFilename("Animations/puzzle_appear_2.sam")), nullptr);
    Profile::getInstance()->ShowPuzzleDiscoveryPopup(9);
    runFor(0.5);
    EXPECT_EQ(board->FindPopup(16), nullptr) << "no reveal without its animation";
    EXPECT_FALSE(board->IsPopupTypeQueued(16)) << "nor one waiting";
    EXPECT_TRUE(board->GetBoard()->IsTouchEnabled()) << "the board takes touches";
    EXPECT_TRUE(board->AreNotificationsEnabled()) << "the notices are not held back";

    recordNotices();
    int rewardsDismissed = 0;
    post(kORVEventDisplayAdRewardDialog, new DisplayAdRewardDialogData(1, 25, 1, [&] { ++rewardsDismissed; }));
    runFor(0.5);
    ASSERT_EQ(shown_.size(), 1u) << noticeState(board);
    EXPECT_EQ(shown_[0].kind, PNManager::kAdRewardDialog);
    tapAwayDialogLines();
    letNoticesPass();
    EXPECT_EQ(rewardsDismissed, 1);
}

} // namespace
