// A game scene with its top bar, its bottom bar and an open confirmation
// popup, drawn offscreen and read back.
#include <gtest/gtest.h>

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

};

} // namespace

TEST_F(BarsScreenshotTest, ThePopupShadesTheSceneAndItsBarsAndCoversTheMiddle)
{
    _director->setProjection(kiln::Director::PROJECTION_2D);
    kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
    Profile::create();
    Profile::getInstance()->GoldUnlocked = true;
    auto village = std::make_unique<VillageDefinition>(2, 1, "", "", 1, 0, 0, 0, std::vector<int>{},
                                                       std::vector<int>{}, 0, std::vector<ActionData>{},
                                                       std::vector<ActionData>{}, std::vector<int>{}, 1);
    village->GetRules()->GrantsExperience = true;

    GameSceneStandIn* scene = GameSceneStandIn::create(1, 2);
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
