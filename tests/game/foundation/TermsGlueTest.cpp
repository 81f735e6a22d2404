// The game's seam to the terms kit: the manager and its delegate object,
// what they give before and after the terms ran, and the one-shot callbacks.
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include "App/AppNotificationCenter.h"
#include "App/Loading.h"
#include "Settings/Settings.h"
#include "TermsGlue/TermsManager.h"
#include "TermsGlue/TermsSDKHelper.h"
#include "game/support/TermsGateAnswer.h"
#include "rendering/DirectorGLFixture.h"
#include "kiln/2d/Scene.h"

namespace {

// Runs the terms manager, its helper object and the loading step against simulated answers, and
// records which callbacks come back. SetUp clears the loading flags, creates the manager and
// deletes the stored answers, so nothing accepted in an earlier test carries over. The gate needs
// a running scene to appear on, which is why tests that expect an answer call runScene() before
// they show the terms. Answers can take some frames, so the waiting loops are bounded and a
// missing answer ends as a failed check, not as a hang.
class TermsGlueTest : public testsupport::DirectorGLFixture {
protected:
    void SetUp() override
    {
        DirectorGLFixture::SetUp();
        searchIn({MARLWICK_BUNDLE_DIR});
        Loading::ResetFlags();
        TermsManager::create();
        // Each test starts as a first launch.
        std::error_code ignored;
        // A store that does not exist is no error for remove, and this overload puts other
        // failures into the error code instead of throwing.
        for (const char* store : {"Terms_DataStore", "Pellamore_Shared_DataStore"})
            std::filesystem::remove(terms::DataStore::documentsFolder() / store, ignored);
    }
    void TearDown() override
    {
        TermsManager::destroyForTests();
        DirectorGLFixture::TearDown();
    }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            frame();
    }
};

TEST_F(TermsGlueTest, AddressesAndCaptionsAreEmptyUntilTheTermsRan)
{
    TermsManager* manager = TermsManager::getInstance();
    // Initializing alone fills nothing in: the four getters stay empty until showTerms has run,
    // and then answer without a frame in between.
    manager->initializeTerms();
    EXPECT_EQ(manager->getURLForUserAgreement(), "");
    EXPECT_EQ(manager->getURLForPrivacyPolicy(), "");
    EXPECT_EQ(manager->getTextForUserAgreementButton(), "");
    EXPECT_EQ(manager->getTextForPrivacyPolicyButton(), "");
    runScene({});
    gametest::TermsGateAnswer answer;
    manager->showTerms([](bool) {}, [] {});
    EXPECT_EQ(manager->getURLForUserAgreement(), "https://www.pellamore.example/legal/user-agreement");
    EXPECT_EQ(manager->getURLForPrivacyPolicy(), "https://www.pellamore.example/legal/privacy-policy");
    EXPECT_EQ(manager->getTextForUserAgreementButton(), "User Agreement");
    EXPECT_EQ(manager->getTextForPrivacyPolicyButton(), "Privacy and Cookie Policy");
}

TEST_F(TermsGlueTest, ASecondShowTermsDropsTheFirstCallbacksAndStartsOver)
{
    runScene({});
    gametest::TermsGateAnswer answer(16, "DE");
    std::vector<std::string> calls;
    TermsManager* manager = TermsManager::getInstance();
    manager->initializeTerms();
    manager->showTerms([&](bool met) { calls.push_back(met ? "first met" : "first not met"); },
                       [&] { calls.push_back("first impressum"); });
    manager->showTerms([&](bool met) { calls.push_back(met ? "second met" : "second not met"); },
                       [&] { calls.push_back("second impressum"); });
    // Stops at two calls or after 120 frames, whichever comes first.
    for (int i = 0; i < 120 && calls.size() < 2; ++i)
        frame();
    // Some frames more, so that a late call from the dropped first pair or a repeated one would
    // still land in the list.
    frames(5);
    // The order counts too: the impressum callback comes before the age answer.
    EXPECT_EQ(calls, (std::vector<std::string>{"second impressum", "second met"}));
}

TEST_F(TermsGlueTest, EachCallbackRunsOnce)
{
    int met = 0, impressum = 0;
    TermsSDKHelper* helper = TermsSDKHelper::shared();
    ASSERT_NE(helper, nullptr);
    helper->showTerms([&](bool) { ++met; }, [&] { ++impressum; });
    helper->ageVerificationCriteriaMet();
    helper->ageVerificationCriteriaMet();
    // Met and not met share one callback, so the opposite answer is also swallowed once the first
    // was given. That is why the count stays at 1 after three calls.
    helper->ageVerificationCriteriaNotMet();
    helper->countryRequiresImpressum();
    helper->countryRequiresImpressum();
    EXPECT_EQ(met, 1);
    EXPECT_EQ(impressum, 1);
}

TEST_F(TermsGlueTest, WithoutInitializeTheDefaultLookIsUsed)
{
    runScene({});
    gametest::TermsGateAnswer answer;
    TermsSDKHelper* helper = TermsSDKHelper::shared();
    // Goes straight to the helper with no initializeTerms before it; the terms object must exist
    // all the same.
    helper->showTerms([](bool) {}, [] {});
    ASSERT_NE(helper->terms(), nullptr);
    frames(3);
    terms::AgeVerificationViewController* gate = helper->terms()->ageVerificationViewController();
    // Answered at once by the run option; before that it was shown on the scene.
    EXPECT_EQ(gate, nullptr);
    // Tells an answered gate from one that never came up, since the view controller is null in
    // both cases.
    EXPECT_TRUE(helper->terms()->sharedData()->hasAcceptedOnFirstRun);
}

TEST_F(TermsGlueTest, TheGateWaitsForTheGameViewToAppearAndShowsOnce)
{
    // No scene runs yet: the pending gate waits for the root view.
    terms::TermsMaxmind::setDeviceRegionSource([] { return std::string("US"); });
    TermsSDKHelper* helper = TermsSDKHelper::shared();
    helper->showTerms([](bool) {}, [] {});
    frames(3);
    ASSERT_NE(helper->terms(), nullptr);
    EXPECT_EQ(helper->terms()->ageVerificationViewController(), nullptr);
    // Arrives too early, with no scene running. It must not use up the pending gate, as the next
    // notification has to show it.
    AppNotificationCenter::defaultCenter().postNotification("ORVRootViewControllerDidAppear");
    EXPECT_EQ(helper->terms()->ageVerificationViewController(), nullptr) << "no view on screen yet";
    runScene({});
    AppNotificationCenter::defaultCenter().postNotification("ORVRootViewControllerDidAppear");
    terms::AgeVerificationViewController* gate = helper->terms()->ageVerificationViewController();
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->getParent(), kiln::Director::getInstance()->getRunningScene());
    // The same pointer afterwards shows that a further notification neither replaces the gate nor
    // adds a second.
    AppNotificationCenter::defaultCenter().postNotification("ORVRootViewControllerDidAppear");
    EXPECT_EQ(helper->terms()->ageVerificationViewController(), gate);
    // The region source is set through a static function and would otherwise reach into later
    // tests.
    terms::TermsMaxmind::setDeviceRegionSource(nullptr);
}

TEST_F(TermsGlueTest, TheLoadingStoresTheAnswerAsTheChildProtectionMode)
{
    runScene({});
    Settings::create();
    struct Case {
        int age;
        int coppaMode;
    };
    // The two ages lie on either side of the German limit: 15 gives mode 2, 16 gives mode 1.
    for (const Case& c : {Case{15, 2}, Case{16, 1}}) {
        // A first launch in Germany each time.
        Loading::ResetFlags();
        std::error_code ignored;
        for (const char* store : {"Terms_DataStore", "Pellamore_Shared_DataStore"})
            std::filesystem::remove(terms::DataStore::documentsFolder() / store, ignored);
        TermsManager::create();
        TermsManager::getInstance()->initializeTerms();
        // Both settings start at values the test does not expect, so a pass proves that the
        // loading wrote them.
        Settings::getInstance()->meCoppaMode = 0;
        Settings::getInstance()->mbIsGermanUser = false;
        gametest::TermsGateAnswer answer(c.age, "DE");
        bool done = false;
        Loading::InitializeTerms([&] { done = true; });
        EXPECT_FALSE(done) << "the loading waits for the answer";
        for (int i = 0; i < 120 && !done; ++i)
            frame();
        ASSERT_TRUE(done) << c.age;
        EXPECT_EQ(Settings::getInstance()->meCoppaMode, c.coppaMode) << c.age;
        EXPECT_TRUE(Settings::getInstance()->mbIsGermanUser) << c.age;
        EXPECT_TRUE(Loading::mbTermsInitialized);
        // Once per process: a second call goes on at once.
        bool again = false;
        // No frame runs between this call and the check: the callback must come from within the
        // call.
        Loading::InitializeTerms([&] { again = true; });
        EXPECT_TRUE(again);
    }
    // Created by this test and not by the fixture, so it is cleaned up here.
    Settings::destroyForTests();
}

} // namespace
