// The design size chosen from the screen's aspect and the frame interval
// from the battery setting.
#include <gtest/gtest.h>

#include <string>

#include "App/AppDelegate.h"
#include "App/DesignResolution.h"

namespace {

TEST(DesignResolutionTest, ScreensGetTheirDesignSizeAndWarnings)
{
    struct Case {
        float w, h;
        float designW, designH;
        bool warning;
    };
    const Case cases[] = {
        {1024, 768, 1024, 768, false},  {2048, 1536, 1024, 768, false}, {2224, 1668, 1024, 768, false},
        {2732, 2048, 1025, 768, false}, {960, 640, 960, 640, false},    {480, 320, 960, 640, false},
        {1136, 640, 1136, 640, false},  {1334, 750, 1138, 640, true},   {2208, 1242, 1138, 640, false},
        {1280, 720, 1138, 640, false},  {2436, 1125, 1138, 640, true},  {1000, 800, 960, 768, true},
    };
    for (const Case& c : cases) {
        const DesignResolution design = DesignResolution::ForScreen(c.w, c.h);
        const std::string screen = std::to_string(int(c.w)) + "x" + std::to_string(int(c.h));
        EXPECT_EQ(design.width, c.designW) << screen;
        EXPECT_EQ(design.height, c.designH) << screen;
        EXPECT_EQ(design.outsideSupportedRange, c.warning) << screen;
    }
    EXPECT_NEAR(DesignResolution::ForScreen(1334, 750).screenAspect, 1.778667, 1e-5);
}

// A minimised window, or one not shown yet, has no height: no division by
// zero, the base size and the warning instead.
TEST(DesignResolutionTest, AScreenWithoutAreaKeepsTheBaseSize)
{
    for (const auto& [w, h] : {std::pair{960.f, 0.f}, std::pair{0.f, 0.f}, std::pair{0.f, 640.f}, std::pair{-5.f, 10.f}}) {
        const DesignResolution design = DesignResolution::ForScreen(w, h);
        EXPECT_EQ(design.width, 960) << w << "x" << h;
        EXPECT_EQ(design.height, 640) << w << "x" << h;
        EXPECT_TRUE(design.outsideSupportedRange);
        EXPECT_EQ(design.screenAspect, 0.0f);
    }
}

TEST(DesignResolutionTest, OnlyBatteryMode2HalvesTheFrameRate)
{
    EXPECT_DOUBLE_EQ(AppDelegate::FrameIntervalForBatteryMode(2), 1.0 / 30);
    for (int mode : {0, 1, 3, -1})
        EXPECT_DOUBLE_EQ(AppDelegate::FrameIntervalForBatteryMode(mode), 1.0 / 60) << mode;
}

} // namespace
