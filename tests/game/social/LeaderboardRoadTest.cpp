// The social book as players meet it: the game started as marlwick2 starts
// it, logged in to the TLS test server through Facebook, the book opened by
// the village's settlement and by royal-quest news, the friends ranked from
// the server's kingdom records, a friend's almanac opened from a row, a
// present sent through a server that does not answer, and the "not
// responding" text when the server refuses the login.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Almanac/Almanac.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Gifts/GiftMessengerCounter.h"
#include "Gifts/GiftMessengerManager.h"
#include "Notifications/PNManager.h"
#include "Challenges/ChallengeManager.h"
#include "Tutorial/TutorialManager.h"
#include "Notifications/SocialNotification.h"
#include "UI/SpeechBubble.h"
#include "Host/NotificationCenterStandIn.h"
#include "Host/WallClock.h"
#include "Time/TimeManager.h"
#include "Data/DefinitionsManager.h"
#include "Save/CloudSaveImplementationHost.h"
#include "Server/ServerDataManager.h"
#include "Server/ServerSettings.h"
#include "Social/LeaderboardDataSource.h"
#include "Social/LeaderboardPopup.h"
#include "Social/LeaderboardTab.h"
#include "Social/LeaderboardTableRow.h"
#include "Social/LoginToFacebookPopup.h"
#include "Options/OptionsPopup.h"
#include "Host/FacebookSimulation.h"
#include "Host/TrackingServices.h"
#include "game/foundation/OptionsTouch.h"
#include "Social/SocialManager.h"
#include "UI/ConfirmationPopup.h"
#include "UI/LoadingPopup.h"
#include "UI/MWButton.h"
#include "UI/MWRewardButton.h"
#include "UI/PopupTab.h"
#include "UI/TimerLabel.h"
#include "game/support/Analytics.h"
#include "game/support/FriendsOnServerRoad.h"
#include "game/support/GameEventLog.h"
#include "game/support/GameRoad.h"
#include "game/support/GameServerOfOurs.h"
#include "game/support/SettlementRoad.h"
#include "game/support/SocialSimulations.h"
#include "game/support/TutorialState.h"
#include "kiln/2d/Label.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/extensions/TableView.h"
#include "network/GameServerModel.h"
#include "network/LocalServer.h"
#include "kiln/network/HttpClient.h"
#include "support/PumpUntil.h"

namespace gametest {
namespace {

using Fault = testsupport::GameServerModel::Fault;

class LeaderboardRoadTest : public FriendsOnServerRoad {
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

    static bool inputOn() { return kiln::Director::getInstance()->getEventDispatcher()->isEnabled(); }

    // The main menu's options, opened by their item.
    OptionsPopup* openTheOptions(MainMenuScene* menu)
    {
        tap(menu->GetOptionsItem());
        runFor(1.0);
        return dynamic_cast<OptionsPopup*>(menu->FindPopup(OptionsPopup::kType));
    }

    // The messengers' homecomings the game tells of, heard from each
    // launch on (the loading counts in those that came home meanwhile).
    void onLaunched() override
    {
        homecomings_ = std::make_unique<EventLog>(std::vector<int>{kORVEventGiftMessengerRegenerated});
        // The device's own setting, as the launch finds it.
        host::TrackingServices::instance().advertisingTrackingEnabled = deviceTracking_;
    }
    std::unique_ptr<EventLog> homecomings_;
    bool deviceTracking_ = true;

    // The cloud account the device stays signed in to, at every launch (a
    // road's own restarts among them); none by default.
    void beforeLaunch() override
    {
        if (cloudIdentity_.empty())
            return;
        auto* cloud = dynamic_cast<CloudSaveImplementationHost*>(CloudSaveManager::getInstance()->getCloudSave());
        ASSERT_NE(cloud, nullptr);
        cloud->folder().setIdentityToken(cloudIdentity_);
    }
    std::string cloudIdentity_;

    // Every answer from now on waits until _server.release() (the server
    // still does the work at once).
    void holdTheServersAnswers()
    {
        _server.handle([this](const testsupport::ReceivedRequest& request) {
            testsupport::CannedReply reply = _model.handle(request);
            reply.held = true;
            return reply;
        });
    }

    // Every tool the player holds: a present brings one (of a kind drawn
    // from the tools she has unlocked, kept per friend).
    static int toolsHeld()
    {
        int held = 0;
        for (const auto& [tool, count] : Profile::getInstance()->ToolMap)
            held += count;
        return held;
    }

    // The tool bought in the village's tools shop until the village holds
    // all of it it may (the price of each bought first by touches where the
    // purse is short). Whether it does.
    bool buyUpToTheLimit(VillageScene* village, int tool)
    {
        Profile* profile = Profile::getInstance();
        const EntityDefinition* entity = shopEntity(tool);
        const int limit = profile->CurrentVillageDefinition->GetRules()->GetEntityLimitById(tool);
        for (int bought = 0; bought < 20 && entity && profile->GetToolCount(tool) < limit; ++bought) {
            if (!haveThePriceOf(village, entity))
                return false;
            ShopPopup* shop = openToolsShop(village);
            if (!shop || !selectEntity(shop, tool)) {
                ADD_FAILURE() << "the tools shop offers tool " << tool;
                return false;
            }
            const int before = profile->GetToolCount(tool);
            tap(shop->GetInfoPanel()->GetBuyButton());
            runFor(1.0);
            if (village->FindPopup(ShopPopup::kType))
                closeTheShop(village, shop);
            if (profile->GetToolCount(tool) != before + 1) {
                ADD_FAILURE() << "the buy button bought tool " << tool << " (" << noticeState(village) << ")";
                return false;
            }
        }
        return profile->GetToolCount(tool) >= limit;
    }

    // The tool a row's present brings, as its reward button shows it; -1
    // where it shows none.
    static int presentsTool(LeaderboardTableRow* row)
    {
        MWRewardButton* button = row ? row->GetRewardButton() : nullptr;
        return button && !button->GetRewards().empty() && button->GetRewards().front()
                   ? button->GetRewards().front()->id
                   : -1;
    }

    size_t deletes()
    {
        size_t count = 0;
        for (const auto& request : _server.received())
            count += request.method == "DELETE" ? 1 : 0;
        return count;
    }

    // A new friend's row offers his welcome present first to a player with
    // a tool to give: the player collects it, and the row goes on to offer
    // a send.
    void collectTheWelcomePresent(LeaderboardTab* tab, const std::string& friendId)
    {
        LeaderboardTableRow* row = nullptr;
        const bool answered = pumpUntil([&] {
            return tab->IsIdle() && (row = tab->FindRow(friendId)) &&
                   (row->GetRewardButton() || row->GetSendButton()->isVisible());
        });
        if (!answered || !row->GetRewardButton())
            return;
        tap(row->GetRewardButton());
        EXPECT_TRUE(pumpUntil([&] { return tab->IsIdle() && (row = tab->FindRow(friendId)) && !row->GetRewardButton(); }))
            << "the welcome present of " << friendId << " collected";
    }

    // The friend's row, once the tab is idle and it offers a present.
    LeaderboardTableRow* rowOfferingAPresent(LeaderboardPopup* book, const std::string& friendId)
    {
        clearTheBook();
        LeaderboardTableRow* row = nullptr;
        const bool offered = pumpUntil([&] {
            LeaderboardTab* tab = book->GetLeaderboardTab();
            return tab && tab->IsIdle() && (row = tab->FindRow(friendId)) && row->GetRewardButton();
        });
        return offered ? row : nullptr;
    }

    // Ada, Bo's friend on Facebook, in her village with the tools the
    // villages before unlocked (a present brings one of them), once
    // the server counts Bo as new on her leaderboard; her book opened from
    // the settlement. Null when the road failed (reported).
    LeaderboardPopup* adaWithAToolOpensHerBook(const std::string& bo, VillageScene*& village)
    {
        village = adaInHerVillage({"fb-bo"});
        if (!village || !pumpUntil([] { return !serverUserId().empty(); })) {
            ADD_FAILURE() << "Ada in her village, known to the server";
            return nullptr;
        }
        EXPECT_FALSE(Profile::getInstance()->Tools.empty()) << "the villages before unlocked tools for her to give";
        GiftMessengerManager* gifts = GiftMessengerManager::getInstance();
        if (!pumpUntil([&] { return gifts->GetNewFriends().count(bo) != 0; })) {
            ADD_FAILURE() << "Bo is new on the leaderboard";
            return nullptr;
        }
        // Once the book is known, a friend's present is news: the courier's
        // notice can come just as the settlement is tapped, and take the tap.
        LeaderboardPopup* book = nullptr;
        for (int attempt = 0; attempt < 3 && !book; ++attempt) {
            book = openTheBook(village);
            if (!book && presentNoticeShowing())
                tapAwayThePresentNotice();
        }
        return book;
    }

    static bool presentNoticeShowing()
    {
        auto* notice = dynamic_cast<SocialNotification*>(PNManager::getInstance()->GetCurrentNotification());
        return notice && !notice->IsHidden();
    }

    // Bo's present is news to Ada and seen: the courier's notice tapped away
    // (before the book opened, or now).
    bool bosPresentSeen(const std::string& bo)
    {
        clearTheBook();
        GiftMessengerManager* gifts = GiftMessengerManager::getInstance();
        if (gifts->GetFriendsWithSeenPresents().count(bo) == 0 && !tapAwayThePresentNotice())
            return false;
        return pumpUntil([&] { return gifts->GetFriendsWithSeenPresents().count(bo) != 0; });
    }

    // The courier's notice of a new present, tapped away as the player does,
    // and gone: while it slides out it claims every touch on the screen.
    bool tapAwayThePresentNotice()
    {
        SocialNotification* notice = nullptr;
        if (!pumpUntil([&] {
                notice = dynamic_cast<SocialNotification*>(PNManager::getInstance()->GetCurrentNotification());
                return notice && !notice->IsHidden() && !notice->IsBusy();
            }))
            return false;
        tap(notice->GetLayout().bubble);
        return pumpUntil([&] { return PNManager::getInstance()->GetCurrentNotification() != notice; });
    }
};

TEST_F(LeaderboardRoadTest, TheSettlementOpensTheFriendsRankedFromTheServerAndARowOpensAFriendsAlmanac)
{
    // Bo and Cy tie on everything: the greater user id comes first. Di's
    // crest is short: she is left out.
    const std::string bo = addFriend("fb-bo", "Bo", 20, 3, 500);
    const std::string cy = addFriend("fb-cy", "Cy", 20, 3, 500);
    const std::string eve = addFriend("fb-eve", "Eve", 30, 1, 10);
    addFriend("fb-di", "Di", 40, 4, 900, R"(["200,40,40", "coat_mwlogo.png"])");
    VillageScene* village = adaInHerVillage({"fb-bo", "fb-cy", "fb-di", "fb-eve"});
    ASSERT_NE(village, nullptr);
    ASSERT_TRUE(pumpUntil([] { return !serverUserId().empty(); })) << "the game logs in at its start";

    // The server is slow to answer the book's login: the friends' lesson
    // speaks while the book still waits, and the player reads its line
    // before the page has come.
    holdTheServersAnswers();
    LeaderboardPopup* book = openTheBook(village);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->GetCurrentTab(), LeaderboardPopup::kTabLeaderboard) << "a first book opens on the leaderboard";
    EXPECT_EQ(book->GetTabs().size(), 2u) << "royal quests are on: two bookmarks";
    // The settlement's lesson led into the book; the friends' lesson spoke
    // there and its line has been read.
    if (TutorialManager::getInstance()->GetCurrentTutorial() == 38)
        tapAwayDialogLines();
    EXPECT_TRUE(TutorialManager::getInstance()->wasTutorialPlayed(38));
    EXPECT_EQ(book->GetDisplayState(), LeaderboardPopup::kDisplayWaiting);
    EXPECT_EQ(book->GetLeaderboardTab(), nullptr);
    _server.release();
    ASSERT_TRUE(pumpUntil([book] {
        return book->GetLeaderboardTab() && book->GetLeaderboardTab()->GetEntries().size() >= 4;
    })) << "display state " << book->GetDisplayState();
    // The answers let go at once come in over the next frames, each
    // refreshing the page: the player reads it once they have.
    ASSERT_TRUE(letTheServerSettle());
    EXPECT_EQ(book->GetDisplayState(), LeaderboardPopup::kDisplayContent);
    LeaderboardTab* tab = book->GetLeaderboardTab();
    std::vector<std::string> order;
    for (const ServerUserKingdomData& entry : tab->GetEntries())
        order.push_back(entry.UserID);
    const std::string first = std::max(bo, cy), second = std::min(bo, cy);
    // Ada's own record (level 1) comes last.
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], eve);
    EXPECT_EQ(order[1], first);
    EXPECT_EQ(order[2], second);
    EXPECT_EQ(order[3], serverUserId());
    // The book's lesson of the friends' page, its line read while the book
    // waited: the finger on the friend ranked just above Ada once the page
    // has come.
    EXPECT_EQ(tab->GetDataSource()->GetHighlightedRow(), 3);
    ASSERT_NE(tab->FindRow(second), nullptr);
    EXPECT_NE(tab->FindRow(second)->GetFingerPointer(), nullptr);
    LeaderboardTableRow* eveRow = tab->FindRow(eve);
    ASSERT_NE(eveRow, nullptr);
    EXPECT_EQ(eveRow->GetRank(), 1);
    EXPECT_EQ(eveRow->GetNameLabel()->getString(), "Eve");
    EXPECT_NE(eveRow->GetTitleLabel()->getString().find("Eveland"), std::string::npos);
    EXPECT_EQ(eveRow->GetLevelLabel()->getString(), "30");
    EXPECT_EQ(eveRow->GetScoreLabel()->getString(), "10");
    EXPECT_FALSE(eveRow->IsOwnRow());
    // Ada's row is the last: the player scrolls down to it.
    tab->GetTable()->setContentOffset(tab->GetTable()->maxContainerOffset());
    runFor(0.2);
    // A long name is cut at a whole character and ends in "...", narrower than the room for it.
    {
        kiln::Label* label = eveRow->GetNameLabel();
        std::string longName;
        for (int i = 0; i < 40; ++i)
            longName += "Wéé";
        const std::string cut = LeaderboardTableRow::FitName(label, longName, LeaderboardTableRow::kNameWidth);
        ASSERT_GT(cut.size(), 3u);
        EXPECT_EQ(cut.substr(cut.size() - 3), "...");
        EXPECT_EQ(longName.compare(0, cut.size() - 3, cut, 0, cut.size() - 3), 0);
        EXPECT_NE(static_cast<unsigned char>(cut[cut.size() - 4]), 0xC3) << "no half character before the dots";
        EXPECT_LT(label->getContentSize().width, LeaderboardTableRow::kNameWidth);
        EXPECT_EQ(LeaderboardTableRow::FitName(label, "Eve", LeaderboardTableRow::kNameWidth), "Eve");
        label->setString("Eve");
    }
    LeaderboardTableRow* own = tab->FindRow(serverUserId());
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->IsOwnRow());
    EXPECT_TRUE(own->GetGiftCounter()->isVisible()) << "the player's row counts the messengers";
    ASSERT_NE(own->GetMessengerAnimation(), nullptr);
    EXPECT_TRUE(own->GetMessengerAnimation()->isVisible()) << "the player's messenger waits at home";

    // Eve's almanac icon opens her book; the table waits for it to close.
    tab->GetTable()->setContentOffset(tab->GetTable()->minContainerOffset());
    ASSERT_TRUE(letTheServerSettle());
    eveRow = tab->FindRow(eve);
    ASSERT_NE(eveRow, nullptr);
    tap(eveRow->GetAlmanacIcon());
    Almanac* friendsBook = nullptr;
    // (Under load the friends' ids the log-in asks for came back during
    // the tap and the page reloaded under it: the server is let settle
    // first. Should it fail again, say what held the tap.)
    ASSERT_TRUE(pumpUntil([&] { return (friendsBook = dynamic_cast<Almanac*>(village->FindPopup(18))) != nullptr; }))
        << noticeState(village) << ", lesson " << TutorialManager::getInstance()->GetCurrentTutorial()
        << ", a line waiting: " << dialogLineWaiting() << ", input on: " << inputOn();
    ASSERT_TRUE(friendsBook->IsFriendMode());
    EXPECT_EQ(friendsBook->GetFriendData()->UserID, eve);
    EXPECT_FALSE(tab->GetTable()->isTouchEnabled());
    runFor(1.0);
    tap(friendsBook->GetCloseButton());
    ASSERT_TRUE(pumpUntil([&] { return village->FindPopup(18) == nullptr; }));
    runFor(0.5);
    EXPECT_TRUE(tab->GetTable()->isTouchEnabled()) << "the table takes touches again";
    // A friend's almanac opened: the lesson's finger has gone.
    ASSERT_NE(tab->FindRow(second), nullptr);
    EXPECT_EQ(tab->FindRow(second)->GetFingerPointer(), nullptr);

    ASSERT_TRUE(closeTheBook(village));
}

// The social book's two lessons, each where it can lead somewhere: the
// friends' one (38) on the leaderboard's tab once the server's leaderboard
// is in, never with the book shut or on the quests; the royal quests' one
// (39) asked for by the quests' bookmark itself, never on the leaderboard.
// A test of the lessons' rules in the running game, not of the player's
// road: the game never asks for them where they decline, so the test asks
// itself, with every other lesson counted as seen and the one asked for
// unseen (the tutorial state set directly).
class SocialBookLessonsTest : public LeaderboardRoadTest {};

TEST_F(SocialBookLessonsTest, TheBooksLessonsStartOnTheirOwnTabsOnceTheServerHasAnswered)
{
    const std::string bo = addFriend("fb-bo", "Bo", 20, 3, 500);
    VillageScene* village = adaInHerVillage({"fb-bo"});
    ASSERT_NE(village, nullptr);
    ASSERT_TRUE(pumpUntil([] { return !serverUserId().empty(); }));
    letNoticesPass();
    TutorialManager* manager = TutorialManager::getInstance();
    // Nothing else speaks first.
    if (manager->GetCurrentTutorial() != TutorialManager::kNoTutorial)
        manager->cancelTutorial(manager->GetCurrentTutorial());
    gametest::markTutorialsPlayedBut(-1);
    const auto onlyUnplayed = [](int type) {
        gametest::resetTutorials();
        gametest::markTutorialsPlayedBut(type);
    };
    const auto declines = [&](int type, const char* state) {
        onlyUnplayed(type);
        EXPECT_FALSE(manager->playTutorial(village, type)) << type << ": " << state;
        EXPECT_EQ(manager->GetCurrentTutorial(), TutorialManager::kNoTutorial) << type << ": " << state;
    };
    declines(38, "the book shut");
    declines(39, "the book shut");

    LeaderboardPopup* book = openTheBook(village);
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(book->GetCurrentTab(), LeaderboardPopup::kTabLeaderboard);
    ASSERT_TRUE(pumpUntil([book] {
        return book->GetLeaderboardTab() && book->GetLeaderboardTab()->GetEntries().size() >= 2;
    })) << "the server's leaderboard is in";
    ASSERT_FALSE(ChallengeManager::getInstance()->GetRoyalQuestsUserID().empty()) << "the player has a quests id";
    declines(39, "the book on the leaderboard");
    onlyUnplayed(38);
    EXPECT_TRUE(manager->playTutorial(village, 38)) << "the leaderboard's tab with the server's leaderboard";
    EXPECT_EQ(manager->GetCurrentTutorial(), 38);
    tapAwayDialogLines();
    EXPECT_TRUE(manager->wasTutorialPlayed(38)) << "ended once its finger is shown";

    // The quests' bookmark asks for their lesson.
    onlyUnplayed(39);
    touchInTheBook(book->GetTab(LeaderboardPopup::kTabRoyalQuests));
    runFor(0.5);
    ASSERT_EQ(book->GetCurrentTab(), LeaderboardPopup::kTabRoyalQuests);
    EXPECT_EQ(manager->GetCurrentTutorial(), 39) << "the quests' tab entered";
    tapAwayDialogLines();
    EXPECT_TRUE(manager->wasTutorialPlayed(39));
    declines(38, "the book on the royal quests");
    ASSERT_TRUE(closeTheBook(village));
}

TEST_F(LeaderboardRoadTest, RoyalQuestNewsOpensTheQuestsTabWhichTheNextBookRemembers)
{
    VillageScene* village = adaInHerVillage({});
    ASSERT_NE(village, nullptr);
    ASSERT_TRUE(pumpUntil([] { return !serverUserId().empty(); }));
    dispatchEvent(new ORVEvent("OpenRoyalQuests", kORVEventOpenRoyalQuests, new ActionStringIntData("no-such-quest", 1)));
    runFor(0.5);
    auto* book = dynamic_cast<LeaderboardPopup*>(village->FindPopup(LeaderboardPopup::kType));
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->GetCurrentTab(), LeaderboardPopup::kTabRoyalQuests);
    ASSERT_TRUE(pumpUntil([book] { return book->GetRoyalQuestsTab() != nullptr; }));
    // The leaderboard's bookmark, and back: the tab already shown does nothing.
    touchInTheBook(book->GetTab(LeaderboardPopup::kTabLeaderboard));
    EXPECT_EQ(book->GetCurrentTab(), LeaderboardPopup::kTabLeaderboard);
    EXPECT_NE(book->GetLeaderboardTab(), nullptr);
    LeaderboardTab* shown = book->GetLeaderboardTab();
    touchInTheBook(book->GetTab(LeaderboardPopup::kTabLeaderboard));
    EXPECT_EQ(book->GetLeaderboardTab(), shown) << "the tab already shown does nothing";
    touchInTheBook(book->GetTab(LeaderboardPopup::kTabRoyalQuests));
    EXPECT_EQ(book->GetCurrentTab(), LeaderboardPopup::kTabRoyalQuests);
    ASSERT_TRUE(closeTheBook(village));

    book = openTheBook(village);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->GetCurrentTab(), LeaderboardPopup::kTabRoyalQuests) << "the book opens where it was left";
    ASSERT_TRUE(closeTheBook(village));
}

TEST_F(LeaderboardRoadTest, AServerThatRefusesTheLoginShowsTheNotRespondingTextOnEveryTab)
{
    _model.setFault("/v1/user", Fault::Status500);
    VillageScene* village = adaInHerVillage({});
    ASSERT_NE(village, nullptr);
    LeaderboardPopup* book = openTheBook(village);
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(pumpUntil([book] { return book->GetDisplayState() == LeaderboardPopup::kDisplayServerNotResponding; }))
        << "display state " << book->GetDisplayState();
    const std::string notResponding = LocalisationManager::getInstance()->GetText("hq_servernotresponding");
    EXPECT_EQ(shownText(book->GetContent()), notResponding);
    touchInTheBook(book->GetTab(LeaderboardPopup::kTabRoyalQuests));
    EXPECT_EQ(book->GetCurrentTab(), LeaderboardPopup::kTabRoyalQuests);
    EXPECT_EQ(shownText(book->GetContent()), notResponding) << "the tabs stay usable and say the same";
    ASSERT_TRUE(closeTheBook(village));
}

TEST_F(LeaderboardRoadTest, APresentTheServerNeverAnswersGivesTheInputBackAndOffersARetry)
{
    const std::string bo = addFriend("fb-bo", "Bo", 20, 3, 500);
    VillageScene* village = adaInHerVillage({"fb-bo"});
    ASSERT_NE(village, nullptr);
    ASSERT_TRUE(pumpUntil([] { return !serverUserId().empty(); }));
    ASSERT_TRUE(GiftMessengerManager::IsGiftingEnabled());
    LeaderboardPopup* book = openTheBook(village);
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return book->GetLeaderboardTab() && book->GetLeaderboardTab()->FindRow(bo); }));
    LeaderboardTab* tab = book->GetLeaderboardTab();
    // Bo's welcome present first: he is new on the leaderboard.
    GiftMessengerManager* gifts = GiftMessengerManager::getInstance();
    LeaderboardTableRow* row = tab->FindRow(bo);
    // To a player with a tool to give, his row offers it to collect first.
    collectTheWelcomePresent(tab, bo);
    ASSERT_TRUE(pumpUntil([&] { return (row = tab->FindRow(bo)) && row->GetSendButton()->isVisible(); }))
        << "Bo's row offers to send: new " << gifts->GetNewFriends().size() << ", a present from him "
        << gifts->CanReceivePresentFrom(bo) << ", gifting available " << gifts->IsGiftingAvailable() << ", sent "
        << gifts->HasSentPresentTo(bo) << ", messengers " << gifts->GetAvailableMessengers();

    _model.setFault("/v1/user/sendpresent", Fault::Silent, 1);
    touchInTheBook(row->GetSendButton());
    EXPECT_FALSE(tab->IsIdle());
    EXPECT_FALSE(inputOn()) << "the whole game waits for the answer";
    runFor(0.5);
    EXPECT_EQ(village->FindPopup(LoadingPopup::kType), nullptr) << "no loading popup within a second";
    runFor(1.0);
    EXPECT_NE(village->FindPopup(LoadingPopup::kType), nullptr);
    // No answer ever: the watchdog gives the input back after its 90 s of
    // the game's clock, and offers a retry.
    for (int i = 0; i < 87; ++i)
        frame(1.0);
    EXPECT_FALSE(inputOn()) << "still waiting shortly before the watchdog";
    EXPECT_NE(village->FindPopup(LoadingPopup::kType), nullptr);
    for (int i = 0; i < 8; ++i)
        frame(1.0);
    runFor(0.5);
    EXPECT_TRUE(inputOn());
    EXPECT_TRUE(tab->IsIdle());
    EXPECT_EQ(village->FindPopup(LoadingPopup::kType), nullptr);
    auto* warning = dynamic_cast<ConfirmationPopup*>(village->FindPopup(20));
    ASSERT_NE(warning, nullptr);
    tap(warning->GetConfirmButton());
    // The retry waits behind the unanswered request in the game's one HTTP
    // worker. The server drops that request only now, so the retry goes at
    // once instead of after the read timeout; the dropped request's failure
    // comes while the retry waits, and belongs to a request given up: it must
    // not end the retry's wait.
    EXPECT_FALSE(tab->IsIdle());
    ASSERT_TRUE(pumpUntil([&] { return village->FindPopup(20) == nullptr; })) << "the warning closes";
    EXPECT_FALSE(tab->IsIdle());
    _server.hangUp();
    ASSERT_TRUE(pumpUntil([&] { return tab->IsIdle() && gifts->HasSentPresentTo(bo); })) << "the retry went through";
    runFor(1.0);
    const std::string problem = LocalisationManager::getInstance()->GetText("sq_server_communication_problem");
    kiln::Node* shown = village->FindPopup(20);
    EXPECT_TRUE(!shown || shownText(shown).find(problem) == std::string::npos)
        << "the given-up request's failure warned again";
    EXPECT_TRUE(inputOn());
    ASSERT_TRUE(pumpUntil([&] { return (row = tab->FindRow(bo)) && !row->GetSendButton()->isVisible(); }))
        << "the present is on its way";
    ASSERT_NE(row->GetMessengerAnimation(), nullptr);
    EXPECT_TRUE(row->GetMessengerAnimation()->isVisible()) << "Bo's row shows the messenger on its way";
    ASSERT_TRUE(closeTheBook(village));
}

// Every messenger out: three presents go out from the rows, each messenger
// a timed event of its own tag, home one after another, announced by a local
// notification of the same tag and time; then the fourth friend's row shows
// its send button disabled with the courier crossed out, and a tap on it
// sends nothing. Messengers that come home while the game is closed are home
// at the next start, their notifications gone.
TEST_F(LeaderboardRoadTest, WithEveryMessengerOutTheNextFriendsRowOffersNoSend)
{
    // The wall clock is moved below: it runs again for the tests after.
    struct WallClockBack {
        ~WallClockBack() { host::WallClock::clear(); }
    } wallClockBack;
    std::vector<std::string> friends, facebookIds;
    for (int i = 0; i < 4; ++i) {
        facebookIds.push_back("fb-friend" + std::to_string(i));
        friends.push_back(addFriend(facebookIds.back(), "Friend" + std::to_string(i), 20 - i, 3, 500));
    }
    VillageScene* village = adaInHerVillage(facebookIds);
    ASSERT_NE(village, nullptr);
    ASSERT_TRUE(pumpUntil([] { return !serverUserId().empty(); }));
    GiftMessengerManager* gifts = GiftMessengerManager::getInstance();
    ASSERT_EQ(gifts->GetMaxMessengers(), 3) << "the shipped pool";
    LeaderboardPopup* book = openTheBook(village);
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return book->GetLeaderboardTab() && book->GetLeaderboardTab()->GetEntries().size() >= 5; }));
    LeaderboardTab* tab = book->GetLeaderboardTab();
    kiln::extension::TableView* table = tab->GetTable();
    auto sends = [this] {
        size_t count = 0;
        for (const auto& request : _server.received())
            count += request.target == "/v1/user/sendpresent" ? 1 : 0;
        return count;
    };
    // The friend's row once it offers to send, the table scrolled (to its
    // top or its bottom) so that the send button stands inside it.
    auto rowOf = [&](const std::string& id) -> LeaderboardTableRow* {
        auto inside = [&](kiln::Node* button) {
            const kiln::Size size = button->getContentSize();
            const kiln::Vec2 at = button->convertToWorldSpace(kiln::Vec2(size.width / 2, size.height / 2));
            const kiln::Vec2 low = table->convertToWorldSpace(kiln::Vec2::ZERO);
            const kiln::Vec2 high = table->convertToWorldSpace(kiln::Vec2(table->getViewSize().width, table->getViewSize().height));
            return at.y > low.y + 10 && at.y < high.y - 10;
        };
        auto shown = [&](LeaderboardTableRow* row) {
            return row && row->GetSendButton()->isVisible() && inside(row->GetSendButton());
        };
        LeaderboardTableRow* row = nullptr;
        EXPECT_TRUE(pumpUntil([&] {
            for (bool top : {true, false}) {
                table->setContentOffset(top ? table->minContainerOffset() : table->maxContainerOffset());
                row = tab->FindRow(id);
                // A new friend's welcome present is collected first, where
                // the row stands inside the table.
                if (row && row->GetRewardButton() && tab->IsIdle() && inside(row->GetRewardButton())) {
                    tap(row->GetRewardButton());
                    return false;
                }
                if (shown(row))
                    return true;
            }
            return false;
        })) << "the row of " << id << " offers to send";
        runFor(0.2);
        row = tab->FindRow(id);
        return shown(row) ? row : nullptr;
    };
    for (size_t i = 0; i < 3; ++i) {
        LeaderboardTableRow* row = rowOf(friends[i]);
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(row->GetSendButton()->GetStyle(), 2);
        touchInTheBook(row->GetSendButton());
        ASSERT_TRUE(pumpUntil([&] { return tab->IsIdle() && gifts->HasSentPresentTo(friends[i]); })) << i;
        // The first messenger out asks whether the player wants to hear of
        // its return: yes.
        runFor(0.5);
        if (auto* question = dynamic_cast<ConfirmationPopup*>(village->FindPopup(20))) {
            tap(question->GetConfirmButton());
            runFor(0.5);
        }
        EXPECT_EQ(sends(), i + 1);
    }
    EXPECT_EQ(gifts->GetAvailableMessengers(), 0);
    const int64_t travel = DefinitionsManager::getInstance()->GetAmbasadorTimer();
    ASSERT_GT(travel, 0);
    TimeManager* time = TimeManager::getInstance();
    const host::NotificationCenterStandIn& centre = host::NotificationCenterStandIn::shared();
    auto notificationTime = [&centre](uint64_t tag) {
        for (const auto& notification : centre.scheduled())
            if (notification.tag == tag)
                return notification.fireTime;
        return int64_t{-1};
    };
    std::vector<int64_t> homeAt;
    for (uint64_t i = 0; i < 3; ++i) {
        const uint64_t tag = (i << 32) | 10;
        ASSERT_TRUE(time->IsEventRunning(tag)) << i;
        homeAt.push_back(time->GetEventEndTime(tag));
        EXPECT_EQ(notificationTime(tag), homeAt.back()) << "the notification of messenger " << i;
    }
    EXPECT_LE(homeAt[0], host::WallClock::now() + travel);
    EXPECT_GT(homeAt[0], host::WallClock::now() + travel - 120) << "the first home one trip from its send";
    EXPECT_EQ(homeAt[1], homeAt[0] + travel) << "one after another";
    EXPECT_EQ(homeAt[2], homeAt[1] + travel);
    LeaderboardTableRow* last = rowOf(friends[3]);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetSendButton()->GetStyle(), 9) << "disabled";
    ASSERT_NE(last->GetCourierDisabledIcon(), nullptr);
    EXPECT_TRUE(last->GetCourierDisabledIcon()->isVisible());
    tap(last->GetSendButton());
    runFor(1.0);
    EXPECT_TRUE(tab->IsIdle());
    EXPECT_EQ(sends(), 3u) << "no messenger, no present";
    EXPECT_EQ(gifts->GetAvailableMessengers(), 0);
    ASSERT_TRUE(closeTheBook(village));

    // The game closed until the last messenger is home, and started again.
    quit();
    host::WallClock::set(homeAt[2] + 60);
    MainMenuScene* menu = start();
    ASSERT_NE(menu, nullptr);
    gifts = GiftMessengerManager::getInstance();
    ASSERT_NE(gifts, nullptr);
    EXPECT_EQ(gifts->GetAvailableMessengers(), 3) << "every messenger home at the start";
    ASSERT_NE(homecomings_, nullptr);
    EXPECT_EQ(homecomings_->count(kORVEventGiftMessengerRegenerated), 3) << "each homecoming told once";
    for (uint64_t i = 0; i < 3; ++i) {
        const uint64_t tag = (i << 32) | 10;
        EXPECT_FALSE(TimeManager::getInstance()->HasEvent(tag)) << i;
        EXPECT_EQ(notificationTime(tag), -1) << "no notification left for messenger " << i;
    }

    // What she sees back in her book: her own row counts every messenger
    // home with no time to wait, and the fourth friend's row offers a send.
    tap(menu->GetStartItem());
    village = runUntil<VillageScene>(10.0);
    ASSERT_NE(village, nullptr);
    runFor(2.0);
    claimTheDailyReward(village);
    book = openTheBook(village);
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return book->GetLeaderboardTab() && book->GetLeaderboardTab()->GetEntries().size() >= 5; }));
    tab = book->GetLeaderboardTab();
    table = tab->GetTable();
    table->setContentOffset(table->maxContainerOffset());
    runFor(0.2);
    LeaderboardTableRow* own = tab->FindRow(serverUserId());
    ASSERT_NE(own, nullptr);
    GiftMessengerCounter* counter = own->GetGiftCounter();
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(counter->isVisible());
    EXPECT_EQ(counter->GetCountLabel()->getString(), "3/3");
    EXPECT_FALSE(counter->GetNextInLabel()->isVisible()) << "no messenger on its way";
    EXPECT_FALSE(counter->GetTimer()->isVisible());
    last = rowOf(friends[3]);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetSendButton()->GetStyle(), 2) << "a messenger to send";
    ASSERT_TRUE(closeTheBook(village));
}

TEST_F(LeaderboardRoadTest, OnGameCenterAloneTheFirstBookOffersFacebookOnceInARun)
{
    // Signed in to Game Center only; Facebook is there but not logged in.
    forgetSocialServices(true);
    giveGameCenterPlayer("G:1000000001", "Ada");
    openAnalytics();
    ASSERT_TRUE(adsService().loadConfiguration(R"({"server-royalQuestsEnabled": "1", "server-serverFeaturesEnabled": "1"})"));
    VillageScene* village = reachTheSettlement();
    ASSERT_NE(village, nullptr);
    ASSERT_TRUE(pumpUntil([] { return !serverUserId().empty(); }));
    ASSERT_EQ(SocialManager::getSocialStatus(), kSocialStatusServerSecondary);

    LeaderboardPopup* book = openTheBook(village);
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return village->FindPopup(LoginToFacebookPopup::kType) != nullptr; }))
        << "the first book offers Facebook; display state " << book->GetDisplayState();
    EXPECT_EQ(book->GetDisplayState(), LeaderboardPopup::kDisplayWaiting) << "the hourglass stays meanwhile";
    runFor(0.5);
    ASSERT_TRUE(declineFacebook(village));
    ASSERT_TRUE(pumpUntil([book] { return book->GetLeaderboardTab() != nullptr; }))
        << "declined, but Game Center is logged in: the leaderboard; display state " << book->GetDisplayState();
    ASSERT_TRUE(closeTheBook(village));

    // The next book of this run goes straight to its content.
    book = openTheBook(village);
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(pumpUntil([book] { return book->GetLeaderboardTab() != nullptr; }));
    EXPECT_EQ(village->FindPopup(LoginToFacebookPopup::kType), nullptr);
    ASSERT_TRUE(closeTheBook(village));
}

// The main menu's options offer Facebook where the simulation stands for it:
// the log-in button asks through the log-in popup, the simulation grants it,
// the game logs in to the server with it, and the page offers the log-out.
TEST_F(LeaderboardRoadTest, TheMenusOptionsLogInToFacebookAndThenOfferTheLogOut)
{
    forgetSocialServices(true);
    host::FacebookSimulation::shared().setUser("fb-ada", "Ada");
    host::FacebookSimulation::shared().setLogIn(host::FacebookSimulation::LogIn::granted);
    openAnalytics();
    ASSERT_TRUE(adsService().loadConfiguration(R"({"server-serverFeaturesEnabled": "1"})"));
    MainMenuScene* menu = start();
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(FacebookManager::getInstance()->isLoggedIn());
    OptionsPopup* options = openTheOptions(menu);
    ASSERT_NE(options, nullptr);
    MWButton* login = findButton(options->GetPageMenu(), "mm_fb_login");
    ASSERT_NE(login, nullptr) << "the options offer Facebook";
    tap(login);
    LoginToFacebookPopup* popup = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        return (popup = dynamic_cast<LoginToFacebookPopup*>(menu->FindPopup(LoginToFacebookPopup::kType))) != nullptr;
    }));
    runFor(0.5);
    tap(popup->GetLoginButton());
    ASSERT_TRUE(pumpUntil([&] {
        return menu->FindPopup(LoginToFacebookPopup::kType) == nullptr && findButton(options->GetPageMenu(), "mm_fb_logout");
    })) << "logged in, the page offers the log-out";
    EXPECT_TRUE(FacebookManager::getInstance()->isLoggedIn());
    ASSERT_TRUE(pumpUntil([] { return !serverUserId().empty(); })) << "and the game logs in to the server with it";
    EXPECT_TRUE(inputOn());
}

TEST_F(LeaderboardRoadTest, ALoginThatNeverAnswersEndsTheHourglassAsNotResponding)
{
    _model.setFault("/v1/user", Fault::Silent);
    VillageScene* village = adaInHerVillage({});
    ASSERT_NE(village, nullptr);
    LeaderboardPopup* book = openTheBook(village);
    ASSERT_NE(book, nullptr);
    runFor(1.0);
    EXPECT_EQ(book->GetDisplayState(), LeaderboardPopup::kDisplayWaiting) << "the hourglass while the login runs";
    for (int i = 0; i < 95 && book->GetDisplayState() == LeaderboardPopup::kDisplayWaiting; ++i)
        frame(1.0);
    EXPECT_EQ(book->GetDisplayState(), LeaderboardPopup::kDisplayServerNotResponding);
    EXPECT_EQ(shownText(book->GetContent()), LocalisationManager::getInstance()->GetText("hq_servernotresponding"));
    ASSERT_TRUE(closeTheBook(village));
}

TEST_F(LeaderboardRoadTest, ANewFriendsWelcomePresentIsCollectedFromTheRowOnce)
{
    const std::string bo = addFriend("fb-bo", "Bo", 20, 3, 500);
    VillageScene* village = nullptr;
    LeaderboardPopup* book = adaWithAToolOpensHerBook(bo, village);
    ASSERT_NE(book, nullptr);
    GiftMessengerManager* gifts = GiftMessengerManager::getInstance();
    LeaderboardTableRow* row = nullptr;
    clearTheBook();
    ASSERT_TRUE(pumpUntil([&] {
        LeaderboardTab* tab = book->GetLeaderboardTab();
        return tab && (row = tab->FindRow(bo)) && row->GetRewardButton();
    })) << "Bo's row offers his welcome present";
    EXPECT_FALSE(row->GetSendButton()->isVisible()) << "collecting comes first";
    const int before = toolsHeld();
    tap(row->GetRewardButton());
    LeaderboardTab* tab = book->GetLeaderboardTab();
    ASSERT_TRUE(pumpUntil([&] { return tab->IsIdle() && toolsHeld() == before + 1; }))
        << "the tool is the player's: " << toolsHeld() << " of " << before;
    EXPECT_TRUE(inputOn());
    EXPECT_EQ(gifts->GetNewFriends().count(bo), 0u);
    runFor(1.0);
    row = tab->FindRow(bo);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetRewardButton(), nullptr) << "collected once";
    EXPECT_EQ(toolsHeld(), before + 1);
    ASSERT_TRUE(closeTheBook(village));
    // Closed at once and started again: the present was saved with her.
    ASSERT_NE(continueIntoTheVillage(), nullptr);
    EXPECT_EQ(toolsHeld(), before + 1) << "the present kept across a restart";
}

// Bo sent Ada an ordinary present and then a reply to her messenger, and a
// stranger who is not on her leaderboard sent one too. Only Bo's presents
// are news; collected from his row, the reply goes first (after the welcome
// present of a friend new on the leaderboard), and the ordinary one is
// offered next.
TEST_F(LeaderboardRoadTest, OnlyALeaderboardSendersPresentsAreNewsAndTheReplyIsCollectedFirst)
{
    const std::string bo = addFriend("fb-bo", "Bo", 20, 3, 500);
    const std::string stranger = addFriend("fb-stranger", "Stranger", 25, 2, 400);
    const std::string ada = _model.addUser({"", "fb-ada", "", "", "Ada", ""});
    _model.addPresent({"", bo, ada, false});
    const std::string reply = _model.addPresent({"", bo, ada, true});
    const std::string strangers = _model.addPresent({"", stranger, ada, false});
    VillageScene* village = nullptr;
    LeaderboardPopup* book = adaWithAToolOpensHerBook(bo, village);
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(serverUserId(), ada);
    GiftMessengerManager* gifts = GiftMessengerManager::getInstance();
    ASSERT_TRUE(bosPresentSeen(bo)) << "the courier tells of Bo's presents";
    EXPECT_EQ(gifts->GetFriendsWithSeenPresents(), std::set<std::string>{bo}) << "the stranger's present is no news";
    EXPECT_TRUE(gifts->GetFriendsWithNewPresents().empty());
    EXPECT_EQ(book->GetLeaderboardTab()->FindRow(stranger), nullptr) << "the stranger is not on her leaderboard";

    // The welcome present, then the server's: the reply first. What the
    // server still holds after each collection.
    struct Collection {
        const char* what;
        size_t left;
        bool replyLeft;
    };
    const Collection collections[] = {{"the welcome present asks the server nothing", 3, true},
                                      {"the reply goes first", 2, false}};
    const int tools = toolsHeld();
    int collected = 0;
    for (const Collection& c : collections) {
        SCOPED_TRACE(c.what);
        LeaderboardTableRow* row = rowOfferingAPresent(book, bo);
        ASSERT_NE(row, nullptr) << "Bo's row offers a present";
        tap(row->GetRewardButton());
        ++collected;
        ASSERT_TRUE(pumpUntil(
            [&] { return book->GetLeaderboardTab()->IsIdle() && toolsHeld() == tools + collected; }))
            << "the tool is the player's: " << toolsHeld() << " of " << tools + collected;
        const auto onTheServer = _model.presents();
        EXPECT_EQ(onTheServer.size(), c.left);
        EXPECT_EQ(std::count_if(onTheServer.begin(), onTheServer.end(), [&](const auto& p) { return p.id == reply; }),
                  c.replyLeft ? 1 : 0);
        EXPECT_EQ(std::count_if(onTheServer.begin(), onTheServer.end(), [&](const auto& p) { return p.id == strangers; }),
                  1)
            << "the stranger's present is not Bo's to give";
        runFor(1.0);
    }
    // The ordinary present is news again once the reply is collected: the
    // courier tells it over the book, and Bo's row offers it.
    ASSERT_TRUE(tapAwayThePresentNotice()) << "the courier tells of Bo's next present";
    LeaderboardTableRow* row = rowOfferingAPresent(book, bo);
    ASSERT_NE(row, nullptr) << "Bo's ordinary present is offered next";
    EXPECT_EQ(toolsHeld(), tools + 2);
    // Collected, it is hers even past her village's limit of that tool: the
    // server has let it go.
    tap(row->GetRewardButton());
    ASSERT_TRUE(pumpUntil(
        [&] { return book->GetLeaderboardTab()->IsIdle() && toolsHeld() == tools + 3; }))
        << "the ordinary present is the player's: " << toolsHeld() << " of " << tools + 3;
    const auto onTheServer = _model.presents();
    ASSERT_EQ(onTheServer.size(), 1u) << "only the stranger's is left";
    EXPECT_EQ(onTheServer.front().id, strangers);
    runFor(1.0);
    row = book->GetLeaderboardTab()->FindRow(bo);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetRewardButton(), nullptr) << "each present collected once";
    EXPECT_EQ(toolsHeld(), tools + 3);
    ASSERT_TRUE(closeTheBook(village));
}

// Ada taps Bo's present and the server gives it up but holds its answer;
// the tab's watchdog gives her the game back, and she closes the warning
// and the book. The answer then finds no row to show the present flying:
// the tool is hers all the same, whole though her village has its fill of
// it, saved at once (the process ending right after keeps it), and Bo's row
// never offers it again.
TEST_F(LeaderboardRoadTest, APresentGivenUpAfterTheBookClosedIsStillGrantedWholeAndSaved)
{
    const std::string bo = addFriend("fb-bo", "Bo", 20, 3, 500);
    const std::string ada = _model.addUser({"", "fb-ada", "", "", "Ada", ""});
    _model.addPresent({"", bo, ada, false});
    VillageScene* village = nullptr;
    LeaderboardPopup* book = adaWithAToolOpensHerBook(bo, village);
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(bosPresentSeen(bo)) << "the courier tells of Bo's present";
    Profile* profile = Profile::getInstance();
    // The welcome present first, then the one Bo sent.
    LeaderboardTableRow* row = rowOfferingAPresent(book, bo);
    ASSERT_NE(row, nullptr) << "Bo's welcome present";
    int tools = toolsHeld();
    tap(row->GetRewardButton());
    ASSERT_TRUE(pumpUntil([&] { return book->GetLeaderboardTab()->IsIdle() && toolsHeld() == tools + 1; }));
    runFor(1.0);
    row = rowOfferingAPresent(book, bo);
    ASSERT_NE(row, nullptr) << "the present Bo sent";
    // Her village holds all of that tool it may: the book closed, the tool
    // bought in the village's tools shop, and the book opened again.
    const int tool = presentsTool(row);
    ASSERT_GE(tool, 0) << "the row shows the tool its present brings";
    ASSERT_TRUE(closeTheBook(village));
    const int limit = profile->CurrentVillageDefinition->GetRules()->GetEntityLimitById(tool);
    ASSERT_TRUE(buyUpToTheLimit(village, tool));
    book = openTheBook(village);
    ASSERT_NE(book, nullptr);
    row = rowOfferingAPresent(book, bo);
    ASSERT_NE(row, nullptr) << "the present Bo sent, still offered";
    ASSERT_EQ(presentsTool(row), tool);
    tools = toolsHeld();

    _model.setFault("/v1/user/present/", Fault::Held, 1);
    tap(row->GetRewardButton());
    ASSERT_TRUE(pumpUntil([&] { return _model.presents().empty(); })) << "the server gave the present up";
    EXPECT_FALSE(inputOn()) << "the game waits for the answer";
    for (int i = 0; i < 95 && !inputOn(); ++i)
        frame(1.0);
    runFor(0.5);
    ASSERT_TRUE(inputOn()) << "the watchdog gives the game back";
    auto* warning = dynamic_cast<ConfirmationPopup*>(village->FindPopup(20));
    ASSERT_NE(warning, nullptr) << "and says the server did not answer";
    tap(warning->GetCancelButton());
    ASSERT_TRUE(pumpUntil([&] { return village->FindPopup(20) == nullptr; }));
    ASSERT_TRUE(closeTheBook(village));
    runFor(1.0);
    EXPECT_EQ(toolsHeld(), tools) << "nothing granted before the answer";

    const size_t asked = _server.received().size();
    _server.release();
    ASSERT_TRUE(pumpUntil([&] { return toolsHeld() == tools + 1; }))
        << "the present is hers: " << toolsHeld() << " of " << tools + 1;
    // The refresh of her presents after it, then the process ends without
    // its closing save.
    ASSERT_TRUE(pumpUntil([&] { return _server.received().size() > asked && _server.answered() >= _server.received().size(); }));
    runFor(0.5);
    EXPECT_EQ(toolsHeld(), tools + 1) << "granted once";
    kill();
    village = continueIntoTheVillage();
    ASSERT_NE(village, nullptr);
    profile = Profile::getInstance();
    EXPECT_EQ(toolsHeld(), tools + 1) << "saved when it was granted";
    EXPECT_EQ(profile->GetToolCount(tool), limit + 1) << "whole, past the village's limit";
    book = openTheBook(village);
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(pumpUntil([&] {
        LeaderboardTab* tab = book->GetLeaderboardTab();
        return tab && tab->IsIdle() && tab->FindRow(bo);
    }));
    runFor(1.0);
    row = book->GetLeaderboardTab()->FindRow(bo);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetRewardButton(), nullptr) << "not offered again";
    ASSERT_TRUE(closeTheBook(village));
}

// The gift document Ada's last session left holds pairs that are not a
// friend and a tool: only the well-formed pair chooses a present's tool.
// Bo's present brings the rake his pair names; Cy's pairs are all
// malformed, so his present brings a tool drawn from hers.
TEST_F(LeaderboardRoadTest, OnlyTheGiftDocumentsWellFormedPairsChooseThePresentsTools)
{
    constexpr int kRake = 1043;
    const std::string bo = addFriend("fb-bo", "Bo", 20, 3, 500);
    const std::string cy = addFriend("fb-cy", "Cy", 21, 3, 500);
    const std::string ada = _model.addUser({"", "fb-ada", "", "", "Ada", ""});
    _model.addPresent({"", bo, ada, false});
    _model.addPresent({"", cy, ada, false});
    VillageScene* village = adaInHerVillage({"fb-bo", "fb-cy"});
    ASSERT_NE(village, nullptr);
    ASSERT_TRUE(pumpUntil([] { return !serverUserId().empty(); }));
    GiftMessengerManager* gifts = GiftMessengerManager::getInstance();
    // Everything the start asked of the server is answered (the presents
    // noticed are saved with the document): the session then ends with
    // this document in her data.
    ASSERT_TRUE(pumpUntil([&] {
        return gifts->GetNewFriends().count(cy) != 0 && _server.answered() >= _server.received().size();
    }));
    runFor(1.0);
    const std::string document = "{\"FriendGiftMap\": [[\"" + bo + "\", " + std::to_string(kRake) + "], [\"" + cy +
                                 "\"], [\"" + cy + "\", \"" + std::to_string(kRake) + "\"], [\"" + cy + "\", " +
                                 std::to_string(kRake) + ", 1], [5, " + std::to_string(kRake) +
                                 "]], \"FriendsIDsWithSeenPresents\": [\"" + bo + "\", \"" + cy +
                                 "\", 7], \"FriendsIDsWithNewPresents\": []}";
    ASSERT_EQ(CloudSaveManager::getInstance()->writeCache(GiftMessengerManager::kDocumentName, document.c_str(), -1), 1);

    village = continueIntoTheVillage();
    ASSERT_NE(village, nullptr);
    Profile* profile = Profile::getInstance();
    LeaderboardPopup* book = openTheBook(village);
    ASSERT_NE(book, nullptr);
    // Bo's pair names the rake; Cy's present brings one of her own tools
    // (-1: any she has unlocked).
    struct Offer {
        const std::string& from;
        int tool;
    };
    for (const Offer& offer : {Offer{bo, kRake}, Offer{cy, -1}}) {
        SCOPED_TRACE(offer.from == bo ? "Bo" : "Cy");
        LeaderboardTableRow* row = rowOfferingAPresent(book, offer.from);
        ASSERT_NE(row, nullptr) << "the row offers the present";
        const int tool = presentsTool(row);
        ASSERT_GE(tool, 0) << "the row shows the present's tool";
        if (offer.tool >= 0) {
            EXPECT_EQ(tool, offer.tool);
        } else {
            EXPECT_EQ(profile->Tools.count(tool), 1u) << "tool " << tool << " is one she has unlocked";
        }
        const int before = profile->GetToolCount(tool);
        tap(row->GetRewardButton());
        ASSERT_TRUE(pumpUntil(
            [&] { return book->GetLeaderboardTab()->IsIdle() && profile->GetToolCount(tool) == before + 1; }))
            << "collected: " << profile->GetToolCount(tool) << " of " << before + 1;
        runFor(1.0);
    }
    EXPECT_TRUE(_model.presents().empty());
    ASSERT_TRUE(closeTheBook(village));
}

// The game server's log-in is told to the attribution (the player's server
// id and Facebook id) only where tracking may identify her: with the
// device's tracking off, the first launch's log-in is not; turned on again,
// the next launch's is.
TEST_F(LeaderboardRoadTest, TheServerLogInReachesTheAttributionOnlyWhereTrackingMayIdentifyThePlayer)
{
    host::TrackingServices& trackers = host::TrackingServices::instance();
    struct TrackingBack {
        ~TrackingBack() { host::TrackingServices::instance().reset(); }
    } trackingBack;
    deviceTracking_ = false;
    ASSERT_NE(adaInHerVillage({}), nullptr);
    ASSERT_TRUE(pumpUntil([] { return !serverUserId().empty(); }));
    const std::string ada = serverUserId();
    runFor(1.0);
    EXPECT_TRUE(trackers.lines("Attribution login").empty()) << "tracking off: no identifier";
    for (const std::string& line : trackers.calls())
        for (const std::string& id : {ada, std::string("fb-ada")})
            EXPECT_EQ(line.find(id), std::string::npos) << line;

    quit();
    trackers.reset();
    deviceTracking_ = true;
    ASSERT_NE(start(), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return !trackers.lines("Attribution login").empty(); }))
        << "the menu's log-in is told";
    EXPECT_EQ(trackers.lines("Attribution login"),
              std::vector<std::string>{"Attribution login user=" + ada + " facebook=fb-ada"});
}

// Ada plays with Game Center alone; Bo's device registered him under the
// pseudonym of his Game Center id. Ada's id reaches the server only as her
// pseudonym (AES-256-CBC under the settings' key, in hex; the values checked
// with the openssl command line), and her friend's pseudonym finds Bo.
TEST_F(LeaderboardRoadTest, GameCenterIdsReachTheServerAsPseudonymsThatFindTheSameFriends)
{
    const std::string adaId = "G:12345678";
    const std::string boId = "G:1234567890abcd";
    const std::string adaPseudonym = "8aa93e1e7a71f49e23cb6532049e2291";
    const std::string boPseudonym = "64891e84834e7c95744f275dd6356d57312e72a7cc84f0fb5a39ad7b725ba265";
    const std::string bo = _model.addUser({"", "", boPseudonym, "", "Bo", ""});
    // His kingdom as his device saved it: a friend without one is no row.
    _model.setKingdomJson(bo, R"({"Name": "Bo", "KingdomName": "Boland", "IsMale": true, "Level": 20,)"
                              R"( "KingdomLevel": 3, "Score": 500,)"
                              R"( "CrestDescription": ["200,40,40", "coat_mwlogo.png", "40,40,200"]})");
    forgetSocialServices(true);
    giveGameCenterPlayer(adaId, "Ada", {boId});
    ASSERT_NE(inHerVillageWithTheServerOn(), nullptr);
    ASSERT_TRUE(pumpUntil([] { return !serverUserId().empty(); }));
    std::string adasOnTheServer;
    for (const auto& user : _model.users())
        if (user.id == serverUserId())
            adasOnTheServer = user.gameCenterId;
    EXPECT_EQ(adasOnTheServer, adaPseudonym);
    for (const auto& request : _server.received())
        for (const std::string& id : {adaId, boId})
            EXPECT_EQ((request.target + request.body).find(id), std::string::npos)
                << id << " in the clear: " << request.method << " " << request.target;
    // Her friend's pseudonym finds Bo: the game asks for his kingdom.
    EXPECT_TRUE(pumpUntil([&] {
        for (const auto& request : _server.received())
            if (request.target.find("/v1/users/friends/getkingdomdata") == 0 && request.body.find(bo) != std::string::npos)
                return true;
        return false;
    })) << "Bo, found by his pseudonym, is asked for";
    // And his row is in her book, once she has declined Facebook.
    VillageScene* village = dynamic_cast<VillageScene*>(kiln::Director::getInstance()->getRunningScene());
    ASSERT_NE(village, nullptr);
    LeaderboardPopup* book = openTheBook(village);
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return village->FindPopup(LoginToFacebookPopup::kType) != nullptr; }));
    runFor(0.5);
    ASSERT_TRUE(declineFacebook(village));
    EXPECT_TRUE(pumpUntil([&] {
        LeaderboardTab* tab = book->GetLeaderboardTab();
        return tab && tab->IsIdle() && tab->FindRow(bo);
    })) << "Bo's row in her book";
    ASSERT_TRUE(closeTheBook(village));
}

// The road of a present the server gives up while the game starts again:
// Ada collects Bo's present and puts the game away before the server has
// answered; meanwhile she signs in to the cloud, so back in front the game
// moves her save there and starts again from the main menu, every manager of
// her progress made anew.
class PresentAcrossARestartRoadTest : public LeaderboardRoadTest {
protected:
    // Bo's welcome present collected, then the present he sent tapped: the
    // server gives it up and holds its answer. Bo's id.
    std::string bosPresentGivenUpWithTheAnswerHeld()
    {
        const std::string bo = addFriend("fb-bo", "Bo", 20, 3, 500);
        // Ada has played on another device, and Bo has sent her a present.
        const std::string ada = _model.addUser({"", "fb-ada", "", "", "Ada", ""});
        _model.addPresent({"", bo, ada, false});
        VillageScene* village = nullptr;
        LeaderboardPopup* book = adaWithAToolOpensHerBook(bo, village);
        if (!book)
            return "";
        EXPECT_EQ(serverUserId(), ada);
        // With the book known, Bo's present is news: the courier's notice
        // comes over the book, taking the touches until the player taps it
        // away.
        if (!bosPresentSeen(bo)) {
            ADD_FAILURE() << "the courier tells of Bo's present";
            return "";
        }
        LeaderboardTableRow* row = rowOfferingAPresent(book, bo);
        if (!row) {
            ADD_FAILURE() << "Bo's welcome present";
            return "";
        }
        const int tools = toolsHeld();
        tap(row->GetRewardButton());
        EXPECT_TRUE(pumpUntil([&] { return toolsHeld() == tools + 1; }));
        runFor(1.0);
        row = rowOfferingAPresent(book, bo);
        if (!row) {
            ADD_FAILURE() << "and then the present Bo sent";
            return "";
        }
        _model.setFault("/v1/user/present/", Fault::Held, 1);
        tap(row->GetRewardButton());
        if (!pumpUntil([&] { return _model.presents().empty(); })) {
            ADD_FAILURE() << "the server gave the present up";
            return "";
        }
        return bo;
    }

    // Put away, signed in to the cloud, and back in front: the game moves
    // the save and starts again.
    void signInToTheCloudMeanwhile()
    {
        controller_->applicationDidEnterBackground();
        auto* cloud = dynamic_cast<CloudSaveImplementationHost*>(CloudSaveManager::getInstance()->getCloudSave());
        ASSERT_NE(cloud, nullptr);
        cloudIdentity_ = "icloud-ada";
        cloud->folder().setIdentityToken(cloudIdentity_);
        controller_->applicationWillEnterForeground();
    }

    // From the menu into the village and its book: Bo's row offers the
    // present again, and it is collected once without asking the server.
    void collectTheKeptPresentOnce(MainMenuScene* menu, const std::string& bo)
    {
        tap(menu->GetStartItem());
        VillageScene* village = runUntil<VillageScene>(10.0);
        ASSERT_NE(village, nullptr);
        runFor(2.0);
        const int tools = toolsHeld();
        LeaderboardPopup* book = openTheBook(village);
        ASSERT_NE(book, nullptr);
        LeaderboardTableRow* row = rowOfferingAPresent(book, bo);
        ASSERT_NE(row, nullptr) << "the present the server gave up is offered again";
        const size_t asked = deletes();
        tap(row->GetRewardButton());
        ASSERT_TRUE(pumpUntil(
            [&] { return book->GetLeaderboardTab()->IsIdle() && toolsHeld() == tools + 1; }))
            << "the tool is the player's: " << toolsHeld() << " of " << tools;
        EXPECT_EQ(deletes(), asked) << "the server was not asked again";
        runFor(1.0);
        row = book->GetLeaderboardTab()->FindRow(bo);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->GetRewardButton(), nullptr) << "collected once";
        EXPECT_EQ(toolsHeld(), tools + 1);
        ASSERT_TRUE(closeTheBook(village));
    }

    MainMenuScene* menuShown()
    {
        MainMenuScene* menu = nullptr;
        const bool shown = pumpUntil([&] {
            menu = dynamic_cast<MainMenuScene*>(kiln::Director::getInstance()->getRunningScene());
            return menu && menu->IsMenuShown();
        });
        return shown ? menu : nullptr;
    }
};

// The server's answer comes after the new main menu: the present it gave up
// is not lost. Bo's row offers it again, with the same tool, and it is
// collected once, without asking the server again.
TEST_F(PresentAcrossARestartRoadTest, APresentTheServerGaveUpWhileTheGameStartedAgainIsOfferedAgainAndCollectedOnce)
{
    const std::string bo = bosPresentGivenUpWithTheAnswerHeld();
    ASSERT_FALSE(bo.empty());
    signInToTheCloudMeanwhile();
    MainMenuScene* menu = menuShown();
    ASSERT_NE(menu, nullptr) << "the game starts again from the main menu";
    EXPECT_TRUE(CloudSaveManager::getInstance()->usesCloud()) << "on the cloud's save";
    _server.release();
    ASSERT_TRUE(pumpUntil([&] { return _server.answered() >= _server.received().size(); }));
    runFor(0.5);
    collectTheKeptPresentOnce(menu, bo);
}

// The answer comes while the game starts again and the process ends right
// after it: the present is on the disk already, and after the next launch
// it is offered and collected once. The answer comes either after the old
// gift manager went and before the new one is made, or at the new main
// menu (whose writes otherwise wait for the game proper).
class PresentKeptWhenTheProcessEndsRoadTest : public PresentAcrossARestartRoadTest,
                                              public ::testing::WithParamInterface<bool> {};

TEST_P(PresentKeptWhenTheProcessEndsRoadTest, APresentTheServerGaveUpOutlivesTheProcessEndingRightAfter)
{
    const bool betweenTheManagers = GetParam();
    const std::string bo = bosPresentGivenUpWithTheAnswerHeld();
    ASSERT_FALSE(bo.empty());
    signInToTheCloudMeanwhile();
    if (betweenTheManagers)
        ASSERT_TRUE(pumpUntil([] { return GiftMessengerManager::getInstance() == nullptr; }))
            << "the old gift manager goes with the save-dependent state";
    else
        ASSERT_NE(menuShown(), nullptr) << "the game starts again from the main menu";
    const size_t asked = _server.received().size();
    _server.release();
    if (betweenTheManagers) {
        // No frame runs until the answer's transfer is done: the game hears
        // it at its next frame, still between the managers (with frames
        // running meanwhile, a slow machine let the next manager come first).
        ASSERT_TRUE(testsupport::LocalServer::waitFor(
            [] { return kiln::network::HttpClient::getInstance()->unfinishedRequests() == 0; }));
        frame();
        ASSERT_EQ(GiftMessengerManager::getInstance(), nullptr) << "the answer came before the next manager was made";
        // Heard by the game: once the present is kept it asks for the
        // presents again. (Not any request: under load one sent before
        // the release may reach the server only now.)
        ASSERT_TRUE(pumpUntil([&] {
            const auto requests = _server.received();
            for (size_t i = asked; i < requests.size(); ++i)
                if (requests[i].target.rfind("/v1/user/getpresents", 0) == 0)
                    return true;
            return false;
        }));
    } else {
        // Heard by the new menu's gift manager (the new menu's log-ins ask
        // the server things of their own meanwhile).
        ASSERT_TRUE(pumpUntil([&] {
            GiftMessengerManager* gifts = GiftMessengerManager::getInstance();
            return gifts && gifts->GetFriendsWithKeptPresents().count(bo) != 0;
        }));
    }
    kill();
    // What the next launch finds on the disk (a process's memory does not
    // outlive it): the present kept for Ada.
    const std::string document = CloudSaveManager::getInstance()->readCache(GiftMessengerManager::kDocumentName);
    CloudSaveManager::destroyInstance();
    EXPECT_NE(document.find("FriendsIDsWithKeptPresents"), std::string::npos) << document;
    EXPECT_NE(document.find(bo), std::string::npos) << document;

    // The device is signed in to its cloud account from now on.
    cloudIdentity_ = "icloud-ada";
    MainMenuScene* menu = start();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(CloudSaveManager::getInstance()->usesCloud()) << "on the cloud's save";
    collectTheKeptPresentOnce(menu, bo);
}

INSTANTIATE_TEST_SUITE_P(AnswerComing, PresentKeptWhenTheProcessEndsRoadTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& answer) {
                             return answer.param ? "BetweenTheGiftManagers" : "AtTheNewMainMenu";
                         });

// Ada plays on the cloud. Bo sends her a present while the game is closed;
// at the next start the main menu's log-in brings it, and the courier's news
// of it is written into her gift document (the menu's writes wait for the
// game proper). She turns the cloud off in the menu's options: the switch
// writes that change before it starts again on the local save, so the
// process ending right after the new menu loses nothing.
TEST_F(PresentAcrossARestartRoadTest, ASwitchBegunAtTheMainMenuKeepsWhatTheMenuChanged)
{
    const std::string bo = addFriend("fb-bo", "Bo", 20, 3, 500);
    const std::string ada = _model.addUser({"", "fb-ada", "", "", "Ada", ""});
    // Her device is signed in to its cloud account, from launch to launch.
    cloudIdentity_ = "icloud-ada";
    VillageScene* village = adaInHerVillage({"fb-bo"});
    ASSERT_NE(village, nullptr);
    ASSERT_TRUE(pumpUntil([] { return !serverUserId().empty(); }));
    ASSERT_TRUE(CloudSaveManager::getInstance()->usesCloud()) << "her save is on the cloud";
    // Her settlement stands (its book is known to her), and Bo is on her
    // leaderboard.
    ASSERT_TRUE(pumpUntil([&] {
        return GiftMessengerManager::getInstance()->GetNewFriends().count(bo) != 0 &&
               _server.answered() >= _server.received().size();
    }));
    quit();
    _model.addPresent({"", bo, ada, false});

    // The device stays signed in to its cloud account.
    MainMenuScene* menu = start();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(CloudSaveManager::getInstance()->usesCloud());
    GiftMessengerManager* gifts = GiftMessengerManager::getInstance();
    ASSERT_TRUE(pumpUntil([&] { return gifts->GetFriendsWithNewPresents().count(bo) != 0; }))
        << "the menu's log-in brings Bo's present as news";
    ASSERT_FALSE(CloudSaveManager::getInstance()->isSaveDumpingEnabled()) << "the menu's writes wait";
    ASSERT_TRUE(CloudSaveManager::getInstance()->isCacheArchiveChanged());

    // Options, their page, the cloud's switch, and yes.
    OptionsPopup* options = openTheOptions(menu);
    ASSERT_NE(options, nullptr);
    MWButton* page = findButton(options->GetPageMenu(), "mm_options");
    ASSERT_NE(page, nullptr);
    tap(page);
    runFor(0.5);
    ASSERT_NE(options->GetCloudToggle(), nullptr) << "the options offer the cloud's switch";
    EXPECT_TRUE(options->GetCloudToggle()->IsChecked());
    tap(options->GetCloudToggle());
    runFor(0.5);
    auto* question = dynamic_cast<ConfirmationPopup*>(menu->FindPopup(20));
    ASSERT_NE(question, nullptr) << "the game asks before it leaves the cloud";
    tap(question->GetConfirmButton());
    ASSERT_TRUE(pumpUntil([] { return GiftMessengerManager::getInstance() == nullptr; }))
        << "the progress's managers go with the switch";
    ASSERT_TRUE(pumpUntil([] {
        auto* running = dynamic_cast<MainMenuScene*>(kiln::Director::getInstance()->getRunningScene());
        return running && running->IsMenuShown() && GiftMessengerManager::getInstance() != nullptr;
    })) << "the game starts again from a new main menu";
    EXPECT_FALSE(CloudSaveManager::getInstance()->usesCloud()) << "on the local save";
    kill();

    // What the next launch finds on the disk: the courier's news of Bo's
    // present, as the old menu wrote it.
    const std::string document = CloudSaveManager::getInstance()->readCache(GiftMessengerManager::kDocumentName);
    CloudSaveManager::destroyInstance();
    const size_t news = document.find("FriendsIDsWithNewPresents");
    ASSERT_NE(news, std::string::npos) << document;
    EXPECT_NE(document.find(bo, news), std::string::npos) << document;
}

} // namespace
} // namespace gametest
