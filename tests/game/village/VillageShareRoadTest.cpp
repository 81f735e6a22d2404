// A picture of the village shared as the player shares it, started as
// marlwick2 starts it: in the second village the bottom bar's share button,
// the agreement to share pictures, the share popup and its Twitter button.
// The picture is the map in the share frame (the map where the screen shows
// it, the frame's badge and the kingdom's banner laid over it) without the
// popups, bars and marks; afterwards everything shows again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Host/ShareSheets.h"
#include "Social/PrepareSceneScreenshotFrame.h"
#include "Social/ShareCommand.h"
#include "Social/SharePopup.h"
#include "UI/BottomMenuBar.h"
#include "UI/ConfirmationPopup.h"
#include "UI/RibbonLabel.h"
#include "UI/ScrollLayer.h"
#include "UI/TopBar.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageScene.h"
#include "game/support/PicturePixels.h"
#include "game/support/PixelsOfNextFrame.h"
#include "game/support/SecondVillageRoad.h"
#include "game/support/SocialSimulations.h"
#include "kiln/platform/Image.h"
#include "kiln/platform/ios/FileUtilsApple.h"
#include "kiln/platform/ios/KLEAGLView.h"

namespace {

namespace fs = std::filesystem;
using Pixel = gametest::FramePixel;

class VillageShareRoadTest : public gametest::SecondVillageRoad {
protected:
    void SetUp() override
    {
        gametest::SecondVillageRoad::SetUp();
        gametest::forgetSocialServices(true);
    }
    void TearDown() override
    {
        ShareCommand::destroy();
        gametest::forgetSocialServices();
        gametest::SecondVillageRoad::TearDown();
    }

    std::vector<Pixel> screenPixels(const std::vector<kiln::Vec2>& points)
    {
        std::vector<kiln::Vec2> inWindow;
        for (const kiln::Vec2& point : points)
            inWindow.push_back(toWindow(point));
        return gametest::pixelsOfNextFrame(controller_->getView()->getWindow(), inWindow, [this] { frame(1e-6); });
    }

    static Pixel picturePixel(kiln::Image* image, float x, float y) { return gametest::picturePixel(image, x, y); }
    static bool near(const Pixel& a, const Pixel& b) { return gametest::nearPixel(a, b); }
};

TEST_F(VillageShareRoadTest, TheSharedPictureFramesTheMapWithoutTheInterfaceWhichShowsAgainAfterwards)
{
    VillageScene* village = reachTheSecondVillage();
    ASSERT_NE(village, nullptr);
    letNoticesPass();
    runFor(1.0);
    // A building with its ready mark.
    MapSlotDefinition* marked = nullptr;
    for (auto& [id, slot] : village->GetLayout().slots)
        if (slot->graphics && slot->GetCurrentEntityId() > 0) {
            marked = slot.get();
            break;
        }
    ASSERT_NE(marked, nullptr);
    village->ShowReadyMark(marked);
    kiln::Node* mark = marked->graphics->getChildByTag(VillageScene::kEntityIconTag);
    ASSERT_NE(mark, nullptr);
    ASSERT_TRUE(mark->isVisible());

    // The map as the screen shows it, where the share popup will stand and
    // around it.
    const kiln::Size win = kiln::Director::getInstance()->getWinSize();
    const std::vector<kiln::Vec2> mapPoints = {{win.width * 0.5f, win.height * 0.5f},
                                               {win.width * 0.5f - 60, win.height * 0.5f + 30},
                                               {win.width * 0.3f, win.height * 0.4f},
                                               {win.width * 0.7f, win.height * 0.6f},
                                               {win.width * 0.25f, win.height * 0.65f},
                                               {win.width * 0.75f, win.height * 0.35f}};
    const std::vector<Pixel> screen = screenPixels(mapPoints);
    ASSERT_EQ(screen.size(), mapPoints.size());

    // The share button, the agreement, the popup's Twitter button.
    BottomMenuBar* bar = village->GetBottomMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetShareButton(), nullptr) << "sharing is open in the second village";
    tap(bar->GetShareButton());
    runFor(0.6);
    if (auto* consent = dynamic_cast<ConfirmationPopup*>(village->FindPopup(44))) {
        tap(consent->GetConfirmButton());
        runFor(0.6);
    }
    auto* popup = dynamic_cast<SharePopup*>(village->FindPopup(SharePopup::kType));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetShareType(), 2);
    kiln::Node* twitter = nullptr;
    for (const auto& [button, target] : popup->GetServiceButtons())
        if (target == ShareCommand::kTwitter)
            twitter = button;
    ASSERT_NE(twitter, nullptr);
    ASSERT_TRUE(village->IsShadowOverlayVisible());
    const std::vector<kiln::Node*> barParts = village->GetTopBar()->GetVisibleParts();
    ASSERT_FALSE(barParts.empty());
    // The map in the frame: centred, moved sideways when it would not
    // cover the frame.
    kiln::Node* content = village->GetScrollLayer()->GetContent();
    const kiln::Vec2 mapOrigin = content->convertToWorldSpace(kiln::Vec2::ZERO);
    const kiln::Size mapSize(content->getContentSize().width * content->getScaleX(),
                             content->getContentSize().height * content->getScaleY());
    const kiln::Size frameSize = GetSceneScreenshotFrameSize();
    const kiln::Vec2 offset((frameSize.width - win.width) * 0.5f +
                                ScreenshotFrameShift(win.width, mapSize, mapOrigin),
                            (frameSize.height - win.height) * 0.5f);
    tap(twitter);
    runFor(0.5);

    // The service got the picture.
    const auto& shared = host::ShareSheets::shared().sharedPictures();
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0].file, "villageSceneScreenshot.jpg");
    const fs::path file = kiln::FileUtilsApple::fileLocations().documentsFolder() / "villageSceneScreenshot.jpg";
    ASSERT_TRUE(fs::exists(file));
    auto* image = new kiln::Image();
    ASSERT_TRUE(image->initWithImageFile(fs::absolute(file).string()));
    EXPECT_EQ(image->getWidth(), 1137);
    EXPECT_EQ(image->getHeight(), 768);

    // The map where the screen showed it, the popup and its shadow gone.
    int same = 0;
    for (size_t i = 0; i < mapPoints.size(); ++i) {
        const Pixel seen = picturePixel(image, mapPoints[i].x + offset.x, mapPoints[i].y + offset.y);
        same += near(seen, screen[i]) ? 1 : 0;
    }
    EXPECT_GE(same, static_cast<int>(mapPoints.size()) - 1) << "a walker may pass one point";
    // The level badge: a gold star at the top of the frame.
    int gold = 0;
    for (float dx = -12; dx <= 12; dx += 2)
        for (float dy = -12; dy <= 12; dy += 2) {
            const Pixel p = picturePixel(image, frameSize.width * 0.5f + dx, frameSize.height - 120 + dy);
            gold += p[0] > 200 && p[1] > 140 && p[2] < 150 ? 1 : 0;
        }
    EXPECT_GT(gold, 10) << "the level star";
    // The kingdom's banner across the top: red cloth and the name in white.
    const gametest::BannerPixels banner = gametest::bannerPixels(image, frameSize.width, frameSize.height);
    EXPECT_GT(banner.red, 40) << "the banner";
    EXPECT_GT(banner.white, 5) << "the kingdom's name on it";
    image->release();

    // Everything shows again: the popup (now the result's message over it),
    // its shadow, the bars, the map's icons and the ready mark; the banner
    // is gone.
    EXPECT_NE(village->FindPopup(SharePopup::kType), nullptr);
    auto* message = dynamic_cast<ConfirmationPopup*>(village->FindPopup(20));
    ASSERT_NE(message, nullptr) << "the share's result";
    EXPECT_TRUE(village->FindPopup(SharePopup::kType)->isVisible());
    EXPECT_TRUE(village->IsShadowOverlayVisible());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(village->GetMapIconMenu()->isVisible());
    for (kiln::Node* part : barParts)
        EXPECT_TRUE(part->isVisible());
    EXPECT_TRUE(mark->isVisible());
    runFor(1.0);
    for (kiln::Node* child : village->getChildren())
        EXPECT_EQ(dynamic_cast<RibbonLabel*>(child), nullptr) << "the banner's label leaves with it";
    tap(message->GetConfirmButton());
    runFor(0.6);
    EXPECT_EQ(village->FindPopup(SharePopup::kType), nullptr) << "a share that went out closes the popup";
}

} // namespace


