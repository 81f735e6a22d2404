// Sharing a picture of the scene to each service through the share command:
// the screenshot file, what each service was handed (file, caption key,
// type), each outcome reported, and the analytics of a share that went out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/support/Analytics.h"
#include "App/Loading.h"
#include "Audio/AudioManager.h"
#include "Host/FileLocations.h"
#include "Settings/Settings.h"
#include "Social/SharePopup.h"
#include "Social/SharePopupData.h"
#include "UI/ConfirmationPopup.h"
#include "Social/PrepareSceneScreenshotFrame.h"
#include "Social/ShareCommand.h"
#include "Social/ShareServices.h"
#include "game/foundation/GameSceneFixture.h"
#include "game/support/ShowsText.h"
#include "game/support/SocialSimulations.h"
#include "kiln/platform/ios/FileUtilsApple.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;

// A scene that renders its screenshot as the village scene does: a file of
// the Documents folder, by name (empty: a scene without one).
class ScreenshotScene : public TestScene {
public:
    // The scene is autoreleased, so the caller doesn't own it and has to show it at once, as
    // share() and SharePopupTest do. A pointer kept to it is good only while the scene is being
    // shown.
    static ScreenshotScene* create(std::string file)
    {
        auto* scene = new ScreenshotScene(std::move(file));
        scene->init();
        scene->autorelease();
        scene->RegisterEventTypes();
        return scene;
    }
    std::string PrepareSceneScreenshot() override
    {
        // The temporary stream is destroyed at the end of this statement, so the file is written
        // and closed before its name is returned. The four letters are no real picture, which is
        // enough because the tests look only at names and existence. Each call writes the file
        // anew, even after an Instagram share has moved the last one away.
        if (!file_.empty())
            std::ofstream(kiln::FileUtilsApple::fileLocations().documentsFolder() / file_) << "jpeg";
        return file_;
    }
    // The game's own popups, as a village makes them.
    bool CanCreatePopupType(MWPopupType type) const override { return MWScene::CanCreatePopupType(type); }

protected:
    // Goes together with CanCreatePopupType above: one allows a type and the other builds it.
    // Naming MWScene explicitly passes over TestScene's own handling, so the casts to SharePopup
    // and ConfirmationPopup in the tests below meet real popups.
    MWPopup* CreatePopup(MWPopupType type, PopupData* data) override { return MWScene::CreatePopup(type, data); }

private:
    explicit ScreenshotScene(std::string file) : TestScene(2), file_(std::move(file)) {}
    std::string file_;
};

// Only builds the path, in the same folder PrepareSceneScreenshot() writes to. Nothing is created
// or checked.
fs::path documentsFile(const std::string& name)
{
    return kiln::FileUtilsApple::fileLocations().documentsFolder() / name;
}

class SharingTest : public GameSceneFixture {
protected:
    void SetUp() override
    {
        GameSceneFixture::SetUp();
        forgetSocialServices(true);
        // A file left by an earlier test would make the checks for existing or moved files
        // meaningless. Removing one that isn't there is no error for fs::remove.
        fs::remove(documentsFile("villageSceneScreenshot.jpg"));
        fs::remove(documentsFile("villageSceneScreenshot.jpg.igo"));
    }
    void TearDown() override
    {
        // The command keeps its last request after a share has been answered, so it is destroyed
        // here to keep one test's target out of the next.
        ShareCommand::destroy();
        forgetSocialServices();
        GameSceneFixture::TearDown();
    }

    // Shares from a village scene; what the caller heard (-1: nothing).
    int share(int target, const std::string& file = "villageSceneScreenshot.jpg")
    {
        showScene(ScreenshotScene::create(file));
        // Three values rather than a bool, so a callback that never ran (-1) can't pass for a
        // share that failed (0).
        int heard = -1;
        // The callback refers to the local variable above, so the answer has to come during this
        // call or the one frame after it.
        ShareCommand::Share(2, target, [&heard](bool ok) { heard = ok ? 1 : 0; }, false);
        frame();
        return heard;
    }
};

TEST_F(SharingTest, EachTargetReportsItsOutcome)
{
    using Dialog = host::FacebookSimulation::Dialog;
    struct Case {
        const char* name;
        int target;
        std::function<void()> configure;
        int heard;
    };
    // These references are taken once and used after each reset in the loop, so
    // forgetSocialServices() has to reset the shared objects in place and not replace them.
    auto& sheets = host::ShareSheets::shared();
    auto& facebook = host::FacebookSimulation::shared();
    // Each row changes only what sets it apart from the state after a reset. The rows with an
    // empty configure therefore also show the defaults: Twitter and Instagram send, while Android
    // answers false whatever is set up.
    const Case cases[] = {
        {"twitter sent", ShareCommand::kTwitter, [] {}, 1},
        {"twitter cancelled", ShareCommand::kTwitter, [&] { sheets.setTwitterSends(false); }, 0},
        {"no twitter sheet", ShareCommand::kTwitter, [&] { sheets.setTwitterSheetAvailable(false); }, 0},
        {"instagram sent", ShareCommand::kInstagram, [] {}, 1},
        {"instagram dismissed", ShareCommand::kInstagram, [&] { sheets.setInstagramSends(false); }, 0},
        {"no instagram", ShareCommand::kInstagram, [&] { sheets.setInstagramInstalled(false); }, 0},
        {"facebook app", ShareCommand::kFacebook, [&] { facebook.setToken(true); }, 1},
        {"facebook app, log-in cancelled", ShareCommand::kFacebook,
         [&] { facebook.setLogIn(host::FacebookSimulation::LogIn::cancelled); }, 0},
        {"facebook dialog cancelled", ShareCommand::kFacebook,
         [&] {
             // The token takes the log-in out of the way, so the cancelled dialog is the only
             // thing that can make this row fail.
             facebook.setToken(true);
             facebook.setShareDialog(Dialog::cancelled);
         },
         0},
        {"facebook sheet", ShareCommand::kFacebook, [&] { facebook.setAppInstalled(false); }, 1},
        {"no facebook sheet", ShareCommand::kFacebook,
         [&] {
             // A missing app alone still succeeds through the sheet, as the row before shows. Both
             // have to be gone for the share to fail.
             facebook.setAppInstalled(false);
             facebook.setShareSheetAvailable(false);
         },
         0},
        {"android", ShareCommand::kAndroid, [] {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset comes before configure(). Otherwise a refusal set for one row would carry over
        // to the next, and the pictures counted below would add up across rows.
        forgetSocialServices(true);
        fs::remove(documentsFile("villageSceneScreenshot.jpg.igo"));
        c.configure();
        EXPECT_EQ(share(c.target), c.heard);
        // Summed over both simulations, so a picture handed to the wrong service, or to two of
        // them, is caught as well.
        const size_t kept = sheets.sharedPictures().size() + facebook.sharedPictures().size();
        EXPECT_EQ(kept, c.heard == 1 ? 1u : 0u);
    }
}

TEST_F(SharingTest, WhatEachServiceIsHandedAndTheAnalyticsOfAShare)
{
    gametest::openAnalytics();
    ASSERT_EQ(share(ShareCommand::kTwitter), 1);
    // Read only before the next share, which adds to this list. The services are not reset in
    // between, so the Instagram picture is found at index 1.
    const auto& twitter = host::ShareSheets::shared().sharedPictures().at(0);
    EXPECT_EQ(twitter.file, "villageSceneScreenshot.jpg");
    EXPECT_EQ(twitter.textKey, "villageSceneScreenshot.jpg") << "the caption's key is the picture's name";
    EXPECT_TRUE(fs::exists(twitter.kept)) << "kept among the player's shared pictures";
    // One share writes two lines, one with the village ID and one with the target. The counts 2, 1
    // and 1 together leave no room for a third.
    EXPECT_EQ(gametest::analyticsLines("Log Village shared").size(), 2u);
    EXPECT_EQ(gametest::analyticsLines("Log Village shared Village ID=-1").size(), 1u);
    EXPECT_EQ(gametest::analyticsLines("Log Village shared Target=Twitter").size(), 1u);
    gametest::closeAnalytics();

    // Instagram takes the picture under its own name, with the caption of
    // the name's ".jpg" form.
    ASSERT_EQ(share(ShareCommand::kInstagram), 1);
    const auto& instagram = host::ShareSheets::shared().sharedPictures().at(1);
    EXPECT_EQ(instagram.file, "villageSceneScreenshot.jpg.igo");
    EXPECT_EQ(instagram.textKey, "villageSceneScreenshot.jpg");
    EXPECT_EQ(instagram.type, "com.instagram.exclusivegram");
    EXPECT_TRUE(fs::exists(documentsFile("villageSceneScreenshot.jpg.igo")));
    EXPECT_FALSE(fs::exists(documentsFile("villageSceneScreenshot.jpg"))) << "moved, not copied";
}

TEST_F(SharingTest, APictureInstagramCannotTakeOrAMissingScreenshotAnswersFalseAtOnce)
{
    std::ofstream(documentsFile("a.gif")) << "gif";
    // Starts as true, so finding false below proves that the callback ran. No frame passes in
    // between, so the answer must come from within shareImage() itself.
    bool heard = true;
    testing::internal::CaptureStdout();
    InstagramManager::getInstance()->shareImage("a.gif", [&](bool ok) { heard = ok; });
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "Instagram sharing doesn't support any other files than .jpg and .png!"),
              std::string::npos);
    EXPECT_FALSE(heard);
    EXPECT_TRUE(fs::exists(documentsFile("a.gif"))) << "the file keeps its name";

    // A scene without a screenshot (a board): false at once, the request kept.
    EXPECT_EQ(share(ShareCommand::kTwitter, ""), 0);
    EXPECT_EQ(ShareCommand::getInstance()->GetTarget(), ShareCommand::kTwitter);
    // Covers both halves of the test, since nothing is reset between them: neither the refused
    // file nor the missing screenshot reached a share sheet.
    EXPECT_TRUE(host::ShareSheets::shared().calls().empty());
}

// The scene is centred in the 1137-point frame; where its map would leave a
// strip of the frame bare, the picture moves sideways by just that much.
TEST(ScreenshotFrameTest, TheMapIsShiftedOnlyAsFarAsItFallsShortOfTheFrame)
{
    struct Case {
        const char* what;
        float screenWidth;
        float mapOriginX;
        float mapWidth;
        float shift;
    };
    // On a 1024-point screen the centred frame overhangs by (1137 - 1024) / 2 = 56.5 on each side
    // and spans -56.5 to 1080.5. A map from -56.5 with width 1117 ends at 1060.5, 20 short on the
    // right, so the shift is 20. One starting at -36.5 is 20 short on the left, so the shift is
    // -20. On a 1200-point screen the frame spans 31.5 to 1168.5, inside the map, and nothing
    // moves.
    const Case cases[] = {
        {"a map reaching the frame's edges", 1024, -56.5f, 1137, 0},
        {"a map wider than the frame", 1024, -300, 1800, 0},
        {"20 points short on the right", 1024, -56.5f, 1117, 20},
        {"20 points short on the left", 1024, -36.5f, 1137, -20},
        {"a screen wider than the frame", 1200, 0, 1200, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ScreenshotFrameShift(c.screenWidth, kiln::Size(c.mapWidth, 768), kiln::Vec2(c.mapOriginX, 0)),
                        c.shift)
            << c.what;
}

} // namespace
} // namespace gametest

namespace gametest {
namespace {

class SharePopupTest : public SharingTest {
protected:
    void SetUp() override
    {
        SharingTest::SetUp();
        Loading::LoadGlobalAtlases();
        AudioManager::create();
        // With the agreement already given, open() gets the share popup directly. The last test
        // switches this off again to meet the question first.
        Settings::getInstance()->mbPictureShareEnabled = true;
        scene_ = ScreenshotScene::create("villageSceneScreenshot.jpg");
        showScene(scene_);
    }

    // Returns null if the scene shows no share popup after half a second, so callers assert on the
    // result.
    SharePopup* open()
    {
        scene_->TryToAddPopup(SharePopup::kType, new SharePopupData(2), false);
        advance(0.5);
        return dynamic_cast<SharePopup*>(scene_->FindPopup(SharePopup::kType));
    }

    ScreenshotScene* scene_ = nullptr;
};

// The services in one centred row; Instagram only when its app is there.
TEST_F(SharePopupTest, OffersTheServicesInACentredRow)
{
    for (bool instagram : {true, false}) {
        SCOPED_TRACE(instagram);
        // Set before the popup opens, and the popup is closed at the end of each round, so the
        // second round gets a new one built without Instagram.
        host::ShareSheets::shared().setInstagramInstalled(instagram);
        SharePopup* popup = open();
        ASSERT_NE(popup, nullptr);
        const auto& buttons = popup->GetServiceButtons();
        ASSERT_EQ(buttons.size(), instagram ? 3u : 2u);
        // Facebook and Twitter keep places 0 and 1 with or without Instagram, which the next test
        // relies on when it presses button 1.
        EXPECT_EQ(buttons[0].second, ShareCommand::kFacebook);
        EXPECT_EQ(buttons[1].second, ShareCommand::kTwitter);
        EXPECT_FLOAT_EQ(popup->getContentSize().width, 440) << "a short title";
        const float w = buttons[0].first->getContentSize().width;
        // Button widths plus a gap of 32 between neighbours. With buttons 80 wide, three make 3 *
        // 80 + 2 * 32 = 304, so the row runs from 68 to 372 in the 440-wide popup; two make 192
        // and run from 124 to 316.
        const float row = buttons.size() * w + (buttons.size() - 1) * 32;
        EXPECT_FLOAT_EQ(buttons[0].first->getPositionX(), (440 - row) / 2);
        EXPECT_FLOAT_EQ(buttons.back().first->getPositionX() + w, (440 + row) / 2);
        scene_->ClosePopup(SharePopup::kType);
        advance(0.5);
    }
}

// A share that went out says so and closes the share popup; one that failed
// says so and leaves it open for another try.
TEST_F(SharePopupTest, TheResultMessageFollowsTheShare)
{
    // The failing share has to come first. It leaves the share popup open, and the second round
    // takes that same popup for its retry instead of opening another.
    for (bool sends : {false, true}) {
        SCOPED_TRACE(sends);
        host::ShareSheets::shared().setTwitterSends(sends);
        SharePopup* popup = scene_->FindPopup(SharePopup::kType) ? dynamic_cast<SharePopup*>(scene_->FindPopup(42))
                                                                 : open();
        ASSERT_NE(popup, nullptr);
        popup->GetServiceButtons()[1].first->activate();
        advance(0.5);
        auto* message = dynamic_cast<ConfirmationPopup*>(scene_->FindPopup(20));
        ASSERT_NE(message, nullptr);
        EXPECT_TRUE(showsText(message, MWScene::GetText(sends ? "share_success_h" : "share_failed_h")));
        tap(message->GetConfirmButton());
        advance(0.5);
        EXPECT_EQ(scene_->FindPopup(20), nullptr);
        // Confirming the message removes it in both rounds, but the share popup goes only after a
        // share that was sent.
        EXPECT_EQ(scene_->FindPopup(SharePopup::kType) != nullptr, !sends);
    }
}

// Sharing pictures needs the player's agreement first; agreeing opens the
// share popup and is remembered.
TEST_F(SharePopupTest, TheFirstShareAsksForTheAgreement)
{
    Settings::getInstance()->mbPictureShareEnabled = false;
    scene_->TryToAddPopup(SharePopup::kType, new SharePopupData(2), false);
    advance(0.5);
    // The same request that open() makes is answered here with a ConfirmationPopup on top. The
    // result message is of that class too, so the type, 44 here and 20 there, tells them apart.
    auto* consent = dynamic_cast<ConfirmationPopup*>(scene_->GetTopPopup());
    ASSERT_NE(consent, nullptr);
    EXPECT_EQ(consent->GetPopupType(), 44);
    tap(consent->GetConfirmButton());
    advance(0.5);
    EXPECT_TRUE(Settings::getInstance()->mbPictureShareEnabled);
    // The test doesn't ask for the share popup a second time, so confirming must carry on with the
    // first request by itself.
    EXPECT_NE(scene_->FindPopup(SharePopup::kType), nullptr);
}

} // namespace
} // namespace gametest
