#pragma once
// The device's home folder as the game left it when a player quit at the
// end of a long road, kept once per test process: a later test that takes
// the same road from the same start begins with a copy of it, as a player
// who quit there and came back, and plays on from the main menu. The copies
// live in a temporary folder removed when the process ends.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "support/TempDir.h"

namespace gametest {

class KeptRoadEnds {
public:
    struct End {
        std::filesystem::path home;
        // The game's wall clock when the player quit, where the road's test
        // moved it with the frames.
        std::optional<int64_t> wallClock;
    };

    static const End* find(const std::string& key)
    {
        auto found = ends().find(key);
        return found == ends().end() ? nullptr : &found->second;
    }

    // A copy of the home folder, as it stands now, kept under the key. False
    // (nothing kept) where the copy fails.
    static bool keep(const std::string& key, const std::filesystem::path& home, std::optional<int64_t> wallClock)
    {
        std::error_code error;
        const std::filesystem::path copy = folder().path() / std::to_string(ends().size());
        std::filesystem::remove_all(copy, error);
        std::filesystem::create_directories(copy, error);
        if (!error)
            std::filesystem::copy(home, copy, std::filesystem::copy_options::recursive, error);
        if (error) {
            std::filesystem::remove_all(copy, error);
            return false;
        }
        ends()[key] = End{copy, wallClock};
        return true;
    }

    // The home folder emptied, as on a new device, and filled with the kept
    // copy. False where the copy fails.
    static bool restore(const End& end, const std::filesystem::path& home)
    {
        std::error_code error;
        std::filesystem::remove_all(home, error);
        std::filesystem::create_directories(home, error);
        if (!error)
            std::filesystem::copy(end.home, home, std::filesystem::copy_options::recursive, error);
        return !error;
    }

private:
    static std::map<std::string, End>& ends()
    {
        static std::map<std::string, End> kept;
        return kept;
    }
    static testsupport::TempDir& folder()
    {
        static testsupport::TempDir kept("marlwick-kept-roads");
        return kept;
    }
};

} // namespace gametest
