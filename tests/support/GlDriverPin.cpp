// Opening a GL window loads the GL driver's libraries, and closing the last
// one unloads them again. Whatever the driver leaks is then reported against
// an unknown module, out of reach of the leak checker's suppressions. Pinning
// those libraries in memory for the whole run keeps their names on the
// reports.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <set>
#include <string>

#include "Host/VideoSystem.h"
#include "Host/Window.h"

namespace {

std::set<std::string> loadedLibraries()
{
    std::set<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<std::set<std::string>*>(data)->insert(info->dlpi_name);
            return 0;
        },
        &names);
    return names;
}

class GlDriverPin : public testing::Environment {
public:
    void SetUp() override
    {
        const std::set<std::string> before = loadedLibraries();
        host::VideoSystem video;
        auto window = host::Window::create(video, {"Pin", 8, 8});
        for (const std::string& name : loadedLibraries()) {
            if (!before.contains(name))
                dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        }
    }
};

const testing::Environment* const gPin = testing::AddGlobalTestEnvironment(new GlDriverPin);

} // namespace
