#pragma once
// One player taking part in a royal quest, with the kingdom the others see.
#include <string>

#include <rapidjson/document.h>

#include "Server/ServerUserKingdomData.h"

class ServerQuestParticipantData {
public:
    ServerQuestParticipantData() = default;
    ServerQuestParticipantData(std::string userId, bool isOwner, int questProgress, bool progressUpdated,
                               bool rewardCollected, const ServerUserKingdomData* kingdom = nullptr);

    void readFromJSON(const rapidjson::Value& object);
    // All six members, always.
    void writeToJSON(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator) const;

    // a's identity and kingdom with the further progress and either's flags.
    static ServerQuestParticipantData merge(const ServerQuestParticipantData& a, const ServerQuestParticipantData& b);

    std::string UserID;
    bool IsOwner = false;
    int QuestProgress = -1;
    bool ProgressUpdated = false;
    bool RewardCollected = false;
    ServerUserKingdomData KingdomData;
};
