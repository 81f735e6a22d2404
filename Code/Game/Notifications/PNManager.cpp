/*
 * Decides which notice the current scene shows and when. Events become records in a heap ordered
 * by priority and then age, and a record becomes a node only when its turn comes, so it is checked
 * against the game's state at that moment. Achievement banners wait in a separate first-in,
 * first-out queue with a scene tag of their own, so they can appear beside an ordinary notice. New
 * records, closing popups, hidden notices and scene changes prompt another attempt; when something
 * blocks it, the records simply stay queued. The scene is borrowed and must be reported through
 * the scene events or OnSceneDestroyed before it becomes invalid.
 */
#include "Notifications/PNManager.h"

#include <algorithm>
#include <climits>
#include <set>

#include "Data/DefinitionsManager.h"
#include "Data/PuzzleDefinition.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Almanac/Almanac.h"
#include "Challenges/ChallengeManager.h"
#include "Data/ChallengeDefinition.h"
#include "Notifications/AchievementDoneNotification.h"
#include "Notifications/DialogNotification.h"
#include "Gifts/GiftMessengerManager.h"
#include "Notifications/ChallengeNotification.h"
#include "Notifications/RoyalQuestFinishedNotification.h"
#include "Notifications/SocialNotification.h"
#include "Server/ServerQuestData.h"
#include "Notifications/WorkerBoughtNotification.h"
#include "Notifications/ResearchCompleteNotification.h"
#include "Notifications/TaxesNotification.h"
#include "Notifications/Notification.h"
#include "Scenes/MWScene.h"
#include "Challenges/AchievementManager.h"
#include "Ads/FuseboxxHelper.h"
#include "Profile/Profile.h"
#include "Ads/FuseboxxVariableData.h"
#include "UI/MWPopup.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"

namespace {

PNManager* gPNManager = nullptr;

// Node tags no other child of a scene uses.
constexpr int kPNNoticeTag = 0x4E6F7469;
constexpr int kPNAchievementTag = 0x41636869;
// The village scene's kind.
constexpr int kPNVillageSceneKind = 2;
// The two dialogs that show even while the scene holds notices back.
constexpr int kPNUrgentDialogs[] = {127, 243};

// These kinds share one class of notice, TaxesNotification, which is told the kind on creation.
bool isHeraldTaxesKind(int kind)
{
    return kind == PNManager::kHeraldVillageTaxes || kind == PNManager::kHeraldRunes || kind == PNManager::kHeraldHelp
        || kind == PNManager::kHeraldAllTaxes;
}

} // namespace

PNManager* PNManager::getInstance()
{
    return gPNManager;
}

void PNManager::create()
{
    // The constructor asks the achievement manager for unannounced achievements, so that manager
    // has to exist first for them to be picked up here. A second call changes nothing.
    if (!gPNManager)
        gPNManager = new PNManager();
}

void PNManager::destroy()
{
    delete gPNManager;
    gPNManager = nullptr;
}

// The higher number shows first: a completed challenge (150) passes a dialog (100), which passes a
// new challenge (50). Kinds not listed, such as taxes, social news and ad rewards, get -1 and come
// after the listed ones.
int PNManager::Priority(int kind)
{
    switch (kind) {
    case kWorkerBought:
        return INT_MAX;
    case kAchievementDone:
        return 0;
    case kResearchComplete:
        return 40;
    case kChallengeCompleted:
        return 150;
    case kNewChallenge:
        return 50;
    case kDialog:
        return 100;
    default:
        return -1;
    }
}

int PNManager::GetNotificationTag()
{
    return kPNNoticeTag;
}

int PNManager::GetAchievementTag()
{
    return kPNAchievementTag;
}

PNManager::PNManager()
{
    RegisterEventTypes();
    // Achievements finished while no banner could show (the last session
    // ended first) are announced now.
    // The achievement manager keeps them (ordinary achievements only, in id
    // order).
    if (const AchievementManager* achievements = AchievementManager::getInstance())
        for (int id : achievements->GetCompletedAchievementsToShow())
            AddAchievementNotification(id);
}

PNManager::~PNManager()
{
    removeEventListenerFromAllTypes(this);
}

void PNManager::RegisterEventTypes()
{
    for (int type : {kORVEventSingleAchievementCompleted, kORVEventSceneChanged, kORVEventSceneChanging,
                     kORVEventNotificationHidden, kORVEventResearchComplete, kORVEventPopupDestroyed,
                     kORVEventTaxesReady, kORVEventCastleTaxesReady, kORVEventChallengeCompleted,
                     kORVEventAutocollectChallenge, kORVEventNewChallenge, kORVEventNewEndlessChallenge,
                     kORVEventCreateWorkerBoughtNotification, kORVEventLastDialogNotificationFromSectionHidden,
                     kORVEventNewPresentReceived, kORVEventFriendsRequiresHelpWithRoyalQuest,
                     kORVEventFriendFinishedRoyalQuestNotification, kORVEventDisplayAdRewardDialog})
        addEventListener(this, type);
}

// Orders the standard heap, whose front is the entry that shows next. Equal priorities go by age:
// of two dialogs with sequences 3 and 7, number 3 shows first. The sequence is needed because a
// heap does not keep the order of equal elements.
bool PNManager::ShowsLater(const Entry& a, const Entry& b)
{
    const int pa = Priority(a.kind);
    const int pb = Priority(b.kind);
    return pa != pb ? pa < pb : a.sequence > b.sequence;
}

// The queue must not be empty. pop_heap moves the next entry to the back, where it can be taken
// without disturbing the heap.
PNManager::Entry PNManager::PopTop()
{
    std::pop_heap(mQueue.begin(), mQueue.end(), ShowsLater);
    Entry entry = std::move(mQueue.back());
    mQueue.pop_back();
    return entry;
}

std::vector<int> PNManager::QueuedKinds() const
{
    // The heap's storage order is not the showing order, so a copy is drained entry by entry and
    // the real queue stays untouched.
    std::vector<Entry> copy = mQueue;
    std::vector<int> kinds;
    while (!copy.empty()) {
        std::pop_heap(copy.begin(), copy.end(), ShowsLater);
        kinds.push_back(copy.back().kind);
        copy.pop_back();
    }
    return kinds;
}

// Turns events into records or queue steps. An event without the expected data is ignored, and the
// result is false in every case.
bool PNManager::HandleEvent(const ORVEvent* event)
{
    if (!event)
        return false;
    switch (event->GetType()) {
    case kORVEventNotificationHidden:
        if (const auto* data = event->GetDataAs<ORVEventData<Notification*>>()) {
            Notification* notice = data->GetValue();
            // An achievement banner hiding leaves the ordinary notice current.
            if (notice == mpCurrentNotification)
                mpCurrentNotification = nullptr;
            // The current pointer has to be cleared first, since this call may show the next
            // notice and set the pointer again.
            if (notice)
                OnNotificationHidden(notice->GetTypeId());
        }
        break;
    case kORVEventPopupDestroyed:
        // A popup that goes may be what held the next notice back; it is
        // never itself a notice.
        ShowNextNotification();
        break;
    case kORVEventSingleAchievementCompleted:
        if (const auto* data = event->GetDataAs<ORVEventData<AchievementDefinition*>>())
            if (data->GetValue())
                AddAchievementNotification(data->GetValue()->id);
        break;
    case kORVEventResearchComplete:
        if (const auto* data = event->GetDataAs<PuzzleResearchedData>()) {
            // A sped-up research logs its own event, with its cost.
            DefinitionsManager* definitions = DefinitionsManager::getInstance();
            PuzzleDefinition* puzzle = definitions ? definitions->GetPuzzleDefinition(data->mPuzzleId) : nullptr;
            // Only the log entry depends on the flag and on a known puzzle; the notice is queued
            // in either case.
            if (!data->mFlag && puzzle)
                FuseboxxHelper::Log("Puzzle researched", "Puzzle name", puzzle->nameKey, 14,
                                    new FuseboxxPuzzleResearchedData{Profile::getInstance() ? Profile::getInstance()->Level : 0, 0});
            Record record;
            record.value = data->mPuzzleId;
            AddNotification(kResearchComplete, std::move(record));
        }
        break;
    case kORVEventSceneChanged:
        if (const auto* data = event->GetDataAs<ORVEventData<MWScene*>>())
            OnSceneChanged(data->GetValue());
        break;
    case kORVEventSceneChanging:
        // From here until the next scene is reported nothing can be added to the scene that is
        // leaving. The queued records are kept and carry over.
        mpCurrentScene = nullptr;
        mpCurrentNotification = nullptr;
        break;
    case kORVEventDisplayAdRewardDialog:
        if (const auto* data = event->GetDataAs<DisplayAdRewardDialogData>()) {
            Record record;
            record.value = data->mValue1;
            record.value2 = data->mValue2;
            record.value3 = data->mValue3;
            record.callback = data->mCallback;
            // The reward is the player's whether or not its words can show.
            record.dropped = data->mCallback;
            AddNotification(kAdRewardDialog, std::move(record));
        }
        break;
    case kORVEventChallengeCompleted:
    case kORVEventAutocollectChallenge:
    case kORVEventNewChallenge:
    case kORVEventNewEndlessChallenge:
        if (const auto* data = event->GetDataAs<ORVEventData<int>>())
            OnChallengeEvent(event->GetType(), data->GetValue());
        break;
    case kORVEventCreateWorkerBoughtNotification:
        if (const auto* data = event->GetDataAs<WorkerBoughtData>()) {
            Record record;
            // The first value picks the factory in BuildNotice (resource, puzzle group or worker),
            // and the four integers are its arguments.
            record.value = data->mValue1;
            record.ints = {data->mValue2, data->mValue3, data->mValue4, data->mValue5};
            record.workerReleased = data->mCallback;
            AddNotification(kWorkerBought, std::move(record));
        }
        break;
    case kORVEventNewPresentReceived: {
        const Profile* profile = Profile::getInstance();
        const GiftMessengerManager* gifts = GiftMessengerManager::getInstance();
        if (!profile || !profile->CanShowLeaderboardsIcon() || !GiftMessengerManager::IsGiftingEnabled() || !gifts)
            break;
        // Sorted and without repeats, as the set keeps them.
        const std::set<std::string>& friends = gifts->GetFriendsWithNewPresents();
        if (friends.empty())
            break;
        Record record;
        // Zero marks news of presents, for which BuildNotice looks up no quest.
        record.value = 0;
        record.texts.assign(friends.begin(), friends.end());
        AddNotification(kSocial, std::move(record));
        break;
    }
    case kORVEventFriendsRequiresHelpWithRoyalQuest: {
        const Profile* profile = Profile::getInstance();
        const auto* data = event->GetDataAs<FriendsRequiresHelpWithRoyalQuestData>();
        const auto* quest = data ? static_cast<const ServerQuestData*>(data->mQuest) : nullptr;
        if (!quest || !profile || !profile->CanShowLeaderboardsIcon() || !ChallengeManager::AreRoyalQuestsEnabled())
            break;
        Record record;
        record.value = data->mFoundBy;
        // Only the quest's ID is kept, not the pointer from the event, because the list may be
        // refreshed while the record waits. A value other than 0 makes BuildNotice search for this
        // ID.
        record.text = quest->QuestID;
        AddNotification(kSocial, std::move(record));
        break;
    }
    case kORVEventFriendFinishedRoyalQuestNotification: {
        const Profile* profile = Profile::getInstance();
        const auto* data = event->GetDataAs<ActionStringIntData>();
        if (!data || !profile || !profile->CanShowLeaderboardsIcon() || !ChallengeManager::AreRoyalQuestsEnabled())
            break;
        // One such notice at a time: the newest news replaces a queued one,
        // and none is queued while one shows.
        RemoveQueuedNotifications(kRoyalQuestFinished, 1);
        if (mpCurrentNotification && mpCurrentNotification->GetTypeId() == kRoyalQuestFinished)
            break;
        Record record;
        record.text = data->mFirst;
        AddNotification(kRoyalQuestFinished, std::move(record));
        break;
    }
    case kORVEventLastDialogNotificationFromSectionHidden:
        if (mpCurrentScene) {
            mpCurrentScene->ShowNextQueuedPopup();
            mpCurrentScene->mbNotificationShowing = false;
        }
        break;
    case kORVEventTaxesReady:
    case kORVEventCastleTaxesReady: {
        // One "all taxes" notice at a time: a newer one replaces the older.
        const auto* data = event->GetDataAs<ORVEventData<int>>();
        if (!data)
            break;
        RemoveQueuedNotifications(kHeraldAllTaxes, 1);
        Record record;
        record.value = data->GetValue();
        AddNotification(kHeraldAllTaxes, std::move(record));
        break;
    }
    default:
        break;
    }
    return false;
}

bool PNManager::IsStoryChallengesTabOpen()
{
    kiln::Director* director = kiln::Director::getInstance();
    auto* scene = director ? dynamic_cast<MWScene*>(director->getRunningScene()) : nullptr;
    // The popup is found by its type number and then cast, so a closed almanac or a running scene
    // of another class simply gives false.
    auto* almanac = scene ? dynamic_cast<Almanac*>(scene->FindPopup(17)) : nullptr;
    return almanac && almanac->GetCurrentMode() == kAlmanacModeChallenges;
}

void PNManager::OnChallengeEvent(int type, int challengeId)
{
    ChallengeManager* challenges = ChallengeManager::getInstance();
    const ChallengeDefinition* challenge = challenges ? challenges->GetChallengeDefinition(challengeId) : nullptr;
    if (!challenge)
        return;
    // The player reading the story challenges sees them change there.
    if (type != kORVEventAutocollectChallenge && IsStoryChallengesTabOpen())
        return;
    Record record;
    record.value = challengeId;
    // The mode travels unchanged to ChallengeNotification. It is 2 unless the challenge is being
    // autocollected, in which case it is 1.
    record.mode = 2;
    int kind = kChallengeCompleted;
    switch (type) {
    case kORVEventAutocollectChallenge:
        if (!challenge->completed)
            return;
        record.mode = 1;
        break;
    case kORVEventNewChallenge:
        // A challenge that is already complete when announced is reported as completed rather than
        // new, so the player gets one notice for it instead of two.
        if (challenge->completed)
            record.mode = mbCollecting ? 1 : 2;
        else
            kind = kNewChallenge;
        break;
    case kORVEventNewEndlessChallenge:
        kind = kNewChallenge;
        break;
    default:
        break;
    }
    AddNotification(kind, std::move(record));
}

void PNManager::StartChallengeAutocollect(std::function<void()> onDone)
{
    // Without a scene that allows notices the run does not start, and onDone is neither stored nor
    // called.
    if (!mpCurrentScene || !mpCurrentScene->AreNotificationsEnabled())
        return;
    mRunDone = std::move(onDone);
    mbCollecting = true;
    ChallengeManager* challenges = ChallengeManager::getInstance();
    // The expected count and the collecting flag must be set before the event below goes out,
    // because the notices it leads to are judged by them. OnNotificationHidden calls the stored
    // function when enough of those notices have hidden.
    miExpectedChallengeNotices =
        challenges ? challenges->GetCompletedChallengesCount(ChallengeCategoryStoryAndGeneric, -1) : 0;
    if (miExpectedChallengeNotices >= 1) {
        dispatchEvent(new ORVEvent("AutocollectAllVillageChallenges", kORVEventAutocollectAllVillageChallenges));
        return;
    }
    // With nothing to collect the run ends at once. The function is moved out and the field
    // cleared before the call, so a new run started from inside it keeps its own callback.
    const std::function<void()> done = std::move(mRunDone);
    mRunDone = nullptr;
    if (done)
        done();
}

void PNManager::AddNotification(int kind, Record record)
{
    // The rising sequence number records the order of arrival. If nothing blocks it, the notice
    // may already be in the scene when this method returns.
    mQueue.push_back(Entry{kind, ++mSequence, std::move(record)});
    std::push_heap(mQueue.begin(), mQueue.end(), ShowsLater);
    ShowNextNotification();
}

// Counts in showing order. A positive n removes only the nth record of the kind: with three
// dialogs queued and n = 2, the first and third stay. Zero or less removes all of the kind. The
// kept entries retain their sequence numbers, so putting them back does not change their order.
void PNManager::RemoveQueuedNotifications(int kind, int n)
{
    std::vector<Entry> kept;
    int met = 0;
    while (!mQueue.empty()) {
        Entry entry = PopTop();
        if (entry.kind == kind && (n <= 0 || ++met == n))
            continue;
        kept.push_back(std::move(entry));
    }
    for (Entry& entry : kept) {
        mQueue.push_back(std::move(entry));
        std::push_heap(mQueue.begin(), mQueue.end(), ShowsLater);
    }
}

// Gives the place, counted from 1, among the queued village tax notices only, in showing order. If
// those carry the values 5, 9 and 7, asking for 9 gives 2; a value not queued gives -1. Other
// kinds in between are not counted.
int PNManager::GetQueuedTaxesNotificationPosition(int value) const
{
    std::vector<Entry> copy = mQueue;
    int position = 0;
    while (!copy.empty()) {
        std::pop_heap(copy.begin(), copy.end(), ShowsLater);
        const Entry& entry = copy.back();
        if (entry.kind == kHeraldVillageTaxes) {
            ++position;
            if (entry.record.value == value)
                return position;
        }
        copy.pop_back();
    }
    return -1;
}

// Makes the node for a record, and null tells the caller to drop the record for good. It needs a
// current scene. Branches that return directly leave placing to the notice or to their helper; the
// others reach the end, where the notice is put at the scene's origin.
Notification* PNManager::BuildNotice(const Entry& entry)
{
    MWScene* scene = mpCurrentScene;
    Notification* notice = nullptr;
    if (entry.kind == kWorkerBought) {
        const std::array<int, 4>& v = entry.record.ints;
        // Any value other than 0, 1 or 2 gives no notice, and the record is dropped.
        WorkerBoughtNotification* worker = entry.record.value == 0 ? WorkerBoughtNotification::createForResource(v[0], v[1], v[2], v[3])
            : entry.record.value == 1 ? WorkerBoughtNotification::createForPuzzleGroup(v[0], v[1], v[2], v[3])
            : entry.record.value == 2 ? WorkerBoughtNotification::createForWorker(v[0])
                                      : nullptr;
        if (worker) {
            worker->SetOnWorkerReleased(entry.record.workerReleased);
            worker->SetTouchEnabled(true);
        }
        return worker;
    } else if (entry.kind == kChallengeCompleted || entry.kind == kNewChallenge) {
        return BuildChallengeNotice(entry);
    } else if (entry.kind == kSocial) {
        // The courier calls at villages only.
        if (scene->GetSceneKind() != kPNVillageSceneKind)
            return nullptr;
        const ServerQuestData* quest = nullptr;
        if (entry.record.value != 0) {
            // Looked up now: the friends' quests may have been refreshed
            // since; a quest gone has no news left.
            ChallengeManager* challenges = ChallengeManager::getInstance();
            // The pointer found here leads into the manager's own list, so it is used straight
            // away and never stored in the record.
            const std::vector<ServerQuestData>* quests = challenges ? challenges->GetFriendsRoyalQuests() : nullptr;
            if (quests)
                for (const ServerQuestData& candidate : *quests)
                    if (candidate.QuestID == entry.record.text)
                        quest = &candidate;
            if (!quest)
                return nullptr;
        }
        return SocialNotification::create(entry.record.value, quest, entry.record.texts);
    } else if (entry.kind == kRoyalQuestFinished) {
        // Not while the social book is open anywhere; at villages only.
        for (const MWPopup* popup : scene->GetPopups())
            if (popup && popup->GetPopupType() == 31)
                return nullptr;
        if (scene->GetSceneKind() == kPNVillageSceneKind)
            notice = RoyalQuestFinishedNotification::create(entry.record.text);
    } else if (entry.kind == kResearchComplete) {
        notice = ResearchCompleteNotification::create(entry.record.value);
    } else if (isHeraldTaxesKind(entry.kind)) {
        // The herald calls at villages only.
        if (scene->GetSceneKind() == kPNVillageSceneKind)
            notice = TaxesNotification::create(entry.kind, entry.record.value);
    } else if (entry.kind == kDialog) {
        // The dialog notices stand where their line's position code puts
        // the speaker (a screen edge): they place themselves.
        DefinitionsManager* definitions = DefinitionsManager::getInstance();
        DialogDefinition* dialog = definitions ? definitions->GetDialogDefinition(entry.record.value) : nullptr;
        return DialogNotification::create(dialog, entry.record.value2, entry.record.callback);
    } else if (entry.kind == kAdRewardDialog) {
        // The record's third value is passed before its second.
        return DialogNotification::createForAdReward(entry.record.value, entry.record.value3, entry.record.value2,
                                                     entry.record.callback);
    } else {
        // Achievements would also end here; they have their own queue and do not pass through this
        // method.
        kiln::log("PNManager: no notice of kind %d is built here; its record is dropped", entry.kind);
        return nullptr;
    }
    if (notice) {
        notice->setAnchorPoint(kiln::Vec2(0, 0));
        notice->setPosition(kiln::Vec2(0, 0));
    }
    return notice;
}

Notification* PNManager::BuildChallengeNotice(const Entry& entry)
{
    // Looked up now: the record may have outlived its challenge (a reroll).
    ChallengeManager* challenges = ChallengeManager::getInstance();
    ChallengeDefinition* challenge = challenges ? challenges->GetChallengeDefinition(entry.record.value) : nullptr;
    const bool completed = entry.kind == kChallengeCompleted;
    // The first argument tells the two looks apart: 1 for completed, 2 for new.
    ChallengeNotification* notice =
        challenge ? ChallengeNotification::create(completed ? 1 : 2, challenge, entry.record.mode) : nullptr;
    if (!notice)
        return nullptr;
    notice->setAnchorPoint(kiln::Vec2(0.5f, 1.f));
    // The cast drops the fraction so the notice stands on a whole coordinate: a width of 1135
    // gives 567, not 567.5. With its top edge anchored at height 0, it starts just below the
    // screen.
    notice->setPosition(kiln::Vec2(static_cast<float>(static_cast<int>(kiln::Director::getInstance()->getWinSize().width / 2)), 0.f));
    notice->SetTouchEnabled(true);
    if (completed) {
        if (Profile* profile = Profile::getInstance()) {
            // Making the notice also changes and saves the profile, before anything is on screen.
            // The flag is set only when both the state and the completed field agree; otherwise it
            // is cleared.
            profile->SetAlmanacTabFlag(2, 2, challenge->State == ChallengeStateCompleted && challenge->completed, true);
            profile->SaveWithAchievements();
        }
    } else {
        dispatchEvent(new ORVEvent("RefreshBottomMenuBar", kORVEventRefreshBottomMenuBar));
    }
    return notice;
}

// Shows at most one record and may be called at any time. The checks run from the scene's popups
// to the record itself, and an early return leaves the queue as it was, to be tried again at the
// next prompt.
void PNManager::ShowNextNotification()
{
    // Asked again while the notice whose turn came is being made (a record
    // queued by what making it posts): that one shows first, and the new
    // record waits for it to hide. One notice at a time.
    if (mbMakingNotice)
        return;
    // A pass that drops a record looks at the next one at once.
    for (;;) {
        // Read again on each pass, since building a notice or running a dropped callback may have
        // changed the current scene.
        MWScene* scene = mpCurrentScene;
        if (!scene)
            return;
        // The fourth tutorial message popup goes first.
        if (scene->IsPopupTypeQueued(40) || scene->FindPopup(40)) {
            scene->ShowNextQueuedPopup();
            return;
        }
        // These popups hold the queue back while they are open. Type 48 does so even while it is
        // still waiting to open, hence the extra check below.
        for (int type : {39, 46, 38, 48, 37})
            if (scene->FindPopup(type))
                return;
        if (scene->IsPopupTypeQueued(48))
            return;
        // Points into the heap, so it is valid only until the queue changes; after PopTop the
        // separate copy is used.
        const Entry* top = mQueue.empty() ? nullptr : &mQueue.front();
        const bool noticeInScene = scene->getChildByTag(kPNNoticeTag) != nullptr;
        // Exists only for scenes that have notices switched off, and only if the dialog is next in
        // line with no notice already up. It gets round that switch but not the popup checks above
        // or CanShowNotification below.
        const bool urgentDialog = !scene->AreNotificationsEnabled() && top && !noticeInScene && top->kind == kDialog
            && std::find(std::begin(kPNUrgentDialogs), std::end(kPNUrgentDialogs), top->record.value)
                != std::end(kPNUrgentDialogs);
        // These two kinds also wait while one of the listed popups is on top. Nothing of higher
        // priority is delayed by that: both have -1, so when one is at the front the rest of the
        // queue has -1 as well.
        if (top && (top->kind == kRoyalQuestFinished || top->kind == kHeraldAllTaxes)) {
            const MWPopup* popup = scene->GetTopPopup();
            const int topType = popup ? popup->GetPopupType() : 0;
            for (int type : {1, 3, 4, 5, 8, 10, 17, 18, 31})
                if (topType == type)
                    return;
        }
        if (!scene->AreNotificationsEnabled() && !urgentDialog)
            return;
        // Asked even when the queue is empty, with -1 in place of a kind.
        if (!scene->CanShowNotification(top ? top->kind : -1))
            return;
        if (!top || noticeInScene)
            return;
        // Taken off the heap before the notice is built, so records queued during the building can
        // rearrange the heap without affecting this one.
        const Entry entry = PopTop();
        mbMakingNotice = true;
        Notification* notice = BuildNotice(entry);
        mbMakingNotice = false;
        if (!notice) {
            // Dropped unseen: a dialog's lesson must not count it as read.
            if (entry.record.dropped)
                entry.record.dropped();
            continue;
        }
        // The tag marks the scene's single place for an ordinary notice. While a child carries it,
        // later calls stop at the noticeInScene check.
        notice->setTag(kPNNoticeTag);
        scene->addChild(notice);
        // Set before Show, so that a notice which finishes hiding during that call is still
        // recognised as the current one.
        mpCurrentNotification = notice;
        notice->Show(scene);
        dispatchEvent(new ORVEvent("Notifications being shown atm", kORVEventNotificationsBeingShown));
        return;
    }
}

void PNManager::AddAchievementNotification(int achievementId)
{
    // Only a waiting achievement is filtered out; once its banner has been taken from the queue,
    // the same id can be added again.
    if (std::find(mAchievements.begin(), mAchievements.end(), achievementId) != mAchievements.end())
        return;
    mAchievements.push_back(achievementId);
    ShowNextAchievementNotification();
}

void PNManager::ShowNextAchievementNotification()
{
    // Looks for the banner tag only, so an ordinary notice in the scene does not hold a banner
    // back. The loop passes over ids that give no banner and ends after showing one.
    while (mpCurrentScene && !mAchievements.empty() && mpCurrentScene->AreNotificationsEnabled()
           && !mpCurrentScene->getChildByTag(kPNAchievementTag)) {
        const int id = mAchievements.front();
        // Removed before the banner is made, so an id that cannot be shown is not tried again and
        // cannot block those behind it.
        mAchievements.pop_front();
        AchievementManager* achievements = AchievementManager::getInstance();
        AchievementDefinition* achievement = achievements ? achievements->GetAchievementDefinition(id) : nullptr;
        AchievementDoneNotification* notice = achievement ? AchievementDoneNotification::create(achievement) : nullptr;
        // An achievement gone since, or a banner that cannot be drawn: the next one.
        if (!notice)
            continue;
        const kiln::Size window = kiln::Director::getInstance()->getWinSize();
        notice->setAnchorPoint(kiln::Vec2(0.5f, 0.f));
        // Anchored by its lower edge at the top of the window, the banner starts just out of sight
        // above it.
        notice->setPosition(kiln::Vec2(window.width * 0.5f, window.height));
        notice->setTag(kPNAchievementTag);
        mpCurrentScene->addChild(notice);
        notice->Show(mpCurrentScene);
        return;
    }
}

// Decides what follows a hidden notice. By now the notice has left the scene, so its tag no longer
// blocks the next one.
void PNManager::OnNotificationHidden(int kind)
{
    if (kind == kChallengeCompleted && mbCollecting) {
        // Only completed-challenge notices hidden during an autocollect run count towards its end.
        // If three are expected, the third to hide calls the stored function.
        ++miHiddenChallengeNotices;
        // The run's last notice: the village goes on, and so does the queue.
        if (miHiddenChallengeNotices >= miExpectedChallengeNotices && mRunDone) {
            const std::function<void()> done = std::move(mRunDone);
            mRunDone = nullptr;
            done();
        }
    }
    // A banner is followed by the next banner and leaves the ordinary queue alone, since that
    // queue was never waiting for it.
    if (kind == kAchievementDone) {
        ShowNextAchievementNotification();
        return;
    }
    // While ordinary records wait, neither the banners nor the event below get a turn, even if the
    // next record is held back for now.
    if (!mQueue.empty()) {
        ShowNextNotification();
        return;
    }
    // The ordinary queue has run dry, so waiting banners get another chance, and listeners learn
    // that no further notice follows.
    ShowNextAchievementNotification();
    dispatchEvent(new ORVEvent("No more notifications in the queue", kORVEventNoMoreNotifications));
}

void PNManager::OnSceneChanged(MWScene* scene)
{
    // A repeated report of the same scene must not reset a run in progress there.
    if (scene == mpCurrentScene)
        return;
    mpCurrentScene = scene;
    // An autocollect run belongs to the scene it began in. Its callback is discarded without being
    // called, and both counters start again from zero.
    mbCollecting = false;
    mRunDone = nullptr;
    miExpectedChallengeNotices = 0;
    miHiddenChallengeNotices = 0;
    // Records and banners left from the previous scene get their chance here, as do those queued
    // before there was a scene.
    ShowNextAchievementNotification();
    ShowNextNotification();
}

void PNManager::OnSceneDestroyed(MWScene* scene)
{
    // A scene destroyed after its successor was reported is no longer current and must not clear
    // the new one.
    if (scene != mpCurrentScene)
        return;
    mpCurrentScene = nullptr;
    mpCurrentNotification = nullptr;
}

bool PNManager::AreNotificationsFinished() const
{
    if (!mQueue.empty())
        return false;
    // Achievement banners do not count, whether shown or waiting. With no scene, an empty queue
    // alone is enough.
    return !mpCurrentScene || !mpCurrentScene->getChildByTag(kPNNoticeTag);
}

bool PNManager::IsNoticeShown() const
{
    return mpCurrentScene && mpCurrentScene->getChildByTag(kPNNoticeTag);
}

bool PNManager::HideCurrentNotificationIfIdle()
{
    if (!mpCurrentNotification)
        return false;
    mpCurrentNotification->HideIfIdle();
    // True means there is a current notice, not that it is hiding: one in the middle of an
    // animation ignores the request and still gives true.
    return true;
}
