#pragma once
// The command line of marlwick2.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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
    // A developer's run may open the debug console on 127.0.0.1 at this
    // port; without the option there is no console socket and no thread.
    std::optional<int> consolePort;

    // Reads the arguments that follow the program name. On bad input returns
    // nothing and puts a one-line explanation in `error`.
    static std::optional<RunOptions> parse(const std::vector<std::string>& arguments, std::string& error);
    static std::string usage(const std::string& program);

    // What a run does with these options, once it knows whether it is headless:
    // a headless run always stops after some frames and saves the last one.
    std::optional<int> framesToRun(bool runsHeadless) const;
    std::filesystem::path screenshotToSave(bool runsHeadless) const;
};

} // namespace host
