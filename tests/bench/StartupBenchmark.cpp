// The start of the game to its main menu, as marlwick2 runs it: the
// application controller makes the view, the delegate runs the first loading
// step and the splash; the frames of the splash (2.4 s of game time on a
// virtual clock) pass; the main menu runs the rest of the loading and shows
// itself. One iteration is one whole start and tear-down. CPU is the main
// thread's time; the aim is well under a second.
#include "BuildPaths.h"
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "App/AppController.h"
#include "Host/RefreshClock.h"
#include "Host/VideoSystem.h"
#include "Save/CloudSaveManager.h"
#include "Scenes/MainMenuScene.h"
#include "Settings/Settings.h"
#include "game/support/TermsGateAnswer.h"
#include "kiln/base/Director.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/ios/KLDirectorCaller.h"

namespace {

void BM_StartToMainMenu(benchmark::State& state)
{
    // The first launch's age gate is answered as a run nobody plays answers it.
    gametest::TermsGateAnswer terms;
    host::RefreshClock refresh(host::RefreshClock::Mode::virtualTime);
    kiln::KLDirectorCaller::setRefreshClock(&refresh);
    int frames = 0;
    for (auto _ : state) {
        double seconds = 1000.0;
        kiln::Director::createInstance();
        kiln::Director* director = kiln::Director::getInstance();
        director->setTimeSource([&seconds](timeval* now) {
            now->tv_sec = static_cast<time_t>(seconds);
            now->tv_usec = static_cast<suseconds_t>((seconds - static_cast<double>(now->tv_sec)) * 1e6);
            return true;
        });
        kiln::FileUtils::getInstance()->setSearchPaths({std::string(MARLWICK_BUNDLE_DIR) + "/"});
        auto controller = std::make_unique<AppController>();
        if (!controller->didFinishLaunchingWithOptions({})) {
            state.SkipWithError("the game did not launch");
            break;
        }
        frames = 0;
        MainMenuScene* menu = nullptr;
        while (!(menu && menu->IsMenuShown()) && frames < 600) {
            seconds += 1.0 / 60;
            kiln::Director::getInstance()->mainLoop();
            ++frames;
            menu = dynamic_cast<MainMenuScene*>(kiln::Director::getInstance()->getRunningScene());
        }
        if (!menu || !menu->IsMenuShown()) {
            state.SkipWithError("the main menu did not show");
            break;
        }
        controller.reset();
        kiln::KLDirectorCaller::destroy();
        Settings::destroyForTests();
        CloudSaveManager::destroyInstance();
    }
    state.counters["frames"] = frames;
    kiln::KLDirectorCaller::setRefreshClock(nullptr);
}

BENCHMARK(BM_StartToMainMenu)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Headless unless the caller chose a video driver; silent; a home of its
    // own, so the player's saves are never touched.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "marlwick-startup-benchmark";
    std::filesystem::create_directories(home);
    setenv("MARLWICK_HOME", home.c_str(), 0);
    host::VideoSystem video;
    if (!video.ok())
        return 1;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
