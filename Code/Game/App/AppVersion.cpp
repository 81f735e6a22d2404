/*
 * Builds the version texts from two constants; a non-empty test version replaces the short one.
 */
#include "App/AppVersion.h"

namespace {
std::string& testVersion()
{
    static std::string version;
    return version;
}
} // namespace

std::string AppVersion::GetVersionDescription()
{
    // With a test version of 2.0 this gives "v. 2.0 (1522)".
    return "v. " + GetShortVersion() + " (" + kBuildVersion + ")";
}

std::string AppVersion::GetShortVersion()
{
    return testVersion().empty() ? kShortVersion : testVersion();
}

void AppVersion::SetShortVersionForTests(const std::string& version)
{
    testVersion() = version;
}

std::string AppVersion::GetPlatformName()
{
    return "iOS";
}
