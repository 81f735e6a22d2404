// marlwick2: starts the host, opens the game's view and runs the director.
//
// Start-up follows the phone's order: the application object, the director,
// the GL view handed to the director, then the application's run, which sets
// the design resolution, runs the first scene and starts the display link.
#include <cstdio>
#include <string>
#include <vector>

#include "Host/EventPump.h"
#include "Host/FileLocations.h"
#include "Host/RefreshClock.h"
#include "Host/RunOptions.h"
#include "Host/Runner.h"
#include "Host/VideoSystem.h"
#include "Host/Window.h"
#include "Stand-ins/FarmBoardScene.h"
#include "kiln/base/Console.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/platform/Application.h"
#include "kiln/platform/ios/KSNotificationCenter.h"
#include "kiln/platform/GLView.h"
#include "kiln/platform/ios/FileUtilsApple.h"
#include "kiln/platform/ios/KLDirectorCaller.h"
#include "kiln/platform/ios/KLEAGLView.h"

namespace {

// The game's design size, shown whole on any screen.
constexpr float kDesignWidth = 960;
constexpr float kDesignHeight = 640;
// 24-bit depth with 8-bit stencil.
constexpr GLuint kDepth24Stencil8 = 0x88F0;

// The application until the game's own delegate arrives: shows the farm
// board, and stops drawing while the window is in the background.
class ShowcaseApplication : public kiln::Application {
public:
    bool applicationDidFinishLaunching() override
    {
        kiln::Director* director = kiln::Director::getInstance();
        director->getOpenGLView()->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                                           kiln::ResolutionPolicy::SHOW_ALL);
        director->setAnimationInterval(1.0 / 60);
        kiln::Scene* scene = FarmBoardScene::create();
        if (!scene) {
            kiln::log("marlwick2: the first scene could not be made");
            return false;
        }
        director->runWithScene(scene);
        return true;
    }

    void applicationDidEnterBackground() override { kiln::Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override { kiln::Director::getInstance()->startAnimation(); }
};

} // namespace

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

    ShowcaseApplication application;
    kiln::Director::createInstance();
    kiln::Director* director = kiln::Director::getInstance();
    director->setTimeSource(kiln::timeSourceFromClock(clock));
    kiln::KLDirectorCaller::setRefreshClock(&clock);

    // Held for the whole run, as the root view controller holds its view.
    kiln::KLEAGLView* eaglView = kiln::KLEAGLView::viewWithFrame(
        kiln::Rect(0, 0, kDesignWidth, kDesignHeight), kiln::kEAGLColorFormatRGBA8, kDepth24Stencil8, false, false, 0);
    if (!eaglView) {
        director->purgeDirector();
        return 1;
    }
    eaglView->retain();
    director->setOpenGLView(kiln::GLView::createWithEAGLView(eaglView));

    host::EventPump events(eaglView->getWindow());
    // The window's focus stands for the phone's active state: the delegate
    // hears of it, and so does everyone observing the application's notices.
    events.setFocusHandler([&application](bool focused) {
        kiln::KSNotificationCenter& notices = kiln::KSNotificationCenter::defaultCenter();
        if (focused) {
            application.applicationWillEnterForeground();
            notices.postNotification(kiln::kUIApplicationDidBecomeActiveNotification);
        } else {
            notices.postNotification(kiln::kUIApplicationWillResignActiveNotification);
            application.applicationDidEnterBackground();
        }
    });
    // Touches and typed text reach the engine between frames, as the phone
    // delivers them.
    clock.addCallback([&](double) {
        eaglView->dispatchTouchReports(events);
        eaglView->dispatchTextInput(events);
    });

    if (options->consolePort)
        director->getConsole()->listenOnTCP(*options->consolePort);

    application.run();
    // The window's first layout draws a frame.
    eaglView->layoutSubviews();

    const auto frames = options->framesToRun(video.headless());
    kiln::log("marlwick2: running %s on the %s video driver%s", video.headless() ? "headless" : "in a window",
              video.driverName().c_str(), frames ? (" for " + std::to_string(*frames) + " frames").c_str() : "");
    host::Runner runner(eaglView->getWindow(), events, clock);
    const bool ok = runner.run(frames, options->screenshotToSave(video.headless()));

    kiln::KSNotificationCenter::defaultCenter().postNotification(kiln::kUIApplicationWillTerminateNotification);
    if (kiln::Director* running = kiln::Director::getInstance())
        running->purgeDirector();
    kiln::KLDirectorCaller::setRefreshClock(nullptr);
    eaglView->release();
    return ok ? 0 : 1;
}
