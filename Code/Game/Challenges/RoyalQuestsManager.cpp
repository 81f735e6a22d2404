/*
 * Keeps the player's royal quests on the device and reconciles them with the server's copies.
 * Progress records come from starting, joining, collecting or abandoning a quest, gain progress
 * from puzzle events and go into the saved document. A successful refresh replaces the own or the
 * friends' server copies, and BuildQuestList merges those with the records into the sorted list,
 * asking again for finishes, abandons and rewards the server lacks. Challenges have to be linked
 * to their definitions before Load, because a quest's goal is found through that link. Separate
 * parts roll the quests on offer and handle the daily limit.
 */
#include "Challenges/RoyalQuestsManager.h"

#include <algorithm>
#include <utility>

#include <rapidjson/document.h>

#include "Board/Puzzle.h"
#include "Challenges/CurrentRoyalQuestInfo.h"
#include "Data/ChallengeDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/RoyalQuestDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Helpers/GameRandom.h"
#include "Helpers/JsonHelpers.h"
#include "Save/CloudSaveManager.h"
#include "Server/ServerDataManager.h"
#include "Server/ServerManager.h"
#include "Time/TimeManager.h"
#include "kiln/base/Log.h"
#include "kiln/math/Vec2.h"
#include "kiln/base/JsonText.h"

namespace {

constexpr uint64_t kRoyalQuestsSecondsPerDay = 86400;

const ServerQuestParticipantData* royalQuestOwner(const ServerQuestData& quest)
{
    return quest.getOwner();
}

std::string royalQuestOwnerId(const ServerQuestData& quest)
{
    const ServerQuestParticipantData* owner = quest.getOwner();
    return owner ? owner->UserID : std::string();
}

// A quest from the server or a saved document: at most five players, each
// once. Anything else is refused, not trusted.
bool royalQuestWellFormed(const ServerQuestData& quest)
{
    if (static_cast<int>(quest.Participants.size()) > ServerQuestData::kMaxParticipants)
        return false;
    // insert reports false for an id already in the set, so players A, B, A are refused at the
    // third. A quest without players passes.
    std::set<std::string> ids;
    for (const ServerQuestParticipantData& participant : quest.Participants)
        if (!ids.insert(participant.UserID).second)
            return false;
    return true;
}

// Takes over the event. Without a dispatcher nobody else would free it, so it is deleted here.
void postRoyalQuestEvent(ORVEvent* event)
{
    if (ORVEventDispatcher::getInstance())
        dispatchEvent(event);
    else
        delete event;
}

} // namespace

RoyalQuestsManager::RoyalQuestsManager()
{
    if (IsEnabled())
        StartListening();
}

// Members are destroyed only after this body, so the owned challenges are still alive while their
// links are cleared. Links to challenges this manager does not own are left alone.
RoyalQuestsManager::~RoyalQuestsManager()
{
    CurrentRoyalQuestInfo::Destroy();
    // The challenges go with their manager: no definition keeps pointing at
    // one (a second challenge of a definition replaced the first's link).
    if (const DefinitionsManager* definitions = DefinitionsManager::getInstance())
        for (const auto& [id, definition] : definitions->GetRoyalQuests())
            if (std::any_of(mOwnedChallenges.begin(), mOwnedChallenges.end(),
                            [&](const auto& owned) { return owned.get() == definition->challenge; }))
                definition->challenge = nullptr;
}

bool RoyalQuestsManager::IsEnabled()
{
    return ServerManager::areQuestRequestsEnabled();
}

void RoyalQuestsManager::RegisterChallengeEvents()
{
    // Puzzles collected and the board left reach it only while it is the
    // active manager (a royal quest's board).
    for (int type : {kORVEventChangeChallangeTier, kORVEventPuzzlesCollected, kORVEventPuzzleBoardExited,
                     kORVEventUserRoyalQuestRefreshed, kORVEventFriendsRoyalQuestsRefreshed,
                     kORVEventEnableRoyalQuestsByLevel, kORVEventServerTimeRefreshed})
        addEventListener(this, type);
}

// Turns game events into calls of the methods below. The result is false whether or not the event
// was handled, and a payload of an unexpected type changes nothing.
bool RoyalQuestsManager::ProcessEvent(const ORVEvent* event)
{
    if (!IsEnabled())
        return false;
    const auto* flag = event->GetDataAs<ORVEventData<bool>>();
    switch (event->GetType()) {
    case kORVEventChangeChallangeTier:
        // The Vec2 is a pair of values, not a place: x is the challenge key and a y other than
        // zero switches the quest on. A y of 0 does nothing; it does not take a quest away.
        if (const auto* at = event->GetDataAs<ORVEventData<kiln::Vec2>>(); at && at->GetValue().y != 0.0f)
            EnableRoyalQuest(static_cast<int>(at->GetValue().x));
        break;
    case kORVEventEnableRoyalQuestsByLevel:
        if (const auto* level = event->GetDataAs<ActionIntBoolData>())
            EnableRoyalQuestsByLevel(level->mFirst, level->mSecond);
        break;
    case kORVEventFriendsRoyalQuestsRefreshed:
        if (flag && flag->GetValue())
            OnFriendsQuestsRefreshed();
        break;
    case kORVEventUserRoyalQuestRefreshed:
        if (flag) {
            // OnUserQuestRefreshed clears mOwnQuestRefreshSucceeded, so the result is stored after
            // it. Stored first, it would be lost, and BuildQuestList could not tell a server
            // without a quest from a missing answer. A failed refresh keeps the former copy.
            if (flag->GetValue())
                OnUserQuestRefreshed();
            mOwnQuestRefreshSucceeded = flag->GetValue();
        }
        break;
    case kORVEventServerTimeRefreshed:
        if (flag && flag->GetValue())
            ResetQuestsJoinedDailyIfPossible();
        break;
    case kORVEventPuzzlesCollected:
        if (const auto* collected = event->GetDataAs<PuzzlesCollectedData>(); collected && !collected->mFlag2) {
            std::vector<int> ids;
            for (const Puzzle* piece : collected->mPuzzles)
                if (piece)
                    ids.push_back(piece->GetPuzzleId());
            AddQuestProgress(2, ids);
        }
        break;
    case kORVEventPuzzleBoardExited:
        OnPuzzleBoardExited();
        break;
    default:
        break;
    }
    return false;
}

// Ownership passes to the manager only on true. On false the challenge was null or has no quest
// definition, and the caller still owns it.
bool RoyalQuestsManager::TakeChallenge(ChallengeDefinition* challenge)
{
    if (!LinkChallenge(challenge))
        return false;
    mOwnedChallenges.emplace_back(challenge);
    return true;
}

ChallengeDefinition* RoyalQuestsManager::GetChallenge(int id) const
{
    for (const auto& challenge : mOwnedChallenges)
        if (challenge->id == id)
            return challenge.get();
    return nullptr;
}

ChallengeDefinition* RoyalQuestsManager::GetChallengeAt(int index, int, int) const
{
    if (index < 0 || index >= static_cast<int>(mActiveChallenges.size()))
        return nullptr;
    return mActiveChallenges[static_cast<size_t>(index)];
}

// Finds the definition by the challenge's owner key and points it at the challenge; GoalOf reads
// that link. Only the first challenge of a definition enters mChallenges, a later one just takes
// over the link.
bool RoyalQuestsManager::LinkChallenge(ChallengeDefinition* challenge)
{
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    RoyalQuestDefinition* definition = challenge && definitions ? definitions->GetRoyalQuestDefinitionByKey(challenge->owner) : nullptr;
    if (!definition)
        return false;
    if (!definition->challenge)
        mChallenges.push_back(challenge);
    definition->challenge = challenge;
    return true;
}

// ---- Records

const ChallengeDefinition* RoyalQuestsManager::GoalOf(const ServerQuestData& quest)
{
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const RoyalQuestDefinition* definition = definitions ? definitions->GetRoyalQuestDefinition(quest.QuestDefinitionID) : nullptr;
    return definition ? definition->challenge : nullptr;
}

bool RoyalQuestsManager::IsSucceeded(const ServerQuestData& quest)
{
    return quest.isGoalReached();
}

// The server's id wins. Without one, the last player to start or join a quest is used, an id the
// document saves too, so the records can still be matched to a player.
std::string RoyalQuestsManager::GetUserID() const
{
    const std::string server = ServerDataManager::exists() ? ServerDataManager::getInstance()->getUserID() : "";
    return server.empty() ? mLastPlayingUserId : server;
}

// Keeps the ids sorted and unique, which the binary search here and in IsQuestIDUsed relies on.
// Without the sort, used ids could look unused.
void RoyalQuestsManager::AddUsedQuestID(int definitionId)
{
    if (!std::binary_search(mUsedQuestIds.begin(), mUsedQuestIds.end(), definitionId)) {
        mUsedQuestIds.push_back(definitionId);
        std::sort(mUsedQuestIds.begin(), mUsedQuestIds.end());
    }
}

// Removes at most one record, the latest of that owner. base() of a reverse iterator points one
// element past it, hence the step to the next before the erase. The erase invalidates the
// iterators, so the method returns at once.
void RoyalQuestsManager::RemoveProgressOfOwner(const std::string& ownerId)
{
    for (auto it = mProgressRecords.rbegin(); it != mProgressRecords.rend(); ++it) {
        const ServerQuestParticipantData* owner = royalQuestOwner((*it)->quest);
        if (owner && owner->UserID == ownerId) {
            mProgressRecords.erase(std::next(it).base());
            return;
        }
    }
}

// The owner's former record goes before the new one is added, because FindProgressByOwner returns
// the first match and would find the stale one.
void RoyalQuestsManager::OnQuestStarted(const std::string& userId, const ServerQuestData& quest)
{
    AddUsedQuestID(quest.QuestDefinitionID);
    if (const ServerQuestParticipantData* owner = royalQuestOwner(quest))
        RemoveProgressOfOwner(owner->UserID);
    mLastPlayingUserId = userId;
    // An earlier answer that the player has no quest is out of date now. Left standing, it would
    // let BuildQuestList replace the new quest with the empty server copy.
    mOwnQuestRefreshSucceeded = false;
    // A held copy still describes the former quest; without the exchange BuildQuestList would
    // merge it with the new record.
    if (mOwnQuest) {
        if (ServerDataManager::exists())
            ServerDataManager::getInstance()->clearUserRoyalQuest();
        mOwnQuest = std::make_unique<ServerQuestData>(quest);
    }
    mProgressRecords.push_back(std::make_unique<RoyalQuestProgress>(userId, quest));
    RebuildActiveChallengeList();
}

void RoyalQuestsManager::OnQuestJoined(const std::string& userId, const ServerQuestData& quest)
{
    if (const ServerQuestParticipantData* owner = royalQuestOwner(quest))
        RemoveProgressOfOwner(owner->UserID);
    mLastPlayingUserId = userId;
    mProgressRecords.push_back(std::make_unique<RoyalQuestProgress>(userId, quest));
    RebuildActiveChallengeList();
}

// Looks only in the records on this device. An empty quest id never matches, so quests without an
// id cannot block one another's reward.
bool RoyalQuestsManager::IsQuestRewardCollected(const std::string& userId, const std::string& questId) const
{
    for (const auto& record : mProgressRecords) {
        if (record->quest.QuestID != questId || questId.empty())
            continue;
        const ServerQuestParticipantData* player = record->quest.findParticipant(userId);
        if (player && player->RewardCollected)
            return true;
    }
    return false;
}

// False means the reward was recorded before and must not be given again. Otherwise a finished
// record with the reward marked replaces the owner's latest one; the mark is set on the record's
// copy, not on the quest passed in. The record has to stay afterwards, as it is what
// IsQuestRewardCollected finds.
bool RoyalQuestsManager::OnQuestRewardCollected(const std::string& userId, const ServerQuestData& quest)
{
    // A reward is handed out once, whatever a stale list offers again.
    if (IsQuestRewardCollected(userId, quest.QuestID)) {
        kiln::log("RoyalQuestsManager: the reward of quest %s was collected already", quest.QuestID.c_str());
        return false;
    }
    if (const ServerQuestParticipantData* owner = royalQuestOwner(quest))
        RemoveProgressOfOwner(owner->UserID);
    auto record = std::make_unique<RoyalQuestProgress>(userId, quest);
    record->hasFinishedPlaying = true;
    record->quest.setRewardCollected(userId, true);
    mProgressRecords.push_back(std::move(record));
    RebuildActiveChallengeList();
    postRoyalQuestEvent(new ORVEvent("RoyalQuestFinished", kORVAchievementEventRoyalQuestFinished,
                                     new ActionIntIntData(quest.QuestDefinitionID, IsSucceeded(quest) ? 1 : 0)));
    return true;
}

// Keeps the abandoned quest as a finished record in state 3 instead of just deleting it.
// BuildQuestList merges that record with the server's copy, which is how SyncQuestWithServer can
// learn of an abandon the server has not recorded.
void RoyalQuestsManager::OnQuestAbandoned(const std::string& userId, const ServerQuestData& quest)
{
    if (const ServerQuestParticipantData* owner = royalQuestOwner(quest))
        RemoveProgressOfOwner(owner->UserID);
    auto record = std::make_unique<RoyalQuestProgress>(userId, quest);
    record->hasFinishedPlaying = true;
    record->quest.QuestState = 3;
    mProgressRecords.push_back(std::move(record));
    RebuildActiveChallengeList();
}

// Derived from the records, so it has to run after they are added or removed. States 0 and 1 count
// as open. A quest without a goal is left out, and two open records with the same goal list it
// twice.
void RoyalQuestsManager::RebuildActiveChallengeList()
{
    mActiveChallenges.clear();
    for (const auto& record : mProgressRecords) {
        const int state = record->quest.QuestState;
        if (record->hasFinishedPlaying || (state != 0 && state != 1))
            continue;
        if (const ChallengeDefinition* goal = GoalOf(record->quest))
            mActiveChallenges.push_back(const_cast<ChallengeDefinition*>(goal));
    }
}

// Asks three sources in turn: the open records here, the server's copy of the own quest, then the
// friends'. The records come first because progress made on the board reaches them at once. -1
// means no quest with this challenge was found, while 0 is a quest without progress.
int RoyalQuestsManager::GetQuestProgressForChallenge(int challengeId) const
{
    for (const auto& record : mProgressRecords) {
        const ChallengeDefinition* goal = GoalOf(record->quest);
        if (!record->hasFinishedPlaying && goal && goal->id == challengeId)
            return record->quest.getTotalProgress();
    }
    if (!ServerDataManager::exists())
        return -1;
    ServerDataManager* data = ServerDataManager::getInstance();
    const ServerQuestData* own = data->getUserRoyalQuest();
    const std::vector<ServerQuestData>& friends = data->getFriendsRoyalQuests();
    if (own && GoalOf(*own) && GoalOf(*own)->id == challengeId)
        return own->getTotalProgress();
    for (const ServerQuestData& quest : friends)
        if (GoalOf(quest) && GoalOf(quest)->id == challengeId)
            return quest.getTotalProgress();
    return -1;
}

// The first open record whose definition is known; records of unknown definitions are passed over.
// GetActiveQuestDefinition relies on this when it uses the definitions without a null test.
RoyalQuestProgress* RoyalQuestsManager::GetActiveProgressRecord() const
{
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    for (const auto& record : mProgressRecords)
        if (!record->hasFinishedPlaying && definitions && definitions->GetRoyalQuestDefinition(record->quest.QuestDefinitionID))
            return record.get();
    return nullptr;
}

RoyalQuestDefinition* RoyalQuestsManager::GetActiveQuestDefinition() const
{
    const RoyalQuestProgress* record = GetActiveProgressRecord();
    return record ? DefinitionsManager::getInstance()->GetRoyalQuestDefinition(record->quest.QuestDefinitionID) : nullptr;
}

int RoyalQuestsManager::GetOwnProgressInActiveQuest() const
{
    const std::string userId = GetUserID();
    for (const auto& record : mProgressRecords) {
        if (record->hasFinishedPlaying)
            continue;
        if (const ServerQuestParticipantData* player = record->quest.findParticipant(userId))
            return player->QuestProgress;
    }
    return 0;
}

RoyalQuestProgress* RoyalQuestsManager::FindProgressByOwner(const std::string& ownerId) const
{
    for (const auto& record : mProgressRecords) {
        const ServerQuestParticipantData* owner = royalQuestOwner(record->quest);
        if (owner && owner->UserID == ownerId)
            return record.get();
    }
    return nullptr;
}

// ---- Progress, finishing

void RoyalQuestsManager::AddQuestProgress(int objectiveKind, const std::vector<int>& puzzleIds)
{
    // Each open record whose goal is of this kind gains one per matching piece. With targetItem 7
    // and pieces 7, 3, 7 the count is 2; with targetItem -1 and any target type allowed it is 3.
    // The progress stays in the record until OnPuzzleBoardExited sends it to the server.
    for (const auto& record : mProgressRecords) {
        const ChallengeDefinition* goal = GoalOf(record->quest);
        if (record->hasFinishedPlaying || !goal || goal->objectiveKind != objectiveKind || puzzleIds.empty())
            continue;
        int matching = 0;
        for (int puzzle : puzzleIds)
            if ((goal->targetItem == -1 && goal->IsAnyTargetType()) || goal->targetItem == puzzle)
                ++matching;
        if (matching > 0)
            record->quest.addParticipantProgress(record->userId, matching);
    }
}

// Ends play for each open record and sends the player's progress to the server. hasFinishedPlaying
// is set on the way, so a second exit event does not send the same record again.
void RoyalQuestsManager::OnPuzzleBoardExited()
{
    for (const auto& record : mProgressRecords) {
        if (record->hasFinishedPlaying)
            continue;
        record->hasFinishedPlaying = true;
        record->quest.setProgressUpdated(record->userId, true);
        record->quest.updateState();
        const ServerQuestParticipantData* player = record->quest.findParticipant(record->userId);
        if (player && ServerDataManager::exists())
            ServerDataManager::getInstance()->updateQuestProgress(GetUserID(), record->quest.QuestID,
                                                                  player->QuestProgress, {}, true);
    }
}

// True for a quest that was in state 2 or 3 already or reaches 2 in this call. Only the last case,
// say from 1 to 2, is reported to the server, which is why the state is noted before updateState
// changes it.
bool RoyalQuestsManager::UpdateQuestStateAndReportFinish(ServerQuestData& quest) const
{
    const int before = quest.QuestState;
    quest.updateState();
    if (before == 2 || before == 3)
        return true;
    if (quest.QuestState != 2)
        return false;
    // Through the saved queue, once: every refresh until the server has it
    // finds the quest just finished again, and the list's reconciliation
    // asks for the same finish.
    if (ServerDataManager::exists()) {
        ServerDataManager* data = ServerDataManager::getInstance();
        if (!data->isFinishQuestQueued(GetUserID(), quest.QuestID))
            data->finishQuest(GetUserID(), quest.QuestID, {}, true);
    }
    return true;
}

// ---- The daily limit

int RoyalQuestsManager::GetMaxQuestsJoinedDaily() const
{
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    return definitions ? definitions->GetSocialQuestsMax() : 0;
}

int RoyalQuestsManager::GetBuyMoreQuestsPrice() const
{
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    return definitions ? definitions->GetSocialQuestsBuy() : 0;
}

// Works once between resets; a second purchase is refused. The reset clears
// mBoughtMoreQuestsPerDay, so the flag is set after it. Passing false leaves the time of the next
// daily reset where it was. No price is taken here.
bool RoyalQuestsManager::BuyMoreQuestsPerDay()
{
    if (mBoughtMoreQuestsPerDay)
        return false;
    ResetQuestsJoinedDaily(false);
    mBoughtMoreQuestsPerDay = true;
    return true;
}

// The event goes out last, so its listeners read the new count, flag and refresh time.
void RoyalQuestsManager::ResetQuestsJoinedDaily(bool computeNextRefresh)
{
    mQuestsJoinedDailyCount = 0;
    mBoughtMoreQuestsPerDay = false;
    if (computeNextRefresh)
        ComputeNextRefreshTime();
    postRoyalQuestEvent(new ORVEvent("kORVEventResetedQuestsJoinedDaily", kORVEventResetedQuestsJoinedDaily));
}

// The division drops the time of day and gives midnight. With the reset at second 79200 (22:00), a
// time of 100000 gives 86400 + 79200 = 165600; at 170000 that has passed, and the result is
// 252000. A time exactly at the reset also gives the next day's.
uint64_t RoyalQuestsManager::NextDailyReset(uint64_t serverTime)
{
    const uint64_t today = serverTime / kRoyalQuestsSecondsPerDay * kRoyalQuestsSecondsPerDay + kDailyResetSecondOfDay;
    // Past today's 22:00 the next one is tomorrow's: a reset time already
    // passed would reset the count at every refresh until midnight.
    return today > serverTime ? today : today + kRoyalQuestsSecondsPerDay;
}

void RoyalQuestsManager::ComputeNextRefreshTime()
{
    const uint64_t now = ServerDataManager::getInstance()->getServerTime(true);
    mNextRefreshTime = NextDailyReset(now);
}

// Runs on each successful server time refresh. A reset moves mNextRefreshTime past now first, so
// the timer below is then set for the new time.
void RoyalQuestsManager::ResetQuestsJoinedDailyIfPossible()
{
    const uint64_t now = ServerDataManager::getInstance()->getServerTime(true);
    if (mNextRefreshTime < now)
        ResetQuestsJoinedDaily(true);
    if (now < mNextRefreshTime) {
        // The values are unsigned, so they are subtracted only when now is the smaller. The cap at
        // INT32_MAX concerns the log alone, which prints an int.
        const uint64_t wait = mNextRefreshTime - now;
        kiln::log("Scheduling timer for %i seconds", static_cast<int>(std::min<uint64_t>(wait, INT32_MAX)));
        // The timer resets nothing by itself: it asks for the server's time, and the refresh event
        // leads back to this method. The callback captures nothing, so it does not depend on this
        // manager still living when it runs.
        if (TimeManager* time = TimeManager::getInstance())
            time->ScheduleNonPersistentAction(kDailyResetActionId, static_cast<float>(wait), [] {
                if (ServerDataManager::exists())
                    ServerDataManager::getInstance()->refreshServerTime(true);
            });
    }
}

// ---- The server's copies and the list

void RoyalQuestsManager::PostFinishedNoticeIfDue(const ServerQuestData& quest) const
{
    // Due only if the player takes part, the reward is not collected, the quest has ended and the
    // notice was not seen. Posting does not mark it as seen, so a later refresh posts it again
    // until it is marked.
    const ServerQuestParticipantData* player = quest.findParticipant(GetUserID());
    if (!player || player->RewardCollected || !quest.isEnded() || IsQuestNotificationSeen(quest.QuestID))
        return;
    postRoyalQuestEvent(new ORVEvent("FriendFinishedRoyalQuest", kORVEventFriendFinishedRoyalQuestNotification,
                                     new ActionStringIntData(quest.QuestID, IsSucceeded(quest) ? 1 : 0)));
}

// The old copy goes before the checks, so a missing or refused quest leaves mOwnQuest empty rather
// than out of date. The state is then updated on the manager's copy, not in the server data's
// cache.
void RoyalQuestsManager::OnUserQuestRefreshed()
{
    mOwnQuestRefreshSucceeded = false;
    mOwnQuest.reset();
    const ServerQuestData* cached = ServerDataManager::getInstance()->getUserRoyalQuest();
    if (!cached)
        return;
    if (!royalQuestWellFormed(*cached)) {
        kiln::log("RoyalQuestsManager: the server's quest %s has too many or repeated players; ignored",
                  cached->QuestID.c_str());
        return;
    }
    mOwnQuest = std::make_unique<ServerQuestData>(*cached);
    UpdateQuestStateAndReportFinish(*mOwnQuest);
    PostFinishedNoticeIfDue(*mOwnQuest);
}

void RoyalQuestsManager::OnFriendsQuestsRefreshed()
{
    mFriendsQuests.clear();
    for (const ServerQuestData& received : ServerDataManager::getInstance()->getFriendsRoyalQuests()) {
        if (!royalQuestWellFormed(received)) {
            kiln::log("RoyalQuestsManager: the server's quest %s has too many or repeated players; ignored",
                      received.QuestID.c_str());
            continue;
        }
        ServerQuestData copy = received;
        UpdateQuestStateAndReportFinish(copy);
        mFriendsQuests.push_back(std::move(copy));
        // Reads received, because copy has been moved into the list.
        PostFinishedNoticeIfDue(received);
    }
}

// Asks again for what this device did and the server has not recorded. Finish and abandon are sent
// only while the server has the quest in state 1; the reward is checked apart from the state and
// needs the player in both copies. Nothing is sent while the same request is queued, so running
// this at every list build does not pile up requests.
void RoyalQuestsManager::SyncQuestWithServer(const ServerQuestData& server, const ServerQuestData& local) const
{
    ServerDataManager* data = ServerDataManager::getInstance();
    const std::string userId = GetUserID();
    if (local.QuestState == 2 && server.QuestState == 1) {
        if (!data->isFinishQuestQueued(userId, local.QuestID))
            data->finishQuest(userId, local.QuestID, {}, true);
    } else if (local.QuestState == 3 && server.QuestState == 1) {
        if (!data->isAbandonQuestQueued(userId, local.QuestID))
            data->abandonQuest(userId, local.QuestID, {}, true);
    }
    const ServerQuestParticipantData* mineLocal = local.findParticipant(userId);
    const ServerQuestParticipantData* mineServer = server.findParticipant(userId);
    if (mineLocal && mineServer && mineLocal->RewardCollected && !mineServer->RewardCollected
        && !data->isCollectQuestRewardQueued(userId, local.QuestID))
        data->collectQuestReward(userId, local.QuestID, {}, true);
}

// Keeps one entry per quest id and per owner. The same QuestID again is dropped; another quest of
// an owner already listed is merged into that entry. An entry without an owner is never merged, so
// the empty start slot cannot swallow a quest.
void RoyalQuestsManager::AddQuestToList(const ServerQuestData& quest)
{
    const std::string owner = royalQuestOwnerId(quest);
    bool replaced = false;
    for (ServerQuestData& entry : mQuestList) {
        if (entry.QuestID == quest.QuestID)
            return;
        if (entry.getOwner() && royalQuestOwnerId(entry) == owner) {
            entry = ServerQuestData::merge(entry, quest, GetUserID());
            replaced = true;
        }
    }
    if (!replaced)
        mQuestList.push_back(quest);
}

// The order is: no owner, the player's own, an empty owner id, goal reached, ended, open to join,
// then the quest id. Each test decides only when the two quests differ and otherwise falls
// through, so a and b swapped give the opposite answer, as std::sort needs.
bool RoyalQuestsManager::CompareQuestsForList(const ServerQuestData& a, const ServerQuestData& b) const
{
    const ServerQuestParticipantData* oa = a.getOwner();
    const ServerQuestParticipantData* ob = b.getOwner();
    if (!oa != !ob)
        return !oa;
    if (!oa)
        return a.QuestID < b.QuestID;
    const std::string u = GetUserID();
    if ((oa->UserID == u) != (ob->UserID == u))
        return oa->UserID == u;
    if (oa->UserID.empty() != ob->UserID.empty())
        return oa->UserID.empty();
    if (IsSucceeded(a) != IsSucceeded(b))
        return IsSucceeded(a);
    if (a.isEnded() != b.isEnded())
        return a.isEnded();
    if (a.canJoin(u) != b.canJoin(u))
        return a.canJoin(u);
    return a.QuestID < b.QuestID;
}

// Makes the list anew from the own quest and the friends'. Pointers into the old list, such as
// those from GetRandomQuestFromList, end here.
void RoyalQuestsManager::BuildQuestList()
{
    mQuestList.clear();
    const std::string u = GetUserID();
    const ServerQuestData empty;
    auto waitsForPlayer = [&](const ServerQuestData& quest) {
        const ServerQuestParticipantData* player = quest.findParticipant(u);
        return player && !player->RewardCollected;
    };

    const ServerQuestData own = mOwnQuest ? *mOwnQuest : empty;
    if (const RoyalQuestProgress* record = FindProgressByOwner(u)) {
        ServerQuestData merged = ServerQuestData::merge(own, record->quest, u);
        // The server answered that the player runs no quest.
        if (own.QuestID.empty() && mOwnQuestRefreshSucceeded)
            merged = own;
        // Runs even if the merged quest is not listed below, so a reward already collected here
        // can still reach the server.
        SyncQuestWithServer(own, merged);
        // With nothing to play or collect, an empty quest is listed instead; having no owner it
        // sorts to the top, as the slot to start one.
        AddQuestToList(waitsForPlayer(merged) ? merged : empty);
    } else {
        AddQuestToList(waitsForPlayer(own) ? own : empty);
    }

    for (const ServerQuestData& friendQuest : mFriendsQuests) {
        const ServerQuestParticipantData* owner = friendQuest.getOwner();
        if (!GoalOf(friendQuest) || !owner || !owner->ProgressUpdated)
            continue;
        ServerQuestData quest = friendQuest;
        if (const RoyalQuestProgress* record = FindProgressByOwner(owner->UserID)) {
            quest = ServerQuestData::merge(friendQuest, record->quest, u);
            SyncQuestWithServer(friendQuest, quest);
        }
        // A quest the player is in stays until its reward is collected, whatever its state; any
        // other is offered only while it is in state 1 and can be joined.
        if (const ServerQuestParticipantData* player = quest.findParticipant(u)) {
            if (!player->RewardCollected)
                AddQuestToList(quest);
        } else if (quest.QuestState == 1 && quest.canJoin(u)) {
            AddQuestToList(quest);
        }
    }
    std::sort(mQuestList.begin(), mQuestList.end(),
              [this](const ServerQuestData& a, const ServerQuestData& b) { return CompareQuestsForList(a, b); });
}

// Emptying mNotificationsToForget matters as well: an id seen again later would otherwise be
// erased by the next call.
void RoyalQuestsManager::PruneSeenQuestNotifications()
{
    for (const std::string& id : mNotificationsToForget)
        mSeenQuestNotifications.erase(id);
    mNotificationsToForget.clear();
}

// ---- Suggestions

bool RoyalQuestsManager::ById::operator()(const RoyalQuestDefinition* a, const RoyalQuestDefinition* b) const
{
    // By id, not by address, so a set ordered this way is walked in the same order in every run
    // and holds one definition per id. The pointers must not be null.
    return a->id < b->id;
}

void RoyalQuestsManager::EnableRoyalQuest(int challengeKey)
{
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    RoyalQuestDefinition* definition = definitions ? definitions->GetRoyalQuestDefinitionByKey(challengeKey) : nullptr;
    if (definition && !definition->disabled)
        mAvailableDefinitions.insert(definition);
}

// Switches a whole level group. A disabled definition is erased even when enable is true, so one
// that was disabled after it was added goes out here.
void RoyalQuestsManager::EnableRoyalQuestsByLevel(int level, bool enable)
{
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    if (!definitions)
        return;
    for (RoyalQuestDefinition* definition : definitions->GetRoyalQuestDefinitionsOfGroup(level)) {
        if (enable && !definition->disabled)
            mAvailableDefinitions.insert(definition);
        else
            mAvailableDefinitions.erase(definition);
    }
}

bool RoyalQuestsManager::IsQuestIDUsed(int definitionId) const
{
    return std::binary_search(mUsedQuestIds.begin(), mUsedQuestIds.end(), definitionId);
}

namespace {

// A uniform shuffle through the game's one random source.
template <typename T>
void shuffleRoyalQuests(std::vector<T>& items)
{
    // Swaps each position, from the last down, with a random one at or below it. The i + 1 lets an
    // item stay where it is; with i alone it never could, and the shuffle would not be uniform.
    for (int i = static_cast<int>(items.size()) - 1; i > 0; --i)
        std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(GameRandom::NextBelow(i + 1))]);
}

} // namespace

// Fills the offer with quests not used yet, spread over the level groups, and reaches back to used
// ones only when those run out. With wanted 4, 3 available and 1 of them fresh, the target is 3
// and 2 used ones are added.
void RoyalQuestsManager::RollQuestsToBeStarted(int wanted)
{
    mRolledQuestsToBeStarted.clear();
    std::vector<int> levels; // in the order first met
    std::vector<std::vector<RoyalQuestDefinition*>> groups;
    // The returned reference is good only until the next call, since a new level can make groups
    // reallocate.
    auto groupOf = [&](int level) -> std::vector<RoyalQuestDefinition*>& {
        const auto found = std::find(levels.begin(), levels.end(), level);
        if (found != levels.end())
            return groups[static_cast<size_t>(found - levels.begin())];
        levels.push_back(level);
        groups.emplace_back();
        return groups.back();
    };
    int fresh = 0;
    for (RoyalQuestDefinition* definition : mAvailableDefinitions) {
        auto& group = groupOf(definition->levelGroup);
        if (!IsQuestIDUsed(definition->id)) {
            group.push_back(definition);
            ++fresh;
        }
    }
    // Shuffled before the used quests are appended, so within a level the fresh ones are offered
    // first.
    for (auto& group : groups)
        shuffleRoyalQuests(group);
    int target = std::min<int>(wanted, static_cast<int>(mAvailableDefinitions.size()));
    if (target - fresh >= 1) {
        int need = target - fresh;
        std::vector<int> used = mUsedQuestIds;
        shuffleRoyalQuests(used);
        const DefinitionsManager* definitions = DefinitionsManager::getInstance();
        for (int id : used) {
            if (need == 0)
                break;
            RoyalQuestDefinition* definition = definitions ? definitions->GetRoyalQuestDefinition(id) : nullptr;
            if (definition && mAvailableDefinitions.count(definition)) {
                groupOf(definition->levelGroup).push_back(definition);
                --need;
            }
        }
        // need is now what could not be found. The target drops by it, because the loop at the end
        // stops only when the target is met and would run for ever with too few quests. The used
        // ids are then forgotten, so a new round begins.
        target = std::max(0, target - need);
        mUsedQuestIds.clear();
    }
    shuffleRoyalQuests(groups);
    std::vector<size_t> cursors(groups.size(), 0);
    // Takes one quest from each level in turn and skips levels that are used up: groups (a, b) and
    // (c) with a target of 3 give a, c, b. Without groups the target is 0 or less, so the modulo
    // by their number is never reached.
    for (size_t index = 0; static_cast<int>(mRolledQuestsToBeStarted.size()) < target; index = (index + 1) % groups.size()) {
        if (cursors[index] < groups[index].size())
            mRolledQuestsToBeStarted.push_back(groups[index][cursors[index]++]->id);
    }
}

// Ids without a definition are dropped, so the result can be shorter than the roll.
std::vector<RoyalQuestDefinition*> RoyalQuestsManager::GetQuestsToBeStarted() const
{
    std::vector<RoyalQuestDefinition*> definitions;
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    for (int id : mRolledQuestsToBeStarted)
        if (RoyalQuestDefinition* definition = store ? store->GetRoyalQuestDefinition(id) : nullptr)
            definitions.push_back(definition);
    return definitions;
}

// The result points into mQuestList and must not be kept past the next BuildQuestList. Null
// without a filter or a match, so the random draw never gets a range of 0. The filter sees only
// quests that have not ended and can be joined.
ServerQuestData* RoyalQuestsManager::GetRandomQuestFromList(const std::function<bool(const ServerQuestData*)>& filter)
{
    if (!filter)
        return nullptr;
    const std::string u = GetUserID();
    std::vector<ServerQuestData*> candidates;
    for (ServerQuestData& quest : mQuestList)
        if (!quest.isEnded() && quest.canJoin(u) && filter(&quest))
            candidates.push_back(&quest);
    if (candidates.empty())
        return nullptr;
    return candidates[static_cast<size_t>(GameRandom::NextBelow(static_cast<int>(candidates.size())))];
}

ServerQuestData* RoyalQuestsManager::GetRandomQuestAlmostFinished()
{
    return GetRandomQuestFromList([](const ServerQuestData* quest) {
        // From 80 percent on: 40 of 50 qualifies, 39 does not. targetCount is tested first to keep
        // the division from a zero.
        const ChallengeDefinition* goal = GoalOf(*quest);
        return goal && goal->targetCount > 0
            && static_cast<float>(quest->getTotalProgress()) / static_cast<float>(goal->targetCount) >= 0.8f;
    });
}

ServerQuestData* RoyalQuestsManager::GetRandomQuestOneSpotLeft()
{
    return GetRandomQuestFromList([](const ServerQuestData* quest) {
        const DefinitionsManager* definitions = DefinitionsManager::getInstance();
        return definitions && definitions->GetRoyalQuestDefinition(quest->QuestDefinitionID)
            && quest->Participants.size() == 4;
    });
}

ServerQuestData* RoyalQuestsManager::GetRandomQuestNotSeenOnTheList()
{
    return GetRandomQuestFromList([this](const ServerQuestData* quest) {
        const DefinitionsManager* definitions = DefinitionsManager::getInstance();
        return definitions && definitions->GetRoyalQuestDefinition(quest->QuestDefinitionID)
            && !IsQuestSeenOnList(quest->QuestID);
    });
}

// ---- The saved document

std::string RoyalQuestsManager::DocumentText() const
{
    // mOwnQuest, mFriendsQuests and mQuestList are not saved; refreshes and BuildQuestList fill
    // them again. RapidJSON's AddMember and PushBack move their value and leave it null, so entry,
    // quest and records are not used once added. The strings are copied through the allocator,
    // which belongs to document.
    rapidjson::Document document;
    document.SetObject();
    auto& allocator = document.GetAllocator();
    rapidjson::Value quests(rapidjson::kObjectType);
    rapidjson::Value records(rapidjson::kArrayType);
    for (const auto& record : mProgressRecords) {
        rapidjson::Value entry(rapidjson::kObjectType);
        entry.AddMember("UserID", rapidjson::Value(record->userId.c_str(), allocator), allocator);
        entry.AddMember("HasFinishedPlaying", record->hasFinishedPlaying, allocator);
        rapidjson::Value quest(rapidjson::kObjectType);
        record->quest.writeToJSON(quest, allocator);
        entry.AddMember("ServerQuestData", quest, allocator);
        records.PushBack(entry, allocator);
    }
    quests.AddMember("RoyalQuestsProgress", records, allocator);
    auto ints = [&](const std::vector<int>& values) {
        rapidjson::Value array(rapidjson::kArrayType);
        for (int value : values)
            array.PushBack(value, allocator);
        return array;
    };
    quests.AddMember("RolledQuestsToBeStarted", ints(mRolledQuestsToBeStarted), allocator);
    quests.AddMember("UsedQuestsIDs", ints(mUsedQuestIds), allocator);
    rapidjson::Value seen(rapidjson::kArrayType);
    for (const std::string& id : mSeenQuestNotifications)
        seen.PushBack(rapidjson::Value(id.c_str(), allocator), allocator);
    quests.AddMember("SeenQuestsNotifications", seen, allocator);
    quests.AddMember("QuestsJoinedDailyCount", mQuestsJoinedDailyCount, allocator);
    quests.AddMember("BoughtMoreQuestsPerDay", mBoughtMoreQuestsPerDay, allocator);
    quests.AddMember("LastPlayingUserID", rapidjson::Value(mLastPlayingUserId.c_str(), allocator), allocator);
    quests.AddMember("NextRefreshTime", static_cast<uint64_t>(mNextRefreshTime), allocator);
    document.AddMember("RoyalQuests", quests, allocator);
    return jsonToString(document, nullptr, true);
}

void RoyalQuestsManager::Save() const
{
    const std::string text = DocumentText();
    CloudSaveManager::getInstance()->writeCache(kDocumentName, text.c_str(), -1);
}

// 0 means loaded, now or before; 1 no saved text; 3 text that is no JSON object. After 1 or 3
// nothing has changed and mLoaded stays false, so a later call tries again. A part that is missing
// or of the wrong type does not fail the load: lists end up empty, single values keep what they
// had.
int RoyalQuestsManager::Load()
{
    if (mLoaded)
        return 0;
    const std::string text = CloudSaveManager::getInstance()->readCache(kDocumentName);
    if (text.empty())
        return 1;
    rapidjson::Document document;
    kiln::parseJson(document, text);
    if (document.HasParseError() || !document.IsObject())
        return 3;
    // A null value for a document without the RoyalQuests object, static so that the reference
    // root stays valid. member then finds nothing for any key.
    static const rapidjson::Value kNone;
    const auto found = document.FindMember("RoyalQuests");
    const rapidjson::Value& root = found != document.MemberEnd() && found->value.IsObject() ? found->value : kNone;
    auto member = [&](const char* key) -> const rapidjson::Value* {
        if (!root.IsObject())
            return nullptr;
        const auto it = root.FindMember(key);
        return it == root.MemberEnd() ? nullptr : &it->value;
    };

    mProgressRecords.clear();
    if (const rapidjson::Value* records = member("RoyalQuestsProgress"); records && records->IsArray()) {
        for (const rapidjson::Value& entry : records->GetArray()) {
            // Types are tested before the values are read, because RapidJSON asserts on a getter
            // of the wrong type. One bad entry is skipped and the rest are still read.
            if (!entry.IsObject() || !entry.HasMember("UserID") || !entry["UserID"].IsString()
                || !entry.HasMember("HasFinishedPlaying") || !entry["HasFinishedPlaying"].IsBool()
                || !entry.HasMember("ServerQuestData") || !entry["ServerQuestData"].IsObject())
                continue;
            auto record = std::make_unique<RoyalQuestProgress>(entry["UserID"].GetString(),
                                                               ServerQuestData::fromJSON(entry["ServerQuestData"]));
            record->hasFinishedPlaying = entry["HasFinishedPlaying"].GetBool();
            // Past kMaxSavedRecords further records are refused, so the first ones in the document
            // are kept.
            if (!royalQuestWellFormed(record->quest) || mProgressRecords.size() >= kMaxSavedRecords) {
                kiln::log("RoyalQuestsManager::Load record of quest %s refused", record->quest.QuestID.c_str());
                continue;
            }
            mProgressRecords.push_back(std::move(record));
        }
    }
    mRolledQuestsToBeStarted.clear();
    if (const rapidjson::Value* rolled = member("RolledQuestsToBeStarted"); rolled && rolled->IsArray())
        for (const rapidjson::Value& id : rolled->GetArray())
            if (id.IsInt())
                mRolledQuestsToBeStarted.push_back(id.GetInt());
    // Refilled through AddUsedQuestID, so the ids are sorted and unique again even if the saved
    // text was not.
    mUsedQuestIds.clear();
    if (const rapidjson::Value* used = member("UsedQuestsIDs"); used && used->IsArray())
        for (const rapidjson::Value& id : used->GetArray())
            if (id.IsInt())
                AddUsedQuestID(id.GetInt());
    mSeenQuestNotifications.clear();
    if (const rapidjson::Value* seen = member("SeenQuestsNotifications"); seen && seen->IsArray())
        for (const rapidjson::Value& id : seen->GetArray())
            if (id.IsString())
                mSeenQuestNotifications.insert(id.GetString());
    if (const rapidjson::Value* count = member("QuestsJoinedDailyCount"); count && count->IsInt())
        mQuestsJoinedDailyCount = count->GetInt();
    if (const rapidjson::Value* bought = member("BoughtMoreQuestsPerDay"); bought && bought->IsBool())
        mBoughtMoreQuestsPerDay = bought->GetBool();
    if (const rapidjson::Value* last = member("LastPlayingUserID"); last && last->IsString())
        mLastPlayingUserId = last->GetString();
    if (const rapidjson::Value* next = member("NextRefreshTime"); next && next->IsUint64())
        mNextRefreshTime = next->GetUint64();
    // The active challenges are not saved; they follow from the records just read and the
    // definitions' links.
    RebuildActiveChallengeList();
    mLoaded = true;
    return 0;
}
