// The leaderboard book's invitation, its child-safe form and the level
// badges of its rows, as players meet them: the game started as marlwick2
// starts it, the book opened by the village's settlement. A player logged in
// to Facebook invites from the first row and is told how it went; one who is
// not logs in first; a child (the age gate not met) sees neither Facebook
// nor an invite button, only the child-safe texts; levels of three digits
// take the smaller font.
#include <gtest/gtest.h>

#include <string>

#include "Host/FacebookSimulation.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "Settings/Settings.h"
#include "Social/FacebookManager.h"
#include "Social/InviteTableRow.h"
#include "Social/LeaderboardPopup.h"
#include "Social/LeaderboardTab.h"
#include "Social/LeaderboardTableRow.h"
#include "Social/LoginToFacebookPopup.h"
#include "Social/SocialManager.h"
#include "UI/BottomMenuBar.h"
#include "UI/ConfirmationPopup.h"
#include "UI/MWButton.h"
#include "game/support/Analytics.h"
#include "game/support/FriendsOnServerRoad.h"
#include "game/support/ShowsText.h"
#include "game/support/SocialSimulations.h"
#include "game/support/TermsGateAnswer.h"
#include "kiln/2d/Label.h"
#include "kiln/extensions/TableView.h"
#include "support/PumpUntil.h"

namespace gametest {
namespace {

class LeaderboardInviteRoadTest : public FriendsOnServerRoad {
protected:
    static std::string shownText(kiln::Node* node)
    {
        std::string texts;
        if (auto* label = dynamic_cast<kiln::Label*>(node))
            texts += label->getString();
        for (kiln::Node* child : node->getChildren())
            texts += shownText(child);
        return texts;
    }

    static std::string text(const char* key) { return LocalisationManager::getInstance()->GetText(key); }

    // The book on its leaderboard, the invite row first.
    LeaderboardPopup* openLeaderboard(VillageScene* village)
    {
        LeaderboardPopup* book = openTheBook(village);
        if (!book)
            return nullptr;
        EXPECT_TRUE(pumpUntil([book] { return book->GetLeaderboardTab() != nullptr; }))
            << "display state " << book->GetDisplayState();
        return book;
    }

    static InviteTableRow* inviteRow(LeaderboardPopup* book)
    {
        LeaderboardTab* tab = book ? book->GetLeaderboardTab() : nullptr;
        return tab ? dynamic_cast<InviteTableRow*>(tab->GetTable()->cellAtIndex(0)) : nullptr;
    }
};

// Sent or cancelled, the invitation's answer is told and reported once.
TEST_F(LeaderboardInviteRoadTest, AnInvitationFromTheFirstRowIsToldAndReportedAsItWent)
{
    VillageScene* village = adaInHerVillage({});
    ASSERT_NE(village, nullptr);
    ASSERT_TRUE(pumpUntil([] { return !serverUserId().empty(); }));
    LeaderboardPopup* book = openLeaderboard(village);
    ASSERT_NE(book, nullptr);
    struct Case {
        host::FacebookSimulation::Dialog outcome;
        const char* told;
        const char* reported;
    };
    for (const Case& c : {Case{host::FacebookSimulation::Dialog::completed, "invite_confirmation", "Custom 2 1"},
                          Case{host::FacebookSimulation::Dialog::cancelled, "invite_confirmation_fail", "Custom 2 0"}}) {
        SCOPED_TRACE(c.told);
        host::FacebookSimulation::shared().setInviteDialog(c.outcome);
        adsService().reset();
        InviteTableRow* row = inviteRow(book);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(showsText(row, text("invite_text")));
        ASSERT_NE(row->GetInviteButton(), nullptr) << "Facebook is there: the row invites";
        tap(row->GetInviteButton());
        runFor(0.5);
        auto* told = dynamic_cast<ConfirmationPopup*>(village->FindPopup(49));
        ASSERT_NE(told, nullptr) << "the invitation's answer";
        EXPECT_TRUE(showsText(told, text(c.told)));
        EXPECT_EQ(analyticsLines(c.reported).size(), 1u);
        EXPECT_EQ(analyticsLines("Custom 2 ").size(), 1u) << "reported once";
        tap(told->GetConfirmButton());
        runFor(0.5);
        EXPECT_EQ(village->FindPopup(49), nullptr);
        EXPECT_NE(village->FindPopup(LeaderboardPopup::kType), nullptr) << "the book stays";
    }
    ASSERT_TRUE(closeTheBook(village));
}

// Logged out of Facebook, the invite button asks for the log-in first and
// invites once it went through; a log-in closed invites nobody.
TEST_F(LeaderboardInviteRoadTest, ALoggedOutPlayerLogsInFirstAndThenInvites)
{
    VillageScene* village = adaInHerVillage({});
    ASSERT_NE(village, nullptr);
    ASSERT_TRUE(pumpUntil([] { return !serverUserId().empty(); }));
    LeaderboardPopup* book = openLeaderboard(village);
    ASSERT_NE(book, nullptr);
    FacebookManager::getInstance()->LogOut();
    ASSERT_FALSE(FacebookManager::getInstance()->isLoggedIn());
    for (bool logsIn : {false, true}) {
        SCOPED_TRACE(logsIn ? "logs in" : "closes the log-in");
        InviteTableRow* row = inviteRow(book);
        ASSERT_NE(row, nullptr);
        ASSERT_NE(row->GetInviteButton(), nullptr);
        tap(row->GetInviteButton());
        runFor(0.5);
        auto* login = dynamic_cast<LoginToFacebookPopup*>(village->FindPopup(LoginToFacebookPopup::kType));
        ASSERT_NE(login, nullptr) << "the log-in comes first";
        EXPECT_EQ(village->FindPopup(49), nullptr);
        if (logsIn) {
            tap(login->GetLoginButton());
            ASSERT_TRUE(pumpUntil([&] { return village->FindPopup(LoginToFacebookPopup::kType) == nullptr; }));
        } else {
            ASSERT_TRUE(declineFacebook(village));
        }
        runFor(0.5);
        auto* told = dynamic_cast<ConfirmationPopup*>(village->FindPopup(49));
        EXPECT_EQ(told != nullptr, logsIn);
        if (told) {
            EXPECT_TRUE(FacebookManager::getInstance()->isLoggedIn());
            EXPECT_TRUE(showsText(told, text("invite_confirmation")));
            tap(told->GetConfirmButton());
            runFor(0.5);
        }
    }
    ASSERT_TRUE(closeTheBook(village));
}

// A child's game: Facebook is left out everywhere, Game Center still ranks
// the friends, the invite row only says what inviting is, and without Game
// Center the book says there is no service for a child.
TEST_F(LeaderboardInviteRoadTest, AChildSeesNoFacebookAndTheChildSafeTexts)
{
    TermsGateAnswer child(8);
    forgetSocialServices(true);
    // Both services know the player; only Game Center may be used.
    giveFacebookPlayer("fb-ada", "Ada", {});
    giveGameCenterPlayer("G:1000000001", "Ada");
    openAnalytics();
    ASSERT_TRUE(adsService().loadConfiguration(R"({"server-royalQuestsEnabled": "1", "server-serverFeaturesEnabled": "1"})"));
    VillageScene* village = reachTheSettlement();
    ASSERT_NE(village, nullptr);
    ASSERT_EQ(Settings::getInstance()->meCoppaMode, 2) << "the age gate was not met";
    ASSERT_TRUE(pumpUntil([] { return !serverUserId().empty(); })) << "Game Center logs in to the server";
    EXPECT_FALSE(SocialManager::isFacebookAvailable());
    for (const std::string& call : host::FacebookSimulation::shared().calls())
        EXPECT_NE(call.rfind("graphRequest", 0), 0u) << "nothing is asked of Facebook: " << call;
    EXPECT_EQ(village->GetBottomMenuBar()->GetShareButton(), nullptr) << "no sharing for a child";

    LeaderboardPopup* book = openLeaderboard(village);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(village->FindPopup(LoginToFacebookPopup::kType), nullptr) << "Facebook is never offered";
    InviteTableRow* row = inviteRow(book);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetInviteButton(), nullptr);
    EXPECT_TRUE(showsText(row, text("invite_text_coppa")));
    ASSERT_TRUE(closeTheBook(village));

    // Signed out of Game Center too: nothing a child may use.
    forgetSocialServices(true);
    book = openTheBook(village);
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(pumpUntil([book] { return book->GetDisplayState() != LeaderboardPopup::kDisplayWaiting; }));
    // The server answers, but a child may not be offered Facebook.
    EXPECT_EQ(book->GetDisplayState(), LeaderboardPopup::kDisplayNoSocialFramework);
    EXPECT_EQ(shownText(book->GetContent()), text("hq_nosocialframework_nofb"));
    EXPECT_EQ(village->FindPopup(LoginToFacebookPopup::kType), nullptr) << "Facebook is never offered";
    ASSERT_TRUE(closeTheBook(village));
}

// Levels below 100 take the larger font, from 100 the smaller one.
TEST_F(LeaderboardInviteRoadTest, ThreeDigitLevelsTakeTheSmallerFont)
{
    const std::string bo = addFriend("fb-bo", "Bo", 99, 3, 900);
    const std::string cy = addFriend("fb-cy", "Cy", 100, 3, 800);
    const std::string di = addFriend("fb-di", "Di", 250, 3, 700);
    VillageScene* village = adaInHerVillage({"fb-bo", "fb-cy", "fb-di"});
    ASSERT_NE(village, nullptr);
    ASSERT_TRUE(pumpUntil([] { return !serverUserId().empty(); }));
    LeaderboardPopup* book = openLeaderboard(village);
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return book->GetLeaderboardTab()->GetEntries().size() >= 4; }));
    LocalisationManager* texts = LocalisationManager::getInstance();
    const float large = static_cast<float>(texts->GetFontConfig(kFontConfig30Bold).fontSize);
    const float small = static_cast<float>(texts->GetFontConfig(kFontConfig24Bold).fontSize);
    ASSERT_NE(large, small);
    // The player's own row: the level her play brought, below 100.
    const int own = Profile::getInstance()->Level;
    ASSERT_LT(own, 100);
    struct Case {
        std::string user;
        std::string level;
        float size;
    };
    for (const Case& c : {Case{bo, "99", large}, Case{cy, "100", small}, Case{di, "250", small},
                          Case{serverUserId(), std::to_string(own), large}}) {
        SCOPED_TRACE(c.level);
        LeaderboardTab* tab = book->GetLeaderboardTab();
        LeaderboardTableRow* row = tab->FindRow(c.user);
        if (!row) {
            tab->GetTable()->setContentOffset(tab->GetTable()->maxContainerOffset());
            runFor(0.2);
            row = tab->FindRow(c.user);
        }
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->GetLevelLabel()->getString(), c.level);
        EXPECT_FLOAT_EQ(row->GetLevelLabel()->getSystemFontSize(), c.size);
    }
    ASSERT_TRUE(closeTheBook(village));
}

} // namespace
} // namespace gametest
