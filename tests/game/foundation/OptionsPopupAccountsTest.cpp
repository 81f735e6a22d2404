#include "BuildPaths.h"
// The options popup's account and legal controls, driven by touches: the
// Facebook log-in / log-out button, the Play Games storage controls, the
// notification rows by social framework and the privacy page's documents.
#include <gtest/gtest.h>

#include "GameSceneFixture.h"
#include "Host/UrlOpener.h"
#include "OptionsTouch.h"
#include "Events/ORVEventType.h"
#include "Options/OptionsControls.h"
#include "Options/OptionsPopup.h"
#include "Scenes/LoginToFacebookPopupData.h"
#include "Scenes/LoginToPlayGamesPopupData.h"
#include "Social/SocialManager.h"
#include "game/support/SocialSimulations.h"
#include "Terms/AgeVerificationViewController.h"
#include "Terms/TermsBundle.h"
#include "Terms/TermsMaxmind.h"
#include "support/TempDir.h"
#include <fstream>
#include "TermsGlue/TermsManager.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/platform/Application.h"

using namespace gametest;

namespace {

// A scene whose factory makes the real options popup and keeps what the
// log-in popups were handed, so a test can answer for them.
class OptionsHostScene : public TestScene {
public:
    static OptionsHostScene* create()
    {
        auto* scene = new OptionsHostScene();
        scene->init();
        scene->autorelease();
        scene->RegisterEventTypes();
        return scene;
    }
    std::function<void(bool)> loginFinished;
    std::function<void()> loginCancelled;
    std::vector<int> loginsAsked;

protected:
    OptionsHostScene()
        : TestScene(0)
    {
    }
    MWPopup* CreatePopup(MWPopupType type, PopupData* data) override
    {
        if (type == OptionsPopup::kType)
            return OptionsPopup::create(this);
        if (auto* facebook = dynamic_cast<LoginToFacebookPopupData*>(data); facebook && type == 34) {
            loginFinished = facebook->mOnFinished;
            loginCancelled = facebook->mOnCancel;
            loginsAsked.push_back(type);
        }
        if (auto* games = dynamic_cast<LoginToPlayGamesPopupData*>(data); games && type == 35) {
            loginFinished = games->mOnFinished;
            loginCancelled = games->mOnCancel;
            loginsAsked.push_back(type);
        }
        return TestScene::CreatePopup(type, data);
    }
};

// The application the game runs in, for its web-address opener.
struct QuietApplication : kiln::Application {
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

class OptionsPopupAccountsTest : public GameSceneFixture {
protected:
    void SetUp() override
    {
        GameSceneFixture::SetUp();
        forgetSocialServices(true);
        Loading::LoadGlobalAtlases();
        AudioManager::create();
    }
    void TearDown() override
    {
        kiln::Application::setUrlOpener(nullptr);
        forgetSocialServices(true);
        terms::AgeVerificationViewController::setAutomaticAnswer(std::nullopt);
        terms::TermsMaxmind::setDeviceRegionSource(nullptr);
        TermsManager::destroyForTests();
        GameSceneFixture::TearDown();
    }

    OptionsPopup* open()
    {
        scene_ = OptionsHostScene::create();
        showScene(scene_);
        scene_->TryToAddPopup(OptionsPopup::kType, nullptr, false);
        advance(0.3);
        return dynamic_cast<OptionsPopup*>(scene_->FindPopup(OptionsPopup::kType));
    }


    // The terms step of the loading, answered: the manager as the core step
    // makes it, then the gate on the running scene, answered for an adult.
    void answerTerms()
    {
        terms::TermsMaxmind::setDeviceRegionSource([] { return std::string("US"); });
        terms::AgeVerificationViewController::setAutomaticAnswer(30);
        TermsManager::create();
        TermsManager::getInstance()->initializeTerms();
        bool answered = false;
        TermsManager::getInstance()->showTerms([&](bool) { answered = true; }, [] {});
        for (int i = 0; i < 100 && !answered; ++i)
            advance(0.05);
        ASSERT_TRUE(answered);
    }

    OptionsHostScene* scene_ = nullptr;
};

TEST_F(OptionsPopupAccountsTest, TheFacebookButtonShowsWhereFacebookMayBeUsed)
{
    struct Case {
        int coppa;
        bool loggedIn;
        const char* text; // null: no button
    };
    const Case cases[] = {{2, false, nullptr}, // child protection
                          {1, false, "mm_fb_login"},
                          {0, true, "mm_fb_logout"}};
    for (const Case& c : cases) {
        forgetSocialServices(true);
        if (c.loggedIn) {
            giveFacebookPlayer("fb-ada", "Ada");
            FacebookManager::getInstance()->logIn({});
        }
        Settings::getInstance()->meCoppaMode = c.coppa;
        OptionsPopup* popup = open();
        ASSERT_NE(popup, nullptr);
        MWButton* login = findButton(popup->GetPageMenu(), "mm_fb_login");
        MWButton* logout = findButton(popup->GetPageMenu(), "mm_fb_logout");
        MWButton* shown = login ? login : logout;
        if (!c.text) {
            EXPECT_EQ(shown, nullptr) << " coppa " << c.coppa;
            continue;
        }
        ASSERT_NE(shown, nullptr) << c.text;
        EXPECT_EQ(shown->GetNormalLabel()->getString(), shownText(c.text));
        EXPECT_EQ(shown->getPosition(), kiln::Vec2(417.5f, 246));
        EXPECT_EQ(shown->GetStyle(), 6);
        EXPECT_FLOAT_EQ(shown->getContentSize().width, 365);
    }
}

TEST_F(OptionsPopupAccountsTest, LoggingOutRebuildsTheMainPageWithTheLogInButton)
{
    giveFacebookPlayer("fb-ada", "Ada");
    FacebookManager::getInstance()->logIn({});
    OptionsPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    kiln::Node* before = popup->GetCurrentPage();
    before->retain(); // so that the new page cannot take its address
    tap(findButton(popup->GetPageMenu(), "mm_fb_logout"));
    EXPECT_EQ(host::FacebookSimulation::shared().calls().back(), "logOut");
    EXPECT_FALSE(FacebookManager::getInstance()->isLoggedIn());
    EXPECT_FALSE(FacebookManager::getInstance()->isFacebookDataReady());
    EXPECT_NE(popup->GetCurrentPage(), before) << "the main page was built anew";
    before->release();
    EXPECT_NE(findButton(popup->GetPageMenu(), "mm_fb_login"), nullptr);
    EXPECT_NE(popup->GetMusicSlider(), nullptr);
    EXPECT_TRUE(scene_->loginsAsked.empty());
}

TEST_F(OptionsPopupAccountsTest, LoggingInAsksForTheLogInPopupAndShowsItsAnswer)
{
    OptionsPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    tap(findButton(popup->GetPageMenu(), "mm_fb_login"));
    ASSERT_EQ(scene_->loginsAsked, std::vector<int>{34});
    ASSERT_EQ(scene_->GetTopPopup()->GetPopupType(), 34);
    EXPECT_FALSE(popup->mbTouchEnabled) << "the book waits under the log-in";

    // The player cancels: the log-in popup goes, the book is usable again.
    testing::internal::CaptureStdout();
    scene_->loginCancelled();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("OptionsPopup - Facebook login canceled."),
              std::string::npos);
    scene_->ClosePopup(34);
    advance(0.3);
    EXPECT_TRUE(popup->mbTouchEnabled);

    // Logged in: the answer rebuilds the page with the log-out button.
    tap(findButton(popup->GetPageMenu(), "mm_fb_login"));
    ASSERT_EQ(scene_->GetTopPopup()->GetPopupType(), 34);
    giveFacebookPlayer("fb-ada", "Ada");
    FacebookManager::getInstance()->logIn({});
    testing::internal::CaptureStdout();
    scene_->loginFinished(true);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("OptionsPopup - Facebook login finished. success=1"),
              std::string::npos);
    EXPECT_NE(findButton(popup->GetPageMenu(), "mm_fb_logout"), nullptr);
    EXPECT_TRUE(popup->mbTouchEnabled);
    scene_->ClosePopup(34);
    advance(0.3);

    // An answer that comes after the book has gone touches nothing.
    tap(findButton(popup->GetPageMenu(), "mm_fb_logout"));
    tap(findButton(popup->GetPageMenu(), "mm_fb_login"));
    std::function<void(bool)> late = scene_->loginFinished;
    scene_->HideAllPopups();
    advance(0.5);
    ASSERT_EQ(scene_->FindPopup(OptionsPopup::kType), nullptr);
    late(false); // the sanitizer sees any use of the freed book
}

// Play Games has no service on this platform: the options page offers no
// sign-in, and signing out (as the main menu's button follows) still tells
// the server and the scenes.
TEST_F(OptionsPopupAccountsTest, PlayGamesIsNotOfferedAndItsSignOutIsStillAnnounced)
{
    EventRecorder deauthenticated({kORVEventPlayGamesDeauthenticated});
    OptionsPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    popup->OnOptionsClicked();
    EXPECT_EQ(findButton(popup->GetPageMenu(), "gpgs_signin"), nullptr);
    EXPECT_EQ(findButton(popup->GetPageMenu(), "gpgs_signout"), nullptr);
    testing::internal::CaptureStdout();
    SocialManager::logOutPlayGames();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Deauthenticated play games"), std::string::npos);
    EXPECT_EQ(deauthenticated.count(kORVEventPlayGamesDeauthenticated), 1);
    EXPECT_FALSE(SocialManager::isPlayGamesAuthenticated());
}

TEST_F(OptionsPopupAccountsTest, NotificationRowsStandByTheSocialFrameworks)
{
    // Game Center is always there: the gift row with it.
    for (const bool social : {true}) {
        OptionsPopup* popup = open();
        ASSERT_NE(popup, nullptr);
        popup->OnOptionsClicked();
        const std::vector<ORVToggle*> rows = togglesOf(popup->GetPageMenu());
        const std::vector<float> expected =
            social ? std::vector<float>{355, 310, 265, 220, 175} : std::vector<float>{355, 310, 265, 220};
        ASSERT_EQ(rows.size(), expected.size()) << social;
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i]->getPosition(), kiln::Vec2(118, expected[i])) << "row " << i << " social " << social;
        EXPECT_EQ(findLabel(popup->GetCurrentPage(), "mm_notif3") != nullptr, social);
        // The last row is the daily reward's, and a touch flips its switch.
        Settings::getInstance()->meNotificationDailyReward = 1;
        tap(rows.back());
        EXPECT_EQ(Settings::getInstance()->meNotificationDailyReward, 2);
    }
}

TEST_F(OptionsPopupAccountsTest, ThePrivacyPageOpensTheDocumentsByTouch)
{
    QuietApplication application;
    host::UrlOpener opener;
    opener.setRecording(true);
    kiln::Application::setUrlOpener(&opener);
    OptionsPopup* first = open();
    ASSERT_NE(first, nullptr);
    answerTerms();
    const std::string privacy = "https://www.pellamore.example/legal/privacy-policy";
    const std::string agreement = "https://www.pellamore.example/legal/user-agreement";
    struct Case {
        bool german;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {false, {privacy, agreement}},
        {true, {privacy, agreement, OptionsPopup::kLegalNoticeAddress}},
    };
    for (const Case& c : cases) {
        Settings::getInstance()->mbIsGermanUser = c.german;
        OptionsPopup* popup = open();
        ASSERT_NE(popup, nullptr);
        popup->OnPrivacyClicked();
        EXPECT_TRUE(popup->GetBackButton()->isVisible());
        const std::string texts[] = {"Privacy and Cookie Policy", "User Agreement", "Impressum"};
        const float ys[] = {390, 318, 246};
        const size_t before = opener.recorded().size();
        for (size_t i = 0; i < 3; ++i) {
            MWButton* button = findButton(popup->GetPageMenu(), texts[i]);
            if (i == 2 && !c.german) {
                EXPECT_EQ(button, nullptr) << "no legal notice outside Germany";
                continue;
            }
            ASSERT_NE(button, nullptr) << texts[i];
            EXPECT_EQ(button->getPosition(), kiln::Vec2(417.5f, ys[i])) << texts[i];
            tap(button);
        }
        const std::vector<std::string> opened(opener.recorded().begin() + static_cast<long>(before),
                                              opener.recorded().end());
        EXPECT_EQ(opened, c.opened) << "german " << c.german;
    }
}

TEST_F(OptionsPopupAccountsTest, ADocumentWithoutAWebAddressOpensNothing)
{
    QuietApplication application;
    host::UrlOpener opener;
    opener.setRecording(true);
    kiln::Application::setUrlOpener(&opener);
    // The terms have not been shown yet: no captions, no addresses, a log
    // line and nothing opened.
    TermsManager::create();
    OptionsPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(TermsManager::getInstance()->getURLForPrivacyPolicy(), "");
    EXPECT_EQ(TermsManager::getInstance()->getTextForPrivacyPolicyButton(), "");
    testing::internal::CaptureStdout();
    popup->OnPrivacyPolicyClicked();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("OptionsPopup - no address for the privacy policy"),
              std::string::npos);
    EXPECT_TRUE(opener.recorded().empty());

    // An address that is not a web address (an integrator's override) is
    // refused by the opener.
    testsupport::TempDir resources("terms-resources");
    std::filesystem::create_directories(resources.path() / "AgeVerificationOverride.bundle");
    std::filesystem::copy(std::filesystem::path(MARLWICK_BUNDLE_DIR) / "AgeVerification.bundle",
                          resources.path() / "AgeVerification.bundle", std::filesystem::copy_options::recursive);
    std::ofstream(resources.path() / "AgeVerificationOverride.bundle" / "Localizable.csv")
        << "key|en\npellamore_UserAgreementUrl|file:///etc/passwd\n";
    terms::TermsBundle::setResourcesFolder(resources.path());
    answerTerms();
    terms::TermsBundle::setResourcesFolder(std::nullopt);
    EXPECT_EQ(TermsManager::getInstance()->getURLForUserAgreement(), "file:///etc/passwd");
    popup->OnUserAgreementClicked();
    EXPECT_TRUE(opener.recorded().empty());
}

TEST_F(OptionsPopupAccountsTest, PrivacyButtonsTakeTheWidestTextsWidth)
{
    struct Case {
        float widest;
        float width;
    };
    for (const Case& c : {Case{0, 365}, Case{300, 365}, Case{365, 365}, Case{400, 420}})
        EXPECT_FLOAT_EQ(OptionsPopup::PrivacyButtonWidth(c.widest), c.width) << c.widest;

    // A long text widens every button of the page alike: a terms bundle whose
    // captions are a long one and a short one.
    const std::string longText = "A rather long text for the privacy policy button, wider than the book's buttons";
    testsupport::TempDir resources("terms-resources");
    std::filesystem::create_directories(resources.path() / "AgeVerification.bundle");
    std::ofstream(resources.path() / "AgeVerification.bundle" / "Localizable.csv")
        << "key|en\npellamore_privacyPolicyButton|" << longText << "\npellamore_userAgreementButton|Agreement\n";
    terms::TermsBundle::setResourcesFolder(resources.path());
    // The gate shows on the running scene (without an answer stored by an
    // earlier test).
    showTestScene();
    answerTerms();
    terms::TermsBundle::setResourcesFolder(std::nullopt);
    OptionsPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    popup->OnPrivacyClicked();
    const float measured = OptionsControls::CreateLabel(longText, 7, kiln::TextHAlignment::LEFT, 0)->getContentSize().width;
    ASSERT_GT(measured, 365);
    for (const std::string& text : {longText, std::string("Agreement")}) {
        MWButton* button = findButton(popup->GetPageMenu(), text);
        ASSERT_NE(button, nullptr);
        EXPECT_FLOAT_EQ(button->getContentSize().width, measured + 20) << text;
    }
}

} // namespace
