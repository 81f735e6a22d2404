// A picture of the kingdom shared as the player shares it, started as
// marlwick2 starts it (the first launch's age gate met by an adult): the
// first village finished by touches and left by its caravan for the map,
// an hour on its tax due, the bottom bar's share button, the
// agreement to share pictures, the share popup and its Twitter button. The
// picture is the map in the share frame (the frame's badge and the kingdom's
// banner laid over it) without the bars, the name banner, the popups and the
// map's marks; afterwards everything shows again as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Host/ShareSheets.h"
#include "Kingdom/KingdomLabel.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/LandLayer.h"
#include "Kingdom/LandVillage.h"
#include "Social/PrepareSceneScreenshotFrame.h"
#include "Social/ShareCommand.h"
#include "Social/SharePopup.h"
#include "Host/WallClock.h"
#include "UI/BottomMenuBar.h"
#include "UI/ConfirmationPopup.h"
#include "UI/MWButton.h"
#include "UI/RibbonLabel.h"
#include "UI/TopBar.h"
#include "Tutorial/FingerPointer.h"
#include "game/support/KingdomRoad.h"
#include "game/support/PicturePixels.h"
#include "game/support/PixelsOfNextFrame.h"
#include "game/support/SocialSimulations.h"
#include "kiln/2d/Sprite.h"
#include "kiln/platform/Image.h"
#include "kiln/platform/ios/FileUtilsApple.h"
#include "kiln/platform/ios/KLEAGLView.h"

namespace {

namespace fs = std::filesystem;
using Pixel = gametest::FramePixel;

class KingdomShareRoadTest : public gametest::KingdomMapRoad {
protected:
    void SetUp() override
    {
        gametest::KingdomMapRoad::SetUp();
        gametest::forgetSocialServices(true);
    }
    void TearDown() override
    {
        ShareCommand::destroy();
        gametest::forgetSocialServices();
        gametest::KingdomMapRoad::TearDown();
    }

    // The first village finished by touches and left by its caravan for
    // the map, on the road of a player who met the first launch's age gate
    // (what the settings keep of it is kept for the test).
    KingdomScene* continueToTheKingdomWithTheFirstVillageFinished()
    {
        VillageScene* village = backInTheFinishedFirstVillage();
        if (!village)
            return nullptr;
        coppaModeAtTheMenu_ = Settings::getInstance()->meCoppaMode;
        mScene = leaveByTheCaravan(village);
        return mScene;
    }

    // Where the screen shows a point of the map.
    kiln::Vec2 mapOnScreen(const kiln::Vec2& mapPoint) const
    {
        return map()->getMapNode()->convertToWorldSpace(mapPoint);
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

    // A point of the node, as parts of its size from its lower left.
    static kiln::Vec2 pointOf(kiln::Node* node, float x, float y)
    {
        const kiln::Size size = node->getContentSize();
        return node->convertToWorldSpace(kiln::Vec2(size.width * x, size.height * y));
    }

    KingdomScene* mScene = nullptr;
    int coppaModeAtTheMenu_ = -1;
};

} // namespace

TEST_F(KingdomShareRoadTest, TheSharedPictureIsTheMapWithoutTheInterfaceWhichShowsAgainAfterwards)
{
    // An adult player (the first launch's age gate was met, and the
    // settings keep it) whose first village is finished: its tax falls due
    // on the map.
    KingdomScene* kingdom = continueToTheKingdomWithTheFirstVillageFinished();
    ASSERT_NE(kingdom, nullptr) << "Continue leads onto the kingdom map";
    ASSERT_EQ(coppaModeAtTheMenu_, 1) << "the age gate was met";
    if (gametest::dialogLineWaiting())
        tapAwayDialogLines();
    letNoticesPass();
    runFor(1.0);
    for (int i = 0; i < 20 && kingdom->GetTopPopup(); ++i) {
        EXPECT_TRUE(closeTheTopPopup(kingdom));
        runFor(0.5);
    }
    // The herald's line on the finished village brings the next site's
    // teaser; the player reads it and taps the open map to put it away.
    const kiln::Size screen = kiln::Director::getInstance()->getWinSize();
    for (int i = 0; i < 3 && map()->isSpoilerBubbleVisible(); ++i) {
        tapAt(kiln::Vec2(screen.width * 0.15f, screen.height * 0.5f));
        runFor(1.0);
    }
    ASSERT_FALSE(map()->isSpoilerBubbleVisible());
    LandVillage* village = map()->mmVillages.at(1);
    const kiln::Vec2 villageAt = mapOnScreen(village->getPosition()) + kiln::Vec2(0, 40);

    // The map as the screen shows it without the mark, the name banner and
    // the bottom bar (they stand over the map).
    KingdomLabel* nameBanner = map()->getKingdomLabel();
    BottomMenuBar* bar = kingdom->GetBottomMenuBar();
    ASSERT_NE(nameBanner, nullptr);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(nameBanner->isVisible());
    ASSERT_TRUE(bar->isVisible());
    ASSERT_NE(bar->GetShareButton(), nullptr) << "sharing is open on the map";
    const kiln::Size win = kiln::Director::getInstance()->getWinSize();
    const std::vector<kiln::Vec2> mapPoints = {{win.width * 0.5f, win.height * 0.5f},
                                               {win.width * 0.3f, win.height * 0.4f},
                                               {win.width * 0.7f, win.height * 0.6f},
                                               {win.width * 0.25f, win.height * 0.65f}};
    const std::vector<kiln::Vec2> interfacePoints = {
        // The name banner away from the frame's coat of arms, which the
        // picture lays over the bottom's middle.
        pointOf(nameBanner, 0.15f, 0.5f), pointOf(bar->GetShareButton(), 0.5f, 0.5f)};
    std::vector<kiln::Vec2> points = mapPoints;
    points.insert(points.end(), interfacePoints.begin(), interfacePoints.end());
    points.push_back(villageAt);
    // The tutorial's finger points at the village: it is a lesson's, not
    // the kingdom's, and stays out of the picture.
    std::vector<kiln::Node*> fingers;
    std::function<void(kiln::Node*)> findFingers = [&](kiln::Node* node) {
        if (dynamic_cast<FingerPointer*>(node) && node->isVisible())
            fingers.push_back(node);
        for (kiln::Node* child : node->getChildren())
            findFingers(child);
    };
    findFingers(kingdom);
    ASSERT_FALSE(fingers.empty()) << "the lesson's finger at the village";
    // Points over each finger's hand, where the hand differs from the map.
    std::vector<kiln::Vec2> fingerPoints;
    for (kiln::Node* finger : fingers) {
        kiln::Sprite* hand = static_cast<FingerPointer*>(finger)->GetHand();
        ASSERT_NE(hand, nullptr) << "the finger's picture";
        for (float x = 0.1f; x < 1.0f; x += 0.2f)
            for (float y = 0.1f; y < 1.0f; y += 0.2f)
                fingerPoints.push_back(pointOf(hand, x, y));
    }
    const std::vector<Pixel> fingerShown = screenPixels(fingerPoints);
    nameBanner->setVisible(false);
    bar->setVisible(false);
    for (kiln::Node* finger : fingers)
        finger->setVisible(false);
    const std::vector<Pixel> bare = screenPixels(points);
    const std::vector<Pixel> fingerBare = screenPixels(fingerPoints);
    nameBanner->setVisible(true);
    bar->setVisible(true);
    for (kiln::Node* finger : fingers)
        finger->setVisible(true);
    ASSERT_EQ(fingerShown.size(), fingerPoints.size());
    ASSERT_EQ(fingerBare.size(), fingerPoints.size());
    std::vector<size_t> onTheHand;
    for (size_t i = 0; i < fingerPoints.size(); ++i)
        if (!near(fingerShown[i], fingerBare[i]))
            onTheHand.push_back(i);
    ASSERT_GE(onTheHand.size(), 3u) << "the hand shows on screen";
    ASSERT_EQ(bare.size(), points.size());

    // An hour on, the village's tax falls due: its mark shows over the
    // village.
    host::WallClock::advance(3600 + 5);
    runFor(1.0);
    ASSERT_TRUE(village->isExclamationVisible());
    // The banner waves: its ends come and go. A moment within one wave when
    // it covers its point.
    const size_t bannerPoint = mapPoints.size();
    std::vector<Pixel> shown = screenPixels(points);
    for (int i = 0; i < 60 && shown.size() == points.size() && near(bare[bannerPoint], shown[bannerPoint]); ++i) {
        runFor(1.0 / 60);
        shown = screenPixels(points);
    }
    ASSERT_EQ(shown.size(), points.size());
    for (size_t i = mapPoints.size(); i < points.size(); ++i)
        ASSERT_FALSE(near(bare[i], shown[i])) << "the interface and the mark show on screen at point " << i;
    const bool pulsating = map()->isCaravanPulsating();

    // The share button, the agreement, the popup's Twitter button.
    tap(bar->GetShareButton());
    runFor(0.6);
    if (auto* consent = dynamic_cast<ConfirmationPopup*>(kingdom->FindPopup(44))) {
        tap(consent->GetConfirmButton());
        runFor(0.6);
    }
    auto* popup = dynamic_cast<SharePopup*>(kingdom->FindPopup(SharePopup::kType));
    ASSERT_NE(popup, nullptr);
    kiln::Node* twitter = nullptr;
    for (const auto& [button, target] : popup->GetServiceButtons())
        if (target == ShareCommand::kTwitter)
            twitter = button;
    ASSERT_NE(twitter, nullptr);
    ASSERT_TRUE(kingdom->IsShadowOverlayVisible());
    const std::vector<kiln::Node*> barParts = kingdom->GetTopBar()->GetVisibleParts();
    ASSERT_FALSE(barParts.empty());
    const kiln::Size frameSize = GetSceneScreenshotFrameSize();
    kiln::Node* land = map()->getMapNode();
    const kiln::Vec2 landOrigin = land->convertToWorldSpace(kiln::Vec2::ZERO);
    const kiln::Size landSize(land->getContentSize().width * land->getScaleX(),
                              land->getContentSize().height * land->getScaleY());
    const kiln::Vec2 offset((frameSize.width - win.width) * 0.5f + ScreenshotFrameShift(win.width, landSize, landOrigin),
                            (frameSize.height - win.height) * 0.5f);
    tap(twitter);
    runFor(0.5);

    // The service got the picture.
    const auto& shared = host::ShareSheets::shared().sharedPictures();
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0].file, "kingdomSceneScreenshot.jpg");
    const fs::path file = kiln::FileUtilsApple::fileLocations().documentsFolder() / "kingdomSceneScreenshot.jpg";
    ASSERT_TRUE(fs::exists(file));
    auto* image = new kiln::Image();
    ASSERT_TRUE(image->initWithImageFile(fs::absolute(file).string()));
    EXPECT_EQ(image->getWidth(), 1137);
    EXPECT_EQ(image->getHeight(), 768);

    // The bare map where the screen showed it: no popup, shadow, bars, name
    // banner or mark.
    for (size_t i = 0; i < points.size(); ++i) {
        const Pixel seen = picturePixel(image, points[i].x + offset.x, points[i].y + offset.y);
        EXPECT_TRUE(near(seen, bare[i])) << "point " << i << " at " << points[i].x << "," << points[i].y << ": "
                                         << int(seen[0]) << "," << int(seen[1]) << "," << int(seen[2]) << " for "
                                         << int(bare[i][0]) << "," << int(bare[i][1]) << "," << int(bare[i][2]);
    }
    // No hand over the village: the picture shows the map under it.
    int handShown = 0;
    for (size_t i : onTheHand) {
        const Pixel seen = picturePixel(image, fingerPoints[i].x + offset.x, fingerPoints[i].y + offset.y);
        handShown += near(seen, fingerBare[i]) ? 0 : 1;
    }
    EXPECT_LE(handShown, 1) << "the tutorial's finger is in the picture (" << handShown << " of " << onTheHand.size()
                            << " points of its hand)";
    // The land reaches every edge of the frame: no black band where the
    // map would end (it did on the right, 177 points of it).
    for (float y : {20.0f, frameSize.height * 0.5f, frameSize.height - 20})
        for (float x : {3.0f, frameSize.width - 3}) {
            const Pixel edge = picturePixel(image, x, y);
            EXPECT_GT(int(edge[0]) + int(edge[1]) + int(edge[2]), 60)
                << "the frame's edge at " << x << "," << y << " is black";
        }
    // The kingdom's banner across the top: red cloth and the name in white.
    const gametest::BannerPixels banner = gametest::bannerPixels(image, frameSize.width, frameSize.height);
    EXPECT_GT(banner.red, 40) << "the banner";
    EXPECT_GT(banner.white, 5) << "the kingdom's name on it";
    image->release();

    // Everything shows again: the popup (the result's message over it), its
    // shadow, the bars, the name banner, the mark and the caravan's pulse;
    // the picture's banner is gone.
    auto* message = dynamic_cast<ConfirmationPopup*>(kingdom->FindPopup(20));
    ASSERT_NE(message, nullptr) << "the share's result";
    ASSERT_NE(kingdom->FindPopup(SharePopup::kType), nullptr);
    EXPECT_TRUE(kingdom->FindPopup(SharePopup::kType)->isVisible());
    EXPECT_TRUE(kingdom->IsShadowOverlayVisible());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(nameBanner->isVisible());
    for (kiln::Node* part : barParts)
        EXPECT_TRUE(part->isVisible());
    EXPECT_TRUE(village->isExclamationVisible());
    EXPECT_EQ(map()->isCaravanPulsating(), pulsating);
    runFor(1.0);
    for (kiln::Node* child : kingdom->getChildren())
        EXPECT_EQ(dynamic_cast<RibbonLabel*>(child), nullptr) << "the banner's label leaves with it";
    tap(message->GetConfirmButton());
    runFor(0.6);
    EXPECT_EQ(kingdom->FindPopup(SharePopup::kType), nullptr) << "a share that went out closes the popup";
}
