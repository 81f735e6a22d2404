#pragma once
// The game's owner of system notifications: it alone decides whether a local
// notification may be scheduled (the player's consent switch of its kind, 0
// not decided, 1 on, 2 off), with which text, when and under which tag, and
// asks the player once when a kind was never decided. The plain operations
// go to the platform implementation. Made by the loading's core step; lives
// as long as the process.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Notifications/ISystemNotifications.h"

class MWScene;

class SystemNotificationsManager {
public:
    // Tags of the fixed notifications; timed events lend theirs to the others.
    static constexpr uint64_t kDailyRewardTag = 12;
    static constexpr uint64_t kXPBonusLowTimeTag = 13;
    static constexpr uint64_t kXPBonusFinishedTag = 14;
    static constexpr uint64_t kPlayReminderTag = 666;
    // The play reminders, counted from the last visit: 3, 7 and 30 days.
    static constexpr long kPlayReminderDelays[] = {259200, 604800, 2592000};
    // The daily reward is announced the next morning at this local hour.
    static constexpr int kDailyRewardHour = 11;

    static SystemNotificationsManager* getInstance();
    static void create();
    // For the end of the process (and tests that start it again).
    static void destroy();
    static bool IsEnabled() { return true; }

    explicit SystemNotificationsManager(std::unique_ptr<ISystemNotifications> implementation);

    void registerUserNotificationSettings(std::function<void(bool granted)> callback);
    void registerForRemoteNotifications(std::function<void(bool registered)> callback);
    void scheduleLocalNotification(long fireTime, std::string title, std::string body, std::string action,
                                   std::string launchImage, std::string sound, int badge, uint64_t tag);
    void scheduleLocalNotificationIn(long seconds, std::string title, std::string body, std::string action,
                                     std::string launchImage, std::string sound, int badge, uint64_t tag);
    bool cancelLocalNotification(uint64_t tag);
    void cancelAllLocalNotifications();
    std::string getDeviceToken();
    ISystemNotifications* GetImplementation() const { return mpImplementation.get(); }

    // Each schedules its kind when its switch is on; with `ask` set and the
    // switch undecided, asks the player instead (confirming schedules it).
    void tryToScheduleVillageBonusDropNotification(long fireTime, uint64_t tag, bool ask);
    void tryToScheduleDailyRewardNotification(long fireTime, uint64_t tag, bool ask);
    void tryToScheduleGiftMessengerRegeneratedNotification(long fireTime, uint64_t tag, bool ask);
    void tryToScheduleXPBonusLowTimeNotification(long fireTime, uint64_t tag, bool ask);
    void tryToScheduleXPBonusFinishedNotification(long fireTime, uint64_t tag, bool ask);
    // Replaces the three play reminders, counting from now.
    void schedulePlayReminderNotifications();
    // After a change of language: every notification this run scheduled and
    // still pending says its message again in the language now chosen (the
    // system keeps the text it was given, so reminders set before the change
    // spoke the old language).
    void RetextScheduledNotifications();

    // Tomorrow at the daily reward's hour, local time, in seconds since 1970
    // (the next calendar day, not 24 hours on).
    static int64_t DailyRewardNotificationTime(int64_t now);

private:
    enum class Kind { VillageBonusDrop, DailyReward, GiftMessengerRegenerated, XPBonusLowTime, XPBonusFinished };

    void tryToSchedule(Kind kind, long fireTime, uint64_t tag, bool ask);
    void askPlayer(Kind kind, long fireTime, uint64_t tag);

    void remember(uint64_t tag, const char* messageKey, long fireTime);

    std::unique_ptr<ISystemNotifications> mpImplementation;
    // What this run scheduled by tag: the message's key and the moments, so
    // that a change of language can say them again.
    struct Scheduled {
        const char* messageKey = nullptr;
        std::vector<long> fireTimes;
    };
    std::map<uint64_t, Scheduled> mScheduled;
    // The scene whose consent popup for a switch is open or queued: a switch
    // is asked about once at a time.
    std::map<int*, MWScene*> mPendingQuestions;
};
