// The server data cache and the royal-quest query queue against the TLS test
// server: the refresh limits, the queue's saved document, its one-at-a-time
// order, what ends a query and what keeps it, and a restart.
#include "GameServerFixture.h"

using namespace gametest;
using Fault = testsupport::GameServerModel::Fault;

namespace {

class ServerDataQueueTest : public GameServerFixture {
protected:
    // A logged-in player with a running quest of their own.
    void SetUp() override
    {
        GameServerFixture::SetUp();
        logInToFacebook("fb-ada", "Ada");
        ASSERT_TRUE(authenticate());
        _userId = ServerDataManager::getInstance()->getUserID();
        SeenReply started;
        ServerManager::getInstance()->queryStartQuest(_userId, 3, record(started));
        ASSERT_TRUE(pumpUntil([&] { return started.answered; }));
        _questId = started.questId;
        ASSERT_FALSE(_questId.empty());
        // The login's own refreshes are done.
        ASSERT_TRUE(pumpUntil([&] { return !ServerDataManager::getInstance()->isQueryInFlight(); }));
        pumpFor(std::chrono::milliseconds(100));
    }

    std::vector<std::string> questPaths() const
    {
        std::vector<std::string> paths;
        for (const auto& request : _server.received())
            if (request.target.rfind("/v1/quest/", 0) == 0 && request.target != "/v1/quest/start"
                && request.target.find("started-by") == std::string::npos)
                paths.push_back(request.target);
        return paths;
    }

    std::string _userId;
    std::string _questId;
};

TEST_F(ServerDataQueueTest, RefreshesKeepToTheirDelays)
{
    ServerDataManager* data = ServerDataManager::getInstance();
    const struct {
        const char* name;
        std::function<void(bool, ServerDataManager::Done)> refresh;
        const char* path;
    } cases[] = {
        {"server time", [&](bool f, auto done) { data->refreshServerTime(f, done); }, "/v1/ping"},
        {"presents", [&](bool f, auto done) { data->refreshDataUserPresents(f, done); }, "/v1/user/getpresents"},
        {"user quest", [&](bool f, auto done) { data->refreshDataUserRoyalQuest(f, done); },
         "/v1/quest/started-by-player"},
        {"friends list", [&](bool f, auto done) { data->refreshFriendsList(f, false, done); }, "/v1/user/getfrienddata"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A forced call always goes out, and stamps the time.
        host::WallClock::set(kWallClockStart);
        size_t sent = requestsTo(c.path).size();
        bool called = false;
        c.refresh(true, [&](bool) { called = true; });
        ASSERT_TRUE(pumpUntil([&] { return called; }));
        EXPECT_EQ(requestsTo(c.path).size(), ++sent);
        // Within the delay an unforced call sends nothing and never answers.
        host::WallClock::set(kWallClockStart + 599);
        called = false;
        c.refresh(false, [&](bool) { called = true; });
        pumpFor(std::chrono::milliseconds(100));
        EXPECT_FALSE(called);
        EXPECT_EQ(requestsTo(c.path).size(), sent);
        // Exactly the delay after the stamp, it passes.
        host::WallClock::set(kWallClockStart + 600);
        c.refresh(false, [&](bool) { called = true; });
        ASSERT_TRUE(pumpUntil([&] { return called; }));
        EXPECT_EQ(requestsTo(c.path).size(), ++sent);
    }
}

TEST_F(ServerDataQueueTest, ServerTimeComesFromTheServersClockAndFollowsItsJumps)
{
    ServerDataManager* data = ServerDataManager::getInstance();
    for (uint64_t clock : {1'900'000'000ull, 1'700'000'000ull}) {
        _model.setClock(clock);
        bool ok = false;
        data->refreshServerTime(true, [&](bool good) { ok = good; });
        ASSERT_TRUE(pumpUntil([&] { return ok; }));
        EXPECT_EQ(data->getServerTime(false), clock);
    }
    // A failed ping keeps the time it had.
    _model.setFault("/v1/ping", Fault::Status500, 1);
    bool answered = false, ok = true;
    data->refreshServerTime(true, [&](bool good) { answered = true, ok = good; });
    ASSERT_TRUE(pumpUntil([&] { return answered; }));
    EXPECT_FALSE(ok);
    EXPECT_EQ(data->getServerTime(false), 1'700'000'000ull);
}

TEST_F(ServerDataQueueTest, TheQueueIsSavedAsItsDocumentByteForByte)
{
    // Held: the server never answers, so the queue stays as queued.
    // The silent request is given up soon.
    pointAt(_server.url(""), kShortReadTimeoutSeconds);
    _model.setFault("/v1/quest/update-progress", Fault::Silent);
    ServerDataManager* data = ServerDataManager::getInstance();
    data->updateQuestProgress(_userId, _questId, 12, {}, true);
    data->abandonQuest(_userId, _questId, {}, true);
    const std::string expected = "{\n    \"QueuedQueriesCache\": [\n        {\n            \"Type\": 0,\n"
                                 "            \"UserID\": \"" + _userId + "\",\n            \"QuestID\": \"" + _questId +
                                 "\",\n            \"QuestProgress\": 12\n        },\n        {\n"
                                 "            \"Type\": 1,\n            \"UserID\": \"" + _userId + "\",\n"
                                 "            \"QuestID\": \"" + _questId + "\",\n            \"QuestProgress\": -1\n"
                                 "        }\n    ]\n}";
    // Stored as text: with its zero byte.
    EXPECT_EQ(CloudSaveManager::getInstance()->readCache("serverDataCache.orv"), expected + '\0');
    EXPECT_TRUE(data->isAbandonQuestQueued(_userId, _questId));
    EXPECT_FALSE(data->isFinishQuestQueued(_userId, _questId));
}

TEST_F(ServerDataQueueTest, QueriesGoOneAtATimeInOrderAndAnyReplyEndsOne)
{
    ServerDataManager* data = ServerDataManager::getInstance();
    std::vector<std::string> answered;
    auto note = [&](const char* name) {
        return [&answered, name](const ServerResponseData* reply) {
            answered.push_back(std::string(name) + (reply ? ":" + std::to_string(reply->code) : ":none"));
        };
    };
    // The finish is refused by the server (404): an answer all the same.
    data->updateQuestProgress(_userId, _questId, 5, note("progress"), true);
    data->finishQuest(_userId, "no-such-quest", note("finish"), true);
    data->collectQuestReward(_userId, _questId, note("collect"), true);
    // Before a frame hands the first reply over, only the head has gone out.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(questPaths(), std::vector<std::string>{"/v1/quest/update-progress"});
    EXPECT_TRUE(data->isQueryInFlight());

    ASSERT_TRUE(pumpUntil([&] { return answered.size() == 3; }));
    EXPECT_EQ(answered, (std::vector<std::string>{"progress:200", "finish:404", "collect:403"}));
    EXPECT_EQ(questPaths(),
              (std::vector<std::string>{"/v1/quest/update-progress", "/v1/quest/finish", "/v1/quest/collect-reward"}));
    EXPECT_TRUE(data->getQueuedQueries().empty());
    EXPECT_EQ(CloudSaveManager::getInstance()->readCache("serverDataCache.orv"),
              std::string("{\n    \"QueuedQueriesCache\": []\n}") + '\0');
    EXPECT_EQ(_model.quests()[0].participants[0].progress, 5);
}

TEST_F(ServerDataQueueTest, AQueryWithoutAnswerStaysAtTheHeadAndIsRetriedAfterTheDelay)
{
    ServerDataManager* data = ServerDataManager::getInstance();
    _model.setFault("/v1/quest/update-progress", Fault::Status500, 1);
    std::vector<bool> replies;
    data->updateQuestProgress(_userId, _questId, 7, [&](const ServerResponseData* r) { replies.push_back(r); }, true);
    data->finishQuest(_userId, _questId, {}, true);
    ASSERT_TRUE(pumpUntil([&] { return replies.size() == 1; }));
    EXPECT_FALSE(replies[0]) << "no usable reply";
    EXPECT_EQ(data->getQueuedQueries().size(), 2u) << "the head stays";
    EXPECT_TRUE(data->isRetryPending());
    pumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(questPaths().size(), 1u) << "no retry on every frame";

    // The retry delay (600 s by default) passes on the director's clock.
    frame(601.0);
    ASSERT_TRUE(pumpUntil([&] { return data->getQueuedQueries().empty(); }));
    EXPECT_EQ(replies.size(), 2u);
    EXPECT_TRUE(replies[1]);
    EXPECT_EQ(questPaths(), (std::vector<std::string>{"/v1/quest/update-progress", "/v1/quest/update-progress",
                                                      "/v1/quest/finish"}));
    EXPECT_EQ(_model.quests()[0].state, 2);
}

TEST_F(ServerDataQueueTest, AfterARestartWhatWasSavedIsSentInOrder)
{
    ServerDataManager* data = ServerDataManager::getInstance();
    _model.setFault("/v1/quest/update-progress", Fault::Status500, 1);
    int called = 0;
    data->updateQuestProgress(_userId, _questId, 9, [&](const ServerResponseData*) { ++called; }, true);
    data->finishQuest(_userId, _questId, [&](const ServerResponseData*) { ++called; }, true);
    data->collectQuestReward(_userId, _questId, [&](const ServerResponseData*) { ++called; }, true);
    ASSERT_TRUE(pumpUntil([&] { return called == 1; }));
    ASSERT_EQ(data->getQueuedQueries().size(), 3u);

    // The game closes and starts again.
    ServerManager::destroy();
    ServerDataManager::destroy();
    CloudSaveManager::destroyInstance();
    const size_t before = questPaths().size();
    data = ServerDataManager::getInstance();
    ASSERT_TRUE(pumpUntil([&] { return data->getQueuedQueries().empty(); }));
    const std::vector<std::string> paths = questPaths();
    EXPECT_EQ(std::vector<std::string>(paths.begin() + static_cast<long>(before), paths.end()),
              (std::vector<std::string>{"/v1/quest/update-progress", "/v1/quest/finish", "/v1/quest/collect-reward"}));
    EXPECT_EQ(called, 1) << "reloaded queries answer nobody";
    EXPECT_EQ(_model.quests()[0].participants[0].progress, 9);
    EXPECT_TRUE(_model.quests()[0].participants[0].rewardCollected);
}

TEST_F(ServerDataQueueTest, SynchronisingHearsTrueOnceDrainedAndFalseWhenTheHeadGetsNoAnswer)
{
    ServerDataManager* data = ServerDataManager::getInstance();
    bool answered = false, result = false;
    data->forceSynchronizeQueriesCache([&](bool ok) { answered = true, result = ok; });
    EXPECT_TRUE(answered) << "an empty queue answers before the call returns";
    EXPECT_TRUE(result);

    _model.setFault("/v1/quest/finish", Fault::Status500, 1);
    data->finishQuest(_userId, _questId, {}, true);
    answered = false;
    data->forceSynchronizeQueriesCache([&](bool ok) { answered = true, result = ok; });
    ASSERT_TRUE(pumpUntil([&] { return answered; }));
    EXPECT_FALSE(result);
    answered = false;
    data->forceSynchronizeQueriesCache([&](bool ok) { answered = true, result = ok; });
    ASSERT_TRUE(pumpUntil([&] { return answered; }));
    EXPECT_TRUE(result) << "the retry at once delivered it";
}

TEST_F(ServerDataQueueTest, AQueryBlockedByASwitchWaitsAndGoesOutWhenTheSwitchReturns)
{
    ServerDataManager* data = ServerDataManager::getInstance();
    setSwitches(false, true);
    // A collected reward is queued even while the server is switched off.
    data->collectQuestReward(_userId, _questId, {}, true);
    data->finishQuest(_userId, _questId, {}, true); // refused while off
    EXPECT_EQ(data->getQueuedQueries().size(), 1u);
    EXPECT_TRUE(data->isRetryPending());
    pumpFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(questPaths().empty());

    setSwitches(true, true);
    frame(601.0);
    ASSERT_TRUE(pumpUntil([&] { return data->getQueuedQueries().empty(); }));
    EXPECT_EQ(questPaths(), std::vector<std::string>{"/v1/quest/collect-reward"});
}

TEST_F(ServerDataQueueTest, TheQueueMergesIdenticalQueriesAndRefusesBeyondItsCapWithALogLine)
{
    // The silent request is given up soon.
    pointAt(_server.url(""), kShortReadTimeoutSeconds);
    _model.setFault("/v1/quest/update-progress", Fault::Silent);
    ServerDataManager* data = ServerDataManager::getInstance();
    data->updateQuestProgress(_userId, _questId, 1, {}, true); // in flight
    for (int i = 0; i < 3; ++i)
        data->abandonQuest(_userId, _questId, {}, true);
    EXPECT_EQ(data->getQueuedQueries().size(), 2u);
    for (int i = 2; data->getQueuedQueries().size() < ServerDataManager::kMaxQueuedQueries; ++i)
        data->updateQuestProgress(_userId, _questId, i, {}, true);
    testing::internal::CaptureStdout();
    bool refused = false;
    data->updateQuestProgress(_userId, _questId, 99999, [&](const ServerResponseData* r) { refused = !r; }, true);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(refused);
    EXPECT_EQ(data->getQueuedQueries().size(), ServerDataManager::kMaxQueuedQueries);
    EXPECT_NE(log.find("refused"), std::string::npos) << log;
}

TEST_F(ServerDataQueueTest, AnUnknownSavedQueryIsSkippedAndTheOthersStillGoOut)
{
    ServerManager::destroy();
    ServerDataManager::destroy();
    const std::string text = "{\"QueuedQueriesCache\": [{\"Type\": 9, \"UserID\": \"" + _userId + "\", \"QuestID\": \"" +
                             _questId + "\", \"QuestProgress\": -1}, 17, {\"Type\": 2, \"UserID\": \"" + _userId +
                             "\", \"QuestID\": \"" + _questId + "\", \"QuestProgress\": -1}]}";
    CloudSaveManager::getInstance()->writeCache("serverDataCache.orv", text.c_str(), static_cast<int64_t>(text.size()));
    testing::internal::CaptureStdout();
    ServerDataManager* data = ServerDataManager::getInstance();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("query type 9 is unknown"), std::string::npos) << log;
    ASSERT_TRUE(pumpUntil([&] { return data->getQueuedQueries().empty(); }));
    EXPECT_EQ(questPaths(), std::vector<std::string>{"/v1/quest/finish"});
}

} // namespace
