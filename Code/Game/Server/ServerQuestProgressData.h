#pragma once
// The body of the royal-quest requests: only the members a request names
// (empty texts and -1 are left out).
#include <string>

#include <rapidjson/document.h>

class ServerQuestProgressData {
public:
    ServerQuestProgressData(std::string userId, std::string questId, int questProgress, int questDefinitionId)
        : UserID(std::move(userId)), QuestID(std::move(questId)), QuestProgress(questProgress),
          QuestDefinitionID(questDefinitionId)
    {
    }

    void writeToJSON(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator) const;

    std::string UserID;
    std::string QuestID;
    int QuestProgress = -1;
    int QuestDefinitionID = -1;
};
