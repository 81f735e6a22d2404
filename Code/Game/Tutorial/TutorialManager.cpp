/*
 * Decides which tutorial runs, which ones wait and which are over, and keeps that state in the
 * save. Game events reach HandleEvent, which turns them into requests; a request either starts a
 * script through playTutorial or joins mvTutorialQueue. One tutorial is current at a time, and its
 * end in endCurrent saves the state and offers the queue again. Nothing starts until
 * resumeTutorials has been called for a scene, and a scene change closes that gate again while
 * leaving the current tutorial to be restarted. Dialog lines go to PNManager, and the hidden
 * notice comes back as an event that counts the line and may lead to the next lesson.
 */
#include "Tutorial/TutorialManager.h"

#include <algorithm>

#include <rapidjson/document.h>

#include "Ads/FuseboxxHelper.h"
#include "Ads/FuseboxxVariableData.h"
#include "Data/AchievementDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/DialogDefinition.h"
#include "Data/EntityDefinition.h"
#include "Data/PuzzleDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventListenerFunctional.h"
#include "Events/ORVEventType.h"
#include "Helpers/JsonHelpers.h"
#include "Notifications/ChallengeNotification.h"
#include "Notifications/DialogNotification.h"
#include "Notifications/PNManager.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Save/SaveGlobals.h"
#include "Scenes/MWScene.h"
#include "Time/TimeManager.h"
#include "Tutorial/TutorialScripts.h"
#include "Tutorial/TutorialType.h"
#include "UI/MWPopup.h"
#include "Village/VillageScene.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/base/JsonText.h"
#include "kiln/base/Log.h"

namespace {

// Null before create and after destroy. Callbacks that may outlive the manager look it up again
// through getInstance instead of keeping a pointer.
TutorialManager* gTutorialManager = nullptr;

// The village scene's child that shows the leaderboard building.
constexpr int kTutorialLeaderboardPopupType = 31;

// Null when there is no director, no running scene, or a running scene that is not an MWScene.
MWScene* tutorialRunningScene()
{
    kiln::Director* director = kiln::Director::getInstance();
    return director ? dynamic_cast<MWScene*>(director->getRunningScene()) : nullptr;
}

// -1 stands for no scene or no village, so it never equals the village 1 that canPlayTutorial asks
// for.
int tutorialVillageId(MWScene* scene)
{
    VillageDefinition* village = scene ? scene->GetVillageDefinition() : nullptr;
    return village ? village->GetId() : -1;
}

bool tutorialIsInt(const rapidjson::Value& value)
{
    return value.IsInt();
}

} // namespace

TutorialManager* TutorialManager::getInstance()
{
    return gTutorialManager;
}

void TutorialManager::create()
{
    if (!gTutorialManager)
        gTutorialManager = new TutorialManager();
}

void TutorialManager::destroy()
{
    delete gTutorialManager;
    gTutorialManager = nullptr;
}

// The saved state is read before the manager listens to events, so the first event is already
// judged against the stored play counts and queue.
TutorialManager::TutorialManager()
{
    Load();
    RegisterEventTypes();
}

TutorialManager::~TutorialManager()
{
    // Listeners are taken off the dispatcher before they are deleted; the other order would leave
    // it holding dead pointers. The manager itself goes last.
    RemoveScriptListeners();
    for (const auto& [type, listener] : mLastingListeners) {
        removeEventListenerFromAllTypes(listener);
        delete listener;
    }
    mLastingListeners.clear();
    removeEventListenerFromAllTypes(this);
}

// The list has to match the cases of HandleEvent: a new case there stays silent until its type is
// added here.
void TutorialManager::RegisterEventTypes()
{
    for (int type : {kORVEventDisplayDialog, kORVEventChallengeCompleted, kORVEventNotificationHidden,
                     kORVEventSceneChanging, kORVEventBuildModeEnded, kORVEventAchievementOrBadgeChanged,
                     kORVEventResearchStatusChanged, kORVEventPuzzleWasUnlocked, kORVEventPopupOpened,
                     kORVEventEnteredRoyalQuestsTab, kORVEventVillageSpoilerShown})
        addEventListener(this, type);
}

std::string TutorialManager::getTutorialName(int type)
{
    return TutorialTypeName(type);
}

// Looks up with find rather than the index operator, so asking about an unplayed type adds no zero
// entry to the map that ToJson writes out.
int TutorialManager::GetPlayCount(int type) const
{
    const auto it = mmTutorialPlaysCounts.find(type);
    return it == mmTutorialPlaysCounts.end() ? 0 : it->second;
}

bool TutorialManager::wasTutorialPlayed(int type) const
{
    return GetPlayCount(type) > 0;
}

int TutorialManager::GetDialogDisplayedCount(int dialogId, int section) const
{
    const auto it = mmDialogDisplayedCounts.find({dialogId, section});
    return it == mmDialogDisplayedCounts.end() ? 0 : it->second;
}

// True from the moment displayDialog queues the line until its notice is hidden or dropped.
bool TutorialManager::IsDialogSectionQueued(int dialogId, int section) const
{
    return msQueuedDialogSections.count({dialogId, section}) != 0;
}

// Refuses while another tutorial is current or starting, and for a type already played. Types up
// to 8 also need village 1: type 7 asked for in village 2 is refused, while type 9 passes there.
bool TutorialManager::canPlayTutorial(MWScene* scene, int type) const
{
    // While a script is being started nothing is current yet, but a request
    // it causes (an achievement its save completes, a line it shows) must
    // wait: started now, it would be overwritten by the script being started.
    if (meCurrentTutorial != kNoTutorial || mbStartingScript || wasTutorialPlayed(type))
        return false;
    // The first steps of the game only ever start in the first village.
    return type > 8 || tutorialVillageId(scene) == 1;
}

// Returns true when the script started or completed at once. On false nothing became current, and
// it is up to the caller to queue the type.
bool TutorialManager::playTutorial(MWScene* scene, int type)
{
    const int villageId = tutorialVillageId(scene);
    if (!mbStarted) {
        kiln::log("TutorialManager. Manager not started! (villageId=%d, tutorialType=%d)", villageId, type);
        return false;
    }
    if (!canPlayTutorial(scene, type)) {
        kiln::log("TutorialManager. Cannot play tutorial (canPlayTutorial returned false) (tutorialType=%d)", type);
        return false;
    }
    if (!TutorialScripts::HasScript(type)) {
        kiln::log("TutorialManager. TutorialType=%d not handled in switch.", type);
        return false;
    }
    // The two members cover just the call to Play: the flag makes canPlayTutorial turn down
    // requests the script causes, and the type tells displayDialog which lesson its lines belong
    // to, since meCurrentTutorial is not set yet.
    mbStartingScript = true;
    miStartingTutorial = type;
    const TutorialScripts::Result result = TutorialScripts::Play(*this, scene, type);
    mbStartingScript = false;
    miStartingTutorial = kNoTutorial;
    if (result == TutorialScripts::Result::Declined) {
        kiln::log("TutorialManager. Cannot play tutorial (playTutorial returned false) (tutorialType=%d)", type);
        return false;
    }
    kiln::log("TutorialManager. Playing tutorial (tutorialType=%d)", type);
    // Becomes current only after Play returns, so finishTutorial called for this type during Play
    // has no effect. A script that is done straight away has to return Completed instead.
    meCurrentTutorial = type;
    Save();
    // Finishing walks the queue, so by the time this returns true another tutorial may already be
    // the current one.
    if (result == TutorialScripts::Result::Completed)
        finishTutorial(type);
    return true;
}

// Plays the type now if possible, otherwise queues it. A played type is dropped on either path,
// because addToQueue refuses it too. The type that is current right now is not yet played, so it
// can be queued; resumeTutorials clears it out later.
void TutorialManager::playOrQueueTutorial(MWScene* scene, int type)
{
    mRequestLog.push_back(type);
    if (meCurrentTutorial == kNoTutorial) {
        if (wasTutorialPlayed(type))
            return;
        if (playTutorial(scene, type))
            return;
    }
    addToQueue(type);
}

// Returns true only if the type was newly appended, in which case the state has also been saved.
// HandleEvent relies on this to avoid a second Save.
bool TutorialManager::addToQueue(int type)
{
    if (wasTutorialPlayed(type) ||
        std::find(mvTutorialQueue.begin(), mvTutorialQueue.end(), type) != mvTutorialQueue.end())
        return false;
    kiln::log("TutorialManager. Added tutorialType=%d to queue", type);
    mvTutorialQueue.push_back(type);
    // A request waiting in the queue survives the game being closed now.
    Save();
    return true;
}

// Offers the waiting types in order. Once one stays current, canPlayTutorial refuses the rest, and
// they keep their place. Types that started or turned out to be played are only noted in
// mvAttemptedTutorials; they leave the queue at the next resumeTutorials.
bool TutorialManager::playQueuedTutorials(MWScene* scene)
{
    // A tutorial that starts (or completes at once) may queue or finish
    // others: the walk runs over the queue as it stood.
    const std::vector<int> queue = mvTutorialQueue;
    bool started = false;
    for (int type : queue) {
        // Keeps a type that already started from being offered again by a later walk before the
        // next resume, for example after it was cancelled.
        if (std::find(mvAttemptedTutorials.begin(), mvAttemptedTutorials.end(), type) != mvAttemptedTutorials.end())
            continue;
        if (wasTutorialPlayed(type)) {
            mvAttemptedTutorials.push_back(type);
            continue;
        }
        if (playTutorial(scene, type)) {
            mvAttemptedTutorials.push_back(type);
            started = true;
        }
    }
    return started;
}

void TutorialManager::removeAttemptedFromQueue()
{
    for (int type : mvAttemptedTutorials) {
        const auto it = std::find(mvTutorialQueue.begin(), mvTutorialQueue.end(), type);
        // A type can be listed twice: when a script completes at once, the walk inside endCurrent
        // notes it as played and the outer walk notes it again. The second pass then finds nothing
        // to erase.
        if (it != mvTutorialQueue.end())
            mvTutorialQueue.erase(it);
    }
    mvAttemptedTutorials.clear();
}

// Opens the gate for a scene and restarts whatever was current, or offers the queue. The queue is
// tidied on each call, but a second call without a scene change in between stops there and returns
// false.
bool TutorialManager::resumeTutorials(MWScene* scene)
{
    ++miResumeCount;
    removeAttemptedFromQueue();
    // A type played since it was queued (asked for again while it ran)
    // leaves the queue now, not one resume later: a saved queue never holds
    // a lesson the player has seen.
    const auto played = std::remove_if(mvTutorialQueue.begin(), mvTutorialQueue.end(),
                                       [this](int type) { return wasTutorialPlayed(type); });
    if (played != mvTutorialQueue.end()) {
        mvTutorialQueue.erase(played, mvTutorialQueue.end());
        Save();
    }
    if (mbStarted)
        return false;
    mbStarted = true;
    if (meCurrentTutorial != kNoTutorial) {
        const int type = meCurrentTutorial;
        // Cleared because canPlayTutorial refuses everything while a tutorial is current, even the
        // one being restarted.
        meCurrentTutorial = kNoTutorial;
        // While its script starts again (and may save on the way), the
        // document keeps naming the type current: a game ended there finds
        // it again instead of neither current nor queued.
        miResumingTutorial = type;
        const bool started = playTutorial(scene, type);
        miResumingTutorial = kNoTutorial;
        if (started) {
            // One that found itself done completed at once; the queue its
            // finish walked was the running scene's, and this scene may not
            // be running yet: what waits is offered here.
            if (meCurrentTutorial == kNoTutorial)
                playQueuedTutorials(scene);
            return true;
        }
        // A script that declines in this scene goes behind those already waiting, and the walk
        // below offers it once more in its turn.
        addToQueue(type);
    }
    return playQueuedTutorials(scene);
}

// Without a profile or time manager the matching figures are sent as 0.
void TutorialManager::logCompleted(int type) const
{
    Profile* profile = Profile::getInstance();
    TimeManager* time = TimeManager::getInstance();
    FuseboxxHelper::Log("Tutorial completed", "Tutorial name", getTutorialName(type), 49,
                        new FuseboxxTutorialData{time ? static_cast<int>(time->GetElapsedTime()) : 0,
                                                 profile ? profile->Level : 0, profile ? profile->GetLocalLevel() : 0,
                                                 profile ? profile->GetStartedVillagesCount() : 0});
}

// Shared end of finishing and cancelling; only finishing adds to the play count, so a cancelled
// type can be played again.
void TutorialManager::endCurrent(int type, bool finished)
{
    // Ignores a late callback from a tutorial that is no longer current: a finish for 15 arriving
    // while 16 runs must not end 16.
    if (meCurrentTutorial == kNoTutorial || meCurrentTutorial != type)
        return;
    if (finished) {
        kiln::log("TutorialManager. Tutorial FINISHED (tutorialType=%d)", type);
        logCompleted(type);
        ++mmTutorialPlaysCounts[type];
    } else {
        kiln::log("TutorialManager. Tutorial CANCELED (tutorialType=%d)", type);
    }
    // Has to come before the queue walk, which could start nothing while a tutorial is current.
    // The save between them records this end before another script begins.
    meCurrentTutorial = kNoTutorial;
    // The cleanup is discarded without being run; it runs only if the scene changes while the
    // tutorial is still current.
    mSceneChangeCleanup = nullptr;
    Save();
    if (MWScene* scene = tutorialRunningScene())
        playQueuedTutorials(scene);
}

void TutorialManager::finishTutorial(int type)
{
    endCurrent(type, true);
}

// Also accepts a tutorial that never became current. It is then counted as played and taken out of
// the queue, so it will not start later. Types that are played or outside 0 to kLastTutorialType
// are left alone, and this path does not walk the queue.
void TutorialManager::finishWaitingTutorial(int type)
{
    if (meCurrentTutorial == type) {
        finishTutorial(type);
        return;
    }
    if (wasTutorialPlayed(type) || type < 0 || type > kLastTutorialType)
        return;
    kiln::log("TutorialManager. Tutorial FINISHED (tutorialType=%d)", type);
    logCompleted(type);
    ++mmTutorialPlaysCounts[type];
    mvTutorialQueue.erase(std::remove(mvTutorialQueue.begin(), mvTutorialQueue.end(), type), mvTutorialQueue.end());
    Save();
}

void TutorialManager::cancelTutorial(int type)
{
    endCurrent(type, false);
}

// Queues one notice per line and returns whether they were handed to PNManager. A sectionIndex of
// -1 takes all lines, any other index just that one. onDismissed goes with the last line taken;
// onNothingShown is called when no line qualifies.
bool TutorialManager::displayDialog(DialogDefinition* dialog, int sectionIndex, bool force,
                                    std::function<void()> onDismissed, std::function<void()> onNothingShown)
{
    std::vector<int> taken;
    if (dialog) {
        const int count = static_cast<int>(dialog->GetLines().size());
        const int first = sectionIndex >= 0 ? sectionIndex : 0;
        // For a dialog of 3 lines, -1 gives the range 0 to 3 and index 1 gives 1 to 2. Index 5
        // gives 5 to 6, which the loop's check against count leaves empty.
        const int last = sectionIndex >= 0 ? sectionIndex + 1 : count;
        if (sectionIndex >= count)
            kiln::log("TutorialManager. Dialog %d has no section %d", dialog->GetId(), sectionIndex);
        for (int section = first; section < last && section < count; ++section) {
            const std::pair<int, int> key{dialog->GetId(), section};
            // A line still waiting is skipped even when forced, so the same line is never queued
            // twice. Force only overrides showOnce for lines seen before.
            if (msQueuedDialogSections.count(key))
                continue;
            if (!force && GetDialogDisplayedCount(key.first, key.second) > 0 &&
                dialog->GetLines()[static_cast<size_t>(section)].showOnce)
                continue;
            taken.push_back(section);
            msQueuedDialogSections.insert(key);
        }
    }
    if (taken.empty()) {
        if (onNothingShown)
            onNothingShown();
        return false;
    }
    PNManager* notices = PNManager::getInstance();
    // The lesson the lines belong to: a line that can never be shown hands
    // it back to the queue, neither counted as played nor left waiting.
    const int owner = mbQueuingEventDialog ? kNoTutorial : mbStartingScript ? miStartingTutorial : meCurrentTutorial;
    for (size_t i = 0; i < taken.size(); ++i) {
        PNManager::Record record;
        record.value = dialog->GetId();
        record.value2 = taken[i];
        if (i + 1 == taken.size())
            record.callback = onDismissed;
        const std::pair<int, int> line{dialog->GetId(), taken[i]};
        const bool last = i + 1 == taken.size();
        // Captures plain values, since the notice may be dropped long after this call, even after
        // the manager is gone. The line's mark is erased so that it can be queued again.
        record.dropped = [line, last, owner] {
            TutorialManager* manager = getInstance();
            if (!manager)
                return;
            manager->msQueuedDialogSections.erase(line);
            kiln::log("TutorialManager. Dialog %d line %d could not be shown", line.first, line.second);
            // Only the last line acts for the lesson, and only while that lesson is still current;
            // one that ended in the meantime is left as it is.
            if (last && owner != kNoTutorial && manager->meCurrentTutorial == owner) {
                manager->cancelTutorial(owner);
                manager->addToQueue(owner);
            }
        };
        if (notices) {
            notices->AddNotification(PNManager::kDialog, std::move(record));
        } else {
            // Nothing can show it: the line counts as never queued.
            msQueuedDialogSections.erase({dialog->GetId(), taken[i]});
            kiln::log("TutorialManager. No notice queue for dialog %d", dialog->GetId());
        }
    }
    return notices != nullptr;
}

// Maps a dialog to the lesson that follows once its last line has been hidden. Other dialogs lead
// to none.
int TutorialManager::lessonAfterDialog(int dialogId)
{
    switch (dialogId) {
    case 9:
        return 9;
    case 18:
        return 32;
    case 45:
        return 36;
    case 67:
        return 18;
    default:
        return kNoTutorial;
    }
}

void TutorialManager::requestTutorial(int type)
{
    playOrQueueTutorial(tutorialRunningScene(), type);
}

// Turns events into tutorial requests and returns false on every path. Requests go through
// requestTutorial, so one that cannot start now waits in the queue.
bool TutorialManager::HandleEvent(const ORVEvent* event)
{
    if (!event)
        return false;
    switch (event->GetType()) {
    case kORVEventDisplayDialog:
        if (const auto* data = event->GetDataAs<DisplayDialogData>()) {
            // Marks the lines as belonging to no lesson, so if they are dropped the tutorial that
            // happens to be current is not cancelled for them.
            mbQueuingEventDialog = true;
            displayDialog(data->mDialog, data->mValue, false, data->mOnFirst, data->mOnSecond);
            mbQueuingEventDialog = false;
        }
        Save();
        break;
    case kORVEventChallengeCompleted:
        if (const auto* data = event->GetDataAs<ORVEventData<int>>()) {
            if (data->GetValue() == 4)
                requestTutorial(7);
            else if (data->GetValue() == 3)
                requestTutorial(6);
        }
        break;
    case kORVEventNotificationHidden: {
        const auto* data = event->GetDataAs<ORVEventData<Notification*>>();
        auto* dialogNotice = data ? dynamic_cast<DialogNotification*>(data->GetValue()) : nullptr;
        DialogDefinition* dialog = dialogNotice ? dialogNotice->GetDialog() : nullptr;
        if (dialog) {
            const int section = dialogNotice->GetSectionIndex();
            // Sections count from 0: for a dialog of 3 lines, section 2 is the last. Hiding it in
            // dialog 45 asks for lesson 36, while hiding sections 0 and 1 only adds to their
            // counts.
            const bool last = section + 1 == static_cast<int>(dialog->GetLines().size());
            const int lesson = last ? lessonAfterDialog(dialog->GetId()) : kNoTutorial;
            ++mmDialogDisplayedCounts[{dialog->GetId(), section}];
            msQueuedDialogSections.erase({dialog->GetId(), section});
            // The lesson the line leads to is written with the count that
            // says the line was read: a game ended between the two writes
            // would never show the line again nor ask for its lesson.
            const bool queued = lesson != kNoTutorial && lesson != meCurrentTutorial && addToQueue(lesson);
            if (!queued)
                Save();
            if (last) {
                dispatchEvent(new ORVEvent("Notification hidden", kORVEventLastDialogNotificationFromSectionHidden,
                                           new ORVEventData<Notification*>(dialogNotice)));
                // The type may already be in the queue from the step above. If it starts now, the
                // leftover entry is dropped once it counts as played.
                if (lesson != kNoTutorial)
                    requestTutorial(lesson);
            }
        }
        // The first story challenge announced: the camp's lesson follows.
        auto* challengeNotice = data ? dynamic_cast<ChallengeNotification*>(data->GetValue()) : nullptr;
        if (challengeNotice && challengeNotice->GetKind() == ChallengeNotification::kNewKind &&
            challengeNotice->GetChallengeId() == 1)
            requestTutorial(2);
        break;
    }
    case kORVEventSceneChanging:
    {
        // Blocks playTutorial until resumeTutorials is called for a scene. meCurrentTutorial is
        // kept so that the interrupted script can be started again there.
        mbStarted = false;
        RemoveScriptListeners();
        std::function<void()> cleanup;
        // Moved out before the call, so the cleanup runs at most once and one that sets a new
        // cleanup does not have it overwritten.
        cleanup.swap(mSceneChangeCleanup);
        if (cleanup)
            cleanup();
        break;
    }
    case kORVEventBuildModeEnded: {
        const auto* data = event->GetDataAs<ORVEventData<EntityDefinition*>>();
        const int entity = data && data->GetValue() ? data->GetValue()->id : -1;
        if (entity == 17 && !wasTutorialPlayed(33))
            requestTutorial(33);
        else if (entity == 118 && !wasTutorialPlayed(40))
            requestTutorial(40);
        else if (entity == 130)
            requestTutorial(31);
        auto* village = dynamic_cast<VillageScene*>(tutorialRunningScene());
        // The leaderboards' building shows as the settlement's icon among
        // the map's icons.
        if (meCurrentTutorial == kNoTutorial && village && village->HasSettlementIcon() && !wasTutorialPlayed(37))
            requestTutorial(37);
        break;
    }
    case kORVEventAchievementOrBadgeChanged:
        if (const auto* data = event->GetDataAs<ORVEventData<AchievementDefinition*>>()) {
            const AchievementDefinition* record = data->GetValue();
            // A finished badge asks for 19 only while its reward is untaken; a finished
            // achievement that is no badge asks for 20 whatever its reward.
            if (record && record->badge && record->IsDone && !record->RewardTaken && !wasTutorialPlayed(19))
                requestTutorial(19);
            else if (record && !record->badge && record->IsDone && !wasTutorialPlayed(20))
                requestTutorial(20);
        }
        break;
    case kORVEventResearchStatusChanged:
        if (const auto* data = event->GetDataAs<ORVEventData<PuzzleDefinition*>>()) {
            Profile* profile = Profile::getInstance();
            if (!wasTutorialPlayed(22) && data->GetValue() && profile &&
                profile->GetPuzzleResearchState(data->GetValue()->id) == 1)
                requestTutorial(22);
        }
        break;
    case kORVEventPuzzleWasUnlocked:
        if (const auto* data = event->GetDataAs<ORVEventData<int>>()) {
            if (data->GetValue() == 159 && !wasTutorialPlayed(66))
                requestTutorial(66);
            if (data->GetValue() == 2) {
                if (Profile* profile = Profile::getInstance())
                    profile->SetAlmanacTabUnlocked(0, true, true);
                if (!wasTutorialPlayed(18))
                    requestTutorial(18);
            }
        }
        break;
    case kORVEventPopupOpened:
        if (const auto* data = event->GetDataAs<ORVEventData<MWPopup*>>())
            if (!wasTutorialPlayed(38) && data->GetValue() &&
                data->GetValue()->GetPopupType() == kTutorialLeaderboardPopupType)
                requestTutorial(38);
        break;
    case kORVEventEnteredRoyalQuestsTab:
        if (!wasTutorialPlayed(39))
            requestTutorial(39);
        break;
    case kORVEventVillageSpoilerShown:
        // Type 65 is playBackToFirstVillage, which declines if the bubble is not visible or puzzle
        // 159 is already unlocked. A declined request stays in the queue.
        requestTutorial(65);
        break;
    default:
        break;
    }
    return false;
}

// Takes ownership: the listener is deleted by DropScriptListener, by a scene change or with the
// manager. Registering it for its events is left to the caller.
void TutorialManager::AddScriptListener(ORVEventListenerFunctional* listener)
{
    if (listener && std::find(mScriptListeners.begin(), mScriptListeners.end(), listener) == mScriptListeners.end())
        mScriptListeners.push_back(listener);
}

void TutorialManager::DropScriptListener(ORVEventListenerFunctional* listener)
{
    const auto it = std::find(mScriptListeners.begin(), mScriptListeners.end(), listener);
    // A listener not in the list is not touched, so dropping one after a scene change has deleted
    // it does no harm.
    if (it == mScriptListeners.end())
        return;
    mScriptListeners.erase(it);
    removeEventListenerFromAllTypes(listener);
    delete listener;
}

// Lasting listeners survive scene changes, one for each type, and are owned here. If the type
// already has one, the new listener is deleted and false is returned, so the caller must not use
// its pointer afterwards.
bool TutorialManager::AddLastingListener(int type, ORVEventListenerFunctional* listener)
{
    if (!listener)
        return false;
    if (mLastingListeners.count(type)) {
        removeEventListenerFromAllTypes(listener);
        delete listener;
        return false;
    }
    mLastingListeners[type] = listener;
    return true;
}

void TutorialManager::DropLastingListener(int type)
{
    const auto it = mLastingListeners.find(type);
    if (it == mLastingListeners.end())
        return;
    ORVEventListenerFunctional* listener = it->second;
    // Taken out of the map before deletion, so the map never holds a dead pointer.
    mLastingListeners.erase(it);
    removeEventListenerFromAllTypes(listener);
    delete listener;
}

void TutorialManager::RemoveScriptListeners()
{
    std::vector<ORVEventListenerFunctional*> listeners;
    // The member list is emptied first, so a DropScriptListener call made during the loop finds
    // nothing and cannot delete a listener twice.
    listeners.swap(mScriptListeners);
    for (ORVEventListenerFunctional* listener : listeners) {
        removeEventListenerFromAllTypes(listener);
        delete listener;
    }
}

std::string TutorialManager::ToJson() const
{
    rapidjson::Document document;
    document.SetObject();
    auto& allocator = document.GetAllocator();
    rapidjson::Value dialogs(rapidjson::kArrayType);
    for (const auto& [key, count] : mmDialogDisplayedCounts) {
        rapidjson::Value entry(rapidjson::kArrayType);
        entry.PushBack(key.first, allocator).PushBack(key.second, allocator).PushBack(count, allocator);
        dialogs.PushBack(entry, allocator);
    }
    rapidjson::Value plays(rapidjson::kArrayType);
    for (const auto& [type, count] : mmTutorialPlaysCounts) {
        rapidjson::Value entry(rapidjson::kArrayType);
        entry.PushBack(type, allocator).PushBack(count, allocator);
        plays.PushBack(entry, allocator);
    }
    rapidjson::Value queue(rapidjson::kArrayType);
    for (int type : mvTutorialQueue)
        queue.PushBack(type, allocator);
    document.AddMember("meCurrentTutorial", meCurrentTutorial != kNoTutorial ? meCurrentTutorial : miResumingTutorial,
                       allocator);
    document.AddMember("mmDialogDisplayedCounts", dialogs, allocator);
    document.AddMember("mmTutorialPlaysCounts", plays, allocator);
    document.AddMember("mvTutorialQueue", queue, allocator);
    return jsonToString(document, nullptr, true);
}

SaveLoadOperationStatus TutorialManager::Save()
{
    // Before the save step the store takes nothing.
    if (!gSaveInitialized)
        return Success;
    // A document that could not be stored is only logged; the result is Success on every path.
    const std::string text = ToJson();
    CloudSaveManager* store = CloudSaveManager::getInstance();
    // A write while the store keeps its file closed (during the loading
    // steps) reports no dump, but the document is in the save and goes to
    // disk with the next one: only a document the save does not hold was
    // not stored.
    const bool held = store && (store->writeSave(kDocumentName, text.c_str(), -1) != 0 ||
                                std::string(store->readSave(kDocumentName).c_str()) == text);
    if (!held)
        kiln::log("TutorialManager::Save: %s was not stored", kDocumentName);
    return Success;
}

SaveLoadOperationStatus TutorialManager::Load()
{
    CloudSaveManager* store = CloudSaveManager::getInstance();
    return FromJson(store ? store->readSave(kDocumentName) : std::string());
}

// An empty or unreadable text returns before any member is touched, so the state stays as it was.
SaveLoadOperationStatus TutorialManager::FromJson(const std::string& text)
{
    if (text.empty())
        return FileNotFound;
    rapidjson::Document document;
    kiln::parseJson(document, text);
    if (document.HasParseError() || !document.IsObject()) {
        kiln::log("TutorialManager::Load: %s does not parse; a fresh tutorial state", kDocumentName);
        return Failure;
    }
    const auto current = document.FindMember("meCurrentTutorial");
    if (current != document.MemberEnd() && tutorialIsInt(current->value)) {
        const int type = current->value.GetInt();
        // A type this game does not know would stay current for ever.
        meCurrentTutorial = type >= 0 && type <= kLastTutorialType ? type : kNoTutorial;
        if (type != meCurrentTutorial)
            kiln::log("TutorialManager::Load: current tutorial %d is unknown; none is current", type);
    }
    // Each collection is cleared before its member is looked up, so a missing member or one that
    // is not an array leaves it empty. Count entries of the wrong length or type are skipped, and
    // a repeated key keeps its last value.
    mmDialogDisplayedCounts.clear();
    const auto dialogs = document.FindMember("mmDialogDisplayedCounts");
    if (dialogs != document.MemberEnd() && dialogs->value.IsArray())
        for (const auto& entry : dialogs->value.GetArray())
            if (entry.IsArray() && entry.Size() == 3 && tutorialIsInt(entry[0]) && tutorialIsInt(entry[1]) &&
                tutorialIsInt(entry[2]))
                mmDialogDisplayedCounts[{entry[0].GetInt(), entry[1].GetInt()}] = entry[2].GetInt();
    mmTutorialPlaysCounts.clear();
    const auto plays = document.FindMember("mmTutorialPlaysCounts");
    if (plays != document.MemberEnd() && plays->value.IsArray())
        for (const auto& entry : plays->value.GetArray())
            if (entry.IsArray() && entry.Size() == 2 && tutorialIsInt(entry[0]) && tutorialIsInt(entry[1]))
                mmTutorialPlaysCounts[entry[0].GetInt()] = entry[1].GetInt();
    // The saved order is kept, because playQueuedTutorials offers the types from front to back.
    mvTutorialQueue.clear();
    const auto queue = document.FindMember("mvTutorialQueue");
    if (queue != document.MemberEnd() && queue->value.IsArray())
        for (const auto& entry : queue->value.GetArray())
            mvTutorialQueue.push_back(tutorialIsInt(entry) ? entry.GetInt() : 0);
    return Success;
}

// Calls fn at once when no notices are pending, otherwise after a hidden notice leaves the queue
// finished. The wait belongs to the current scene: a scene change deletes the listener, and fn is
// then never called.
void RunWhenNotificationsFinish(std::function<void()> fn)
{
    PNManager* notices = PNManager::getInstance();
    if (!notices || notices->AreNotificationsFinished()) {
        if (fn)
            fn();
        return;
    }
    TutorialManager* manager = TutorialManager::getInstance();
    if (!manager) {
        kiln::log("RunWhenNotificationsFinish: no tutorial manager; the wait is dropped");
        return;
    }
    auto* listener = new ORVEventListenerFunctional([fn](ORVEventListenerFunctional* self, const ORVEvent*) {
        PNManager* queue = PNManager::getInstance();
        if (!queue || !queue->AreNotificationsFinished())
            return false;
        // Dropping the listener deletes it together with the closure that holds fn, so the call
        // needs its own copy. Dropping it first also means that notices queued by fn cannot
        // trigger it again.
        const std::function<void()> call = fn;
        if (TutorialManager* owner = TutorialManager::getInstance())
            owner->DropScriptListener(self);
        if (call)
            call();
        return false;
    });
    addEventListener(listener, kORVEventNotificationHidden);
    // Hands over ownership; without this a scene change would leave the listener registered and fn
    // could run in the wrong scene.
    manager->AddScriptListener(listener);
}
