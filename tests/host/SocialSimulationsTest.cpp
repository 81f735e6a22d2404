// The host's simulations of the social services: Game Center's sign-in
// protocol, Facebook's graph pages and dialogs, the share sheets, and when
// their answers arrive.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "Host/FacebookSimulation.h"
#include "Host/GameCenterPlayers.h"
#include "Host/ShareSheets.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The latest answer given to the sign-in handler, and how many answers have come so far.
struct SignInSeen {
    bool view = false;
    std::string error;
    int calls = 0;
};

// The returned handler keeps a reference to seen, so seen must outlive any answer still to be
// delivered.
host::GameCenterPlayers::AuthenticateHandler recordSignIn(SignInSeen& seen)
{
    return [&seen](bool view, const std::string& error) {
        seen.view = view;
        seen.error = error;
        ++seen.calls;
    };
}

} // namespace

TEST(SocialSimulationsTest, GameCenterSignInAnswersEachWayOnTheNextTurn)
{
    // A sign-in setting and what it leads to. The two flags differ for a declined sign-in, where a
    // view is offered but the player ends up signed out.
    struct Case {
        host::GameCenterPlayers::SignIn signIn;
        bool view;                 // first handler call offers the view
        bool authenticatedAtLast;  // after presenting the view, if offered
    };
    const Case cases[] = {
        {host::GameCenterPlayers::SignIn::authenticated, false, true},
        {host::GameCenterPlayers::SignIn::asksAccepted, true, true},
        {host::GameCenterPlayers::SignIn::asksDeclined, true, false},
        {host::GameCenterPlayers::SignIn::unavailable, false, false},
    };
    for (const Case& c : cases) {
        // One instance is shared by the whole process, so each case resets it to shed what the
        // case or test before left.
        auto& players = host::GameCenterPlayers::shared();
        players.reset();
        players.setSignIn(c.signIn);
        SignInSeen seen;
        // Setting the handler is what begins the sign-in; the answer is queued until the pump
        // below delivers it and reports one delivery.
        players.setAuthenticateHandler(recordSignIn(seen));
        EXPECT_EQ(seen.calls, 0) << "answers wait for the next turn";
        EXPECT_EQ(players.answers().pump(), 1);
        EXPECT_EQ(seen.view, c.view);
        // Offering the view is not yet a sign-in. Presenting it leads to a second answer, which no
        // longer offers a view and tells how the player chose.
        if (c.view) {
            EXPECT_FALSE(players.isAuthenticated());
            players.presentSignInView();
            players.answers().pump();
            EXPECT_EQ(seen.calls, 2);
            EXPECT_FALSE(seen.view);
        }
        EXPECT_EQ(players.isAuthenticated(), c.authenticatedAtLast);
        // An error text comes exactly when the player is not signed in at the end, so both the
        // declined and the unavailable case carry one.
        EXPECT_EQ(seen.error.empty(), c.authenticatedAtLast);
    }
    host::GameCenterPlayers::shared().reset();
}

TEST(SocialSimulationsTest, GameCenterRecordsScoresOnlyOfASignedInPlayerAndAnswersAtOnceOrHeld)
{
    auto& players = host::GameCenterPlayers::shared();
    players.reset();
    // With this timing the handler runs before the call returns, so its result can be checked on
    // the following line.
    players.answers().setTiming(host::SimulatedAnswers::Timing::atOnce);
    // Begins as true so that only a refusal actually answered can turn it false.
    bool ok = true;
    players.reportScore("experience", 40, [&](bool answer) { ok = answer; });
    EXPECT_FALSE(ok) << "nobody signed in yet";
    // An empty handler is accepted and still signs the player in, which is why the second score
    // goes through.
    players.setAuthenticateHandler({});
    players.reportScore("experience", 41, [&](bool answer) { ok = answer; });
    EXPECT_TRUE(ok);
    EXPECT_EQ(players.scores().at("experience"), 41);

    players.setFriends({"G:2", "G:3"});
    // Held answers wait for a pump: the friends list stays empty and one answer is counted as
    // waiting until then.
    players.answers().setTiming(host::SimulatedAnswers::Timing::held);
    std::vector<std::string> friends;
    players.loadFriends([&](bool, const std::vector<std::string>& ids) { friends = ids; });
    EXPECT_TRUE(friends.empty());
    EXPECT_EQ(players.answers().waiting(), 1);
    players.answers().pump();
    EXPECT_EQ(friends, (std::vector<std::string>{"G:2", "G:3"}));
    EXPECT_EQ(players.calls().back(), "loadFriends");
    players.reset();
}

TEST(SocialSimulationsTest, FacebookFriendsComeInPagesWhoseNextAddressSharesTheGraphOrigin)
{
    auto& facebook = host::FacebookSimulation::shared();
    facebook.reset();
    facebook.answers().setTiming(host::SimulatedAnswers::Timing::atOnce);
    // Two pages, numbered from zero: Ann and Bo on page 0, Cy on page 1.
    facebook.setFriendPages({{{"1", "Ann"}, {"2", "Bo"}}, {{"3", "Cy"}}});
    bool ok = true;
    facebook.graphRequest("me", [&](bool answer, const std::string&, const std::string&) { ok = answer; });
    EXPECT_FALSE(ok) << "no token";

    // The empty second argument means that nobody listens for the login's outcome; the token is
    // checked directly instead.
    facebook.logIn({"public_profile", "user_friends"}, {});
    ASSERT_TRUE(facebook.hasToken());
    std::string reply;
    facebook.graphRequest("/me/friends?fields=id,name,installed",
                          [&](bool, const std::string& text, const std::string&) { reply = text; });
    rapidjson::Document page;
    page.Parse(reply.c_str());
    ASSERT_TRUE(page.IsObject());
    EXPECT_EQ(page["data"].Size(), 2u);
    // The reply gives the next page as a full address, while graphRequest takes only the part
    // after the origin. The origin is 32 characters long, checked below, so substr(32) cuts off
    // just that.
    const std::string next = page["paging"]["next"].GetString();
    ASSERT_EQ(std::string(host::FacebookSimulation::kGraphOrigin).size(), 32u);
    facebook.graphRequest(next.substr(32), [&](bool, const std::string& text, const std::string&) { reply = text; });
    // Parsing again replaces the first page's content. The last page has no paging member, which
    // is how a reader knows to stop.
    page.Parse(reply.c_str());
    EXPECT_STREQ(page["data"][0]["id"].GetString(), "3");
    EXPECT_FALSE(page.HasMember("paging"));

    // Page 1 is the second page, so the very address that answered above now fails.
    facebook.setFailingFriendPage(1);
    facebook.graphRequest(next.substr(32), [&](bool answer, const std::string&, const std::string&) { ok = answer; });
    EXPECT_FALSE(ok);
    facebook.reset();
}

TEST(SocialSimulationsTest, SharesKeepThePictureAndRecordFileCaptionAndType)
{
    const testsupport::TempDir scratch("social-simulations");
    // A reference into scratch, whose folder has to exist until the last share is checked.
    const fs::path& folder = scratch.path();
    const fs::path picture = folder / "villageSceneScreenshot.jpg.igo";
    // The unnamed stream closes at the end of this statement, so the picture is complete on disk
    // before it is shared.
    std::ofstream(picture) << "picture";

    auto& sheets = host::ShareSheets::shared();
    sheets.reset();
    sheets.setSharedFolder(folder / "Shared");
    sheets.answers().setTiming(host::SimulatedAnswers::Timing::atOnce);
    bool sent = false;
    // Two results are kept apart: the return value says whether a sheet could be shown, and the
    // handler says whether the picture was sent.
    EXPECT_TRUE(sheets.presentOpenInMenu(picture, "com.instagram.exclusivegram", "villageSceneScreenshot.jpg",
                                         "My village", [&](bool answer) { sent = answer; }));
    EXPECT_TRUE(sent);
    ASSERT_EQ(sheets.sharedPictures().size(), 1u);
    const host::SharedPicture& kept = sheets.sharedPictures()[0];
    EXPECT_EQ(kept.textKey, "villageSceneScreenshot.jpg");
    EXPECT_EQ(kept.type, "com.instagram.exclusivegram");
    // The record's path has to name a file that exists after the share is over.
    EXPECT_TRUE(fs::exists(kept.kept));

    // The sheet still opens, so the call returns true, but the answer is that nothing was sent.
    sheets.setTwitterSends(false);
    EXPECT_TRUE(sheets.composeTwitter(picture, "k", "t", [&](bool answer) { sent = answer; }));
    EXPECT_FALSE(sent);
    // Now there is no sheet at all and the call itself returns false; the same goes for the
    // open-in menu once the app is not installed.
    sheets.setTwitterSheetAvailable(false);
    EXPECT_FALSE(sheets.composeTwitter(picture, "k", "t", {}));
    sheets.setInstagramInstalled(false);
    EXPECT_FALSE(sheets.presentOpenInMenu(picture, "t", "k", "x", {}));
    // Still only the first share: neither the unsent nor the unavailable ones were recorded.
    EXPECT_EQ(sheets.sharedPictures().size(), 1u);

    auto& facebook = host::FacebookSimulation::shared();
    facebook.reset();
    facebook.setSharedFolder(folder / "Shared");
    facebook.answers().setTiming(host::SimulatedAnswers::Timing::atOnce);
    facebook.setShareDialog(host::FacebookSimulation::Dialog::cancelled);
    facebook.setToken(true);
    // Begins with the opposite value, so cancelled can only have come from the dialog's answer.
    host::FacebookSimulation::Dialog outcome = host::FacebookSimulation::Dialog::completed;
    facebook.showShareDialog(picture, [&](host::FacebookSimulation::Dialog answer) { outcome = answer; });
    EXPECT_EQ(outcome, host::FacebookSimulation::Dialog::cancelled);
    EXPECT_TRUE(facebook.sharedPictures().empty());
    facebook.setShareSheetAvailable(false);
    EXPECT_FALSE(facebook.composeSheet(picture, {}));
    // Both simulations outlive this test and the temporary folder they were pointed at, so they
    // are reset before leaving.
    sheets.reset();
    facebook.reset();
}
