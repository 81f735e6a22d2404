// Common entry point of every test executable.
//
// Tests never touch the real display, sound card or the player's data folders:
// video goes offscreen, OpenAL to its null driver, and MARLWICK_HOME points at
// a temporary folder made for this run (unless the caller set one already).
// The software GL driver draws on the test's own thread: its worker threads
// buy little for frames this small, and when they are torn down at exit
// alongside the leak checker's own exit pass they can crash it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "support/TempDir.h"

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("LP_NUM_THREADS", "0", 0);
    // The GL driver keeps the shaders it compiles in a cache beside the
    // suites (build/<preset>/tests/mesa-shader-cache), shared by every suite
    // of the build: each game a test starts makes a new GL context, and the
    // driver compiled the same shaders again for each one (under the
    // sanitizers a quarter of a road test's time). The player's home folder
    // is never written.
    std::error_code noPath;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", noPath);
    if (!noPath) {
        setenv("MESA_SHADER_CACHE_DIR", (self.parent_path() / "mesa-shader-cache").c_str(), 0);
        setenv("MESA_SHADER_CACHE_DISABLE", "false", 0);
    } else {
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    }
    // Straight to llvmpipe: the driver otherwise probes a d3d12 library on
    // every new context, and those failed loads leave the leak checker's view
    // of thread-local storage stale in long suites (its tracer then crashes).
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);

    testsupport::TempDir home("marlwick-test-home");
    setenv("MARLWICK_HOME", home.path().c_str(), 0);

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
