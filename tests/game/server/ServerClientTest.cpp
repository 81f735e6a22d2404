// The game server client against the TLS test server: every operation's
// request (method, path, the two fixed header lines, the exact body), how
// replies are mapped, the remote switches, the refused forms and the login.
#include "GameServerFixture.h"

#include "Host/TrackingServices.h"
#include "Server/ServerPresentData.h"
#include "Server/ServerUserKingdomData.h"

using namespace gametest;
using Fault = testsupport::GameServerModel::Fault;

namespace {

// Adds nothing to the fixture; it only gives these tests a suite name of their own. The server,
// the model and the helpers they share all come from the base class.
class ServerClientTest : public GameServerFixture {};

// One row of the request table: a call on the client and the single HTTP request it has to
// produce. An empty body means that the request must carry none, as in the DELETE and GET rows.
struct RequestCase {
    const char* name;
    // The concrete parameter types are what allow the rows to use lambdas with an auto parameter:
    // the conversion to std::function fixes that parameter as a Completion.
    std::function<void(ServerManager*, ServerManager::Completion)> send;
    const char* method;
    std::string path;
    std::string body;
};

// Bodies are compared as whole strings, so member order, indentation and the absence of a member
// all count. A change to the JSON writer's layout fails here even when the data is the same.
TEST_F(ServerClientTest, EveryOperationSendsItsMethodPathHeadersAndBody)
{
    // Only the id, the name and the crest are filled in. The -1, 0, false and empty values in the
    // expected kingdom body therefore pin what untouched members are sent as.
    ServerUserKingdomData kingdom;
    kingdom.UserID = "u7";
    kingdom.Name = "Ada";
    kingdom.CrestDescription = {"1,2,3", "crest_owl.png", "4,5,6"};
    ServerPresentData present("u1", "u2", false);
    // The id holds a slash, dots and a space on purpose. It has to stay one path segment, so "/"
    // becomes %2F and the space %20, giving p%2F..%2F9%20x. Unescaped, the ".." would cancel the
    // "p" and the path would name present "9 x" instead.
    present.PresentID = "p/../9 x";

    // The rows also show which empty arguments vanish and which stay. The update row passes an
    // empty token and gets no Device member, and its empty Facebook id is left out; the new
    // present's empty PresentID is still written. The kingdom and present rows capture locals by
    // reference, so the table must not outlive this test.
    const std::vector<RequestCase> cases = {
        {"create or get user",
         [](ServerManager* s, auto done) { s->queryCreateUserOrGetExisting("fb1", "gc1", "", "Ada", "tok", done); },
         "POST", "/v1/user",
         "{\n    \"UserData\": {\n        \"FacebookID\": \"fb1\",\n        \"GameCenterID\": \"gc1\",\n"
         "        \"Name\": \"Ada\",\n        \"AppVersion\": \"iOS v. 3.0.1 (1522)\",\n        \"Device\": {\n"
         "            \"OS\": \"iOS\",\n            \"Token\": \"tok\"\n        }\n    }\n}"},
        {"update user", [](ServerManager* s, auto done) { s->queryUpdateUserData("u1", "", "gc1", "", "Ada", "", done); },
         "POST", "/v1/user",
         "{\n    \"UserData\": {\n        \"UserID\": \"u1\",\n        \"GameCenterID\": \"gc1\",\n"
         "        \"Name\": \"Ada\",\n        \"AppVersion\": \"iOS v. 3.0.1 (1522)\"\n    }\n}"},
        {"kingdom", [&](ServerManager* s, auto done) { s->queryUpdateKingdomData(kingdom, done); }, "POST",
         "/v1/kingdom",
         "{\n    \"KingdomData\": {\n        \"UserID\": \"u7\",\n        \"Name\": \"Ada\",\n        \"IsMale\": false,\n"
         "        \"Score\": 0,\n        \"Level\": -1,\n        \"KingdomLevel\": -1,\n        \"VillagesCount\": -1,\n"
         "        \"BuildingsCount\": -1,\n        \"WorkersCount\": -1,\n        \"GoldCount\": -1,\n"
         "        \"RunesCount\": -1,\n        \"ResourcesCount\": -1,\n        \"ToolsCount\": -1,\n"
         "        \"PlayerNicknameID\": -1,\n        \"KingdomName\": \"\",\n        \"CrestDescription\": [\n"
         "            \"1,2,3\",\n            \"crest_owl.png\",\n            \"4,5,6\"\n        ],\n"
         "        \"Puzzles\": [],\n        \"Achievements\": [],\n        \"Collections\": [],\n"
         "        \"Badges\": []\n    }\n}"},
        {"friends' kingdoms", [](ServerManager* s, auto done) { s->queryGetFriendsKingdomData({"u2", "u3"}, done); },
         "POST", "/v1/users/friends/getkingdomdata",
         "{\n    \"Friends\": [\n        {\n            \"UserID\": \"u2\"\n        },\n        {\n"
         "            \"UserID\": \"u3\"\n        }\n    ]\n}"},
        {"send present", [](ServerManager* s, auto done) { s->querySendPresent("u1", "u2", true, done); }, "POST",
         "/v1/user/sendpresent",
         "{\n    \"Present\": {\n        \"PresentID\": \"\",\n        \"SenderUserID\": \"u1\",\n"
         "        \"TargetUserID\": \"u2\",\n        \"AmbassadorReply\": true\n    }\n}"},
        {"get presents", [](ServerManager* s, auto done) { s->queryGetPresents("u1", done); }, "POST",
         "/v1/user/getpresents",
         "{\n    \"UserData\": {\n        \"UserID\": \"u1\",\n        \"AppVersion\": \"iOS v. 3.0.1 (1522)\"\n    }\n}"},
        {"delete present", [&](ServerManager* s, auto done) { s->queryDeletePresent(present, done); }, "DELETE",
         "/v1/user/present/p%2F..%2F9%20x", ""},
        {"friends' ids, none", [](ServerManager* s, auto done) { s->queryGetFriendsIds({}, {}, {}, done); }, "POST",
         "/v1/user/getfrienddata", "{\n    \"Friends\": []\n}"},
        {"friends' ids", [](ServerManager* s, auto done) { s->queryGetFriendsIds({"f1"}, {"g1"}, {"p1"}, done); },
         "POST", "/v1/user/getfrienddata",
         "{\n    \"Friends\": [\n        {\n            \"FacebookID\": \"f1\"\n        },\n        {\n"
         "            \"GameCenterID\": \"g1\"\n        },\n        {\n            \"GoogleGamesID\": \"p1\"\n"
         "        }\n    ]\n}"},
        {"started by player", [](ServerManager* s, auto done) { s->queryQuestsStartedByPlayer("u1", done); }, "POST",
         "/v1/quest/started-by-player", "{\n    \"UserID\": \"u1\",\n    \"AppVersion\": \"iOS v. 3.0.1 (1522)\"\n}"},
        {"started by friends", [](ServerManager* s, auto done) { s->queryQuestsStartedByFriends({"u2"}, done); },
         "POST", "/v1/quest/started-by-friends",
         "{\n    \"Friends\": [\n        {\n            \"UserID\": \"u2\"\n        }\n    ]\n}"},
        {"start quest", [](ServerManager* s, auto done) { s->queryStartQuest("u1", 4, done); }, "POST",
         "/v1/quest/start", "{\n    \"UserID\": \"u1\",\n    \"QuestDefinitionID\": 4\n}"},
        {"progress", [](ServerManager* s, auto done) { s->queryUpdateQuestProgress("u1", "q2", 12, done); }, "POST",
         "/v1/quest/update-progress", "{\n    \"UserID\": \"u1\",\n    \"QuestID\": \"q2\",\n    \"QuestProgress\": 12\n}"},
        {"abandon", [](ServerManager* s, auto done) { s->queryAbandonQuest("u1", "q2", done); }, "POST",
         "/v1/quest/abandon", "{\n    \"UserID\": \"u1\",\n    \"QuestID\": \"q2\"\n}"},
        {"join", [](ServerManager* s, auto done) { s->queryJoinQuest("u1", "q2", done); }, "POST", "/v1/quest/join",
         "{\n    \"UserID\": \"u1\",\n    \"QuestID\": \"q2\"\n}"},
        {"finish", [](ServerManager* s, auto done) { s->queryFinishQuest("u1", "q2", done); }, "POST",
         "/v1/quest/finish", "{\n    \"UserID\": \"u1\",\n    \"QuestID\": \"q2\"\n}"},
        {"collect", [](ServerManager* s, auto done) { s->queryCollectQuestReward("u1", "q2", done); }, "POST",
         "/v1/quest/collect-reward", "{\n    \"UserID\": \"u1\",\n    \"QuestID\": \"q2\"\n}"},
        {"ping", [](ServerManager* s, auto done) { s->queryPing(done); }, "GET", "/v1/ping", ""},
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The server's record grows over the whole table, so each row is measured against the
        // count before it. Exactly one more request also rules out a silent resend.
        const size_t before = _server.received().size();
        SeenReply seen;
        c.send(ServerManager::getInstance(), record(seen));
        ASSERT_TRUE(pumpUntil([&] { return seen.answered; }));
        // Held as a local copy, so that the reference taken from it below stays valid whatever the
        // server records afterwards.
        const auto received = _server.received();
        ASSERT_EQ(received.size(), before + 1);
        const testsupport::ReceivedRequest& request = received.back();
        EXPECT_EQ(request.method, c.method);
        EXPECT_EQ(request.target, c.path);
        EXPECT_EQ(request.body, c.body);
        // The two fixed lines exactly, nothing between colon and value.
        EXPECT_EQ(std::count(request.headers.begin(), request.headers.end(), "mw2version:v. 3.0.1 (1522)"), 1);
        // Counting to exactly one catches a header sent twice as well as one that is missing.
        EXPECT_EQ(std::count(request.headers.begin(), request.headers.end(), "mw2platform:iOS"), 1);
    }
}

// Maps each kind of server behaviour to what the completion receives. A null reply stands for
// failure, and a reply object carries the code. Status 404 still yields a reply with code 404,
// while status 500 yields null even though its envelope is good.
TEST_F(ServerClientTest, RepliesAreMappedAndEveryFailureStillAnswersWithALogLine)
{
    // The code is compared only in rows that expect a reply, so the 0 in the null rows is not an
    // expectation.
    const struct {
        const char* name;
        Fault fault;
        bool null;
        int code;
    } cases[] = {
        {"a good reply", Fault::None, false, 200},
        {"status 500 with a good envelope", Fault::Status500, true, 0},
        {"status 404 with its envelope", Fault::Status404, false, 404},
        {"a body that is no object", Fault::NotObject, true, 0},
        {"a body that is no JSON", Fault::NotJson, true, 0},
        {"no answer at all", Fault::Silent, true, 0},
        {"a slow answer within the read timeout", Fault::Slow, false, 200},
        {"a body nested 200,000 deep", Fault::Nested, true, 0},
        {"a body that never ends", Fault::Endless, true, 0},
        {"a redirect to another server", Fault::RedirectAway, true, 0},
    };
    // The other server would answer well; it must never be asked.
    testsupport::LocalServer elsewhere(testsupport::LocalServer::Mode::Tls);
    // The answer is a valid one on purpose: a client that followed the redirect would get a reply
    // where the row expects null, and this server would have a request on record.
    elsewhere.handle([](const testsupport::ReceivedRequest&) { return testsupport::CannedReply{200, {}, R"({"code": 200})"}; });
    _model.redirectTarget = elsewhere.url("");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the silent server is waited out; the slow one gets time.
        pointAt(_server.url(""), c.fault == Fault::Silent ? kShortReadTimeoutSeconds : kGenerousTimeoutSeconds);
        _model.setFault("/v1/ping", c.fault, 1);
        SeenReply seen;
        // Capturing starts before the query is sent, so whatever is printed up to the answer is in
        // the log. GoogleTest allows one stdout capture at a time, so each pass has to end its own
        // before the next begins.
        testing::internal::CaptureStdout();
        ServerManager::getInstance()->queryPing(record(seen));
        ASSERT_TRUE(pumpUntil([&] { return seen.answered; }));
        const std::string log = testing::internal::GetCapturedStdout();
        // Failure rows must also leave a line naming the path, since the null reply itself tells
        // the caller nothing about the cause.
        EXPECT_EQ(seen.null, c.null);
        if (!c.null)
            EXPECT_EQ(seen.code, c.code);
        else
            EXPECT_NE(log.find("ServerManager::sendHttpRequest '/v1/ping' request returned with HttpCode:"),
                      std::string::npos)
                << log;
        // Checked for good replies as well as failures; the test servers are reached at this
        // address, so a logged URL would show it.
        EXPECT_EQ(log.find("127.0.0.1"), std::string::npos) << "the server's address is never logged";
    }
    // Asked after the loop, when the redirect row has already been answered.
    EXPECT_TRUE(elsewhere.received().empty());
}

// The first switch governs all requests and the second only the quest ones. With the first off,
// the second being on lets nothing through; with only the second off, the non-quest requests still
// go out.
TEST_F(ServerClientTest, SwitchedOffRequestsAreNotSentAndAnswerAtOnce)
{
    // Three general requests and three quest requests, so the two switches give different counts:
    // six refused by the first, three by the second.
    auto everyOperation = [](ServerManager* s, ServerManager::Completion done) {
        s->queryCreateUserOrGetExisting("fb1", "", "", "Ada", "", done);
        s->queryGetPresents("u1", done);
        s->queryPing(done);
        s->queryStartQuest("u1", 4, done);
        s->queryJoinQuest("u1", "q1", done);
        s->queryQuestsStartedByFriends({"u2"}, done);
    };
    setSwitches(false, true);
    int nulls = 0;
    // Nothing is pumped between these calls and the check, so the count reaches six only if each
    // completion runs inside its own query call.
    everyOperation(ServerManager::getInstance(), [&](const ServerResponseData* reply) { nulls += reply ? 0 : 1; });
    EXPECT_EQ(nulls, 6) << "every caller heard at once";
    // Gives a request sent by mistake time to reach the server; without the wait the empty record
    // would prove little.
    pumpFor(std::chrono::milliseconds(150));
    EXPECT_TRUE(_server.received().empty());

    setSwitches(true, false);
    nulls = 0;
    int answered = 0;
    // Answers and nulls are counted apart: the refused half shows up as nulls before any pumping,
    // and the other half adds to the answers only later.
    everyOperation(ServerManager::getInstance(), [&](const ServerResponseData* reply) {
        ++answered;
        nulls += reply ? 0 : 1;
    });
    EXPECT_EQ(nulls, 3) << "the three quest requests answer at once";
    // Six answers are the three immediate refusals plus the three that travel to the server and
    // back.
    ASSERT_TRUE(pumpUntil([&] { return answered == 6; }));
    // The record is not cleared between the two halves, so three in total also relies on the first
    // half having sent nothing.
    EXPECT_EQ(_server.received().size(), 3u) << "only the others went out";
    for (const auto& request : _server.received())
        EXPECT_EQ(request.target.find("/v1/quest/"), std::string::npos) << request.target;
}

// Five calls are refused before any network traffic: one delete without an id, two presents with
// an empty end, and two pings to an unusable origin. Each one still answers its caller with null.
TEST_F(ServerClientTest, RefusedFormsAreNeverSent)
{
    int nulls = 0;
    auto count = [&](const ServerResponseData* reply) { nulls += reply ? 0 : 1; };
    ServerPresentData present("u1", "u2", false);
    ServerManager::getInstance()->queryDeletePresent(present, count); // no id: it would name the collection
    // Cleared after the delete and before the two presents, so that the lines read back below can
    // come only from the presents.
    host::TrackingServices::instance().reset();
    ServerManager::getInstance()->querySendPresent("", "u2", false, count);
    ServerManager::getInstance()->querySendPresent("u1", "", false, count);
    // A present refused for its empty ids is told in the crash reporter's
    // log, where the missing present is looked for.
    const std::vector<std::string> told = host::TrackingServices::instance().lines(
        "Crash log [ServerManager.cpp line ");
    // Must stop the test on failure, because the next check indexes the first line.
    ASSERT_EQ(told.size(), 2u);
    EXPECT_NE(told[0].find("] ServerManager::querySendPresent senderUserId or targetUserId is empty string"),
              std::string::npos)
        << told[0];
    // Only an https origin is ever asked.
    pointAt("http://127.0.0.1:" + std::to_string(_server.port()));
    // The port is the one the test server listens on, so a wrong scheme, not a dead address, is
    // what has to stop this ping.
    ServerManager::getInstance()->queryPing(count);
    pointAt("");
    ServerManager::getInstance()->queryPing(count);
    // 1 + 2 + 2 refusals, counted before any pumping: they are answered within the calls.
    EXPECT_EQ(nulls, 5);
    pumpFor(std::chrono::milliseconds(150));
    EXPECT_TRUE(_server.received().empty());
}

TEST_F(ServerClientTest, AnUntrustedCertificateIsRefused)
{
    // Starts from the current settings and changes only the authority file, so the client still
    // goes to the test server and trust is the one thing that differs.
    ServerSettings settings = ServerSettings::current();
    settings.caFile = ""; // the system's authorities do not know the test's
    ServerSettings::set(settings);
    SeenReply seen;
    ServerManager::getInstance()->queryPing(record(seen));
    ASSERT_TRUE(pumpUntil([&] { return seen.answered; }));
    EXPECT_TRUE(seen.null);
    // The handshake fails before any HTTP is exchanged, so the server has no request to record,
    // and the caller gets null like any other failure.
    EXPECT_TRUE(_server.received().empty());
}

// Follows a login through its stages: the user id is taken from the reply, the friends and the
// royal quest are fetched afterwards, and a status change with no social login left undoes it all.
TEST_F(ServerClientTest, LoginTakesTheUserIdFromTheReplyAndRefreshesTheBasicData)
{
    // Added before the login, so the friend is the model's user 0 and the player created by the
    // login becomes user 1, which is the index compared below.
    const std::string friendId = _model.addUser({"", "fb-friend", "", "", "Bo", ""});
    logInToFacebook("fb-ada", "Ada", {"fb-friend"});
    // Has to exist before the login starts, or events sent during it would be missed.
    EventRecorderForServer events({kORVEventFriendsListRefreshed, kORVEventUserRoyalQuestRefreshed});
    EXPECT_TRUE(authenticate());
    EXPECT_TRUE(ServerManager::getInstance()->isAuthenticated());
    const std::string userId = ServerDataManager::getInstance()->getUserID();
    ASSERT_EQ(_model.users().size(), 2u);
    EXPECT_EQ(userId, _model.users()[1].id);
    EXPECT_EQ(ServerDataManager::getInstance()->getUserName(), "Ada");
    // The friends' ids arrive through a later request than the login itself, so they are waited
    // for and not read straight after authenticate.
    ASSERT_TRUE(pumpUntil([&] { return ServerDataManager::getInstance()->getFriendsUserIds().size() == 1; }));
    EXPECT_EQ(ServerDataManager::getInstance()->getFriendsUserIds()[0], friendId);
    ASSERT_TRUE(pumpUntil([&] { return events.count(kORVEventUserRoyalQuestRefreshed) == 1; }));

    // Logged out of every framework: the next change deauthenticates.
    FacebookManager::getInstance()->LogOut();
    // Starts as true so that a callback that is not run at all fails the check too. Nothing is
    // pumped here: the logout must be reported within the call.
    bool result = true;
    ServerManager::getInstance()->onSocialFrameworkStatusChanged([&](bool ok) { result = ok; });
    EXPECT_FALSE(result);
    EXPECT_FALSE(ServerManager::getInstance()->isAuthenticated());
    EXPECT_EQ(ServerDataManager::getInstance()->getUserID(), "");
}

// A status change that comes during a login waits for it to end. There is room for one waiting
// change, so a newer one replaces the older one and its callback.
TEST_F(ServerClientTest, TwoStatusChangesDuringOneLoginRunOnlyTheSecondsCallback)
{
    logInToFacebook("fb-ada", "Ada");
    int first = 0, second = 0;
    ServerManager* server = ServerManager::getInstance();
    bool loggedIn = false;
    server->onSocialFrameworkStatusChanged([&](bool ok) { loggedIn = ok; });
    // Holds because nothing has been pumped since the login was sent. If the login were already
    // over, the next two changes would not overlap with it and the test would show nothing.
    ASSERT_TRUE(server->isAuthenticating());
    server->onSocialFrameworkStatusChanged([&](bool) { ++first; });
    server->onSocialFrameworkStatusChanged([&](bool) { ++second; });
    ASSERT_TRUE(pumpUntil([&] { return second == 1; }));
    // Pumps on past the second callback, so that a late run of the first one, or a repeat of the
    // second, would still be counted.
    pumpFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(loggedIn);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // Three status changes make two requests: the two that came during the login are merged into
    // one update.
    EXPECT_EQ(requestsTo("/v1/user").size(), 2u) << "the login, then the waiting change's update";
}

// Logs in once in each of two modes with the same registered token. Mode 1 must send the Device
// member and mode 2 must leave it out, so the first pass shows that the token was there to send.
TEST_F(ServerClientTest, ChildSafeModeSendsNoDeviceMember)
{
    // The phone's token, as the loading's notification step registers it.
    host::NotificationCenterStandIn& center = host::NotificationCenterStandIn::shared();
    center.setTokenSource([] { return 0xabcdef01u; });
    SystemNotificationsManager::create();
    SystemNotificationsManager::getInstance()->registerForRemoteNotifications(nullptr);
    // The registration is answered only when the centre is pumped, so this has to come before the
    // token is read.
    center.pump(host::WallClock::now());
    const std::string token = SystemNotificationsManager::getInstance()->getDeviceToken();
    // The length matters to the checks below: searching for an empty token would succeed in any
    // body.
    ASSERT_EQ(token.size(), 64u);
    logInToGameCenter("gc-ada", "Ada");
    for (int coppa : {1, 2}) {
        SCOPED_TRACE(coppa);
        Settings::getInstance()->meCoppaMode = coppa;
        // Drops the manager logged in by the previous pass, so that each mode goes through a full
        // login and sends its own user request.
        ServerManager::destroy();
        const size_t before = requestsTo("/v1/user").size();
        authenticate();
        const auto sent = requestsTo("/v1/user");
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(sent.back().body.find("\"Device\"") != std::string::npos, coppa != 2) << sent.back().body;
        // Looks for the token anywhere in the body, so it may not slip out under another member's
        // name either.
        EXPECT_EQ(sent.back().body.find(token) != std::string::npos, coppa != 2);
    }
}

// Two ways for a login to fail: a reply that lacks the user id, and no social identity to log in
// with. The first sends a request and the second must not.
TEST_F(ServerClientTest, ALoginReplyWithoutAUserIdFails)
{
    logInToFacebook("fb-ada", "Ada");
    _model.setFault("/v1/user", Fault::MissingId, 1);
    EXPECT_FALSE(authenticate());
    EXPECT_FALSE(ServerManager::getInstance()->isAuthenticated());
    EXPECT_EQ(ServerDataManager::getInstance()->getUserID(), "");
    // Nor is a login possible without any id or name: nothing is sent.
    forgetSocialServices(true);
    // Counted after the failed login, whose request is already on record, so only a request from
    // the second attempt could change it.
    const size_t before = _server.received().size();
    EXPECT_FALSE(authenticate());
    EXPECT_EQ(_server.received().size(), before);
}

} // namespace
