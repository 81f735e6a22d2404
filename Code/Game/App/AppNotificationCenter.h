#pragma once
// The app's in-process notifications with their user info ("ORVOpenURL",
// "ORVLocalNotificationLaunched", ...): the application delegate and the root
// view controller post them for the platform sides of other subsystems
// (tracking, system notifications, terms), which observe them by name.
// The engine's own notice centre carries no user info, hence this one.
#include <functional>
#include <map>
#include <string>
#include <vector>

class AppNotificationCenter {
public:
    using UserInfo = std::map<std::string, std::string>;
    using Handler = std::function<void(const std::string& name, const UserInfo& info)>;

    static AppNotificationCenter& defaultCenter();

    void addObserver(const void* owner, const std::string& name, Handler handler);
    void removeObserver(const void* owner);
    // Observers of the name, in the order they were added; an observer added
    // or removed by a handler takes effect from the next post.
    void postNotification(const std::string& name, const UserInfo& info = {});

private:
    struct Observer {
        const void* owner;
        std::string name;
        Handler handler;
    };
    std::vector<Observer> mObservers;
};
