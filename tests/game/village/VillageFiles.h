#pragma once
// The village tests read the shipped layouts, sheets and tables and their
// own broken layouts as files, without a bundle.
#include <fstream>
#include <sstream>
#include <string>

#include "BuildPaths.h"

namespace villagetest {

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::string bundleFile(const std::string& name)
{
    return readFile(std::string(MARLWICK_BUNDLE_DIR) + "/" + name);
}

inline std::string fixture(const std::string& name)
{
    return readFile(std::string(MARLWICK_TESTS_DIR) + "/fixtures/villages/" + name);
}

} // namespace villagetest
