#include "App/AppVersion.h"

std::string AppVersion::GetVersionDescription()
{
    return std::string("v. ") + kShortVersion + " (" + kBuildVersion + ")";
}

std::string AppVersion::GetShortVersion()
{
    return kShortVersion;
}

std::string AppVersion::GetPlatformName()
{
    return "iOS";
}
