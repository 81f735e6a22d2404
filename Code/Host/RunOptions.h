#pragma once
// The command line of marlwick2.
#include <filesystem>
#include <cstdint>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "Host/TouchScript.h"

namespace host {

struct RunOptions {
    // Frames a headless run makes when not told.
    static constexpr int kDefaultHeadlessFrames = 60;
    // Where a headless run saves its last frame when not told.
    static constexpr const char* kDefaultScreenshot = "screenshot.png";

    bool help = false;
    bool headless = false;
    std::optional<int> frames;
    std::filesystem::path screenshot;
    // Seeds the game's random source (else the launch seeds it from the clock).
    std::optional<uint32_t> seed;
    // The phone's device values, given on this host: hardware machine name
    // ("iPhone7,2"), main screen scale, interface idiom ("phone", "pad" or
    // none) and main screen size in points. Unset values keep the host's own.
    std::optional<std::string> deviceMachine;
    std::optional<float> deviceScale;
    std::optional<std::string> deviceIdiom;
    std::optional<std::pair<float, float>> deviceScreen;
    // The app was launched by a notification: "local" or "remote", with the
    // tag after a colon ("local:12"; none: 0).
    std::optional<std::pair<std::string, uint64_t>> launchNotification;
    // Remote notifications arrive on 127.0.0.1 at this port; without the
    // option there is no inbox.
    std::optional<int> notificationInboxPort;
    // A developer's run may open the debug console on 127.0.0.1 at this
    // port; without the option there is no console socket and no thread.
    std::optional<int> consolePort;
    // A run may go from the main menu straight into a board of the first
    // village: 1 farm, 2 mine, 3 sea ("--board farm|mine|sea").
    std::optional<int> board;
    // A run nobody plays answers the terms' age gate with this age
    // ("--terms-age 21"); without it the gate waits for a player.
    std::optional<int> termsAge;
    // A run nobody plays may be driven by a touch script
    // ("--touch-script FILE", read when the options are).
    std::optional<TouchScript> touchScript;

    // Reads the arguments that follow the program name. On bad input returns
    // nothing and puts a one-line explanation in `error`.
    static std::optional<RunOptions> parse(const std::vector<std::string>& arguments, std::string& error);
    static std::string usage(const std::string& program);

    // What a run does with these options, once it knows whether it is headless:
    // a headless run always stops after some frames and saves the last one;
    // a touch script runs to its end unless the frames are given.
    std::optional<int> framesToRun(bool runsHeadless) const;
    std::filesystem::path screenshotToSave(bool runsHeadless) const;
};

} // namespace host
