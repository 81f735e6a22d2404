#pragma once
// The story and generic challenges of the village being played. Story
// challenges of an enabled tier are all active until claimed; generic ones
// wait in a pool, a fixed number of them active at a time, a claimed one
// replaced by a fresh draw, all of them rerollable. Progress comes from the
// game's events; the state of each village is saved inside the village's own
// document ("StoryChallenges", "GenericChallenges",
// "EnabledGenericChallenges", "CompletedChallenges").
#include <map>
#include <vector>

#include <rapidjson/document.h>

#include "Challenges/ChallengeIdMap.h"
#include "Challenges/ChallengeManagerInterface.h"

class ChallengeManager;
class Puzzle;
class VillageDefinition;

class VillageChallengeManager : public ChallengeManagerInterface {
public:
    explicit VillageChallengeManager(ChallengeManager* hub);
    ~VillageChallengeManager() override;

    int GetManagerType() const override { return ChallengeManagerTypeVillage; }
    void AddChallenge(ChallengeDefinition* challenge) override;
    ChallengeDefinition* GetChallenge(int id) const override;
    ChallengeDefinition* GetChallengeAt(int index, int listType, int villageId) const override;
    std::vector<ChallengeDefinition*>* GetChallengeList(int listType, int villageId) override;
    void OnChallengeStatesRequested() override;
    bool ProcessEvent(const ORVEvent* event) override;
    void RegisterChallengeEvents() override;
    void OnActivated() override;

    void SetCurrentVillage(VillageDefinition* village);
    VillageDefinition* GetCurrentVillage() const { return mpCurrentVillage; }
    // 3 without a current village, else 0.
    int Load(const rapidjson::Value& object);
    void Save(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator);
    // True when the challenge went from completed to claimed.
    bool ClaimChallenge(ChallengeDefinition* challenge);
    void PurgeUnavailableChallenges();
    int GetActiveCount(int category) const;
    int GetCompletedCount(int category) const;
    std::vector<ChallengeDefinition*> GetCompletedGenericChallenges() const;
    int GetStoryChallengesRemaining() const { return miStoryChallengesRemaining; }
    int GetGenericPoolCount() const { return static_cast<int>(mvGenericPool.size()); }
    const std::vector<ChallengeDefinition*>& GetGenericPool() const { return mvGenericPool; }
    const std::vector<ChallengeDefinition*>& GetCompletedList() const { return mvCompleted; }
    bool AreChallengesEnabled() const { return mbChallengesEnabled; }
    bool IsLoaded() const { return mbLoaded; }

    // Progress steps: true when an active challenge matched kind and target.
    bool IncreaseChallengeCurrentObjective(int kind, int target, int amount);
    bool IncreaseChallengeCurrentObjective(int kind, const std::vector<Puzzle*>& puzzles);
    bool CompleteIfEqualToChallengeObjective(int kind, int target, int value);
    bool SetChallengeCurrentObjective(int kind, int target, int value);

    void FillGenericChallenges();
    void RerollGenericChallenges();
    void ChangeChallengeTier(int tier, bool enable);
    ChallengeDefinition* PickNextGenericChallenge();
    void CheckActiveChallengesIfDone();
    // The number of generic challenges offered at a time.
    static int GetGenericSlotCount();

private:
    enum class Progress { Add, CompleteIfEqual, Set };
    bool ApplyToMatchingChallenges(int kind, int target, int amount, Progress progress);
    bool UpdateObjectives(const ORVEvent* event);
    void CompleteChallenge(ChallengeDefinition* challenge);
    void CheckAlreadyFulfilled(ChallengeDefinition* challenge);
    bool CanStillHireWorker(int entityId, const ChallengeDefinition* challenge) const;
    bool UpdateInfluenceChallenge(ChallengeDefinition* challenge) const;
    void AnnounceGenericChallenge(ChallengeDefinition* challenge);
    void ReturnToPool(const std::vector<ChallengeDefinition*>& challenges);
    void DisableUnlockPuzzleChallenge(int puzzleId);
    void AutocollectAll();
    bool IsUnavailable(const ChallengeDefinition* challenge) const;
    // Active or claimed: never drawn from the pool.
    bool IsTaken(const ChallengeDefinition* challenge) const;
    void SaveCurrentVillage() const;
    int CurrentVillageId() const;

    ChallengeManager* mpHub;
    VillageDefinition* mpCurrentVillage = nullptr;
    bool mbChallengesEnabled = true;
    bool mbLoaded = false;
    int miStoryChallengesRemaining = 0;
    std::vector<ChallengeDefinition*> mvActiveGeneric;
    std::vector<ChallengeDefinition*> mvActiveStory;
    std::vector<ChallengeDefinition*> mvGenericPool;
    std::vector<ChallengeDefinition*> mvCompleted;
    ChallengeIdMap mmChallenges;
    std::map<int, std::vector<ChallengeDefinition*>> mmTiers;
};
