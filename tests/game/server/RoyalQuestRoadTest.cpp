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
#include "Server/ServerSettings.h"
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
#include "Localisation/LocalisationManager.h"
#include "Scenes/MainMenuScene.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/base/EventDispatcher.h"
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

    // A new player without friends at the second village's settlement
    // (the fixture's village), the book open on its royal quests; null, with
    // a failure added, when the road does not lead there.
    RoyalQuestsTab* aLonePlayersRoyalQuests()
    {
        useDevice("fb-ada", {});
        _village = newPlayerAtTheSettlement();
        return _village ? openRoyalQuests(_village) : nullptr;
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
            ADD_FAILURE() << "the own slot offers a start: " << listed(tab) << ", top popup "
                          << (village->GetTopPopup() ? village->GetTopPopup()->GetPopupType() : -1) << ", "
                          << (own ? textsUnder(own) : std::string("no row"));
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

    static bool isRoyalQuestBoard(BoardScene* scene) { return scene && scene->GetRules() && scene->GetRules()->BoardMode == 4; }

    // The longest chain of the goal's pieces the board offers (a player
    // after the goal plays long chains of it), as cells; empty when none.
    static std::vector<std::pair<int, int>> longestChainOf(Board* board, int piece)
    {
        std::vector<Puzzle*> chain, best;
        std::function<void()> extend = [&] {
            if (chain.size() >= 10)
                return;
            for (Puzzle* next : board->GetChainCandidates(chain)) {
                if (!next->GetDefinition() || next->GetDefinition()->id != piece)
                    continue;
                chain.push_back(next);
                if (chain.size() > best.size() && static_cast<int>(chain.size()) >= board->GetRequiredChainLength(chain))
                    best = chain;
                extend();
                chain.pop_back();
            }
        };
        for (int c = 0; c < board->GetColumnCount(); ++c)
            for (int r = 0; r < board->GetRowCount(); ++r) {
                Puzzle* start = board->GetPuzzle(c, r);
                if (!start || !start->IsOrdinaryPiece() || !start->GetDefinition() || start->GetDefinition()->id != piece)
                    continue;
                chain = {start};
                extend();
            }
        std::vector<std::pair<int, int>> cells;
        for (Puzzle* p : best)
            cells.emplace_back(p->GetColumn(), p->GetRow());
        return cells;
    }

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
            std::vector<std::pair<int, int>> chain = goal ? longestChainOf(board, goal->targetItem)
                                                           : std::vector<std::pair<int, int>>{};
            const bool ofTheGoal = !chain.empty();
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
            if (ofTheGoal && ChallengeManager::getInstance()->GetActiveRoyalQuestUserProgress() == before)
                ADD_FAILURE() << "chain of " << chain.size() << " counted nothing; state " << board->GetState() << ", "
                              << noticeState(scene) << ", line " << dialogLineWaiting();
        }
    }

    // The quest's board left as the back key leaves it: the question, the
    // quest's summary and its OK; back in the village.
    VillageScene* leaveTheQuestsBoard(BoardScene* scene)
    {
        clearTheBoard(scene);
        tapTheBackButton(scene);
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
    // Null, the book closed, when the page's question whether to play a
    // quest never played here shows instead: the player's to answer.
    RoyalQuestsTab* reopenRoyalQuests(VillageScene* village)
    {
        closeTheBook(village);
        // The offers shown meanwhile are closed, and a lesson waiting for the
        // book's closing (the first achievement's) comes first.
        runFor(1.0);
        // The page's question may come at any moment the server's answer
        // brings it: it is left for the test, never closed with the offers.
        const auto leaveTheQuestion = [village](MWPopup*) { return playItQuestion(village) != nullptr; };
        if (playItQuestion(village))
            return nullptr;
        closeTheOffers(village, -1, leaveTheQuestion);
        if (playItQuestion(village))
            return nullptr;
        followTheLessons(village);
        if (playItQuestion(village))
            return nullptr;
        closeTheOffers(village, -1, leaveTheQuestion);
        if (playItQuestion(village))
            return nullptr;
        return openRoyalQuests(village);
    }

    // The page's question whether to play a quest this device never played,
    // on top, or null.
    static ConfirmationPopup* playItQuestion(VillageScene* village)
    {
        auto* top = dynamic_cast<ConfirmationPopup*>(village->GetTopPopup());
        LocalisationManager* texts = LocalisationManager::getInstance();
        return top && texts && top->GetTitleLabel() &&
                       top->GetTitleLabel()->getString() == texts->GetText("sq_force_enter_header")
                   ? top
                   : nullptr;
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

    // What the server holds and what the device last heard of it, for a
    // failure message.
    std::string bothSides() const
    {
        std::string text = "server:";
        for (const auto& quest : _model.quests()) {
            text += " [" + quest.id + " state " + std::to_string(quest.state) + ":";
            for (const Participant& p : quest.participants)
                text += " " + p.userId + "=" + std::to_string(p.progress) + (p.progressUpdated ? "u" : "") +
                        (p.rewardCollected ? "c" : "");
            text += "]";
        }
        if (!ServerDataManager::exists())
            return text + "; no device data";
        ServerDataManager* data = ServerDataManager::getInstance();
        text += "; device user " + data->getUserID() + ", friends";
        for (const std::string& id : data->getFriendsUserIds())
            text += " " + id;
        text += ", friends' quests";
        for (const ServerQuestData& quest : data->getFriendsRoyalQuests())
            text += " " + quest.QuestID + "/" + std::to_string(quest.QuestState) + "/" +
                    std::to_string(quest.Participants.size());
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
    // Chains one by one until the goal's pieces count: the board need not
    // deal a chain of them at once.
    for (int chain = 0; chain < 6 && ChallengeManager::getInstance()->GetActiveRoyalQuestUserProgress() == 0; ++chain)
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
    // She plays on until a chain of the goal's pieces counts: the board as
    // she left it may hold none long enough.
    for (int i = 0; i < 10 && ChallengeManager::getInstance()->GetActiveRoyalQuestUserProgress() == progress; ++i)
        playChains(board, 1);
    ASSERT_GT(ChallengeManager::getInstance()->GetActiveRoyalQuestUserProgress(), progress) << "the goal's pieces count";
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
    ASSERT_TRUE(closeTheBook(village));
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
    ASSERT_TRUE(closeTheBook(village));
    runFor(0.5);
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
            closeTheBook(village);
        }
    }
    ASSERT_NE(row, nullptr) << "Bo's row offers his present";
    tap(row->GetRewardButton());
    ASSERT_TRUE(pumpUntil([&] { return presentsFromBo() == 0 && book->GetLeaderboardTab()->IsIdle(); }))
        << "collected from the server";
    EXPECT_EQ(Profile::getInstance()->GetTotalToolCount(), tools + 1) << "his present's tool is hers";
    (void)definitionId;
}


// Ada starts a quest from the settlement's page and plays its board; Bo, her
// friend, joins it on his device and plays his. Three more friends join and
// play on theirs, and the quest reaches its goal: Bo's device reports the
// finish once, and each of the two collects once, by the row's button.
TEST_F(RoyalQuestRoadTest, TwoPlayersJoinOneQuestPlayItAndEachCollectsOnce)
{
    useDevice("fb-ada", {});
    VillageScene* village = newPlayerAtTheSettlement();
    ASSERT_NE(village, nullptr);
    ASSERT_TRUE(ChallengeManager::AreRoyalQuestsEnabled());
    const std::string ada = serverUserId();
    RoyalQuestsTab* tab = openRoyalQuests(village);
    ASSERT_NE(tab, nullptr);
    Profile* profile = Profile::getInstance();
    const RoyalQuestDefinition* quest = startAQuest(tab, village);
    ASSERT_NE(quest, nullptr);
    const int balance = profile->GetCurrencyAmount(quest->priceCurrency) - quest->price;
    BoardScene* board = theQuestsBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(profile->GetCurrencyAmount(quest->priceCurrency), balance) << "the price is paid once";
    ASSERT_EQ(_model.quests().size(), 1u);
    const std::string questId = _model.quests()[0].id;
    // A few chains: the first board dealt need not offer a chain of the
    // goal's pieces (three quests on offer roll otherwise than two did).
    playChains(board, 3);
    village = leaveTheQuestsBoard(board);
    ASSERT_NE(village, nullptr);
    ASSERT_TRUE(queueDrained());
    const int adaProgress = _model.quests()[0].participants[0].progress;
    EXPECT_GT(adaProgress, 0);
    EXPECT_EQ(_model.quests()[0].state, 1) << "the goal is far: the quest runs on";

    // Bo joins it on his own device and plays his board.
    useDevice("fb-bo", {"fb-ada"});
    village = newPlayerAtTheSettlement();
    ASSERT_NE(village, nullptr);
    const std::string bo = serverUserId();
    tab = openRoyalQuests(village);
    ASSERT_NE(tab, nullptr);
    RoyalQuestCellFull* friends = rowOnceRefreshed(tab, 2, 2);
    ASSERT_NE(friends, nullptr) << "Ada's quest is listed below the separator";
    ASSERT_EQ(friends->GetQuest()->QuestID, questId);
    ASSERT_NE(friends->GetJoinButton(), nullptr);
    tap(friends->GetJoinButton());
    village = playAndLeave(1);
    ASSERT_NE(village, nullptr);
    ASSERT_TRUE(queueDrained());
    ASSERT_EQ(_model.quests()[0].participants.size(), 2u);
    EXPECT_GE(_model.quests()[0].participants[1].progress, 1) << "Bo's board counted";

    // Three more friends play theirs; Bo opens the page: it offers his
    // reward, and his device reported the finish, once.
    friendsJoinAndPlay(questId, {70, 70, 70});
    RoyalQuestCellFull* finished = rowOfferingTheReward(village, tab, questId);
    ASSERT_NE(finished, nullptr) << "the finished quest offers its reward: " << listed(tab) << "; " << bothSides();
    ASSERT_TRUE(queueDrained());
    EXPECT_EQ(_model.quests()[0].state, 2) << "Bo's device reported the finish";
    EXPECT_EQ(requestsTo("/v1/quest/finish"), 1u);
    profile = Profile::getInstance();
    const int gold = profile->GetCurrencyAmount(CurrencyGold);
    const int paid = shownRewards(finished->GetRewardButton()).at(kRewardCoins);
    MWRewardButton* reward = finished->GetRewardButton();
    const kiln::Vec2 at = reward->convertToWorldSpace(kiln::Vec2(reward->getContentSize().width / 2,
                                                                 reward->getContentSize().height / 2));
    tapAt(at);
    EXPECT_EQ(profile->GetCurrencyAmount(CurrencyGold), gold + paid) << "paid at once, as shown";
    ASSERT_TRUE(queueDrained());
    EXPECT_TRUE(_model.quests()[0].participants[1].rewardCollected);
    // (A level reached on the reward's experience may bring gold of its own.)
    runFor(2.0);
    const int after = profile->GetCurrencyAmount(CurrencyGold);
    // A second tap where the button was pays nothing more.
    tapAt(at);
    runFor(2.0);
    EXPECT_EQ(profile->GetCurrencyAmount(CurrencyGold), after) << "collected once";

    // Ada comes back and collects hers.
    useDevice("fb-ada", {});
    village = backInTheVillage();
    ASSERT_NE(village, nullptr);
    ASSERT_EQ(serverUserId(), ada);
    RoyalQuestCellFull* own = rowOfferingTheReward(village, tab, questId);
    ASSERT_NE(own, nullptr) << "Ada's own row offers the reward: " << listed(tab) << "; " << bothSides();
    tap(own->GetRewardButton());
    ASSERT_TRUE(queueDrained());
    EXPECT_TRUE(_model.quests()[0].participants[0].rewardCollected);
    runFor(1.0);
    own = tab->CellAtRow(0);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetRewardButton(), nullptr) << "the own slot is free for a new quest";
    EXPECT_EQ(_model.quests().size(), 1u);
}

TEST_F(RoyalQuestRoadTest, AStartTheServerRefusesOrAnswersTooLateChargesNothing)
{
    RoyalQuestsTab* tab = aLonePlayersRoyalQuests();
    ASSERT_NE(tab, nullptr);
    Profile* profile = Profile::getInstance();
    const int gold = profile->GetCurrencyAmount(CurrencyGold);
    const std::string notAvailable = LocalisationManager::getInstance()->GetText("sq_quest_not_available");
    // The warning among the scene's popups (a refresh may also ask for a
    // quest the server started).
    auto warning = [&]() -> ConfirmationPopup* {
        for (MWPopup* popup : _village->GetPopups())
            if (auto* question = dynamic_cast<ConfirmationPopup*>(popup);
                question && textsUnder(question).find(notAvailable) != std::string::npos)
                return question;
        return nullptr;
    };
    const struct {
        testsupport::GameServerModel::Fault fault;
        const char* what;
    } cases[] = {
        {testsupport::GameServerModel::Fault::Status500, "a server error"},
        {testsupport::GameServerModel::Fault::NotObject, "a reply that is no object"},
        // The server started this one, but its answer names no quest.
        {testsupport::GameServerModel::Fault::MissingId, "a quest without an id"},
    };
    for (const auto& c : cases) {
        _model.setFault("/v1/quest/start", c.fault);
        ASSERT_NE(startAQuest(tab, _village), nullptr) << c.what;
        ASSERT_TRUE(pumpUntil([&] { return warning() != nullptr; })) << c.what << ": a warning";
        runFor(0.5);
        tap(warning()->GetConfirmButton());
        ASSERT_TRUE(pumpUntil([&] { return warning() == nullptr; })) << c.what;
        runFor(1.0);
        EXPECT_EQ(profile->GetCurrencyAmount(CurrencyGold), gold) << c.what << ": nothing paid";
        EXPECT_EQ(ChallengeManager::getInstance()->GetRoyalQuestsManager()->GetProgressRecords().size(), 0u) << c.what;
        ASSERT_NE(dynamic_cast<VillageScene*>(kiln::Director::getInstance()->getRunningScene()), nullptr) << c.what;
        tab = dynamic_cast<LeaderboardPopup*>(_village->FindPopup(LeaderboardPopup::kType))->GetRoyalQuestsTab();
        ASSERT_NE(tab, nullptr) << c.what;
    }
}

// A slow answer to a page that has closed meanwhile reaches nobody: the
// device gives up waiting for the start (which the server made all the
// same), the player is told, declines the quest the page may then find and
// closes the book before the server's late answer comes; nothing is paid or
// recorded.
TEST_F(RoyalQuestRoadTest, AStartAnsweredAfterThePageClosedChargesNothing)
{
    RoyalQuestsTab* tab = aLonePlayersRoyalQuests();
    ASSERT_NE(tab, nullptr);
    Profile* profile = Profile::getInstance();
    const int gold = profile->GetCurrencyAmount(CurrencyGold);
    // The device waits two seconds for an answer; the server makes the
    // quest at once and answers after fifteen, long after the book closed.
    ServerSettings impatient = ServerSettings::current();
    impatient.readTimeoutSeconds = 2;
    ServerSettings::set(impatient);
    _model.setFault("/v1/quest/start", testsupport::GameServerModel::Fault::Slow);
    _model.slowDelay = std::chrono::milliseconds(15000);
    const size_t starts = requestsTo("/v1/quest/start");
    ASSERT_NE(startAQuest(tab, _village), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return requestsTo("/v1/quest/start") > starts; }));
    const auto answered = std::chrono::steady_clock::now() + _model.slowDelay;
    ASSERT_EQ(_model.quests().size(), 1u) << "the server made the quest";
    // The waiting text takes every touch: the player waits for the game's
    // word that it gave up, and answers it.
    LocalisationManager* texts = LocalisationManager::getInstance();
    auto questionOnTop = [&](const char* key) -> ConfirmationPopup* {
        auto* question = dynamic_cast<ConfirmationPopup*>(_village->GetTopPopup());
        return question && textsUnder(question).find(texts->GetText(key)) != std::string::npos ? question : nullptr;
    };
    ConfirmationPopup* warning = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return (warning = questionOnTop("sq_quest_not_available")) != nullptr; }))
        << "the game tells that the quest could not be started";
    runFor(0.6);
    tap(warning->GetConfirmButton());
    // The answer refreshes the page, which may find the server's quest this
    // device never recorded and ask to play it (as its refresh's answer
    // comes); the question's only button would enter (and pay for) it, so
    // the player sends it away with the back key, each time it is asked,
    // and closes the book by its cross.
    for (int attempt = 0; attempt < 10 && _village->FindPopup(LeaderboardPopup::kType); ++attempt) {
        runFor(0.6);
        MWPopup* top = _village->GetTopPopup();
        if (questionOnTop("sq_force_enter_header")) {
            pressTheBackKey();
        } else if (auto* book = dynamic_cast<LeaderboardPopup*>(top)) {
            tapAt(book->convertToWorldSpace(book->GetCloseButtonPosition()));
            runFor(1.0);
        } else {
            FAIL() << "popup " << (top ? top->GetPopupType() : -1) << " over the book: " << (top ? textsUnder(top) : "");
        }
    }
    ASSERT_EQ(_village->FindPopup(LeaderboardPopup::kType), nullptr) << "the page is gone";
    ASSERT_LT(std::chrono::steady_clock::now(), answered) << "the book closed before the server's answer";
    // The server's late answer comes and finds no page.
    while (std::chrono::steady_clock::now() < answered + std::chrono::seconds(2))
        frame();
    EXPECT_EQ(profile->GetCurrencyAmount(CurrencyGold), gold);
    EXPECT_TRUE(ChallengeManager::getInstance()->GetRoyalQuestsManager()->GetProgressRecords().empty());
    EXPECT_EQ(_model.quests().size(), 1u);
    EXPECT_NE(dynamic_cast<VillageScene*>(kiln::Director::getInstance()->getRunningScene()), nullptr);
}

// A quest started and the game closed on its board before a move: the next
// start's Continue leads back onto the quest's board, and it costs nothing
// again.
TEST_F(RoyalQuestRoadTest, AQuestLeftBeforeItsBoardWasPlayedIsContinuedAndNotPaidAgain)
{
    RoyalQuestsTab* tab = aLonePlayersRoyalQuests();
    ASSERT_NE(tab, nullptr);
    const RoyalQuestDefinition* quest = startAQuest(tab, _village);
    ASSERT_NE(quest, nullptr);
    const int currency = quest->priceCurrency;
    ASSERT_NE(theQuestsBoard(), nullptr);
    const int paid = Profile::getInstance()->GetCurrencyAmount(currency);

    quit();
    MainMenuScene* menu = start();
    ASSERT_NE(menu, nullptr);
    tap(menu->GetStartItem());
    BoardScene* board = runUntil<BoardScene>(10.0);
    ASSERT_NE(board, nullptr) << "a quest not played out is continued";
    EXPECT_TRUE(isRoyalQuestBoard(board));
    runFor(1.0);
    EXPECT_EQ(Profile::getInstance()->GetCurrencyAmount(currency), paid) << "paid once, at the start";
    EXPECT_EQ(ChallengeManager::getInstance()->GetRoyalQuestsManager()->GetProgressRecords().size(), 1u);
    EXPECT_EQ(_model.quests().size(), 1u);
}

// Ada started a quest on her phone; on her tablet (the same account on the
// server, no record of the quest) the page asks her to play it: entering it
// there is paid and counted among the day's quests, as a start is.
TEST_F(RoyalQuestRoadTest, AForceEnteredQuestThisDeviceNeverRecordedIsPaidAndCountedForTheDay)
{
    RoyalQuestsTab* tab = aLonePlayersRoyalQuests();
    ASSERT_NE(tab, nullptr);
    const RoyalQuestDefinition* started = startAQuest(tab, _village);
    ASSERT_NE(started, nullptr);
    ASSERT_NE(theQuestsBoard(), nullptr);
    const int definitionId = started->id;
    quit();

    // Her tablet: a home of its own, the same Facebook account.
    const std::string home = (_home / "fb-ada-tablet").string();
    ::setenv("MARLWICK_HOME", home.c_str(), 1);
    forgetSocialServices(true);
    giveFacebookPlayer("fb-ada", "fb-ada", {});
    switchTheServerOn();
    _village = newPlayerAtTheSettlement();
    ASSERT_NE(_village, nullptr);
    Profile* profile = Profile::getInstance();
    const RoyalQuestDefinition* quest = DefinitionsManager::getInstance()->GetRoyalQuestDefinition(definitionId);
    ASSERT_NE(quest, nullptr);
    const int balance = profile->GetCurrencyAmount(quest->priceCurrency);
    ASSERT_GE(balance, quest->price) << "the tablet's player can pay it";
    ChallengeManager* hub = ChallengeManager::getInstance();
    const int today = hub->GetRoyalQuestsJoinedToday();
    // The page asks when it learns of the quest, on this opening or a
    // later one, the book closed or not.
    ConfirmationPopup* question = nullptr;
    for (int opening = 0; opening < 4 && !question; ++opening) {
        RoyalQuestsTab* page = reopenRoyalQuests(_village);
        if ((question = playItQuestion(_village)))
            break;
        ASSERT_NE(page, nullptr);
        pumpUntil([&] { return (question = playItQuestion(_village)) != nullptr; });
    }
    ASSERT_NE(question, nullptr) << "the quest never played here is offered";
    runFor(0.5);
    tap(question->GetConfirmButton());
    ASSERT_NE(theQuestsBoard(), nullptr);
    profile = Profile::getInstance();
    EXPECT_EQ(profile->GetCurrencyAmount(quest->priceCurrency), balance - quest->price) << "paid on this device";
    EXPECT_EQ(hub->GetRoyalQuestsJoinedToday(), today + 1) << "one of the day's quests";
    EXPECT_EQ(hub->GetRoyalQuestsManager()->GetProgressRecords().size(), 1u) << "recorded, so that its board counts";
    EXPECT_EQ(_model.quests().size(), 1u);
}

// A quest that ended short of its goal (every participant played) pays a
// tenth of its reward, rounded up, exactly as its row shows it.
TEST_F(RoyalQuestRoadTest, AFailedQuestsRowShowsATenthAndPaysWhatItShows)
{
    RoyalQuestsTab* tab = aLonePlayersRoyalQuests();
    ASSERT_NE(tab, nullptr);
    const RoyalQuestDefinition* quest = startAQuest(tab, _village);
    ASSERT_NE(quest, nullptr);
    ASSERT_NE(quest->challenge, nullptr);
    _village = playAndLeave(1);
    ASSERT_NE(_village, nullptr);
    ASSERT_TRUE(queueDrained());
    const std::string questId = _model.quests()[0].id;
    friendsJoinAndPlay(questId, {5, 5, 5, 5});
    RoyalQuestCellFull* own = rowOfferingTheReward(_village, tab, questId);
    ASSERT_NE(own, nullptr) << listed(tab);
    MWRewardButton* button = own->GetRewardButton();
    EXPECT_FLOAT_EQ(button->GetMultiplier(), 0.1f);
    const std::string shown = textsUnder(own);
    EXPECT_NE(shown.find(LocalisationManager::getInstance()->GetText("sq_quest_failed")), std::string::npos) << shown;
    // Our quest's reward: its gold and runes, a tenth each, rounded up.
    int gold = 0, runes = 0;
    for (const auto& [kind, amount] : quest->challenge->rewards) {
        gold += kind == kRewardCoins ? amount : 0;
        runes += kind == kRewardRunes ? amount : 0;
    }
    ASSERT_GT(runes % 10, 0) << "a reward whose tenth is not whole";
    const int tenthGold = (gold + 9) / 10, tenthRunes = (runes + 9) / 10;
    EXPECT_NE(shown.find("+" + std::to_string(tenthGold) + "|"), std::string::npos) << shown;
    EXPECT_NE(shown.find("+" + std::to_string(tenthRunes) + "|"), std::string::npos) << shown;
    Profile* profile = Profile::getInstance();
    const int goldBefore = profile->GetCurrencyAmount(CurrencyGold);
    const int runesBefore = profile->GetCurrencyAmount(CurrencyRunes);
    tap(button);
    runFor(4.0);
    EXPECT_EQ(profile->GetCurrencyAmount(CurrencyGold), goldBefore + tenthGold);
    EXPECT_EQ(profile->GetCurrencyAmount(CurrencyRunes), runesBefore + tenthRunes) << "as the row shows";
}

TEST_F(RoyalQuestRoadTest, TheOwnerAbandonsARunningQuestOnlyWhenConfirmedAndOnce)
{
    RoyalQuestsTab* tab = aLonePlayersRoyalQuests();
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(startAQuest(tab, _village), nullptr);
    _village = playAndLeave(1);
    ASSERT_NE(_village, nullptr);
    ASSERT_TRUE(queueDrained());
    ASSERT_EQ(_model.quests().size(), 1u);
    ASSERT_EQ(_model.quests()[0].state, 1);
    tab = reopenRoyalQuests(_village);
    ASSERT_NE(tab, nullptr);
    RoyalQuestCellFull* own = rowOnceRefreshed(tab, 1, 0);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->GetAbandonButton(), nullptr) << "the owner of a running quest may abandon it";
    const size_t abandons = requestsTo("/v1/quest/abandon");

    // The question answered no: nothing is sent, the quest runs on.
    tap(own->GetAbandonButton());
    runFor(0.5);
    auto* question = dynamic_cast<ConfirmationPopup*>(_village->FindPopup(20));
    ASSERT_NE(question, nullptr) << "abandoning asks first";
    ASSERT_NE(question->GetCancelButton(), nullptr);
    tap(question->GetCancelButton());
    runFor(1.0);
    EXPECT_EQ(_village->FindPopup(20), nullptr);
    ASSERT_TRUE(queueDrained());
    EXPECT_EQ(requestsTo("/v1/quest/abandon"), abandons);
    EXPECT_EQ(_model.quests()[0].state, 1);

    // Answered yes: abandoned here and on the server, once; the own row
    // shows the quest abandoned, with nothing more to abandon.
    own = tab->CellAtRow(0);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->GetAbandonButton(), nullptr);
    tap(own->GetAbandonButton());
    runFor(0.5);
    question = dynamic_cast<ConfirmationPopup*>(_village->FindPopup(20));
    ASSERT_NE(question, nullptr);
    tap(question->GetConfirmButton());
    ASSERT_TRUE(queueDrained());
    ASSERT_TRUE(pumpUntil([&] { return _model.quests()[0].state == 3; })) << "abandoned on the server";
    EXPECT_EQ(requestsTo("/v1/quest/abandon"), abandons + 1);
    own = tab->CellAtRow(0);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->GetQuest(), nullptr);
    EXPECT_EQ(own->GetQuest()->QuestState, 3);
    EXPECT_EQ(own->GetAbandonButton(), nullptr);
    runFor(1.0);
    EXPECT_EQ(_village->FindPopup(20), nullptr)
        << (_village->FindPopup(20) ? textsUnder(_village->FindPopup(20)) : std::string());
}

// Back from his farm in his village, Bo hears that his friend Ada's quest,
// which he has not seen on his list yet, needs help: one notice, counted.
TEST_F(RoyalQuestRoadTest, AFriendsQuestIsAnnouncedWhenThePlayerComesBackFromABoard)
{
    RoyalQuestsTab* tab = aLonePlayersRoyalQuests();
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(startAQuest(tab, _village), nullptr);
    ASSERT_NE(playAndLeave(1), nullptr);
    ASSERT_TRUE(queueDrained());
    ASSERT_EQ(_model.quests().size(), 1u);

    // Every qualifying return announces (the remote period 1).
    useDevice("fb-bo", {"fb-ada"}, R"(, "var_data-check_rq": "1")");
    VillageScene* village = newPlayerAtTheSettlement();
    ASSERT_NE(village, nullptr);
    ASSERT_TRUE(pumpUntil([] { return !ServerDataManager::getInstance()->getFriendsRoyalQuests().empty(); }))
        << "the friends' quests come with the log-in";
    gametest::EventLog events({kORVEventFriendsRequiresHelpWithRoyalQuest});
    const int posted = VillageScene::GetRoyalQuestHelpNoticeCount();

    BoardScene* board = enterTheFarm(village);
    ASSERT_NE(board, nullptr);
    runFor(2.0);
    EXPECT_EQ(events.count(kORVEventFriendsRequiresHelpWithRoyalQuest), 0) << "not on the board";
    village = leaveTheBoard(board);
    ASSERT_NE(village, nullptr);
    runFor(2.0);
    EXPECT_EQ(village->GetPreviousSceneKind(), 3);
    EXPECT_EQ(events.count(kORVEventFriendsRequiresHelpWithRoyalQuest), 1) << "Ada's quest is announced";
    EXPECT_EQ(VillageScene::GetRoyalQuestHelpNoticeCount(), posted + 1);
}

// The "Currency gained" records of one currency in the royal quests' slot.
int loggedRoyalQuestCurrency(const std::string& currency)
{
    int total = 0;
    for (const std::string& line : analyticsLines("Log Currency gained Currency type=" + currency + " ")) {
        const size_t at = line.find("Royal quests=");
        if (at != std::string::npos)
            total += std::stoi(line.substr(at + 13));
    }
    return total;
}

// One quest a day (the remote setting), more for 4 runes. Ada plays the
// day's quest and leads it (her friends tie with her), collects it: what it
// pays is logged in the royal quests' slot, the leader's runes with it. The
// slot then offers one more quest for runes, once a day.
TEST_F(RoyalQuestRoadTest, ACollectedQuestLogsWhatItPaysAndTheDaysLastQuestIsBoughtOnce)
{
    useDevice("fb-ada", {}, R"(, "var_data-social_quests_max": "1", "var_data-social_quests_buy": "4")");
    _village = newPlayerAtTheSettlement();
    ASSERT_NE(_village, nullptr);
    ChallengeManager* hub = ChallengeManager::getInstance();
    ASSERT_EQ(hub->GetMaxRoyalQuestsJoinedDaily(), 1);
    ASSERT_EQ(hub->GetBuyMoreRoyalQuestsPrice(), 4);
    // The day begins with the first server time (a new player's count is
    // reset then).
    ASSERT_TRUE(pumpUntil([hub] { return hub->GetRoyalQuestsRefreshTime() > 0; }));
    RoyalQuestsTab* tab = openRoyalQuests(_village);
    ASSERT_NE(tab, nullptr);
    RoyalQuestCellFull* own = rowOnceRefreshed(tab, 1, 0);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own->GetStartButton(), nullptr);
    EXPECT_EQ(own->GetBuyMoreButton(), nullptr) << "nothing to buy while the day's quest is there";

    // The day's quest, its board played for a good share of the goal.
    const RoyalQuestDefinition* quest = startAQuest(tab, _village);
    ASSERT_NE(quest, nullptr);
    ASSERT_NE(quest->challenge, nullptr);
    const int goal = quest->challenge->targetCount;
    BoardScene* board = theQuestsBoard();
    ASSERT_NE(board, nullptr);
    for (int i = 0; i < 30 && hub->GetActiveRoyalQuestUserProgress() * 5 < goal; ++i)
        playChains(board, 1);
    const int progress = hub->GetActiveRoyalQuestUserProgress();
    ASSERT_GE(progress * 5, goal) << "five as good as her reach the goal";
    _village = leaveTheQuestsBoard(board);
    ASSERT_NE(_village, nullptr);
    ASSERT_TRUE(queueDrained());
    EXPECT_FALSE(hub->CanJoinMoreRoyalQuestsToday());
    // Four friends as good as her: she leads with them.
    const std::string questId = _model.quests()[0].id;
    friendsJoinAndPlay(questId, {progress, progress, progress, progress});
    own = rowOfferingTheReward(_village, tab, questId);
    ASSERT_NE(own, nullptr) << "the quest reached its goal: " << listed(tab);
    EXPECT_EQ(own->GetBuyMoreButton(), nullptr) << "the own slot is taken by the reward";

    // Collected: gold and runes with the leader's bonus are logged in the
    // royal quests' slot, once.
    int gold = 0, runes = quest->winnerBonus;
    for (const auto& [kind, amount] : quest->challenge->rewards) {
        gold += kind == kRewardCoins ? amount : 0;
        runes += kind == kRewardRunes ? amount : 0;
    }
    const int loggedGold = loggedRoyalQuestCurrency("Gold"), loggedRunes = loggedRoyalQuestCurrency("Runes");
    tap(own->GetRewardButton());
    EXPECT_EQ(loggedRoyalQuestCurrency("Gold") - loggedGold, gold);
    EXPECT_EQ(loggedRoyalQuestCurrency("Runes") - loggedRunes, runes) << "the leader's runes with them";
    ASSERT_TRUE(queueDrained());
    runFor(4.0);
    // The reward's experience brings her a level, and with it the level's
    // offer over the book: she closes it.
    tapAwayTheOffers(_village);
    EXPECT_NE(dynamic_cast<LeaderboardPopup*>(_village->GetTopPopup()), nullptr) << "the book under the offer: "
        << (_village->GetTopPopup() ? textsUnder(_village->GetTopPopup()) : std::string());

    // The slot is empty and the day's quest used: it offers more for runes.
    Profile* profile = Profile::getInstance();
    ASSERT_GE(profile->GetCurrencyAmount(CurrencyRunes), 4) << "the reward's runes pay for it";
    own = tab->CellAtRow(0);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetStartButton(), nullptr);
    ASSERT_NE(own->GetBuyMoreButton(), nullptr) << "the day's quest is used";
    const int runesBefore = profile->GetCurrencyAmount(CurrencyRunes);
    tap(own->GetBuyMoreButton());
    runFor(1.0);
    EXPECT_EQ(profile->GetCurrencyAmount(CurrencyRunes), runesBefore - 4);
    EXPECT_TRUE(hub->CanJoinMoreRoyalQuestsToday());
    EXPECT_FALSE(hub->CanBuyMoreRoyalQuestsPerDay());
    own = tab->CellAtRow(0);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own->GetStartButton(), nullptr) << "the bought quest can be started";
    EXPECT_EQ(own->GetBuyMoreButton(), nullptr) << "bought once a day";

    // The bought quest is the day's last.
    ASSERT_NE(startAQuest(tab, _village), nullptr);
    ASSERT_NE(theQuestsBoard(), nullptr);
    EXPECT_FALSE(hub->CanJoinMoreRoyalQuestsToday());
    EXPECT_FALSE(hub->CanBuyMoreRoyalQuestsPerDay());
}

// With one quest a day and more at a price above her runes, Ada's quest
// abandoned and its tenth collected: the slot offers more, and her tap
// leads to the offer of runes, buying nothing.
TEST_F(RoyalQuestRoadTest, TheDaysLastQuestIsNotBoughtWithTooFewRunes)
{
    useDevice("fb-ada", {}, R"(, "var_data-social_quests_max": "1", "var_data-social_quests_buy": "50")");
    _village = newPlayerAtTheSettlement();
    ASSERT_NE(_village, nullptr);
    ChallengeManager* hub = ChallengeManager::getInstance();
    ASSERT_TRUE(pumpUntil([hub] { return hub->GetRoyalQuestsRefreshTime() > 0; }));
    RoyalQuestsTab* tab = openRoyalQuests(_village);
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(startAQuest(tab, _village), nullptr);
    _village = playAndLeave(1);
    ASSERT_NE(_village, nullptr);
    tab = reopenRoyalQuests(_village);
    ASSERT_NE(tab, nullptr);
    RoyalQuestCellFull* own = rowOnceRefreshed(tab, 1, 0);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->GetAbandonButton(), nullptr);
    tap(own->GetAbandonButton());
    runFor(0.5);
    auto* question = dynamic_cast<ConfirmationPopup*>(_village->FindPopup(20));
    ASSERT_NE(question, nullptr);
    tap(question->GetConfirmButton());
    ASSERT_TRUE(queueDrained());
    runFor(1.0);
    own = tab->CellAtRow(0);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->GetRewardButton(), nullptr) << "the abandoned quest's tenth";
    tap(own->GetRewardButton());
    ASSERT_TRUE(queueDrained());
    runFor(2.0);
    own = tab->CellAtRow(0);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->GetBuyMoreButton(), nullptr) << "the day's quest is used: " << listed(tab) << " | " << textsUnder(own)
                                                << " | today " << hub->GetRoyalQuestsJoinedToday();
    Profile* profile = Profile::getInstance();
    const int runes = profile->GetCurrencyAmount(CurrencyRunes);
    ASSERT_LT(runes, 50);
    const int popups = _village->GetPopupCount();
    tap(own->GetBuyMoreButton());
    runFor(1.0);
    EXPECT_EQ(profile->GetCurrencyAmount(CurrencyRunes), runes) << "nothing bought";
    EXPECT_FALSE(hub->CanJoinMoreRoyalQuestsToday());
    EXPECT_GT(_village->GetPopupCount(), popups) << "the offer of more runes";
}

// The page's lesson, the first time the player enters the royal quests: its
// line, then the finger at the own slot's start, gone once the choice of
// quests opens.
TEST_F(RoyalQuestRoadTest, TheLessonsFingerPointsAtTheOwnSlotsStartUntilTheChoiceOpens)
{
    RoyalQuestsTab* tab = aLonePlayersRoyalQuests();
    ASSERT_NE(tab, nullptr);
    RoyalQuestCellFull* own = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return (own = tab->CellAtRow(0)) && own->GetStartButton() && own->GetFinger(); }))
        << "the lesson points at the start";
    const kiln::Vec2 finger = own->GetFinger()->getParent()->convertToWorldSpace(own->GetFinger()->getPosition());
    const kiln::Vec2 start =
        own->GetStartButton()->getParent()->convertToWorldSpace(own->GetStartButton()->getPosition());
    EXPECT_NEAR(finger.x, start.x, 1.0f);
    EXPECT_NEAR(finger.y, start.y, 1.0f);
    EXPECT_TRUE(own->GetFinger()->isVisible());

    tap(own->GetStartButton());
    runFor(0.5);
    ASSERT_NE(_village->FindPopup(ChooseNewRoyalQuestPopup::kType), nullptr);
    own = tab->CellAtRow(0);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetFinger(), nullptr) << "the finger goes with the lesson";
}

} // namespace
} // namespace gametest
