// Royal quests as players meet them: the game started as marlwick2 starts
// it, logged in to the TLS test server through Facebook, the second
// village's settlement built and its icon opening the royal quests page; a
// quest started and joined by touches, played on its board (across a quit,
// which Continue brings back to), finished with friends whose devices the
// test server stands for, collected once by each (across a kill of the
// game); and a friend's quest announced to a player back from a board.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <typeinfo>

#include "Ads/Fuseboxx.h"
#include "Almanac/Almanac.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/EnterFieldPopup.h"
#include "Board/Puzzle.h"
#include "Challenges/ChallengeManager.h"
#include "Challenges/ChallengeSummaryPopup.h"
#include "Challenges/ChooseNewRoyalQuestPopup.h"
#include "Challenges/RoyalQuestCellFull.h"
#include "Challenges/RoyalQuestCellSmall.h"
#include "Challenges/RoyalQuestsManager.h"
#include "Challenges/RoyalQuestsTab.h"
#include "Data/ChallengeDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/RoyalQuestDefinition.h"
#include "Events/ORVEventType.h"
#include "Gifts/GiftMessengerManager.h"
#include "Notifications/PNManager.h"
#include "Notifications/SocialNotification.h"
#include "UI/SpeechBubble.h"
#include "Save/CloudSaveManager.h"
#include "Server/ServerDataManager.h"
#include "Social/LeaderboardPopup.h"
#include "Social/LeaderboardTab.h"
#include "Social/LeaderboardTableRow.h"
#include "Tutorial/FingerPointer.h"
#include "Tutorial/TutorialManager.h"
#include "UI/ConfirmationPopup.h"
#include "UI/MWButton.h"
#include "UI/MWRewardButton.h"
#include "UI/PopupTab.h"
#include "Village/EntityBubble.h"
#include "game/support/Analytics.h"
#include "game/support/ChainFinder.h"
#include "game/support/FriendsOnServerRoad.h"
#include "game/support/GameEventLog.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/MenuItem.h"
#include "network/GameServerModel.h"

namespace gametest {
namespace {

using Participant = testsupport::GameServerModel::Participant;

// Each device has a home folder of its own beside the shared one.
class RoyalQuestRoadTest : public FriendsOnServerRoad {
protected:
    // One player's device: its own home folder (saves, settings), its
    // Facebook login with these friends, the remote switches on.
    void useDevice(const std::string& facebookId, const std::vector<std::string>& friends,
                   const std::string& moreConfiguration = "")
    {
        quit();
        const std::string home = (_home / facebookId).string();
        ::setenv("MARLWICK_HOME", home.c_str(), 1);
        forgetSocialServices(true);
        giveFacebookPlayer(facebookId, facebookId, friends);
        switchTheServerOn(moreConfiguration);
    }

    // A new player on the device: the settlement of the second village
    // built, known to the server. The village, or null.
    VillageScene* newPlayerAtTheSettlement(bool farmedFirst = false)
    {
        VillageScene* village = reachTheSettlement(farmedFirst);
        if (!village || !pumpUntil([] { return !serverUserId().empty(); })) {
            ADD_FAILURE() << "the player stands at the settlement, known to the server";
            return nullptr;
        }
        return village;
    }

    // The player of the device back: the game started again and Continue
    // taken into the village, known to the server.
    VillageScene* backInTheVillage()
    {
        VillageScene* village = settleInto(continueIntoTheVillage());
        if (!village || !pumpUntil([] { return !serverUserId().empty(); })) {
            ADD_FAILURE() << "Continue leads back into the village";
            return nullptr;
        }
        return village;
    }

    // The questions the game asks on its own (whether to be reminded of the
    // next daily reward, of the messengers' return) answered yes.
    void answerTheGamesQuestions(MWScene* scene)
    {
        for (int i = 0; i < 3; ++i)
            if (auto* question = dynamic_cast<ConfirmationPopup*>(scene->FindPopup(20)); question && !isTheLeaveQuestion(question)) {
                tap(question->GetConfirmButton());
                runFor(1.0);
            }
    }

    // The book opened from the settlement; the courier's notice of a new
    // present, sliding in, takes the tap and opens the book itself.
    LeaderboardPopup* openTheBook(VillageScene* village)
    {
        LeaderboardPopup* book = nullptr;
        for (int attempt = 0; attempt < 3 && !book; ++attempt) {
            answerTheGamesQuestions(village);
            book = openBookFromTheSettlement(village);
            if (book)
                break;
            if (auto* notice = dynamic_cast<SocialNotification*>(PNManager::getInstance()->GetCurrentNotification())) {
                pumpUntil([&] { return !notice->IsHidden() && !notice->IsBusy(); });
                tap(notice->GetLayout().bubble);
                runFor(1.0);
                book = dynamic_cast<LeaderboardPopup*>(village->FindPopup(LeaderboardPopup::kType));
            }
        }
        if (!book)
            ADD_FAILURE() << "the book opens: lesson " << TutorialManager::getInstance()->GetCurrentTutorial() << ", "
                          << noticeState(village) << ", finger " << (shownFinger(village) != nullptr) << ", icon "
                          << (village->GetMapIcon(VillageScene::kSettlementIconTag) != nullptr) << ", "
                          << (village->GetTopPopup() ? textsUnder(village->GetTopPopup()) : std::string());
        return book;
    }

    RoyalQuestsTab* openRoyalQuests(VillageScene* village)
    {
        LeaderboardPopup* book = openTheBook(village);
        EXPECT_NE(book, nullptr) << "lesson " << TutorialManager::getInstance()->GetCurrentTutorial() << ", "
                                 << noticeState(village) << ", finger " << (shownFinger(village) != nullptr);
        if (!book)
            return nullptr;
        return royalQuestsPage(book);
    }

    // The book's royal quests page, its bookmark tapped when another shows,
    // once the book knows the player is on the server; the page's lesson,
    // said once, tapped away.
    RoyalQuestsTab* royalQuestsPage(LeaderboardPopup* book)
    {
        // The book's lines (its lesson of the friends' page) are tapped away
        // before the bookmark is.
        for (int attempt = 0; attempt < 5 && !book->GetRoyalQuestsTab(); ++attempt) {
            pumpUntil([book] { return book->GetDisplayState() == LeaderboardPopup::kDisplayContent; });
            runFor(0.5);
            if (dialogLineWaiting())
                tapAwayDialogLines();
            if (book->GetCurrentTab() != LeaderboardPopup::kTabRoyalQuests)
                tap(book->GetTab(LeaderboardPopup::kTabRoyalQuests));
            runFor(0.5);
        }
        EXPECT_TRUE(pumpUntil([book] { return book->GetRoyalQuestsTab() != nullptr; }))
            << "display state " << book->GetDisplayState();
        runFor(0.5);
        if (dialogLineWaiting())
            tapAwayDialogLines();
        return book->GetRoyalQuestsTab();
    }

    // The page's rows once the server's answers are in.
    RoyalQuestCellFull* rowOnceRefreshed(RoyalQuestsTab* tab, size_t quests, ssize_t row)
    {
        EXPECT_TRUE(pumpUntil([&] { return tab->GetQuests().size() >= quests && tab->CellAtRow(row); }))
            << tab->GetQuests().size() << " quests listed";
        return tab->CellAtRow(row);
    }

    // The first row whose quest has the id, once the page lists it.
    RoyalQuestCellFull* rowOf(RoyalQuestsTab* tab, const std::string& questId)
    {
        RoyalQuestCellFull* found = nullptr;
        pumpUntil([&] {
            for (ssize_t row = 0; row < 6; ++row)
                if (RoyalQuestCellFull* cell = tab->CellAtRow(row); cell && cell->GetQuest() &&
                                                                     cell->GetQuest()->QuestID == questId)
                    return (found = cell) != nullptr;
            return false;
        });
        return found;
    }

    // The own slot's start, the choice of quests, and the price button of
    // the offer on a board of the kind: the start is asked of the server.
    // The chosen quest, or null.
    const RoyalQuestDefinition* startAQuest(RoyalQuestsTab* tab, VillageScene* village, int boardKind = 1)
    {
        RoyalQuestCellFull* own = rowOnceRefreshed(tab, 1, 0);
        if (!own || !own->GetStartButton()) {
            ADD_FAILURE() << "the own slot offers a start";
            return nullptr;
        }
        tap(own->GetStartButton());
        runFor(0.5);
        auto* choice = dynamic_cast<ChooseNewRoyalQuestPopup*>(village->FindPopup(ChooseNewRoyalQuestPopup::kType));
        if (!choice || choice->GetOfferCells().empty()) {
            ADD_FAILURE() << "the start opens the choice of quests";
            return nullptr;
        }
        RoyalQuestCellSmall* offer = nullptr;
        for (RoyalQuestCellSmall* cell : choice->GetOfferCells())
            if (cell->GetQuest()->boardKind == boardKind)
                offer = cell;
        if (!offer) {
            ADD_FAILURE() << "a quest on a board of kind " << boardKind << " is offered";
            return nullptr;
        }
        tap(offer->GetMenu()->getChildren().front());
        return offer->GetQuest();
    }

    // The board the quest's start or join leads to; the server's answer
    // comes over a real socket, so it is waited for in real time.
    BoardScene* theQuestsBoard()
    {
        BoardScene* scene = nullptr;
        pumpUntil([&scene] {
            scene = dynamic_cast<BoardScene*>(kiln::Director::getInstance()->getRunningScene());
            return scene != nullptr;
        });
        if (!scene) {
            ADD_FAILURE() << "the quest's board is entered";
            return nullptr;
        }
        runFor(1.0);
        return scene;
    }

    // What comes over a board before the player plays it: the day's reward
    // (and the question whether to be reminded of the next), a new player's
    // first farm lesson, the tutorial's line.
    void clearTheBoard(BoardScene* scene)
    {
        claimTheDailyReward(scene);
        answerTheGamesQuestions(scene);
        closeLessonPopup(scene);
        if (dialogLineWaiting())
            tapAwayDialogLines();
        followTheLessons(scene);
    }

    // A lesson that takes the board's touches (the first badge's, pointing
    // at the book's button and then at the badge's reward) followed where
    // its finger points, and the book closed once it is done.
    void followTheLessons(MWScene* scene)
    {
        TutorialManager* lessons = TutorialManager::getInstance();
        if (!lessons)
            return;
        // The first badge's and the first achievement's lessons, queued, come
        // by themselves once the notices are done.
        auto rewardLessonWaits = [lessons] {
            for (int type : {19, 20})
                if (!lessons->wasTutorialPlayed(type) &&
                    std::find(lessons->GetQueue().begin(), lessons->GetQueue().end(), type) != lessons->GetQueue().end())
                    return true;
            return false;
        };
        for (int i = 0; i < 600 && rewardLessonWaits() && lessons->GetCurrentTutorial() == TutorialManager::kNoTutorial; ++i)
            frame();
        // One that was waiting for a popup to close starts a moment later.
        for (int i = 0; i < 120 && lessons->GetCurrentTutorial() == TutorialManager::kNoTutorial; ++i)
            frame();
        for (int step = 0; step < 10 && TutorialManager::getInstance() &&
                           TutorialManager::getInstance()->GetCurrentTutorial() != TutorialManager::kNoTutorial;
             ++step) {
            FingerPointer* finger = nullptr;
            for (int i = 0; i < 900 && !(finger = shownFinger(scene)); ++i) {
                if (dialogLineWaiting())
                    tapAwayDialogLines(1.0);
                frame();
            }
            if (!finger)
                break;
            for (int i = 0; i < 120 && finger->getNumberOfRunningActions() > 0; ++i)
                frame();
            tapAt(finger->getParent()->convertToWorldSpace(finger->getPosition()));
            runFor(2.0);
            if (dialogLineWaiting())
                tapAwayDialogLines();
        }
        if (auto* book = dynamic_cast<Almanac*>(scene->FindPopup(17))) {
            tap(book->GetCloseButton());
            runFor(1.0);
        }
    }

    static bool isRoyalQuestBoard(BoardScene* scene) { return scene && scene->GetRules() && scene->GetRules()->BoardMode == 4; }

    // Chains played on the board, those of the quest's goal first.
    void playChains(BoardScene* scene, int chains)
    {
        ChallengeManager* hub = ChallengeManager::getInstance();
        const RoyalQuestDefinition* quest = hub->GetActiveRoyalQuestDefinition();
        const ChallengeDefinition* goal = quest ? quest->challenge : nullptr;
        EXPECT_NE(goal, nullptr) << "a royal quest is being played";
        Board* board = scene->GetBoard();
        waitForInput(board);
        for (int i = 0; i < chains; ++i) {
            clearTheBoard(scene);
            std::vector<std::pair<int, int>> chain = findChain(board, [goal](Puzzle* piece) {
                return goal && piece->GetDefinition() && piece->GetDefinition()->id == goal->targetItem;
            });
            if (chain.empty())
                chain = findChain(board);
            if (chain.empty()) {
                ADD_FAILURE() << "the board offers a chain";
                break;
            }
            const int before = ChallengeManager::getInstance()->GetActiveRoyalQuestUserProgress();
            playChain(board, chain);
            if (dialogLineWaiting())
                tapAwayDialogLines();
            if (ChallengeManager::getInstance()->GetActiveRoyalQuestUserProgress() == before)
                ADD_FAILURE() << "chain of " << chain.size() << " counted nothing; state " << board->GetState() << ", "
                              << noticeState(scene) << ", line " << dialogLineWaiting();
        }
    }

    // The quest's board left as the back key leaves it: the question, the
    // quest's summary and its OK; back in the village.
    VillageScene* leaveTheQuestsBoard(BoardScene* scene)
    {
        clearTheBoard(scene);
        scene->OnBackButton(nullptr);
        runFor(1.0);
        auto* leave = dynamic_cast<ConfirmationPopup*>(scene->FindPopup(20));
        EXPECT_NE(leave, nullptr);
        if (leave)
            tap(leave->GetConfirmButton());
        ChallengeSummaryPopup* summary = nullptr;
        for (int i = 0; i < 600 && !summary; ++i) {
            frame();
            summary = dynamic_cast<ChallengeSummaryPopup*>(scene->FindPopup(ChallengeSummaryPopup::kType));
        }
        runFor(1.0);
        EXPECT_NE(summary, nullptr) << "a royal quest ends with its summary";
        if (summary)
            tap(summary->GetOkButton());
        auto* village = runUntil<VillageScene>(10.0);
        runFor(2.0);
        return village;
    }

    VillageScene* playAndLeave(int chains)
    {
        BoardScene* scene = theQuestsBoard();
        if (!scene)
            return nullptr;
        playChains(scene, chains);
        return leaveTheQuestsBoard(scene);
    }

    size_t requestsTo(const std::string& path) const
    {
        size_t count = 0;
        for (const auto& request : _server.received())
            count += request.target == path ? 1 : 0;
        return count;
    }

    // The queue of quest queries sent.
    bool queueDrained()
    {
        return pumpUntil([] { return ServerDataManager::exists() && ServerDataManager::getInstance()->getQueuedQueries().empty()
                                     && !ServerDataManager::getInstance()->isQueryInFlight(); });
    }

    // The texts of every label under the node.
    static std::string textsUnder(kiln::Node* node)
    {
        std::string texts;
        if (auto* label = dynamic_cast<kiln::Label*>(node))
            texts += label->getString() + "|";
        for (kiln::Node* child : node->getChildren())
            texts += textsUnder(child);
        return texts;
    }

    // Friends on their own devices join the quest and play their boards: the
    // server records them, as it records any device's join and progress.
    void friendsJoinAndPlay(const std::string& questId, const std::vector<int>& progress)
    {
        for (size_t i = 0; i < progress.size(); ++i) {
            const std::string id = addFriend("fb-helper" + std::to_string(i), "Helper" + std::to_string(i), 5, 1, 10);
            ASSERT_TRUE(_model.addParticipant(questId, Participant{id, false, progress[i], true, false}));
        }
    }

    // The page asks the server again, as the book does when it is opened.
    RoyalQuestsTab* reopenRoyalQuests(VillageScene* village)
    {
        if (auto* book = dynamic_cast<LeaderboardPopup*>(village->FindPopup(LeaderboardPopup::kType))) {
            book->OnCloseClicked();
            pumpUntil([&] { return village->FindPopup(LeaderboardPopup::kType) == nullptr; });
            runFor(0.5);
        }
        // The offers shown meanwhile are closed, and a lesson waiting for the
        // book's closing (the first achievement's) comes first.
        runFor(1.0);
        closeTheOffers(village);
        followTheLessons(village);
        closeTheOffers(village);
        return openRoyalQuests(village);
    }

    // The quest's row offering its reward, once the page has the server's
    // copy of the finished quest: a page shows what the game knew when it
    // opened, so the player opens it again until the news is in.
    RoyalQuestCellFull* rowOfferingTheReward(VillageScene* village, RoyalQuestsTab*& tab, const std::string& questId)
    {
        for (int opening = 0; opening < 4; ++opening) {
            const size_t asked = _server.answered();
            tab = reopenRoyalQuests(village);
            if (!tab)
                return nullptr;
            if (RoyalQuestCellFull* cell = rowOf(tab, questId); cell && cell->GetRewardButton())
                return cell;
            // The page's own questions answered, for its next opening.
            pumpUntil([&] { return _server.answered() > asked && _server.answered() >= _server.received().size(); });
            runFor(1.0);
        }
        return nullptr;
    }

    // What the page lists, for a failure message.
    static std::string listed(RoyalQuestsTab* tab)
    {
        std::string text;
        for (const ServerQuestData& quest : tab->GetQuests()) {
            text += "[" + quest.QuestID + " state " + std::to_string(quest.QuestState) + ":";
            for (const ServerQuestParticipantData& p : quest.Participants)
                text += " " + p.UserID + "=" + std::to_string(p.QuestProgress) + (p.ProgressUpdated ? "u" : "") +
                        (p.RewardCollected ? "c" : "");
            text += "]";
        }
        return text;
    }

    // The amounts the reward button shows, by kind.
    static std::map<int, int> shownRewards(MWRewardButton* button)
    {
        std::map<int, int> shown;
        for (const RewardEntry* entry : button->GetRewards())
            if (entry->type != kRewardChest)
                shown[entry->type] += MWRewardButton::AmountShown(entry->amount, button->GetMultiplier());
        return shown;
    }

    VillageScene* _village = nullptr;
};

// A new player comes on to the second village and builds its settlement;
// from its book she starts a quest and plays its board. The game is closed
// in the middle of the board: Continue brings her back onto the quest's
// board, as she left it. She leaves it as the player does, and the book
// opens on her quest. Her friends finish it on their devices; she collects
// her reward, and the game is killed at once: started again, the reward is
// hers and not offered again. Then a friend on her leaderboard: his welcome
// present waits for her across a kill, is collected, and she sends him one.
TEST_F(RoyalQuestRoadTest, ANewPlayersQuestFromTheSettlementAcrossAQuitAKillAndAPresentWithAFriend)
{
    const std::string bo = addFriend("fb-bo", "Bo", 20, 1, 500);
    useDevice("fb-ada", {"fb-bo"});
    VillageScene* village = newPlayerAtTheSettlement();
    ASSERT_NE(village, nullptr);
    const std::string ada = serverUserId();
    RoyalQuestsTab* tab = openRoyalQuests(village);
    ASSERT_NE(tab, nullptr);
    Profile* profile = Profile::getInstance();
    const RoyalQuestDefinition* quest = startAQuest(tab, village);
    ASSERT_NE(quest, nullptr);
    const int definitionId = quest->id;
    const int currency = quest->priceCurrency;
    const int paid = profile->GetCurrencyAmount(currency) - quest->price;
    BoardScene* board = theQuestsBoard();
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(isRoyalQuestBoard(board));
    EXPECT_EQ(profile->GetCurrencyAmount(currency), paid) << "the start is paid";
    ASSERT_EQ(_model.quests().size(), 1u);
    const std::string questId = _model.quests()[0].id;
    // The village's own board snapshot is in the save archive; the quest's
    // board never touches it.
    const std::string villageSnapshot = CloudSaveManager::getInstance()->readSave("Board/currBoard.orv");
    // One chain (a new player's first ten pieces would bring the badges'
    // lesson onto the board, which waits for the book's button).
    playChains(board, 1);
    const int progress = ChallengeManager::getInstance()->GetActiveRoyalQuestUserProgress();
    EXPECT_GT(progress, 0) << "the goal's pieces count";
    EXPECT_EQ(CloudSaveManager::getInstance()->readSave("Board/currBoard.orv"), villageSnapshot)
        << "the quest's moves go to the cache archive";
    EXPECT_FALSE(CloudSaveManager::getInstance()->readCache("Board/currBoard.orv").empty());

    // Closed in the middle of the board, started again: Continue leads
    // back onto the quest's board, where she was.
    quit();
    MainMenuScene* menu = start();
    ASSERT_NE(menu, nullptr);
    tap(menu->GetStartItem());
    board = runUntil<BoardScene>(10.0);
    ASSERT_NE(board, nullptr) << "Continue leads onto a board";
    EXPECT_TRUE(isRoyalQuestBoard(board)) << "the quest's board";
    EXPECT_TRUE(board->IsResumed()) << "as she left it";
    runFor(2.0);
    EXPECT_EQ(ChallengeManager::getInstance()->GetActiveRoyalQuestUserProgress(), progress) << "its count kept";
    ASSERT_TRUE(pumpUntil([] { return !serverUserId().empty(); }));
    playChains(board, 1);
    gametest::EventLog opened({kORVEventOpenRoyalQuests});
    village = leaveTheQuestsBoard(board);
    ASSERT_NE(village, nullptr);
    ASSERT_TRUE(queueDrained());
    EXPECT_GT(_model.quests()[0].participants[0].progress, progress) << "her board reported";
    // Back in the village, the book shows her quest.
    EXPECT_EQ(opened.count(kORVEventOpenRoyalQuests), 1);
    LeaderboardPopup* book = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return (book = dynamic_cast<LeaderboardPopup*>(village->FindPopup(LeaderboardPopup::kType))); }))
        << "the book opens again after the quest's board";
    tab = royalQuestsPage(book);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(book->GetCurrentTab(), LeaderboardPopup::kTabRoyalQuests);
    RoyalQuestCellFull* own = rowOf(tab, questId);
    ASSERT_NE(own, nullptr) << "her quest is on the page";

    // Her friends finish it on their devices: four joined and played.
    friendsJoinAndPlay(questId, {60, 60, 60, 60});
    own = rowOfferingTheReward(village, tab, questId);
    ASSERT_NE(own, nullptr) << "the finished quest offers her reward: " << listed(tab) << "; asked "
                            << requestsTo("/v1/quest/started-by-player") << " times, the server has "
                            << _model.quests()[0].participants.size() << " in it, the cache "
                            << (ServerDataManager::getInstance()->getUserRoyalQuest()
                                    ? ServerDataManager::getInstance()->getUserRoyalQuest()->Participants.size()
                                    : 99);
    const std::map<int, int> reward = shownRewards(own->GetRewardButton());
    ASSERT_GT(reward.count(kRewardCoins), 0u);
    profile = Profile::getInstance();
    const int gold = profile->GetCurrencyAmount(CurrencyGold);
    tap(own->GetRewardButton());
    EXPECT_EQ(profile->GetCurrencyAmount(CurrencyGold), gold + reward.at(kRewardCoins)) << "paid at once, as shown";
    // The game is killed while the reward's drops are still in the air.
    kill();

    village = backInTheVillage();
    ASSERT_NE(village, nullptr);
    profile = Profile::getInstance();
    // (The day's reward may have come on top at the start.)
    EXPECT_GE(profile->GetCurrencyAmount(CurrencyGold), gold + reward.at(kRewardCoins)) << "the reward outlived the kill";
    tab = openRoyalQuests(village);
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(queueDrained());
    EXPECT_TRUE(_model.quests()[0].participants[0].rewardCollected) << "the server heard of the collection";
    runFor(1.0);
    own = tab->CellAtRow(0);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetRewardButton(), nullptr) << "not offered again";
    EXPECT_NE(own->GetStartButton(), nullptr) << "the own slot is free for a new quest";

    // She goes farming with her reward's gold: the farm's clover opens the
    // farm's tools, which presents bring.
    if (auto* open = dynamic_cast<LeaderboardPopup*>(village->FindPopup(LeaderboardPopup::kType))) {
        open->OnCloseClicked();
        ASSERT_TRUE(pumpUntil([&] { return village->FindPopup(LeaderboardPopup::kType) == nullptr; }));
    }
    village = visitTheFirstFarm(village);
    ASSERT_NE(village, nullptr);
    ASSERT_FALSE(Profile::getInstance()->Tools.empty()) << "the farm opened tools";

    // Bo, on her leaderboard for the first time, brings a welcome present;
    // it waits for her across a kill.
    GiftMessengerManager* gifts = GiftMessengerManager::getInstance();
    ASSERT_TRUE(pumpUntil([&] { return gifts->GetNewFriends().count(bo) != 0; })) << "Bo is new on her leaderboard";
    kill();
    village = backInTheVillage();
    ASSERT_NE(village, nullptr);
    gifts = GiftMessengerManager::getInstance();
    EXPECT_EQ(gifts->GetNewFriends().count(bo), 1u) << "the welcome present waits";
    book = openTheBook(village);
    ASSERT_NE(book, nullptr);
    if (book->GetCurrentTab() != LeaderboardPopup::kTabLeaderboard)
        tap(book->GetTab(LeaderboardPopup::kTabLeaderboard));
    LeaderboardTableRow* row = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        LeaderboardTab* leaderboard = book->GetLeaderboardTab();
        return leaderboard && leaderboard->IsIdle() && (row = leaderboard->FindRow(bo)) && row->GetRewardButton();
    })) << "Bo's row offers his welcome present (tools " << Profile::getInstance()->Tools.size() << ")";
    tap(row->GetRewardButton());
    ASSERT_TRUE(pumpUntil([&] { return book->GetLeaderboardTab()->IsIdle() && gifts->GetNewFriends().count(bo) == 0; }));

    // She sends Bo a present, through the server.
    ASSERT_TRUE(pumpUntil([&] {
        LeaderboardTab* leaderboard = book->GetLeaderboardTab();
        return leaderboard->IsIdle() && (row = leaderboard->FindRow(bo)) && row->GetSendButton()->isVisible();
    })) << "Bo's row offers to send him a present";
    tap(row->GetSendButton());
    ASSERT_TRUE(pumpUntil([&] {
        for (const auto& present : _model.presents())
            if (present.sender == ada && present.target == bo)
                return true;
        return false;
    })) << "her present reached the server";

    // Bo sends her one on his device; she collects it from his row.
    _model.addPresent({"", bo, ada, false});
    auto presentsFromBo = [&] {
        size_t count = 0;
        for (const auto& present : _model.presents())
            count += present.sender == bo && present.target == ada ? 1 : 0;
        return count;
    };
    book->OnCloseClicked();
    ASSERT_TRUE(pumpUntil([&] { return village->FindPopup(LeaderboardPopup::kType) == nullptr; }));
    runFor(1.0);
    const int tools = Profile::getInstance()->GetTotalToolCount();
    row = nullptr;
    for (int opening = 0; opening < 4 && !row; ++opening) {
        const size_t asked = _server.answered();
        book = openTheBook(village);
        ASSERT_NE(book, nullptr);
        pumpUntil([&] {
            LeaderboardTab* leaderboard = book->GetLeaderboardTab();
            return leaderboard && leaderboard->IsIdle() && (row = leaderboard->FindRow(bo)) && row->GetRewardButton();
        });
        if (!row || !row->GetRewardButton()) {
            row = nullptr;
            pumpUntil([&] { return _server.answered() > asked && _server.answered() >= _server.received().size(); });
            book->OnCloseClicked();
            pumpUntil([&] { return village->FindPopup(LeaderboardPopup::kType) == nullptr; });
        }
    }
    ASSERT_NE(row, nullptr) << "Bo's row offers his present";
    tap(row->GetRewardButton());
    ASSERT_TRUE(pumpUntil([&] { return presentsFromBo() == 0 && book->GetLeaderboardTab()->IsIdle(); }))
        << "collected from the server";
    EXPECT_EQ(Profile::getInstance()->GetTotalToolCount(), tools + 1) << "his present's tool is hers";
    (void)definitionId;
}

} // namespace
} // namespace gametest
