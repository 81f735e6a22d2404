#pragma once
// The one access point to Facebook: holds the implementation for the whole
// process and forwards to it.
#include <memory>
#include <string>
#include <vector>

#include "Social/FacebookImplementationIOS.h"

class FacebookManager {
public:
    static FacebookManager* getInstance()
    {
        static FacebookManager holder;
        return &holder;
    }
    static bool IsEnabled() { return true; }

    void silentLogIn(std::function<void(bool)> onResult) { mpImplementation->silentLogIn(std::move(onResult)); }
    void logIn(std::function<void(bool)> onResult) { mpImplementation->logIn(std::move(onResult)); }
    void LogOut() { mpImplementation->LogOut(); }
    void shareImage(std::string imageFile, std::function<void(bool)> onResult)
    {
        mpImplementation->shareImage(imageFile, std::move(onResult));
    }
    void showAppInviteDialog(std::function<void(bool)> onResult)
    {
        mpImplementation->showAppInviteDialog(std::move(onResult));
    }
    bool isFacebookDataReady() { return mpImplementation->isFacebookDataReady(); }
    bool isLoggedIn() { return mpImplementation->isLoggedIn(); }
    std::string getUserId() { return mpImplementation->getUserId(); }
    std::string getUserName() { return mpImplementation->getUserName(); }
    std::vector<std::string> getFriendsIds() { return mpImplementation->getFriendsIds(); }

    // Tests start each case from a player the SDK has not seen yet, as a new
    // process would.
    void replaceImplementationForTests() { mpImplementation = std::make_unique<FacebookImplementationIOS>(); }

private:
    FacebookManager() : mpImplementation(std::make_unique<FacebookImplementationIOS>()) {}
    std::unique_ptr<IFacebook> mpImplementation;
};
