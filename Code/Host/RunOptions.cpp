#include "Host/RunOptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace host {

namespace {

bool endsWithPng(const std::string& name)
{
    if (name.size() <= 4)
        return false;
    std::string end = name.substr(name.size() - 4);
    std::transform(end.begin(), end.end(), end.begin(), [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    return end == ".png";
}

} // namespace

std::optional<RunOptions> RunOptions::parse(const std::vector<std::string>& arguments, std::string& error)
{
    RunOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--frames" || argument == "--screenshot" || argument == "--console") {
            // An option where the value should be means the value is missing.
            if (i + 1 == arguments.size() || arguments[i + 1].starts_with("--")) {
                error = argument + " needs a value";
                return std::nullopt;
            }
            const std::string& value = arguments[++i];
            if (argument == "--frames") {
                int frames = 0;
                const char* end = value.data() + value.size();
                auto [stop, status] = std::from_chars(value.data(), end, frames);
                if (status != std::errc() || stop != end || frames < 1) {
                    error = "--frames needs a whole number of at least 1, not '" + value + "'";
                    return std::nullopt;
                }
                options.frames = frames;
            } else if (argument == "--console") {
                int port = 0;
                const char* end = value.data() + value.size();
                auto [stop, status] = std::from_chars(value.data(), end, port);
                if (status != std::errc() || stop != end || port < 1 || port > 65535) {
                    error = "--console needs a port from 1 to 65535, not '" + value + "'";
                    return std::nullopt;
                }
                options.consolePort = port;
            } else {
                if (!endsWithPng(value)) {
                    error = "--screenshot needs a file name ending in .png, not '" + value + "'";
                    return std::nullopt;
                }
                options.screenshot = value;
            }
        } else {
            error = "unknown argument '" + argument + "'";
            return std::nullopt;
        }
    }
    return options;
}

std::string RunOptions::usage(const std::string& program)
{
    return "Usage: " + program + " [--headless] [--frames N] [--screenshot FILE.png]\n"
        "       [--console PORT]\n"
        "\n"
        "Plays Marlwick 2 in a window, in real time, until the window is closed.\n"
        "Without a display (no DISPLAY or WAYLAND_DISPLAY, or SDL_VIDEODRIVER=offscreen)\n"
        "it runs headless.\n"
        "\n"
        "  --headless           draw offscreen, frame after frame as fast as they draw\n"
        "  --frames N           stop after N frames (headless: 60 unless given)\n"
        "  --screenshot FILE    save the last frame as a PNG picture (headless: to\n"
        "                       screenshot.png in the current folder unless given)\n"
        "  --console PORT       open the debug console on 127.0.0.1:PORT; a client\n"
        "                       first sends the token this run logs at start\n"
        "  --help               show this text\n"
        "\n"
        "MARLWICK_BUNDLE_DIR overrides the game data folder, MARLWICK_HOME the folder\n"
        "that holds the player's documents and caches.\n";
}

std::optional<int> RunOptions::framesToRun(bool runsHeadless) const
{
    if (!frames && runsHeadless)
        return kDefaultHeadlessFrames;
    return frames;
}

std::filesystem::path RunOptions::screenshotToSave(bool runsHeadless) const
{
    if (screenshot.empty() && runsHeadless)
        return kDefaultScreenshot;
    return screenshot;
}

} // namespace host
