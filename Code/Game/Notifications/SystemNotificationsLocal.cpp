/*
 * Carries requests from the game to the host's notification centre and brings its news back. The
 * constructor takes the launch the centre kept and then subscribes to the re-posted events, so a
 * launch posted before or after construction ends in the same flags and tags. Receptions pass
 * through one function that hands them to the registered listeners. The subscriptions and the
 * registration answer both hold a raw pointer to the object: the destructor removes the former,
 * and a lifetime token guards the latter.
 */
#include "Notifications/SystemNotificationsLocal.h"

#include <charconv>
#include <utility>

#include "App/AppNotificationCenter.h"
#include "Host/NotificationCenterStandIn.h"
#include "Host/WallClock.h"
#include "kiln/base/Log.h"

namespace {

host::NotificationCenterStandIn& notificationCenter()
{
    return host::NotificationCenterStandIn::shared();
}

// The user info's "tag": a whole number, else 0.
uint64_t postedNotificationTag(const AppNotificationCenter::UserInfo& info)
{
    auto found = info.find("tag");
    if (found == info.end())
        return 0;
    uint64_t tag = 0;
    // The whole text must be a number: "12" gives 12, while "12a" stops at the letter and gives 0.
    // Empty text and a number too large for 64 bits fail in from_chars and give 0 as well, so a
    // result of 0 can't be told from a posted tag of 0.
    const std::string& text = found->second;
    auto [stop, status] = std::from_chars(text.data(), text.data() + text.size(), tag);
    return status == std::errc() && stop == text.data() + text.size() ? tag : 0;
}

bool postedInBackground(const AppNotificationCenter::UserInfo& info)
{
    auto found = info.find("inBackground");
    // A missing entry counts as foreground, as does any text other than "1".
    return found != info.end() && found->second == "1";
}

} // namespace

SystemNotificationsLocal::SystemNotificationsLocal()
{
    notificationCenter().setBadgeNumber(1);
    notificationCenter().setBadgeNumber(0);
    // The launch was posted before the game got this far: the centre kept it.
    if (const auto launch = notificationCenter().launchNotification()) {
        (launch->first ? mbLaunchedFromRemote : mbLaunchedFromLocal) = true;
        (launch->first ? mLaunchRemoteTag : mLaunchLocalTag) = launch->second;
    }
    // The object itself is the observer key, which lets the destructor drop all four subscriptions
    // with one call.
    AppNotificationCenter& posts = AppNotificationCenter::defaultCenter();
    posts.addObserver(this, "ORVLocalNotificationLaunched", [this](const std::string&, const auto& info) {
        mbLaunchedFromLocal = true;
        mLaunchLocalTag = postedNotificationTag(info);
    });
    posts.addObserver(this, "ORVRemoteNotificationLaunched", [this](const std::string&, const auto& info) {
        mbLaunchedFromRemote = true;
        mLaunchRemoteTag = postedNotificationTag(info);
    });
    posts.addObserver(this, "ORVLocalNotificationReceived", [this](const std::string&, const auto& info) {
        notificationCenter().setBadgeNumber(1);
        notificationCenter().setBadgeNumber(0);
        received(false, postedInBackground(info), postedNotificationTag(info));
    });
    posts.addObserver(this, "ORVRemoteNotificationReceived", [this](const std::string&, const auto& info) {
        received(true, postedInBackground(info), postedNotificationTag(info));
    });
}

SystemNotificationsLocal::~SystemNotificationsLocal()
{
    // The observers captured this object's address; a post after destruction would otherwise call
    // into freed memory.
    AppNotificationCenter::defaultCenter().removeObserver(this);
}

void SystemNotificationsLocal::received(bool remote, bool inBackground, uint64_t tag)
{
    // A listener may remove itself (or others) while it hears.
    const auto listeners = mListeners;
    // The walk goes over the copy, but each key is looked up in the live map first, so a listener
    // removed by an earlier one in this pass is skipped. One added during the pass is not in the
    // copy and first hears the next notification.
    for (const auto& [key, listener] : listeners)
        if (mListeners.count(key) && listener)
            listener(remote, inBackground, tag);
}

void SystemNotificationsLocal::registerUserNotificationSettings(std::function<void(bool granted)> callback)
{
    // The wrapper allows an empty callback and touches no member, so unlike the remote
    // registration it needs no lifetime guard.
    notificationCenter().requestPermission([callback = std::move(callback)](bool granted) {
        if (callback)
            callback(granted);
    });
}

void SystemNotificationsLocal::registerForRemoteNotifications(std::function<void(bool registered)> callback)
{
    // mLifetime holds the only strong reference, so this weak one expires when the object is
    // destroyed. It must be tested before any member is used, because the answer may come later.
    std::weak_ptr<int> alive = mLifetime;
    notificationCenter().registerForRemote([this, alive, callback = std::move(callback)](std::optional<std::string> token) {
        if (alive.expired())
            return;
        if (token) {
            msDeviceToken = *token;
            kiln::log("SystemNotificationsApple::registerForRemoteNotifications TOKEN:<%s>", msDeviceToken.c_str());
        } else {
            kiln::log("  SystemNotificationsApple ORVRemoteNotificationFailed error=%s",
                      "the notification centre refused the registration");
            // A refusal also discards a token from an earlier registration, so getDeviceToken
            // returns an empty string afterwards.
            msDeviceToken.clear();
        }
        if (callback)
            callback(token.has_value());
    });
}

void SystemNotificationsLocal::scheduleLocalNotification(long fireTime, std::string title, std::string body,
                                                         std::string action, std::string /*launchImage*/,
                                                         std::string sound, int badge, uint64_t tag)
{
    // Only the launch image is not handed on; the parameter is there for the interface.
    host::NotificationCenterStandIn::LocalNotification notification;
    notification.fireTime = fireTime;
    notification.title = std::move(title);
    notification.body = std::move(body);
    notification.action = std::move(action);
    notification.sound = std::move(sound);
    notification.badge = badge;
    notification.tag = tag;
    notificationCenter().schedule(notification);
}

void SystemNotificationsLocal::scheduleLocalNotificationIn(long seconds, std::string title, std::string body,
                                                           std::string action, std::string launchImage,
                                                           std::string sound, int badge, uint64_t tag)
{
    // Turns the delay into a moment on the host's clock: 60 seconds asked for at 1000 fires at
    // 1060.
    scheduleLocalNotification(static_cast<long>(host::WallClock::now()) + seconds, std::move(title), std::move(body),
                              std::move(action), std::move(launchImage), std::move(sound), badge, tag);
}

bool SystemNotificationsLocal::cancelLocalNotification(uint64_t tag)
{
    // The centre reports how many it cancelled, as several notifications may share one tag; a
    // single one is enough for true.
    return notificationCenter().cancel(tag) > 0;
}

void SystemNotificationsLocal::cancelAllLocalNotifications()
{
    notificationCenter().cancelAll();
}

bool SystemNotificationsLocal::isLocalNotificationScheduled(uint64_t tag)
{
    return notificationCenter().isScheduled(tag);
}

void SystemNotificationsLocal::addNotificationListener(void* key, Listener listener)
{
    // emplace leaves an existing entry alone: a second listener under the same key is not stored
    // until the first has been removed.
    mListeners.emplace(key, std::move(listener));
}

bool SystemNotificationsLocal::removeNotificationListener(void* key)
{
    return mListeners.erase(key) > 0;
}

bool SystemNotificationsLocal::isRegisteredForRemoteNotifications()
{
    return notificationCenter().isRegisteredForRemote();
}

bool SystemNotificationsLocal::areUserNotificationsAllowed()
{
    return notificationCenter().permission() == host::NotificationCenterStandIn::Permission::granted;
}
