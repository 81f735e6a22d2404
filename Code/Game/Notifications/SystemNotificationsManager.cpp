/*
 * Decides which local notifications reach the system and keeps a record of those it worded itself.
 * The kind-specific calls meet in tryToSchedule, which checks the system's permission, the
 * player's switch and the time before it schedules and remembers. An undecided switch can lead to
 * a popup, whose confirmation runs the same path again without asking. The record of message keys
 * and moments lets a language change cancel and reissue what is pending, so scheduling, cancelling
 * and remembering have to stay in step.
 */
#include "Notifications/SystemNotificationsManager.h"

#include <ctime>
#include <iterator>
#include <utility>

#include "Host/WallClock.h"
#include "Localisation/LocalisationManager.h"
#include "Notifications/SystemNotificationsLocal.h"
#include "Scenes/MWScene.h"
#include "Settings/Settings.h"
#include "UI/ConfirmationPopup.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"

namespace {

// Null until create has run and again after destroy, so getInstance can return null.
SystemNotificationsManager* gSystemNotificationsManager = nullptr;

// The confirmation popup's type.
constexpr MWPopupType kConsentPopupType = 20;

struct NotificationKindRecord {
    // A pointer to a member, not to a value: the record names the switch, and the Settings
    // instance is supplied when it is read or written.
    int Settings::*consent;
    const char* popupKey;
    const char* messageKey;
};

std::string notificationText(const char* key)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    // Without a localisation manager the key itself becomes the text, so the result is still
    // usable.
    return texts ? texts->GetText(key) : std::string(key);
}

} // namespace

SystemNotificationsManager* SystemNotificationsManager::getInstance()
{
    return gSystemNotificationsManager;
}

void SystemNotificationsManager::create()
{
    // A repeated call keeps the existing manager together with its record of scheduled
    // notifications.
    if (!gSystemNotificationsManager)
        gSystemNotificationsManager = new SystemNotificationsManager(std::make_unique<SystemNotificationsLocal>());
}

void SystemNotificationsManager::destroy()
{
    delete gSystemNotificationsManager;
    // Cleared so that a later create builds a new manager instead of finding a dangling pointer.
    gSystemNotificationsManager = nullptr;
}

// Takes ownership of the implementation, which must not be null: the methods use it without a
// check.
SystemNotificationsManager::SystemNotificationsManager(std::unique_ptr<ISystemNotifications> implementation)
    : mpImplementation(std::move(implementation))
{
}

void SystemNotificationsManager::registerUserNotificationSettings(std::function<void(bool granted)> callback)
{
    mpImplementation->registerUserNotificationSettings(std::move(callback));
}

void SystemNotificationsManager::registerForRemoteNotifications(std::function<void(bool registered)> callback)
{
    mpImplementation->registerForRemoteNotifications(std::move(callback));
}

// Passes ready-made text straight on, with no look at the consent switches. Nothing is entered in
// mScheduled, as there is no message key from which the text could be said again.
void SystemNotificationsManager::scheduleLocalNotification(long fireTime, std::string title, std::string body,
                                                           std::string action, std::string launchImage,
                                                           std::string sound, int badge, uint64_t tag)
{
    mpImplementation->scheduleLocalNotification(fireTime, std::move(title), std::move(body), std::move(action),
                                                std::move(launchImage), std::move(sound), badge, tag);
}

void SystemNotificationsManager::scheduleLocalNotificationIn(long seconds, std::string title, std::string body,
                                                             std::string action, std::string launchImage,
                                                             std::string sound, int badge, uint64_t tag)
{
    mpImplementation->scheduleLocalNotificationIn(seconds, std::move(title), std::move(body), std::move(action),
                                                  std::move(launchImage), std::move(sound), badge, tag);
}

bool SystemNotificationsManager::cancelLocalNotification(uint64_t tag)
{
    // The record goes along with the notification. Moments left here would be joined by those of a
    // later schedule under the same tag and message, and a language change would then bring the
    // cancelled ones back.
    mScheduled.erase(tag);
    return mpImplementation->cancelLocalNotification(tag);
}

void SystemNotificationsManager::cancelAllLocalNotifications()
{
    mScheduled.clear();
    mpImplementation->cancelAllLocalNotifications();
}

void SystemNotificationsManager::remember(uint64_t tag, const char* messageKey, long fireTime)
{
    // Creates the entry on first use. Moments add up while the message stays the same, which is
    // how one tag holds all the play reminders; another message starts the list afresh. Keys are
    // compared by address, not by their characters, so callers must pass a lasting pointer that is
    // the same each time, as the record table and the reminder key do.
    Scheduled& scheduled = mScheduled[tag];
    if (scheduled.messageKey != messageKey)
        scheduled.fireTimes.clear();
    scheduled.messageKey = messageKey;
    scheduled.fireTimes.push_back(fireTime);
}

void SystemNotificationsManager::RetextScheduledNotifications()
{
    const long now = static_cast<long>(host::WallClock::now());
    // The header has no step because entries may be erased on the way: each path sets the iterator
    // itself, from erase or from std::next.
    for (auto it = mScheduled.begin(); it != mScheduled.end();) {
        const uint64_t tag = it->first;
        Scheduled& scheduled = it->second;
        // One the system no longer holds fired or was cancelled elsewhere.
        if (!mpImplementation->isLocalNotificationScheduled(tag)) {
            it = mScheduled.erase(it);
            continue;
        }
        // Cancelling works by tag and takes all its moments at once, so each one still ahead has
        // to be scheduled again below. If the language changes on day 4 after a visit, the 3-day
        // reminder is dropped and those for days 7 and 30 return in the new language.
        mpImplementation->cancelLocalNotification(tag);
        std::vector<long> pending;
        for (long fireTime : scheduled.fireTimes)
            if (fireTime > now) {
                mpImplementation->scheduleLocalNotification(fireTime, "", notificationText(scheduled.messageKey), "",
                                                            "", mpImplementation->getDefaultSoundName(), 0, tag);
                pending.push_back(fireTime);
            }
        scheduled.fireTimes = std::move(pending);
        // A tag with no moment left ahead is forgotten.
        it = scheduled.fireTimes.empty() ? mScheduled.erase(it) : std::next(it);
    }
}

std::string SystemNotificationsManager::getDeviceToken()
{
    return mpImplementation->getDeviceToken();
}

void SystemNotificationsManager::tryToScheduleVillageBonusDropNotification(long fireTime, uint64_t tag, bool ask)
{
    tryToSchedule(Kind::VillageBonusDrop, fireTime, tag, ask);
}

void SystemNotificationsManager::tryToScheduleDailyRewardNotification(long fireTime, uint64_t tag, bool ask)
{
    tryToSchedule(Kind::DailyReward, fireTime, tag, ask);
}

void SystemNotificationsManager::tryToScheduleGiftMessengerRegeneratedNotification(long fireTime, uint64_t tag,
                                                                                   bool ask)
{
    tryToSchedule(Kind::GiftMessengerRegenerated, fireTime, tag, ask);
}

void SystemNotificationsManager::tryToScheduleXPBonusLowTimeNotification(long fireTime, uint64_t tag, bool ask)
{
    tryToSchedule(Kind::XPBonusLowTime, fireTime, tag, ask);
}

void SystemNotificationsManager::tryToScheduleXPBonusFinishedNotification(long fireTime, uint64_t tag, bool ask)
{
    tryToSchedule(Kind::XPBonusFinished, fireTime, tag, ask);
}

namespace {

// Indexed directly by the kind's number with no range check, so a new Kind needs its row at the
// same position. Both XP bonus rows share a switch and a popup and differ only in the message: one
// answer from the player settles both.
const NotificationKindRecord& notificationKindRecord(int kind)
{
    // In the order of SystemNotificationsManager::Kind.
    static const NotificationKindRecord kRecords[] = {
        {&Settings::meNotificationVillageBonusDrop, "mm_notif1_2_popup", "mm_notif1_2_message"},
        {&Settings::meNotificationDailyReward, "mm_notif5_popup", "mm_notif5_message"},
        {&Settings::meNotificationGiftMessengerRegenerated, "mm_notif3_popup", "mm_notif3_message"},
        {&Settings::meNotificationXPBonus, "mm_notif6_7_popup", "mm_notif6_message"},
        {&Settings::meNotificationXPBonus, "mm_notif6_7_popup", "mm_notif7_message"},
    };
    return kRecords[kind];
}

} // namespace

void SystemNotificationsManager::tryToSchedule(Kind kind, long fireTime, uint64_t tag, bool ask)
{
    Settings* settings = Settings::getInstance();
    // Without the system's permission the player isn't asked either, since a yes could not lead to
    // a notification.
    if (!settings || !mpImplementation->areUserNotificationsAllowed())
        return;
    const NotificationKindRecord& record = notificationKindRecord(static_cast<int>(kind));
    const int consent = settings->*record.consent;
    if (ask && consent == 0) {
        askPlayer(kind, fireTime, tag);
        return;
    }
    // Stops a refused switch (2) and also an undecided one (0) when the caller did not want to
    // ask.
    if (consent != 1)
        return;
    // A moment already past would only show at once, out of its context.
    if (fireTime <= host::WallClock::now()) {
        kiln::log("SystemNotificationsManager: notification %llu at %ld is not in the future; not scheduled",
                  static_cast<unsigned long long>(tag), fireTime);
        return;
    }
    mpImplementation->scheduleLocalNotification(fireTime, "", notificationText(record.messageKey), "", "",
                                                mpImplementation->getDefaultSoundName(), 0, tag);
    remember(tag, record.messageKey, fireTime);
}

void SystemNotificationsManager::askPlayer(Kind kind, long fireTime, uint64_t tag)
{
    kiln::Director* director = kiln::Director::getInstance();
    auto* scene = director ? dynamic_cast<MWScene*>(director->getRunningScene()) : nullptr;
    // Only a running MWScene can show the popup. Otherwise the switch stays undecided and a later
    // call may ask.
    if (!scene)
        return;
    const NotificationKindRecord& record = notificationKindRecord(static_cast<int>(kind));
    // The switch's address serves as the key for the pending question, so the two XP bonus kinds
    // count as one question. Settings was checked by tryToSchedule just before this call.
    int* consent = &(Settings::getInstance()->*record.consent);
    // One question per switch: a popup still open or queued in this scene
    // answers for every notification of the switch.
    if (auto pending = mPendingQuestions.find(consent); pending != mPendingQuestions.end() && pending->second == scene)
        return;
    mPendingQuestions[consent] = scene;
    auto answer = [this, kind, fireTime, tag, scene, consent](bool yes) {
        mPendingQuestions.erase(consent);
        *consent = yes ? 1 : 2;
        if (Settings* settings = Settings::getInstance())
            settings->Save();
        // The switch has just been set to 1 and ask is false, so this call goes on to the time
        // check and cannot open a second popup.
        if (yes)
            tryToSchedule(kind, fireTime, tag, false);
        scene->ClosePopup(kConsentPopupType);
    };
    auto* data = new ConfirmationPopupData("", notificationText(record.popupKey), [answer] { answer(true); },
                                           [answer] { answer(false); }, "", true, "");
    scene->TryToAddPopup(kConsentPopupType, data, true);
}

void SystemNotificationsManager::schedulePlayReminderNotifications()
{
    Settings* settings = Settings::getInstance();
    // An undecided switch counts as off here; this path never asks the player.
    if (!settings || settings->meNotificationPlayReminder != 1 || !mpImplementation->areUserNotificationsAllowed())
        return;
    // All the reminders share this tag, so one cancel removes those of the previous visit. The
    // record is erased too, or remember would append three new moments to the old three.
    mpImplementation->cancelLocalNotification(kPlayReminderTag);
    mScheduled.erase(kPlayReminderTag);
    static constexpr const char* kReminderKey = "mm_notif4_message";
    const std::string body = notificationText(kReminderKey);
    // One reading of the clock for the system and for the times kept to
    // say the reminders again: read twice, a second could tick between.
    const long now = static_cast<long>(host::WallClock::now());
    for (long delay : kPlayReminderDelays) {
        mpImplementation->scheduleLocalNotification(now + delay, "", body, "", "", mpImplementation->getDefaultSoundName(),
                                                    0, kPlayReminderTag);
        remember(kPlayReminderTag, kReminderKey, now + delay);
    }
}

int64_t SystemNotificationsManager::DailyRewardNotificationTime(int64_t now)
{
    const std::time_t at = static_cast<std::time_t>(now);
    std::tm local{};
    localtime_r(&at, &local);
    // The day may run past the end of the month, as mktime normalises it: 30 April becomes day 31
    // of April and comes out as 1 May. A call at 23:30 gives a moment 11.5 hours ahead, one at
    // 00:30 a moment 34.5 hours ahead, if the clocks don't change in between.
    local.tm_mday += 1;
    local.tm_hour = kDailyRewardHour;
    local.tm_min = 0;
    local.tm_sec = 0;
    // Let the library decide summer time for the new day.
    local.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&local));
}
