// The first village's scene with its top bar, its bottom bar and a popup
// the player opens there, reached from the main menu, drawn offscreen and
// read back. The player's gold (a new player has none, and the gold counter
// shows only once there is some) comes from the notice board's ad.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "Profile/Profile.h"
#include "Almanac/Almanac.h"
#include "UI/BottomMenuBar.h"
#include "UI/TopBar.h"
#include "Village/VillageScene.h"
#include "game/support/PixelsOfNextFrame.h"
#include "game/village/NoticeBoardRoad.h"
#include "kiln/2d/Label.h"
#include "kiln/platform/ios/KLEAGLView.h"

namespace {

class BarsScreenshotTest : public gametest::NoticeBoardRoad {
protected:

    // Drawn: the node and every node above it visible.
    static bool shown(const kiln::Node* node)
    {
        for (; node; node = node->getParent())
            if (!node->isVisible())
                return false;
        return true;
    }

    // The first village as a new player reaches it, the notice board's
    // ad watched for its gold (so that the gold counter shows), its notices
    // gone by.
    VillageScene* reachTheVillage()
    {
        VillageScene* village = reachTheFirstVillage();
        if (!village || goldFromTheBoardsAd(village) <= 0)
            return nullptr;
        letNoticesPass();
        return village;
    }

    // The colours of the next frame at points of the scene (design points).
    std::vector<gametest::FramePixel> pixelsOfNextFrame(const std::vector<kiln::Vec2>& points)
    {
        std::vector<kiln::Vec2> inWindow;
        for (const kiln::Vec2& point : points)
            inWindow.push_back(toWindow(point));
        return gametest::pixelsOfNextFrame(controller_->getView()->getWindow(), inWindow, [this] { frame(1e-6); });
    }
};

} // namespace

TEST_F(BarsScreenshotTest, ThePopupShadesTheSceneAndItsBarsAndCoversTheMiddle)
{
    VillageScene* scene = reachTheVillage();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->GetTopBar(), nullptr);
    ASSERT_NE(scene->GetBottomMenuBar(), nullptr);
    ASSERT_EQ(scene->GetPopupCount(), 0) << noticeState(scene);

    // Before the popup: the village's ground at the left edge (which the
    // book leaves uncovered), the middle and the top bar's back button.
    const std::vector<kiln::Vec2> points{{20, 300}, {480, 320}, {33, 640 - 33}};
    const auto before = pixelsOfNextFrame(points);
    ASSERT_EQ(before.size(), 3u);
    EXPECT_NE(before[2], before[0]) << "the back button is drawn over the ground";

    // The bottom bar's book: the almanac opens over the village.
    BottomMenuBar* bar = scene->GetBottomMenuBar();
    ASSERT_NE(bar->GetAlmanacButton(), nullptr);
    ASSERT_TRUE(bar->GetAlmanacButton()->isVisible());
    tap(bar->GetAlmanacButton());
    runFor(1.0);
    MWPopup* popup = scene->GetTopPopup();
    auto* book = dynamic_cast<Almanac*>(popup);
    ASSERT_NE(book, nullptr) << "the book's button opens the almanac";
    ASSERT_EQ(popup->getParent(), scene->GetTopBar()->getParent()) << "popups and bars share the popup layer";
    ASSERT_GT(popup->getLocalZOrder(), scene->GetTopBar()->getLocalZOrder());

    const auto pixels = pixelsOfNextFrame(points);
    ASSERT_EQ(pixels.size(), 3u);
    for (int c = 0; c < 3; ++c)
        EXPECT_LT(pixels[0][c], before[0][c] - 20) << "the shade dims the ground beside the popup, channel " << c;
    EXPECT_NE(pixels[1], before[1]) << "the popup's window covers the middle";
    EXPECT_NE(pixels[1], pixels[0]);
    EXPECT_LT(pixels[2][1], before[2][1]) << "the back button sits under the shade, as its group is not lifted";
    tap(book->GetCloseButton());
    runFor(1.0);
    EXPECT_EQ(scene->GetPopupCount(), 0) << "its close closes it";
}

// The counters' numbers (gold, workers...) are brown: the plate behind them
// is drawn light enough to read them on.
TEST_F(BarsScreenshotTest, TheCountersNumbersStandOutFromTheirPlates)
{
    VillageScene* scene = reachTheVillage();
    ASSERT_NE(scene, nullptr);
    TopBar* top = scene->GetTopBar();
    ASSERT_NE(top, nullptr);
    int read = 0;
    for (kiln::Label* label : {top->GetCoinsLabel(), top->GetWorkersLabel()}) {
        ASSERT_NE(label, nullptr) << "a village has its gold and its free workers counters";
        if (!shown(label))
            continue;
        // Just left of the number, on its plate, at the number's height.
        const kiln::Vec2 beside =
            label->convertToWorldSpace(kiln::Vec2(-8, label->getContentSize().height / 2));
        const auto plate = pixelsOfNextFrame({beside});
        ASSERT_EQ(plate.size(), 1u);
        const kiln::Color3B text = label->getColor();
        EXPECT_GE(gametest::contrastOf(plate[0], {text.r, text.g, text.b, 255}), 3.0)
            << label->getString() << " on its plate";
        ++read;
    }
    EXPECT_EQ(read, 2) << "the player's gold and free workers are shown";
}

