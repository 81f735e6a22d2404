#pragma once
// The hub of every challenge of the game: owns the village, endless, caravan
// and royal quests managers, keeps every registered ChallengeDefinition by
// id, and answers the screens' queries by forwarding each to the manager of
// the family asked for. Created on the start-up path before the game data is
// read (the data loader registers every row of Config/challenges.csv here).
// The royal-quest forwards answer only while royal quests are enabled.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "Challenges/ChallengeManagerInterface.h"
#include "Events/ORVEventListener.h"

class CaravanChallengeManager;
class CaravanDefinition;
class EndlessChallengeManager;
class RoyalQuestDefinition;
class RoyalQuestsManager;
class ServerQuestData;
class VillageChallengeManager;
class VillageDefinition;
struct RoyalQuestProgress;

class ChallengeManager : public ORVEventListener {
public:
    static ChallengeManager* getInstance();
    static void create();
    static void destroy();

    // Both remote switches of the definitions store are on.
    static bool AreRoyalQuestsEnabled();
    // ... and a social framework is there to play them with.
    static bool AreRoyalQuestsAvailable();

    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;

    // Registration: false for null or a repeated id (the caller deletes it).
    bool AddChallenge(ChallengeDefinition* challenge);
    ChallengeManagerInterface* GetManagerForChallengeType(int category) const;

    VillageChallengeManager* GetVillageManager() const { return mpVillageManager; }
    EndlessChallengeManager* GetEndlessManager() const { return mpEndlessManager; }
    CaravanChallengeManager* GetCaravanManager() const { return mpCaravanManager; }
    RoyalQuestsManager* GetRoyalQuestsManager() const { return mpRoyalQuestsManager; }

    // A caravan at a stop of its journey: the caravan manager is named the
    // active one and the stop's tier of challenges starts (the kingdom's
    // map calls it when its caravan reaches an obstacle).
    static void StartCaravanStage(CaravanDefinition* caravan);

    // Loading and saving.
    int LoadEndlessChallenges();
    int LoadCaravanChallenges();
    int LoadRoyalQuests();
    void SaveRoyalQuests();
    void SaveVillageChallenges(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator);
    void SetCurrentVillage(VillageDefinition* village);
    int LoadVillageChallenges(const rapidjson::Value& object);

    // Queries (list types are ChallengeCategory values; village -1 none).
    ChallengeDefinition* GetChallengeDefinition(int id) const;
    const std::map<int, ChallengeDefinition*>& GetChallengeDefinitions() const { return mmChallenges; }
    std::vector<ChallengeDefinition*>* GetChallengeList(int listType, int villageId) const;
    ChallengeDefinition* GetChallengeAt(int index, int listType, int villageId) const;
    int GetChallengesCount(int listType, int villageId) const;
    int GetCompletedChallengesCount(int listType, int villageId) const;
    int GetChallengeCurrentCount(int challengeId) const;
    int GetRemainingStoryChallengesCount(int listType) const;
    int GetGenericPoolCount() const;
    std::vector<ChallengeDefinition*> GetCompletedGenericChallenges() const;
    int GetCurrentEndlessTier(int listType, int villageId) const;
    bool AreAllEndlessChallengesClaimed(int listType, int villageId) const;
    bool AreAllCaravanChallengesCompleted() const;
    CaravanDefinition* GetActiveCaravanDefinition() const;

    // Actions. A claim is true when the challenge went from completed to
    // claimed: only then does the claiming screen pay its reward.
    bool ClaimChallenge(ChallengeDefinition* challenge);
    void PurgeUnavailableChallenges(int listType, int villageId);
    void OnPuzzleUnlocked(int puzzleId);
    void RefreshSkippedChallenges();

    // Royal-quest forwards: nothing, or the empty answer, while disabled.
    RoyalQuestDefinition* GetActiveRoyalQuestDefinition() const;
    RoyalQuestProgress* GetActiveRoyalQuest() const;
    int GetActiveRoyalQuestUserProgress() const;
    RoyalQuestProgress* FindRoyalQuest(const std::string& questId) const;
    RoyalQuestProgress* FindRoyalQuestProgressByOwner(const std::string& ownerId) const;
    std::string GetRoyalQuestsUserID() const;
    void StartRoyalQuest(const std::string& userId, const ServerQuestData& quest);
    void JoinRoyalQuest(const std::string& userId, const ServerQuestData& quest);
    // False (nothing recorded) when the reward was collected before.
    bool AddFinishedRoyalQuest(const std::string& userId, const ServerQuestData& quest);
    void AddAbandonedRoyalQuest(const std::string& userId, const ServerQuestData& quest);
    void MarkRoyalQuestNotificationSeen(const std::string& questId);
    void ForgetRoyalQuestNotification(const std::string& questId);
    void ApplyForgottenRoyalQuestNotifications();
    void MarkRoyalQuestSeenOnTheList(const std::string& questId);
    std::vector<RoyalQuestDefinition*> GetRolledRoyalQuestDefinitions() const;
    void RollRoyalQuests(int count);
    void RefreshFriendsRoyalQuests();
    const std::vector<ServerQuestData>* GetFriendsRoyalQuests() const;
    ServerQuestData* GetRandomQuestAlmostFinished();
    ServerQuestData* GetRandomQuestOneSpotLeft();
    ServerQuestData* GetRandomQuestNotSeenOnTheList();
    void IncreaseRoyalQuestsJoinedToday();
    bool CanJoinMoreRoyalQuestsToday() const;
    int GetMaxRoyalQuestsJoinedDaily() const;
    int GetRoyalQuestsJoinedToday() const;
    int GetRemainingRoyalQuestsToday() const;
    int GetBuyMoreRoyalQuestsPrice() const;
    bool BuyMoreRoyalQuestsPerDay();
    bool CanBuyMoreRoyalQuestsPerDay() const;
    uint64_t GetRoyalQuestsRefreshTime() const;

private:
    ChallengeManager();
    ~ChallengeManager() override;
    void CreateManagers();
    // The royal quests manager while royal quests are enabled, else null.
    RoyalQuestsManager* royalQuests() const;
    // Adds the challenges whose reward is the puzzle to the one-time skips.
    void SkipChallengesRewarding(int puzzleId) const;

    VillageChallengeManager* mpVillageManager = nullptr;
    EndlessChallengeManager* mpEndlessManager = nullptr;
    CaravanChallengeManager* mpCaravanManager = nullptr;
    RoyalQuestsManager* mpRoyalQuestsManager = nullptr;
    std::map<int, ChallengeDefinition*> mmChallenges;
    // Definitions no manager took (a category without one): kept here so
    // that nothing leaks and the id map never points at freed records.
    std::vector<std::unique_ptr<ChallengeDefinition>> mvUnmanaged;
};
