#include "kiln/platform/ios/KSNotificationCenter.h"

#include <algorithm>

namespace kiln {

KSNotificationCenter& KSNotificationCenter::defaultCenter()
{
    // Never destroyed: observers made before the centre's first use (the
    // terms' manager and the age gate it holds) leave it at exit, after
    // every static made later has gone.
    static KSNotificationCenter* const center = new KSNotificationCenter;
    return *center;
}

void KSNotificationCenter::addObserver(const void* owner, const std::string& name, std::function<void()> handler)
{
    std::lock_guard lock(_mutex);
    _observers.push_back({owner, name, std::move(handler), _nextSerial++});
}

void KSNotificationCenter::removeObserver(const void* owner)
{
    std::lock_guard lock(_mutex);
    std::erase_if(_observers, [owner](const Observer& o) { return o.owner == owner; });
}

void KSNotificationCenter::removeObserver(const void* owner, const std::string& name)
{
    std::lock_guard lock(_mutex);
    std::erase_if(_observers, [&](const Observer& o) { return o.owner == owner && o.name == name; });
}

void KSNotificationCenter::postNotification(const std::string& name)
{
    std::vector<unsigned long> serials;
    {
        std::lock_guard lock(_mutex);
        for (const Observer& o : _observers) {
            if (o.name == name)
                serials.push_back(o.serial);
        }
    }
    // Each handler is looked up again before it runs, so one removed by an
    // earlier handler is not called.
    for (unsigned long serial : serials) {
        std::function<void()> handler;
        {
            std::lock_guard lock(_mutex);
            auto it = std::find_if(_observers.begin(), _observers.end(),
                                   [serial](const Observer& o) { return o.serial == serial; });
            if (it == _observers.end())
                continue;
            handler = it->handler;
        }
        handler();
    }
}

} // namespace kiln
