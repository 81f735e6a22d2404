/*
 * Answers each request through its callback before the call returns, and accepts an empty
 * callback. Remote registration reports success whatever PermissionGranted says, and does not fill
 * DeviceToken.
 */
#include "Stand-ins/SystemNotificationsStandIn.h"

void SystemNotificationsStandIn::registerUserNotificationSettings(std::function<void(bool granted)> onAnswer)
{
    if (onAnswer)
        onAnswer(PermissionGranted);
}

void SystemNotificationsStandIn::registerForRemoteNotifications(std::function<void(bool ok)> onDone)
{
    ++RemoteRegistrations;
    if (onDone)
        onDone(true);
}

void SystemNotificationsStandIn::schedulePlayReminderNotifications()
{
    ++PlayReminderSchedules;
}

void SystemNotificationsStandIn::Reset()
{
    PermissionGranted = true;
    PlayReminderSchedules = 0;
    RemoteRegistrations = 0;
    DeviceToken.clear();
}
