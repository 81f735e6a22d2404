#pragma once
// The endless challenges of every village played in its endless mode: each
// village holds the challenges of its current tier. Progress counts for the
// profile's current village only; when every challenge of a tier has been
// claimed the screens hear of it (events 160 and 165) and the village hands
// out the next tier (event 199). Saved as "endlessVillages.orv".
#include <map>
#include <vector>

#include "Challenges/ChallengeIdMap.h"
#include "Challenges/ChallengeManagerInterface.h"

class ChallengeManager;
class Puzzle;

class EndlessChallengeManager : public ChallengeManagerInterface {
public:
    static constexpr const char* kDocumentName = "endlessVillages.orv";

    explicit EndlessChallengeManager(ChallengeManager* hub);
    ~EndlessChallengeManager() override;

    int GetManagerType() const override { return ChallengeManagerTypeEndless; }
    void AddChallenge(ChallengeDefinition* challenge) override;
    ChallengeDefinition* GetChallenge(int id) const override;
    ChallengeDefinition* GetChallengeAt(int index, int listType, int villageId) const override;
    std::vector<ChallengeDefinition*>* GetChallengeList(int listType, int villageId) override;
    void OnChallengeStatesRequested() override {}
    bool ProcessEvent(const ORVEvent* event) override;
    void RegisterChallengeEvents() override;

    // 0 read (or already), 1 nothing stored, 3 unreadable.
    int Load();
    int Save() const;
    // True when the challenge went from completed to claimed.
    bool ClaimChallenge(ChallengeDefinition* challenge);
    void ClaimAll(int villageId);
    void PurgeUnavailableChallenges(int villageId);
    void EnableTier(int villageId, int tier);

    int GetChallengesCount(int villageId) const;
    int GetCompletedCount(int villageId) const;
    int GetCurrentTier(int villageId) const;
    bool AreAllClaimed(int villageId) const;
    bool AreAllCompleted(int villageId) const;

private:
    bool UpdateObjectives(const ORVEvent* event);
    bool IncreaseObjective(int kind, int target, int amount);
    bool IncreaseObjectiveByPuzzles(int kind, const std::vector<Puzzle*>& puzzles);
    void CheckTierFinishConditions(int villageId);
    // The list of the profile's current village, or null.
    std::vector<ChallengeDefinition*>* CurrentList();
    const std::vector<ChallengeDefinition*>* ListOf(int villageId) const;

    ChallengeManager* mpHub;
    bool mbLoaded = false;
    ChallengeIdMap mmChallenges;
    std::map<int, std::vector<ChallengeDefinition*>> mmVillages;
};
