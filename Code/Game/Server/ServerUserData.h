#pragma once
// A player's identity on the game server: the server's id and the ids of the
// social frameworks the player is known by, the name, and the device's
// remote-notification token.
#include <string>
#include <vector>

#include <rapidjson/document.h>

class ServerUserData {
public:
    ServerUserData() = default;
    ServerUserData(std::string userId, std::string facebookId, std::string gameCenterId, std::string googleGamesId,
                   std::string name, std::string token, bool includeAppVersion);

    void readFromJSON(const rapidjson::Value& object);
    // Empty ids and name are left out; "AppVersion" only when asked for,
    // "Device" only with a token.
    void writeToJSON(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator) const;

    // The envelope's "Friends" array.
    static void readFriendsFromJSON(std::vector<ServerUserData>& friends, const rapidjson::Value& envelope);
    // Adds "Friends": the records in list order.
    static void writeFriendsToJSON(const std::vector<ServerUserData>& friends, rapidjson::Value& object,
                                   rapidjson::Document::AllocatorType& allocator);

    std::string UserID;
    std::string FacebookID;
    std::string GameCenterID;
    std::string GoogleGamesID;
    std::string Name;
    std::string Token;
    bool IncludeAppVersion = false;
};
