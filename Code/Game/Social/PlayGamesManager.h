#pragma once
// The secondary social framework's other slot, Play Games: this platform has
// no such service, so its switch is off, it is never signed in and its
// log-ins and log-out do nothing.
#include <functional>
#include <string>
#include <vector>

class PlayGamesManager {
public:
    static PlayGamesManager* getInstance() { return nullptr; }
    static bool IsEnabled() { return false; }
    static bool isAuthenticated() { return false; }
    static bool isDataReady() { return false; }
    static std::string getPlayerId() { return {}; }
    static std::string getPlayerName() { return {}; }
    static std::vector<std::string> getFriendsIds() { return {}; }
    static void logOut() {}
};
