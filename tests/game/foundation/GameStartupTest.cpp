// The game's start as marlwick2 runs it: the application controller makes
// the view, the delegate sets the design size and frame rate, runs the first
// loading step and the splash; the splash hands over to the main menu, which
// loads behind its popup and shows itself. Pictures are read back from the
// frames drawn. Also: the life cycle (background, foreground, quit) and the
// launch notices.
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <tuple>

#include "App/AppController.h"
#include "UI/MWButton.h"
#include "UI/ConfirmationPopup.h"
#include "Time/TimeManager.h"
#include "Scenes/MWScene.h"
#include "Localisation/LocalisationManager.h"
#include "Events/ORVEvents.h"
#include "Events/ORVEventDispatcher.h"
#include "Data/DefinitionsManager.h"
#include "App/AppDelegate.h"
#include "App/Loading.h"
#include "Helpers/GameRandom.h"
#include "kiln/base/CosmeticRandom.h"
#include "Host/EventPump.h"
#include "Host/RefreshClock.h"
#include "Host/RunOptions.h"
#include "Host/Screenshot.h"
#include "Options/OptionsPopup.h"
#include "kiln/platform/Application.h"
#include "kiln/platform/Image.h"
#include "support/TempDir.h"
#include "game/support/SocialSimulations.h"
#include "game/support/TermsGateAnswer.h"
#include "game/support/ForgetTheSaves.h"
#include "OptionsTouch.h"
#include "TermsGlue/TermsSDKHelper.h"
#include <SDL.h>
#include "Host/Window.h"
#include "kiln/platform/FileUtils.h"
#include "Save/CloudSaveManager.h"
#include "Save/SaveGlobals.h"
#include "Scenes/MainMenuScene.h"
#include "Scenes/SplashScreenScene.h"
#include "Settings/Settings.h"
#include "Challenges/AchievementManager.h"
#include "Ads/FuseboxxVariableData.h"
#include "game/support/Analytics.h"
#include "Host/NotificationCenterStandIn.h"
#include "Host/WallClock.h"
#include "Notifications/SystemNotificationsManager.h"
#include "Profile/Profile.h"
#include "foundation/DirectorTestSupport.h"
#include "kiln/base/Director.h"
#include "kiln/platform/ios/KLDirectorCaller.h"
#include "kiln/platform/ios/KLEAGLView.h"
#include "game/support/SaveNextFrame.h"
#include "rendering/Pixels.h"

namespace {

using testsupport::Pixel;

// Starts the game through its application controller and drives it frame by frame on simulated
// time, checking what is drawn and what the services are told. launch() builds the controller,
// frame() moves the manual clock and runs one main loop, and the other helpers tap points or read
// pixels back. Much of the state is process-wide, so SetUp() and TearDown() reset it, and what the
// start should find, such as saved settings or a forgotten terms answer, has to be arranged before
// launch(). The wall clock that dates notifications is moved separately from the frames. The tests
// without the fixture check option parsing and a time calculation.
class GameStartupTest : public ::testing::Test {
protected:
    // The first launch's age gate is answered as soon as it shows.
    gametest::TermsGateAnswer terms_;

    void SetUp() override
    {
        // The caller gets a pointer to a member of this fixture, so TearDown() has to take it back
        // before the fixture is gone.
        kiln::KLDirectorCaller::setRefreshClock(&refresh_);
        kiln::Director::createInstance();
        // From here the director's time comes from clock_, which frame() moves, so a slow machine
        // does not change what a test sees.
        kiln::Director::getInstance()->setTimeSource(clock_.source());
        // The bundle, as marlwick2 finds it.
        kiln::FileUtils::getInstance()->setSearchPaths({std::string(MARLWICK_BUNDLE_DIR) + "/"});
        // The loading flags are static and outlive a test: one left raised would make a step look
        // done before this launch has run it.
        Loading::ResetFlags();
        gametest::forgetTheSaves();
    }

    void TearDown() override
    {
        // The controller goes first, while the display caller, the refresh clock and the managers
        // it was running with are still there.
        controller_.reset();
        kiln::KLDirectorCaller::destroy();
        kiln::KLDirectorCaller::setRefreshClock(nullptr);
        Settings::destroyForTests();
        CloudSaveManager::destroyInstance();
        Profile::destroy();
    }

    void launch(AppController::LaunchOptions options = {})
    {
        controller_ = std::make_unique<AppController>();
        // A fatal assertion needs a function that returns void, and it leaves this helper only,
        // not the test that called it.
        ASSERT_TRUE(controller_->didFinishLaunchingWithOptions(options));
    }

    void frame(double seconds = 1.0 / 60)
    {
        // The clock moves before the loop runs, so the loop already sees this step as elapsed
        // time.
        clock_.seconds += seconds;
        kiln::Director::getInstance()->mainLoop();
    }

    // Simulated seconds, rounded up to whole frames: runFor(0.04) runs three frames, which is 0.05
    // s on the clock.
    void runFor(double seconds)
    {
        for (double t = 0; t < seconds; t += 1.0 / 60)
            frame();
    }

    // The pixels at the points (in window pixels from the bottom left) of the
    // next frame drawn.
    std::vector<Pixel> pixelsOfNextFrame(const std::vector<std::array<int, 2>>& points)
    {
        std::vector<Pixel> pixels;
        host::Window& window = controller_->getView()->getWindow();
        // Read from inside the present hook because the back buffer's contents are undefined once
        // the buffers have been swapped.
        window.setPresentHook([&] {
            for (const auto& point : points) {
                Pixel pixel{};
                glReadPixels(point[0], point[1], 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
                pixels.push_back(pixel);
            }
        });
        // Tries up to three frames and stops at the first that delivered pixels. If none did, the
        // result is empty, so callers check its size before they index it.
        for (int i = 0; i < 3 && pixels.empty(); ++i) {
            kiln::Director::getInstance()->drawNextFrame();
            frame();
        }
        // The hook holds references to this function's locals and must not outlive the call.
        window.setPresentHook({});
        return pixels;
    }

    // The next frame saved as a PNG file the way marlwick2 --screenshot
    // saves it, read back; the pixels at the points (window pixels from the
    // bottom left).
    std::vector<Pixel> screenshotOfNextFrame(const std::filesystem::path& file,
                                             const std::vector<std::array<int, 2>>& points)
    {
        host::Window& window = controller_->getView()->getWindow();
        const host::PixelSize size = window.drawableSize();
        // The frame is passed in as a callable, so the picture is taken of a frame that also moves
        // this fixture's clock.
        const bool saved = gametest::saveNextFrame(window, file, [this] { frame(); });
        std::vector<Pixel> pixels;
        kiln::Image image;
        if (!saved || !image.initWithImageFile(file.string()))
            return pixels;
        EXPECT_EQ(image.getWidth(), size.width);
        // The height is worked out from the data at four bytes a pixel: 2457600 bytes at a width
        // of 960 make 2457600 / 3840 = 640 rows.
        const int height = static_cast<int>(image.getDataLen() / (4 * image.getWidth()));
        for (const auto& point : points) {
            // The image's rows run from the top while the points count from the bottom, so the row
            // is flipped. In a 960 by 640 image the point (20, 20) lies in row 619, at byte 4 *
            // (619 * 960 + 20) = 2377040.
            const unsigned char* at = image.getData() + 4 * ((height - 1 - point[1]) * image.getWidth() + point[0]);
            pixels.push_back(Pixel{at[0], at[1], at[2], at[3]});
        }
        return pixels;
    }

    // A first launch (no terms answered in this home yet) whose gate waits
    // for touches, in a device region.
    static void forgetTheTermsAnswer(const std::string& region)
    {
        // Has to run before launch(), since the loading asks for the terms on its way to the menu.
        // All three steps are needed: a stored answer would skip the gate, and an automatic one
        // would close it before a touch could.
        gametest::forgetTheStoredTermsAnswer();
        terms::AgeVerificationViewController::setAutomaticAnswer(std::nullopt);
        // The region is captured by copy because the source is asked later, when the caller's
        // string may be gone.
        terms::TermsMaxmind::setDeviceRegionSource([region] { return region; });
    }

    // A touch at a point of the scene, a frame for its start and one for its end.
    void tapAt(kiln::Vec2 at)
    {
        kiln::GLView* view = kiln::Director::getInstance()->getOpenGLView();
        const float height = view->getFrameSize().height;
        gametest::touchAt(view, height, at, false);
        frame();
        gametest::touchAt(view, height, at, true);
        frame();
    }

    // Compares red, green and blue one by one and ignores alpha; a single channel out of tolerance
    // fails the pixel. With the default of 12, a red of 96 accepts 84 to 108.
    static bool near(const Pixel& a, const Pixel& b, int tolerance = 12)
    {
        for (size_t i = 0; i < 3; ++i)
            if (std::abs(int(a[i]) - int(b[i])) > tolerance)
                return false;
        return true;
    }

    testsupport::ManualClock clock_;
    // Declared before controller_ and therefore destroyed after it, as is clock_, should the
    // controller still be there when the members go.
    host::RefreshClock refresh_{host::RefreshClock::Mode::virtualTime};
    std::unique_ptr<AppController> controller_;
};

TEST_F(GameStartupTest, TheSplashShowsItsLogosThenTheMainMenuTakesOver)
{
    launch();
    kiln::Director* director = kiln::Director::getInstance();
    frame();
    frame();
    ASSERT_NE(dynamic_cast<SplashScreenScene*>(director->getRunningScene()), nullptr);
    runFor(0.3);
    // The publisher's purple disc on white.
    std::vector<Pixel> early = pixelsOfNextFrame({{480, 320}, {20, 20}});
    ASSERT_EQ(early.size(), 2u);
    EXPECT_TRUE(near(early[0], Pixel{96, 40, 140, 255})) << int(early[0][0]) << "," << int(early[0][1]) << "," << int(early[0][2]);
    EXPECT_TRUE(near(early[1], Pixel{255, 255, 255, 255}));

    runFor(1.0);
    // The studio's orange sun.
    std::vector<Pixel> second = pixelsOfNextFrame({{480, 320}});
    EXPECT_TRUE(near(second[0], Pixel{240, 140, 40, 255}, 40)) << int(second[0][0]) << "," << int(second[0][1]) << "," << int(second[0][2]);
    // About 1.4 simulated seconds have passed here: two frames, 0.3 s, 1.0 s and the frames used
    // for reading pixels.
    EXPECT_NE(dynamic_cast<SplashScreenScene*>(director->getRunningScene()), nullptr) << "not before 2.4 s";

    // Brings the total to about 2.7 s, past the 2.4 s that the splash stays up.
    runFor(1.3);
    auto* menu = dynamic_cast<MainMenuScene*>(director->getRunningScene());
    ASSERT_NE(menu, nullptr);
    runFor(0.5);
    EXPECT_TRUE(menu->IsMenuShown());
    EXPECT_TRUE(Loading::mbSaveInitialized);
    EXPECT_TRUE(Loading::mbDynamicConfigInitialized);
    // The sky: no white splash left in the corner.
    std::vector<Pixel> sky = pixelsOfNextFrame({{5, 5}});
    // White has equal channels, so a corner still covered by the splash would give a difference of
    // 0 and fail.
    EXPECT_GT(int(sky[0][2]), int(sky[0][0]) + 40) << "blue sky";

    // The engine's draws for looks (the menu's particles among them) come
    // from the game's seeded stream for looks since the launch.
    GameRandom::Seed(77);
    // One draw through the engine, then the same seed and one draw from the game: equal values
    // mean both read one stream. The second seeding is needed because the first draw has already
    // moved the stream on.
    const int engines = kiln::cosmeticRandom();
    GameRandom::Seed(77);
    EXPECT_EQ(engines, GameRandom::NextCosmetic());
}

TEST_F(GameStartupTest, TheFirstLaunchsAgeGateIsAnsweredByTouchAndTheLoadingGoesOn)
{
    // A first launch (no terms answered in this home yet) of a player in
    // Germany, where 16 is the age: 15 plays in child-protection mode.
    forgetTheTermsAnswer("DE");
    launch();
    kiln::Director* director = kiln::Director::getInstance();
    // Long enough for the splash to end and for the menu's loading to reach the gate, where it
    // stops.
    runFor(3.5);
    auto* menu = dynamic_cast<MainMenuScene*>(director->getRunningScene());
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(TermsSDKHelper::shared(), nullptr);
    terms::AgeVerificationViewController* gate = TermsSDKHelper::shared()->terms()->ageVerificationViewController();
    ASSERT_NE(gate, nullptr);
    // The gate is a child of the menu scene, so the menu is already the running scene while its
    // loading is still held up.
    EXPECT_EQ(gate->getParent(), menu);
    EXPECT_FALSE(gate->progressVisible()) << "the country came from the device region";
    EXPECT_EQ(gate->acceptButtonTitle(), "I agree") << "the European wording";
    // Another second with no touch tells a loading that waits from one that had merely not got
    // this far yet.
    runFor(1.0);
    EXPECT_FALSE(Loading::mbTermsInitialized);
    EXPECT_FALSE(Loading::mbDynamicConfigInitialized) << "the loading waits for the answer";

    // The touch on the slider sets the age and the one on the button submits it. The text is
    // checked in between, so a missed slider shows up here and not as a wrong mode later.
    tapAt(gate->sliderPointForAge(15));
    EXPECT_EQ(gate->ageText(), "15");
    tapAt(gate->acceptButtonPoint());
    runFor(1.0);
    EXPECT_EQ(TermsSDKHelper::shared()->terms()->ageVerificationViewController(), nullptr) << "dismissed";
    EXPECT_TRUE(Loading::mbTermsInitialized);
    EXPECT_TRUE(Loading::mbDynamicConfigInitialized);
    // Mode 2 is the child-protected one; the cases further down expect 1 for a player of 16 in the
    // same region.
    EXPECT_EQ(Settings::getInstance()->meCoppaMode, 2);
    EXPECT_TRUE(Settings::getInstance()->mbIsGermanUser) << "the impressum notice";
    runFor(0.5);
    EXPECT_TRUE(menu->IsMenuShown());
}

// A first launch answered by touch: until the answer no tracker starts and no
// analytics line goes out; then the trackers start, without the device's
// identifier for a child-protected player. A player in Germany finds the
// impressum on the options' privacy page, others do not.
struct TermsAnswerCase {
    const char* region;
    // The age set on the gate's slider before the answer is accepted.
    int age;
    // The value expected in the settings after the answer: 2 for a child-protected player, 1
    // otherwise.
    int coppaMode;
    // Whether the attribution tracker is given the device's advertising identifier, with tracking
    // on, or "none" with tracking off.
    bool identified;
    // Whether the privacy page is expected to carry the impressum button.
    bool impressum;
};

// Derives from the start-up fixture so that each case gets a launch of its own with the same
// helpers.
class GameStartupTermsAnswerTest : public GameStartupTest, public ::testing::WithParamInterface<TermsAnswerCase> {};

TEST_P(GameStartupTermsAnswerTest, TrackingWaitsForTheAnswerAndTheImpressumShowsInGermanyOnly)
{
    const TermsAnswerCase& c = GetParam();
    forgetTheTermsAnswer(c.region);
    // Both recorders are process-wide. They are emptied before the launch, so the checks for no
    // calls below cover everything since the start and nothing of an earlier test.
    gametest::adsService().reset();
    host::TrackingServices::instance().reset();
    launch();
    ASSERT_NE(kiln::Application::getInstance()->getCurrentLanguage(), kiln::LanguageType::GERMAN)
        << "a German device shows the impressum anyway";
    kiln::Director* director = kiln::Director::getInstance();
    runFor(3.5);
    auto* menu = dynamic_cast<MainMenuScene*>(director->getRunningScene());
    ASSERT_NE(menu, nullptr);
    terms::AgeVerificationViewController* gate = TermsSDKHelper::shared()->terms()->ageVerificationViewController();
    ASSERT_NE(gate, nullptr);

    // The gate waits: nothing started, and an event logged now waits with
    // the new player's start.
    ASSERT_NE(Fuseboxx::getInstance(), nullptr);
    // Not even a request for a session may be made yet, which is stricter than finding none
    // started.
    EXPECT_FALSE(Fuseboxx::getInstance()->IsSessionRequested());
    // Logged on purpose while the gate is open: it must reach no service now and turn up exactly
    // once after the answer.
    FuseboxxHelper::Log("Sex choice", "Sex", "Female", 33, new FuseboxxSexChoiceData{false});
    EXPECT_TRUE(host::TrackingServices::instance().calls().empty());
    EXPECT_TRUE(gametest::adsService().calls().empty()) << "no session, event, balance or custom event";

    tapAt(gate->sliderPointForAge(c.age));
    ASSERT_EQ(gate->ageText(), std::to_string(c.age));
    tapAt(gate->acceptButtonPoint());
    runFor(1.0);
    ASSERT_TRUE(Loading::mbTermsInitialized);
    EXPECT_EQ(Settings::getInstance()->meCoppaMode, c.coppaMode);
    host::TrackingServices& trackers = host::TrackingServices::instance();
    // The whole line is built from the case: a player of 20 in the US expects the identifier and
    // tracking=1, one of 15 in Germany "none" and tracking=0.
    const std::string identifier = c.identified ? "Attribution identifier " + trackers.advertisingIdentifier + " tracking=1"
                                                : std::string("Attribution identifier none tracking=0");
    // Comparing with a list of one also rules out a second line, such as one sent before the
    // answer with other contents.
    EXPECT_EQ(trackers.lines("Attribution identifier"), std::vector<std::string>{identifier});
    EXPECT_EQ(trackers.lines("Analytics session").size(), 1u);
    for (const std::string& line : trackers.calls())
        EXPECT_EQ(line.find("3b71d0a2c85e94f6e07a1c3d25b8f496"), std::string::npos) << "keys masked: " << line;
    EXPECT_TRUE(Fuseboxx::getInstance()->IsSessionStarted());
    EXPECT_EQ(gametest::analyticsLines("Log Sex choice"),
              std::vector<std::string>{"Log Sex choice Sex=Female Chosen sex=0;"})
        << "the event held until the answer goes out with the session";
    EXPECT_EQ(gametest::analyticsLines("Custom ").size(), 2u) << "the new player's start is reported now";

    // Waits for the menu for at most 120 frames, two simulated seconds, and goes on as soon as it
    // shows. If the time runs out, the assertion after the loop fails.
    for (int i = 0; i < 120 && !menu->IsMenuShown(); ++i)
        frame();
    ASSERT_TRUE(menu->IsMenuShown());
    tapAt(gametest::centreOf(menu->GetOptionsItem()));
    runFor(0.4);
    auto* options = dynamic_cast<OptionsPopup*>(menu->GetTopPopup());
    ASSERT_NE(options, nullptr);
    MWButton* privacy = gametest::findButton(options->GetPageMenu(), "mm_privacy");
    ASSERT_NE(privacy, nullptr);
    tapAt(gametest::centreOf(privacy));
    runFor(0.2);
    // The privacy button belongs to the page just left. Without this check a tap that missed would
    // leave the first page open, and a case that expects no impressum would pass without having
    // looked at the right page.
    ASSERT_EQ(gametest::findButton(options->GetPageMenu(), "mm_privacy"), nullptr) << "on the privacy page";
    // The button's presence is compared with the flag, so one line covers both the cases that want
    // it and the one that does not.
    EXPECT_EQ(gametest::findButton(options->GetPageMenu(), "Impressum") != nullptr, c.impressum);
}

// The two German cases sit on either side of the age of 16, the US one has neither child
// protection nor an impressum.
INSTANTIATE_TEST_SUITE_P(Answers, GameStartupTermsAnswerTest,
                         ::testing::Values(TermsAnswerCase{"DE", 15, 2, false, true},
                                           TermsAnswerCase{"DE", 16, 1, true, true},
                                           TermsAnswerCase{"US", 20, 1, true, false}),
                         [](const ::testing::TestParamInfo<TermsAnswerCase>& answer) {
                             // Gives names such as DE15 and US20. A test name may hold only
                             // letters, digits and underscores, and no two cases may share one.
                             return std::string(answer.param.region) + std::to_string(answer.param.age);
                         });

TEST_F(GameStartupTest, ScreenshotsOfTheSplashTheMenuAndTheOptionsReadBack)
{
    testsupport::TempDir folder;
    launch();
    kiln::Director* director = kiln::Director::getInstance();
    runFor(0.3);
    const std::vector<Pixel> splash = screenshotOfNextFrame(folder.path() / "splash.png", {{480, 320}, {20, 20}});
    ASSERT_EQ(splash.size(), 2u);
    EXPECT_TRUE(near(splash[0], Pixel{96, 40, 140, 255})) << "the publisher's disc";
    EXPECT_TRUE(near(splash[1], Pixel{255, 255, 255, 255}));

    // The running scene changes during the wait, so it is looked up and cast again each frame, for
    // at most 600 frames or ten simulated seconds. The static cast is reached only after the
    // dynamic one has succeeded.
    for (int i = 0; i < 600 && !(dynamic_cast<MainMenuScene*>(director->getRunningScene()) &&
                                 static_cast<MainMenuScene*>(director->getRunningScene())->IsMenuShown());
         ++i)
        frame();
    auto* menu = dynamic_cast<MainMenuScene*>(director->getRunningScene());
    ASSERT_NE(menu, nullptr);
    // Leaves the menu time to finish appearing, since this picture is the reference that the
    // options picture is compared with.
    runFor(0.5);
    const std::vector<Pixel> shown = screenshotOfNextFrame(folder.path() / "menu.png", {{480, 320}, {5, 5}});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_GT(int(shown[1][2]), int(shown[1][0]) + 40) << "blue sky in the corner";

    // Calls the button's handler directly; opening the options by touch is covered by the terms
    // tests.
    menu->onOptionsClicked();
    runFor(0.4);
    ASSERT_NE(dynamic_cast<OptionsPopup*>(menu->GetTopPopup()), nullptr);
    const std::vector<Pixel> options = screenshotOfNextFrame(folder.path() / "options.png", {{480, 320}, {5, 5}});
    ASSERT_EQ(options.size(), 2u);
    // Red above blue marks the paper, while the sky checked in the corner has blue well above red,
    // so the two cannot be confused.
    EXPECT_GT(int(options[0][0]), int(options[0][2])) << "the book's warm paper in the middle";
    EXPECT_NE(options[0], shown[0]) << "the book covers the menu";
    EXPECT_GT(int(options[1][2]), int(options[1][0]) + 40) << "the sky still round the book";
}

TEST_F(GameStartupTest, TheDesignSizeFollowsTheWindowAndTheFrameRateTheBattery)
{
    // The mode is saved to disk and the instance dropped before the launch, so the start has to
    // read it from the file and cannot just find it in memory.
    Settings::create();
    Settings::getInstance()->meBatteryMode = 2;
    ASSERT_EQ(Settings::getInstance()->Save(), SaveLoadOperationStatus(0));
    Settings::destroyForTests();

    AppController::LaunchOptions options;
    options.screenWidth = 1024;
    options.screenHeight = 768;
    // The design size is logged during the launch, so the capture has to be open before it begins.
    testing::internal::CaptureStdout();
    launch(options);
    const std::string log = testing::internal::GetCapturedStdout();
    kiln::Director* director = kiln::Director::getInstance();
    EXPECT_EQ(director->getWinSize(), kiln::Size(1024, 768));
    // Battery mode 2 halves the rate: an interval of 1/30 s where these tests otherwise step by
    // 1/60 s.
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30);
    EXPECT_NE(log.find("DesignResolutionSize (1024.000000, 768.000000)"), std::string::npos) << log;
    EXPECT_EQ(log.find("outside supported range"), std::string::npos);
}

TEST_F(GameStartupTest, QuittingDumpsTheSaveOnce)
{
    launch();
    runFor(3.0);
    // A precondition: the passes counted below are about a save that the loading has already set
    // up.
    ASSERT_TRUE(gSaveInitialized);
    testing::internal::CaptureStdout();
    // Going to the background writes the save, so the quit that follows must find the work done.
    controller_->applicationDidEnterBackground();
    controller_->applicationWillTerminate();
    std::string log = testing::internal::GetCapturedStdout();
    size_t dumps = 0;
    // Counts the log line by searching on from one character past each hit until nothing is found.
    for (size_t at = log.find("CloudSaveManager::appDidEnterBackground"); at != std::string::npos;
         at = log.find("CloudSaveManager::appDidEnterBackground", at + 1))
        ++dumps;
    EXPECT_EQ(dumps, 1u) << "already in the background: no second pass";

    // Returning to the front clears the background state, so the next quit has to make a pass of
    // its own.
    controller_->applicationWillEnterForeground();
    EXPECT_FALSE(controller_->getDelegate()->IsInBackground());
    testing::internal::CaptureStdout();
    controller_->applicationWillTerminate();
    log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("CloudSaveManager::appDidEnterBackground"), std::string::npos) << "quitting from the front";
    EXPECT_NE(log.find("dumping save from memory to disk"), std::string::npos) << log;
}

// Back in the foreground after the menu has loaded: the scores and the
// achievements' progress are reported and the play reminders set again,
// counting from the last return: three returns leave exactly three.
TEST_F(GameStartupTest, TheForegroundReportsScoresAndReschedulesTheReminders)
{
    host::NotificationCenterStandIn& center = host::NotificationCenterStandIn::shared();
    // The notification centre and the social services outlive a test. They are reset and the
    // player is signed up before the launch because the loading's social step does the sign-in.
    center.reset();
    gametest::forgetSocialServices();
    gametest::giveGameCenterPlayer("G:1000000001", "Ada");
    // Pins the wall clock, so that the reminders' times can be compared to the second.
    host::WallClock::set(1'800'000'000);
    launch();
    runFor(3.0);
    ASSERT_TRUE(Loading::mbDynamicConfigInitialized);
    ASSERT_TRUE(GameCenterManager::getInstance()->isGameCenterDataReady()) << "signed in by the social step";
    ASSERT_NE(AchievementManager::getInstance(), nullptr);
    ASSERT_EQ(Settings::getInstance()->meNotificationPlayReminder, 1) << "the first grant turns reminders on";
    for (int visit = 0; visit < 3; ++visit) {
        controller_->applicationDidEnterBackground();
        host::WallClock::advance(3600);
        // The counts are taken right before the return, so reports made while loading or on an
        // earlier visit do not matter and each return must add exactly one.
        const size_t distance = gametest::gameCenterCalls("reportScore mw2.leaderboard.distance").size();
        const size_t experience = gametest::gameCenterCalls("reportScore mw2.leaderboard.experience").size();
        const size_t reports = gametest::gameCenterAchievementReports("mw2.gatherer");
        controller_->applicationWillEnterForeground();
        EXPECT_EQ(gametest::gameCenterCalls("reportScore mw2.leaderboard.distance").size(), distance + 1);
        EXPECT_EQ(gametest::gameCenterCalls("reportScore mw2.leaderboard.experience").size(), experience + 1);
        EXPECT_EQ(gametest::gameCenterAchievementReports("mw2.gatherer"), reports + 1)
            << "every ordinary achievement's progress goes to Game Center again";
        runFor(0.1);
    }
    // Running frames moves the director's clock and not this one, so it still gives the moment of
    // the third return.
    const int64_t lastReturn = host::WallClock::now();
    std::vector<int64_t> reminders;
    for (const auto& notification : center.scheduled())
        if (notification.tag == SystemNotificationsManager::kPlayReminderTag)
            reminders.push_back(notification.fireTime - lastReturn);
    // Seconds after the last return: 3, 7 and 30 days, the first being 259200. Reminders kept from
    // the earlier visits would make the list longer and shift its times by whole hours.
    EXPECT_EQ(reminders, (std::vector<int64_t>{3 * 86400, 7 * 86400, 30 * 86400}));
    // The set time is process-wide and would otherwise carry over into the tests that follow.
    host::WallClock::clear();
}

// A launch by a notification is posted after the main loop started, and the
// system notifications know it by its tag once the loading made them.
TEST_F(GameStartupTest, ALaunchByANotificationIsPostedAfterTheMainLoopStarted)
{
    std::vector<std::string> seen;
    // Registered before the launch because the notice is posted while launch() is still running.
    AppNotificationCenter::defaultCenter().addObserver(this, "ORVLocalNotificationLaunched",
                                                       [&](const std::string&, const AppNotificationCenter::UserInfo& info) {
                                                           EXPECT_TRUE(kiln::KLDirectorCaller::sharedDirectorCaller()->hasDisplayLink());
                                                           seen.push_back(info.at("tag"));
                                                       });
    AppController::LaunchOptions options;
    options.notification = std::make_pair(std::string("local"), uint64_t{12});
    // The manager may survive from an earlier test, as this fixture's TearDown() leaves it alone.
    // Without it, finding one after the loading means that this loading made it.
    SystemNotificationsManager::destroy();
    launch(options);
    // The observer writes to a local of this test, so it is removed once the launch is over.
    AppNotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(seen, std::vector<std::string>{"12"});
    runFor(3.0);
    ASSERT_NE(SystemNotificationsManager::getInstance(), nullptr);
    ISystemNotifications* system = SystemNotificationsManager::getInstance()->GetImplementation();
    EXPECT_TRUE(system->wasLaunchedFromLocalNotification());
    EXPECT_FALSE(system->wasLaunchedFromRemoteNotification());
    // The tag is given as a number, travels in the notice as the text "12" and has to come back
    // here as the number 12.
    EXPECT_EQ(system->getLaunchLocalNotificationTag(), 12u);
}

// A notification that falls due while the game runs reaches the listeners,
// marked as in the background when the window is not the focused one.
TEST_F(GameStartupTest, ADueNotificationReachesTheListenersMarkedWhenTheWindowIsNotFocused)
{
    host::NotificationCenterStandIn::shared().reset();
    host::WallClock::set(1'800'000'000);
    launch();
    runFor(3.0);
    ASSERT_NE(SystemNotificationsManager::getInstance(), nullptr);
    ISystemNotifications* system = SystemNotificationsManager::getInstance()->GetImplementation();
    std::vector<std::tuple<bool, bool, uint64_t>> heard;
    system->addNotificationListener(this, [&](bool remote, bool inBackground, uint64_t tag) {
        heard.emplace_back(remote, inBackground, tag);
    });
    // Due 60 and 120 seconds after the pinned wall time, under different tags so that the
    // listener's records can be told apart.
    SystemNotificationsManager::getInstance()->scheduleLocalNotificationIn(60, "", "first", "", "", "", 0, 41);
    SystemNotificationsManager::getInstance()->scheduleLocalNotificationIn(120, "", "second", "", "", "", 0, 42);
    // Frames alone must deliver nothing while the wall clock stands short of the first due time.
    runFor(0.1);
    EXPECT_TRUE(heard.empty());
    host::WallClock::advance(60);
    runFor(0.1);
    // Focus is lost after the first notification was delivered and before the second falls due, so
    // only the second may be marked.
    controller_->applicationWillResignActive();
    host::WallClock::advance(60);
    runFor(0.1);
    controller_->applicationDidBecomeActive();
    // Each entry reads remote, in background, tag. Both are local, hence false in the first place.
    EXPECT_EQ(heard, (std::vector<std::tuple<bool, bool, uint64_t>>{{false, false, 41}, {false, true, 42}}));
    // The listener holds a reference to a local list, so it has to go before the test returns.
    EXPECT_TRUE(system->removeNotificationListener(this));
    host::WallClock::clear();
}

// An experience bonus bought with the reminders' switch undecided asks the
// player on the menu: confirming schedules exactly the notification asked
// for, at its time and tag, declining stores "off" and schedules nothing;
// both are saved, and the finished reminder, never asked about, follows the
// same switch.
class GameStartupConsentTest : public GameStartupTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GameStartupConsentTest, TheExperienceBonusConsentPopupSchedulesOnConfirmAndStoresADecline)
{
    {
        const bool confirm = GetParam();
        host::NotificationCenterStandIn& center = host::NotificationCenterStandIn::shared();
        center.reset();
        host::WallClock::set(1'800'000'000);
        launch();
        runFor(3.0);
        // The experience reminders among what is scheduled (the play
        // reminders are there too).
        auto bonusReminders = [&center] {
            std::vector<host::NotificationCenterStandIn::LocalNotification> found;
            for (const auto& notification : center.scheduled())
                if (notification.tag == SystemNotificationsManager::kXPBonusLowTimeTag
                    || notification.tag == SystemNotificationsManager::kXPBonusFinishedTag)
                    found.push_back(notification);
            return found;
        };
        auto* scene = dynamic_cast<MWScene*>(kiln::Director::getInstance()->getRunningScene());
        ASSERT_NE(scene, nullptr);
        // The switch has three values here: 0 undecided, 1 on and 2 off. The question is asked
        // only from 0.
        ASSERT_EQ(Settings::getInstance()->meNotificationXPBonus, 0);
        TimeManager::getInstance()->StartEvent(1000, 8, false);
        // Time and remaining seconds are read before the event goes out, so the expected time is
        // reckoned from the same moment as the reminder.
        const int64_t now = TimeManager::GetCurrentTime();
        const float remaining = TimeManager::getInstance()->GetRemainingTime(8);
        dispatchEvent(new ORVEvent("bonus", kORVEventXPBonusAdded));
        // A second bonus while the question is still open must neither open nor queue another one,
        // which the check for type 20 below confirms.
        dispatchEvent(new ORVEvent("bonus", kORVEventXPBonusAdded));
        runFor(1.0);
        auto* popup = dynamic_cast<ConfirmationPopup*>(scene->FindPopup(20));
        ASSERT_NE(popup, nullptr) << "the consent question shows";
        EXPECT_FALSE(scene->IsPopupTypeQueued(20)) << "one question per switch";
        EXPECT_TRUE(bonusReminders().empty()) << "nothing before the answer";
        // The case picks the button; everything after the tap branches on the same flag.
        MWButton* button = confirm ? popup->GetConfirmButton() : popup->GetCancelButton();
        ASSERT_NE(button, nullptr);
        tapAt(button->convertToWorldSpace(kiln::Vec2(button->getContentSize().width / 2,
                                                     button->getContentSize().height / 2)));
        runFor(1.0);
        EXPECT_EQ(scene->FindPopup(20), nullptr);
        EXPECT_EQ(Settings::getInstance()->meNotificationXPBonus, confirm ? 1 : 2);
        if (confirm) {
            const auto scheduled = bonusReminders();
            // Exactly one, although two bonuses were announced: the low-time reminder that was
            // asked about, and not yet the finished one.
            ASSERT_EQ(scheduled.size(), 1u);
            EXPECT_EQ(scheduled[0].tag, SystemNotificationsManager::kXPBonusLowTimeTag);
            const float fraction = DefinitionsManager::getInstance()->xp_bonus_reminder_fraction;
            // The reminder falls a fraction of the way into the remaining time, cut to whole
            // seconds: 1000 s left and a fraction of 0.5 would give now + 500.
            EXPECT_EQ(scheduled[0].fireTime, now + static_cast<int64_t>(remaining * fraction));
            EXPECT_EQ(scheduled[0].body, LocalisationManager::getInstance()->GetText("mm_notif6_message"));
        } else {
            EXPECT_TRUE(bonusReminders().empty());
        }
        // The next bonus asks no more: both reminders follow the answer.
        dispatchEvent(new ORVEvent("bonus", kORVEventXPBonusAdded));
        runFor(0.5);
        EXPECT_EQ(scene->FindPopup(20), nullptr);
        // After a yes there are two, one for low time and one for the finish. The low-time
        // reminder set earlier is not doubled.
        EXPECT_EQ(bonusReminders().size(), confirm ? 2u : 0u);
        // The answer was saved.
        Settings::getInstance()->meNotificationXPBonus = 0;
        // The value in memory has just been overwritten with 0, so getting the answer back shows
        // that it was in the file.
        ASSERT_EQ(Settings::getInstance()->Load(), SaveLoadOperationStatus::Success);
        EXPECT_EQ(Settings::getInstance()->meNotificationXPBonus, confirm ? 1 : 2);
        host::WallClock::clear();
    }
}

// Runs the test once for each answer; the names replace the default numbering in the test report.
INSTANTIATE_TEST_SUITE_P(Answers, GameStartupConsentTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& answer) {
                             return answer.param ? "Confirmed" : "Declined";
                         });

// Time zone pinned: a daily reward claimed at 23:59 is announced at 11:00 of
// the next calendar day, not 24 hours later, also across a change of summer
// time and of the year.
TEST(DailyRewardNotificationTimeTest, TomorrowAtElevenLocalTime)
{
    const char* before = std::getenv("TZ");
    // Copied because setenv() may invalidate the pointer that getenv() returned. After that the
    // pointer only tells whether the variable was set at all.
    const std::string saved = before ? before : "";
    setenv("TZ", "Europe/Berlin", 1);
    // The C library takes over a changed TZ for its local time functions through this call.
    tzset();
    struct Case {
        int64_t claimed;
        int64_t announced;
    };
    // The gaps show that the calendar day counts and not a fixed span. From 23:59 to 11:00 is
    // 39660 s, or 11 h 1 min, on an ordinary night, 36060 s when the clocks go forward and 43260 s
    // when they go back. Two minutes after midnight's eve, at 00:01, the target is already a day
    // later.
    const Case cases[] = {
        {1797461940, 1797501600}, // 16 Dec 23:59 -> 17 Dec 11:00
        {1797462060, 1797588000}, // 17 Dec 00:01 -> 18 Dec 11:00
        {1774738740, 1774774800}, // 28 Mar 23:59 -> 29 Mar 11:00, summer time
        {1792879140, 1792922400}, // 24 Oct 23:59 -> 25 Oct 11:00, winter time
        {1798757940, 1798797600}, // 31 Dec 23:59 -> 1 Jan 11:00
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemNotificationsManager::DailyRewardNotificationTime(c.claimed), c.announced) << c.claimed;
    // An unset TZ and an empty one mean different things to the C library, so a variable that was
    // not there is removed again and not set to an empty string.
    if (before)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(GameStartupTest, AnOpenedAddressIsPostedWithoutAnEmptyAnnotation)
{
    launch();
    std::vector<AppNotificationCenter::UserInfo> seen;
    AppNotificationCenter::defaultCenter().addObserver(
        this, "ORVOpenURL", [&](const std::string&, const AppNotificationCenter::UserInfo& info) { seen.push_back(info); });
    // The same address is opened twice, differing only in the annotation, so a difference between
    // the two notices can come only from that.
    controller_->openURL("marlwick2://gift", "com.example", "");
    controller_->openURL("marlwick2://gift", "com.example", "note");
    AppNotificationCenter::defaultCenter().removeObserver(this);
    ASSERT_EQ(seen.size(), 2u);
    // An empty annotation has to leave the key out altogether; a key with an empty value would
    // count as 1 here.
    EXPECT_EQ(seen[0].count("annotation"), 0u);
    EXPECT_EQ(seen[1].at("annotation"), "note");
    EXPECT_EQ(seen[0].at("url"), "marlwick2://gift");
}

} // namespace

namespace {

// The window's life reaches the game: minimised is the background, shown
// again the foreground (each change once); Escape is the back key.
TEST_F(GameStartupTest, TheWindowsLifeCycleReachesTheGame)
{
    launch();
    host::Window& window = controller_->getView()->getWindow();
    host::EventPump events(window);
    std::vector<bool> minimised;
    int backKeys = 0;
    // The handlers record the calls, so the test sees what the pump passes on and how often.
    events.setMinimiseHandler([&](bool value) { minimised.push_back(value); });
    events.setBackKeyHandler([&] { ++backKeys; });
    auto post = [&](Uint8 what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        // The event has to carry this window's id, as SDL window events name the window they are
        // meant for.
        event.window.windowID = window.id();
        event.window.event = what;
        SDL_PushEvent(&event);
        // Pumped after each event, so that the repeated minimise arrives on its own and cannot be
        // merged with the first.
        events.pump();
    };
    post(SDL_WINDOWEVENT_MINIMIZED);
    post(SDL_WINDOWEVENT_MINIMIZED);
    post(SDL_WINDOWEVENT_RESTORED);
    // Three events, two calls: the second minimise changes nothing and is not passed on.
    EXPECT_EQ(minimised, (std::vector<bool>{true, false}));

    SDL_Event key{};
    // The release of the key is posted alone, with no press before it, and has to be enough for
    // one back key.
    key.type = SDL_KEYUP;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    events.pump();
    EXPECT_EQ(backKeys, 1);
}

TEST(LaunchNotificationOptionTest, TheRunOptionNamesTheKindAndTag)
{
    struct Case {
        std::vector<std::string> arguments;
        bool ok;
        std::string kind;
        // The number after the colon, or 0 when the kind stands alone.
        uint64_t payload;
    };
    // The largest payload accepted here is 2^64 - 1. A word, a sign, nothing after the colon, an
    // unknown kind or a missing value is refused as a whole, so no half-read option comes back.
    const Case cases[] = {
        {{"--launch-notification", "local:12"}, true, "local", 12},
        {{"--launch-notification", "remote"}, true, "remote", 0},
        {{"--launch-notification", "remote:18446744073709551615"}, true, "remote", 18446744073709551615u},
        {{"--launch-notification", "local:daily_reward"}, false, "", 0},
        {{"--launch-notification", "local:"}, false, "", 0},
        {{"--launch-notification", "local:-1"}, false, "", 0},
        {{"--launch-notification", "push:1"}, false, "", 0},
        {{"--launch-notification"}, false, "", 0},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto options = host::RunOptions::parse(c.arguments, error);
        // Fatal, because the lines below read the options. The last case has one argument only,
        // hence the size check before the second is printed.
        ASSERT_EQ(options.has_value(), c.ok) << (c.arguments.size() > 1 ? c.arguments[1] : "") << " " << error;
        if (c.ok) {
            ASSERT_TRUE(options->launchNotification);
            EXPECT_EQ(options->launchNotification->first, c.kind);
            EXPECT_EQ(options->launchNotification->second, c.payload);
        }
    }
}

// Remote notifications come in only where the run names a port.
TEST(LaunchNotificationOptionTest, TheInboxOpensOnlyOnAGivenPort)
{
    std::string error;
    auto options = host::RunOptions::parse({"--headless"}, error);
    ASSERT_TRUE(options);
    // Without the option the port is empty, which is distinct from a port of 0, itself refused
    // below.
    EXPECT_FALSE(options->notificationInboxPort);
    options = host::RunOptions::parse({"--notification-inbox", "47001"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->notificationInboxPort, 47001);
    // Ports run from 1 to 65535, so 0 and 65536 lie just outside on either side. The name of
    // another option is not taken as the value either.
    for (const char* bad : {"0", "65536", "x", "--headless"}) {
        EXPECT_FALSE(host::RunOptions::parse({"--notification-inbox", bad}, error)) << bad;
        EXPECT_NE(error.find("--notification-inbox"), std::string::npos) << error;
    }
}

} // namespace
