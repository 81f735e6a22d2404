#pragma once
// The main of a benchmark that draws: headless unless the caller chose a
// video driver, with the video system up for the whole run.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Host/VideoSystem.h"

namespace benchsupport {

inline int runOffscreenBenchmarks(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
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

} // namespace benchsupport
