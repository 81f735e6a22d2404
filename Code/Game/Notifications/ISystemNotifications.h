#pragma once
// The platform seam of system notifications: permission, remote registration
// and its device token, tagged local notifications, how the app was launched,
// and listeners for notifications received while running. The game reaches
// it only through SystemNotificationsManager.
#include <cstdint>
#include <functional>
#include <string>

class ISystemNotifications {
public:
    using Listener = std::function<void(bool remote, bool inBackground, uint64_t tag)>;

    virtual ~ISystemNotifications() = default;

    virtual void registerUserNotificationSettings(std::function<void(bool granted)> callback) = 0;
    virtual void registerForRemoteNotifications(std::function<void(bool registered)> callback) = 0;
    // Fire time in seconds since 1970; tag 0 is no tag.
    virtual void scheduleLocalNotification(long fireTime, std::string title, std::string body, std::string action,
                                           std::string launchImage, std::string sound, int badge, uint64_t tag) = 0;
    virtual void scheduleLocalNotificationIn(long seconds, std::string title, std::string body, std::string action,
                                             std::string launchImage, std::string sound, int badge, uint64_t tag) = 0;
    // True when at least one notification carried the tag.
    virtual bool cancelLocalNotification(uint64_t tag) = 0;
    virtual void cancelAllLocalNotifications() = 0;
    virtual bool isLocalNotificationScheduled(uint64_t tag) = 0;
    // A key already present keeps its listener.
    virtual void addNotificationListener(void* key, Listener listener) = 0;
    virtual bool removeNotificationListener(void* key) = 0;
    virtual bool wasLaunchedFromNotification() = 0;
    virtual bool wasLaunchedFromLocalNotification() = 0;
    virtual bool wasLaunchedFromRemoteNotification() = 0;
    virtual uint64_t getLaunchLocalNotificationTag() = 0;
    virtual uint64_t getLaunchRemoteNotificationTag() = 0;
    virtual bool isRegisteredForRemoteNotifications() = 0;
    virtual bool areUserNotificationsAllowed() = 0;
    virtual std::string getDeviceToken() = 0;
    virtual std::string getDefaultSoundName() = 0;
};
