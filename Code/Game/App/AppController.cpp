/*
 * Brings the game up and down and passes the system's events on to it. The launch opens the
 * notification store, creates the delegate, director and view, runs the game, and only then
 * connects notification delivery. After that a scheduled task pumps the notification centre, which
 * calls back into this object, and the object reposts each delivery under a name the game can
 * observe. Going to the background and coming back are forwarded to the delegate in strict pairs,
 * with mbInBackground as the guard. The destructor undoes the launch, cutting off deliveries
 * first.
 */
#include "App/AppController.h"

#include "App/AppDelegate.h"
#include "App/RootViewController.h"
#include "Helpers/GameRandom.h"
#include "Host/NotificationCenterStandIn.h"
#include "Host/WallClock.h"
#include "kiln/base/Scheduler.h"
#include "kiln/platform/ios/FileUtilsApple.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/platform/GLView.h"
#include "kiln/platform/ios/KLEAGLView.h"

namespace {
// 24-bit depth with 8-bit stencil.
constexpr unsigned kDepth24Stencil8 = 0x88F0;
constexpr const char* kNotificationStoreName = "SystemNotifications.json";
constexpr const char* kNotificationPumpKey = "AppController.notifications";
} // namespace

std::filesystem::path AppController::NotificationStoreFile()
{
    return kiln::FileUtilsApple::fileLocations().homeFolder() / kNotificationStoreName;
}

AppController::AppController() = default;

AppController::~AppController()
{
    host::NotificationCenterStandIn& center = host::NotificationCenterStandIn::shared();
    // The receiver holds a raw pointer to this object, so it goes before anything it could reach
    // is torn down.
    center.setReceiver(nullptr);
    center.closeInbox();
    // The director may not exist, for instance when launching never took place.
    if (kiln::Director* director = kiln::Director::getInstance())
        director->getScheduler()->unschedule(kNotificationPumpKey, this);
    mpViewController.reset();
    // The delegate's tear-down ends with the director, which still holds the
    // GL view: the window goes after it.
    mpDelegate.reset();
    if (mpView)
        mpView->release();
}

bool AppController::didFinishLaunchingWithOptions(const LaunchOptions& options)
{
    // The phone's notification centre holds its store before the game runs:
    // what the game's start tells it (the badge cleared, say) goes into this
    // launch's store, never into the one an earlier launch left open.
    host::NotificationCenterStandIn& center = host::NotificationCenterStandIn::shared();
    center.open(NotificationStoreFile(), host::WallClock::now());
    mpDelegate = std::make_unique<AppDelegate>();
    // The seed is handed over before run(), so it is in place when the game starts.
    mpDelegate->SetRandomSeed(options.seed);
    kiln::Director::createInstance();
    mpView = kiln::KLEAGLView::viewWithFrame(kiln::Rect(0, 0, options.screenWidth, options.screenHeight),
                                             kiln::kEAGLColorFormatRGBA8, kDepth24Stencil8, false, false, 0);
    // Nothing has been connected to the notification centre's deliveries yet, and the destructor
    // skips the null view.
    if (!mpView) {
        kiln::log("AppController: the game's view could not be made");
        return false;
    }
    // The destructor gives this reference back, after the director has gone.
    mpView->retain();
    mpViewController = std::make_unique<RootViewController>(mpView);
    mpViewController->viewWillAppear();
    mpViewController->viewDidAppear();
    kiln::Director::getInstance()->setOpenGLView(kiln::GLView::createWithEAGLView(mpView));
    mpDelegate->run();

    // The "system" delivers notifications between frames, as the phone does.
    center.setTokenSource([] { return static_cast<uint32_t>(GameRandom::Next()); });
    center.setReceiver([this](const host::NotificationCenterStandIn::Delivery& delivery) {
        if (delivery.remote)
            didReceiveRemoteNotification(delivery.tag, delivery.body);
        else
            didReceiveLocalNotification(delivery.tag, delivery.body);
    });
    // Without a port in the launch options no inbox is opened; deliveries from the store are still
    // pumped.
    if (options.notificationInboxPort)
        center.openInbox(*options.notificationInboxPort);
    // Target and key together name this task, and the destructor must use the same pair to remove
    // it.
    kiln::Director::getInstance()->getScheduler()->schedule(
        [](float) { host::NotificationCenterStandIn::shared().pump(host::WallClock::now()); }, this, 0, false,
        kNotificationPumpKey);

    // Posted after run(), so observers that the game registers while starting can hear it. The tag
    // travels as decimal text.
    if (options.notification) {
        const auto& [kind, tag] = *options.notification;
        center.setLaunchNotification(kind == "remote", tag);
        AppNotificationCenter::defaultCenter().postNotification(
            kind == "local" ? "ORVLocalNotificationLaunched" : "ORVRemoteNotificationLaunched",
            {{"tag", std::to_string(tag)}});
    }
    return true;
}

void AppController::applicationWillResignActive()
{
    kiln::log("applicationWillResignActive");
    mbActive = false;
}

void AppController::applicationDidBecomeActive()
{
    kiln::log("applicationDidBecomeActive");
    // Set before the post, so that observers already find the new state.
    mbActive = true;
    AppNotificationCenter::defaultCenter().postNotification("ORVApplicationDidBecomeActive",
                                                            {{"application", "marlwick2"}});
}

void AppController::applicationDidEnterBackground()
{
    kiln::log("applicationDidEnterBackground");
    // A repeated call does nothing, which lets applicationWillTerminate call this whether or not
    // the game is already in the background.
    if (mbInBackground || !mpDelegate)
        return;
    mbInBackground = true;
    mpDelegate->applicationDidEnterBackground();
}

void AppController::applicationWillEnterForeground()
{
    kiln::log("applicationWillEnterForeground");
    // Ignored unless a background call came first, so the delegate sees no return without a
    // departure.
    if (!mbInBackground || !mpDelegate)
        return;
    mbInBackground = false;
    mpDelegate->applicationWillEnterForeground();
}

void AppController::applicationWillTerminate()
{
    // The phone always passes through the background before it ends an app;
    // a desktop window may close straight away, and the save must not wait.
    applicationDidEnterBackground();
    kiln::log("applicationWillTerminate");
}

bool AppController::openURL(const std::string& url, const std::string& sourceApplication, const std::string& annotation)
{
    AppNotificationCenter::UserInfo info{{"application", "marlwick2"}, {"url", url}, {"sourceApplication", sourceApplication}};
    // The key is present only when there is an annotation, so observers must look for it before
    // reading it.
    if (!annotation.empty())
        info["annotation"] = annotation;
    AppNotificationCenter::defaultCenter().postNotification("ORVOpenURL", info);
    // The result is false whatever the observers do with the address, as posting brings no answer
    // back.
    return false;
}

void AppController::didReceiveLocalNotification(uint64_t tag, const std::string& body)
{
    // The flag follows isActive() rather than mbInBackground, so it is not tied to the delegate
    // having been sent to the background.
    AppNotificationCenter::defaultCenter().postNotification(
        "ORVLocalNotificationReceived",
        {{"localNotif", body}, {"tag", std::to_string(tag)}, {"inBackground", isActive() ? "0" : "1"}});
}

void AppController::didReceiveRemoteNotification(uint64_t tag, const std::string& payload)
{
    // Same form as the local case, except that the text travels under "payload" instead of
    // "localNotif".
    AppNotificationCenter::defaultCenter().postNotification(
        "ORVRemoteNotificationReceived",
        {{"payload", payload}, {"tag", std::to_string(tag)}, {"inBackground", isActive() ? "0" : "1"}});
}
