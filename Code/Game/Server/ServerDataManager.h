#pragma once
// What the game server knows about the player and the player's friends:
// the last good reply of each kind (friends, leaderboard, presents, royal
// quests, server time), each refresh limited by its delay and announced by
// its event, good or bad; and the saved queue of royal-quest queries
// ("serverDataCache.orv" in the cache archive) that must reach the server even
// when the device is offline or the game closes first. The queue sends one
// query at a time, in order, and keeps each until the server has answered it.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Events/ORVEventListener.h"
#include "Server/ServerManager.h"
#include "Server/ServerPresentData.h"
#include "Server/ServerQuestData.h"
#include "Server/ServerUserKingdomData.h"

class ServerResponseData;

struct QueuedServerQuery {
    enum Type : int32_t { UpdateProgress = 0, Abandon = 1, Finish = 2, CollectReward = 3 };

    int32_t Type = -1;
    std::string UserID;
    std::string QuestID;
    int32_t QuestProgress = -1;
    // Not saved: a reloaded query answers nobody.
    std::function<void(const ServerResponseData*)> callback;

    bool operator==(const QueuedServerQuery& other) const
    {
        return Type == other.Type && QuestProgress == other.QuestProgress && UserID == other.UserID
            && QuestID == other.QuestID;
    }
};

class ServerDataManager : public ORVEventListener {
public:
    static constexpr const char* kQueueDocumentName = "serverDataCache.orv";
    // More unanswered queries than this means the server has been gone for
    // long; a further one is refused with a log line rather than growing the
    // saved document without end.
    static constexpr size_t kMaxQueuedQueries = 200;
    // The retry after an unanswered query waits at least this long.
    static constexpr int64_t kMinQueueRetrySeconds = 5;
    static constexpr int kSocialBookPopupType = 31;
    static constexpr int kCoatOfArmsPopupType = 23;

    using Completion = std::function<void(const ServerResponseData*)>;
    using Done = std::function<void(bool)>;

    static ServerDataManager* getInstance();
    static void destroy();
    static bool exists();

    void setUserID(const std::string& userId) { mUserID = userId; }
    std::string getUserID() const { return mUserID; }
    void setUserName(const std::string& name) { mUserName = name; }
    std::string getUserName() const { return mUserName; }

    void refreshDataLeaderboards(bool force, Done done = {});
    void refreshDataFriendsRoyalQuests(bool force, Done done = {});
    void refreshDataUserRoyalQuest(bool force, Done done = {});
    void refreshDataUserPresents(bool force, Done done = {});
    void refreshServerTime(bool force, Done done = {});
    void cacheBasicData(bool force);
    void refreshFriendsList(bool force, bool refreshAll, Done done = {});
    void sendCurrentUserKingdomData(bool force);

    const std::vector<ServerUserKingdomData>& getLeaderboardData(bool refresh);
    const ServerUserKingdomData* findLeaderboardEntry(const std::string& userId);
    const std::vector<ServerQuestData>& getFriendsRoyalQuests();
    const ServerQuestData* getUserRoyalQuest();
    const std::vector<ServerPresentData>& getUserPresents();
    const ServerPresentData* findPresent(const std::string& targetUserId, const std::string& senderUserId,
                                         bool ambassadorReply);
    // What the server has just accepted, kept in the cached presents until
    // the next good refresh brings the server's own list: a present the
    // player sent, and one the player collected (forgotten).
    void rememberSentPresent(const std::string& targetUserId, bool ambassadorReply);
    void forgetPresent(const ServerPresentData& present);
    uint64_t getServerTime(bool refresh);
    const std::vector<std::string>& getFriendsUserIds() const { return mFriendsUserIds; }
    void clearUserRoyalQuest() { mUserRoyalQuest.reset(); }
    std::unique_ptr<ServerUserKingdomData> createCurrentUserKingdomData() const;

    // The royal-quest queries: queued (saved, then sent in turn) or sent at once.
    void updateQuestProgress(const std::string& userId, const std::string& questId, int progress, Completion callback,
                             bool queue);
    void abandonQuest(const std::string& userId, const std::string& questId, Completion callback, bool queue);
    void finishQuest(const std::string& userId, const std::string& questId, Completion callback, bool queue);
    void collectQuestReward(const std::string& userId, const std::string& questId, Completion callback, bool queue);
    bool isAbandonQuestQueued(const std::string& userId, const std::string& questId) const;
    bool isFinishQuestQueued(const std::string& userId, const std::string& questId) const;
    bool isCollectQuestRewardQueued(const std::string& userId, const std::string& questId) const;
    // callback(true) once the queue has drained, (false) as soon as a send of
    // its head got no answer.
    void forceSynchronizeQueriesCache(Done callback);
    void refreshQueriesCache();
    void loadQueriesCache();
    void saveQueriesCache();
    // The queue document's text as it is saved.
    std::string queriesCacheText() const;

    const std::deque<QueuedServerQuery>& getQueuedQueries() const { return mQueue; }
    bool isQueryInFlight() const { return mQueryInFlight; }
    bool isRetryPending() const { return mRetryPending; }

    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;

private:
    ServerDataManager();
    ~ServerDataManager() override;

    // The throttle shared by every refresh: false (and nothing done) when
    // unforced within its delay; otherwise stamps the time.
    bool passesThrottle(int64_t& lastRefresh, int64_t delay, bool force);
    // The road of every refresh: the switch, the throttle, the precondition,
    // then the request; take reads a 200 reply into its cache and says
    // whether it was good. The event is posted before done is called.
    void refresh(bool switchedOn, int64_t& lastRefresh, bool force, bool ready, int event, Done done,
                 const std::function<void(ServerManager::Completion)>& send,
                 std::function<bool(const ServerResponseData&)> take);
    void addQuery(QueuedServerQuery query, bool queue);
    void sendQuery(const QueuedServerQuery& query, Completion reply);
    void onQueuedReply(const QueuedServerQuery& query, const ServerResponseData* response);
    void scheduleRetry();
    void cancelRetry();
    static std::vector<std::string> sortedUserIds(const ServerResponseData& reply);

    std::string mUserID;
    std::string mUserName;
    std::vector<std::string> mFriendsUserIds;
    std::vector<ServerUserKingdomData> mLeaderboard;
    std::vector<ServerPresentData> mPresents;
    std::unique_ptr<ServerQuestData> mUserRoyalQuest;
    std::vector<ServerQuestData> mFriendsRoyalQuests;
    uint64_t mServerTime = 0;

    int64_t mFriendsListTime = 0;
    int64_t mKingdomTime = 0;
    int64_t mLeaderboardTime = 0;
    int64_t mUserRoyalQuestTime = 0;
    int64_t mFriendsRoyalQuestsTime = 0;
    int64_t mPresentsTime = 0;
    int64_t mServerTimeTime = 0;
    bool mBasicDataCached = false;

    std::deque<QueuedServerQuery> mQueue;
    bool mQueryInFlight = false;
    bool mRetryPending = false;
    std::function<void()> mPendingSynchronisation;
    // Replies that come back after this manager was destroyed find it gone.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};
