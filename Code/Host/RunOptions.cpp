/*
 * Turns the command line into a RunOptions and later answers what a run should do with it.
 * RunOptions::parse walks the arguments once, checks the host's own options itself and hands the
 * game and device options to parseGameOption, which fills the same object. The first bad argument
 * ends the parse with an empty result, so a caller gets no half-read options. Defaults that depend
 * on running headless are not put in while parsing: framesToRun and screenshotToSave apply them
 * once that is known, and leave the stored fields as they were given.
 */
#include "Host/RunOptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace host {

namespace {

// Ignores case, so "shot.PNG" passes. The length test refuses a bare ".png", which has no name
// before the ending, and keeps size() - 4 from wrapping around on shorter names.
bool endsWithPng(const std::string& name)
{
    if (name.size() <= 4)
        return false;
    std::string end = name.substr(name.size() - 4);
    std::transform(end.begin(), end.end(), end.begin(), [](char c) {
        // tolower takes only unsigned char values and EOF, while a byte of a non-ASCII file name
        // may be negative as a plain char.
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    return end == ".png";
}

// The game's options: --seed N and the device values.
bool parseGameOption(RunOptions& options, const std::string& argument, const std::string* value, std::string& error)
{
    // The value is null when the option was the last argument. One starting with two dashes is
    // taken for the next option; a single dash passes here, so "--seed -1" fails in the number
    // check below.
    if (!value || value->starts_with("--")) {
        error = argument + " needs a value";
        return false;
    }
    // from_chars reads this range without skipping spaces or accepting a leading plus. It also
    // succeeds on a mere numeric prefix, so each numeric branch compares where it stopped with the
    // end: "12a" stops at the "a" and is refused.
    const char* begin = value->data();
    const char* end = begin + value->size();
    if (argument == "--seed") {
        uint32_t seed = 0;
        // The unsigned 32-bit type sets the limits: 4294967296 is reported as out of range, and a
        // minus sign is no number at all.
        auto [stop, status] = std::from_chars(begin, end, seed);
        if (status != std::errc() || stop != end) {
            error = "--seed needs a whole number from 0 to 4294967295, not '" + *value + "'";
            return false;
        }
        options.seed = seed;
    } else if (argument == "--launch-notification") {
        // Without a colon find gives npos and substr takes the whole value, so "remote" is its own
        // kind and the tag stays 0. "local:12" gives the kind "local", and the tag is read from
        // index 6 on.
        const std::string kind = value->substr(0, value->find(':'));
        uint64_t tag = 0;
        bool ok = kind == "local" || kind == "remote";
        if (ok && kind.size() < value->size()) {
            auto [stop, status] = std::from_chars(begin + kind.size() + 1, end, tag);
            // The last condition insists on at least one character after the colon, so "local:" is
            // refused rather than read as tag 0.
            ok = status == std::errc() && stop == end && kind.size() + 1 < value->size();
        }
        if (!ok) {
            error = "--launch-notification needs local or remote, with :TAG a whole number, not '" + *value + "'";
            return false;
        }
        options.launchNotification = {kind, tag};
    } else if (argument == "--board") {
        // The array counts from 0 and the boards from 1: "mine" at index 1 becomes board 2. The
        // order here therefore fixes the numbers stored in the options.
        static const char* kBoards[] = {"farm", "mine", "sea"};
        for (int type = 1; type <= 3 && !options.board; ++type)
            if (*value == kBoards[type - 1])
                options.board = type;
        if (!options.board) {
            error = "--board needs farm, mine or sea, not '" + *value + "'";
            return false;
        }
    } else if (argument == "--terms-age") {
        int age = 0;
        auto [stop, status] = std::from_chars(begin, end, age);
        if (status != std::errc() || stop != end || age < 1 || age > 30) {
            error = "--terms-age needs an age from 1 to 30, not '" + *value + "'";
            return false;
        }
        options.termsAge = age;
    } else if (argument == "--device-machine") {
        // Taken as it stands: there is no list of known machine names to check against.
        options.deviceMachine = *value;
    } else if (argument == "--device-idiom") {
        if (*value != "phone" && *value != "pad" && *value != "none") {
            error = "--device-idiom needs phone, pad or none, not '" + *value + "'";
            return false;
        }
        // "none" is stored as text, so it stays distinct from an option that was not given.
        options.deviceIdiom = *value;
    } else if (argument == "--device-scale") {
        float scale = 0.f;
        auto [stop, status] = std::from_chars(begin, end, scale);
        // Written as a negated range so that "nan", which from_chars accepts, is refused too: both
        // comparisons with it are false.
        if (status != std::errc() || stop != end || !(scale > 0.f && scale <= 8.f)) {
            error = "--device-scale needs a number above 0 and at most 8, not '" + *value + "'";
            return false;
        }
        options.deviceScale = scale;
    } else if (argument == "--device-screen") {
        // Splits at the first x: "960x640" reads the width from indexes 0 to 2 and the height from
        // index 4 on. A second x stops the height early, so "960x640x2" is refused, as is "x640"
        // with its empty width.
        const size_t x = value->find('x');
        float width = 0.f, height = 0.f;
        bool good = x != std::string::npos;
        if (good) {
            auto [stopW, statusW] = std::from_chars(begin, begin + x, width);
            auto [stopH, statusH] = std::from_chars(begin + x + 1, end, height);
            good = statusW == std::errc() && stopW == begin + x && statusH == std::errc() && stopH == end &&
                width >= 1.f && height >= 1.f;
        }
        if (!good) {
            error = "--device-screen needs WIDTHxHEIGHT in points, not '" + *value + "'";
            return false;
        }
        options.deviceScreen = std::make_pair(width, height);
    } else {
        // Reached by names such as "--device-color": parse passes on whatever starts with
        // "--device-", and only here is the rest of the name checked.
        error = "unknown argument '" + argument + "'";
        return false;
    }
    return true;
}

} // namespace

std::optional<RunOptions> RunOptions::parse(const std::vector<std::string>& arguments, std::string& error)
{
    RunOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            // Reading goes on after this, so a bad argument later in the line still makes the
            // parse fail.
            options.help = true;
        } else if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--frames" || argument == "--screenshot" || argument == "--console"
                   || argument == "--notification-inbox" || argument == "--touch-script") {
            // An option where the value should be means the value is missing.
            if (i + 1 == arguments.size() || arguments[i + 1].starts_with("--")) {
                error = argument + " needs a value";
                return std::nullopt;
            }
            // Stepping the index here keeps the loop from reading the value as an option of its
            // own.
            const std::string& value = arguments[++i];
            if (argument == "--frames") {
                int frames = 0;
                const char* end = value.data() + value.size();
                auto [stop, status] = std::from_chars(value.data(), end, frames);
                // "-5" gets past the check for a missing value and parses as a number, so the
                // lower bound is what refuses it.
                if (status != std::errc() || stop != end || frames < 1) {
                    error = "--frames needs a whole number of at least 1, not '" + value + "'";
                    return std::nullopt;
                }
                options.frames = frames;
            } else if (argument == "--touch-script") {
                // The file is loaded during the parse, so a script that cannot be loaded stops the
                // run before it begins. The error string is passed along for the loader's use.
                options.touchScript = TouchScript::load(value, error);
                if (!options.touchScript)
                    return std::nullopt;
            } else if (argument == "--console" || argument == "--notification-inbox") {
                // Both port options share these checks; the argument's name picks the field that
                // is filled. Port 0 is refused, which to a socket would mean any free port.
                int port = 0;
                const char* end = value.data() + value.size();
                auto [stop, status] = std::from_chars(value.data(), end, port);
                if (status != std::errc() || stop != end || port < 1 || port > 65535) {
                    error = argument + " needs a port from 1 to 65535, not '" + value + "'";
                    return std::nullopt;
                }
                (argument == "--console" ? options.consolePort : options.notificationInboxPort) = port;
            } else {
                if (!endsWithPng(value)) {
                    error = "--screenshot needs a file name ending in .png, not '" + value + "'";
                    return std::nullopt;
                }
                options.screenshot = value;
            }
        } else if (argument == "--seed" || argument.starts_with("--device-") || argument == "--launch-notification" ||
                   argument == "--board" || argument == "--terms-age") {
            // The index moves past the value only if there is one. The pointer refers into the
            // caller's vector, which does not change during the parse.
            if (!parseGameOption(options, argument, i + 1 < arguments.size() ? &arguments[++i] : nullptr, error))
                return std::nullopt;
        } else {
            error = "unknown argument '" + argument + "'";
            return std::nullopt;
        }
    }
    return options;
}

std::string RunOptions::usage(const std::string& program)
{
    // The defaults and limits in this text are typed by hand. A change to kDefaultHeadlessFrames,
    // kDefaultScreenshot or a range checked above has to be repeated here.
    return "Usage: " + program + " [--headless] [--frames N] [--screenshot FILE.png]\n"
        "       [--touch-script FILE] [--console PORT]\n"
        "\n"
        "Plays Marlwick 2 in a window, in real time, until the window is closed.\n"
        "Without a display (no DISPLAY or WAYLAND_DISPLAY, or SDL_VIDEODRIVER=offscreen)\n"
        "it runs headless.\n"
        "\n"
        "  --headless           draw offscreen, frame after frame as fast as they draw\n"
        "  --frames N           stop after N frames (headless: 60 unless given)\n"
        "  --screenshot FILE    save the last frame as a PNG picture (headless: to\n"
        "                       screenshot.png in the current folder unless given)\n"
        "  --seed N             seed the game's random source (else from the clock)\n"
        "  --device-machine M   the phone's machine name (iPhone7,2; else the host's)\n"
        "  --device-scale S     the main screen's scale (else 1)\n"
        "  --device-idiom I     phone, pad or none (else none)\n"
        "  --device-screen WxH  the main screen's size in points (else 960x640)\n"
        "  --launch-notification K[:TAG]  launched by a local or remote notification\n"
        "                       carrying the tag (a whole number; none: 0)\n"
        "  --notification-inbox PORT  take remote notifications on 127.0.0.1:PORT:\n"
        "                       a client writes a JSON object ({\"tag\": 12}) and closes\n"
        "  --board B            from the main menu into the first village's farm,\n"
        "                       mine or sea board (a board left unfinished resumes)\n"
        "  --terms-age A        answer the age gate with age A (1 to 30) as soon as\n"
        "                       it is ready, for runs nobody plays\n"
        "  --touch-script FILE  play the taps, drags, screenshots and quit the file\n"
        "                       gives at their frames (points from the top left;\n"
        "                       see Code/Host/TouchScript.h); the run ends with it\n"
        "  --console PORT       open the debug console on 127.0.0.1:PORT; a client\n"
        "                       first sends the token this run logs at start\n"
        "  --help               show this text\n"
        "\n"
        "MARLWICK_BUNDLE_DIR overrides the game data folder, MARLWICK_HOME the folder\n"
        "that holds the player's documents and caches.\n";
}

// The order of the tests sets the precedence: a given count wins, then the script's end, then the
// headless default. With "--frames 10" and a script the run makes 10 frames, headless or not.
std::optional<int> RunOptions::framesToRun(bool runsHeadless) const
{
    if (!frames && touchScript)
        return touchScript->endFrame();
    if (!frames && runsHeadless)
        return kDefaultHeadlessFrames;
    // Either the given count or, for a windowed run with neither count nor script, nothing, which
    // Runner::run takes as no limit.
    return frames;
}

// An empty path stands for no screenshot, as it does in Runner::run, so only a headless run saves
// a picture without being told to.
std::filesystem::path RunOptions::screenshotToSave(bool runsHeadless) const
{
    if (screenshot.empty() && runsHeadless)
        return kDefaultScreenshot;
    return screenshot;
}

} // namespace host
