/*
 * Checks how the home, documents, caches and bundle folders are chosen from setters, environment
 * variables, a built-in path and defaults. The tests set the variables through ScopedEnv before
 * they ask a FileLocations object, and keep the folders they create under the fixture's temporary
 * folder. Asking for the documents or caches folder also creates it, while asking for the home
 * folder only names it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Host/FileLocations.h"
#include "host/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

class FileLocationsTest : public testing::Test {
protected:
    testsupport::TempDir _dir{"locations-test"};
};

TEST_F(FileLocationsTest, HomeOverrideHoldsDocumentsAndCaches)
{
    const fs::path home = _dir.path() / "home";
    ScopedEnv env{{"MARLWICK_HOME", home.c_str()}};
    host::FileLocations locations;
    EXPECT_EQ(locations.homeFolder(), home);
    EXPECT_FALSE(fs::exists(home)) << "nothing is made before it is needed";
    EXPECT_EQ(locations.documentsFolder(), home / "Documents");
    EXPECT_EQ(locations.cachesFolder(), home / "Caches");
    EXPECT_TRUE(fs::is_directory(home / "Documents"));
    EXPECT_TRUE(fs::is_directory(home / "Caches"));
}

TEST_F(FileLocationsTest, SetterWinsOverTheEnvironment)
{
    // The temporary path dies at the end of this declaration, so the pointer is good only while
    // ScopedEnv is being constructed.
    ScopedEnv env{{"MARLWICK_HOME", (_dir.path() / "from-env").c_str()}};
    host::FileLocations locations;
    locations.setHomeFolder(_dir.path() / "set");
    EXPECT_EQ(locations.documentsFolder(), _dir.path() / "set" / "Documents");
    EXPECT_FALSE(fs::exists(_dir.path() / "from-env"));
}

TEST_F(FileLocationsTest, XdgDataFolderByDefault)
{
    // A null xdgDataHome, an empty one and a relative one must all lead to the same fallback under
    // HOME; only the absolute path is used as given.
    struct Case {
        const char* xdgDataHome;
        fs::path expectedData;
    };
    const fs::path userHome = _dir.path() / "user";
    const fs::path xdg = _dir.path() / "xdg";
    const Case cases[] = {
        {xdg.c_str(), xdg},
        {nullptr, userHome / ".local" / "share"},
        {"", userHome / ".local" / "share"},
        // Relative values are to be ignored.
        {"relative/data", userHome / ".local" / "share"},
    };
    for (const Case& c : cases) {
        // MARLWICK_HOME is null here because an override would win and hide the default being
        // tested.
        ScopedEnv env{{"MARLWICK_HOME", nullptr}, {"HOME", userHome.c_str()}, {"XDG_DATA_HOME", c.xdgDataHome}};
        host::FileLocations locations;
        EXPECT_EQ(locations.homeFolder(), c.expectedData / "marlwick2");
        EXPECT_EQ(locations.documentsFolder(), c.expectedData / "marlwick2" / "Documents");
        EXPECT_TRUE(fs::is_directory(c.expectedData / "marlwick2" / "Documents"));
        EXPECT_EQ(locations.cachesFolder(), c.expectedData / "marlwick2" / "Caches");
    }
}

// An empty override must not count as a folder name; the lookup moves on to XDG_DATA_HOME.
TEST_F(FileLocationsTest, EmptyHomeOverrideIsUnset)
{
    ScopedEnv env{{"MARLWICK_HOME", ""}, {"XDG_DATA_HOME", _dir.path().c_str()}};
    EXPECT_EQ(host::FileLocations().homeFolder(), _dir.path() / "marlwick2");
}

TEST_F(FileLocationsTest, FolderThatCannotBeMadeIsStillNamed)
{
    // A file stands where the home folder should be.
    const fs::path blocked = _dir.path() / "blocked";
    fs::create_directories(_dir.path());
    { std::ofstream(blocked) << "x"; }
    host::FileLocations locations;
    locations.setHomeFolder(blocked);
    testing::internal::CaptureStdout();
    // The path comes back even though a plain file blocks its parent; the failure shows only in
    // the message on stdout.
    EXPECT_EQ(locations.documentsFolder(), blocked / "Documents");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("cannot create the folder"), std::string::npos);
}

TEST_F(FileLocationsTest, BundleFromEnvironmentThenBuiltInThenBesideTheExecutable)
{
    const fs::path builtIn = _dir.path() / "built-in";
    fs::create_directories(builtIn);
    {
        // The inner block ends this setting before the next lookup, which needs the variable out
        // of the way. The folder "env" is never created, yet it is returned: the variable's value
        // is not checked for existence.
        ScopedEnv env{{"MARLWICK_BUNDLE_DIR", (_dir.path() / "env").c_str()}};
        EXPECT_EQ(host::FileLocations(builtIn).bundleFolder(), _dir.path() / "env");
    }
    ScopedEnv env{{"MARLWICK_BUNDLE_DIR", nullptr}};
    EXPECT_EQ(host::FileLocations(builtIn).bundleFolder(), builtIn);

    const fs::path besideExecutable = fs::read_symlink("/proc/self/exe").parent_path() / "Resources";
    EXPECT_EQ(host::FileLocations().bundleFolder(), besideExecutable);
    // A built-in folder counts only if it exists. This one does not, so the lookup falls through
    // to the Resources folder beside the executable.
    EXPECT_EQ(host::FileLocations(_dir.path() / "moved-away").bundleFolder(), besideExecutable);

    host::FileLocations locations(builtIn);
    locations.setBundleFolder(_dir.path() / "set");
    EXPECT_EQ(locations.bundleFolder(), _dir.path() / "set");
}

} // namespace
