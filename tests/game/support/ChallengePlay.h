#pragma once
// Puts challenges into play as the game does, through the challenge hub the
// loading steps made: a royal quest joined (the first quest of the tables
// that has its goal, with the player's own progress), a caravan stage
// reached (its tier's challenges become the active caravan list).
#include <string>

#include "Challenges/ChallengeManager.h"
#include "Challenges/RoyalQuestsManager.h"
#include "Data/CaravanDefinition.h"
#include "Data/ChallengeDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Data/DefinitionsManager.h"
#include "Data/RoyalQuestDefinition.h"
#include "Server/ServerQuestData.h"
#include "Server/ServerQuestParticipantData.h"

namespace gametest {

inline constexpr const char* kRoyalQuestPlayer = "royal-quest-player";

// The goal of the quest joined, or null when the tables link none.
inline ChallengeDefinition* joinRoyalQuest(int progress = 0, const std::string& questId = std::string())
{
    ChallengeManager* hub = ChallengeManager::getInstance();
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    if (!hub || !store)
        return nullptr;
    for (const auto& [id, definition] : store->GetRoyalQuests()) {
        if (!definition->challenge)
            continue;
        ServerQuestData quest;
        quest.QuestID = questId.empty() ? "quest-" + std::to_string(id) : questId;
        quest.QuestDefinitionID = id;
        quest.QuestState = 1;
        quest.Participants.emplace_back(kRoyalQuestPlayer, true, progress, false, false);
        hub->JoinRoyalQuest(kRoyalQuestPlayer, quest);
        return hub->GetActiveRoyalQuestDefinition() ? definition->challenge : nullptr;
    }
    return nullptr;
}

// The player's progress in the quest being played.
inline void setRoyalQuestProgress(int progress)
{
    ChallengeManager* hub = ChallengeManager::getInstance();
    RoyalQuestProgress* record = hub ? hub->GetActiveRoyalQuest() : nullptr;
    if (record)
        if (ServerQuestParticipantData* player = record->quest.findParticipant(kRoyalQuestPlayer))
            player->QuestProgress = progress;
}

// The caravan reaches a stop whose tier is `tier`: the stage starts as the
// kingdom's map starts it (the caravan manager named the active one, every
// challenge of the tier at count 0).
// The stop is the tables' first caravan of that tier, else the first caravan
// with its tier set to `tier`.
inline CaravanDefinition* reachCaravanStop(int tier)
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    if (!store)
        return nullptr;
    CaravanDefinition* caravan = nullptr;
    for (const auto& [id, stop] : store->GetCaravans())
        if (stop->ChallengeGroup == tier) {
            caravan = stop.get();
            break;
        }
    if (!caravan && !store->GetCaravans().empty()) {
        caravan = store->GetCaravans().begin()->second.get();
        caravan->ChallengeGroup = tier;
    }
    if (!caravan)
        return nullptr;
    // As the kingdom's map starts the stage when its caravan reaches it.
    ChallengeManager::StartCaravanStage(caravan);
    return caravan;
}

// A challenge of our own registered with the hub (which owns it from then on).
inline ChallengeDefinition* registerChallenge(int id, int category, int tier, int kind, int target, int count)
{
    auto* challenge = new ChallengeDefinition();
    challenge->id = id;
    challenge->category = category;
    challenge->owner = tier;
    challenge->objectiveKind = kind;
    challenge->targetItem = target;
    challenge->targetCount = count;
    if (!ChallengeManager::getInstance() || !ChallengeManager::getInstance()->AddChallenge(challenge)) {
        delete challenge;
        return nullptr;
    }
    return challenge;
}

} // namespace gametest
