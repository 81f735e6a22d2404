// Royal quests as players meet them: the game started as marlwick2 starts
// it, logged in to the TLS test server through Facebook, the village map's
// settlement icon opening the royal quests page, a quest started, joined by
// a friend on another device, played on its board by both, finished and
// collected once by each; and a friend's quest announced to a player back
// from a board in their village.
#include <gtest/gtest.h>

#include <chrono>
#include <typeinfo>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "Ads/Fuseboxx.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/EnterFieldPopup.h"
#include "Board/Puzzle.h"
#include "Challenges/ChallengeManager.h"
#include "Challenges/ChallengeSummaryPopup.h"
#include "Challenges/ChooseNewRoyalQuestPopup.h"
#include "Challenges/RoyalQuestCellFull.h"
#include "Tutorial/FingerPointer.h"
#include "Challenges/RoyalQuestCellSmall.h"
#include "Challenges/RoyalQuestsManager.h"
#include "Challenges/RoyalQuestsTab.h"
#include "Data/ChallengeDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/RoyalQuestDefinition.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Server/ServerDataManager.h"
#include "Server/ServerSettings.h"
#include "Social/LeaderboardPopup.h"
#include "UI/PopupTab.h"
#include "UI/ConfirmationPopup.h"
#include "UI/MWButton.h"
#include "UI/MWRewardButton.h"
#include "Village/EntityBubble.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/MenuItem.h"
#include "game/support/Analytics.h"
#include "game/support/GameEventLog.h"
#include "game/support/FriendsOnServerRoad.h"
#include "game/support/GameServerOfOurs.h"
#include "game/support/SettlementRoad.h"
#include "game/support/ChainFinder.h"
#include "game/support/GameRoad.h"
#include "game/support/SocialSimulations.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/MenuItem.h"
#include "network/GameServerModel.h"
#include "network/LocalServer.h"
#include "support/PumpUntil.h"

namespace gametest {
namespace {

// Each device has a home folder of its own beside the shared one.
class RoyalQuestRoadTest : public FriendsOnServerRoad {
protected:
    // One player's device: its own home folder (saves, settings), its
    // Facebook login, the remote switches on.
    void useDevice(const std::string& facebookId, const std::vector<std::string>& friends,
                   const std::string& moreConfiguration = "")
    {
        quit();
        const std::string home = (_home / facebookId).string();
        ::setenv("MARLWICK_HOME", home.c_str(), 1);
        forgetSocialServices(true);
        giveFacebookPlayer(facebookId, facebookId, friends);
        openAnalytics();
        ASSERT_TRUE(adsService().loadConfiguration(R"({"server-royalQuestsEnabled": "1", "server-serverFeaturesEnabled": "1")"
                                                   + moreConfiguration + "}"));
    }

    RoyalQuestsTab* openRoyalQuests(VillageScene* village)
    {
        LeaderboardPopup* book = openBookFromTheSettlement(village);
        EXPECT_NE(book, nullptr);
        if (!book)
            return nullptr;
        // The book opens on the tab it showed last: the royal quests' bookmark.
        if (book->GetCurrentTab() != LeaderboardPopup::kTabRoyalQuests)
            tap(book->GetTab(LeaderboardPopup::kTabRoyalQuests));
        // The page shows once the book knows the player is on the server.
        EXPECT_TRUE(pumpUntil([book] { return book->GetRoyalQuestsTab() != nullptr; }))
            << "display state " << book->GetDisplayState();
        return book->GetRoyalQuestsTab();
    }

    // The page's rows once the server's answers are in.
    RoyalQuestCellFull* rowOnceRefreshed(RoyalQuestsTab* tab, size_t quests, ssize_t row)
    {
        EXPECT_TRUE(pumpUntil([&] { return tab->GetQuests().size() >= quests && tab->CellAtRow(row); }))
            << tab->GetQuests().size() << " quests listed";
        return tab->CellAtRow(row);
    }

    // The quest's goal on this device: what the board counts toward.
    static ChallengeDefinition* goalOf(int definitionId)
    {
        const RoyalQuestDefinition* definition = DefinitionsManager::getInstance()->GetRoyalQuestDefinition(definitionId);
        return definition ? definition->challenge : nullptr;
    }

    // Plays chains on the quest's board, those of the goal's kind first,
    // then leaves it as the back key does; back in the village.
    VillageScene* playAndLeave(int chains)
    {
        // The board opens on the server's answer to the start, which comes
        // over a real socket: waited for in real time, not in frames.
        BoardScene* scene = nullptr;
        pumpUntil([&scene] {
            scene = dynamic_cast<BoardScene*>(kiln::Director::getInstance()->getRunningScene());
            return scene != nullptr;
        });
        EXPECT_NE(scene, nullptr) << "the quest's board is entered";
        if (!scene)
            return nullptr;
        runFor(2.0);
        ChallengeManager* hub = ChallengeManager::getInstance();
        const ChallengeDefinition* goal = hub->GetActiveRoyalQuestDefinition() ? hub->GetActiveRoyalQuestDefinition()->challenge : nullptr;
        EXPECT_NE(goal, nullptr);
        Board* board = scene->GetBoard();
        waitForInput(board);
        for (int i = 0; i < chains; ++i) {
            std::vector<std::pair<int, int>> chain = findChain(board, [goal](Puzzle* piece) {
                return goal && piece->GetDefinition() && piece->GetDefinition()->id == goal->targetItem;
            });
            if (chain.empty())
                chain = findChain(board);
            if (chain.empty())
                break;
            playChain(board, chain);
        }
        // A new player's first board has the tutorial's line about it, which
        // takes every touch until it is tapped away.
        if (dialogLineWaiting())
            tapAwayDialogLines();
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
        EXPECT_NE(summary, nullptr) << "a royal quest ends with its summary; running: "
                                    << typeid(*kiln::Director::getInstance()->getRunningScene()).name()
                                    << " mode " << (scene->GetRules() ? scene->GetRules()->BoardMode : -1) << " popups "
                                    << scene->GetPopupCount() << " top "
                                    << (scene->GetTopPopup() ? scene->GetTopPopup()->GetPopupType() : -1);
        if (summary)
            tap(summary->GetOkButton());
        auto* village = runUntil<VillageScene>(10.0);
        runFor(2.0);
        return village;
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

    // Ada on her device, in her village with the royal quests page open.
    RoyalQuestsTab* adaWithThePageOpen()
    {
        useDevice("fb-ada", {});
        _village = reachTheFirstVillage();
        EXPECT_NE(_village, nullptr);
        if (!_village)
            return nullptr;
        EXPECT_TRUE(pumpUntil([this] { return !serverUserId().empty(); }));
        RoyalQuestsTab* tab = openRoyalQuests(_village);
        if (tab)
            rowOnceRefreshed(tab, 1, 0);
        return tab;
    }

    // A level-1 farm quest of the tables, affordable.
    const RoyalQuestDefinition* affordableFarmQuest()
    {
        for (const auto& [id, definition] : DefinitionsManager::getInstance()->GetRoyalQuests())
            if (definition->boardKind == 1 && definition->challenge) {
                Profile* profile = Profile::getInstance();
                if (profile->GetCurrencyAmount(definition->priceCurrency) < definition->price)
                    profile->AddCurrency(definition->priceCurrency, definition->price, "test");
                return definition.get();
            }
        return nullptr;
    }

    // Ada, on her device, starts a farm quest from her page, far from its
    // goal, and plays a chain of it: back in her village.
    VillageScene* adaRunsAFarmQuest()
    {
        RoyalQuestsTab* tab = adaWithThePageOpen();
        const RoyalQuestDefinition* quest = tab ? affordableFarmQuest() : nullptr;
        EXPECT_NE(quest, nullptr);
        if (!quest)
            return nullptr;
        goalOf(quest->id)->targetCount = 1000000;
        tab->StartNewQuest(quest->id);
        return playAndLeave(1);
    }

    VillageScene* _village = nullptr;

};

TEST_F(RoyalQuestRoadTest, TwoPlayersJoinOneQuestPlayItAndEachCollectsOnce)
{
    // Ada starts a quest from the settlement's royal quests page.
    useDevice("fb-ada", {});
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    ASSERT_TRUE(ChallengeManager::AreRoyalQuestsEnabled());
    ASSERT_TRUE(pumpUntil([this] { return !serverUserId().empty(); })) << "the game logs in at its start";
    const std::string ada = serverUserId();
    RoyalQuestsTab* tab = openRoyalQuests(village);
    ASSERT_NE(tab, nullptr);
    RoyalQuestCellFull* own = rowOnceRefreshed(tab, 1, 0);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->GetStartButton(), nullptr) << "the own slot offers a start";
    tap(own->GetStartButton());
    runFor(0.5);
    auto* choice = dynamic_cast<ChooseNewRoyalQuestPopup*>(village->FindPopup(ChooseNewRoyalQuestPopup::kType));
    ASSERT_NE(choice, nullptr);
    ASSERT_FALSE(choice->GetOfferCells().empty());
    // A farm quest; the player has its price.
    RoyalQuestCellSmall* offer = choice->GetOfferCells().front();
    for (RoyalQuestCellSmall* cell : choice->GetOfferCells())
        if (cell->GetQuest()->boardKind == 1)
            offer = cell;
    const RoyalQuestDefinition* quest = offer->GetQuest();
    Profile* profile = Profile::getInstance();
    if (profile->GetCurrencyAmount(quest->priceCurrency) < quest->price)
        profile->AddCurrency(quest->priceCurrency, quest->price, "test");
    const int balance = profile->GetCurrencyAmount(quest->priceCurrency);
    ASSERT_NE(offer->GetMenu()->getChildren().front(), nullptr);
    tap(offer->GetMenu()->getChildren().front());
    // The server accepts; the price is paid once and the board is entered.
    ASSERT_TRUE(pumpUntil([] { return dynamic_cast<BoardScene*>(kiln::Director::getInstance()->getRunningScene()); }));
    EXPECT_EQ(profile->GetCurrencyAmount(quest->priceCurrency), balance - quest->price);
    ASSERT_EQ(_model.quests().size(), 1u);
    const std::string questId = _model.quests()[0].id;
    const int definitionId = quest->id;
    goalOf(definitionId)->targetCount = 1000000;
    village = playAndLeave(3);
    ASSERT_NE(village, nullptr);
    ASSERT_TRUE(queueDrained());
    const int adaProgress = _model.quests()[0].participants[0].progress;
    EXPECT_EQ(_model.quests()[0].state, 1) << "the goal is far: the quest runs on";

    // Bo, Ada's friend, joins it on his own device and plays his board.
    useDevice("fb-bo", {"fb-ada"});
    village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    ASSERT_TRUE(pumpUntil([this] { return !serverUserId().empty(); }));
    const std::string bo = serverUserId();
    // The goal: just past what Ada brought.
    goalOf(definitionId)->targetCount = adaProgress + 1;
    tab = openRoyalQuests(village);
    ASSERT_NE(tab, nullptr);
    RoyalQuestCellFull* friends = rowOnceRefreshed(tab, 2, 2);
    ASSERT_NE(friends, nullptr) << "Ada's quest is listed below the separator";
    ASSERT_EQ(friends->GetQuest()->QuestID, questId);
    ASSERT_NE(friends->GetJoinButton(), nullptr);
    // This device's tables.
    quest = DefinitionsManager::getInstance()->GetRoyalQuestDefinition(definitionId);
    if (profile = Profile::getInstance(); profile->GetCurrencyAmount(quest->priceCurrency) < quest->price)
        profile->AddCurrency(quest->priceCurrency, quest->price, "test");
    tap(friends->GetJoinButton());
    ASSERT_TRUE(pumpUntil([] { return dynamic_cast<BoardScene*>(kiln::Director::getInstance()->getRunningScene()); }))
        << "top popup " << (village->GetTopPopup() ? village->GetTopPopup()->GetPopupType() : -1) << ", "
        << _model.quests()[0].participants.size() << " in the quest, touch " << tab->IsTouchEnabled()
        << ", join at " << friends->GetJoinButtonWorldPosition().x << "," << friends->GetJoinButtonWorldPosition().y;
    village = playAndLeave(3);
    ASSERT_NE(village, nullptr);
    ASSERT_TRUE(queueDrained());
    ASSERT_EQ(_model.quests()[0].participants.size(), 2u);
    EXPECT_GE(_model.quests()[0].participants[1].progress, 1) << "Bo's board counted";

    // Bo collects from the page: once, whatever he taps again.
    tab = openRoyalQuests(village);
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(pumpUntil([&] {
        for (ssize_t row = 0; row < 3; ++row)
            if (RoyalQuestCellFull* cell = tab->CellAtRow(row); cell && cell->GetRewardButton())
                return true;
        return false;
    })) << "the finished quest offers its reward";
    // The page's list found the quest finished here and still running on the
    // server: the finish went out, once.
    ASSERT_TRUE(queueDrained());
    EXPECT_EQ(_model.quests()[0].state, 2) << "the two reached the goal: Bo's device reported the finish";
    EXPECT_EQ(requestsTo("/v1/quest/finish"), 1u);
    RoyalQuestCellFull* finished = nullptr;
    for (ssize_t row = 0; row < 3 && !finished; ++row)
        if (RoyalQuestCellFull* cell = tab->CellAtRow(row); cell && cell->GetRewardButton())
            finished = cell;
    ServerQuestData shown = *finished->GetQuest();
    tab->OnCollectRewardButtonClicked(finished);
    ASSERT_TRUE(queueDrained());
    EXPECT_TRUE(_model.quests()[0].participants[1].rewardCollected);
    EXPECT_FALSE(ChallengeManager::getInstance()->AddFinishedRoyalQuest(bo, shown)) << "collected once";

    // Ada comes back and collects hers.
    useDevice("fb-ada", {});
    VillageScene* again = nullptr;
    ASSERT_NE(start(), nullptr);
    // A returning player's menu leads straight into the village.
    tap(dynamic_cast<MainMenuScene*>(kiln::Director::getInstance()->getRunningScene())->GetStartItem());
    again = runUntil<VillageScene>(10.0);
    ASSERT_NE(again, nullptr);
    runFor(2.0);
    ASSERT_TRUE(pumpUntil([&] { return serverUserId() == ada; }));
    goalOf(definitionId)->targetCount = adaProgress + 1;
    tab = openRoyalQuests(again);
    ASSERT_NE(tab, nullptr);
    own = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return (own = tab->CellAtRow(0)) && own->GetRewardButton(); }))
        << "Ada's own row offers the reward";
    tab->OnCollectRewardButtonClicked(own);
    ASSERT_TRUE(queueDrained());
    EXPECT_TRUE(_model.quests()[0].participants[0].rewardCollected);
    own = tab->CellAtRow(0);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetRewardButton(), nullptr) << "the own slot is free for a new quest";
    EXPECT_EQ(_model.quests().size(), 1u);
}


TEST_F(RoyalQuestRoadTest, AStartTheServerRefusesOrAnswersTooLateChargesNothing)
{
    RoyalQuestsTab* tab = adaWithThePageOpen();
    ASSERT_NE(tab, nullptr);
    const RoyalQuestDefinition* quest = affordableFarmQuest();
    ASSERT_NE(quest, nullptr);
    Profile* profile = Profile::getInstance();
    const int balance = profile->GetCurrencyAmount(quest->priceCurrency);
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
        tab->StartNewQuest(quest->id);
        ASSERT_TRUE(pumpUntil([&] { return warning() != nullptr; })) << c.what << ": a warning";
        runFor(0.5);
        tap(warning()->GetConfirmButton());
        ASSERT_TRUE(pumpUntil([&] { return warning() == nullptr; })) << c.what;
        EXPECT_EQ(profile->GetCurrencyAmount(quest->priceCurrency), balance) << c.what << ": nothing paid";
        EXPECT_EQ(ChallengeManager::getInstance()->GetRoyalQuestsManager()->GetProgressRecords().size(), 0u) << c.what;
        ASSERT_NE(dynamic_cast<VillageScene*>(kiln::Director::getInstance()->getRunningScene()), nullptr) << c.what;
    }

    // A slow answer to a page that has closed meanwhile reaches nobody.
    _model.setFault("/v1/quest/start", testsupport::GameServerModel::Fault::Slow);
    // Long enough for the page to have gone before it comes.
    _model.slowDelay = std::chrono::milliseconds(5000);
    const size_t starts = requestsTo("/v1/quest/start");
    tab->StartNewQuest(quest->id);
    ASSERT_TRUE(pumpUntil([&] { return requestsTo("/v1/quest/start") > starts; }));
    _village->ClosePopup(31);
    runFor(1.0);
    ASSERT_EQ(_village->FindPopup(31), nullptr) << "the page is gone";
    // The server has started the quest; its answer finds no page.
    ASSERT_TRUE(pumpUntil([&] { return _model.quests().size() == 2; }));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (std::chrono::steady_clock::now() < deadline)
        frame();
    EXPECT_EQ(profile->GetCurrencyAmount(quest->priceCurrency), balance);
    EXPECT_NE(dynamic_cast<VillageScene*>(kiln::Director::getInstance()->getRunningScene()), nullptr);
}

TEST_F(RoyalQuestRoadTest, AForceEnteredQuestIsNotPaidAgain)
{
    RoyalQuestsTab* tab = adaWithThePageOpen();
    ASSERT_NE(tab, nullptr);
    const RoyalQuestDefinition* quest = affordableFarmQuest();
    ASSERT_NE(quest, nullptr);
    const int definitionId = quest->id;
    const int currency = quest->priceCurrency;
    Profile* profile = Profile::getInstance();
    const int balance = profile->GetCurrencyAmount(currency);
    tab->StartNewQuest(definitionId);
    ASSERT_TRUE(pumpUntil([] { return dynamic_cast<BoardScene*>(kiln::Director::getInstance()->getRunningScene()); }));
    runFor(1.0);
    EXPECT_EQ(profile->GetCurrencyAmount(currency), balance - quest->price);
    const int paid = profile->GetCurrencyAmount(currency);

    // The game goes before the board was played: back in the village, the
    // page asks to play the quest, and entering its board costs nothing.
    quit();
    ASSERT_NE(start(), nullptr);
    tap(dynamic_cast<MainMenuScene*>(kiln::Director::getInstance()->getRunningScene())->GetStartItem());
    _village = runUntil<VillageScene>(10.0);
    ASSERT_NE(_village, nullptr) << "a returning player goes to the village";
    runFor(2.0);
    ASSERT_TRUE(pumpUntil([this] { return !serverUserId().empty(); }));
    profile = Profile::getInstance();
    EXPECT_EQ(profile->GetCurrencyAmount(currency), paid);
    ASSERT_NE(openRoyalQuests(_village), nullptr);
    ConfirmationPopup* question = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return (question = dynamic_cast<ConfirmationPopup*>(_village->FindPopup(20))); }))
        << "the quest never played is offered";
    runFor(0.5);
    tap(question->GetConfirmButton());
    ASSERT_TRUE(pumpUntil([] { return dynamic_cast<BoardScene*>(kiln::Director::getInstance()->getRunningScene()); }));
    EXPECT_EQ(Profile::getInstance()->GetCurrencyAmount(currency), paid) << "paid once, at the start";
    EXPECT_EQ(ChallengeManager::getInstance()->GetRoyalQuestsManager()->GetProgressRecords().size(), 1u);
    EXPECT_EQ(_model.quests().size(), 1u);
}

TEST_F(RoyalQuestRoadTest, RowsShowAFailedQuestsTenthAndAShareWithoutAGoal)
{
    RoyalQuestsTab* tab = adaWithThePageOpen();
    ASSERT_NE(tab, nullptr);
    const RoyalQuestDefinition* quest = affordableFarmQuest();
    ASSERT_NE(quest, nullptr);
    ChallengeDefinition* goal = quest->challenge;
    goal->targetCount = 10;
    goal->rewards = {{kRewardCoins, 95}, {kRewardRunes, 3}};
    const std::string me = ChallengeManager::getInstance()->GetRoyalQuestsUserID();
    ASSERT_FALSE(me.empty());

    // Ended with every participant played but short of the goal: a failed
    // quest shows a tenth of its reward (rounded up) and pays the tenth
    // (truncated, as its drops carry it), never the whole.
    ServerQuestData failed;
    failed.QuestID = "failed-quest";
    failed.QuestDefinitionID = quest->id;
    failed.QuestState = 2;
    failed.Participants.emplace_back("friend-1", true, 4, true, false);
    failed.Participants.emplace_back(me, false, 3, true, false);
    RoyalQuestCellFull* cell = RoyalQuestCellFull::create(2);
    ASSERT_NE(cell, nullptr);
    cell->retain();
    cell->Setup(&failed);
    ASSERT_NE(cell->GetRewardButton(), nullptr);
    EXPECT_FLOAT_EQ(cell->GetRewardButton()->GetMultiplier(), 0.1f);
    const std::string shown = textsUnder(cell);
    EXPECT_NE(shown.find("+10|"), std::string::npos) << shown;
    EXPECT_NE(shown.find("+1|"), std::string::npos) << shown;
    EXPECT_NE(shown.find(LocalisationManager::getInstance()->GetText("sq_quest_failed")), std::string::npos) << shown;
    Profile* profile = Profile::getInstance();
    const int gold = profile->GetCurrencyAmount(CurrencyGold);
    const int runes = profile->GetCurrencyAmount(CurrencyRunes);
    _village->addChild(cell);
    cell->ActivateRewardButton();
    runFor(4.0);
    EXPECT_EQ(profile->GetCurrencyAmount(CurrencyGold), gold + 9);
    EXPECT_EQ(profile->GetCurrencyAmount(CurrencyRunes), runes);

    // A goal of nothing (inconsistent tables): the participant's share
    // shows as a number, never as NaN.
    goal->targetCount = 0;
    failed.QuestState = 1;
    cell->Setup(&failed);
    ASSERT_FALSE(cell->GetParticipants().empty());
    tab->OnParticipantIconClicked(cell, cell->GetParticipants().front().participant, kiln::Vec2(300, 300));
    ASSERT_NE(tab->GetParticipantBubble(), nullptr);
    const std::string bubble = textsUnder(tab->GetParticipantBubble());
    EXPECT_EQ(bubble.find("nan"), std::string::npos) << bubble;
    EXPECT_NE(bubble.find(" 0%"), std::string::npos) << bubble;
    tab->CloseBubbles();
    cell->removeFromParent();
    cell->release();
    runFor(1.0);
}

TEST_F(RoyalQuestRoadTest, TheOwnerAbandonsARunningQuestOnlyWhenConfirmedAndOnce)
{
    _village = adaRunsAFarmQuest();
    ASSERT_NE(_village, nullptr);
    ASSERT_TRUE(queueDrained());
    ASSERT_EQ(_model.quests().size(), 1u);
    ASSERT_EQ(_model.quests()[0].state, 1);
    RoyalQuestsTab* tab = openRoyalQuests(_village);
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
    ASSERT_NE(adaRunsAFarmQuest(), nullptr);
    ASSERT_TRUE(queueDrained());
    ASSERT_EQ(_model.quests().size(), 1u);

    useDevice("fb-bo", {"fb-ada"});
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    ASSERT_TRUE(pumpUntil([this] { return !serverUserId().empty(); }));
    ASSERT_TRUE(pumpUntil([] { return !ServerDataManager::getInstance()->getFriendsRoyalQuests().empty(); }))
        << "the friends' quests come with the log-in";
    Profile::getInstance()->ShowLeaderboardsIcon = true;
    // Every qualifying entry announces.
    DefinitionsManager::getInstance()->check_rq = 1;
    gametest::EventLog events({kORVEventFriendsRequiresHelpWithRoyalQuest});
    const int posted = VillageScene::GetRoyalQuestHelpNoticeCount();

    BoardScene* board = enterTheFarm(village);
    ASSERT_NE(board, nullptr);
    runFor(2.0);
    EXPECT_EQ(events.count(kORVEventFriendsRequiresHelpWithRoyalQuest), 0) << "not on the board";
    // A new player's first farm: its lesson and the tutorial's line go first.
    closeLessonPopup(board);
    if (dialogLineWaiting())
        tapAwayDialogLines();
    board->OnBackButton(nullptr);
    runFor(1.0);
    auto* question = dynamic_cast<ConfirmationPopup*>(board->FindPopup(20));
    ASSERT_NE(question, nullptr);
    tap(question->GetConfirmButton());
    village = runUntil<VillageScene>(10.0);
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

TEST_F(RoyalQuestRoadTest, ACollectedQuestLogsWhatItPaysAndTheDaysLastQuestIsBoughtOnce)
{
    // One quest a day (the remote setting), more for 4 runes.
    useDevice("fb-ada", {}, R"(, "var_data-social_quests_max": "1", "var_data-social_quests_buy": "4")");
    _village = reachTheFirstVillage();
    ASSERT_NE(_village, nullptr);
    ASSERT_TRUE(pumpUntil([this] { return !serverUserId().empty(); }));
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

    // The day's quest, played alone to its goal of one piece.
    const RoyalQuestDefinition* quest = affordableFarmQuest();
    ASSERT_NE(quest, nullptr);
    ChallengeDefinition* goal = quest->challenge;
    goal->targetCount = 1;
    goal->targetItem = -1;
    goal->rewards = {{kRewardCoins, 95}, {kRewardRunes, 3}, {kRewardInfluence, 7}, {kRewardExperience, 50}};
    // The leader's runes, from the tables as the reward button reads them.
    const int bonus = 5;
    DefinitionsManager::getInstance()->GetRoyalQuests().at(quest->id)->winnerBonus = bonus;
    tab->StartNewQuest(quest->id);
    _village = playAndLeave(2);
    ASSERT_NE(_village, nullptr);
    ASSERT_TRUE(queueDrained());
    EXPECT_FALSE(hub->CanJoinMoreRoyalQuestsToday());
    tab = openRoyalQuests(_village);
    ASSERT_NE(tab, nullptr);
    own = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return (own = tab->CellAtRow(0)) && own->GetRewardButton(); }))
        << "the quest reached its goal";
    EXPECT_EQ(own->GetBuyMoreButton(), nullptr) << "the own slot is taken by the reward";

    // Collected: gold, runes with the leader's bonus, and influence are
    // logged in the royal quests' slot, once.
    const int gold = loggedRoyalQuestCurrency("Gold"), runes = loggedRoyalQuestCurrency("Runes");
    const int influence = loggedRoyalQuestCurrency("Influence");
    tab->OnCollectRewardButtonClicked(own);
    EXPECT_EQ(loggedRoyalQuestCurrency("Gold") - gold, 95);
    EXPECT_EQ(loggedRoyalQuestCurrency("Runes") - runes, 3 + bonus) << "the only player leads";
    EXPECT_EQ(loggedRoyalQuestCurrency("Influence") - influence, 7);
    ASSERT_TRUE(queueDrained());
    // The reward's drops land.
    runFor(4.0);

    // The slot is empty and the day's quest used: it offers more for runes.
    own = tab->CellAtRow(0);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetStartButton(), nullptr);
    ASSERT_NE(own->GetBuyMoreButton(), nullptr) << "the day's quest is used";
    Profile* profile = Profile::getInstance();

    // Short of runes: nothing is bought, the offer stays.
    profile->SetRunes(3);
    tap(own->GetBuyMoreButton());
    runFor(1.0);
    EXPECT_EQ(profile->Runes, 3);
    EXPECT_FALSE(hub->CanJoinMoreRoyalQuestsToday());
    std::vector<int> offers;
    for (MWPopup* popup : _village->GetPopups())
        if (popup->GetPopupType() != LeaderboardPopup::kType)
            offers.push_back(popup->GetPopupType());
    for (int type : offers)
        _village->ClosePopup(type);
    runFor(1.0);

    // Bought: paid once, one more quest, and no second offer today.
    profile->SetRunes(10);
    own = tab->CellAtRow(0);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->GetBuyMoreButton(), nullptr);
    tap(own->GetBuyMoreButton());
    runFor(1.0);
    EXPECT_EQ(profile->Runes, 6);
    EXPECT_TRUE(hub->CanJoinMoreRoyalQuestsToday());
    EXPECT_FALSE(hub->CanBuyMoreRoyalQuestsPerDay());
    own = tab->CellAtRow(0);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own->GetStartButton(), nullptr) << "the bought quest can be started";
    EXPECT_EQ(own->GetBuyMoreButton(), nullptr);
    tab->OnBuyMoreQuestsButtonClicked();
    EXPECT_EQ(profile->Runes, 6) << "bought once a day";

    // The bought quest is the day's last.
    const RoyalQuestDefinition* second = affordableFarmQuest();
    ASSERT_NE(second, nullptr);
    tab->StartNewQuest(second->id);
    ASSERT_TRUE(pumpUntil([] { return dynamic_cast<BoardScene*>(kiln::Director::getInstance()->getRunningScene()); }));
    EXPECT_FALSE(hub->CanJoinMoreRoyalQuestsToday());
    EXPECT_FALSE(hub->CanBuyMoreRoyalQuestsPerDay());
}

// The tutorial's finger, on the book's behalf, points at the own slot's start
// button and goes when the tutorial stops.
TEST_F(RoyalQuestRoadTest, TheTutorialsFingerPointsAtTheOwnSlotsStartUntilTheTutorialStops)
{
    useDevice("fb-ada", {});
    _village = reachTheFirstVillage();
    ASSERT_NE(_village, nullptr);
    ASSERT_TRUE(pumpUntil([this] { return !serverUserId().empty(); }));
    RoyalQuestsTab* tab = openRoyalQuests(_village);
    ASSERT_NE(tab, nullptr);
    auto* book = dynamic_cast<LeaderboardPopup*>(_village->FindPopup(LeaderboardPopup::kType));
    ASSERT_NE(book, nullptr);
    RoyalQuestCellFull* own = rowOnceRefreshed(tab, 1, 0);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->GetStartButton(), nullptr);
    EXPECT_EQ(own->GetFinger(), nullptr) << "no finger before the tutorial asks";

    book->StartRoyalQuestsTutorial();
    runFor(0.5);
    own = tab->CellAtRow(0);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->GetFinger(), nullptr) << "the tutorial points at the start";
    ASSERT_NE(own->GetStartButton(), nullptr);
    const kiln::Vec2 finger = own->GetFinger()->getParent()->convertToWorldSpace(own->GetFinger()->getPosition());
    const kiln::Vec2 start =
        own->GetStartButton()->getParent()->convertToWorldSpace(own->GetStartButton()->getPosition());
    EXPECT_NEAR(finger.x, start.x, 1.0f);
    EXPECT_NEAR(finger.y, start.y, 1.0f);
    EXPECT_TRUE(own->GetFinger()->isVisible());

    book->StopTutorial();
    runFor(0.5);
    own = tab->CellAtRow(0);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetFinger(), nullptr) << "the finger goes with the tutorial";
    EXPECT_NE(own->GetStartButton(), nullptr);
}

} // namespace
} // namespace gametest
