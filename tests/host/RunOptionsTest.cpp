/*
 * Feeds tables of argument lists to the command line parser and then asks parsed or hand-filled
 * options what a run should do. Parsing gives either options with an empty error, or no options
 * and an error text that quotes the offending argument. The last test covers the step after
 * parsing, where the caller passes in whether the run is headless and gets back the frame count
 * and screenshot name to use.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Host/RunOptions.h"

namespace {

using host::RunOptions;
using Strings = std::vector<std::string>;

// One accepted command line and the options it must give. An empty frames means the argument was
// not given, which differs from any number.
struct GoodCase {
    Strings arguments;
    bool headless;
    std::optional<int> frames;
    std::string screenshot;
    bool help;
};

TEST(RunOptions, GoodCommandLines)
{
    // The rows cover the edges of what is accepted: the later of two --frames wins, so 5 then 7
    // gives 7; 2147483647 is the largest 32-bit int; the .png ending matches in capitals too; and
    // a file name may begin with a single dash.
    const GoodCase cases[] = {
        {{}, false, std::nullopt, "", false},
        {{"--headless"}, true, std::nullopt, "", false},
        {{"--frames", "30"}, false, 30, "", false},
        {{"--headless", "--frames", "1", "--screenshot", "/tmp/x.png"}, true, 1, "/tmp/x.png", false},
        {{"--screenshot", "shot.PNG", "--headless"}, true, std::nullopt, "shot.PNG", false},
        {{"--screenshot", "-odd name.png"}, false, std::nullopt, "-odd name.png", false},
        {{"--frames", "5", "--frames", "7"}, false, 7, "", false},
        {{"--frames", "2147483647"}, false, 2147483647, "", false},
        {{"--help"}, false, std::nullopt, "", true},
        {{"-h", "--headless"}, true, std::nullopt, "", true},
    };
    for (const GoodCase& c : cases) {
        std::string error;
        const auto options = RunOptions::parse(c.arguments, error);
        ASSERT_TRUE(options.has_value()) << testing::PrintToString(c.arguments) << ": " << error;
        EXPECT_EQ(options->headless, c.headless) << testing::PrintToString(c.arguments);
        EXPECT_EQ(options->frames, c.frames) << testing::PrintToString(c.arguments);
        EXPECT_EQ(options->screenshot, c.screenshot) << testing::PrintToString(c.arguments);
        EXPECT_EQ(options->help, c.help) << testing::PrintToString(c.arguments);
        // Success must leave the error text untouched, so a caller never sees a message beside
        // valid options.
        EXPECT_TRUE(error.empty());
    }
}

// errorPart need only occur somewhere in the message, so the wording around it may change freely.
struct BadCase {
    Strings arguments;
    std::string errorPart;
};

TEST(RunOptions, TheTermsAgeAnswersTheGate)
{
    std::string error;
    // Both ends of the accepted range, 1 and 30, and one age between them.
    for (const auto& [text, age] : {std::pair{"1", 1}, std::pair{"21", 21}, std::pair{"30", 30}}) {
        const auto options = RunOptions::parse({"--headless", "--terms-age", text}, error);
        ASSERT_TRUE(options.has_value()) << error;
        EXPECT_EQ(options->termsAge, age);
    }
    EXPECT_FALSE(RunOptions::parse({"--headless"}, error)->termsAge) << "a player answers";
}

TEST(RunOptions, BadCommandLines)
{
    // Numbers must fill the whole argument: '12abc', ' 5' and the empty text are refused, and
    // 2147483648 is one more than an int holds. A following option such as --headless is not
    // swallowed as a value, '.png' alone lacks a name before its ending, and the --name=value form
    // is unknown.
    const BadCase cases[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "--headless"}, "--frames needs a value"},
        {{"--frames", "0"}, "at least 1, not '0'"},
        {{"--frames", "-3"}, "not '-3'"},
        {{"--frames", "ten"}, "not 'ten'"},
        {{"--frames", "12abc"}, "not '12abc'"},
        {{"--frames", ""}, "not ''"},
        {{"--frames", "2147483648"}, "not '2147483648'"},
        {{"--frames", " 5"}, "not ' 5'"},
        {{"--screenshot"}, "--screenshot needs a value"},
        {{"--screenshot", "shot.jpg"}, "ending in .png, not 'shot.jpg'"},
        {{"--screenshot", ".png"}, "ending in .png"},
        {{"--screenshot", ""}, "ending in .png"},
        {{"--fullscreen"}, "unknown argument '--fullscreen'"},
        {{"--headless", "extra"}, "unknown argument 'extra'"},
        {{"--frames=30"}, "unknown argument '--frames=30'"},
        {{"--terms-age"}, "--terms-age needs a value"},
        {{"--terms-age", "0"}, "from 1 to 30, not '0'"},
        {{"--terms-age", "31"}, "not '31'"},
        {{"--terms-age", "adult"}, "not 'adult'"},
    };
    for (const BadCase& c : cases) {
        std::string error;
        EXPECT_FALSE(RunOptions::parse(c.arguments, error).has_value()) << testing::PrintToString(c.arguments);
        EXPECT_NE(error.find(c.errorPart), std::string::npos)
            << testing::PrintToString(c.arguments) << " gave: " << error;
    }
}

TEST(RunOptions, HeadlessRunsStopAndSave)
{
    // With nothing given, only a headless run gets a frame limit and a file name; a windowed run
    // goes on without limit and saves nothing.
    RunOptions none;
    EXPECT_EQ(none.framesToRun(true), RunOptions::kDefaultHeadlessFrames);
    EXPECT_EQ(none.framesToRun(false), std::nullopt);
    EXPECT_EQ(none.screenshotToSave(true), "screenshot.png");
    EXPECT_EQ(none.screenshotToSave(false), "");

    // Values given by the user win in both modes over the headless defaults.
    RunOptions given;
    given.frames = 5;
    given.screenshot = "a.png";
    EXPECT_EQ(given.framesToRun(true), 5);
    EXPECT_EQ(given.framesToRun(false), 5);
    EXPECT_EQ(given.screenshotToSave(true), "a.png");
    EXPECT_EQ(given.screenshotToSave(false), "a.png");
}

} // namespace
