// The courier's news in the village: a player whose friends sent presents
// (kept by the gift manager from the last session) is told so in the
// village when the gift manager announces them; a tap on the bubble opens the
// social book, and the presents count as seen once the notice has gone.
// The herald's news of a friend's finished royal quest: one at a time, the
// newest replacing one still queued, none queued while one shows, and the
// quest marked announced as soon as it shows. Back from a board, the
// courier brings a friend's royal quest that could use help, and its help
// button opens that quest in the social book; with the news's period of
// three, on every third return.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Challenges/ChallengeManager.h"
#include "Challenges/RoyalQuestsManager.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Gifts/GiftMessengerManager.h"
#include "Localisation/LocalisationManager.h"
#include "Notifications/PNManager.h"
#include "Notifications/RoyalQuestFinishedNotification.h"
#include "Notifications/SocialNotification.h"
#include "Save/CloudSaveManager.h"
#include "UI/SpeechBubble.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/EnterFieldPopup.h"
#include "Challenges/RoyalQuestCellFull.h"
#include "Challenges/RoyalQuestsTab.h"
#include "Data/DefinitionsManager.h"
#include "Server/ServerDataManager.h"
#include "Server/ServerQuestData.h"
#include "Social/SocialManager.h"
#include "Social/LeaderboardPopup.h"
#include "Tutorial/TutorialManager.h"
#include "UI/ConfirmationPopup.h"
#include "UI/MWButton.h"
#include "Village/EntityBubble.h"
#include "game/support/ChainFinder.h"
#include "Events/ORVEventType.h"
#include "game/support/FriendsOnServerRoad.h"
#include "game/support/GameEventLog.h"
#include "game/support/GameRoad.h"
#include "game/support/SettlementRoad.h"
#include "kiln/2d/Label.h"

namespace {

class SocialNoticeRoadTest : public gametest::SettlementRoad {
protected:
    // The second village with its settlement built (the social book's icon
    // shows), reached again after a session that left presents of two
    // friends unseen.
    VillageScene* returnWithPresents()
    {
        if (!reachTheSettlement())
            return nullptr;
        CloudSaveManager::getInstance()->writeCache(GiftMessengerManager::kDocumentName,
                                                    "{\"FriendGiftMap\": [], \"FriendsIDsWithSeenPresents\": [],"
                                                    " \"FriendsIDsWithNewPresents\": [\"f2\", \"f1\"]}",
                                                    -1);
        return settleInto(continueIntoTheVillage());
    }
};

TEST_F(SocialNoticeRoadTest, PresentsAreAnnouncedInTheVillageAndSeenOnceTheNoticeHasGone)
{
    VillageScene* village = returnWithPresents();
    ASSERT_NE(village, nullptr);
    GiftMessengerManager* gifts = GiftMessengerManager::getInstance();
    ASSERT_NE(gifts, nullptr);
    ASSERT_EQ(gifts->GetFriendsWithNewPresents(), (std::set<std::string>{"f1", "f2"}));
    PNManager* notices = PNManager::getInstance();
    ASSERT_TRUE(notices->AreNotificationsFinished());

    dispatchEvent(new ORVEvent("ORVEventNewPresentReceived", kORVEventNewPresentReceived));
    auto* notice = dynamic_cast<SocialNotification*>(notices->GetCurrentNotification());
    ASSERT_NE(notice, nullptr) << "the courier comes";
    EXPECT_EQ(notice->GetKind(), 0);
    EXPECT_EQ(notice->GetFriendIds(), (std::vector<std::string>{"f1", "f2"})) << "sorted";
    EXPECT_EQ(notice->GetLayout().pointerType, 8) << "leaning in from the left edge";
    // A tap while it slides in is swallowed.
    const kiln::Node* bubble = notice->GetLayout().bubble;
    tap(notice->GetContent());
    EXPECT_EQ(notice->getParent(), village);
    EXPECT_EQ(village->FindPopup(31), nullptr);
    runFor(1.0);
    ASSERT_FALSE(notice->IsHidden());
    EXPECT_TRUE(bubble->isVisible());

    tap(notice->GetContent());
    runFor(1.0);
    EXPECT_NE(village->FindPopup(31), nullptr) << "the bubble opens the social book";
    EXPECT_TRUE(gifts->GetFriendsWithNewPresents().empty());
    EXPECT_EQ(gifts->GetFriendsWithSeenPresents(), (std::set<std::string>{"f1", "f2"}));
    // The courier has gone (the book's opening may bring a lesson's line:
    // the settlement's lesson ends with it, and inviting friends follows).
    EXPECT_EQ(dynamic_cast<SocialNotification*>(notices->GetCurrentNotification()), nullptr);
}

TEST_F(SocialNoticeRoadTest, AFinishedRoyalQuestIsAnnouncedOnceWithTheNewestNews)
{
    VillageScene* village = reachTheSettlement();
    ASSERT_NE(village, nullptr);
    PNManager* notices = PNManager::getInstance();
    auto finished = [](const char* quest) {
        dispatchEvent(new ORVEvent("FriendFinishedRoyalQuest", kORVEventFriendFinishedRoyalQuestNotification,
                                   new ActionStringIntData(quest, 1)));
    };
    village->SetNotificationsEnabled(false);
    finished("q1");
    finished("q2");
    EXPECT_EQ(notices->QueuedKinds(), std::vector<int>{1010}) << "the newer news replaced the older";
    village->SetNotificationsEnabled(true);
    auto* notice = dynamic_cast<RoyalQuestFinishedNotification*>(notices->GetCurrentNotification());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->GetQuestId(), "q2");
    RoyalQuestsManager* quests = ChallengeManager::getInstance()->GetRoyalQuestsManager();
    ASSERT_NE(quests, nullptr);
    EXPECT_TRUE(quests->IsQuestNotificationSeen("q2")) << "announced once, touched or not";
    finished("q3");
    EXPECT_TRUE(notices->QueuedKinds().empty()) << "nothing queued while the news shows";
    runFor(3.0);
    const kiln::Size design = kiln::Director::getInstance()->getOpenGLView()->getDesignResolutionSize();
    tapAt(kiln::Vec2(design.width - 30, design.height - 30));
    runFor(3.0);
    EXPECT_TRUE(notices->AreNotificationsFinished());
}

// The royal-quest message is narrowed beside the coat of arms in steps of
// 10 points and left one step wider than the last; with no room at all it
// stops at its narrowest instead of narrowing for ever.
TEST_F(SocialNoticeRoadTest, AQuestMessageIsNarrowedInStepsAndNeverBelowItsNarrowest)
{
    ASSERT_NE(start(), nullptr);
    LocalisationManager* texts = LocalisationManager::getInstance();
    auto message = [texts] {
        return texts->CreateLabel("Our royal quest is almost done, lend us a hand", kFontConfig20,
                                  kiln::TextHAlignment::LEFT, 0);
    };
    kiln::Label* wide = message();
    ASSERT_NE(wide, nullptr);
    const float width = wide->getContentSize().width;
    ASSERT_GT(width, 100.f);
    EXPECT_FLOAT_EQ(SocialNotification::FitMessageWidth(wide, width + 1), width) << "room enough: unchanged";

    // Narrowed to width - 30, which fits, then left at width - 20.
    kiln::Label* narrowed = message();
    SocialNotification::FitMessageWidth(narrowed, width - 25);
    EXPECT_EQ(narrowed->getDimensions().width, static_cast<float>(static_cast<unsigned>(width - 20)));

    kiln::Label* narrowest = message();
    SocialNotification::FitMessageWidth(narrowest, 0);
    EXPECT_GE(narrowest->getDimensions().width, 40.f) << "no room: it stops at its narrowest";
}

class FriendsQuestNoticeRoadTest : public gametest::FriendsOnServerRoad {
protected:
    // The farm entered from its icon, one chain played, left by the back
    // key: the village again.
    VillageScene* playAFarmAndComeBack(VillageScene* village)
    {
        BoardScene* board = enterTheFarm(village);
        EXPECT_NE(board, nullptr);
        if (!board)
            return nullptr;
        runFor(2.0);
        // A new player's first farm: its lesson and the tutorial's line go first.
        closeLessonPopup(board);
        if (gametest::dialogLineWaiting())
            tapAwayDialogLines();
        waitForInput(board->GetBoard());
        const std::vector<std::pair<int, int>> chain = gametest::findChain(board->GetBoard());
        if (!chain.empty())
            playChain(board->GetBoard(), chain);
        // The first resource harvested: the tutorial's line about it takes
        // every touch (the leave question's too) until it is tapped away.
        runFor(1.0);
        if (gametest::dialogLineWaiting())
            tapAwayDialogLines();
        // The day's reward, shown on the board with its lesson, is claimed
        // first, and its reminder question answered.
        claimTheDailyReward(board);
        if (gametest::dialogLineWaiting())
            tapAwayDialogLines();
        answerTheGamesQuestions(board);
        tapTheBackButton(board);
        runFor(1.0);
        auto* question = dynamic_cast<ConfirmationPopup*>(board->FindPopup(20));
        EXPECT_NE(question, nullptr);
        if (!question)
            return nullptr;
        tap(question->GetConfirmButton());
        return runUntil<VillageScene>(10.0);
    }

    // What the village's request for help reads, for a failure message.
    static std::string whyNoNews(VillageScene* village)
    {
        ChallengeManager* hub = ChallengeManager::getInstance();
        hub->RefreshFriendsRoyalQuests();
        const std::vector<ServerQuestData>* quests = hub->GetFriendsRoyalQuests();
        return "from scene kind " + std::to_string(village->GetPreviousSceneKind()) + ", royal quests on "
               + std::to_string(ChallengeManager::AreRoyalQuestsEnabled()) + ", icon "
               + std::to_string(Profile::getInstance()->CanShowLeaderboardsIcon()) + ", social "
               + std::to_string(SocialManager::isAnySocialFrameworkAvailable()) + ", left today "
               + std::to_string(hub->GetRemainingRoyalQuestsToday()) + ", friends' quests "
               + std::to_string(quests ? quests->size() : 0) + ", period "
               + std::to_string(DefinitionsManager::getInstance()->check_rq) + ", " + noticeState(village);
    }

    static MWButton* buttonUnder(kiln::Node* node)
    {
        if (auto* button = dynamic_cast<MWButton*>(node))
            return button;
        for (kiln::Node* child : node->getChildren())
            if (MWButton* found = buttonUnder(child))
                return found;
        return nullptr;
    }
};

TEST_F(FriendsQuestNoticeRoadTest, BackFromABoardAFriendsQuestIsAnnouncedAndItsHelpButtonOpensItInTheBook)
{
    // Bo runs a quest Ada has never been shown, his own board played; every
    // return from a board may bring news (the remote period 1).
    const std::string bo = addFriend("fb-bo", "Bo", 20, 1, 500);
    const std::string quest = _model.addQuest({"", 1, 1, {{bo, true, 1, true, false}}});
    VillageScene* village = adaInHerVillage({"fb-bo"}, R"(, "var_data-check_rq": "1")");
    ASSERT_NE(village, nullptr);
    ASSERT_TRUE(pumpUntil([] { return !serverUserId().empty(); }));
    ASSERT_TRUE(pumpUntil([] { return !ServerDataManager::getInstance()->getFriendsRoyalQuests().empty(); }))
        << "Bo's quest is fetched";
    PNManager* notices = PNManager::getInstance();
    auto socialNotice = [notices] { return dynamic_cast<SocialNotification*>(notices->GetCurrentNotification()); };
    EXPECT_EQ(socialNotice(), nullptr) << "no news on arriving from the menu";

    village = playAFarmAndComeBack(village);
    ASSERT_NE(village, nullptr);
    SocialNotification* notice = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return (notice = socialNotice()) != nullptr; })) << "the courier comes: " << whyNoNews(village);
    EXPECT_EQ(notice->GetKind(), 3) << "a quest not yet shown to Ada";
    MWButton* help = buttonUnder(notice->GetContent());
    ASSERT_NE(help, nullptr) << "the news has its help button";
    runFor(1.5);
    ASSERT_FALSE(notice->IsHidden());

    // The help button: the book opens on the royal quests, Bo's quest shown
    // with its help bubble.
    tap(help);
    LeaderboardPopup* book = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return (book = dynamic_cast<LeaderboardPopup*>(village->FindPopup(LeaderboardPopup::kType))); }));
    EXPECT_EQ(book->GetCurrentTab(), LeaderboardPopup::kTabRoyalQuests);
    ASSERT_TRUE(pumpUntil([&] { return book->GetRoyalQuestsTab() && book->GetRoyalQuestsTab()->GetHelpBubble(); }))
        << "the quest's help bubble";
    RoyalQuestsTab* tab = book->GetRoyalQuestsTab();
    bool listed = false;
    for (ssize_t row = 0; row < 4; ++row)
        if (RoyalQuestCellFull* cell = tab->CellAtRow(row); cell && cell->GetQuest() && cell->GetQuest()->QuestID == quest)
            listed = cell->GetJoinButton() != nullptr;
    EXPECT_TRUE(listed) << "Bo's quest is on the page, open to join";
    // The touched notice slides away under the book.
    EXPECT_TRUE(pumpUntil([&] { return notices->GetCurrentNotification() != notice; })) << "the notice has gone";
    ASSERT_TRUE(closeTheBook(village));
}

// With the news's period of three, the courier comes again on the third
// return after his last, not once a run: the returns between two notices
// count. (The run's count goes on from the tests before: the first notice
// comes on one of the first three returns.)
TEST_F(FriendsQuestNoticeRoadTest, WithAPeriodOfThreeTheNewsComesBackOnEveryThirdReturnFromABoard)
{
    // Bo's quest is almost done (100 of its 120 clovers): news on every
    // return that is due.
    const std::string bo = addFriend("fb-bo", "Bo", 20, 1, 500);
    _model.addQuest({"", 1, 1, {{bo, true, 100, true, false}}});
    VillageScene* village = adaInHerVillage({"fb-bo"}, R"(, "var_data-check_rq": "3")");
    ASSERT_NE(village, nullptr);
    ASSERT_TRUE(pumpUntil([] { return !serverUserId().empty(); }));
    ASSERT_TRUE(pumpUntil([] { return !ServerDataManager::getInstance()->getFriendsRoyalQuests().empty(); }))
        << "Bo's quest is fetched";
    ASSERT_EQ(DefinitionsManager::getInstance()->check_rq, 3);
    gametest::EventLog events({kORVEventFriendsRequiresHelpWithRoyalQuest});
    PNManager* notices = PNManager::getInstance();
    std::vector<int> newsAt; // the returns that brought the courier
    // The news's count so far, for the failures' messages.
    auto seen = [&newsAt] {
        std::string list;
        for (int at : newsAt)
            list += " " + std::to_string(at);
        return "news on returns:" + list;
    };
    for (int trip = 1; trip <= 6 && (newsAt.empty() ? trip <= 3 : trip <= newsAt.front() + 3); ++trip) {
        const int before = events.count(kORVEventFriendsRequiresHelpWithRoyalQuest);
        village = playAFarmAndComeBack(village);
        ASSERT_NE(village, nullptr) << "return " << trip << ", " << seen();
        runFor(2.0);
        if (events.count(kORVEventFriendsRequiresHelpWithRoyalQuest) > before) {
            newsAt.push_back(trip);
            // The courier's help button, and the book it opens closed.
            SocialNotification* notice = nullptr;
            ASSERT_TRUE(pumpUntil([&] { return (notice = dynamic_cast<SocialNotification*>(notices->GetCurrentNotification())); }))
                << "return " << trip;
            EXPECT_EQ(notice->GetKind(), 1) << "Bo's quest is almost done";
            runFor(1.5);
            MWButton* help = buttonUnder(notice->GetContent());
            ASSERT_NE(help, nullptr);
            tap(help);
            ASSERT_TRUE(pumpUntil([&] { return village->FindPopup(LeaderboardPopup::kType) != nullptr; }))
                << "return " << trip << ", " << seen();
            runFor(1.0);
        }
        // What the boards brought (the settlement's lesson, whose finger
        // opens the book; an achievement's, at the almanac; a level's
        // popups) is answered and the book closed: the village is free for
        // the next board.
        for (int round = 0; round < 4; ++round) {
            if (TutorialManager::getInstance()->GetCurrentTutorial() == TutorialManager::kNoTutorial &&
                !village->GetTopPopup() && !gametest::dialogLineWaiting())
                break;
            if (gametest::dialogLineWaiting())
                tapAwayDialogLines();
            ASSERT_TRUE(closeTheBook(village)) << "return " << trip << ", " << seen();
            followTheLessons(village);
            ASSERT_TRUE(closeTheBook(village)) << "return " << trip << ", " << seen();
            answerPopupsAndLines(village);
            runFor(1.0);
        }
    }
    ASSERT_FALSE(newsAt.empty()) << "no news on three returns: " << whyNoNews(village);
    ASSERT_EQ(newsAt.size(), 2u) << "the news came back after its first, on return " << newsAt.front() << ": "
                                 << whyNoNews(village);
    EXPECT_EQ(newsAt[1], newsAt[0] + 3) << "two quiet returns, then the news again";
}

} // namespace
