// The tutorial's scripts of the almanac and the village's features.
#include "Tutorial/TutorialScriptSteps.h"

#include <algorithm>
#include <memory>

#include "Almanac/Almanac.h"
#include "Almanac/AlmanacMode.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/TimeFlowBar.h"
#include "Challenges/AchievementManager.h"
#include "Challenges/ChallengeManager.h"
#include "Data/AchievementDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/DialogDefinition.h"
#include "Data/InAppDefinition.h"
#include "Data/PuzzleDefinition.h"
#include "Data/PuzzleGroup.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventType.h"
#include "Kingdom/CoatOfArmsPopup.h"
#include "Notifications/PNManager.h"
#include "Profile/Profile.h"
#include "Scenes/MWScene.h"
#include "Scenes/SpecialOfferPopupData.h"
#include "Server/ServerDataManager.h"
#include "Social/LeaderboardPopup.h"
#include "Social/SocialManager.h"
#include "Tutorial/TutorialManager.h"
#include "UI/BottomMenuBar.h"
#include "UI/MWPopup.h"
#include "UI/TooltipsManager.h"
#include "UI/TopBar.h"
#include "Village/VillageScene.h"
#include "Village/WalkerLaborOffice.h"
#include "kiln/base/Log.h"

namespace {

using namespace TutorialScripts;

constexpr int kFeatureOwnAlmanac = 17;
constexpr int kFeatureFriendAlmanac = 18;
constexpr int kFeatureLeaderboardPopup = 31;
constexpr int kFeatureNewRoyalQuestPopup = 33;
constexpr int kFeatureLevelUpPopup = 6;
constexpr int kFeatureConfirmationPopup = 20;
constexpr int kFeatureSpecialOfferPopup = 38;
constexpr int kFeatureXPBoostCategory = 12;

MWPopup* featurePopupOf(const ORVEvent* event)
{
    const auto* data = event ? event->GetDataAs<ORVEventData<MWPopup*>>() : nullptr;
    return data ? data->GetValue() : nullptr;
}

bool featureIsPopup(const ORVEvent* event, int type)
{
    MWPopup* popup = featurePopupOf(event);
    return popup && popup->GetPopupType() == type;
}

// The player's own almanac when it is the scene's top popup.
Almanac* featureTopAlmanac(MWScene* scene)
{
    auto* almanac = scene ? dynamic_cast<Almanac*>(scene->GetTopPopup()) : nullptr;
    return almanac && almanac->GetPopupType() == kFeatureOwnAlmanac ? almanac : nullptr;
}

// The player's own almanac when the scene holds it.
Almanac* featureOpenAlmanac(MWScene* scene)
{
    return scene ? dynamic_cast<Almanac*>(scene->FindPopup(kFeatureOwnAlmanac)) : nullptr;
}

void featureRemoveAlmanacPointer()
{
    if (Almanac* almanac = featureOpenAlmanac(StepsRunningScene()))
        almanac->RemoveTutorialPointer();
}

void featureRemoveLatestBarFinger()
{
    if (BottomMenuBar* bar = BottomMenuBar::GetCurrent())
        bar->RemoveFinger();
}

// The scripts that lock every touch but the almanac's button start only
// when the book, opened now, has the tab they lead to.
bool featureCanForceAlmanac(MWScene* scene, AlmanacMode mode)
{
    BottomMenuBar* bar = scene ? scene->GetBottomMenuBar() : nullptr;
    if (!bar || !bar->GetAlmanacButton())
        return false;
    if (!Almanac::IsOwnTabReachable(mode)) {
        kiln::log("TutorialManager. The almanac's tab %d cannot be reached; no finger on the book", mode);
        return false;
    }
    return true;
}

// Forces the click on the scene's almanac button; the scene's change takes
// the finger and the touch barrier away with the script's waits. The scene
// is still alive when it announces its change.
void featureForceAlmanac(TutorialManager& manager, MWScene* scene)
{
    BottomMenuBar* bar = scene ? scene->GetBottomMenuBar() : nullptr;
    if (!bar)
        return;
    manager.SetSceneChangeCleanup([scene] {
        if (BottomMenuBar* sceneBar = scene->GetBottomMenuBar())
            sceneBar->RemoveFinger();
    });
    bar->ForceClickingOnAlmanac();
}

// ---- First badge and first achievement

bool featureRewardWaits(const AchievementDefinition* entry)
{
    return entry && entry->IsDone && !entry->RewardTaken;
}

int featureFirstBadgeToCollect()
{
    AchievementManager* achievements = AchievementManager::getInstance();
    if (achievements)
        for (AchievementDefinition* badge : achievements->GetAllBadges())
            if (featureRewardWaits(badge))
                return badge->id;
    return -1;
}

int featureFirstAchievementToCollect()
{
    AchievementManager* achievements = AchievementManager::getInstance();
    if (achievements)
        for (const auto& [id, entry] : achievements->GetAchievements())
            if (entry && !entry->badge && featureRewardWaits(entry))
                return id;
    return -1;
}

// Whether the player has taken a reward of the kind (badges or the other
// achievements) already.
bool featureRewardTaken(bool badges)
{
    AchievementManager* achievements = AchievementManager::getInstance();
    if (!achievements)
        return false;
    const auto taken = [](const AchievementDefinition* entry) { return entry && entry->IsDone && entry->RewardTaken; };
    if (badges) {
        const std::vector<AchievementDefinition*> all = achievements->GetAllBadges();
        return std::any_of(all.begin(), all.end(), taken);
    }
    for (const auto& [id, entry] : achievements->GetAchievements())
        if (entry && !entry->badge && taken(entry))
            return true;
    return false;
}

struct FeatureRewardLesson {
    int type;
    int dialog;
    AlmanacMode mode;
    int rewardEvent;
    void (Almanac::*point)(int);
    int (*firstToCollect)(); // the first reward of the lesson's kind that waits
};

Result featurePlayRewardLesson(TutorialManager& manager, MWScene* scene, const FeatureRewardLesson& lesson)
{
    const int target = lesson.firstToCollect();
    // Current when the game ended (or the scene was left) with the reward
    // taken and its event never heard: what the lesson teaches is done, and
    // with no reward left to point at it would wait in the queue for ever.
    if (target < 0 && manager.GetResumingTutorial() == lesson.type && featureRewardTaken(lesson.type == 19)) {
        kiln::log("TutorialManager. Tutorial %d resumed with its reward already taken; it is over", lesson.type);
        return Result::Completed;
    }
    DialogDefinition* dialog = StepsDialog(lesson.dialog);
    if (target < 0 || !dialog || !featureCanForceAlmanac(scene, lesson.mode))
        return Result::Declined;
    const auto then = [lesson, target] {
        TutorialManager* owner = TutorialManager::getInstance();
        MWScene* running = StepsRunningScene();
        if (!owner || owner->GetCurrentTutorial() != lesson.type || !running)
            return;
        // The line may have waited behind a notice while the player took
        // the reward in the book himself (its event heard by no one): the
        // lesson points at another that waits, or, with none left, is over
        // (locking the bar for a reward that is gone would leave him only
        // the book).
        AchievementManager* achievements = AchievementManager::getInstance();
        int pointAt = target;
        if (!featureRewardWaits(achievements ? achievements->GetAchievementDefinition(target) : nullptr)) {
            pointAt = lesson.firstToCollect();
            if (pointAt < 0) {
                kiln::log("TutorialManager. Tutorial %d: its reward was taken while its line waited; it is over",
                          lesson.type);
                StepsFinish(lesson.type)();
                return;
            }
        }
        ORVEventListenerFunctional* opened = StepsWait(*owner, kORVEventAlmanacOpened, [lesson, pointAt](const ORVEvent*) {
            if (Almanac* almanac = featureTopAlmanac(StepsRunningScene()))
                (almanac->*lesson.point)(pointAt);
            return false;
        });
        StepsWait(*owner, lesson.rewardEvent, [lesson, opened](const ORVEvent*) {
            if (Almanac* almanac = featureTopAlmanac(StepsRunningScene()))
                almanac->RemoveTutorialPointer();
            featureRemoveLatestBarFinger();
            if (TutorialManager* current = TutorialManager::getInstance())
                current->DropScriptListener(opened);
            StepsFinish(lesson.type)();
            return true;
        });
        featureForceAlmanac(*owner, running);
    };
    return manager.displayDialog(dialog, -1, true, then, {}) ? Result::Started : Result::Declined;
}

bool featureFewMovesLeft(MWScene* scene)
{
    BoardScene* board = StepsBoard(scene);
    return board && board->GetTimeFlowBar() && board->GetTimeFlowBar()->GetMovesLeft() < 2;
}

Result featureFirstBadge(TutorialManager& manager, MWScene* scene)
{
    if (!scene || !scene->GetBottomMenuBar() || featureFewMovesLeft(scene))
        return Result::Declined;
    return featurePlayRewardLesson(
        manager, scene,
        {19, 120, kAlmanacModeBadges, kORVEventBadgeRewardCollected, &Almanac::TutorialPointAtBadge,
         &featureFirstBadgeToCollect});
}

Result featureFirstAchievement(TutorialManager& manager, MWScene* scene)
{
    if (!scene || !scene->GetBottomMenuBar())
        return Result::Declined;
    // The lesson locks every touch but the almanac's button: on a board it
    // would stop the player's game (a new player's first farm completes an
    // achievement before its own lesson). It waits in the queue for the next
    // village or kingdom.
    if (StepsBoard(scene)) {
        kiln::log("TutorialManager. The first achievement's lesson waits until the player leaves the board");
        return Result::Declined;
    }
    return featurePlayRewardLesson(
        manager, scene,
        {20, 117, kAlmanacModeAchievements, kORVEventAchievementRewardCollected, &Almanac::TutorialPointAtAchievement,
         &featureFirstAchievementToCollect});
}

// ---- The puzzlepedia: researching and activating

// The first unlocked puzzle, in id order, that can be researched and is in
// this research state.
int featureFirstPuzzleInResearchState(int state, bool skipActive = false)
{
    const Profile* profile = Profile::getInstance();
    DefinitionsManager* store = DefinitionsManager::getInstance();
    if (!profile || !store)
        return -1;
    for (int id : profile->UnlockedPuzzles) {
        const PuzzleDefinition* puzzle = store->GetPuzzleDefinition(id);
        if (!puzzle || !puzzle->IsResearchable() || profile->GetPuzzleResearchState(id) != state)
            continue;
        const PuzzleGroup* group = skipActive ? store->GetPuzzleGroupOfPuzzle(id) : nullptr;
        if (group && group->GetActivePuzzle() == id)
            continue;
        return id;
    }
    return -1;
}

int featureSelectedPuzzle(const ORVEvent* event)
{
    const auto* data = event ? event->GetDataAs<ORVEventData<PuzzleDefinition*>>() : nullptr;
    return data && data->GetValue() ? data->GetValue()->id : -1;
}

Result featureUnresearchedPuzzle(TutorialManager& manager, MWScene* scene)
{
    constexpr int type = 21;
    constexpr int dialogId = 118;
    Almanac* almanac = featureTopAlmanac(scene);
    const int target = featureFirstPuzzleInResearchState(0);
    // A missing dialog would leave the lesson current for ever: it does not
    // start at all.
    if (!almanac || !(StepsBoard(scene) || dynamic_cast<VillageScene*>(scene)) || target < 0 ||
        !StepsDialog(dialogId) || !featureCanForceAlmanac(scene, kAlmanacModePuzzlepedia))
        return Result::Declined;
    featureForceAlmanac(manager, scene);
    almanac->TutorialPointAtPuzzle(target);
    ORVEventListenerFunctional* opened = StepsWait(manager, kORVEventAlmanacOpened, [target](const ORVEvent*) {
        if (Almanac* book = featureOpenAlmanac(StepsRunningScene()))
            book->TutorialPointAtPuzzle(target);
        return false;
    });
    StepsWait(manager, kORVEventPuzzlepediaSelect, [target, opened](const ORVEvent* event) {
        TutorialManager* owner = TutorialManager::getInstance();
        DialogDefinition* dialog = StepsDialog(dialogId);
        if (!owner || featureSelectedPuzzle(event) != target || !dialog)
            return false;
        return owner->displayDialog(dialog, -1, true,
                                    [opened] {
                                        if (TutorialManager* current = TutorialManager::getInstance())
                                            current->DropScriptListener(opened);
                                        featureRemoveAlmanacPointer();
                                        featureRemoveLatestBarFinger();
                                        StepsFinish(type)();
                                    },
                                    {});
    });
    return Result::Started;
}

Result featureActivatePuzzle(TutorialManager& manager, MWScene* scene)
{
    constexpr int type = 22;
    constexpr int dialogId = 119;
    // A piece already its group's active one has its box checked and
    // locked: a lesson on it could never end, and would force the book open
    // for ever.
    const int target = featureFirstPuzzleInResearchState(1, true);
    if (!dynamic_cast<VillageScene*>(scene) || target < 0 || !featureCanForceAlmanac(scene, kAlmanacModePuzzlepedia))
        return Result::Declined;
    featureForceAlmanac(manager, scene);
    const int seenBefore = manager.GetDialogDisplayedCount(dialogId, 0);
    ORVEventListenerFunctional* opened = StepsWait(manager, kORVEventAlmanacOpened, [target, seenBefore](const ORVEvent*) {
        TutorialManager* owner = TutorialManager::getInstance();
        Almanac* almanac = featureOpenAlmanac(StepsRunningScene());
        if (!owner || !almanac)
            return false;
        if (owner->GetDialogDisplayedCount(dialogId, 0) == seenBefore)
            almanac->TutorialPointAtPuzzle(target);
        else
            almanac->TutorialPointAtPuzzleActivation(target);
        return false;
    });
    // The wait stays until the activation ends the lesson (which drops it);
    // once the lines are queued it asks no more.
    auto asked = std::make_shared<bool>(false);
    ORVEventListenerFunctional* selected = StepsWait(manager, kORVEventPuzzlepediaSelect, [target, asked](const ORVEvent* event) {
        TutorialManager* owner = TutorialManager::getInstance();
        DialogDefinition* dialog = featureSelectedPuzzle(event) == target && !*asked ? StepsDialog(dialogId) : nullptr;
        if (!owner || !dialog)
            return false;
        *asked = owner->displayDialog(dialog, -1, true,
                                    [target] {
                                        if (Almanac* almanac = featureOpenAlmanac(StepsRunningScene())) {
                                            almanac->RemoveTutorialPointer();
                                            almanac->TutorialPointAtPuzzleActivation(target);
                                        }
                                    },
                                    {});
        return false;
    });
    StepsWait(manager, kORVEventActivePuzzleChanged, [opened, selected](const ORVEvent*) {
        if (TutorialManager* owner = TutorialManager::getInstance()) {
            owner->DropScriptListener(opened);
            owner->DropScriptListener(selected);
        }
        featureRemoveAlmanacPointer();
        featureRemoveLatestBarFinger();
        StepsFinish(type)();
        return true;
    });
    if (Almanac* almanac = featureTopAlmanac(scene))
        almanac->TutorialPointAtPuzzle(target);
    return Result::Started;
}

// ---- Village challenges: the way to the story challenges

void featureChallengesLearnt()
{
    constexpr int type = 42;
    if (auto* village = dynamic_cast<VillageScene*>(StepsRunningScene()))
        if (WalkerLaborOffice* office = village->GetLaborOffice())
            office->setChallengeDisplayEnabled(true);
    StepsFinish(type)();
}

// The book's lines, then the way into the book once the notices are done.
bool featureSayTheChallengesLines(TutorialManager& manager, MWScene* scene)
{
    constexpr int type = 42;
    DialogDefinition* dialog = StepsDialog(3);
    if (!dialog)
        return false;
    const auto next = [scene] {
        TutorialManager* owner = TutorialManager::getInstance();
        const PNManager* notices = PNManager::getInstance();
        // The notices moved on to another scene: the lesson waits for the
        // next resume.
        if (!owner || owner->GetCurrentTutorial() != type || !notices || notices->GetCurrentScene() != scene)
            return;
        ORVEventListenerFunctional* opened = StepsWait(*owner, kORVEventAlmanacOpened, [](const ORVEvent*) {
            if (Almanac* almanac = featureTopAlmanac(StepsRunningScene()))
                almanac->TutorialPointAtStoryChallenges();
            return false;
        });
        StepsWait(*owner, kORVEventAlmanacModeChanged, [opened](const ORVEvent* event) {
            const auto* data = event ? event->GetDataAs<ORVEventData<AlmanacMode>>() : nullptr;
            TutorialManager* current = TutorialManager::getInstance();
            if (!current || !data || data->GetValue() != kAlmanacModeChallenges)
                return false;
            current->DropScriptListener(opened);
            featureRemoveAlmanacPointer();
            featureRemoveLatestBarFinger();
            // Without its closing line the lesson still ends: the quest
            // bubble must not stay off for good.
            DialogDefinition* closing = StepsDialog(140);
            if (!closing || !current->displayDialog(closing, -1, true, featureChallengesLearnt, {}))
                featureChallengesLearnt();
            return true;
        });
        featureForceAlmanac(*owner, scene);
    };
    return manager.displayDialog(dialog, -1, true, [next] { RunWhenNotificationsFinish(next); }, {});
}

Result featureVillageChallenges(TutorialManager& manager, MWScene* scene)
{
    constexpr int type = 42;
    // The lesson leads to the village's book: on a board (or anywhere but a
    // village) it would lock the player's touches to a book that is not the
    // village's; it waits in the queue for the village.
    if (!dynamic_cast<VillageScene*>(scene) || !StepsDialog(3) ||
        !featureCanForceAlmanac(scene, kAlmanacModeChallenges))
        return Result::Declined;
    // A popup in front (the shop the player opened, the fields' entrance):
    // the lines point at the bar's book, so they wait until it is gone. A
    // popup only waiting in the scene's queue covers nothing (and may wait
    // long): it holds nothing back.
    if (!scene->HasOpenPopups())
        return featureSayTheChallengesLines(manager, scene) ? Result::Started : Result::Declined;
    StepsWait(manager, kORVEventPopupDestroyed, [scene](const ORVEvent*) {
        TutorialManager* owner = TutorialManager::getInstance();
        if (!owner || owner->GetCurrentTutorial() != type || StepsRunningScene() != scene || scene->HasOpenPopups())
            return false;
        if (!featureSayTheChallengesLines(*owner, scene))
            StepsCancel(type)();
        return true;
    });
    return Result::Started;
}

// ---- The social book: leaderboards and royal quests

LeaderboardPopup* featureLeaderboardOn(MWScene* scene, int tab)
{
    auto* popup = scene ? dynamic_cast<LeaderboardPopup*>(scene->FindPopup(kFeatureLeaderboardPopup)) : nullptr;
    return popup && popup->GetCurrentTab() == tab ? popup : nullptr;
}

LeaderboardPopup* featureRunningLeaderboard()
{
    return dynamic_cast<LeaderboardPopup*>(MWScene::FindPopupInRunningScene(kFeatureLeaderboardPopup));
}

bool featureServerFeaturesOn()
{
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    return store && store->serverFeaturesEnabled;
}

bool featureSocialVillage(MWScene* scene)
{
    return dynamic_cast<VillageScene*>(scene) && SocialManager::isAnySocialFrameworkAvailable();
}

Result featureLeaderboardFriends(TutorialManager& manager, MWScene* scene)
{
    constexpr int type = 38;
    ServerDataManager* server = ServerDataManager::exists() ? ServerDataManager::getInstance() : nullptr;
    DialogDefinition* dialog = StepsDialog(129);
    if (!featureSocialVillage(scene) || !featureLeaderboardOn(scene, 1) || !featureServerFeaturesOn() || !server ||
        server->getLeaderboardData(false).empty() || !dialog)
        return Result::Declined;
    const auto then = [] {
        if (LeaderboardPopup* popup = featureRunningLeaderboard())
            popup->StartLeaderboardTutorial();
        StepsFinish(type)();
    };
    if (!manager.displayDialog(dialog, -1, true, then, {}))
        return Result::Declined;
    StepsWait(manager, kORVEventPopupWillOpen, [](const ORVEvent* event) {
        if (featureIsPopup(event, kFeatureFriendAlmanac))
            if (LeaderboardPopup* popup = featureRunningLeaderboard())
                popup->StopTutorial();
        return false;
    });
    return Result::Started;
}

Result featureLeaderboardRoyalQuest(TutorialManager& manager, MWScene* scene)
{
    constexpr int type = 39;
    const ChallengeManager* challenges = ChallengeManager::getInstance();
    DialogDefinition* dialog = StepsDialog(130);
    if (!featureSocialVillage(scene) || !challenges || challenges->GetRoyalQuestsUserID().empty() ||
        !featureLeaderboardOn(scene, 0) || !dialog)
        return Result::Declined;
    const auto then = [] {
        LeaderboardPopup* popup = featureRunningLeaderboard();
        TutorialManager* owner = TutorialManager::getInstance();
        // The book was closed during the lines: the lesson comes back when
        // the player enters the quests again.
        if (!popup || !owner) {
            StepsCancel(type)();
            return;
        }
        popup->StartRoyalQuestsTutorial();
        StepsFinish(type)();
        StepsWait(*owner, kORVEventPopupWillOpen, [](const ORVEvent* event) {
            if (!featureIsPopup(event, kFeatureNewRoyalQuestPopup))
                return false;
            if (LeaderboardPopup* book = featureRunningLeaderboard())
                book->StopTutorial();
            return true;
        });
    };
    return manager.displayDialog(dialog, -1, true, then, {}) ? Result::Started : Result::Declined;
}

// ---- The coat of arms

// The coat-of-arms lesson's waits listen while the player stays in the
// scene; they are added once per scene however often the lesson is asked
// for (the book asks each time it opens).
bool gFeatureCoatListening = false;

struct FeatureCoatListening {
    FeatureCoatListening() { gFeatureCoatListening = true; }
    ~FeatureCoatListening() { gFeatureCoatListening = false; }
};

bool featureCoatLessonApplies()
{
    constexpr int type = 45;
    const TutorialManager* owner = TutorialManager::getInstance();
    return owner && !owner->wasTutorialPlayed(type) && dynamic_cast<VillageScene*>(StepsRunningScene()) &&
        StepsVillageId(StepsRunningScene()) == 2;
}

void featurePointAtRandomCoat()
{
    if (auto* coat = dynamic_cast<CoatOfArmsPopup*>(MWScene::FindPopupInRunningScene(CoatOfArmsPopup::kPopupType)))
        coat->ShowRandomButtonHint();
}

void featureListenForCoat(TutorialManager& manager)
{
    if (gFeatureCoatListening)
        return;
    auto listening = std::make_shared<FeatureCoatListening>();
    StepsWait(manager, kORVEventPopupOpened, [listening](const ORVEvent* event) {
        TutorialManager* owner = TutorialManager::getInstance();
        if (!owner || !featureCoatLessonApplies() || !dynamic_cast<CoatOfArmsPopup*>(featurePopupOf(event)))
            return false;
        if (DialogDefinition* dialog = StepsDialog(165))
            owner->displayDialog(dialog, -1, false, featurePointAtRandomCoat, featurePointAtRandomCoat);
        else
            featurePointAtRandomCoat();
        featureRemoveAlmanacPointer();
        return false;
    });
    StepsWait(manager, kORVEventPopupClosed, [listening](const ORVEvent* event) {
        auto* coat = dynamic_cast<CoatOfArmsPopup*>(featurePopupOf(event));
        if (!coat || !featureCoatLessonApplies())
            return false;
        if (Almanac* almanac = featureOpenAlmanac(StepsRunningScene()))
            almanac->TutorialPointAtCoatOfArms();
        coat->HideRandomButtonHint();
        return false;
    });
    StepsWait(manager, kORVEventChangedCoatOfArms, [listening](const ORVEvent*) {
        if (!featureCoatLessonApplies())
            return false;
        featureRemoveAlmanacPointer();
        if (auto* coat = dynamic_cast<CoatOfArmsPopup*>(MWScene::FindPopupInRunningScene(CoatOfArmsPopup::kPopupType)))
            coat->HideRandomButtonHint();
        // The coat painted is the lesson done, also while it only waits in
        // the queue (declined, or behind another lesson): it counts as
        // played and leaves the queue, so its line and fingers stop. Never
        // ends another lesson that happens to be current.
        if (TutorialManager* owner = TutorialManager::getInstance())
            owner->finishWaitingTutorial(45);
        return false;
    });
}

Result featureCoatOfArms(TutorialManager& manager, MWScene* scene)
{
    constexpr int leaderboardsEntered = 37;
    Almanac* almanac = featureTopAlmanac(scene);
    const bool starts = manager.wasTutorialPlayed(leaderboardsEntered) && dynamic_cast<VillageScene*>(scene) &&
        StepsVillageId(scene) == 2 && almanac;
    if (starts)
        almanac->TutorialPointAtCoatOfArms();
    featureListenForCoat(manager);
    return starts ? Result::Started : Result::Declined;
}

// ---- First influence

bool featureHidesInfluenceFinger(const MWPopup* popup)
{
    const int type = popup ? popup->GetPopupType() : -1;
    return type == kFeatureLevelUpPopup || type == kFeatureConfirmationPopup || type == kFeatureSpecialOfferPopup;
}

void featureEndInfluenceLesson()
{
    if (TopBar* bar = TopBar::GetCurrent())
        bar->RemoveInfluenceFinger();
    StepsFinish(46)();
}

Result featureFirstInfluence(TutorialManager& manager, MWScene* scene)
{
    constexpr int type = 46;
    TopBar* bar = TopBar::GetCurrent();
    kiln::Node* influence = bar ? bar->GetInfluenceGroup() : nullptr;
    TooltipsManager* tooltips = TooltipsManager::getExistingInstance();
    if (!dynamic_cast<VillageScene*>(scene) || !influence || !influence->isVisible() || !tooltips ||
        !tooltips->HasTooltip(1))
        return Result::Declined;
    bar->PointAtInfluence();
    if (scene->FindPopup(kFeatureLevelUpPopup) || scene->IsPopupTypeQueued(kFeatureLevelUpPopup))
        bar->HideInfluenceFinger();
    ORVEventListenerFunctional* willHide = StepsWait(manager, kORVEventPopupWillHide, [](const ORVEvent* event) {
        TopBar* current = TopBar::GetCurrent();
        if (current && current->HasInfluenceFinger() && featureHidesInfluenceFinger(featurePopupOf(event)))
            current->ShowInfluenceFinger();
        return false;
    });
    // Each of the two ends drops the other's wait.
    auto popupWait = std::make_shared<ORVEventListenerFunctional*>(nullptr);
    ORVEventListenerFunctional* tooltip =
        StepsWait(manager, kORVEventTooltipShowed, [willHide, popupWait](const ORVEvent* event) {
            const auto* data = event ? event->GetDataAs<ORVEventData<int>>() : nullptr;
            if (!data || data->GetValue() != 1 || !TopBar::GetCurrent())
                return false;
            if (TutorialManager* owner = TutorialManager::getInstance()) {
                owner->DropScriptListener(willHide);
                owner->DropScriptListener(*popupWait);
            }
            featureEndInfluenceLesson();
            return true;
        });
    *popupWait = StepsWait(manager, kORVEventPopupWillOpen, [tooltip, willHide](const ORVEvent* event) {
        TopBar* current = TopBar::GetCurrent();
        MWPopup* popup = featurePopupOf(event);
        if (!current || !current->HasInfluenceFinger() || !popup)
            return false;
        if (featureHidesInfluenceFinger(popup)) {
            current->HideInfluenceFinger();
            return false;
        }
        if (TutorialManager* owner = TutorialManager::getInstance()) {
            owner->DropScriptListener(tooltip);
            owner->DropScriptListener(willHide);
        }
        featureEndInfluenceLesson();
        return true;
    });
    manager.SetSceneChangeCleanup(StepsFinish(type));
    return Result::Started;
}

// ---- The experience-boost offer

InAppDefinition* featureFirstXPBoostProduct()
{
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    if (store)
        for (const auto& [id, product] : store->GetInApps())
            if (product && product->category == kFeatureXPBoostCategory)
                return product.get();
    return nullptr;
}

Result featureXPBoostOffer(TutorialManager& manager, MWScene* scene)
{
    constexpr int type = 59;
    auto* village = dynamic_cast<VillageScene*>(scene);
    VillageDefinition* definition = village ? village->GetVillageDefinition() : nullptr;
    DialogDefinition* dialog = StepsDialog(241);
    // Without the product there is nothing to offer: the lesson would wait
    // for a popup that never comes.
    if (!definition || definition->GetId() <= 1 || !definition->HasLevelLockedBuilding() || !dialog ||
        !featureFirstXPBoostProduct())
        return Result::Declined;
    const auto then = [] {
        MWScene* running = StepsRunningScene();
        InAppDefinition* product = featureFirstXPBoostProduct();
        TutorialManager* owner = TutorialManager::getInstance();
        if (!owner || owner->GetCurrentTutorial() != type)
            return;
        if (!running || !product) {
            StepsCancel(type)();
            return;
        }
        StepsWait(*owner, kORVEventPopupClosed, [](const ORVEvent* event) {
            if (!featureIsPopup(event, kFeatureSpecialOfferPopup))
                return false;
            StepsFinish(type)();
            return true;
        });
        // The offer keeps its close button: an offer that only a payment
        // closes would hold the village until the player pays.
        running->TryToAddPopup(kFeatureSpecialOfferPopup, new SpecialOfferPopupData(product, false), true);
    };
    return manager.displayDialog(dialog, -1, true, then, {}) ? Result::Started : Result::Declined;
}

} // namespace

namespace TutorialScripts {

const std::vector<Script>& FeatureScripts()
{
    static const std::vector<Script> scripts = {
        {19, featureFirstBadge, {120}},
        {20, featureFirstAchievement, {117}},
        {21, featureUnresearchedPuzzle, {118}},
        {22, featureActivatePuzzle, {119}},
        {38, featureLeaderboardFriends, {129}},
        {39, featureLeaderboardRoyalQuest, {130}},
        {42, featureVillageChallenges, {3, 140}},
        {45, featureCoatOfArms, {165}},
        {46, featureFirstInfluence, {}},
        {59, featureXPBoostOffer, {241}},
    };
    return scripts;
}

} // namespace TutorialScripts
