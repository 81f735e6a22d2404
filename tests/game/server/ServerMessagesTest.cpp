// The game server's records: the reply envelope's reading rules, the
// writers' members, and the quest rules (ranking, percent, state, merging).
#include "GameServerFixture.h"

#include <rapidjson/document.h>

#include "Data/ChallengeDefinition.h"
#include "Data/RoyalQuestDefinition.h"
#include "Helpers/JsonHelpers.h"
#include "Server/ServerQuestProgressData.h"

using namespace gametest;

namespace {

template <typename T>
std::string serverMessageText(const T& record)
{
    rapidjson::Document document;
    document.SetObject();
    record.writeToJSON(document, document.GetAllocator());
    return jsonToString(document);
}

ServerQuestParticipantData messageParticipant(const std::string& id, int progress, bool updated = false,
                                       bool collected = false, bool owner = false)
{
    return ServerQuestParticipantData(id, owner, progress, updated, collected);
}

class ServerMessagesTest : public GameServerFixture {
protected:
    void TearDown() override
    {
        if (_quest)
            _quest->challenge = nullptr;
        GameServerFixture::TearDown();
    }

    // A quest definition of the tables with a goal of the target (the
    // challenge manager hands the quests their goals; it is not made here).
    int questWithTarget(int target)
    {
        if (!DefinitionsManager::getInstance()) {
            DefinitionsManager::create();
            testing::internal::CaptureStdout();
            DefinitionsManager::getInstance()->LoadStaticDefinitions();
            DefinitionsManager::getInstance()->LoadDynamicDefinitions();
            testing::internal::GetCapturedStdout();
        }
        const auto& quests = DefinitionsManager::getInstance()->GetRoyalQuests();
        if (quests.empty()) {
            ADD_FAILURE() << "no royal quest in the tables";
            return -1;
        }
        _quest = quests.begin()->second.get();
        _goal.targetCount = target;
        _quest->challenge = &_goal;
        return quests.begin()->first;
    }

    RoyalQuestDefinition* _quest = nullptr;
    ChallengeDefinition _goal;
};

TEST_F(ServerMessagesTest, TheEnvelopeReadsByTheWireRules)
{
    const ServerResponseData bare(R"({"code": 200})");
    EXPECT_EQ(bare.code, 200);
    EXPECT_FALSE(bare.UserData || bare.Presents || bare.QuestData || bare.QuestsData || bare.Friends);
    EXPECT_EQ(bare.QuestID, "");
    EXPECT_EQ(bare.timestamp, 0u);

    const struct {
        const char* text;
        int code;
        bool presents;
        size_t presentCount;
        uint64_t timestamp;
    } cases[] = {
        {R"({"code": 200, "Presents": {}})", 200, true, 0, 0},
        {R"({"code": 200, "Presents": null})", 200, false, 0, 0},
        {R"({"code": 200, "Presents": [{"PresentID": "p1"}, 5]})", 200, true, 2, 0},
        {R"({"code": 200, "timestamp": -5})", 200, false, 0, 0},
        {R"({"code": 200, "timestamp": 17.5})", 200, false, 0, 0},
        {R"({"code": 200, "timestamp": 18446744073709551615})", 200, false, 0, 18446744073709551615ull},
        {R"({"code": 4294967296})", -1, false, 0, 0},
        {R"({"code": "200"})", -1, false, 0, 0},
        {R"([{"code": 200}])", -1, false, 0, 0},
        {"not json", -1, false, 0, 0},
        {"", -1, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ServerResponseData reply(c.text);
        EXPECT_EQ(reply.code, c.code);
        EXPECT_EQ(static_cast<bool>(reply.Presents), c.presents);
        if (reply.Presents) {
            EXPECT_EQ(reply.Presents->size(), c.presentCount);
        }
        EXPECT_EQ(reply.timestamp, c.timestamp);
    }
}

TEST_F(ServerMessagesTest, WritersEmitTheirMembersInOrder)
{
    EXPECT_EQ(serverMessageText(ServerUserData("u1", "", "", "", "", "", false)), R"({"UserID":"u1"})");
    EXPECT_EQ(serverMessageText(ServerUserData("u1", "", "", "", "", "tok", false)),
              R"({"UserID":"u1","Device":{"OS":"iOS","Token":"tok"}})");
    EXPECT_EQ(serverMessageText(ServerQuestProgressData("u1", "q1", 12, -1)),
              R"({"UserID":"u1","QuestID":"q1","QuestProgress":12})");
    EXPECT_EQ(serverMessageText(ServerQuestProgressData("u1", "", -1, 4)), R"({"UserID":"u1","QuestDefinitionID":4})");
    ServerQuestData empty;
    empty.QuestID = "q1";
    EXPECT_EQ(serverMessageText(empty), R"({"QuestID":"q1"})") << "no participants, no member";
    const std::string one = serverMessageText(messageParticipant("u1", 3));
    EXPECT_EQ(one.rfind(R"({"UserID":"u1","IsOwner":false,"QuestProgress":3,"ProgressUpdated":false,)"
                        R"("RewardCollected":false,"KingdomData":{"UserID":"")", 0),
              0u)
        << one;
}

TEST_F(ServerMessagesTest, AKingdomRecordKeepsWhatWasNotSentAndTellsWhetherItIsComplete)
{
    rapidjson::Document document;
    document.Parse(R"({"UserID": "u2", "Score": 5, "Collections": [7, {"CollectionID": 3, "Items": [1, 0]}]})");
    ServerUserKingdomData kingdom = ServerUserKingdomData::fromJSON(document);
    EXPECT_EQ(kingdom.Score, 5);
    EXPECT_EQ(kingdom.Level, -1);
    EXPECT_EQ(kingdom.WorkersCount, -1);
    EXPECT_FALSE(kingdom.IsMale);
    ASSERT_EQ(kingdom.Collections.size(), 2u);
    EXPECT_EQ(kingdom.Collections[0].CollectionID, 0) << "a number in the list is a default collection";
    EXPECT_EQ(kingdom.Collections[1].Items, (std::vector<int>{1, 0}));
    EXPECT_FALSE(kingdom.isValid());
    kingdom.Name = "Bo";
    kingdom.KingdomName = "Bomark";
    kingdom.Level = kingdom.KingdomLevel = 1;
    kingdom.CrestDescription = {"1,2,3", "owl"};
    EXPECT_FALSE(kingdom.isValid()) << "two crest entries";
    kingdom.CrestDescription.push_back("4,5,6");
    EXPECT_TRUE(kingdom.isValid());
}

TEST_F(ServerMessagesTest, QuestRulesRankJoinAndCountTheGoal)
{
    ServerQuestData quest;
    quest.QuestDefinitionID = questWithTarget(3);
    quest.QuestState = 1;
    quest.Participants = {messageParticipant("a", 5), messageParticipant("b", 9), messageParticipant("c", 5), messageParticipant("d", 2)};
    const auto ranking = quest.getRanking();
    ASSERT_EQ(ranking.size(), 3u);
    EXPECT_EQ(ranking[0].size(), 1u);
    EXPECT_EQ(ranking[0][0]->UserID, "b");
    EXPECT_EQ(ranking[1].size(), 2u);
    EXPECT_EQ(ranking[2][0]->UserID, "d");

    EXPECT_TRUE(quest.canJoin("e"));
    EXPECT_FALSE(quest.canJoin("a"));
    quest.addParticipant(messageParticipant("a", 100));
    EXPECT_EQ(quest.Participants.size(), 4u) << "a present id is not added again";
    quest.addParticipant(messageParticipant("e", 0));
    EXPECT_FALSE(quest.canJoin("f")) << "five is full";

    ServerQuestData percent;
    percent.QuestDefinitionID = quest.QuestDefinitionID;
    percent.Participants = {messageParticipant("a", 1), messageParticipant("b", 3)};
    EXPECT_EQ(percent.getParticipantPercent("a"), 34);
    EXPECT_EQ(percent.getParticipantPercent("b"), 100);
    EXPECT_EQ(percent.getParticipantPercent("z"), -1);
    percent.QuestDefinitionID = questWithTarget(10);
    percent.Participants[1].QuestProgress = 3;
    EXPECT_EQ(percent.getParticipantPercent("b"), 31) << "single precision: 3/10*100 rounds up";
}

TEST_F(ServerMessagesTest, HugeProgressIsSummedWideAndClamped)
{
    ServerQuestData quest;
    quest.QuestDefinitionID = questWithTarget(1000);
    quest.QuestState = 1;
    quest.Participants = {messageParticipant("a", INT32_MAX - 1), messageParticipant("b", INT32_MAX - 1)};
    EXPECT_EQ(quest.getTotalProgress(), INT32_MAX);
    quest.addParticipantProgress("a", INT32_MAX);
    EXPECT_EQ(quest.Participants[0].QuestProgress, INT32_MAX);
    quest.updateState();
    EXPECT_EQ(quest.QuestState, 2);
    EXPECT_TRUE(quest.isGoalReached());
}

TEST_F(ServerMessagesTest, AQuestEndsWhenAllFivePlayedOrItsGoalIsReached)
{
    const struct {
        const char* name;
        std::vector<int> progress;
        int updated;
        int state;
    } cases[] = {
        {"five played, goal far", {1, 1, 1, 1, 1}, 5, 2},
        {"four played, goal far", {1, 1, 1, 1}, 4, 1},
        {"goal reached by two", {60, 40}, 2, 2},
    };
    const int definition = questWithTarget(100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServerQuestData quest;
        quest.QuestDefinitionID = definition;
        quest.QuestState = 1;
        for (size_t i = 0; i < c.progress.size(); ++i)
            quest.Participants.push_back(messageParticipant("p" + std::to_string(i), c.progress[i], int(i) < c.updated));
        quest.updateState();
        EXPECT_EQ(quest.QuestState, c.state);
    }
    ServerQuestData unknown;
    unknown.QuestState = 1;
    unknown.updateState();
    EXPECT_EQ(unknown.QuestState, 1) << "no definition: never ended locally";
}

TEST_F(ServerMessagesTest, MergingKeepsTheQuestThatStillNeedsThePlayer)
{
    ServerQuestData local;
    local.QuestID = "q1";
    local.QuestState = 1;
    local.Participants = {messageParticipant("me", 4, false), messageParticipant("bo", 2)};
    ServerQuestData server;
    server.QuestID = "q1";
    server.QuestState = 1;
    server.Participants = {messageParticipant("me", 3, true), messageParticipant("bo", 6), messageParticipant("cy", 1)};

    const ServerQuestData same = ServerQuestData::merge(local, server, "me");
    ASSERT_EQ(same.Participants.size(), 3u) << "the longer list is walked";
    EXPECT_EQ(same.Participants[0].QuestProgress, 4);
    EXPECT_TRUE(same.Participants[0].ProgressUpdated);
    EXPECT_EQ(same.Participants[1].QuestProgress, 6);
    EXPECT_EQ(same.Participants[2].UserID, "cy");

    ServerQuestData other = server;
    other.QuestID = "q2";
    other.QuestState = 2;
    EXPECT_EQ(ServerQuestData::merge(local, other, "me").QuestID, "q1") << "the local one is still to be played";
    local.Participants[0].ProgressUpdated = true;
    local.QuestState = 3;
    local.Participants[0].RewardCollected = true;
    EXPECT_EQ(ServerQuestData::merge(local, other, "me").QuestID, "q2") << "the other still owes a reward";
}

} // namespace
