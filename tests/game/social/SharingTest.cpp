// Sharing a picture of the scene to each service through the share command:
// the screenshot file, what each service was handed (file, caption key,
// type), each outcome reported, and the analytics of a share that went out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Host/FileLocations.h"
#include "Social/ShareCommand.h"
#include "Social/ShareServices.h"
#include "Stand-ins/ProfileServicesStandIn.h"
#include "game/foundation/GameSceneFixture.h"
#include "game/support/SocialSimulations.h"
#include "kiln/platform/ios/FileUtilsApple.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;

// A scene that renders its screenshot as the village scene does: a file of
// the Documents folder, by name (empty: a scene without one).
class ScreenshotScene : public TestScene {
public:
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
        if (!file_.empty())
            std::ofstream(kiln::FileUtilsApple::fileLocations().documentsFolder() / file_) << "jpeg";
        return file_;
    }

private:
    explicit ScreenshotScene(std::string file) : TestScene(2), file_(std::move(file)) {}
    std::string file_;
};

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
        ProfileServicesStandIn::Reset();
        fs::remove(documentsFile("villageSceneScreenshot.jpg"));
        fs::remove(documentsFile("villageSceneScreenshot.jpg.igo"));
    }
    void TearDown() override
    {
        ShareCommand::destroy();
        forgetSocialServices();
        GameSceneFixture::TearDown();
    }

    // Shares from a village scene; what the caller heard (-1: nothing).
    int share(int target, const std::string& file = "villageSceneScreenshot.jpg")
    {
        showScene(ScreenshotScene::create(file));
        int heard = -1;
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
    auto& sheets = host::ShareSheets::shared();
    auto& facebook = host::FacebookSimulation::shared();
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
             facebook.setToken(true);
             facebook.setShareDialog(Dialog::cancelled);
         },
         0},
        {"facebook sheet", ShareCommand::kFacebook, [&] { facebook.setAppInstalled(false); }, 1},
        {"no facebook sheet", ShareCommand::kFacebook,
         [&] {
             facebook.setAppInstalled(false);
             facebook.setShareSheetAvailable(false);
         },
         0},
        {"android", ShareCommand::kAndroid, [] {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forgetSocialServices(true);
        fs::remove(documentsFile("villageSceneScreenshot.jpg.igo"));
        c.configure();
        EXPECT_EQ(share(c.target), c.heard);
        const size_t kept = sheets.sharedPictures().size() + facebook.sharedPictures().size();
        EXPECT_EQ(kept, c.heard == 1 ? 1u : 0u);
    }
}

TEST_F(SharingTest, WhatEachServiceIsHandedAndTheAnalyticsOfAShare)
{
    ASSERT_EQ(share(ShareCommand::kTwitter), 1);
    const auto& twitter = host::ShareSheets::shared().sharedPictures().at(0);
    EXPECT_EQ(twitter.file, "villageSceneScreenshot.jpg");
    EXPECT_EQ(twitter.textKey, "villageSceneScreenshot.jpg") << "the caption's key is the picture's name";
    EXPECT_TRUE(fs::exists(twitter.kept)) << "kept among the player's shared pictures";
    EXPECT_EQ(ProfileServicesStandIn::Lines("Log Village shared").size(),
              ProfileServicesStandIn::AnalyticsEnabled() ? 2u : 0u);
    if (ProfileServicesStandIn::AnalyticsEnabled()) {
        EXPECT_EQ(ProfileServicesStandIn::Lines("Log Village shared Village ID=-1").size(), 1u);
        EXPECT_EQ(ProfileServicesStandIn::Lines("Log Village shared Target=Twitter").size(), 1u);
    }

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
    EXPECT_TRUE(host::ShareSheets::shared().calls().empty());
}

} // namespace
} // namespace gametest
