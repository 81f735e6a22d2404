// Opening a GL window loads the GL driver's libraries, and closing the last
// one would unload them again. Whatever the driver leaks would then be
// reported against an unknown module, out of reach of the leak checker's
// suppressions. The host's window pins the libraries its context loads
// (Host/LibraryPin.h); one window opened before the first test does that
// for the whole run, and also pins what the video system itself loaded.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Host/LibraryPin.h"
#include "Host/VideoSystem.h"
#include "Host/Window.h"

namespace {

class GlDriverPin : public testing::Environment {
public:
    void SetUp() override
    {
        const std::set<std::string> before = host::loadedLibraries();
        host::VideoSystem video;
        auto window = host::Window::create(video, {"Pin", 8, 8});
        host::pinLibrariesLoadedSince(before);
    }
};

const testing::Environment* const gPin = testing::AddGlobalTestEnvironment(new GlDriverPin);

} // namespace
