#pragma once
// The game server's reply envelope: its result code (200 success, 201 no
// friends on the server, -1 when the text was no readable envelope) and the
// records it carries. A member exists exactly when its key was present and
// not null. Handed to a reply callback for the length of the call only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "Server/ServerPresentData.h"
#include "Server/ServerQuestData.h"
#include "Server/ServerUserData.h"
#include "Server/ServerUserKingdomData.h"

class ServerResponseData {
public:
    ServerResponseData() = default;
    // Parses the text; unreadable text leaves every member at its default.
    explicit ServerResponseData(const std::string& text);

    void readFromJSON(const rapidjson::Value& document);

    int code = -1;
    std::unique_ptr<ServerUserData> UserData;
    std::unique_ptr<ServerUserKingdomData> KingdomData;
    std::unique_ptr<std::vector<ServerUserKingdomData>> LeaderboardData;
    std::unique_ptr<std::vector<ServerUserData>> Friends;
    std::unique_ptr<std::vector<ServerPresentData>> Presents;
    std::unique_ptr<ServerQuestData> QuestData;
    std::unique_ptr<std::vector<ServerQuestData>> QuestsData;
    std::string QuestID;
    uint64_t timestamp = 0;
};
