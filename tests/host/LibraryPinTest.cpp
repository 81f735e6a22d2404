// Pinned libraries stay loaded when their last user lets go, so that what
// they allocated stays reachable for the leak checker until the process ends.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <set>
#include <string>

#include "Host/LibraryPin.h"

namespace {

bool isLoaded(const char* name)
{
    void* handle = dlopen(name, RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

TEST(LibraryPinTest, ALibraryLoadedSinceTheSnapshotOutlivesItsLastClose)
{
    // Two small glibc libraries nothing here links: one left alone, one
    // pinned.
    const char* const loose = "libanl.so.1";
    const char* const pinned = "libutil.so.1";
    ASSERT_FALSE(isLoaded(loose));
    ASSERT_FALSE(isLoaded(pinned));

    void* looseHandle = dlopen(loose, RTLD_NOW);
    ASSERT_NE(looseHandle, nullptr);
    const std::set<std::string> before = host::loadedLibraries();
    void* pinnedHandle = dlopen(pinned, RTLD_NOW);
    ASSERT_NE(pinnedHandle, nullptr);
    const std::set<std::string> after = host::loadedLibraries();
    EXPECT_TRUE(std::any_of(after.begin(), after.end(),
                            [&](const std::string& path) { return path.find(pinned) != std::string::npos; }));

    host::pinLibrariesLoadedSince(before);
    dlclose(pinnedHandle);
    dlclose(looseHandle);
    EXPECT_TRUE(isLoaded(pinned)) << "pinned: loaded until the process ends";
    EXPECT_FALSE(isLoaded(loose)) << "loaded before the snapshot: left alone";
}

} // namespace
