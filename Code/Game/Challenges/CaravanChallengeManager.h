#pragma once
// The challenges of the caravan journey under way: when the caravan reaches
// an obstacle its stage's tier of challenges becomes the active list, whose
// goals the player pursues on the caravan's board. The counts of every
// caravan challenge and the stage under way are saved as
// "CaravanChallenges.orv".
#include <vector>

#include "Challenges/ChallengeManagerInterface.h"
#include "Save/ISerializable.h"

class CaravanDefinition;
class ChallengeManager;
class Puzzle;

class CaravanChallengeManager : public ChallengeManagerInterface, public ISerializable {
public:
    static constexpr const char* kDocumentName = "CaravanChallenges.orv";

    explicit CaravanChallengeManager(ChallengeManager* hub);
    ~CaravanChallengeManager() override;

    int GetManagerType() const override { return ChallengeManagerTypeCaravan; }
    void AddChallenge(ChallengeDefinition* challenge) override;
    ChallengeDefinition* GetChallenge(int id) const override;
    ChallengeDefinition* GetChallengeAt(int index, int listType, int villageId) const override;
    std::vector<ChallengeDefinition*>* GetChallengeList(int listType, int villageId) override;
    void OnChallengeStatesRequested() override {}
    bool ProcessEvent(const ORVEvent* event) override;
    void RegisterChallengeEvents() override;

    SaveLoadOperationStatus Save() override;
    SaveLoadOperationStatus Load() override;

    // True when the challenge went from completed to claimed.
    bool ClaimChallenge(ChallengeDefinition* challenge);
    int GetActiveCount() const { return static_cast<int>(mvActive.size()); }
    bool AreAllActiveCompleted() const;
    CaravanDefinition* GetActiveCaravan() const { return mpCaravan; }
    void CompleteChallenge(ChallengeDefinition* challenge);

private:
    void UpdateObjectives(const ORVEvent* event);
    void IncreaseObjective(int kind, int target, int amount);
    void IncreaseObjectiveByPuzzles(int kind, const std::vector<Puzzle*>& puzzles);
    void CompleteIfEqual(int kind, int target, int value);
    void ActivateTier(int tier, bool announce);

    ChallengeManager* mpHub;
    CaravanDefinition* mpCaravan = nullptr;
    std::vector<ChallengeDefinition*> mvRegistered;
    std::vector<ChallengeDefinition*> mvActive;
    bool mbLoaded = false;
};
