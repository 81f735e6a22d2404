#pragma once
// The game's version texts: the short version shown in the options and
// compared with the one the profile saved, the description sent in the game
// server's request headers, and the platform's name.
#include <string>

class AppVersion {
public:
    // The game's one version: shown in the options, logged as each popup is
    // asked for, kept in the profile.
    static constexpr const char* kShortVersion = "3.0.1";
    static constexpr const char* kBuildVersion = "1522";

    // "v. 3.0.1 (1522)"
    static std::string GetVersionDescription();
    static std::string GetShortVersion();
    // Tests play an older or newer build; an empty text is this build.
    static void SetShortVersionForTests(const std::string& version);
    // The server knows the game by the phone's platform name.
    static std::string GetPlatformName();
};
