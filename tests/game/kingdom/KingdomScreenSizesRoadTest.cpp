// The kingdom map on each screen the game is laid out for, read back from
// the drawn frames: the land fills the window to its edges, the name banner
// rests whole on the screen, a village's name is drawn over its houses and
// the caravan, every site's bubble opens whole on the screen, and the bottom
// bar's buttons stand beside the banner, none over it.
#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Kingdom/KingdomLabel.h"
#include "Kingdom/LandSpotLabel.h"
#include "game/support/KingdomRoad.h"
#include "game/support/PixelsOfNextFrame.h"

namespace kingdom_screen_sizes_road {

struct Screen {
    int width;
    int height;
};

class KingdomScreenSizesRoadTest : public gametest::KingdomRoad, public testing::WithParamInterface<Screen> {
protected:
    void SetUp() override
    {
        KingdomRoad::SetUp();
        launchScreen_ = kiln::Size(static_cast<float>(GetParam().width), static_cast<float>(GetParam().height));
    }

    // The pixels at design points in the next frame, drawn without moving
    // the clock.
    std::vector<gametest::FramePixel> read(const std::vector<kiln::Vec2>& points)
    {
        std::vector<kiln::Vec2> window;
        for (const kiln::Vec2& p : points)
            window.push_back(toWindow(p));
        return gametest::pixelsOfNextFrame(controller_->getView()->getWindow(), window, [this] { frame(1e-6); });
    }

    static kiln::Rect screenBox(kiln::Node* node)
    {
        const kiln::Size size = node->getContentSize();
        const kiln::Vec2 low = node->convertToWorldSpace(kiln::Vec2(0, 0));
        const kiln::Vec2 high = node->convertToWorldSpace(kiln::Vec2(size.width, size.height));
        return kiln::Rect(std::min(low.x, high.x), std::min(low.y, high.y), std::abs(high.x - low.x),
                          std::abs(high.y - low.y));
    }

    static kiln::Size win() { return kiln::Director::getInstance()->getWinSize(); }

    static bool inside(const kiln::Rect& box, float margin = 0)
    {
        return box.getMinX() >= -margin && box.getMinY() >= -margin && box.getMaxX() <= win().width + margin &&
               box.getMaxY() <= win().height + margin;
    }

    // Points in from the middle of each side of a bubble's box, past the
    // strip its arrow stands in (20 points).
    static std::vector<kiln::Vec2> sidesOf(const kiln::Rect& box)
    {
        return {{box.getMinX() + 28, box.getMidY()}, {box.getMaxX() - 28, box.getMidY()},
                {box.getMidX(), box.getMinY() + 28}, {box.getMidX(), box.getMaxY() - 28}};
    }

    // Whether hiding the node changes the frame at each point.
    std::vector<bool> drawnAt(kiln::Node* node, const std::vector<kiln::Vec2>& points)
    {
        const auto shown = read(points);
        node->setVisible(false);
        const auto hidden = read(points);
        node->setVisible(true);
        std::vector<bool> drawn;
        for (size_t i = 0; i < points.size() && i < shown.size() && i < hidden.size(); ++i)
            drawn.push_back(shown[i] != hidden[i]);
        return drawn;
    }
};

} // namespace kingdom_screen_sizes_road

using kingdom_screen_sizes_road::KingdomScreenSizesRoadTest;
using kingdom_screen_sizes_road::Screen;

TEST_P(KingdomScreenSizesRoadTest, TheMapFillsTheWindowAndItsBannerNamesAndBubblesStayWholeOnIt)
{
    ASSERT_NE(kingdomAfterTheFirstVillage(), nullptr);
    // The banner has risen and the map is still.
    runFor(2.0);
    const kiln::Size size = win();

    // The land reaches every edge of the window: no pixel of the window's
    // border is left unpainted (the clear colour is black).
    std::vector<kiln::Vec2> border;
    for (float x = 2; x < size.width; x += 40)
        border.insert(border.end(), {{x, 2}, {x, size.height - 2}});
    for (float y = 2; y < size.height; y += 40)
        border.insert(border.end(), {{2, y}, {size.width - 2, y}});
    const auto edge = read(border);
    ASSERT_EQ(edge.size(), border.size());
    for (size_t i = 0; i < border.size(); ++i)
        EXPECT_FALSE(edge[i][0] < 8 && edge[i][1] < 8 && edge[i][2] < 8)
            << "unpainted at " << border[i].x << ", " << border[i].y;

    // The name banner rests whole on the screen, drawn to each of its sides.
    KingdomLabel* banner = map()->getKingdomLabel();
    ASSERT_NE(banner, nullptr);
    const kiln::Rect bannerBox = screenBox(banner);
    EXPECT_TRUE(inside(bannerBox, 0.5f)) << "the banner at " << bannerBox.getMinX() << ", " << bannerBox.getMinY()
                                         << " to " << bannerBox.getMaxX() << ", " << bannerBox.getMaxY();
    const std::vector<bool> bannerDrawn = drawnAt(banner, {{bannerBox.getMidX(), bannerBox.getMinY() + 20},
                                                           {bannerBox.getMidX(), bannerBox.getMidY()}});
    for (bool drawn : bannerDrawn)
        EXPECT_TRUE(drawn) << "the banner is drawn from its bottom to its middle";

    // The first village's name stands on the screen and nothing of the map
    // is drawn over it: hiding the village, the caravan and the marks
    // changes none of its pixels.
    LandSpotLabel* label = map()->mmVillageLabels.at(1);
    const kiln::Rect labelBox = screenBox(label);
    EXPECT_TRUE(inside(labelBox)) << "the village's name is on the screen";
    std::vector<kiln::Vec2> onLabel;
    for (float x = labelBox.getMinX() + 6; x < labelBox.getMaxX() - 6; x += 6)
        for (float y = labelBox.getMinY() + 6; y < labelBox.getMaxY() - 6; y += 6)
            onLabel.emplace_back(x, y);
    const auto withAll = read(onLabel);
    std::vector<kiln::Node*> others = {map()->mmVillages.at(1), map()->mpSpotMarkLayer, map()->mpSpotTargetLayer,
                                       map()->mpLockLayer, map()->mpVillageIconLayer};
    if (map()->getCaravan())
        others.push_back(map()->getCaravan());
    for (kiln::Node* node : others)
        node->setVisible(false);
    const auto labelAlone = read(onLabel);
    for (kiln::Node* node : others)
        node->setVisible(true);
    ASSERT_EQ(withAll.size(), labelAlone.size());
    int covered = 0;
    for (size_t i = 0; i < withAll.size(); ++i)
        covered += withAll[i] != labelAlone[i] ? 1 : 0;
    EXPECT_EQ(covered, 0) << "points of the village's name drawn over, of " << withAll.size();

    // Every site the player can tap opens its bubble whole on the screen.
    for (int spotId : {2, 4}) {
        SCOPED_TRACE("site " + std::to_string(spotId));
        EntityBubble* bubble = tapTheSite(spotId);
        ASSERT_NE(bubble, nullptr);
        runFor(0.5);
        const kiln::Rect box = screenBox(bubble);
        EXPECT_TRUE(inside(box)) << "the bubble at " << box.getMinX() << ", " << box.getMinY() << " to "
                                 << box.getMaxX() << ", " << box.getMaxY();
        const std::vector<bool> drawn = drawnAt(bubble, sidesOf(box));
        for (size_t i = 0; i < drawn.size(); ++i)
            EXPECT_TRUE(drawn[i]) << "side " << i << " of the bubble is seen";
        tapTheGround();
    }

    // The bottom bar's buttons stand whole on the screen, each drawn at its
    // middle over whatever else the map shows there (the banner beside
    // them among it): the book and the share button always, the castle and
    // the shop where the bar shows them.
    BottomMenuBar* bar = kingdom()->GetBottomMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetAlmanacButton(), nullptr);
    ASSERT_NE(bar->GetShareButton(), nullptr);
    EXPECT_TRUE(bar->GetAlmanacButton()->isVisible());
    EXPECT_TRUE(bar->GetShareButton()->isVisible());
    const std::pair<const char*, kiln::Node*> buttons[] = {{"book", bar->GetAlmanacButton()},
                                                           {"share", bar->GetShareButton()},
                                                           {"castle", bar->GetCastleButton()},
                                                           {"shop", bar->GetStoreButton()}};
    for (const auto& [what, button] : buttons) {
        if (!button || !button->isVisible())
            continue;
        SCOPED_TRACE(what);
        const kiln::Rect box = screenBox(button);
        // A button that calls for a look (something new in the book) pulses
        // a tenth larger around its middle: its rest stands whole, its
        // swell may pass the edge by the half of a tenth.
        const float swell = BottomMenuBar::IsPulsating(button) ? 0.05f * box.size.width / button->getScale() : 0;
        EXPECT_TRUE(inside(box, swell)) << "the button at " << box.getMinX() << ", " << box.getMinY() << " to "
                                        << box.getMaxX() << ", " << box.getMaxY();
        // Beside the name banner, not over its tails.
        const float across = std::min(box.getMaxX(), bannerBox.getMaxX()) - std::max(box.getMinX(), bannerBox.getMinX());
        const float upright = std::min(box.getMaxY(), bannerBox.getMaxY()) - std::max(box.getMinY(), bannerBox.getMinY());
        EXPECT_FALSE(across > 0.5f && upright > 0.5f)
            << "the button at " << box.getMinX() << " to " << box.getMaxX() << " meets the banner at "
            << bannerBox.getMinX() << " to " << bannerBox.getMaxX() << " by " << across << " points";
        const std::vector<bool> drawn = drawnAt(button, {{box.getMidX(), box.getMidY()}});
        EXPECT_TRUE(!drawn.empty() && drawn[0]) << "the button is seen at its middle";
    }
}

namespace kingdom_screen_sizes_road {

std::string screenName(const testing::TestParamInfo<Screen>& info)
{
    return "At" + std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

} // namespace kingdom_screen_sizes_road

// The design size, the tall screen and the wide one.
INSTANTIATE_TEST_SUITE_P(Screens, KingdomScreenSizesRoadTest,
                         testing::Values(Screen{960, 640}, Screen{1024, 768}, Screen{1136, 640}),
                         kingdom_screen_sizes_road::screenName);
