// Game Center and Facebook as the game's holders see them over the host's
// simulations, and the social manager's availability tests and login flows
// down to the game server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Host/FileLocations.h"
#include "Social/SocialManager.h"
#include "game/server/GameServerFixture.h"
#include "kiln/platform/ios/FileUtilsApple.h"

namespace gametest {
namespace {

class SocialFrameworksTest : public GameServerFixture {
protected:
    void SetUp() override
    {
        GameServerFixture::SetUp();
        forgetSocialServices();
        SocialManager::create();
    }
    void TearDown() override
    {
        SocialManager::destroy();
        std::filesystem::remove(kiln::FileUtilsApple::fileLocations().documentsFolder() / "SocialSettings.json");
        GameServerFixture::TearDown();
    }

    static bool logInToGameCenterWith(bool withUi, int* answers = nullptr)
    {
        bool result = false;
        auto done = [&result, answers](bool ok) {
            result = ok;
            if (answers)
                ++*answers;
        };
        if (withUi)
            GameCenterManager::getInstance()->logInWithUI(done);
        else
            GameCenterManager::getInstance()->silentLogIn(done);
        return result;
    }
};

// Pseudonyms are AES-256-CBC under the shared key and vector, as lower-case
// hex: the same id gives the same text on every device (values checked with
// the openssl command line), one block per 16 bytes begun.
TEST_F(SocialFrameworksTest, GameCenterIdsBecomeTheSamePseudonymOnEveryDevice)
{
    EXPECT_EQ(GameCenterImplementationApple::encryptId("G:12345678"), "8aa93e1e7a71f49e23cb6532049e2291");
    EXPECT_EQ(GameCenterImplementationApple::encryptId("G:1234567890abcd"),
              "64891e84834e7c95744f275dd6356d57312e72a7cc84f0fb5a39ad7b725ba265");

    host::GameCenterPlayers::shared().answers().setTiming(host::SimulatedAnswers::Timing::atOnce);
    giveGameCenterPlayer("G:12345678", "Ada", {"G:1234567890abcd"});
    EXPECT_TRUE(logInToGameCenterWith(false));
    EXPECT_EQ(GameCenterManager::getInstance()->getPlayerId(), "8aa93e1e7a71f49e23cb6532049e2291");
    EXPECT_EQ(GameCenterManager::getInstance()->getPlayerAlias(), "Ada");
    EXPECT_EQ(GameCenterManager::getInstance()->getFriendsIds(),
              std::vector<std::string>{"64891e84834e7c95744f275dd6356d57312e72a7cc84f0fb5a39ad7b725ba265"});
}

// The key and vector are settings of the installation; a wrong length is
// refused, and neither ever reaches the log.
TEST_F(SocialFrameworksTest, ThePseudonymKeyComesFromTheSettingsAndIsNeverLogged)
{
    const std::string key = "00112233445566778899AABBCCDDEEFF";
    std::ofstream(kiln::FileUtilsApple::fileLocations().documentsFolder() / "SocialSettings.json")
        << "{\"gameCenterIdKey\": \"" << key << "\", \"gameCenterIdIv\": \"SHORT\"}";
    SocialSettings::reset();
    testing::internal::CaptureStdout();
    const SocialSettings& settings = SocialSettings::current();
    host::GameCenterPlayers::shared().answers().setTiming(host::SimulatedAnswers::Timing::atOnce);
    giveGameCenterPlayer("G:12345678", "Ada");
    EXPECT_TRUE(logInToGameCenterWith(false));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(settings.gameCenterIdKey, key);
    EXPECT_EQ(settings.gameCenterIdIv, SocialSettings::kDefaultGameCenterIdIv) << "a vector of the wrong length";
    EXPECT_NE(log.find("gameCenterIdIv"), std::string::npos) << "the refused setting is named";
    EXPECT_EQ(log.find(key), std::string::npos);
    EXPECT_EQ(log.find(SocialSettings::kDefaultGameCenterIdIv), std::string::npos);
    EXPECT_EQ(log.find("G:12345678"), std::string::npos) << "the id itself stays out of the log";
    EXPECT_NE(GameCenterManager::getInstance()->getPlayerId(), "8aa93e1e7a71f49e23cb6532049e2291");
    EXPECT_EQ(GameCenterManager::getInstance()->getPlayerId().size(), 32u);
}

// Every way a sign-in can go ends in one answer: a silent log-in that would
// need the sign-in view answers false rather than wait, and the view is
// shown to the interactive one.
TEST_F(SocialFrameworksTest, EveryGameCenterSignInAnswersOnce)
{
    using SignIn = host::GameCenterPlayers::SignIn;
    struct Case {
        SignIn signIn;
        bool withUi;
        bool result;
        bool viewShown;
    };
    const Case cases[] = {
        {SignIn::authenticated, false, true, false}, {SignIn::asksAccepted, true, true, true},
        {SignIn::asksAccepted, false, false, false}, {SignIn::asksDeclined, true, false, true},
        {SignIn::unavailable, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.signIn) * 10 + c.withUi);
        forgetSocialServices();
        giveGameCenterPlayer("G:1", "Ada");
        host::GameCenterPlayers::shared().setSignIn(c.signIn);
        int answers = 0;
        bool result = !c.result;
        auto done = [&](bool ok) {
            result = ok;
            ++answers;
        };
        if (c.withUi)
            GameCenterManager::getInstance()->logInWithUI(done);
        else
            GameCenterManager::getInstance()->silentLogIn(done);
        EXPECT_EQ(answers, 0) << "the service answers on a later turn";
        for (int i = 0; i < 10; ++i)
            frame();
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(result, c.result);
        const auto& calls = host::GameCenterPlayers::shared().calls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "presentSignInView"), c.viewShown ? 1 : 0);
        EXPECT_EQ(GameCenterManager::getInstance()->isGameCenterDataReady(), c.result);
    }
}

TEST_F(SocialFrameworksTest, AFailedFriendsLoadIsTriedAgainAndDataCallbacksRunOnce)
{
    host::GameCenterPlayers::shared().answers().setTiming(host::SimulatedAnswers::Timing::atOnce);
    giveGameCenterPlayer("G:1", "Ada", {});
    host::GameCenterPlayers::shared().setFriendsLoadFails(true);
    EXPECT_FALSE(logInToGameCenterWith(false));
    EXPECT_TRUE(GameCenterManager::getInstance()->isAuthenticated());
    EXPECT_FALSE(GameCenterManager::getInstance()->isGameCenterDataReady());
    host::GameCenterPlayers::shared().setFriendsLoadFails(false);
    // A player with no friends is a player with data.
    EXPECT_TRUE(logInToGameCenterWith(false));
    EXPECT_TRUE(GameCenterManager::getInstance()->isGameCenterDataReady());
    EXPECT_TRUE(GameCenterManager::getInstance()->getFriendsIds().empty());
}

// Scores go to the service only for a signed-in player; the profile's two
// leaderboards are reported again at each sign-in with the data loaded.
TEST_F(SocialFrameworksTest, ScoresAreRecordedOnlyForASignedInPlayer)
{
    host::GameCenterPlayers::shared().answers().setTiming(host::SimulatedAnswers::Timing::atOnce);
    GameCenterManager::getInstance()->reportScore("mw2.leaderboard.experience", 120);
    EXPECT_TRUE(host::GameCenterPlayers::shared().scores().empty());
    signInToGameCenter();
    GameCenterManager::getInstance()->reportScore("mw2.leaderboard.experience", 120);
    EXPECT_EQ(host::GameCenterPlayers::shared().scores().at("mw2.leaderboard.experience"), 120);
}

// The friends list is read page by page and joined; a page that fails ends
// the list where it is, and the data counts as in. Names and ids stay out of
// the log, only counts go there.
TEST_F(SocialFrameworksTest, FacebookFriendsAreJoinedFromEveryPageAndNeverLogged)
{
    auto& facebook = host::FacebookSimulation::shared();
    facebook.answers().setTiming(host::SimulatedAnswers::Timing::atOnce);
    facebook.setUser("100200300", "Ada Lovelace");
    facebook.setFriendPages({{{"11", "Bo Brown"}, {"12", "Cy Clark"}}, {{"13", "Di Dane"}}, {{"14", "Ed Earl"}}});
    facebook.setLogIn(host::FacebookSimulation::LogIn::granted);
    testing::internal::CaptureStdout();
    bool result = false;
    int answers = 0;
    FacebookManager::getInstance()->logIn([&](bool ok) {
        result = ok;
        ++answers;
    });
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(result);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(FacebookManager::getInstance()->getUserId(), "100200300");
    EXPECT_EQ(FacebookManager::getInstance()->getUserName(), "Ada Lovelace");
    EXPECT_EQ(FacebookManager::getInstance()->getFriendsIds(), (std::vector<std::string>{"11", "12", "13", "14"}));
    for (const char* secret : {"Ada Lovelace", "100200300", "Bo Brown", "Ed Earl"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    EXPECT_NE(log.find("Found 2 friends."), std::string::npos);

    // Out, and in again with the second page failing.
    FacebookManager::getInstance()->LogOut();
    EXPECT_FALSE(FacebookManager::getInstance()->isFacebookDataReady());
    EXPECT_EQ(FacebookManager::getInstance()->getUserId(), "100200300") << "kept until the next fetch";
    facebook.setFailingFriendPage(1);
    FacebookManager::getInstance()->logIn([&](bool ok) { result = ok; });
    EXPECT_TRUE(result);
    EXPECT_EQ(FacebookManager::getInstance()->getFriendsIds(), (std::vector<std::string>{"11", "12"}));
}

// Replies that are not the graph's: nested past any reader's depth, cut
// short, or of the wrong shape. None crashes; a player record that cannot be
// read is no log-in, and a friends page that cannot be read ends the list
// with the pages before it.
TEST_F(SocialFrameworksTest, FacebookRepliesThatAreNotTheGraphsAreRefusedWithoutACrash)
{
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    const std::string friendsPage = "/me/friends?fields=id,name,installed";
    struct Case {
        const char* name;
        std::string path;
        std::string text;
        bool ready;
        std::vector<std::string> friends;
    };
    const std::vector<Case> cases = {
        {"the player's record nested deep", "me", deep, false, {}},
        {"the player's record cut short", "me", "{\"id\": \"100", false, {}},
        {"the player's record a list", "me", "[1, 2]", false, {}},
        {"the friends nested deep", friendsPage, deep, true, {}},
        {"the friends' data a number", friendsPage, "{\"data\": 3}", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& facebook = host::FacebookSimulation::shared();
        facebook.reset();
        facebook.answers().setTiming(host::SimulatedAnswers::Timing::atOnce);
        facebook.setUser("100200300", "Ada Lovelace");
        facebook.setFriendPages({{{"11", "Bo Brown"}}});
        facebook.setLogIn(host::FacebookSimulation::LogIn::granted);
        facebook.setReplyText(c.path, c.text);
        FacebookManager::getInstance()->LogOut();
        int answers = 0;
        FacebookManager::getInstance()->logIn([&](bool) { ++answers; });
        EXPECT_EQ(answers, 1) << "the log-in answers once";
        EXPECT_EQ(FacebookManager::getInstance()->isFacebookDataReady(), c.ready);
        if (c.ready) {
            EXPECT_EQ(FacebookManager::getInstance()->getFriendsIds(), c.friends);
        }
    }
}

TEST_F(SocialFrameworksTest, FacebookLogInsAnswerFalseWhenCancelledFailedOrWithoutAToken)
{
    using LogIn = host::FacebookSimulation::LogIn;
    auto& facebook = host::FacebookSimulation::shared();
    facebook.answers().setTiming(host::SimulatedAnswers::Timing::atOnce);
    bool result = true;
    FacebookManager::getInstance()->silentLogIn([&](bool ok) { result = ok; });
    EXPECT_FALSE(result) << "no token: the silent log-in asks nothing";
    EXPECT_TRUE(facebook.calls().empty());
    for (LogIn outcome : {LogIn::cancelled, LogIn::failed}) {
        facebook.setLogIn(outcome);
        result = true;
        FacebookManager::getInstance()->logIn([&](bool ok) { result = ok; });
        EXPECT_FALSE(result);
        EXPECT_FALSE(FacebookManager::getInstance()->isLoggedIn());
    }
    // Granted without the friends: logged in, but no data, so false.
    facebook.setLogIn(LogIn::granted, {"public_profile"});
    FacebookManager::getInstance()->logIn([&](bool ok) { result = ok; });
    EXPECT_FALSE(result);
    EXPECT_FALSE(FacebookManager::getInstance()->isFacebookDataReady());
}

TEST_F(SocialFrameworksTest, AvailabilityFollowsTheSwitchesAndChildSafeMode)
{
    for (int coppa : {0, 1, 2}) {
        Settings::getInstance()->meCoppaMode = coppa;
        EXPECT_EQ(SocialManager::isFacebookAvailable(), coppa != 2);
        EXPECT_TRUE(SocialManager::isGameCenterAvailable());
        EXPECT_FALSE(SocialManager::isPlayGamesAvailable()) << "no Play Games on this platform";
        EXPECT_TRUE(SocialManager::isAnySocialFrameworkAvailable());
    }
    // A Facebook login in child-safe mode counts for nothing but itself.
    giveFacebookPlayer("fb-ada", "Ada");
    Settings::getInstance()->meCoppaMode = 2;
    EXPECT_TRUE(SocialManager::isFacebookLoggedIn());
    EXPECT_FALSE(SocialManager::isAnySocialFrameworkLoggedIn());
    signInToGameCenter();
    EXPECT_TRUE(SocialManager::isAnySocialFrameworkLoggedIn());
}

// The whole flow: both frameworks on a later turn, then the game server;
// the listeners hear the status once, and a flow asked for meanwhile starts
// nothing.
TEST_F(SocialFrameworksTest, TheLoginFlowEndsAtTheServerAndTellsEachListenerOnce)
{
    giveFacebookPlayer("fb-ada", "Ada");
    giveGameCenterPlayer("G:1", "Ada");
    SocialManager* social = SocialManager::getInstance();
    std::vector<SocialStatus> heard;
    auto* key = reinterpret_cast<MWPopup*>(0x10);
    social->addSocialStatusListener(key, [&](SocialStatus status) { heard.push_back(status); });
    EXPECT_TRUE(social->performSocialServerAuthentication(true, true, kSecondarySocialAny));
    EXPECT_FALSE(social->performSocialServerAuthentication(true, true, kSecondarySocialAny));
    EXPECT_TRUE(heard.empty());
    ASSERT_TRUE(pumpUntil([&] { return !heard.empty(); }));
    EXPECT_EQ(heard, std::vector<SocialStatus>{kSocialStatusServerFacebookAndSecondary});
    EXPECT_FALSE(social->isAuthenticating());
    EXPECT_EQ(requestsTo("/v1/user").size(), 1u) << "one account asked for";

    // Everything ready already: no login, and the listeners hear at once.
    social->addSocialStatusListener(key, [&](SocialStatus status) { heard.push_back(status); });
    const size_t callsBefore = host::FacebookSimulation::shared().calls().size();
    EXPECT_TRUE(social->performSocialServerAuthentication(true, true, kSecondarySocialAny));
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(host::FacebookSimulation::shared().calls().size(), callsBefore);
}

// Logins that answer inside the call that asked (the re-entry case: here
// Facebook without a token) start the server step early; the flow still ends
// once, and with the server switched off it ends all the same.
TEST_F(SocialFrameworksTest, AFlowEndsWhenLoginsAnswerAtOnceOrTheServerIsOff)
{
    for (bool serverOn : {true, false}) {
        SCOPED_TRACE(serverOn);
        ServerManager::destroy();
        ServerDataManager::destroy();
        forgetSocialServices(true);
        SocialManager::destroy();
        SocialManager::create();
        setSwitches(serverOn, true);
        giveGameCenterPlayer("G:1", "Ada");
        SocialManager* social = SocialManager::getInstance();
        int answers = 0;
        social->addSocialStatusListener(nullptr, [&](SocialStatus) { ++answers; });
        EXPECT_TRUE(social->performSocialServerAuthentication(true, true, kSecondarySocialAny));
        ASSERT_TRUE(pumpUntil([&] { return answers > 0 && !social->isAuthenticating(); }));
        pumpFor(std::chrono::milliseconds(300));
        EXPECT_EQ(answers, 1);
        EXPECT_TRUE(GameCenterManager::getInstance()->isGameCenterDataReady());
        EXPECT_EQ(ServerManager::getInstance()->isAuthenticated(), serverOn)
            << "the secondary login's own server step logs in";
        EXPECT_EQ(SocialManager::getSocialStatus(), serverOn ? kSocialStatusServerSecondary : kSocialStatusSecondaryOnly);
        EXPECT_TRUE(social->performSocialServerAuthentication(true, true, kSecondarySocialAny)) << "nothing hangs";
        ASSERT_TRUE(pumpUntil([&] { return !social->isAuthenticating(); }));
    }
}

TEST_F(SocialFrameworksTest, ChildSafeModeAttemptsNoFacebookLoginAndPlayGamesGoesStraightToTheServer)
{
    Settings::getInstance()->meCoppaMode = 2;
    giveFacebookPlayer("fb-ada", "Ada");
    giveGameCenterPlayer("G:1", "Ada");
    SocialManager* social = SocialManager::getInstance();
    int answers = 0;
    social->addSocialStatusListener(nullptr, [&](SocialStatus) { ++answers; });
    social->performSocialServerAuthentication(false, true, kSecondarySocialAny);
    ASSERT_TRUE(pumpUntil([&] { return answers > 0; }));
    EXPECT_TRUE(host::FacebookSimulation::shared().calls().empty());
    EXPECT_TRUE(GameCenterManager::getInstance()->isGameCenterDataReady());

    const size_t gameCenterCallsBefore = host::GameCenterPlayers::shared().calls().size();
    social->addSocialStatusListener(nullptr, [&](SocialStatus) { ++answers; });
    EXPECT_TRUE(social->performSecondarySocialServerAuthentication(false, kSecondarySocialPlayGames));
    ASSERT_TRUE(pumpUntil([&] { return answers > 1; }));
    EXPECT_EQ(host::GameCenterPlayers::shared().calls().size(), gameCenterCallsBefore);
}

TEST_F(SocialFrameworksTest, DestroyingTheManagerDropsItsListenersAndLateAnswers)
{
    giveFacebookPlayer("fb-ada", "Ada");
    giveGameCenterPlayer("G:1", "Ada");
    int answers = 0;
    SocialManager::getInstance()->addSocialStatusListener(nullptr, [&](SocialStatus) { ++answers; });
    SocialManager::getInstance()->performSocialServerAuthentication(true, true, kSecondarySocialAny);
    SocialManager::destroy();
    SocialManager::create();
    pumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(answers, 0);
    EXPECT_FALSE(SocialManager::getInstance()->isAuthenticating());
}

} // namespace
} // namespace gametest
