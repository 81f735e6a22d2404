// The village's production timer tick: one frame of the time manager in
// which 200 production events finish at once and reach the village, which
// finds each building and marks it ready. The events are started again
// outside the timing for every round.
// Built with the tests, run by hand: build/<dir>/tests/bench/village_timer_benchmark
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Data/DefinitionsManager.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventDispatcher.h"
#include "Host/WallClock.h"
#include "Time/TimeManager.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageLayout.h"
#include "Village/VillageProduction.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/ios/FileUtilsApple.h"

namespace {

// Measures how long the time manager takes to hand a batch of finished production events to the
// village. Environment writes a small bundle of config files, loads the definitions from it and
// builds a layout with one building in each slot. Each round restarts the timers with the timing
// paused, moves the wall clock past their end and times the single update that delivers them; the
// ready-mark hook counts what arrived.
constexpr int kEvents = 200;
constexpr int kFirstEntity = 5000;

struct Environment {
    Environment()
    {
        namespace fs = std::filesystem;
        const fs::path bundle = fs::temp_directory_path() / "village_timer_benchmark";
        fs::create_directories(bundle / "Config");
        std::ofstream(bundle / "Config/village.csv") << "h\n1\n";
        // 200 buildings, each paying gold every minute.
        std::ofstream entities(bundle / "Config/entities.csv");
        entities << "h\n";
        for (int i = 0; i < kEvents; ++i)
            entities << kFirstEntity + i << ",1,1,b,b,1,0,1,10,-1,-1,-1,1;1;5,60,-1,-1,2,0,0,0,1,0,0,-1\n";
        // Flushes the rows to disk before LoadEntities reads the file; the stream object itself
        // lives until the constructor ends.
        entities.close();
        kiln::FileUtilsApple::fileLocations().setBundleFolder(bundle);
        kiln::FileUtils::getInstance();
        ORVEventDispatcher::create();
        DefinitionsManager::create();
        DefinitionsManager::getInstance()->LoadVillages();
        DefinitionsManager::getInstance()->LoadEntities();
        TimeManager::create();
        std::string spots = "{\"spots\": [";
        for (int i = 0; i < kEvents; ++i)
            spots += (i ? ",{\"id\":" : "{\"id\":") + std::to_string(i) + "}";
        layout.Parse(spots + "]}", "benchmark");
        // Slot i gets entity 5000 + i, so the village has 200 different buildings to tell apart.
        for (int i = 0; i < kEvents; ++i)
            layout.GetSlot(i)->entityHistory = {kFirstEntity + i};
        production = std::make_unique<VillageProduction>(
            DefinitionsManager::getInstance()->GetVillageDefinition(1), &layout);
        production->showReadyMark = [this](MapSlotDefinition*) { ++marks; };
    }
    // Declared before production, which is given its address, so the layout is destroyed after it.
    VillageLayout layout;
    std::unique_ptr<VillageProduction> production;
    int64_t marks = 0;
};

void BM_ProductionTick200Events(benchmark::State& state)
{
    // Built once, as the library may call this function several times to settle the iteration
    // count; marks starts again at zero each time.
    static Environment environment;
    environment.marks = 0;
    TimeManager* time = TimeManager::getInstance();
    time->addCallback(&environment,
                      [&](TimeManager::TimeEvent event, bool) {
                          const bool handled = environment.production->OnTimeEvent(event);
                          if (handled)
                              time->RemoveEvent(event.tag); // collected at once
                          return handled;
                      },
                      false);
    int64_t now = 1700000000;
    for (auto _ : state) {
        state.PauseTiming();
        host::WallClock::set(now);
        time->update(0.0f);
        environment.production->RestartProductionTimers();
        // One second more than the 60-second period, so the timers are due at the next update. The
        // value carries over, so the clock does not step back between the rounds of one call.
        now += 61;
        host::WallClock::set(now);
        state.ResumeTiming();
        time->update(0.016f);
    }
    // The callback holds a reference to the local time pointer, so it must go before this function
    // returns.
    time->removeCallback(&environment);
    state.counters["marks per tick"] =
        benchmark::Counter(static_cast<double>(environment.marks), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ProductionTick200Events)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
