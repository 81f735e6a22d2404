#pragma once
// The game's side of the royal quests kept on the game server: which quests
// the player started, joined, played, abandoned or collected (one progress
// record each, saved as "royalQuests.orv" in the cache archive), the progress
// counted on a quest's board, when a quest is finished, how many quests the
// player may still join today, which finished quests were announced, and the
// quest list the royal quests tab shows, reconciled with the server's copies.
// Owned by the challenge manager; everything stays inactive while either
// remote switch of the server is off.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Challenges/ChallengeManagerInterface.h"
#include "Server/ServerQuestData.h"

class ChallengeDefinition;
class RoyalQuestDefinition;

// One quest the player took part in, with the player's local copy of it.
struct RoyalQuestProgress {
    RoyalQuestProgress(std::string user, const ServerQuestData& copy)
        : userId(std::move(user)), quest(copy)
    {
    }
    std::string userId;
    bool hasFinishedPlaying = false;
    ServerQuestData quest;
};

class RoyalQuestsManager : public ChallengeManagerInterface {
public:
    static constexpr const char* kDocumentName = "royalQuests.orv";
    static constexpr int kManagerType = 3;
    // The non-persistent action that asks for the server time at the next
    // daily reset.
    static constexpr int kDailyResetActionId = 1234;
    // The daily reset is at 22:00 UTC by the server's clock.
    static constexpr uint64_t kDailyResetSecondOfDay = 22 * 3600;
    // What a saved document may hold at the most (outside input once read).
    static constexpr size_t kMaxSavedRecords = 200;

    RoyalQuestsManager();
    ~RoyalQuestsManager() override;

    // Both remote switches are on.
    static bool IsEnabled();

    // Links the royal-quest challenge into the quest definition its key
    // names and keeps it (owned from then on). A challenge no definition
    // names is not kept, and stays its caller's: TakeChallenge says which.
    void AddChallenge(ChallengeDefinition* challenge) override { TakeChallenge(challenge); }
    bool TakeChallenge(ChallengeDefinition* challenge);
    // Links without taking ownership; false (nothing linked) when no quest
    // definition has the challenge's key.
    bool LinkChallenge(ChallengeDefinition* challenge);
    const std::vector<ChallengeDefinition*>& GetChallengeList() const { return mActiveChallenges; }
    int GetManagerType() const override { return kManagerType; }
    ChallengeDefinition* GetChallenge(int id) const override;
    ChallengeDefinition* GetChallengeAt(int index, int listType, int villageId) const override;
    std::vector<ChallengeDefinition*>* GetChallengeList(int, int) override { return &mActiveChallenges; }
    void OnChallengeStatesRequested() override {}

    void Save() const;
    // 0 loaded (or already), 1 nothing stored, 3 unreadable.
    int Load();
    std::string DocumentText() const;

    void OnQuestStarted(const std::string& userId, const ServerQuestData& quest);
    void OnQuestJoined(const std::string& userId, const ServerQuestData& quest);
    // False, and nothing recorded, when the reward was collected already.
    bool OnQuestRewardCollected(const std::string& userId, const ServerQuestData& quest);
    void OnQuestAbandoned(const std::string& userId, const ServerQuestData& quest);
    bool IsQuestRewardCollected(const std::string& userId, const std::string& questId) const;

    std::string GetUserID() const;
    int GetQuestProgressForChallenge(int challengeId) const;
    RoyalQuestDefinition* GetActiveQuestDefinition() const;
    RoyalQuestProgress* GetActiveProgressRecord() const;
    int GetOwnProgressInActiveQuest() const;
    RoyalQuestProgress* FindProgressByOwner(const std::string& ownerId) const;
    const std::vector<std::unique_ptr<RoyalQuestProgress>>& GetProgressRecords() const { return mProgressRecords; }
    void RebuildActiveChallengeList();

    // Progress on the quest's board and leaving it.
    void AddQuestProgress(int objectiveKind, const std::vector<int>& puzzleIds);
    void OnPuzzleBoardExited();
    // Recomputes the state; sends the finish when the quest has just ended.
    bool UpdateQuestStateAndReportFinish(ServerQuestData& quest) const;

    // The daily limit of quests started or joined.
    int GetMaxQuestsJoinedDaily() const;
    int GetBuyMoreQuestsPrice() const;
    bool CanJoinMoreQuestsToday() const { return mQuestsJoinedDailyCount < GetMaxQuestsJoinedDaily(); }
    void IncreaseQuestsJoinedDaily() { ++mQuestsJoinedDailyCount; }
    bool BuyMoreQuestsPerDay();
    void ResetQuestsJoinedDaily(bool computeNextRefresh);
    void ComputeNextRefreshTime();
    void ResetQuestsJoinedDailyIfPossible();
    // The first 22:00 UTC strictly after the time (seconds since 1970).
    static uint64_t NextDailyReset(uint64_t serverTime);
    int GetQuestsJoinedDailyCount() const { return mQuestsJoinedDailyCount; }
    uint64_t GetNextRefreshTime() const { return mNextRefreshTime; }
    bool HasBoughtMoreQuestsPerDay() const { return mBoughtMoreQuestsPerDay; }

    // The server's copies, the list and its reconciliation.
    void OnUserQuestRefreshed();
    void OnFriendsQuestsRefreshed();
    void BuildQuestList();
    const std::vector<ServerQuestData>& GetQuestList() const { return mQuestList; }
    void SyncQuestWithServer(const ServerQuestData& server, const ServerQuestData& local) const;
    void AddQuestToList(const ServerQuestData& quest);
    bool CompareQuestsForList(const ServerQuestData& a, const ServerQuestData& b) const;
    void MarkQuestNotificationSeen(const std::string& questId) { mSeenQuestNotifications.insert(questId); }
    bool IsQuestNotificationSeen(const std::string& questId) const { return mSeenQuestNotifications.count(questId) != 0; }
    void ForgetQuestNotification(const std::string& questId) { mNotificationsToForget.insert(questId); }
    void PruneSeenQuestNotifications();

    // The definitions that may be offered for a start (events 35 and 69),
    // in the order of their ids: the roll shuffles them with the game's one
    // random source, so a seed must meet them in the same order on every
    // run, wherever the tables' rows stand in memory.
    struct ById {
        bool operator()(const RoyalQuestDefinition* a, const RoyalQuestDefinition* b) const;
    };
    using AvailableDefinitions = std::set<RoyalQuestDefinition*, ById>;
    void EnableRoyalQuest(int challengeKey);
    void EnableRoyalQuestsByLevel(int level, bool enable);
    const AvailableDefinitions& GetAvailableDefinitions() const { return mAvailableDefinitions; }

    // Suggestions: the definitions offered for the next start, spread over
    // the levels, those not yet started first; a friend's quest that needs
    // help. Chance comes from the game's one random source.
    void RollQuestsToBeStarted(int count);
    std::vector<RoyalQuestDefinition*> GetQuestsToBeStarted() const;
    bool IsQuestIDUsed(int definitionId) const;
    void AddUsedQuestID(int definitionId);
    const std::vector<int>& GetUsedQuestIds() const { return mUsedQuestIds; }
    ServerQuestData* GetRandomQuestFromList(const std::function<bool(const ServerQuestData*)>& filter);
    ServerQuestData* GetRandomQuestAlmostFinished();
    ServerQuestData* GetRandomQuestOneSpotLeft();
    ServerQuestData* GetRandomQuestNotSeenOnTheList();
    void MarkQuestSeenOnList(const std::string& questId) { mSeenOnListQuestIds.insert(questId); }
    bool IsQuestSeenOnList(const std::string& questId) const { return mSeenOnListQuestIds.count(questId) != 0; }

    bool ProcessEvent(const ORVEvent* event) override;
    void RegisterChallengeEvents() override;

private:
    void RemoveProgressOfOwner(const std::string& ownerId);
    void PostFinishedNoticeIfDue(const ServerQuestData& quest) const;
    static const ChallengeDefinition* GoalOf(const ServerQuestData& quest);
    static bool IsSucceeded(const ServerQuestData& quest);

    std::vector<ChallengeDefinition*> mChallenges;
    std::vector<std::unique_ptr<ChallengeDefinition>> mOwnedChallenges;
    std::vector<ChallengeDefinition*> mActiveChallenges;
    std::vector<std::unique_ptr<RoyalQuestProgress>> mProgressRecords;
    bool mLoaded = false;
    std::unique_ptr<ServerQuestData> mOwnQuest;
    std::vector<ServerQuestData> mFriendsQuests;
    std::vector<int> mRolledQuestsToBeStarted;
    std::vector<int> mUsedQuestIds;
    std::set<std::string> mSeenQuestNotifications;
    std::set<std::string> mNotificationsToForget;
    std::string mLastPlayingUserId;
    int32_t mQuestsJoinedDailyCount = 0;
    bool mBoughtMoreQuestsPerDay = false;
    uint64_t mNextRefreshTime = 0;
    bool mOwnQuestRefreshSucceeded = false;
    std::vector<ServerQuestData> mQuestList;
    AvailableDefinitions mAvailableDefinitions;
    std::set<std::string> mSeenOnListQuestIds;
};
