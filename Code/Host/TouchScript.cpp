/*
 * Turns the text of a touch script into a list of single input steps that are looked up by frame.
 * Loading reads the whole file and hands it to parsing, which takes one line at a time, checks it
 * and expands it: a tap or drag becomes separate down, move and up steps on successive frames. The
 * first bad line ends parsing with a message and no script. The finished list is sorted by frame,
 * and the query for the end frame relies on that order.
 */
#include "Host/TouchScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

namespace host {

namespace {

// Frames far beyond any run (about four days at 60 a second) are a typo.
constexpr int kTouchScriptFrameLimit = 20'000'000;
// Points beyond any screen are a typo too.
constexpr float kTouchScriptPointLimit = 100'000.f;

// Accepts the word only if the number uses it up: "12" gives 12, while "12x" and "+12" fail. A
// minus sign does parse, so the caller checks the range itself.
bool readWholeNumber(const std::string& word, int& value)
{
    const char* end = word.data() + word.size();
    auto [stop, status] = std::from_chars(word.data(), end, value);
    return status == std::errc() && stop == end;
}

bool readPoint(const std::string& word, float& value)
{
    // from_chars ignores the locale, so the decimal separator is always a dot. It also accepts
    // "inf" and "nan", which is why the value must pass isfinite as well.
    const char* end = word.data() + word.size();
    auto [stop, status] = std::from_chars(word.data(), end, value);
    return status == std::errc() && stop == end && std::isfinite(value) && value >= 0.f &&
        value <= kTouchScriptPointLimit;
}

bool endsWithPngName(const std::string& name)
{
    // A bare ".png" has four characters and is refused, since no name would stand before the
    // ending.
    if (name.size() <= 4)
        return false;
    std::string end = name.substr(name.size() - 4);
    std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return end == ".png";
}

} // namespace

std::optional<TouchScript> TouchScript::load(const std::filesystem::path& file, std::string& error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "touch script " + file.string() + ": cannot be read";
        return std::nullopt;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return parse(text, file.string(), error);
}

std::optional<TouchScript> TouchScript::parse(const std::string& text, const std::string& name, std::string& error)
{
    TouchScript script;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Captures the line number by reference, so the message names the line being read when it is
    // called. The empty optional it returns drops every step gathered so far.
    const auto fail = [&](const std::string& what) {
        error = "touch script " + name + " line " + std::to_string(number) + ": " + what;
        return std::nullopt;
    };
    while (std::getline(lines, line)) {
        ++number;
        // A '#' starts a comment anywhere in the line, so a screenshot's name cannot contain one.
        if (const size_t hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream in(line);
        // Splitting at whitespace also swallows the carriage return of a Windows line ending. It
        // means a file name cannot hold spaces.
        std::vector<std::string> words{std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
        if (words.empty())
            continue;
        int frame = 0;
        // The upper limit also leaves room for the later frames a tap or drag adds to this number.
        if (!readWholeNumber(words[0], frame) || frame < 0 || frame > kTouchScriptFrameLimit)
            return fail("a step starts with its frame, a whole number from 0, not '" + words[0] + "'");
        if (words.size() < 2)
            return fail("frame " + words[0] + " names no step (tap, drag, down, move, up, screenshot or quit)");
        const std::string& verb = words[1];
        const std::vector<std::string> values(words.begin() + 2, words.end());
        std::vector<std::pair<float, float>> points;
        // Pairs the values up as X Y. An odd count fails before anything is read, so values[i + 1]
        // always exists.
        const auto readPoints = [&]() -> bool {
            if (values.size() % 2 != 0)
                return false;
            for (size_t i = 0; i < values.size(); i += 2) {
                float x = 0, y = 0;
                if (!readPoint(values[i], x) || !readPoint(values[i + 1], y))
                    return false;
                points.emplace_back(x, y);
            }
            return true;
        };
        const auto add = [&](int at, Kind kind, std::pair<float, float> point) {
            script._steps.push_back({at, kind, point.first, point.second, {}, number});
        };
        if (verb == "tap" || verb == "down" || verb == "move" || verb == "up") {
            if (!readPoints() || points.size() != 1)
                return fail(verb + " needs one point X Y in points from the top left");
            if (verb == "tap") {
                add(frame, Kind::down, points[0]);
                // The up comes a frame after the down, so a tap at 120 is held from frame 120 to
                // 121.
                add(frame + 1, Kind::up, points[0]);
            } else {
                add(frame, verb == "down" ? Kind::down : verb == "move" ? Kind::move : Kind::up, points[0]);
            }
        } else if (verb == "drag") {
            if (!readPoints() || points.size() < 2)
                return fail("drag needs at least two points X1 Y1 X2 Y2 in points from the top left");
            add(frame, Kind::down, points[0]);
            // With three points at frame 200: down at 200, moves at 201 and 202, then up at 203 on
            // the third point again.
            for (size_t i = 1; i < points.size(); ++i)
                add(frame + static_cast<int>(i), Kind::move, points[i]);
            add(frame + static_cast<int>(points.size()), Kind::up, points.back());
        } else if (verb == "screenshot") {
            if (values.size() != 1 || !endsWithPngName(values[0]))
                return fail("screenshot needs one file name ending in .png");
            script._steps.push_back({frame, Kind::screenshot, 0, 0, values[0], number});
        } else if (verb == "quit") {
            if (!values.empty())
                return fail("quit takes no values");
            script._steps.push_back({frame, Kind::quit, 0, 0, {}, number});
        } else {
            return fail("unknown step '" + verb + "' (tap, drag, down, move, up, screenshot or quit)");
        }
    }
    if (script._steps.empty()) {
        error = "touch script " + name + ": holds no step";
        return std::nullopt;
    }
    // Drags and taps add steps for frames after their own line, so a later line may belong between
    // them: a screenshot at 201 goes before the up of a drag begun at 200. The sort must be stable
    // to keep the file's order within a frame.
    std::stable_sort(script._steps.begin(), script._steps.end(),
                     [](const Step& a, const Step& b) { return a.frame < b.frame; });
    return script;
}

std::vector<TouchScript::Step> TouchScript::stepsAt(int frame) const
{
    std::vector<Step> due;
    for (const Step& step : _steps)
        if (step.frame == frame)
            due.push_back(step);
    return due;
}

int TouchScript::endFrame() const
{
    // Sorting puts the highest frame last, so a script ending with a step at 500 gives 501.
    return _steps.empty() ? 0 : _steps.back().frame + 1;
}

bool TouchScript::quits() const
{
    return std::any_of(_steps.begin(), _steps.end(), [](const Step& step) { return step.kind == Kind::quit; });
}

} // namespace host
