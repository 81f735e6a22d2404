// marlwick2: starts the host, launches the game the way the phone does and
// runs its frames until the window closes (or, headless, for a number of
// frames, saving the last one).
#include "BuildPaths.h"
#include <cstdio>
#include <string>
#include <vector>

#include "App/AppController.h"
#include "Helpers/Stopwatch.h"
#include "App/AppDelegate.h"
#include "Village/VillageScene.h"
#include "Host/EventPump.h"
#include "Settings/DeviceInfo.h"
#include "Terms/AgeVerificationViewController.h"
#include "Host/FileLocations.h"
#include "Host/RefreshClock.h"
#include "Host/RunOptions.h"
#include "Host/Runner.h"
#include "Host/VideoSystem.h"
#include "Host/Window.h"
#include "kiln/base/Console.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventKeyboard.h"
#include "kiln/base/Log.h"
#include "kiln/platform/ios/FileUtilsApple.h"
#include "kiln/platform/ios/KLDirectorCaller.h"
#include "kiln/platform/ios/KLEAGLView.h"
#include "kiln/platform/ios/KSNotificationCenter.h"

int main(int argc, char** argv)
{
    const std::string program = argc > 0 ? argv[0] : "marlwick2";
    std::string error;
    const auto options = host::RunOptions::parse(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "marlwick2: %s\n\n%s", error.c_str(), host::RunOptions::usage(program).c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(host::RunOptions::usage(program).c_str(), stdout);
        return 0;
    }

    host::VideoSystem video(options->headless);
    if (!video.ok())
        return 1;
    host::RefreshClock clock(video.headless() ? host::RefreshClock::Mode::virtualTime : host::RefreshClock::Mode::real);

    // Resources come from the game's bundle folder.
    kiln::FileUtilsApple::fileLocations() = host::FileLocations(MARLWICK_BUNDLE_DIR);
    kiln::KLDirectorCaller::setRefreshClock(&clock);

    // The phone's machine name, scale, idiom and screen, as the run gives
    // them; the settings read them at the first loading step.
    DeviceInfo::SetHostValues(*options);

    bool ok = false;
    {
        AppController controller;
        AppController::LaunchOptions launch;
        launch.notification = options->launchNotification;
        launch.notificationInboxPort = options->notificationInboxPort;
        launch.seed = options->seed;
        if (options->deviceScreen) {
            launch.screenWidth = options->deviceScreen->first;
            launch.screenHeight = options->deviceScreen->second;
        }
        // The director exists from the launch's first steps; its clock is the
        // host's, set before the first frame.
        kiln::Director::createInstance();
        kiln::Director::getInstance()->setTimeSource(kiln::timeSourceFromClock(clock));
        // Drags are timed by the same clock as the frames (a headless run's
        // is virtual).
        if (video.headless())
            Stopwatch::SetClock([&clock] { return clock.now(); });
        if (!controller.didFinishLaunchingWithOptions(launch))
            return 1;
        kiln::KLEAGLView* view = controller.getView();

        host::EventPump events(view->getWindow());
        kiln::KSNotificationCenter& notices = kiln::KSNotificationCenter::defaultCenter();
        // The window's focus is the phone's active state; minimising it is
        // going to the background.
        events.setFocusHandler([&](bool focused) {
            if (focused) {
                controller.applicationDidBecomeActive();
                notices.postNotification(kiln::kUIApplicationDidBecomeActiveNotification);
            } else {
                notices.postNotification(kiln::kUIApplicationWillResignActiveNotification);
                controller.applicationWillResignActive();
            }
        });
        events.setMinimiseHandler([&](bool minimised) {
            if (minimised) {
                controller.applicationDidEnterBackground();
            } else {
                notices.postNotification(kiln::kUIApplicationWillEnterForegroundNotification);
                controller.applicationWillEnterForeground();
            }
        });
        events.setBackKeyHandler([] {
            if (kiln::Director* director = kiln::Director::getInstance()) {
                kiln::EventKeyboard released(kiln::EventKeyboard::KeyCode::KEY_BACK, false);
                director->getEventDispatcher()->dispatchEvent(&released);
            }
        });
        // Touches and typed text reach the engine between frames, as the
        // phone delivers them.
        clock.addCallback([&](double) {
            view->dispatchTouchReports(events);
            view->dispatchTextInput(events);
        });
        if (options->board)
            VillageScene::EnterBoardWhenMenuShows(*options->board);
        terms::AgeVerificationViewController::setAutomaticAnswer(options->termsAge);
        // A developer's run may open the debug console.
        if (options->consolePort)
            kiln::Director::getInstance()->getConsole()->listenOnTCP(*options->consolePort);
        // The window's first layout draws a frame.
        view->layoutSubviews();

        const auto frames = options->framesToRun(video.headless());
        kiln::log("marlwick2: running %s on the %s video driver%s", video.headless() ? "headless" : "in a window",
                  video.driverName().c_str(),
                  frames ? (" for " + std::to_string(*frames) + " frames").c_str() : "");
        host::Runner runner(view->getWindow(), events, clock);
        if (options->touchScript)
            runner.setTouchScript(&*options->touchScript);
        // A run that draws one frame in n (KILN_DRAW_INTERVAL) still draws
        // each frame it saves.
        runner.setFrameWanted([] {
            if (kiln::Director* director = kiln::Director::getInstance())
                director->drawNextFrame();
        });
        ok = runner.run(frames, options->screenshotToSave(video.headless()));

        notices.postNotification(kiln::kUIApplicationWillTerminateNotification);
        controller.applicationWillTerminate();
    }
    kiln::KLDirectorCaller::setRefreshClock(nullptr);
    Stopwatch::SetClock({});
    return ok ? 0 : 1;
}
