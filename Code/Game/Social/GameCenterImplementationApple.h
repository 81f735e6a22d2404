#pragma once
// Game Center over the host's simulation of it (Host/GameCenterPlayers).
// Player and friends' ids leave this class only as pseudonyms: AES-256-CBC
// of the id's bytes under the key and vector of SocialSettings, as
// lower-case hex.
#include <functional>
#include <string>
#include <vector>

#include "Social/DataReadyCallbacks.h"
#include "Social/IGameCenter.h"

class GameCenterImplementationApple : public IGameCenter {
public:
    enum AuthenticationState { kNotStarted = 0, kAuthenticated = 1, kUnavailable = 2, kSignInViewPending = 3 };

    GameCenterImplementationApple();
    ~GameCenterImplementationApple() override;

    void showGameCenter() override;
    void showGameCenterAchievements() override;
    void silentLogIn(std::function<void(bool)> onResult) override;
    void logInWithUI(std::function<void(bool)> onResult) override;
    bool isGameCenterDataReady() override { return mbDataReady; }
    void addDataReadyCallback(std::function<void()> fn) override;
    void clearDataReadyCallbacks() override { mDataReadyCallbacks.clear(); }
    bool isAuthenticated() override;
    std::string getPlayerId() override { return mPlayerId; }
    std::string getPlayerAlias() override { return mPlayerAlias; }
    std::vector<std::string> getFriendsIds() override { return mFriendsIds; }
    void reportAchievementProgress(const std::string& achievementId, float progress) override;
    void reportScore(const std::string& leaderboardId, long long score) override;
    void reportScoreToDefaultLeaderboard(long long score) override;

    // The id's pseudonym: the ciphertext as lower-case hex, "" when the
    // cipher fails.
    static std::string encryptId(const std::string& id);
    int authenticationState() const { return meState; }

private:
    void storePendingResult(std::function<void(bool)> onResult);
    void proceedLogIn();
    void attachAuthenticationHandler();
    void onAuthentication(bool signInViewOffered, const std::string& error);
    void finishLogIn(bool ok);
    void requestGameCenterData(std::function<void(bool)> completion);

    int meState = kNotStarted;
    bool mbHandlerAttached = false;
    bool mbSilent = false;
    std::function<void(bool)> mPendingResult;
    bool mbDataReady = false;
    std::string mPlayerId;
    std::string mPlayerAlias;
    std::vector<std::string> mFriendsIds;
    DataReadyCallbacks mDataReadyCallbacks;
};
