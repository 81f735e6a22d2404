// The test server's model of the game server's /v1 API, request by request:
// users found by any social id, quests that cap their participants and
// answer finish, abandon and collect however often they come, and the faults.
#include <gtest/gtest.h>

#include <string>

#include "network/GameServerModel.h"

using testsupport::CannedReply;
using testsupport::GameServerModel;
using testsupport::ReceivedRequest;

namespace {

// Hands the request to the model directly, with no socket in between. The third field of the
// request is left empty, so the model sees nothing but method, path and body.
CannedReply modelPost(GameServerModel& model, const std::string& path, const std::string& body)
{
    return model.handle({"POST", path, {}, body});
}

// Joins the ids into the JSON as they are, without escaping: "u1" and "q1" give {"UserID": "u1",
// "QuestID": "q1"}. An id holding a quote or a backslash would break the body.
std::string modelQuestBody(const std::string& user, const std::string& quest)
{
    return "{\"UserID\": \"" + user + "\", \"QuestID\": \"" + quest + "\"}";
}

// Reads the code from the JSON text of the body, not from the HTTP status. The search relies on
// the model writing no space after the colon, and it matches a prefix, so pass the full code: 20
// would also be found in "code":200.
bool modelHasCode(const CannedReply& reply, int code)
{
    return reply.body.find("\"code\":" + std::to_string(code)) != std::string::npos;
}

TEST(GameServerModelTest, AUserIsFoundAgainByAnyOfItsIds)
{
    GameServerModel model;
    const CannedReply created = modelPost(model, "/v1/user", R"({"UserData": {"FacebookID": "fb1", "Name": "Ada"}})");
    EXPECT_NE(created.body.find(R"("UserID":"u1")"), std::string::npos) << created.body;
    // Matched by fb1, this post also brings gc1. The next post names gc1 alone and must still find
    // u1, so the model has to add new ids to the user it found.
    const CannedReply again = modelPost(model, "/v1/user", R"({"UserData": {"FacebookID": "fb1", "GameCenterID": "gc1"}})");
    EXPECT_NE(again.body.find(R"("UserID":"u1")"), std::string::npos) << again.body;
    const CannedReply byGameCenter = modelPost(model, "/v1/user", R"({"UserData": {"GameCenterID": "gc1", "Name": "A"}})");
    EXPECT_NE(byGameCenter.body.find(R"("UserID":"u1")"), std::string::npos);
    EXPECT_EQ(model.users().size(), 1u);
    // An unknown UserID is refused with 404, unlike the unknown Facebook id above, which created a
    // user.
    EXPECT_TRUE(modelHasCode(modelPost(model, "/v1/user", R"({"UserData": {"UserID": "u404"}})"), 404));
    EXPECT_TRUE(modelHasCode(modelPost(model, "/v1/user/getfrienddata", R"({"Friends": [{"FacebookID": "nobody"}]})"), 201));
}

TEST(GameServerModelTest, AQuestTakesFivePlayersAndEndsOnce)
{
    GameServerModel model;
    std::vector<std::string> users;
    // One user more than a quest takes, each with a Facebook id of its own, fb0 to fb5.
    for (int i = 0; i < 6; ++i)
        users.push_back(model.addUser({"", "fb" + std::to_string(i), "", "", "p", ""}));
    const CannedReply started = modelPost(model, "/v1/quest/start", "{\"UserID\": \"" + users[0] + "\", \"QuestDefinitionID\": 2}");
    ASSERT_TRUE(modelHasCode(started, 200));
    const std::string quest = model.quests().at(0).id;
    EXPECT_NE(started.body.find("\"QuestID\":\"" + quest + "\""), std::string::npos);
    // The starter already fills one place, so users 1 to 4 bring the quest to five and user 5 is
    // the sixth.
    for (int i = 1; i < 5; ++i)
        EXPECT_TRUE(modelHasCode(modelPost(model, "/v1/quest/join", modelQuestBody(users[i], quest)), 200)) << i;
    EXPECT_TRUE(modelHasCode(modelPost(model, "/v1/quest/join", modelQuestBody(users[5], quest)), 403)) << "a sixth is refused";
    EXPECT_EQ(model.quests()[0].participants.size(), 5u);

    EXPECT_TRUE(modelHasCode(modelPost(model, "/v1/quest/collect-reward", modelQuestBody(users[1], quest)), 403)) << "still running";
    // The second pass repeats each request as a retrying device would: all must answer 200 again
    // and leave the result as it was.
    for (int time = 0; time < 2; ++time) {
        EXPECT_TRUE(modelHasCode(modelPost(model, "/v1/quest/finish", modelQuestBody(users[0], quest)), 200));
        EXPECT_TRUE(modelHasCode(modelPost(model, "/v1/quest/collect-reward", modelQuestBody(users[1], quest)), 200));
        EXPECT_TRUE(modelHasCode(modelPost(model, "/v1/quest/abandon", modelQuestBody(users[0], quest)), 200));
    }
    EXPECT_EQ(model.quests()[0].state, 2) << "an abandon after the finish changes nothing";
    // Index 1 is users[1], the first to join after the starter and the one who collected.
    EXPECT_TRUE(model.quests()[0].participants[1].rewardCollected);
    // The same request from users[0] got 200 on this finished quest, so the refusal comes from
    // users[5] having been turned away at the join.
    EXPECT_TRUE(modelHasCode(modelPost(model, "/v1/quest/finish", modelQuestBody(users[5], quest)), 403)) << "not a participant";
}

// A helper collects a finished quest's reward from the friends' list: the
// quest stays there once its owner's or anyone's device has reported the end.
TEST(GameServerModelTest, AFriendsQuestIsListedWhileItRunsAndOnceItIsFinished)
{
    GameServerModel model;
    const std::string owner = model.addUser({"", "fb-owner", "", "", "o", ""});
    const std::string helper = model.addUser({"", "fb-helper", "", "", "h", ""});
    ASSERT_TRUE(modelHasCode(modelPost(model, "/v1/quest/start", "{\"UserID\": \"" + owner + "\", \"QuestDefinitionID\": 2}"), 200));
    const std::string quest = model.quests().at(0).id;
    ASSERT_TRUE(modelHasCode(modelPost(model, "/v1/quest/join", modelQuestBody(helper, quest)), 200));
    const std::string friends = "{\"UserID\": \"" + helper + "\", \"Friends\": [{\"UserID\": \"" + owner + "\"}]}";
    const std::string strangers = "{\"UserID\": \"" + helper + "\", \"Friends\": [{\"UserID\": \"u404\"}]}";
    // The empty string is the pass with the quest still running. The second pass first reports the
    // finish, from the helper and not the owner.
    for (const char* end : {"", "/v1/quest/finish"}) {
        if (*end) {
            ASSERT_TRUE(modelHasCode(modelPost(model, end, modelQuestBody(helper, quest)), 200));
        }
        const CannedReply listed = modelPost(model, "/v1/quest/started-by-friends", friends);
        EXPECT_NE(listed.body.find("\"QuestID\":\"" + quest + "\""), std::string::npos) << "state " << model.quests()[0].state << ": " << listed.body;
        // The helper takes part in the quest, yet it is listed by its owner: a friends list
        // without the owner must not show it.
        EXPECT_EQ(modelPost(model, "/v1/quest/started-by-friends", strangers).body.find(quest), std::string::npos);
    }
    EXPECT_EQ(model.quests()[0].state, 2);
}

TEST(GameServerModelTest, FaultsAnswerTheirPathsAsOftenAsAsked)
{
    GameServerModel model;
    // The count limits the fault to two requests; the third gets the normal reply again.
    model.setFault("/v1/ping", GameServerModel::Fault::Status500, 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(model.handle({"GET", "/v1/ping", {}, ""}).status, 500);
    EXPECT_EQ(model.handle({"GET", "/v1/ping", {}, ""}).status, 200);
    model.setClock(42);
    EXPECT_NE(model.handle({"GET", "/v1/ping", {}, ""}).body.find("\"timestamp\":42"), std::string::npos);
    model.setFault("/v1/ping", GameServerModel::Fault::Silent);
    EXPECT_TRUE(model.handle({"GET", "/v1/ping", {}, ""}).silent);

    const std::string user = model.addUser({"", "fb", "", "", "p", ""});
    model.setFault("/v1/quest/start", GameServerModel::Fault::MissingId, 1);
    const CannedReply noId = modelPost(model, "/v1/quest/start", "{\"UserID\": \"" + user + "\", \"QuestDefinitionID\": 2}");
    EXPECT_TRUE(modelHasCode(noId, 200));
    // The reply still says 200, so the id's absence is the whole fault. The search covers the
    // exact opening of the body and thus depends on the order of its fields.
    EXPECT_EQ(noId.body.find("{\"code\":200,\"QuestID\""), std::string::npos) << noId.body;
    // With a count of 1 this fault is used up by the next request, so the HugeProgress fault set
    // on the same path below meets a model back to normal.
    model.setFault("/v1/quest/started-by-player", GameServerModel::Fault::TooManyParticipants, 1);
    const CannedReply crowded = modelPost(model, "/v1/quest/started-by-player", "{\"UserID\": \"" + user + "\"}");
    EXPECT_NE(crowded.body.find("extra5"), std::string::npos) << crowded.body;
    model.setFault("/v1/quest/started-by-player", GameServerModel::Fault::HugeProgress, 1);
    EXPECT_NE(modelPost(model, "/v1/quest/started-by-player", "{\"UserID\": \"" + user + "\"}").body.find("2147483646"),
              std::string::npos);
}

} // namespace
