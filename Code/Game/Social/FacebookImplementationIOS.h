#pragma once
// Facebook over the host's simulation of its SDK (Host/FacebookSimulation).
// Replies of the graph hold names and ids of real people: only their counts
// reach the log.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Social/DataReadyCallbacks.h"
#include "Social/IFacebook.h"

class FacebookImplementationIOS : public IFacebook {
public:
    FacebookImplementationIOS();

    void silentLogIn(std::function<void(bool)> onResult) override;
    void logIn(std::function<void(bool)> onResult) override;
    void LogOut() override;
    void shareImage(const std::string& imageFile, std::function<void(bool)> onResult) override;
    void showAppInviteDialog(std::function<void(bool)> onResult) override;
    bool isFacebookDataReady() override { return mbDataReady; }
    void addDataReadyCallback(std::function<void()> fn) override;
    void clearDataReadyCallbacks() override { mDataReadyCallbacks.clear(); }
    bool isLoggedIn() override;
    std::string getUserId() override { return mUserId; }
    std::string getUserName() override { return mUserName; }
    std::vector<std::string> getFriendsIds() override { return mFriendsIds; }

private:
    static bool hasPermission(const std::string& permission);
    static bool grantsReading(const std::set<std::string>& permissions);
    void requestFacebookData(std::function<void(bool)> completion);
    void requestFriendsPage(const std::string& path, std::function<void(bool)> completion);
    void finishFacebookData(const std::function<void(bool)>& completion);
    void sharePhotoWithDialog(const std::string& imageFile, std::function<void(bool)> onResult);

    bool mbDataReady = false;
    std::string mUserId;
    std::string mUserName;
    std::vector<std::string> mFriendsIds;
    DataReadyCallbacks mDataReadyCallbacks;
    // Bumped by each fetch and log-out: answers of an older fetch are dropped.
    int miFetch = 0;
};
