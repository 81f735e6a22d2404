#pragma once
// System notifications on this host: the operations go to the host's
// notification centre, and the launches and receptions the application
// delegate re-posts ("ORVLocalNotificationLaunched", ...) reach the
// listeners, in key order. Main thread only.
#include <map>
#include <memory>

#include "Notifications/ISystemNotifications.h"

class SystemNotificationsLocal : public ISystemNotifications {
public:
    // The default sound's name, as the phone names it.
    static constexpr const char* kDefaultSoundName = "default";

    SystemNotificationsLocal();
    ~SystemNotificationsLocal() override;
    SystemNotificationsLocal(const SystemNotificationsLocal&) = delete;
    SystemNotificationsLocal& operator=(const SystemNotificationsLocal&) = delete;

    void registerUserNotificationSettings(std::function<void(bool granted)> callback) override;
    void registerForRemoteNotifications(std::function<void(bool registered)> callback) override;
    void scheduleLocalNotification(long fireTime, std::string title, std::string body, std::string action,
                                   std::string launchImage, std::string sound, int badge, uint64_t tag) override;
    void scheduleLocalNotificationIn(long seconds, std::string title, std::string body, std::string action,
                                     std::string launchImage, std::string sound, int badge, uint64_t tag) override;
    bool cancelLocalNotification(uint64_t tag) override;
    void cancelAllLocalNotifications() override;
    bool isLocalNotificationScheduled(uint64_t tag) override;
    void addNotificationListener(void* key, Listener listener) override;
    bool removeNotificationListener(void* key) override;
    bool wasLaunchedFromNotification() override { return mbLaunchedFromLocal || mbLaunchedFromRemote; }
    bool wasLaunchedFromLocalNotification() override { return mbLaunchedFromLocal; }
    bool wasLaunchedFromRemoteNotification() override { return mbLaunchedFromRemote; }
    uint64_t getLaunchLocalNotificationTag() override { return mLaunchLocalTag; }
    uint64_t getLaunchRemoteNotificationTag() override { return mLaunchRemoteTag; }
    bool isRegisteredForRemoteNotifications() override;
    bool areUserNotificationsAllowed() override;
    std::string getDeviceToken() override { return msDeviceToken; }
    std::string getDefaultSoundName() override { return kDefaultSoundName; }

private:
    void received(bool remote, bool inBackground, uint64_t tag);

    bool mbLaunchedFromLocal = false;
    bool mbLaunchedFromRemote = false;
    uint64_t mLaunchLocalTag = 0;
    uint64_t mLaunchRemoteTag = 0;
    std::map<void*, Listener> mListeners;
    std::string msDeviceToken;
    // The centre answers a frame later: an answer for a gone implementation
    // is dropped.
    std::shared_ptr<int> mLifetime = std::make_shared<int>(0);
};
