#pragma once
// Stand-in for the server's royal-quest records (`ServerQuestData` and
// `ServerQuestParticipantData`, built with the online issue's server data
// cache): only the fields the royal-quest progress entry uses. Replace with
// the real records when they land.
#include <string>
#include <vector>

struct ServerQuestParticipantData {
    std::string userId;
    int questProgress = 0;
};

struct ServerQuestData {
    std::string questId;
    int questDefinitionId = 0;
    std::vector<ServerQuestParticipantData> participants;
};
