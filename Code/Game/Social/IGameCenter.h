#pragma once
// The game's seam to the platform's game service: signing the local player
// in, the player's id (as a pseudonym), alias and friends, achievement
// progress and leaderboard scores, and the service's own view. Main thread
// only; results that need the service arrive later through the callbacks.
#include <functional>
#include <string>
#include <vector>

class IGameCenter {
public:
    virtual ~IGameCenter() = default;
    virtual void showGameCenter() = 0;
    virtual void showGameCenterAchievements() = 0;
    // Answered once: true only when the player is signed in and the data is in.
    virtual void silentLogIn(std::function<void(bool)> onResult) = 0;
    virtual void logInWithUI(std::function<void(bool)> onResult) = 0;
    virtual bool isGameCenterDataReady() = 0;
    virtual void addDataReadyCallback(std::function<void()> fn) = 0;
    virtual void clearDataReadyCallbacks() = 0;
    virtual bool isAuthenticated() = 0;
    virtual std::string getPlayerId() = 0;
    virtual std::string getPlayerAlias() = 0;
    virtual std::vector<std::string> getFriendsIds() = 0;
    virtual void reportAchievementProgress(const std::string& achievementId, float progress) = 0;
    virtual void reportScore(const std::string& leaderboardId, long long score) = 0;
    virtual void reportScoreToDefaultLeaderboard(long long score) = 0;
};
