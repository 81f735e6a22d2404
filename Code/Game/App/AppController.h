#pragma once
// The bridge between the host and the game, in the phone's launch order: the
// application delegate, the window and the director, the GL view in its root
// view controller, then the application's run (design resolution, first
// loading step, splash). It follows the host's life-cycle callbacks and
// re-posts launches, URL openings and notifications as in-process
// notifications. Quitting always dumps the save first.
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
        // "local" or "remote", and the notification's payload.
        std::optional<std::pair<std::string, std::string>> notification;
        std::optional<uint32_t> seed;
        float screenWidth = 960;
        float screenHeight = 640;
    };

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
    void didReceiveLocalNotification(const std::string& payload);
    void didReceiveRemoteNotification(const std::string& payload);

    AppDelegate* getDelegate() const { return mpDelegate.get(); }
    RootViewController* viewController() const { return mpViewController.get(); }
    kiln::KLEAGLView* getView() const { return mpView; }

private:
    std::unique_ptr<AppDelegate> mpDelegate;
    kiln::KLEAGLView* mpView = nullptr;
    std::unique_ptr<RootViewController> mpViewController;
    bool mbInBackground = false;
};
