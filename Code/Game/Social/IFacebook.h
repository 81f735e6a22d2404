#pragma once
// The game's seam to Facebook: log-in with read permissions, the player's id,
// name and friends (fetched once per log-in), log-out, sharing a picture of
// the Documents folder and the app-invite dialog. Main thread only; every
// call with a callback answers it once.
#include <functional>
#include <string>
#include <vector>

class IFacebook {
public:
    virtual ~IFacebook() = default;
    virtual void silentLogIn(std::function<void(bool)> onResult) = 0;
    virtual void logIn(std::function<void(bool)> onResult) = 0;
    virtual void LogOut() = 0;
    virtual void shareImage(const std::string& imageFile, std::function<void(bool)> onResult) = 0;
    virtual void showAppInviteDialog(std::function<void(bool)> onResult) = 0;
    virtual bool isFacebookDataReady() = 0;
    virtual void addDataReadyCallback(std::function<void()> fn) = 0;
    virtual void clearDataReadyCallbacks() = 0;
    virtual bool isLoggedIn() = 0;
    virtual std::string getUserId() = 0;
    virtual std::string getUserName() = 0;
    virtual std::vector<std::string> getFriendsIds() = 0;
};
