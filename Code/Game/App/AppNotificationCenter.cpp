#include "App/AppNotificationCenter.h"

#include <algorithm>

AppNotificationCenter& AppNotificationCenter::defaultCenter()
{
    // Never destroyed: observers that go at the process's exit (static
    // managers among them) remove themselves from it in whatever order.
    static AppNotificationCenter* center = new AppNotificationCenter();
    return *center;
}

void AppNotificationCenter::addObserver(const void* owner, const std::string& name, Handler handler)
{
    mObservers.push_back({owner, name, std::move(handler)});
}

void AppNotificationCenter::removeObserver(const void* owner)
{
    std::erase_if(mObservers, [owner](const Observer& observer) { return observer.owner == owner; });
}

void AppNotificationCenter::postNotification(const std::string& name, const UserInfo& info)
{
    const std::vector<Observer> observers = mObservers;
    for (const Observer& observer : observers)
        if (observer.name == name && observer.handler)
            observer.handler(name, info);
}
