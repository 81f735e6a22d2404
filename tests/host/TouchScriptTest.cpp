// The touch script a run nobody plays is driven by: its steps by frame, and
// a clear line for every kind of bad script.
#include <gtest/gtest.h>

#include <fstream>

#include "Host/RunOptions.h"
#include "Host/TouchScript.h"
#include "support/TempDir.h"

namespace {

using Kind = host::TouchScript::Kind;

// Each written step becomes one or more steps on single frames, and the parser sorts them by
// frame, whatever order the lines came in. A tap at 120 is a down at 120 and an up at 121. A drag
// puts its first point down, moves to one further point a frame and lifts at the last point a
// frame later, so three points from frame 200 take frames 200 to 203.
TEST(TouchScriptTest, StepsComeOutByFrameWithTapsAndDragsSpreadOverFrames)
{
    std::string error;
    // The screenshot for frame 300 is written ahead of the tap for 120 on purpose: without
    // sorting, the comparison below would fail at its first entry.
    const auto script = host::TouchScript::parse("# Play, then the farm\n"
                                                 "\n"
                                                 "300 screenshot menu.png   # before\n"
                                                 "120 tap 480 340\n"
                                                 "200 drag 1 2 3.5 4 5 6\n"
                                                 "400 down 7 8\n401 move 9 10\n402 up 9 10\n"
                                                 "500 quit\n",
                                                 "road", error);
    ASSERT_TRUE(script) << error;
    const std::vector<std::tuple<int, Kind, float, float>> expected = {
        {120, Kind::down, 480, 340}, {121, Kind::up, 480, 340}, {200, Kind::down, 1, 2},  {201, Kind::move, 3.5f, 4},
        {202, Kind::move, 5, 6},     {203, Kind::up, 5, 6},     {300, Kind::screenshot, 0, 0},
        {400, Kind::down, 7, 8},     {401, Kind::move, 9, 10},  {402, Kind::up, 9, 10},   {500, Kind::quit, 0, 0},
    };
    // The loop below indexes the parsed steps by the expected count, so a different size has to
    // stop the test here.
    ASSERT_EQ(script->steps().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const host::TouchScript::Step& step = script->steps()[i];
        EXPECT_EQ(step.frame, std::get<0>(expected[i]));
        EXPECT_EQ(step.kind, std::get<1>(expected[i]));
        // Exact comparison works because the coordinates used, 3.5 included, have exact float
        // values.
        EXPECT_EQ(step.x, std::get<2>(expected[i]));
        EXPECT_EQ(step.y, std::get<3>(expected[i]));
    }
    // After sorting, the screenshot is seventh. Its line is still 3, since the comment and the
    // blank line above it count as lines.
    EXPECT_EQ(script->steps()[6].file, "menu.png");
    EXPECT_EQ(script->steps()[6].line, 3);
    // Frame 121 holds just the up that the tap at 120 was spread into.
    EXPECT_EQ(script->stepsAt(121).size(), 1u);
    // The end is one past the last step: the quit is on frame 500, so 501 frames, counted from 0,
    // are needed to reach it.
    EXPECT_EQ(script->endFrame(), 501);
    EXPECT_TRUE(script->quits());
}

TEST(TouchScriptTest, ABadScriptIsRefusedWithItsLineAndWhatIsWrong)
{
    struct Case {
        const char* text;
        const char* error;
    };
    // A script with no step has no line to blame, so its message names just the script. The long
    // number is refused because it does not fit a 32-bit int, and nan because it is no usable
    // coordinate even though C's number parsing accepts the word. Three numbers after drag fail as
    // an unfinished second point, and four after tap as one point too many.
    const std::vector<Case> cases = {
        {"", "touch script s: holds no step"},
        {"# only a comment\n", "touch script s: holds no step"},
        {"tap 1 2\n", "touch script s line 1: a step starts with its frame, a whole number from 0, not 'tap'"},
        {"10 tap 1 2\n-5 tap 1 2\n", "touch script s line 2: a step starts with its frame, a whole number from 0, not '-5'"},
        {"99999999999 tap 1 2\n", "touch script s line 1: a step starts with its frame, a whole number from 0, not '99999999999'"},
        {"10\n", "touch script s line 1: frame 10 names no step (tap, drag, down, move, up, screenshot or quit)"},
        {"10 poke 1 2\n", "touch script s line 1: unknown step 'poke' (tap, drag, down, move, up, screenshot or quit)"},
        {"10 tap 1\n", "touch script s line 1: tap needs one point X Y in points from the top left"},
        {"10 tap 1 2 3 4\n", "touch script s line 1: tap needs one point X Y in points from the top left"},
        {"10 tap -1 2\n", "touch script s line 1: tap needs one point X Y in points from the top left"},
        {"10 up one 2\n", "touch script s line 1: up needs one point X Y in points from the top left"},
        {"10 tap nan 2\n", "touch script s line 1: tap needs one point X Y in points from the top left"},
        {"10 drag 1 2\n", "touch script s line 1: drag needs at least two points X1 Y1 X2 Y2 in points from the top left"},
        {"10 drag 1 2 3\n", "touch script s line 1: drag needs at least two points X1 Y1 X2 Y2 in points from the top left"},
        {"10 screenshot shot.jpg\n", "touch script s line 1: screenshot needs one file name ending in .png"},
        {"10 screenshot\n", "touch script s line 1: screenshot needs one file name ending in .png"},
        {"10 quit now\n", "touch script s line 1: quit takes no values"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new string for each case, so a message left by the case before cannot pass for this
        // one.
        std::string error;
        EXPECT_FALSE(host::TouchScript::parse(c.text, "s", error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(TouchScriptTest, TheRunOptionReadsTheFileAndRunsToItsEnd)
{
    testsupport::TempDir dir("touch-script");
    const auto file = dir.path() / "road.txt";
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // options are parsed.
    std::ofstream(file) << "30 tap 1 1\n90 screenshot end.png\n";
    std::string error;
    const auto options = host::RunOptions::parse({"--headless", "--touch-script", file.string()}, error);
    ASSERT_TRUE(options) << error;
    ASSERT_TRUE(options->touchScript);
    // The last step is on frame 90, which makes 91 frames.
    EXPECT_EQ(options->framesToRun(true), 91) << "to the script's end, not the headless default";
    // A frame count on the command line wins over the script, even at 20, before the script's
    // first step at 30.
    const auto given = host::RunOptions::parse({"--touch-script", file.string(), "--frames", "20"}, error);
    ASSERT_TRUE(given);
    EXPECT_EQ(given->framesToRun(true), 20);

    EXPECT_FALSE(host::RunOptions::parse({"--touch-script", (dir.path() / "missing.txt").string()}, error));
    // The message is compared whole, so a failed parse must replace what the shared string held,
    // not add to it.
    EXPECT_EQ(error, "touch script " + (dir.path() / "missing.txt").string() + ": cannot be read");
    EXPECT_FALSE(host::RunOptions::parse({"--touch-script"}, error));
    EXPECT_EQ(error, "--touch-script needs a value");
    std::ofstream(file) << "30 tap 1 1\n31 wave\n";
    EXPECT_FALSE(host::RunOptions::parse({"--touch-script", file.string()}, error));
    EXPECT_EQ(error, "touch script " + file.string() + " line 2: unknown step 'wave' (tap, drag, down, move, up, screenshot or quit)");
}

} // namespace
