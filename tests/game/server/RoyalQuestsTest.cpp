// Royal quests against the test server: the player's records of the quest
// life cycle (start, join, progress from collected puzzles, leaving the
// board, finishing, collecting once), the daily limit's reset at the next
// 22:00 of the server's clock, the saved document and the reconciliation of
// local results the server has not seen yet.
#include <algorithm>

#include "GameServerFixture.h"

#include "Challenges/RoyalQuestsManager.h"
#include "Data/ChallengeDefinition.h"
#include "Data/RoyalQuestDefinition.h"
#include "Challenges/ChallengeManager.h"
#include "game/support/ProgressManagers.h"
#include "Events/ORVEvents.h"
#include "Helpers/GameRandom.h"
#include "Time/TimeManager.h"

using namespace gametest;

namespace {

class RoyalQuestsTest : public GameServerFixture {
protected:
    void SetUp() override
    {
        GameServerFixture::SetUp();
        // As the loading steps make them: the challenge manager with its
        // royal quests, then the tables, whose quest goals link to it.
        gametest::createChallengeManager();
        TimeManager::create();
        DefinitionsManager::create();
        testing::internal::CaptureStdout();
        DefinitionsManager::getInstance()->LoadStaticDefinitions();
        DefinitionsManager::getInstance()->LoadDynamicDefinitions();
        testing::internal::GetCapturedStdout();
        for (const auto& [id, definition] : DefinitionsManager::getInstance()->GetRoyalQuests())
            if (definition->challenge && _definition < 0)
                _definition = id;
        ASSERT_GE(_definition, 0) << "the tables link no royal quest to its goal";
        _goal = DefinitionsManager::getInstance()->GetRoyalQuestDefinition(_definition)->challenge;
    }

    void TearDown() override
    {
        ChallengeManager::destroy();
        TimeManager::destroy();
        GameServerFixture::TearDown();
    }

    RoyalQuestsManager* quests() { return ChallengeManager::getInstance()->GetRoyalQuestsManager(); }

    // Logs in as a new player of the test server; their id.
    std::string playAs(const std::string& facebookId, std::vector<std::string> friends = {})
    {
        ServerManager::destroy();
        ServerDataManager::destroy();
        const bool hasFriends = !friends.empty();
        logInToFacebook(facebookId, facebookId, std::move(friends));
        EXPECT_TRUE(authenticate());
        // The friends come with the login's own refresh.
        if (hasFriends) {
            EXPECT_TRUE(pumpUntil([] { return !ServerDataManager::getInstance()->getFriendsUserIds().empty(); }));
        }
        return ServerDataManager::getInstance()->getUserID();
    }

    // Sends a start or join and returns the quest the server answered with.
    ServerQuestData answered(const std::function<void(ServerManager::Completion)>& send)
    {
        ServerQuestData quest;
        bool done = false;
        send([&](const ServerResponseData* reply) {
            done = true;
            if (reply && reply->code == 200 && reply->QuestData && !reply->QuestID.empty())
                quest = *reply->QuestData;
        });
        EXPECT_TRUE(pumpUntil([&] { return done; }));
        return quest;
    }

    // The goal's puzzle: one that counts toward it.
    int countingPuzzle() const { return _goal->targetItem == -1 ? 1 : _goal->targetItem; }

    void drain()
    {
        ASSERT_TRUE(pumpUntil([] { return ServerDataManager::getInstance()->getQueuedQueries().empty(); }));
    }

    int _definition = -1;
    ChallengeDefinition* _goal = nullptr;
};

TEST_F(RoyalQuestsTest, TwoPlayersPlayOneQuestToItsEndAndCollectOnce)
{
    _goal->targetCount = 5;
    // Ada starts the quest and plays her board: three matching puzzles.
    const std::string ada = playAs("fb-ada");
    ServerQuestData started = answered([&](auto done) { ServerManager::getInstance()->queryStartQuest(ada, _definition, done); });
    ASSERT_FALSE(started.QuestID.empty());
    quests()->OnQuestStarted(ada, started);
    EXPECT_EQ(quests()->GetChallengeList(), std::vector<ChallengeDefinition*>{_goal});
    const int puzzle = countingPuzzle();
    quests()->AddQuestProgress(_goal->objectiveKind, {puzzle, puzzle, puzzle, puzzle + 100000});
    EXPECT_EQ(quests()->GetOwnProgressInActiveQuest(), 3);
    quests()->OnPuzzleBoardExited();
    quests()->AddQuestProgress(_goal->objectiveKind, {puzzle});
    EXPECT_EQ(quests()->GetProgressRecords()[0]->quest.findParticipant(ada)->QuestProgress, 3)
        << "nothing counts once the board was left";
    drain();
    EXPECT_EQ(_model.quests()[0].participants[0].progress, 3);

    // Bo joins from his own device (another profile) and plays two.
    quests()->Save();
    ChallengeManager::destroy();
    forgetTheSaves();
    CloudSaveManager::getInstance()->enableSaveDumping();
    gametest::createChallengeManager();
    testing::internal::CaptureStdout();
    DefinitionsManager::getInstance()->LoadDynamicDefinitions();
    testing::internal::GetCapturedStdout();
    _goal = DefinitionsManager::getInstance()->GetRoyalQuestDefinition(_definition)->challenge;
    _goal->targetCount = 5;
    const std::string bo = playAs("fb-bo", {"fb-ada"});
    ServerQuestData joined = answered([&](auto done) { ServerManager::getInstance()->queryJoinQuest(bo, started.QuestID, done); });
    ASSERT_EQ(joined.QuestID, started.QuestID);
    quests()->OnQuestJoined(bo, joined);
    // Bo's device is offline as he leaves the board: his progress waits.
    _model.setFault("/v1/quest/update-progress", testsupport::GameServerModel::Fault::Status500);
    quests()->AddQuestProgress(_goal->objectiveKind, {puzzle, puzzle});
    quests()->OnPuzzleBoardExited();
    const ServerQuestData local = quests()->GetProgressRecords()[0]->quest;
    EXPECT_EQ(local.QuestState, 2) << "three and two reach the goal of five";
    ASSERT_TRUE(pumpUntil([] { return ServerDataManager::getInstance()->isRetryPending(); }));

    // The server still has it running: the list's reconciliation queues the
    // finish once, behind the progress.
    bool refreshed = false;
    ServerDataManager::getInstance()->refreshDataFriendsRoyalQuests(true, [&](bool) { refreshed = true; });
    ASSERT_TRUE(pumpUntil([&] { return refreshed; }));
    quests()->BuildQuestList();
    quests()->BuildQuestList();
    EXPECT_EQ(ServerDataManager::getInstance()->getQueuedQueries().size(), 2u) << "one finish, not two";
    EXPECT_TRUE(ServerDataManager::getInstance()->isFinishQuestQueued(bo, started.QuestID));
    _model.setFault("/v1/quest/update-progress", testsupport::GameServerModel::Fault::None);
    frame(601.0);
    drain();
    EXPECT_EQ(_model.quests()[0].participants[1].progress, 2);
    EXPECT_EQ(_model.quests()[0].state, 2);

    // Bo collects; a second collect is refused.
    EXPECT_TRUE(quests()->OnQuestRewardCollected(bo, local));
    EXPECT_FALSE(quests()->OnQuestRewardCollected(bo, quests()->GetProgressRecords().back()->quest));
    ServerDataManager::getInstance()->collectQuestReward(bo, started.QuestID, {}, true);
    drain();
    EXPECT_TRUE(_model.quests()[0].participants[1].rewardCollected);
    EXPECT_FALSE(_model.quests()[0].participants[0].rewardCollected);
}

TEST_F(RoyalQuestsTest, TheDailyLimitResetsAtTheNext2200AfterTheServerTime)
{
    const struct {
        uint64_t serverTime;
        uint64_t next;
    } cases[] = {
        {1'700'000'000, 1'700'085'600}, // past 22:00: tomorrow's
        {1'700'050'000, 1'700'085'600}, // before 22:00: today's
        {1'700'085'600, 1'700'172'000}, // exactly 22:00: the next one
        {0, 79'200},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoyalQuestsManager::NextDailyReset(c.serverTime), c.next) << c.serverTime;

    // Through the server's clock: the first good time resets and schedules.
    playAs("fb-ada");
    quests()->IncreaseQuestsJoinedDaily();
    quests()->IncreaseQuestsJoinedDaily();
    _model.setClock(1'700'000'000);
    bool done = false;
    ServerDataManager::getInstance()->refreshServerTime(true, [&](bool) { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_EQ(quests()->GetQuestsJoinedDailyCount(), 0);
    EXPECT_EQ(quests()->GetNextRefreshTime(), 1'700'085'600u);
    // Later the same evening nothing resets again.
    quests()->IncreaseQuestsJoinedDaily();
    _model.setClock(1'700'003'000);
    done = false;
    ServerDataManager::getInstance()->refreshServerTime(true, [&](bool) { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_EQ(quests()->GetQuestsJoinedDailyCount(), 1);
    // A clock jump past the reset time resets at the next good time.
    _model.setClock(1'700'090'000);
    done = false;
    ServerDataManager::getInstance()->refreshServerTime(true, [&](bool) { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_EQ(quests()->GetQuestsJoinedDailyCount(), 0);
    EXPECT_EQ(quests()->GetNextRefreshTime(), 1'700'172'000u);

    // A refresh that brings exactly the reset time resets nothing yet (the
    // time must have passed) and schedules nothing either.
    quests()->IncreaseQuestsJoinedDaily();
    _model.setClock(1'700'172'000);
    done = false;
    ServerDataManager::getInstance()->refreshServerTime(true, [&](bool) { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_EQ(quests()->GetQuestsJoinedDailyCount(), 1) << "not before the reset time has passed";
    EXPECT_EQ(quests()->GetNextRefreshTime(), 1'700'172'000u);
    _model.setClock(1'700'172'001);
    done = false;
    ServerDataManager::getInstance()->refreshServerTime(true, [&](bool) { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_EQ(quests()->GetQuestsJoinedDailyCount(), 0) << "a second past it";

    EXPECT_TRUE(quests()->BuyMoreQuestsPerDay());
    EXPECT_FALSE(quests()->BuyMoreQuestsPerDay()) << "once a day";
}

// Every royal quest of our tables counts on its own board: the pieces its
// goal names, collected there, are the quest's progress (a quest whose goal
// counts something else would take the player's price for a board on which
// nothing counts).
TEST_F(RoyalQuestsTest, EveryQuestsGoalCountsThePiecesCollectedOnItsBoard)
{
    const auto& all = DefinitionsManager::getInstance()->GetRoyalQuests();
    ASSERT_GE(all.size(), 3u);
    for (const auto& [id, definition] : all) {
        SCOPED_TRACE("royal quest " + std::to_string(id));
        const ChallengeDefinition* goal = definition->challenge;
        ASSERT_NE(goal, nullptr) << "its goal is linked";
        ServerQuestData quest;
        quest.QuestID = "q" + std::to_string(id);
        quest.QuestDefinitionID = id;
        quest.QuestState = 1;
        quest.Participants = {ServerQuestParticipantData("me", true, 0, false, false)};
        quests()->OnQuestStarted("me", quest);
        // As the quest's board hands them over (its collected pieces, kind 2).
        const int piece = goal->targetItem == -1 ? 1 : goal->targetItem;
        quests()->AddQuestProgress(2, {piece, piece});
        EXPECT_EQ(quests()->GetOwnProgressInActiveQuest(), 2) << "goal kind " << goal->objectiveKind;
        quests()->OnPuzzleBoardExited();
    }
}

// A royal quest's goal that no quest of the tables names is not kept: the
// manager neither links nor holds it, and the hub refuses the row.
TEST_F(RoyalQuestsTest, AGoalNoQuestNamesIsNotKept)
{
    auto* stray = new ChallengeDefinition();
    stray->id = 987654;
    stray->category = ChallengeCategoryRoyalQuest;
    stray->owner = 424242;
    stray->objectiveKind = 2;
    testing::internal::CaptureStdout();
    const bool kept = ChallengeManager::getInstance()->AddChallenge(stray);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(kept);
    EXPECT_EQ(quests()->GetChallenge(987654), nullptr);
    EXPECT_EQ(ChallengeManager::getInstance()->GetChallengeDefinition(987654), nullptr);
    EXPECT_NE(log.find("royal quest challenge 987654 names no royal quest"), std::string::npos) << log;
    if (!kept)
        delete stray;
}

TEST_F(RoyalQuestsTest, TheDocumentKeepsTheRecordsAndRefusesCrowdedQuests)
{
    ServerQuestData quest;
    quest.QuestID = "q9";
    quest.QuestDefinitionID = _definition;
    quest.QuestState = 1;
    quest.Participants = {ServerQuestParticipantData("me", true, 4, false, false)};
    quests()->OnQuestStarted("me", quest);
    quests()->MarkQuestNotificationSeen("q1");
    quests()->IncreaseQuestsJoinedDaily();
    quests()->Save();
    const std::string saved = quests()->DocumentText();

    ChallengeManager::destroy();
    gametest::createChallengeManager();
    testing::internal::CaptureStdout();
    DefinitionsManager::getInstance()->LoadDynamicDefinitions();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(quests()->Load(), 0);
    EXPECT_EQ(quests()->DocumentText(), saved);
    EXPECT_EQ(quests()->Load(), 0) << "a second load changes nothing";

    // Six players, or one twice, is no quest of ours.
    std::string crowded = saved;
    const std::string one = R"("Participants": [)";
    const size_t at = crowded.find(one);
    ASSERT_NE(at, std::string::npos);
    std::string extra;
    for (int i = 0; i < 5; ++i)
        extra += "{\"UserID\": \"x" + std::to_string(i) + "\"}, ";
    crowded.insert(at + one.size(), extra);
    CloudSaveManager::getInstance()->writeCache(RoyalQuestsManager::kDocumentName, crowded.c_str(),
                                                static_cast<int64_t>(crowded.size()));
    ChallengeManager::destroy();
    gametest::createChallengeManager();
    testing::internal::CaptureStdout();
    EXPECT_EQ(quests()->Load(), 0);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(quests()->GetProgressRecords().empty());
    EXPECT_NE(log.find("refused"), std::string::npos);
}

TEST_F(RoyalQuestsTest, TheRollSpreadsOverTheLevelsAndRecyclesStartedQuestsLast)
{
    quests()->RollQuestsToBeStarted(3);
    EXPECT_TRUE(quests()->GetQuestsToBeStarted().empty()) << "nothing available, nothing rolled";

    std::set<int> levels;
    for (const auto& [id, definition] : DefinitionsManager::getInstance()->GetRoyalQuests())
        if (!definition->disabled)
            levels.insert(definition->levelGroup);
    for (int level : levels)
        dispatchEvent(new ORVEventEnableRoyalQuestsByLevel(new ActionIntBoolData(level, true)));
    const auto& available = quests()->GetAvailableDefinitions();
    ASSERT_GE(available.size(), 2u);
    ASSERT_GE(levels.size(), 2u);

    for (int seed = 1; seed <= 5; ++seed) {
        GameRandom::Seed(static_cast<uint32_t>(seed));
        quests()->RollQuestsToBeStarted(static_cast<int>(levels.size()));
        std::set<int> rolledLevels;
        for (const RoyalQuestDefinition* definition : quests()->GetQuestsToBeStarted())
            rolledLevels.insert(definition->levelGroup);
        EXPECT_EQ(rolledLevels, levels) << "one of each level first, seed " << seed;
    }

    // One started quest: it comes back only when the fresh ones run short.
    RoyalQuestDefinition* started = *available.begin();
    quests()->AddUsedQuestID(started->id);
    quests()->RollQuestsToBeStarted(static_cast<int>(available.size()) - 1);
    for (const RoyalQuestDefinition* definition : quests()->GetQuestsToBeStarted())
        EXPECT_NE(definition, started);
    EXPECT_TRUE(quests()->IsQuestIDUsed(started->id));
    quests()->RollQuestsToBeStarted(static_cast<int>(available.size()) + 2);
    EXPECT_EQ(quests()->GetQuestsToBeStarted().size(), available.size()) << "no more than there are";
    EXPECT_TRUE(quests()->GetUsedQuestIds().empty()) << "recycling empties the started list";

    dispatchEvent(new ORVEventEnableRoyalQuestsByLevel(new ActionIntBoolData(*levels.begin(), false)));
    for (const RoyalQuestDefinition* definition : quests()->GetAvailableDefinitions())
        EXPECT_NE(definition->levelGroup, *levels.begin());
}

// The roll shuffles the quests on offer with the seeded source: it meets
// them in the order of their ids, never in the order their rows happen to
// stand in memory (which moves from run to run), so one seed rolls one list.
TEST_F(RoyalQuestsTest, TheQuestsOnOfferAreMetInTheOrderOfTheirIds)
{
    std::set<int> levels;
    for (const auto& [id, definition] : DefinitionsManager::getInstance()->GetRoyalQuests())
        if (!definition->disabled)
            levels.insert(definition->levelGroup);
    // Enabled from the last level to the first, so that the order of
    // enabling cannot stand in for the order of the ids.
    for (auto level = levels.rbegin(); level != levels.rend(); ++level)
        dispatchEvent(new ORVEventEnableRoyalQuestsByLevel(new ActionIntBoolData(*level, true)));
    std::vector<int> met;
    for (const RoyalQuestDefinition* definition : quests()->GetAvailableDefinitions())
        met.push_back(definition->id);
    ASSERT_GE(met.size(), 2u);
    EXPECT_TRUE(std::is_sorted(met.begin(), met.end()));
    EXPECT_EQ(std::adjacent_find(met.begin(), met.end()), met.end());
}

TEST_F(RoyalQuestsTest, AFriendsQuestIsSuggestedWhenItIsAlmostFinished)
{
    _goal->targetCount = 100;
    const std::string ada = playAs("fb-ada");
    ServerQuestData started = answered([&](auto done) { ServerManager::getInstance()->queryStartQuest(ada, _definition, done); });
    ASSERT_FALSE(started.QuestID.empty());
    for (int progress : {79, 80}) {
        SCOPED_TRACE(progress);
        playAs("fb-ada");
        ServerDataManager::getInstance()->updateQuestProgress(ada, started.QuestID, progress, {}, false);
        ASSERT_TRUE(pumpUntil([&] { return _model.quests()[0].participants[0].progress == progress; }));
        const std::string bo = playAs("fb-bo", {"fb-ada"});
        bool refreshed = false;
        ServerDataManager::getInstance()->refreshDataFriendsRoyalQuests(true, [&](bool) { refreshed = true; });
        ASSERT_TRUE(pumpUntil([&] { return refreshed; }));
        quests()->BuildQuestList();
        ASSERT_EQ(quests()->GetQuestList().size(), 2u) << "the place to start one, and Ada's";
        EXPECT_TRUE(quests()->GetQuestList()[0].QuestID.empty());
        ServerQuestData* suggested = quests()->GetRandomQuestAlmostFinished();
        EXPECT_EQ(suggested != nullptr, progress == 80);
        // Seen on the list once, it is no longer new (for the rest of the run).
        EXPECT_EQ(quests()->GetRandomQuestNotSeenOnTheList() != nullptr, progress == 79);
        quests()->MarkQuestSeenOnList(started.QuestID);
        EXPECT_EQ(quests()->GetRandomQuestNotSeenOnTheList(), nullptr);
        EXPECT_EQ(quests()->GetRandomQuestOneSpotLeft(), nullptr) << "one player, four places free";
    }
}

} // namespace
