// A game scene with its top bar, its bottom bar and an open confirmation
// popup, drawn offscreen and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "Data/VillageDefinition.h"
#include "Data/VillageRules.h"
#include "Profile/Profile.h"
#include "Stand-ins/GameSceneStandIn.h"
#include "UI/BottomMenuBar.h"
#include "UI/ConfirmationPopup.h"
#include "UI/TopBar.h"
#include "UI/TooltipsManager.h"
#include "game/foundation/GameSceneFixture.h"
#include "kiln/2d/Layer.h"
#include "kiln/2d/SpriteFrameCache.h"

namespace {

class BarsScreenshotTest : public gametest::GameSceneFixture {
protected:
    void TearDown() override
    {
        TooltipsManager::destroyInstance();
        gametest::GameSceneFixture::TearDown();
        kiln::SpriteFrameCache::destroyInstance();
    }

    // The GUI sheet, a profile with gold unlocked and a village for the bars.
    std::unique_ptr<VillageDefinition> prepare()
    {
        _director->setProjection(kiln::Director::PROJECTION_2D);
        kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
        Profile::create();
        Profile::getInstance()->GoldUnlocked = true;
        return std::make_unique<VillageDefinition>(2, 1, "", "", 1, 0, 0, 0, std::vector<int>{}, std::vector<int>{}, 0,
                                                   std::vector<ActionData>{}, std::vector<ActionData>{},
                                                   std::vector<int>{}, 1);
    }
};

} // namespace

TEST_F(BarsScreenshotTest, ThePopupShadesTheSceneAndItsBarsAndCoversTheMiddle)
{
    auto village = prepare();
    village->GetRules()->GrantsExperience = true;

    GameSceneStandIn* scene = GameSceneStandIn::create(2, 2);
    ASSERT_NE(scene, nullptr);
    kiln::Layer* ui = kiln::Layer::create();
    scene->addChild(ui, 10);
    TopBar* top = TopBar::create(scene, village.get(), 1);
    top->setPosition(0, 0);
    ui->addChild(top, 30);
    top->unscheduleUpdate();
    BottomMenuBar* bottom = BottomMenuBar::create(scene, village.get(), nullptr, 1);
    bottom->setPosition(0, 0);
    ui->addChild(bottom, 30);
    showScene(scene);

    // Before the popup: the scene's own ground between the bars.
    const auto before = pixelsOfNextFrame({{900, 300}, {480, 320}, {33, 640 - 33}});
    ASSERT_EQ(before.size(), 3u);
    EXPECT_NE(before[2], before[0]) << "the back button is drawn over the ground";

    ASSERT_TRUE(scene->TryToAddPopup(
        20, new ConfirmationPopupData("Leave?", "Leave the board now?", [] {}, [] {}, "Leave", true, "Stay"), false));
    advance(0.5);
    MWPopup* popup = scene->GetTopPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_GT(popup->getLocalZOrder(), ui->getLocalZOrder());

    const auto pixels = pixelsOfNextFrame({{900, 300}, {480, 320}, {33, 640 - 33}});
    ASSERT_EQ(pixels.size(), 3u);
    for (int c = 0; c < 3; ++c)
        EXPECT_LT(pixels[0][c], before[0][c] - 20) << "the shade dims the ground beside the popup, channel " << c;
    EXPECT_NE(pixels[1], before[1]) << "the popup's window covers the middle";
    EXPECT_NE(pixels[1], pixels[0]);
    EXPECT_LT(pixels[2][1], before[2][1]) << "the back button sits under the shade, as its group is not lifted";
}

namespace {

// The contrast of two colours as legibility guidelines measure it (1 to 21).
double contrast(const std::array<int, 3>& a, const std::array<int, 3>& b)
{
    auto luminance = [](const std::array<int, 3>& c) {
        double sum = 0;
        const double weights[] = {0.2126, 0.7152, 0.0722};
        for (size_t i = 0; i < 3; ++i) {
            const double v = c[i] / 255.0;
            sum += weights[i] * (v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
        }
        return sum;
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

// The counters' numbers (gold, workers...) are brown: the plate behind them
// is drawn light enough to read them on.
TEST_F(BarsScreenshotTest, TheCountersNumbersStandOutFromTheirPlates)
{
    auto village = prepare();
    GameSceneStandIn* scene = GameSceneStandIn::create(2, 2);
    ASSERT_NE(scene, nullptr);
    TopBar* top = TopBar::create(scene, village.get(), 1);
    scene->addChild(top, 30);
    top->unscheduleUpdate();
    showScene(scene);
    for (kiln::Label* label : {top->GetCoinsLabel(), top->GetWorkersLabel()}) {
        ASSERT_NE(label, nullptr);
        if (!label->isVisible() || !label->getParent() || !label->getParent()->isVisible())
            continue;
        // Just left of the number, on its plate, at the number's height.
        const kiln::Vec2 beside =
            label->convertToWorldSpace(kiln::Vec2(-8, label->getContentSize().height / 2));
        const auto plate = pixelsOfNextFrame({{static_cast<int>(beside.x), static_cast<int>(beside.y)}});
        ASSERT_EQ(plate.size(), 1u);
        const kiln::Color3B text = label->getColor();
        EXPECT_GE(contrast({plate[0][0], plate[0][1], plate[0][2]}, {text.r, text.g, text.b}), 3.0)
            << label->getString() << " on its plate";
    }
}
