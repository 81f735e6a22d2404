#pragma once
// The game's version texts: the short version shown in the options and
// compared with the one the profile saved, the description sent in the game
// server's request headers, and the platform's name.
#include <string>

class AppVersion {
public:
    static constexpr const char* kShortVersion = "2.6.0";
    static constexpr const char* kBuildVersion = "1522";

    // "v. 2.6.0 (1522)"
    static std::string GetVersionDescription();
    static std::string GetShortVersion();
    // The server knows the game by the phone's platform name.
    static std::string GetPlatformName();
};
