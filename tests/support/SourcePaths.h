#pragma once
// Where the test sources and the game's bundle live in this checkout. Taken
// from the build rather than __FILE__, which a compiler cache may turn into a
// path relative to the build folder.
#include "BuildPaths.h"
#include <filesystem>

namespace testsupport {

inline std::filesystem::path testsFolder() { return MARLWICK_TESTS_DIR; }
inline std::filesystem::path fixturesFolder() { return testsFolder() / "fixtures"; }
inline std::filesystem::path sourceBundleFolder() { return std::filesystem::path(MARLWICK_TESTS_DIR).parent_path() / "Resources"; }

} // namespace testsupport
