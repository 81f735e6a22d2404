#include "App/AppController.h"

#include "App/AppDelegate.h"
#include "App/RootViewController.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/platform/GLView.h"
#include "kiln/platform/ios/KLEAGLView.h"

namespace {
// 24-bit depth with 8-bit stencil.
constexpr unsigned kDepth24Stencil8 = 0x88F0;
} // namespace

AppController::AppController() = default;

AppController::~AppController()
{
    mpViewController.reset();
    // The delegate's tear-down ends with the director, which still holds the
    // GL view: the window goes after it.
    mpDelegate.reset();
    if (mpView)
        mpView->release();
}

bool AppController::didFinishLaunchingWithOptions(const LaunchOptions& options)
{
    mpDelegate = std::make_unique<AppDelegate>();
    mpDelegate->SetRandomSeed(options.seed);
    kiln::Director::createInstance();
    mpView = kiln::KLEAGLView::viewWithFrame(kiln::Rect(0, 0, options.screenWidth, options.screenHeight),
                                             kiln::kEAGLColorFormatRGBA8, kDepth24Stencil8, false, false, 0);
    if (!mpView) {
        kiln::log("AppController: the game's view could not be made");
        return false;
    }
    mpView->retain();
    mpViewController = std::make_unique<RootViewController>(mpView);
    mpViewController->viewWillAppear();
    mpViewController->viewDidAppear();
    kiln::Director::getInstance()->setOpenGLView(kiln::GLView::createWithEAGLView(mpView));
    mpDelegate->run();

    AppNotificationCenter& notices = AppNotificationCenter::defaultCenter();
    if (options.notification) {
        const auto& [kind, payload] = *options.notification;
        if (kind == "local")
            notices.postNotification("ORVLocalNotificationLaunched", {{"localNotif", payload}});
        else
            notices.postNotification("ORVRemoteNotificationLaunched", {{"payload", payload}});
    }
    return true;
}

void AppController::applicationWillResignActive()
{
    kiln::log("applicationWillResignActive");
}

void AppController::applicationDidBecomeActive()
{
    kiln::log("applicationDidBecomeActive");
    AppNotificationCenter::defaultCenter().postNotification("ORVApplicationDidBecomeActive",
                                                            {{"application", "marlwick2"}});
}

void AppController::applicationDidEnterBackground()
{
    kiln::log("applicationDidEnterBackground");
    if (mbInBackground || !mpDelegate)
        return;
    mbInBackground = true;
    mpDelegate->applicationDidEnterBackground();
}

void AppController::applicationWillEnterForeground()
{
    kiln::log("applicationWillEnterForeground");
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
    if (!annotation.empty())
        info["annotation"] = annotation;
    AppNotificationCenter::defaultCenter().postNotification("ORVOpenURL", info);
    return false;
}

void AppController::didReceiveLocalNotification(const std::string& payload)
{
    AppNotificationCenter::defaultCenter().postNotification("ORVLocalNotificationReceived", {{"localNotif", payload}});
}

void AppController::didReceiveRemoteNotification(const std::string& payload)
{
    AppNotificationCenter::defaultCenter().postNotification("ORVRemoteNotificationReceived", {{"payload", payload}});
}
