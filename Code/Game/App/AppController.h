#pragma once
// The bridge between the host and the game, in the phone's launch order: the
// application delegate, the window and the director, the GL view in its root
// view controller, then the application's run (design resolution, first
// loading step, splash). It follows the host's life-cycle callbacks and
// re-posts launches, URL openings and notifications as in-process
// notifications. Quitting always dumps the save first.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "App/AppNotificationCenter.h"

namespace kiln {
class KLEAGLView;
} // namespace kiln

class AppDelegate;
class RootViewController;

class AppController {
public:
    struct LaunchOptions {
        // "local" or "remote", and the notification's tag.
        std::optional<std::pair<std::string, uint64_t>> notification;
        // Remote notifications arrive on 127.0.0.1 at this port (none: no inbox).
        std::optional<int> notificationInboxPort;
        std::optional<uint32_t> seed;
        float screenWidth = 960;
        float screenHeight = 640;
    };

    // Where the phone's notification centre keeps this install's
    // notifications, its permission answer and its device token, beside the
    // player's folders.
    static std::filesystem::path NotificationStoreFile();

    AppController();
    // Releases the window and deletes the delegate (which tears the game down).
    ~AppController();
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    // The launch; false only when the window could not be made.
    bool didFinishLaunchingWithOptions(const LaunchOptions& options);

    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    // Dumps the save (as going to the background does) unless the app is
    // already there, then logs.
    void applicationWillTerminate();
    bool openURL(const std::string& url, const std::string& sourceApplication, const std::string& annotation);
    // A notification that reached the running app (posted with whether the
    // app was in the background, i.e. not the focused, shown window).
    void didReceiveLocalNotification(uint64_t tag, const std::string& body);
    void didReceiveRemoteNotification(uint64_t tag, const std::string& payload);
    bool isActive() const { return mbActive && !mbInBackground; }

    AppDelegate* getDelegate() const { return mpDelegate.get(); }
    RootViewController* viewController() const { return mpViewController.get(); }
    kiln::KLEAGLView* getView() const { return mpView; }

private:
    std::unique_ptr<AppDelegate> mpDelegate;
    kiln::KLEAGLView* mpView = nullptr;
    std::unique_ptr<RootViewController> mpViewController;
    bool mbInBackground = false;
    bool mbActive = true;
};
