#pragma once
// StandIn for the in-game notice queue (PNManager), a later issue: no notice
// is ever on screen or waiting, so it never holds a popup back.
class NotificationsStandIn {
public:
    static bool IsNoticeShown() { return false; }
    static bool AreNotificationsFinished() { return true; }
    static bool HasQueuedNotifications() { return false; }
    static void TryShowNextNotification() {}
};
