#pragma once
// Named notifications between the audio classes and the application: an
// observer registers a handler under a name and an owner; posting a name
// calls its handlers in the order they were added.
//
// Posting may happen on any thread (the asynchronous buffer loader posts from
// its own); handlers run on the posting thread, outside the center's lock, so
// they may add or remove observers.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace kiln {

// Posted by the sound engine when OpenAL refuses to play and no context is current.
inline constexpr const char* kKSN_BadAlContext = "kKSN_BadAlContext";
// Posted when an asynchronous buffer load has finished.
inline constexpr const char* kKSN_AsynchLoadComplete = "kKSN_AsynchLoadComplete";
// Posted once the audio manager exists.
inline constexpr const char* kKSN_AudioManagerInitialised = "kKSN_AudioManagerInitialised";
// The application's activity, posted by the application layer.
inline constexpr const char* kUIApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
inline constexpr const char* kUIApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* kUIApplicationWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* kUIApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";

class KSNotificationCenter {
public:
    static KSNotificationCenter& defaultCenter();

    void addObserver(const void* owner, const std::string& name, std::function<void()> handler);
    // Every handler of the owner, or those under one name.
    void removeObserver(const void* owner);
    void removeObserver(const void* owner, const std::string& name);
    void postNotification(const std::string& name);

private:
    struct Observer {
        const void* owner;
        std::string name;
        std::function<void()> handler;
        unsigned long serial;
    };

    std::mutex _mutex;
    std::vector<Observer> _observers;
    unsigned long _nextSerial = 0;
};

} // namespace kiln
