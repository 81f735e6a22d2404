/*
 * Saves pictures as PNG files and reads them back with libpng to compare pixels, both from a drawn
 * GL surface and from bytes made up in the test. The other half covers refusals: an empty surface,
 * a wrong byte count, a missing folder and writes that fail part way must return false and leave
 * no file behind.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <png.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "Host/Screenshot.h"
#include "Host/VideoSystem.h"
#include "Host/Window.h"
#include "support/TempDir.h"

namespace {

// A decoded picture: rgba holds width * height * 4 bytes, or nothing if reading failed.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    std::vector<uint8_t> pixel(int x, int y) const
    {
        // Rows lie end to end without padding, so in a picture 37 wide the pixel (18, 1) begins at
        // (37 + 18) * 4 = 220. The coordinates are not checked against the size.
        const auto at = rgba.begin() + (static_cast<size_t>(y) * width + x) * 4;
        return {at, at + 4};
    }
};

// Reads a PNG file as RGBA rows, top first; empty on failure.
Image readPng(const std::filesystem::path& file)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        return {};
    image.format = PNG_FORMAT_RGBA;
    Image result{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    // The buffer is sized after the format is chosen, because PNG_IMAGE_SIZE depends on it.
    result.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, result.rgba.data(), 0, nullptr))
        return {};
    return result;
}

class ScreenshotTest : public testing::Test {
protected:
    testsupport::TempDir _dir{"screenshot-test"};
};

TEST_F(ScreenshotTest, SavesTheFrameUpright)
{
    host::VideoSystem video;
    // An odd width: rows are not a multiple of four bytes.
    auto window = host::Window::create(video, {"Shot", 37, 20});
    ASSERT_NE(window, nullptr);
    // GL calls act on the current context, so this has to come before the clears.
    ASSERT_TRUE(window->makeCurrent());

    // Blue above, red in the lower half (GL counts rows from the bottom).
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // glClear obeys the scissor box, so the second clear colours only GL rows 0 to 9, which are
    // rows 10 to 19 of the upright picture.
    glScissor(0, 0, 37, 10);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    const auto file = _dir.path() / "shot.png";
    ASSERT_TRUE(host::saveScreenshot(file, 37, 20));

    const Image image = readPng(file);
    ASSERT_EQ(image.width, 37);
    ASSERT_EQ(image.height, 20);
    const std::vector<uint8_t> blue{0, 0, 255, 255}, red{255, 0, 0, 255};
    for (int y = 0; y < 20; ++y) {
        for (int x : {0, 18, 36})
            EXPECT_EQ(image.pixel(x, y), y < 10 ? blue : red) << "at " << x << ", " << y;
    }
    GLint alignment = 0;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4) << "the pack alignment is left as it was";
}

TEST_F(ScreenshotTest, EmptySurfaceIsRefused)
{
    EXPECT_FALSE(host::saveScreenshot(_dir.path() / "none.png", 0, 10));
    EXPECT_FALSE(std::filesystem::exists(_dir.path() / "none.png"));
}

TEST_F(ScreenshotTest, PixelsMustMatchTheSize)
{
    // Two by two pixels need 16 bytes; this is one short.
    EXPECT_FALSE(host::writePng(_dir.path() / "short.png", 2, 2, std::vector<uint8_t>(15)));
    EXPECT_FALSE(std::filesystem::exists(_dir.path() / "short.png"));
}

TEST_F(ScreenshotTest, MissingFolderFails)
{
    const auto file = _dir.path() / "no-such-folder" / "shot.png";
    // The four bytes fit one pixel, so the folder is the only reason to fail.
    EXPECT_FALSE(host::writePng(file, 1, 1, {1, 2, 3, 4}));
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(ScreenshotTest, FullDiskFailsAndLeavesNoFile)
{
    // A file size limit makes writes fail as a full disk would. The small
    // picture fails only as its last buffered bytes are flushed at the end,
    // the large one while the rows are written.
    signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again.
    rlimit limited = saved;
    limited.rlim_cur = 4096;

    // The raw sizes are 36 * 36 * 4 = 5184 and 64 * 64 * 4 = 16384 bytes, both over the limit of
    // 4096.
    for (int side : {36, 64}) {
        // Noise does not compress below the limit.
        std::vector<uint8_t> noise(static_cast<size_t>(side * side * 4));
        // A fixed seed gives the same noise on every run.
        std::mt19937 random(7);
        for (uint8_t& byte : noise)
            byte = static_cast<uint8_t>(random());
        const auto file = _dir.path() / ("noise" + std::to_string(side) + ".png");
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        const bool written = host::writePng(file, side, side, noise);
        // Lifted before the checks, as the limit holds for every file the process writes.
        setrlimit(RLIMIT_FSIZE, &saved);

        EXPECT_FALSE(written) << side;
        EXPECT_FALSE(std::filesystem::exists(file)) << side;
    }
    signal(SIGXFSZ, SIG_DFL);
}

TEST_F(ScreenshotTest, WrittenPixelsReadBack)
{
    // Three by two pixels make 24 bytes. Alpha values of 0, 4 and 128 show that partly and fully
    // transparent pixels keep their colours unchanged.
    const std::vector<uint8_t> pixels{10, 20, 30, 255, 40, 50, 60, 128, 70, 80, 90, 0,
                                      1,  2,  3,  4,   5,  6,  7,  8,   9,  10, 11, 12};
    const auto file = _dir.path() / "small.png";
    ASSERT_TRUE(host::writePng(file, 3, 2, pixels));
    const Image image = readPng(file);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.rgba, pixels);
}

} // namespace
