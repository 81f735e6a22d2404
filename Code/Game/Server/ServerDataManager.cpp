/*
 * Keeps copies of what the game server knows (friends, leaderboard, royal quests, presents, time)
 * and a saved queue of quest queries still to be answered. Refreshes share one path that checks a
 * switch and a delay, sends, stores a good reply and then posts an event; readers return the
 * stored copy and may ask for a newer one. Queued queries go out one at a time, the head staying
 * in place until a reply arrives and a timer retrying it when none does. Callbacks hold a weak
 * reference to mAlive, so replies that arrive after the manager is destroyed are dropped.
 */
#include "Server/ServerDataManager.h"

#include <algorithm>
#include <utility>

#include <rapidjson/document.h>

#include "Data/DefinitionsManager.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Helpers/JsonHelpers.h"
#include "Save/CloudSaveManager.h"
#include "Scenes/MWScene.h"
#include "Server/ServerManager.h"
#include "Server/ServerResponseData.h"
#include "Social/FacebookManager.h"
#include "Social/GameCenterManager.h"
#include "Time/TimeManager.h"
#include "UI/MWPopup.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/base/Scheduler.h"
#include "kiln/base/JsonText.h"

namespace {

ServerDataManager* sServerDataManager = nullptr;
// Names the retry timer; scheduleRetry and cancelRetry must use the same key.
constexpr const char* kServerQueueRetryKey = "ServerDataManager::refreshQueriesCache";

const DefinitionsManager* serverDefinitions()
{
    return DefinitionsManager::getInstance();
}

bool serverFeaturesOn()
{
    // Without definitions the switches in this group count as on, so a null manager does not turn
    // the server off.
    const DefinitionsManager* d = serverDefinitions();
    return !d || d->serverFeaturesEnabled;
}

bool royalQuestsOn()
{
    // Needs the general switch too: turning off the server features also turns off quests, gifting
    // and the regular refresh, whatever their own flags say.
    const DefinitionsManager* d = serverDefinitions();
    return serverFeaturesOn() && (!d || d->royalQuestsEnabled);
}

bool giftingOn()
{
    const DefinitionsManager* d = serverDefinitions();
    return serverFeaturesOn() && (!d || d->giftingSystemEnabled);
}

bool regularRefreshOn()
{
    const DefinitionsManager* d = serverDefinitions();
    return serverFeaturesOn() && (!d || d->leaderboardsRegularRefreshEnabled);
}

void postServerRefreshed(int type, bool success)
{
    // Checked first, so no event is created when there is no dispatcher to take it.
    if (ORVEventDispatcher::getInstance())
        dispatchEvent(new ORVEvent("", type, new ORVEventData<bool>(success)));
}

// Posts the event, then answers the caller: every refresh ends so.
void finishServerRefresh(int type, bool success, const ServerDataManager::Done& done)
{
    postServerRefreshed(type, success);
    if (done)
        done(success);
}

} // namespace

ServerDataManager* ServerDataManager::getInstance()
{
    if (!sServerDataManager) {
        sServerDataManager = new ServerDataManager();
        // Only once the instance is known: a reply answered at once may ask
        // for it again.
        sServerDataManager->refreshQueriesCache();
    }
    return sServerDataManager;
}

void ServerDataManager::destroy()
{
    // The pointer is cleared before the delete, so exists() already answers false while the
    // destructor runs.
    delete std::exchange(sServerDataManager, nullptr);
}

bool ServerDataManager::exists()
{
    // Asks without creating the manager, which getInstance would do.
    return sServerDataManager != nullptr;
}

ServerDataManager::ServerDataManager()
{
    // Reads the saved queue but sends nothing; getInstance starts the sending once the pointer is
    // set.
    loadQueriesCache();
    StartListening();
}

ServerDataManager::~ServerDataManager()
{
    *mAlive = false;
    // The timer is registered with the scheduler under this object, so it has to go before the
    // object does.
    cancelRetry();
}

void ServerDataManager::RegisterEventTypes()
{
    addEventListener(this, kORVEventSceneChanged);
    addEventListener(this, kORVEventPopupDestroyed);
    addEventListener(this, kORVEventPopupWillOpen);
}

// Tells whether a refresh may go out now and, if so, notes the time. With a last refresh at 1000
// and a delay of 300, a call at 1299 is refused, and one at 1300 passes and stores 1300. A forced
// call passes too and restarts the wait. The time noted is that of the attempt and not of the
// reply, so a failed refresh also has to wait.
bool ServerDataManager::passesThrottle(int64_t& lastRefresh, int64_t delay, bool force)
{
    const int64_t now = TimeManager::GetCurrentTime();
    if (!force && now < lastRefresh + delay)
        return false;
    lastRefresh = now;
    return true;
}

// Gives the ids in sorted order without repeats ("b", "a", "b" becomes "a", "b"), so that
// refreshFriendsList can compare two lists with ==. The caller must have checked that
// reply.Friends is not null.
std::vector<std::string> ServerDataManager::sortedUserIds(const ServerResponseData& reply)
{
    std::vector<std::string> ids;
    for (const ServerUserData& user : *reply.Friends)
        ids.push_back(user.UserID);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// ---- Refreshes

void ServerDataManager::refresh(bool switchedOn, int64_t& lastRefresh, bool force, bool ready, int event, Done done,
                                const std::function<void(ServerManager::Completion)>& send,
                                std::function<bool(const ServerResponseData&)> take)
{
    // A switched-off refresh answers the caller with false but posts no event and leaves
    // lastRefresh as it was.
    if (!switchedOn) {
        if (done)
            done(false);
        return;
    }
    // A refresh that comes too early ends in silence, with neither an event nor a call of done.
    // Callers that depend on done pass force.
    if (!passesThrottle(lastRefresh, DefinitionsManager::GetRefreshDelay(), force))
        return;
    // Not ready means that the ids the query needs are missing. Listeners hear of a failure, and
    // nothing is sent.
    if (!ready)
        return finishServerRefresh(event, false, done);
    std::weak_ptr<bool> alive = mAlive;
    send([alive, event, done, take = std::move(take)](const ServerResponseData* reply) {
        // take writes into the manager's fields, so it must not run once the manager is gone; done
        // is dropped along with it.
        if (alive.expired())
            return;
        // take runs only for code 200, and its result decides whether the refresh counts as a
        // success. No reply, another code or a missing part of the reply all end as false.
        finishServerRefresh(event, reply && reply->code == 200 && take(*reply), done);
    });
}

void ServerDataManager::refreshDataLeaderboards(bool force, Done done)
{
    // Needs friends to ask about: an empty id list ends as a failure. A reply without leaderboard
    // data leaves the previous list in place.
    refresh(serverFeaturesOn(), mLeaderboardTime, force, !mFriendsUserIds.empty(), kORVEventLeaderboardsRefreshed, done,
            [this](auto reply) { ServerManager::getInstance()->queryGetFriendsKingdomData(mFriendsUserIds, reply); },
            [this](const ServerResponseData& reply) {
                if (reply.LeaderboardData)
                    mLeaderboard = *reply.LeaderboardData;
                return reply.LeaderboardData != nullptr;
            });
}

void ServerDataManager::refreshDataFriendsRoyalQuests(bool force, Done done)
{
    refresh(royalQuestsOn(), mFriendsRoyalQuestsTime, force, !mFriendsUserIds.empty(),
            kORVEventFriendsRoyalQuestsRefreshed, done,
            [this](auto reply) { ServerManager::getInstance()->queryQuestsStartedByFriends(mFriendsUserIds, reply); },
            [this](const ServerResponseData& reply) {
                // The stored list is replaced as a whole or kept as it was; a failed refresh does
                // not empty it.
                if (reply.QuestsData)
                    mFriendsRoyalQuests = *reply.QuestsData;
                return reply.QuestsData != nullptr;
            });
}

void ServerDataManager::refreshDataUserRoyalQuest(bool force, Done done)
{
    // Unlike the list refreshes, a good reply with nothing in it is a success here and clears the
    // stored quest. Pointers handed out by getUserRoyalQuest end with the old object.
    refresh(royalQuestsOn(), mUserRoyalQuestTime, force, !mUserID.empty(), kORVEventUserRoyalQuestRefreshed, done,
            [this](auto reply) { ServerManager::getInstance()->queryQuestsStartedByPlayer(mUserID, reply); },
            [this](const ServerResponseData& reply) {
                // No quest in a good reply: the player runs none.
                mUserRoyalQuest = reply.QuestData ? std::make_unique<ServerQuestData>(*reply.QuestData) : nullptr;
                return true;
            });
}

void ServerDataManager::refreshDataUserPresents(bool force, Done done)
{
    refresh(giftingOn(), mPresentsTime, force, !mUserID.empty(), kORVEventUserPresentsRefreshed, done,
            [this](auto reply) { ServerManager::getInstance()->queryGetPresents(mUserID, reply); },
            [this](const ServerResponseData& reply) {
                // Takes the server's list in place of the local one, including what
                // rememberSentPresent and forgetPresent changed in it.
                if (reply.Presents)
                    mPresents = *reply.Presents;
                return reply.Presents != nullptr;
            });
}

void ServerDataManager::refreshServerTime(bool force, Done done)
{
    // Needs no ids, hence the fixed true for ready. A timestamp of 0 counts as no answer and keeps
    // the time known before.
    refresh(serverFeaturesOn(), mServerTimeTime, force, true, kORVEventServerTimeRefreshed, done,
            [](auto reply) { ServerManager::getInstance()->queryPing(reply); },
            [this](const ServerResponseData& reply) {
                if (reply.timestamp != 0)
                    mServerTime = reply.timestamp;
                return reply.timestamp != 0;
            });
}

// Fetches the first set of data once the player is authenticated. The friends come first, because
// the leaderboard and the friends' quests are asked for by friend id; the player's own quest and
// presents need only mUserID. mBasicDataCached is set only by a reply with a friends list, so
// after an error or a 201 the next call tries again.
void ServerDataManager::cacheBasicData(bool force)
{
    if (!force && mBasicDataCached)
        return;
    if (!ServerManager::getInstance()->isAuthenticated())
        return;
    std::weak_ptr<bool> alive = mAlive;
    auto onFriends = [this, alive](const ServerResponseData* reply) {
        if (alive.expired())
            return;
        if (reply && reply->code == 201) {
            kiln::log("ServerDataManager::cacheBasicData queryGetFriendsIds NO FRIENDS FOUND. There, there :(");
        } else if (reply && reply->code == 200 && reply->Friends) {
            mFriendsUserIds = sortedUserIds(*reply);
            mBasicDataCached = true;
            kiln::log("ServerDataManager::cacheBasicData queryGetFriendsIds SUCCESS");
            postServerRefreshed(kORVEventFriendsListRefreshed, true);
        } else {
            kiln::log("ServerDataManager::cacheBasicData queryGetFriendsIds ERROR");
        }
        saveQueriesCache();
        // Run after a failed friends query as well: ids known from before are still used, and with
        // none the refreshes report failure to their listeners.
        refreshDataLeaderboards(true);
        refreshDataFriendsRoyalQuests(true);
    };
    ServerManager::getInstance()->queryGetFriendsIds(FacebookManager::getInstance()->getFriendsIds(),
                                                     GameCenterManager::getInstance()->getFriendsIds(), {},
                                                     onFriends);
    // Without waiting for the friends.
    refreshDataUserRoyalQuest(true);
    refreshDataUserPresents(true);
}

// Fetches the friend ids and, with refreshAll, the data that hangs on them. done receives true
// only when the list has changed and, with refreshAll, when both follow-up refreshes went well. An
// unchanged list gives false like an error does, so false does not mean that the server failed.
void ServerDataManager::refreshFriendsList(bool force, bool refreshAll, Done done)
{
    if (!serverFeaturesOn()) {
        if (done)
            done(false);
        return;
    }
    // As in refresh, a call that comes too early returns without calling done.
    if (!passesThrottle(mFriendsListTime, DefinitionsManager::GetRefreshFriendsListDelay(), force))
        return;
    std::weak_ptr<bool> alive = mAlive;
    ServerManager::getInstance()->queryGetFriendsIds(
        FacebookManager::getInstance()->getFriendsIds(), GameCenterManager::getInstance()->getFriendsIds(), {},
        [this, alive, refreshAll, done](const ServerResponseData* reply) {
            if (alive.expired())
                return;
            if (!reply || reply->code != 200 || !reply->Friends)
                return finishServerRefresh(kORVEventFriendsListRefreshed, false, done);
            std::vector<std::string> ids = sortedUserIds(*reply);
            // Both lists come from sortedUserIds, so the order in which the server names the
            // friends makes no difference.
            if (ids == mFriendsUserIds)
                return finishServerRefresh(kORVEventFriendsListRefreshed, false, done);
            mFriendsUserIds = std::move(ids);
            postServerRefreshed(kORVEventFriendsListRefreshed, true);
            if (refreshAll && done) {
                // With a caller waiting, the two refreshes run one after the other, so that done
                // is called once with the joint result. Both are forced, because a throttled
                // refresh would not call done.
                refreshDataLeaderboards(true, [this, alive, done](bool ok) {
                    if (!ok || alive.expired())
                        return done(false);
                    refreshDataFriendsRoyalQuests(true, done);
                });
            } else if (refreshAll) {
                // With nobody waiting, the refreshes go out together, the presents among them.
                refreshDataLeaderboards(true);
                refreshDataFriendsRoyalQuests(true);
                refreshDataUserPresents(true);
            } else if (done) {
                done(true);
            }
        });
}

// Uploads the player's own record. The result is only logged and the reply callback captures
// nothing, so it needs no check of mAlive.
void ServerDataManager::sendCurrentUserKingdomData(bool force)
{
    if (!serverFeaturesOn())
        return;
    if (!passesThrottle(mKingdomTime, DefinitionsManager::GetRefreshKingdomDelay(), force))
        return;
    if (mUserID.empty())
        return;
    std::unique_ptr<ServerUserKingdomData> record = createCurrentUserKingdomData();
    // No record could be made from the profile, so there is nothing to send.
    if (!record)
        return;
    ServerManager::getInstance()->queryUpdateKingdomData(*record, [](const ServerResponseData* reply) {
        kiln::log(reply && reply->code == 200 ? "ServerDataManager::sendUserKingdomData SUCCESS"
                                              : "ServerDataManager::sendUserKingdomData ERROR");
    });
}

std::unique_ptr<ServerUserKingdomData> ServerDataManager::createCurrentUserKingdomData() const
{
    return ServerUserKingdomData::createFromProfile(mUserID, mUserName);
}

// ---- Readers

const std::vector<ServerUserKingdomData>& ServerDataManager::getLeaderboardData(bool refresh)
{
    // A refresh asked for here may be answered later, so the list returned can still be the old
    // one; kORVEventLeaderboardsRefreshed tells when to read it again. The reference shows the new
    // content after that.
    if (refresh)
        refreshDataLeaderboards(false);
    return mLeaderboard;
}

// Looks the user up in the stored leaderboard, asking for a newer one first if the delay has
// passed. The result points into mLeaderboard and must not be kept past the next refresh; nullptr
// means that the user is not in the list.
const ServerUserKingdomData* ServerDataManager::findLeaderboardEntry(const std::string& userId)
{
    refreshDataLeaderboards(false);
    for (const ServerUserKingdomData& entry : mLeaderboard)
        if (entry.UserID == userId)
            return &entry;
    return nullptr;
}

const std::vector<ServerQuestData>& ServerDataManager::getFriendsRoyalQuests()
{
    refreshDataFriendsRoyalQuests(false);
    return mFriendsRoyalQuests;
}

const ServerQuestData* ServerDataManager::getUserRoyalQuest()
{
    refreshDataUserRoyalQuest(false);
    // Null when the player runs no quest or no reply has brought one. The manager keeps ownership.
    return mUserRoyalQuest.get();
}

const std::vector<ServerPresentData>& ServerDataManager::getUserPresents()
{
    refreshDataUserPresents(false);
    return mPresents;
}

// Finds a present by both users and by whether it is an ambassador reply, so a present and a reply
// between the same two users are told apart. The first match wins. The pointer leads into
// mPresents, which rememberSentPresent, forgetPresent and a refresh all change.
const ServerPresentData* ServerDataManager::findPresent(const std::string& targetUserId,
                                                        const std::string& senderUserId, bool ambassadorReply)
{
    refreshDataUserPresents(false);
    for (const ServerPresentData& present : mPresents)
        if (present.AmbassadorReply == ambassadorReply && present.TargetUserID == targetUserId
            && present.SenderUserID == senderUserId)
            return &present;
    return nullptr;
}

void ServerDataManager::rememberSentPresent(const std::string& targetUserId, bool ambassadorReply)
{
    // Added locally so that findPresent knows of it before the server's list does. Growing the
    // vector can move its elements and so end pointers into it.
    mPresents.emplace_back(mUserID, targetUserId, ambassadorReply);
}

void ServerDataManager::forgetPresent(const ServerPresentData& present)
{
    // Four fields are compared instead of addresses, so a copy of the present works as well. The
    // argument may itself be an element of mPresents, which is why it is not read after the erase.
    const auto same = std::find_if(mPresents.begin(), mPresents.end(), [&present](const ServerPresentData& kept) {
        return kept.PresentID == present.PresentID && kept.SenderUserID == present.SenderUserID
            && kept.TargetUserID == present.TargetUserID && kept.AmbassadorReply == present.AmbassadorReply;
    });
    if (same != mPresents.end())
        mPresents.erase(same);
}

uint64_t ServerDataManager::getServerTime(bool refresh)
{
    // The answer to this request may come later; until then the last time received is returned.
    if (refresh)
        refreshServerTime(false);
    return mServerTime;
}

// ---- Events

bool ServerDataManager::HandleEvent(const ORVEvent* event)
{
    // Scene changes carry no popup, and a popup event may carry a null one, so the popup cases
    // below test the pointer first.
    const auto* payload = event->GetDataAs<ORVEventData<MWPopup*>>();
    const MWPopup* popup = payload ? payload->GetValue() : nullptr;
    switch (event->GetType()) {
    case kORVEventSceneChanged:
        if (regularRefreshOn()) {
            sendCurrentUserKingdomData(false);
            refreshDataUserRoyalQuest(false);
            std::weak_ptr<bool> alive = mAlive;
            // Not forced, so the delay of the friends list also paces the three refreshes in the
            // callback: when it is throttled, the callback is not called. The bool is ignored
            // because an unchanged list reports false too, and the data of known friends can still
            // be new.
            refreshFriendsList(false, false, [this, alive](bool) {
                if (alive.expired())
                    return;
                refreshDataLeaderboards(true);
                refreshDataFriendsRoyalQuests(true);
                refreshDataUserPresents(true);
            });
            refreshServerTime(true);
        }
        break;
    case kORVEventPopupWillOpen:
        // Without the regular refreshes the social book asks for its data.
        if (popup && !regularRefreshOn() && popup->GetPopupType() == kSocialBookPopupType) {
            // Forced, as this is the moment the player is about to look at the data and no regular
            // refresh has kept it recent.
            sendCurrentUserKingdomData(true);
            refreshDataUserRoyalQuest(true);
            refreshFriendsList(true, true);
            refreshDataUserPresents(true);
            refreshServerTime(true);
        }
        break;
    case kORVEventPopupDestroyed:
        if (popup && popup->GetPopupType() == kCoatOfArmsPopupType)
            refreshDataUserPresents(false);
        break;
    default:
        break;
    }
    return false;
}

// ---- The query queue

void ServerDataManager::updateQuestProgress(const std::string& userId, const std::string& questId, int progress,
                                            Completion callback, bool queue)
{
    // The callback gets nullptr when the query is refused or has no answer. With queue set, it can
    // be called more than once, since it runs after each attempt until a reply arrives.
    addQuery({QueuedServerQuery::UpdateProgress, userId, questId, progress, std::move(callback)}, queue);
}

void ServerDataManager::abandonQuest(const std::string& userId, const std::string& questId, Completion callback,
                                     bool queue)
{
    // Without a progress to report the record holds -1; isAbandonQuestQueued builds its search
    // record with the same value, and the finish and reward queries follow this pattern.
    addQuery({QueuedServerQuery::Abandon, userId, questId, -1, std::move(callback)}, queue);
}

void ServerDataManager::finishQuest(const std::string& userId, const std::string& questId, Completion callback,
                                    bool queue)
{
    addQuery({QueuedServerQuery::Finish, userId, questId, -1, std::move(callback)}, queue);
}

void ServerDataManager::collectQuestReward(const std::string& userId, const std::string& questId, Completion callback,
                                           bool queue)
{
    addQuery({QueuedServerQuery::CollectReward, userId, questId, -1, std::move(callback)}, queue);
}

void ServerDataManager::addQuery(QueuedServerQuery query, bool queue)
{
    // A collected reward is queued whatever the switches say: the player has
    // it already, and the server must hear of it once it is back.
    if (query.Type != QueuedServerQuery::CollectReward && !royalQuestsOn()) {
        // A null reply tells the caller that the query was not sent.
        if (query.callback)
            query.callback(nullptr);
        return;
    }
    if (!queue) {
        // Sent once, outside the queue: it is not saved and not retried.
        sendQuery(query, query.callback);
        return;
    }
    // The same query waiting already says all this one would (the head may
    // be on its way: it is never touched).
    const auto waiting = std::find(mQueue.begin() + (mQueryInFlight ? 1 : 0), mQueue.end(), query);
    // The head is left out of the search while it is in flight. An equal query added at that
    // moment gets its own place behind it, because the server may have handled the first one
    // already.
    if (mQueue.size() > (mQueryInFlight ? 1u : 0u) && waiting != mQueue.end()) {
        if (query.callback) {
            auto earlier = std::move(waiting->callback);
            // Both callers are answered with the one reply, the earlier one first.
            waiting->callback = [earlier, later = std::move(query.callback)](const ServerResponseData* reply) {
                if (earlier)
                    earlier(reply);
                later(reply);
            };
        }
        refreshQueriesCache();
        return;
    }
    // Bounds the queue for a long time without a connection. The new query is refused, so those
    // already waiting keep their places.
    if (mQueue.size() >= kMaxQueuedQueries) {
        kiln::log("ServerDataManager: the query queue holds %zu unanswered queries; query type %d for quest %s refused",
                  mQueue.size(), query.Type, query.QuestID.c_str());
        if (query.callback)
            query.callback(nullptr);
        return;
    }
    mQueue.push_back(std::move(query));
    // Saved before it is sent, so a query survives the game being closed before the reply.
    saveQueriesCache();
    refreshQueriesCache();
}

// Maps a stored query to its server call. The types here have to match the range check in
// loadQueriesCache, since an unknown type is answered with nullptr, and for a queued query that
// reads as a lost connection and leads to a retry.
void ServerDataManager::sendQuery(const QueuedServerQuery& query, Completion reply)
{
    ServerManager* server = ServerManager::getInstance();
    switch (query.Type) {
    case QueuedServerQuery::UpdateProgress:
        return server->queryUpdateQuestProgress(query.UserID, query.QuestID, query.QuestProgress, std::move(reply));
    case QueuedServerQuery::Abandon:
        return server->queryAbandonQuest(query.UserID, query.QuestID, std::move(reply));
    case QueuedServerQuery::Finish:
        return server->queryFinishQuest(query.UserID, query.QuestID, std::move(reply));
    case QueuedServerQuery::CollectReward:
        return server->queryCollectQuestReward(query.UserID, query.QuestID, std::move(reply));
    default:
        kiln::log("ServerDataManager: query type %d is unknown; not sent", query.Type);
        if (reply)
            reply(nullptr);
    }
}

// Also true while the query is on its way, since the head stays in the queue until its reply.
bool ServerDataManager::isAbandonQuestQueued(const std::string& userId, const std::string& questId) const
{
    return std::find(mQueue.begin(), mQueue.end(), QueuedServerQuery{QueuedServerQuery::Abandon, userId, questId, -1, {}})
        != mQueue.end();
}

bool ServerDataManager::isFinishQuestQueued(const std::string& userId, const std::string& questId) const
{
    return std::find(mQueue.begin(), mQueue.end(), QueuedServerQuery{QueuedServerQuery::Finish, userId, questId, -1, {}})
        != mQueue.end();
}

// Tells whether a reward collected by the player is still unconfirmed by the server; true from
// addQuery until the reply.
bool ServerDataManager::isCollectQuestRewardQueued(const std::string& userId, const std::string& questId) const
{
    return std::find(mQueue.begin(), mQueue.end(),
                     QueuedServerQuery{QueuedServerQuery::CollectReward, userId, questId, -1, {}})
        != mQueue.end();
}

// Sends what is waiting and tells the caller how it went: true once the queue is empty, false as
// soon as an attempt gets no reply. One request is held at a time, so a later call takes the place
// of one still waiting.
void ServerDataManager::forceSynchronizeQueriesCache(Done callback)
{
    mPendingSynchronisation = [this, callback = std::move(callback)] {
        // Cleared before the callback runs, so the callback may ask for another synchronisation
        // without losing it.
        mPendingSynchronisation = nullptr;
        if (callback)
            callback(mQueue.empty());
    };
    refreshQueriesCache();
}

// Drives the queue: sends the head if nothing is in flight, or answers a waiting synchronisation
// if the queue is empty. It can be called at any time; while a query is in flight it does nothing,
// as onQueuedReply calls it again after the reply.
void ServerDataManager::refreshQueriesCache()
{
    kiln::log("ServerDataManager::refreshQueriesCache cacheSize=%lu", static_cast<unsigned long>(mQueue.size()));
    if (!mQueue.empty()) {
        if (mQueryInFlight)
            return;
        // This attempt takes the place of the timed one.
        cancelRetry();
        // Raised before sending, because a reply given at once runs onQueuedReply inside sendQuery
        // and lowers it again.
        mQueryInFlight = true;
        // A copy, so the reply can be matched with the head even if the queue has changed by then.
        const QueuedServerQuery head = mQueue.front();
        std::weak_ptr<bool> alive = mAlive;
        sendQuery(head, [this, alive, head](const ServerResponseData* response) {
            if (!alive.expired())
                onQueuedReply(head, response);
        });
        return;
    }
    if (mPendingSynchronisation) {
        // A copy is run because the function's first step clears mPendingSynchronisation, which
        // would destroy the captured callback while it is in use.
        auto synchronised = mPendingSynchronisation;
        synchronised();
    }
}

void ServerDataManager::onQueuedReply(const QueuedServerQuery& query, const ServerResponseData* response)
{
    // The callback the head has now (a merged query may have added to it).
    if (!mQueue.empty() && mQueue.front() == query && mQueue.front().callback)
        mQueue.front().callback(response);
    // Lowered only after the callback. A query added from within the callback therefore waits
    // behind the head instead of starting a second send.
    mQueryInFlight = false;
    // An answer with any code settles the query: a 500 removes it just as a 200 does. Only the
    // lack of an answer keeps it at the head for another try.
    if (response) {
        kiln::log("ServerDataManager::refreshQueriesCache callback data.code=%i", response->code);
        if (!mQueue.empty() && mQueue.front() == query)
            mQueue.pop_front();
        // Saved after the removal, so an answered query is not sent again after the next start.
        saveQueriesCache();
        refreshQueriesCache();
        return;
    }
    kiln::log("ServerDataManager::refreshQueriesCache callback data=nullptr");
    scheduleRetry();
    // The queue still holds the head, so the waiting caller is told false now instead of being
    // kept until a retry succeeds.
    if (mPendingSynchronisation) {
        auto synchronised = mPendingSynchronisation;
        synchronised();
    }
}

void ServerDataManager::scheduleRetry()
{
    kiln::Director* director = kiln::Director::getInstance();
    if (!director)
        return;
    // The configured delay cannot go below kMinQueueRetrySeconds, so a zero or negative setting
    // does not cause a stream of attempts.
    const int64_t delay = std::max<int64_t>(DefinitionsManager::GetRefreshQueueDelay(), kMinQueueRetrySeconds);
    std::weak_ptr<bool> alive = mAlive;
    director->getScheduler()->schedule(
        [this, alive](float) {
            if (alive.expired())
                return;
            // The timer has fired, so the flag goes down first; otherwise refreshQueriesCache
            // would try to cancel the timer from inside its own callback.
            mRetryPending = false;
            refreshQueriesCache();
        },
        this, 0.0f, 0, static_cast<float>(delay), false, kServerQueueRetryKey);
    mRetryPending = true;
}

// Removes the timer if one is set; mRetryPending makes a second call harmless.
void ServerDataManager::cancelRetry()
{
    if (!mRetryPending)
        return;
    mRetryPending = false;
    if (kiln::Director* director = kiln::Director::getInstance())
        director->getScheduler()->unschedule(kServerQueueRetryKey, this);
}

// Writes the queue as JSON, in sending order. Callbacks cannot be saved, so queries read back
// after a restart are sent without anyone being told of the reply.
std::string ServerDataManager::queriesCacheText() const
{
    rapidjson::Document document;
    document.SetObject();
    auto& allocator = document.GetAllocator();
    rapidjson::Value list(rapidjson::kArrayType);
    for (const QueuedServerQuery& query : mQueue) {
        rapidjson::Value entry(rapidjson::kObjectType);
        entry.AddMember("Type", query.Type, allocator);
        // Passing the allocator makes the document hold its own copy of the string.
        entry.AddMember("UserID", rapidjson::Value(query.UserID.c_str(), allocator), allocator);
        entry.AddMember("QuestID", rapidjson::Value(query.QuestID.c_str(), allocator), allocator);
        entry.AddMember("QuestProgress", query.QuestProgress, allocator);
        list.PushBack(entry, allocator);
    }
    document.AddMember("QueuedQueriesCache", list, allocator);
    return jsonToString(document, nullptr, true);
}

void ServerDataManager::saveQueriesCache()
{
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    if (!saves) {
        kiln::log("ServerDataManager::saveQueriesCache no save storage; the queue is kept in memory only");
        return;
    }
    const std::string text = queriesCacheText();
    // The whole queue is written each time, so an empty queue also overwrites the entries saved
    // before.
    saves->writeCache(kQueueDocumentName, text.c_str(), -1);
}

void ServerDataManager::loadQueriesCache()
{
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    if (!saves)
        return;
    const std::string text = saves->readCache(kQueueDocumentName);
    // No text means that no queue was saved.
    if (text.empty())
        return;
    rapidjson::Document document;
    kiln::parseJson(document, text);
    if (document.HasParseError()) {
        kiln::log("ServerDataManager::loadQueriesCache %s is unreadable; the queue starts empty", kQueueDocumentName);
        return;
    }
    mQueue.clear();
    if (!document.IsObject() || !document.HasMember("QueuedQueriesCache") || !document["QueuedQueriesCache"].IsArray())
        return;
    for (const rapidjson::Value& element : document["QueuedQueriesCache"].GetArray()) {
        if (!element.IsObject())
            continue;
        // Fields that are missing or of the wrong type keep the defaults of QueuedServerQuery; the
        // type is then checked below.
        QueuedServerQuery query;
        if (element.HasMember("Type") && element["Type"].IsInt())
            query.Type = element["Type"].GetInt();
        if (element.HasMember("QuestProgress") && element["QuestProgress"].IsInt())
            query.QuestProgress = element["QuestProgress"].GetInt();
        if (element.HasMember("UserID") && element["UserID"].IsString())
            query.UserID = element["UserID"].GetString();
        if (element.HasMember("QuestID") && element["QuestID"].IsString())
            query.QuestID = element["QuestID"].GetString();
        // One that cannot be sent would hold up everything behind it.
        if (query.Type < QueuedServerQuery::UpdateProgress || query.Type > QueuedServerQuery::CollectReward) {
            kiln::log("ServerDataManager::loadQueriesCache query type %d is unknown; skipped", query.Type);
            continue;
        }
        // Entries keep the order of the file, so the query that waited longest is again the first
        // to go.
        mQueue.push_back(std::move(query));
    }
}
