/*
 * Runs the host's main loop against a real window, its event pump and a virtual clock, with a
 * clock callback standing in for the game. A callback draws each refresh in a red whose value is
 * the refresh number, so the first pixel of a saved PNG tells which refresh was captured. The
 * tests vary what ends a run (a frame count, a quit event, a stopped clock or a script) and check
 * how many refreshes were made, which frame was saved and whether run() reports success.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <SDL.h>
#include <png.h>

#include <array>
#include <filesystem>
#include <memory>
#include <vector>

#include "Host/EventPump.h"
#include "Host/RefreshClock.h"
#include "Host/Runner.h"
#include "Host/TouchScript.h"
#include "Host/VideoSystem.h"
#include "Host/Window.h"
#include "support/TempDir.h"

namespace {

using Rgba = std::array<uint8_t, 4>;

// The colour of a PNG file's top left pixel.
std::optional<Rgba> firstPixel(const std::filesystem::path& file)
{
    // The simplified libpng interface wants a zeroed struct with its version set before the first
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        return std::nullopt;
    // Set after the header is read, because beginning the read fills in the file's own format.
    // Asking for RGBA makes libpng convert, and PNG_IMAGE_SIZE then counts four bytes a pixel.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return std::nullopt;
    return Rgba{pixels[0], pixels[1], pixels[2], pixels[3]};
}

// The window is made from the video system and the pump from the window. Members are destroyed in
// reverse order of declaration, so the pump goes first and the video system outlives both.
class RunnerTest : public testing::Test {
protected:
    // Done here and not in a constructor because ASSERT_NE returns from the function on failure;
    // that also keeps the pump from dereferencing a null window.
    void SetUp() override
    {
        _window = host::Window::create(_video, {"Runner", 32, 32});
        ASSERT_NE(_window, nullptr);
        _events = std::make_unique<host::EventPump>(*_window);
    }

    // Clears to a shade of red that tells the refresh apart, then presents.
    void drawRefresh(int refresh)
    {
        // Dividing by 255 makes the stored byte equal the refresh number, so refresh 30 reads back
        // as red 30. This works for numbers up to 255.
        glClearColor(static_cast<float>(refresh) / 255.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        _window->present();
    }

    testsupport::TempDir _dir{"runner-test"};
    host::VideoSystem _video;
    std::unique_ptr<host::Window> _window;
    std::unique_ptr<host::EventPump> _events;
    host::RefreshClock _clock{host::RefreshClock::Mode::virtualTime};
};

TEST_F(RunnerTest, RunsTheFramesAskedForAndSavesTheLast)
{
    int refreshes = 0;
    _clock.addCallback([&](double) { drawRefresh(++refreshes); });
    const auto shot = _dir.path() / "last.png";
    host::Runner runner(*_window, *_events, _clock);
    EXPECT_TRUE(runner.run(30, shot));
    EXPECT_EQ(refreshes, 30);
    EXPECT_EQ(_clock.now(), 30.0 / 60.0);
    EXPECT_FALSE(_clock.running());
    // Red 30 proves that the saved frame is the last one and not an earlier one.
    EXPECT_EQ(firstPixel(shot), (Rgba{30, 0, 0, 255}));
}

TEST_F(RunnerTest, WithoutScreenshotNothingIsSaved)
{
    int refreshes = 0;
    _clock.addCallback([&](double) { drawRefresh(++refreshes); });
    EXPECT_TRUE(host::Runner(*_window, *_events, _clock).run(3));
    EXPECT_EQ(refreshes, 3);
    EXPECT_TRUE(std::filesystem::is_empty(_dir.path()));
}

TEST_F(RunnerTest, QuitEndsTheRunAndTheNextFrameIsSaved)
{
    int refreshes = 0;
    _clock.addCallback([&](double) {
        drawRefresh(++refreshes);
        // The quit is only queued here, while the fourth frame is already drawn. As a screenshot
        // is wanted, the runner makes one more refresh and saves that frame, red 5.
        if (refreshes == 4) {
            SDL_Event quit{.type = SDL_QUIT};
            SDL_PushEvent(&quit);
        }
    });
    const auto shot = _dir.path() / "quit.png";
    EXPECT_TRUE(host::Runner(*_window, *_events, _clock).run(std::nullopt, shot));
    EXPECT_EQ(refreshes, 5) << "four frames, then one to save";
    EXPECT_EQ(firstPixel(shot), (Rgba{5, 0, 0, 255}));
}

TEST_F(RunnerTest, LastRefreshThatDrawsNothingWaitsForTheNextFrame)
{
    // Draws on every other refresh, as the game does at 30 frames a second.
    int refreshes = 0;
    _clock.addCallback([&](double) {
        // Refresh 5, the last asked for, is odd and draws nothing. The runner goes on to refresh 6
        // and saves the frame drawn there.
        if (++refreshes % 2 == 0)
            drawRefresh(refreshes);
    });
    const auto shot = _dir.path() / "odd.png";
    EXPECT_TRUE(host::Runner(*_window, *_events, _clock).run(5, shot));
    EXPECT_EQ(refreshes, 6);
    EXPECT_EQ(firstPixel(shot), (Rgba{6, 0, 0, 255}));
}

// A game that draws only the frames asked for (a draw interval) is asked
// for the frame of each screenshot: the run's last and the script's.
TEST_F(RunnerTest, TheFrameOfEachScreenshotIsAskedForBeforeItsRefresh)
{
    std::string error;
    const auto script = host::TouchScript::parse("3 screenshot shot3.png\n", "test", error);
    ASSERT_TRUE(script) << error;
    int refreshes = 0;
    std::vector<int> drawn;
    // Set by the runner through setFrameWanted and used up by the next refresh. Clearing it each
    // time means that a refresh nobody asked for draws nothing.
    bool wanted = false;
    _clock.addCallback([&](double) {
        ++refreshes;
        if (wanted) {
            drawRefresh(refreshes);
            drawn.push_back(refreshes);
        }
        wanted = false;
    });
    host::Runner runner(*_window, *_events, _clock);
    // The runner is given the script's address, so the script has to stay alive until run()
    // returns.
    runner.setTouchScript(&*script);
    runner.setFrameWanted([&] { wanted = true; });
    const auto previous = std::filesystem::current_path();
    // The script names its picture by a relative path, so the working directory moves to the
    // temporary folder for the run. It is put back before any check, since it belongs to the whole
    // process and later tests would inherit it.
    std::filesystem::current_path(_dir.path());
    const bool ok = runner.run(8, _dir.path() / "last.png");
    std::filesystem::current_path(previous);
    EXPECT_TRUE(ok);
    EXPECT_EQ(refreshes, 8) << "no grace refreshes needed";
    EXPECT_EQ(drawn, (std::vector<int>{4, 8})) << "the script's frame 3 is the fourth refresh";
    EXPECT_EQ(firstPixel(_dir.path() / "shot3.png"), (Rgba{4, 0, 0, 255}));
    EXPECT_EQ(firstPixel(_dir.path() / "last.png"), (Rgba{8, 0, 0, 255}));
}

TEST_F(RunnerTest, NoFrameDrawnMeansNoScreenshot)
{
    int refreshes = 0;
    _clock.addCallback([&](double) { ++refreshes; });
    const auto shot = _dir.path() / "never.png";
    // The message goes to standard output, so capturing has to begin before the run; fetching the
    // text also ends the capture.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(host::Runner(*_window, *_events, _clock).run(2, shot));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("no frame was drawn"), std::string::npos);
    // Two refreshes were asked for; after them the runner waits kScreenshotGraceRefreshes more for
    // a frame, then gives up and returns false.
    EXPECT_EQ(refreshes, 2 + host::Runner::kScreenshotGraceRefreshes) << "waits a bounded time";
    EXPECT_FALSE(std::filesystem::exists(shot));
}

TEST_F(RunnerTest, ScreenshotThatCannotBeWrittenFailsTheRun)
{
    _clock.addCallback([&](double) { drawRefresh(1); });
    // The folder "missing" is never created, so drawing succeeds and only the writing fails.
    EXPECT_FALSE(host::Runner(*_window, *_events, _clock).run(2, _dir.path() / "missing" / "x.png"));
}

TEST_F(RunnerTest, StoppingTheClockEndsTheRun)
{
    int refreshes = 0;
    // With no frame count the stop is the only thing that ends this run, and it counts as success.
    _clock.addCallback([&](double) {
        if (++refreshes == 3)
            _clock.stop();
    });
    EXPECT_TRUE(host::Runner(*_window, *_events, _clock).run(std::nullopt));
    EXPECT_EQ(refreshes, 3);
}

} // namespace

namespace {

// A touch script's taps and drag reach the window's events at their frames,
// as the mouse's finger; its screenshots are taken then, and its quit ends
// the run as closing the window does.
TEST_F(RunnerTest, ATouchScriptTouchesShootsAndQuitsAtItsFrames)
{
    std::string error;
    const auto script = host::TouchScript::parse("2 tap 10 12\n"
                                                 "5 drag 4 4 8 8 16 16\n"
                                                 "6 screenshot shot6.png\n"
                                                 "12 quit\n",
                                                 "test", error);
    ASSERT_TRUE(script) << error;
    // One touch as the game's callback received it, with the number of refreshes completed by
    // then.
    struct Seen {
        int refresh;
        host::TouchPhase phase;
        float x, y;
    };
    std::vector<Seen> seen;
    int refreshes = 0;
    _clock.addCallback([&](double) {
        // Reports are taken before the count goes up, so refresh holds the script's own frame
        // number. The drawing below uses the count after it, which is why the picture of frame 6
        // is red 7.
        for (const host::TouchReport& report : _events->takeTouchReports())
            for (size_t i = 0; i < report.count; ++i)
                seen.push_back({refreshes, report.phase, report.touches[i].x, report.touches[i].y});
        drawRefresh(++refreshes);
    });
    host::Runner runner(*_window, *_events, _clock);
    runner.setTouchScript(&*script);
    const auto shot = _dir.path() / "shot6.png";
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(_dir.path());
    // The 100 frames are only a ceiling that the script's quit at 12 comes in under.
    const bool ok = runner.run(100);
    std::filesystem::current_path(previous);
    EXPECT_TRUE(ok);
    EXPECT_EQ(refreshes, 12) << "the quit at frame 12 ends the run";
    // The tap gives two reports, down at 2 and up a frame later; the drag gives four, one for each
    // of its three points from frame 5 and a lift at 8. The loop below indexes seen, so a wrong
    // count must stop the test here.
    ASSERT_EQ(seen.size(), 6u);
    const std::vector<std::tuple<int, host::TouchPhase, float, float>> expected = {
        {2, host::TouchPhase::began, 10, 12}, {3, host::TouchPhase::ended, 10, 12},
        {5, host::TouchPhase::began, 4, 4},   {6, host::TouchPhase::moved, 8, 8},
        {7, host::TouchPhase::moved, 16, 16}, {8, host::TouchPhase::ended, 16, 16},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].refresh, std::get<0>(expected[i]));
        EXPECT_EQ(seen[i].phase, std::get<1>(expected[i]));
        EXPECT_EQ(seen[i].x, std::get<2>(expected[i]));
        EXPECT_EQ(seen[i].y, std::get<3>(expected[i]));
    }
    EXPECT_EQ(firstPixel(shot), (Rgba{7, 0, 0, 255})) << "the frame drawn at frame 6";
}

} // namespace
