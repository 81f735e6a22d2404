#pragma once
// One royal quest as the server and the royal quests manager keep it: its
// definition, state (1 running, 2 and 3 ended) and participants, with the
// rules the quest screens and the manager apply to it.
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "Server/ServerQuestParticipantData.h"

class ChallengeDefinition;

class ServerQuestData {
public:
    // A quest holds at most this many players.
    static constexpr int kMaxParticipants = 5;

    static ServerQuestData fromJSON(const rapidjson::Value& object);
    void readFromJSON(const rapidjson::Value& object);
    void writeToJSON(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator) const;

    const ServerQuestParticipantData* getOwner() const;
    ServerQuestParticipantData* findParticipant(const std::string& userId);
    const ServerQuestParticipantData* findParticipant(const std::string& userId) const;
    std::vector<const ServerQuestParticipantData*> getParticipants() const;
    // Groups of equal progress, the leaders first.
    std::vector<std::vector<const ServerQuestParticipantData*>> getRanking() const;
    // Summed wide and clamped: progress from the server is outside input.
    int getTotalProgress() const;
    // The participant's share of the goal in whole percent, rounded up; -1
    // without the participant, the definition or its goal.
    int getParticipantPercent(const std::string& userId) const;
    bool hasParticipantUpdatedProgress(const std::string& userId) const;
    void addParticipantProgress(const std::string& userId, int amount);
    void setProgressUpdated(const std::string& userId, bool updated);
    void setRewardCollected(const std::string& userId, bool collected);
    // A copy, unless the user takes part already.
    void addParticipant(const ServerQuestParticipantData& participant);
    bool canJoin(const std::string& userId) const;
    // A running quest ends (2) once its goal is reached or every possible
    // participant has played.
    void updateState();
    bool isGoalReached() const;
    bool isEnded() const { return QuestState == 2 || QuestState == 3; }

    // The local copy of a quest with the server's: for one quest, both
    // copies' progress; for two different quests, the one that still needs
    // the player (judged by userId, the player's royal-quest id).
    static ServerQuestData merge(const ServerQuestData& local, const ServerQuestData& other, const std::string& userId);

    std::string QuestID;
    int QuestDefinitionID = -1;
    int QuestState = -1;
    std::vector<ServerQuestParticipantData> Participants;

private:
    // The goal of the quest's definition; null when either is missing.
    const ChallengeDefinition* goal() const;
};
