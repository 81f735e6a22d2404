/*
 * Works out every folder afresh on each call from the setters' values, the environment and the
 * disk, so a change to any of them shows in the next answer. The getters build on one another:
 * documents and caches on homeFolder(), and that on xdgDataFolder() when nothing overrides it.
 * Only the two writable folders are created; the others are just named.
 */
#include "Host/FileLocations.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "Host/Log.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// Unset and set to nothing both come back empty, so callers have one case to test; a std::string
// must not be built from a null pointer.
std::string envValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

fs::path userHome()
{
    std::string home = envValue("HOME");
    if (!home.empty())
        return home;
    // The password entry serves processes started without HOME. Its text is in storage the C
    // library reuses, so it is copied into the returned path.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return fs::temp_directory_path();
}

fs::path executableFolder()
{
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    // For /opt/game/run this gives /opt/game; if the link cannot be read, the working directory
    // takes its place.
    return error ? fs::current_path(error) : exe.parent_path();
}

fs::path ensureFolder(const fs::path& folder)
{
    std::error_code error;
    fs::create_directories(folder, error);
    // The error code decides, because create_directories also returns false for a folder that
    // already exists.
    if (error)
        host::log("cannot create the folder %s: %s", folder.c_str(), error.message().c_str());
    return folder;
}

} // namespace

FileLocations::FileLocations(fs::path builtInBundle)
    : _builtInBundle(std::move(builtInBundle))
{
}

fs::path FileLocations::bundleFolder() const
{
    if (!_bundle.empty())
        return _bundle;
    if (std::string fromEnv = envValue("MARLWICK_BUNDLE_DIR"); !fromEnv.empty())
        return fromEnv;
    // A build folder that has since moved away no longer counts.
    if (std::error_code error; !_builtInBundle.empty() && fs::is_directory(_builtInBundle, error))
        return _builtInBundle;
    return executableFolder() / "Resources";
}

fs::path FileLocations::homeFolder() const
{
    if (!_home.empty())
        return _home;
    if (std::string fromEnv = envValue("MARLWICK_HOME"); !fromEnv.empty())
        return fromEnv;
    return xdgDataFolder() / "marlwick2";
}

fs::path FileLocations::documentsFolder() const
{
    return ensureFolder(homeFolder() / "Documents");
}

fs::path FileLocations::cachesFolder() const
{
    return ensureFolder(homeFolder() / "Caches");
}

fs::path FileLocations::xdgDataFolder()
{
    // The XDG rules say a relative value is to be ignored.
    fs::path fromEnv = envValue("XDG_DATA_HOME");
    // An unset variable gives an empty path, which is not absolute, so it takes the same fallback.
    if (fromEnv.is_absolute())
        return fromEnv;
    return userHome() / ".local" / "share";
}

} // namespace host
