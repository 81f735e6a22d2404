#pragma once
// Where the game's files live: the bundle it reads its data from, and the
// writable documents and caches folders that belong to the player.
//
// The bundle is the MARLWICK_BUNDLE_DIR environment variable's folder, else
// the folder the executable was built with (while it exists), else
// "Resources" next to the executable. The writable folders are "Documents" and "Caches" under the
// home folder: MARLWICK_HOME, else "marlwick2" in the XDG data folder
// ($XDG_DATA_HOME, else ~/.local/share). Setters override both choices.
#include <filesystem>
#include <string>

namespace host {

class FileLocations {
public:
    // builtInBundle: the bundle folder known when the executable was built;
    // empty when there is none.
    explicit FileLocations(std::filesystem::path builtInBundle = {});

    std::filesystem::path bundleFolder() const;
    void setBundleFolder(std::filesystem::path folder) { _bundle = std::move(folder); }

    std::filesystem::path homeFolder() const;
    void setHomeFolder(std::filesystem::path folder) { _home = std::move(folder); }

    // Created when asked for, with the folders above them; a failure is logged
    // (and shows again at the first write into them).
    std::filesystem::path documentsFolder() const;
    std::filesystem::path cachesFolder() const;

    // The XDG data folder this process would use, without "marlwick2".
    static std::filesystem::path xdgDataFolder();

private:
    std::filesystem::path _builtInBundle;
    std::filesystem::path _bundle;
    std::filesystem::path _home;
};

} // namespace host
