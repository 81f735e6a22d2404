// The Facebook log-in popup on the player's road: the main menu's options,
// their log-in button, the popup and its waiting text, the social manager's
// flow over the host's Facebook, and the options page afterwards. Whatever
// the answer (or none), the popups close and the options take touches again.
#include <gtest/gtest.h>

#include <functional>

#include "Audio/AudioManager.h"
#include "App/Loading.h"
#include "Options/OptionsPopup.h"
#include "Scenes/MainMenuScene.h"
#include "Social/LoginToFacebookPopup.h"
#include "Social/SocialManager.h"
#include "UI/LoadingPopup.h"
#include "game/foundation/GameSceneFixture.h"
#include "game/foundation/OptionsTouch.h"
#include "game/support/ShowsText.h"
#include "game/support/SocialSimulations.h"

namespace gametest {
namespace {

// Holds each Facebook answer back until a test calls answer(), so the state between the tap and
// the reply can be examined. A test that never calls it leaves the log-in hanging, which is how
// the watchdog case works.
class LoginPopupTest : public GameSceneFixture {
protected:
    void SetUp() override
    {
        GameSceneFixture::SetUp();
        forgetSocialServices();
        host::FacebookSimulation::shared().answers().setTiming(host::SimulatedAnswers::Timing::held);
        SocialManager::create();
        Loading::LoadGlobalAtlases();
        AudioManager::create();
    }
    void TearDown() override
    {
        SocialManager::destroy();
        forgetSocialServices();
        GameSceneFixture::TearDown();
    }

    // The real menu, its options, and a tap on the options' Facebook button.
    LoginToFacebookPopup* openLogIn()
    {
        menu_ = MainMenuScene::create(false);
        showScene(menu_);
        menu_->onOptionsClicked();
        advance(0.5);
        options_ = dynamic_cast<OptionsPopup*>(menu_->FindPopup(OptionsPopup::kType));
        EXPECT_NE(options_, nullptr);
        // The expectation above only records a failure, since a fatal ASSERT can't be used in a
        // function that returns a value. This check keeps the next line off a null pointer, and
        // the caller's own ASSERT then ends the test.
        if (!options_)
            return nullptr;
        tap(findButton(options_->GetPageMenu(), "mm_fb_login"));
        advance(0.3);
        return dynamic_cast<LoginToFacebookPopup*>(menu_->FindPopup(LoginToFacebookPopup::kType));
    }

    // Lets the held answers go, then every later one at its turn.
    void answer()
    {
        // The timing changes before the pump, so a request made while the held answers are
        // delivered is not held in its turn. With the order reversed, such a follow-up could stay
        // unanswered after this single pump.
        host::FacebookSimulation::shared().answers().setTiming(host::SimulatedAnswers::Timing::later);
        host::FacebookSimulation::shared().answers().pump();
        advance(1.0);
    }

    // Both pointers are set by openLogIn() and only observe. options_ is used after the log-in
    // popup has closed, so it relies on the options popup staying open throughout.
    MainMenuScene* menu_ = nullptr;
    OptionsPopup* options_ = nullptr;
};

TEST_F(LoginPopupTest, LoggingInFromTheOptionsWaitsWithItsTextAndShowsTheLogOutAfter)
{
    host::FacebookSimulation::shared().setUser("fb-ada", "Ada");
    LoginToFacebookPopup* popup = openLogIn();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(showsText(popup, shownText("fb_login_t")));
    tap(popup->GetLoginButton());
    advance(0.5);
    auto* loading = dynamic_cast<LoadingPopup*>(menu_->FindPopup(LoadingPopup::kType));
    ASSERT_NE(loading, nullptr) << "a slow answer shows the waiting popup";
    EXPECT_TRUE(showsText(loading, shownText("fb_login_wait")));
    // The disabled menu keeps a second tap from starting another log-in during the wait, and the
    // count of 1 below confirms that a single request is out.
    EXPECT_FALSE(popup->GetLoginMenu()->isEnabled());
    EXPECT_EQ(host::FacebookSimulation::shared().answers().waiting(), 1) << "the log-in screen is up";

    answer();
    // The popups are looked up again by type from here on. The popup and loading pointers taken
    // earlier must not be used once answer() has let them close.
    EXPECT_EQ(menu_->FindPopup(LoadingPopup::kType), nullptr);
    EXPECT_EQ(menu_->FindPopup(LoginToFacebookPopup::kType), nullptr);
    EXPECT_TRUE(FacebookManager::getInstance()->isFacebookDataReady());
    EXPECT_NE(findButton(options_->GetPageMenu(), "mm_fb_logout"), nullptr);
    EXPECT_TRUE(options_->mbTouchEnabled) << "input is back";
}

TEST_F(LoginPopupTest, ACancelledLogInClosesThePopupsAndLeavesTheLogInButton)
{
    host::FacebookSimulation::shared().setLogIn(host::FacebookSimulation::LogIn::cancelled);
    LoginToFacebookPopup* popup = openLogIn();
    ASSERT_NE(popup, nullptr);
    tap(popup->GetLoginButton());
    advance(0.5);
    answer();
    EXPECT_EQ(menu_->FindPopup(LoadingPopup::kType), nullptr);
    EXPECT_EQ(menu_->FindPopup(LoginToFacebookPopup::kType), nullptr);
    EXPECT_FALSE(SocialManager::isFacebookLoggedIn());
    EXPECT_NE(findButton(options_->GetPageMenu(), "mm_fb_login"), nullptr);
    EXPECT_TRUE(options_->mbTouchEnabled);
}

// An answer that never comes: the watchdog gives up, as for a failed log-in.
TEST_F(LoginPopupTest, ALogInThatNeverAnswersStillGivesTheInputBack)
{
    LoginToFacebookPopup* popup = openLogIn();
    ASSERT_NE(popup, nullptr);
    tap(popup->GetLoginButton());
    // Stops one second short of the limit, where the waiting popup must still be up. answer() is
    // never called here, so the log-in stays unanswered.
    advance(SocialLoginPopup::kWaitLimitSeconds - 1.0, 0.25);
    EXPECT_NE(menu_->FindPopup(LoadingPopup::kType), nullptr);
    // Brings the time since the tap to the limit plus one second. The further second gives the
    // popups time to close.
    advance(2.0, 0.25);
    advance(1.0);
    EXPECT_EQ(menu_->FindPopup(LoadingPopup::kType), nullptr);
    EXPECT_EQ(menu_->FindPopup(LoginToFacebookPopup::kType), nullptr);
    EXPECT_NE(findButton(options_->GetPageMenu(), "mm_fb_login"), nullptr);
    EXPECT_TRUE(options_->mbTouchEnabled);
}

TEST_F(LoginPopupTest, TheCloseButtonReportsAClosedPopupAndNoResult)
{
    LoginToFacebookPopup* popup = openLogIn();
    ASSERT_NE(popup, nullptr);
    // Capturing starts after the last ASSERT, so a failed opening can't leave it switched on, and
    // the log holds only what closing prints.
    testing::internal::CaptureStdout();
    popup->onCloseClicked();
    advance(0.5);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("OptionsPopup - Facebook login canceled."), std::string::npos);
    EXPECT_EQ(log.find("Facebook login finished"), std::string::npos);
    // Opening the popup and closing it again must not reach Facebook at all.
    EXPECT_TRUE(host::FacebookSimulation::shared().calls().empty());
}

} // namespace
} // namespace gametest
