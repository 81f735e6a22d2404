#pragma once
// Stand-in for the challenge manager until the challenges issue builds it:
// takes the challenge records the definitions store reads and owns them, so
// the store's loader has somewhere to hand them, and makes the royal quests'
// manager (which the real one owns beside its other managers). Replace with
// `ChallengeManager::RegisterChallenge`.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Challenges/RoyalQuestsManager.h"
#include "Data/ChallengeDefinition.h"

class ChallengeManagerStandIn {
public:
    static constexpr int kRoyalQuestChallengeCategory = 4;

    static ChallengeManagerStandIn* getInstance();
    static void create();
    static void destroy();

    // False (and the record deleted) when the id is registered already.
    bool RegisterChallenge(ChallengeDefinition* challenge);
    ChallengeDefinition* GetChallenge(int id) const;
    const std::map<int, std::unique_ptr<ChallengeDefinition>>& GetChallenges() const { return mChallenges; }
    void Clear() { mChallenges.clear(); }
    // The challenges of one list type (the record's category: 3 caravan,
    // 4 royal quest) for a village (-1 any), by id. Replace with
    // `ChallengeManager::GetChallengeList`.
    std::vector<ChallengeDefinition*> GetChallengeList(int challengeType, int villageId) const
    {
        std::vector<ChallengeDefinition*> list;
        for (const auto& [id, challenge] : mChallenges)
            if (challenge->category == challengeType && (villageId < 0 || challenge->owner == villageId))
                list.push_back(challenge.get());
        return list;
    }
    // The royal quests' own manager, made with this one.
    RoyalQuestsManager* GetRoyalQuestsManager() const { return mRoyalQuests.get(); }
    // Whether every challenge of the active caravan stop is completed (the
    // kingdom map moves the caravan on). Replace with the caravan manager's
    // own answer.
    bool CaravanChallengesCompleted = false;
    // The royal quest's collected count; the challenges issue keeps it per quest.
    int RoyalQuestProgress = 0;
    // The active royal quest: the challenge its board plays for and its id
    // text; no quest is active while the challenge is null. Replace with
    // `ChallengeManager::GetActiveRoyalQuest` and its definition.
    ChallengeDefinition* ActiveRoyalQuestChallenge = nullptr;
    std::string ActiveRoyalQuestId;

private:
    ChallengeManagerStandIn();
    ~ChallengeManagerStandIn();

    std::map<int, std::unique_ptr<ChallengeDefinition>> mChallenges;
    std::unique_ptr<RoyalQuestsManager> mRoyalQuests;
};
