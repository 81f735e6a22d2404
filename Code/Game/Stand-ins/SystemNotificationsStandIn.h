#pragma once
// Stand-in for the system notifications manager until the notifications
// issue builds it: the permission question is answered at once as a test
// sets it (granted by default), and the play reminder's scheduling and the
// remote registration are counted. Replace with SystemNotificationsManager.
#include <functional>
#include <string>

class SystemNotificationsStandIn {
public:
    static void registerUserNotificationSettings(std::function<void(bool granted)> onAnswer);
    static void registerForRemoteNotifications(std::function<void(bool ok)> onDone);
    static void schedulePlayReminderNotifications();

    static inline bool PermissionGranted = true;
    static inline int PlayReminderSchedules = 0;
    static inline int RemoteRegistrations = 0;
    // The device's remote-notification token once registered ("" before).
    static inline std::string DeviceToken;
    static bool IsEnabled() { return PermissionGranted; }
    static void Reset();
};
