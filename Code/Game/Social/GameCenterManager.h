#pragma once
// The one access point to Game Center: holds the implementation for the
// whole process and forwards to it.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Social/GameCenterImplementationApple.h"

class GameCenterManager {
public:
    static GameCenterManager* getInstance()
    {
        static GameCenterManager holder;
        return &holder;
    }
    static bool IsEnabled() { return true; }

    void showGameCenterAchievements() { mpImplementation->showGameCenterAchievements(); }
    void silentLogIn(std::function<void(bool)> onResult) { mpImplementation->silentLogIn(std::move(onResult)); }
    void logInWithUI(std::function<void(bool)> onResult) { mpImplementation->logInWithUI(std::move(onResult)); }
    bool isGameCenterDataReady() { return mpImplementation->isGameCenterDataReady(); }
    bool isAuthenticated() { return mpImplementation->isAuthenticated(); }
    std::string getPlayerId() { return mpImplementation->getPlayerId(); }
    std::string getPlayerAlias() { return mpImplementation->getPlayerAlias(); }
    std::vector<std::string> getFriendsIds() { return mpImplementation->getFriendsIds(); }
    void reportAchievementProgress(std::string achievementId, float progress)
    {
        mpImplementation->reportAchievementProgress(achievementId, progress);
    }
    void reportScore(std::string leaderboardId, long long score) { mpImplementation->reportScore(leaderboardId, score); }

    // Tests start each case from a player the service has not seen yet, as a
    // new process would.
    void replaceImplementationForTests() { mpImplementation = std::make_unique<GameCenterImplementationApple>(); }

private:
    GameCenterManager() : mpImplementation(std::make_unique<GameCenterImplementationApple>()) {}
    std::unique_ptr<IGameCenter> mpImplementation;
};
