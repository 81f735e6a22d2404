#include "playthrough/TheWorld.h"

#include <fstream>
#include <string>
#include <vector>

#include <openssl/evp.h>

#include "Host/FacebookSimulation.h"
#include "Host/GameCenterPlayers.h"
#include "network/GameServerModel.h"
#include "network/LocalServer.h"
#include "Terms/TermsMaxmind.h"

namespace playthrough {

namespace {

// Friends who play, each with a Facebook account and a kingdom on the
// server: the leaderboard and the royal quests have someone to show. What
// each has played so far, as the server keeps it for her friends' view of
// her book: the pieces she has found, the achievements she has done, her
// badges' counts and her museum's collections (a 1 for each piece she has);
// and her kingdom's counts, as her last upload gave them.
struct Friend {
    const char* facebookId;
    const char* name;
    int level;
    int kingdomLevel;
    int score;
    const char* played;
    const char* counts;
};
constexpr Friend kFriends[] = {
    {"fb-bea", "Bea", 4, 2, 900,
     "\"Puzzles\": [1, 2, 3, 5, 6, 4, 11], \"Achievements\": [7, 22, 1], "
     "\"Badges\": [{\"BadgeID\": 9, \"Progress\": 60}, {\"BadgeID\": 16, \"Progress\": 4}, "
     "{\"BadgeID\": 4, \"Progress\": 6}], "
     "\"Collections\": [{\"CollectionID\": 1, \"Items\": [1, 1, 0, 1, 0]}, "
     "{\"CollectionID\": 4, \"Items\": [1, 0, 0, 0, 0]}]",
     "\"BuildingsCount\": 18, \"VillagesCount\": 2, \"WorkersCount\": 7, \"GoldCount\": 1450, "
     "\"RunesCount\": 12, \"ResourcesCount\": 96, \"ToolsCount\": 4"},
    {"fb-cai", "Cai", 9, 5, 4200,
     "\"Puzzles\": [1, 2, 3, 4, 5, 6, 7, 8, 9, 11], \"Achievements\": [7, 8, 22, 1, 2, 15], "
     "\"Badges\": [{\"BadgeID\": 9, \"Progress\": 120}, {\"BadgeID\": 16, \"Progress\": 12}], "
     "\"Collections\": [{\"CollectionID\": 1, \"Items\": [1, 1, 1, 1, 1]}, "
     "{\"CollectionID\": 2, \"Items\": [0, 1, 1, 0, 0]}]",
     "\"BuildingsCount\": 41, \"VillagesCount\": 4, \"WorkersCount\": 15, \"GoldCount\": 5200, "
     "\"RunesCount\": 30, \"ResourcesCount\": 240, \"ToolsCount\": 9"}};

// The player's Facebook id.
constexpr const char* kPlayerFacebookId = "fb-player";
// What each friend gathers on a royal quest's board of the player's: the
// two together reach the farm's quest goal (120 clovers).
constexpr int kFriendsQuestProgress = 60;
// The second friend's own quest: the farm's feast (its goal 120 clovers),
// 100 of them gathered on his board, so that it is almost done and his
// friends are asked to help; the first friend brings the rest after the
// player, should the player's board not have brought them.
constexpr int kFriendsOwnQuestDefinition = 1;
constexpr int kFriendsOwnQuestProgress = 100;
constexpr int kFriendsOwnQuestGoal = 120;
// He starts it once the player has collected a quest of her own: she has
// quests left for the day while she plays her villages on, and comes back
// from their boards to his call for help.
constexpr int kOwnQuestsBeforeTheFriends = 1;
// The quester's first friend's own quests, started once the player has
// collected the reward of the second friend's: the farm's feast again,
// barely begun (10 of its 120 clovers), with room for four more, which
// her friends are told of on the village's notice as a quest they have
// not looked at yet.
constexpr int kMoreQuestsDefinition = 1;
constexpr int kMoreQuestsProgress = 10;

// The phone's account with the geo-IP service, which its requests carry.
constexpr const char* kLookupAccount = "204811";
constexpr const char* kLookupLicence = "marlwick-playthrough-licence";

std::string basicCredentials(const std::string& account, const std::string& licence)
{
    const std::string plain = account + ":" + licence;
    std::string encoded(4 * ((plain.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                       reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()));
    encoded.resize(static_cast<size_t>(length));
    return "Basic " + encoded;
}

} // namespace

TheWorld::TheWorld(const std::filesystem::path& home, const std::string& lookupCountry, bool quester, bool courtier,
                   bool socialite, bool friendsLeaveTheFirstQuest, bool stray)
    : lookupCountry_(lookupCountry), quester_(quester), courtier_(courtier), socialite_(socialite),
      friendsLeaveTheFirstQuest_(friendsLeaveTheFirstQuest), stray_(stray), model_(std::make_unique<testsupport::GameServerModel>()),
      server_(std::make_unique<testsupport::LocalServer>(testsupport::LocalServer::Mode::Tls))
{
    server_->handle([this](const testsupport::ReceivedRequest& request) {
        if (!lookupCountry_.empty() && request.target == terms::TermsMaxmind::kCountryPath)
            return answerTheCountryLookup(request);
        if (quester_ && request.target.substr(0, request.target.find('?')) == "/v1/quest/join")
            return answerAJoin(request);
        if (courtier_ && request.method == "DELETE" && request.target.rfind("/v1/user/present/", 0) == 0)
            return answerACollection(request);
        if (friendsLeaveTheFirstQuest_ && request.target == "/v1/quest/collect-reward")
            return answerACollectionOfAReward(request);
        if (courtier_ && request.target == "/v1/user/sendpresent") {
            std::lock_guard<std::mutex> lock(questsMutex_);
            playerSentAPresent_ = true;
        }
        return model_->handle(request);
    });
    // As game_test_server points a device at itself: its certificate as a
    // CA file and the settings file in the data folder.
    std::filesystem::create_directories(home / "Documents");
    const std::filesystem::path caFile = std::filesystem::absolute(home / "game-test-server-ca.pem");
    server_->writeCertificate(caFile.string());
    std::ofstream(home / "Documents" / "ServerSettings.json", std::ios::trunc)
        << "{\n    \"serverUrl\": \"" << server_->url("") << "\",\n    \"caFile\": \"" << caFile.string()
        << "\",\n    \"connectTimeoutSeconds\": 20,\n    \"readTimeoutSeconds\": 30\n}\n";
    // The phone set up to ask the world's geo-IP service for its country.
    if (!lookupCountry_.empty()) {
        const std::string origin = server_->url("");
        std::ofstream(home / "Documents" / "TermsSettings.json", std::ios::trunc)
            << "{\n    \"geoIpHost\": \"" << origin.substr(origin.find("://") + 3) << "\",\n    \"geoIpAccountId\": \""
            << kLookupAccount << "\",\n    \"geoIpLicenceKey\": \"" << kLookupLicence << "\",\n    \"caFile\": \""
            << caFile.string() << "\"\n}\n";
    }

    std::vector<host::FacebookSimulation::Friend> page;
    for (const Friend& f : kFriends) {
        const std::string id = model_->addUser({"", f.facebookId, "", "", f.name, ""});
        friendIds_.push_back(id);
        model_->setKingdomJson(id, std::string("{\"Name\": \"") + f.name + "\", \"KingdomName\": \"" + f.name +
                                       "land\", \"IsMale\": false, \"Level\": " + std::to_string(f.level) +
                                       ", \"KingdomLevel\": " + std::to_string(f.kingdomLevel) +
                                       ", \"Score\": " + std::to_string(f.score) +
                                       ", \"CrestDescription\": [\"200,40,40\", \"coat_mwlogo.png\", \"40,40,200\"], " +
                                       f.played + ", " + f.counts + "}");
        page.push_back({f.facebookId, f.name});
    }
    // The player's own accounts: Facebook grants its log-in when asked
    // (no token from an earlier run), Game Center has a signed-in player
    // (the quester's phone, and the stray's, have no Game Center account:
    // Facebook is their only social login).
    // The socialite's first abandon of a quest the server fails (it never
    // hears of it).
    if (socialite)
        model_->setFault("/v1/quest/abandon", testsupport::GameServerModel::Fault::Status500, 1);
    host::FacebookSimulation& facebook = host::FacebookSimulation::shared();
    facebook.setUser(kPlayerFacebookId, "Robin");
    facebook.setFriendPages({page});
    facebook.setLogIn(host::FacebookSimulation::LogIn::granted);
    host::GameCenterPlayers& players = host::GameCenterPlayers::shared();
    players.setSignIn(quester || stray ? host::GameCenterPlayers::SignIn::unavailable
                              : host::GameCenterPlayers::SignIn::authenticated);
    players.setPlayer("G:1000000042", "Robin");
}

TheWorld::~TheWorld()
{
    server_.reset();
}

void TheWorld::tick(int64_t wallClock)
{
    if (wallClock <= 0)
        return;
    model_->setClock(static_cast<uint64_t>(wallClock));
    {
        // A held reply goes once its time has come.
        std::lock_guard<std::mutex> lock(questsMutex_);
        if (held_ && !released_ && wallClock >= releaseAt_) {
            released_ = true;
            server_->release();
        }
    }
    friendsPlay(wallClock);
    if (socialite_)
        facebookIsSlow(wallClock);
    if (stray_)
        facebookGraphIsDown();
}

// Once the stray has logged out of Facebook, the graph fails the next
// kGraphFailures requests for her record ("me"), and then answers again.
void TheWorld::facebookGraphIsDown()
{
    host::FacebookSimulation& facebook = host::FacebookSimulation::shared();
    const std::vector<std::string>& calls = facebook.calls();
    if (calls.size() < strayCallsSeen_)
        strayCallsSeen_ = 0;
    for (; strayCallsSeen_ < calls.size() && graphDown_ < 2; ++strayCallsSeen_) {
        const std::string& call = calls[strayCallsSeen_];
        if (graphDown_ == 0 && call == "logOut") {
            graphDown_ = 1;
            facebook.setUserRequestFails(true);
        } else if (graphDown_ == 1 && call == "graphRequest me" && ++recordsFailed_ >= kGraphFailures) {
            graphDown_ = 2;
            facebook.setUserRequestFails(false);
        }
    }
}

// Once the socialite has logged out of Facebook, its answers wait; the
// first log-in she asks for after that is answered kLogInHeldSeconds
// later (with whatever else came up meanwhile), and Facebook is quick again.
void TheWorld::facebookIsSlow(int64_t wallClock)
{
    host::FacebookSimulation& facebook = host::FacebookSimulation::shared();
    const std::vector<std::string>& calls = facebook.calls();
    if (calls.size() < facebookCallsSeen_)
        facebookCallsSeen_ = 0;
    for (; facebookCallsSeen_ < calls.size(); ++facebookCallsSeen_) {
        const std::string& call = calls[facebookCallsSeen_];
        if (slowLogIn_ == 0 && call == "logOut") {
            slowLogIn_ = 1;
            facebook.answers().setTiming(host::SimulatedAnswers::Timing::held);
        } else if (slowLogIn_ == 1 && call.rfind("logIn", 0) == 0) {
            slowLogIn_ = 2;
            logInAnsweredAt_ = wallClock + kLogInHeldSeconds;
        }
    }
    if (slowLogIn_ == 2 && wallClock >= logInAnsweredAt_) {
        slowLogIn_ = 3;
        facebook.answers().setTiming(host::SimulatedAnswers::Timing::later);
        facebook.answers().pump();
    }
}

// The first friend sends the player a present once she is on the server,
// and another each day once she has taken the last; the friends join each
// royal quest the player starts once she has played its board (the server
// heard her progress), each gathering their share on their own boards. The
// second friend starts a quest of his own, nearly done, once the player
// has collected one of hers (in the stray's world, at once); when she has played it too, the first friend
// brings what it still lacks.
void TheWorld::friendsPlay(int64_t wallClock)
{
    if (playerId_.empty()) {
        for (const testsupport::GameServerModel::User& user : model_->users())
            if (user.facebookId == kPlayerFacebookId)
                playerId_ = user.id;
        if (playerId_.empty())
            return;
    }
    if (quester_)
        friendsPlayMoreQuests(wallClock);
    if (wallClock - presentSentAt_ >= 86400) {
        bool waiting = false;
        for (const testsupport::GameServerModel::Present& present : model_->presents())
            waiting = waiting || (present.sender == friendIds_.front() && present.target == playerId_);
        if (!waiting) {
            model_->addPresent({"", friendIds_.front(), playerId_, false});
            presentSentAt_ = wallClock;
        }
    }
    int ownCollected = 0;
    for (const testsupport::GameServerModel::Quest& quest : model_->quests())
        if (!quest.participants.empty() && quest.participants.front().userId == playerId_ &&
            quest.participants.front().rewardCollected)
            ++ownCollected;
    if (friendsQuest_.empty() && (ownCollected >= kOwnQuestsBeforeTheFriends || stray_))
        friendsQuest_ = model_->addQuest(
            {"", kFriendsOwnQuestDefinition, 1, {{friendIds_.back(), true, kFriendsOwnQuestProgress, true, false}}});
    for (const testsupport::GameServerModel::Quest& quest : model_->quests()) {
        if (quest.id == friendsQuest_ && quest.state == 1 && !friendsQuestHelped_) {
            int total = 0;
            bool playerPlayed = false;
            for (const testsupport::GameServerModel::Participant& p : quest.participants) {
                total += p.progress;
                playerPlayed = playerPlayed || (p.userId == playerId_ && p.progressUpdated);
            }
            if (playerPlayed) {
                friendsQuestHelped_ = true;
                if (total < kFriendsOwnQuestGoal)
                    model_->addParticipant(quest.id,
                                           {friendIds_.front(), false, kFriendsOwnQuestGoal - total, true, false});
            }
            continue;
        }
        if (quest.state != 1 || quest.participants.empty() || quest.participants.front().userId != playerId_ ||
            !quest.participants.front().progressUpdated || questsJoined_.count(quest.id))
            continue;
        questsJoined_.insert(quest.id);
        if (friendsLeaveTheFirstQuest_ && socialitesFirstQuest_.empty()) {
            socialitesFirstQuest_ = quest.id;
            continue;
        }
        for (const std::string& id : friendIds_)
            model_->addParticipant(quest.id, {id, false, kFriendsQuestProgress, true, false});
    }
}

// The quester's first friend: once the player has collected the reward of
// the second friend's quest, she starts two of her own (the second on
// another device of hers: the server keeps both running, and her friends'
// lists show one quest of hers, the two merged). She drops the first as the
// player's join reaches the server. The join of the second the server holds
// for kJoinHeldSeconds of the clock; once the player has played its board,
// the second friend brings what it still lacks.
void TheWorld::friendsPlayMoreQuests(int64_t wallClock)
{
    std::lock_guard<std::mutex> lock(questsMutex_);
    const std::vector<testsupport::GameServerModel::Quest> quests = model_->quests();
    const testsupport::GameServerModel::Quest bea{"", kMoreQuestsDefinition, 1,
                                                  {{friendIds_.front(), true, kMoreQuestsProgress, true, false}}};
    if (droppedQuest_.empty()) {
        bool helped = false;
        for (const testsupport::GameServerModel::Quest& quest : quests)
            for (const testsupport::GameServerModel::Participant& p : quest.participants)
                helped = helped || (quest.id == friendsQuest_ && p.userId == playerId_ && p.rewardCollected);
        if (helped) {
            droppedQuest_ = model_->addQuest(bea);
            slowQuest_ = model_->addQuest(bea);
        }
        return;
    }
    for (const testsupport::GameServerModel::Quest& quest : quests) {
        if (quest.id != slowQuest_ || quest.state != 1 || slowQuestHelped_)
            continue;
        int total = 0;
        bool playerPlayed = false;
        for (const testsupport::GameServerModel::Participant& p : quest.participants) {
            total += p.progress;
            playerPlayed = playerPlayed || (p.userId == playerId_ && p.progressUpdated);
        }
        if (!playerPlayed)
            continue;
        slowQuestHelped_ = true;
        if (total < kFriendsOwnQuestGoal)
            model_->addParticipant(quest.id, {friendIds_.back(), false, kFriendsOwnQuestGoal - total, true, false});
    }
}

// A join of the quester's: of the first friend's first quest, she abandons
// it on her device first (the server then refuses the join); of her second,
// the server records the join at once and holds its answer.
testsupport::CannedReply TheWorld::answerAJoin(const testsupport::ReceivedRequest& request)
{
    bool drop = false;
    bool hold = false;
    std::string dropped;
    {
        std::lock_guard<std::mutex> lock(questsMutex_);
        auto names = [&](const std::string& quest) {
            return !quest.empty() && request.body.find("\"" + quest + "\"") != std::string::npos;
        };
        if (!dropped_ && names(droppedQuest_)) {
            dropped_ = drop = true;
            dropped = droppedQuest_;
        } else if (!held_ && names(slowQuest_)) {
            held_ = hold = true;
            releaseAt_ = static_cast<int64_t>(model_->clock()) + kJoinHeldSeconds;
        }
    }
    if (drop) {
        testsupport::ReceivedRequest abandon;
        abandon.method = "POST";
        abandon.target = "/v1/quest/abandon";
        abandon.body = "{\"UserID\": \"" + friendIds_.front() + "\", \"QuestID\": \"" + dropped + "\"}";
        model_->handle(abandon);
    }
    testsupport::CannedReply reply = model_->handle(request);
    reply.held = hold;
    return reply;
}

// Out of order for the first request; then the phone's account is answered
// its country, and any other asker is refused.
testsupport::CannedReply TheWorld::answerTheCountryLookup(const testsupport::ReceivedRequest& request)
{
    testsupport::CannedReply reply;
    reply.headers = {"Content-Type: application/vnd.maxmind.com-country+json; charset=UTF-8; version=2.1"};
    if (countryLookups_++ == 0) {
        reply.status = 503;
        reply.body = "{\"code\": \"SERVER_ERROR\", \"error\": \"the service is down for maintenance\"}";
        return reply;
    }
    if (request.header("Authorization") != basicCredentials(kLookupAccount, kLookupLicence)) {
        reply.status = 401;
        reply.body = "{\"code\": \"AUTHORIZATION_INVALID\", \"error\": \"unknown account or licence key\"}";
        return reply;
    }
    reply.body = "{\"country\": {\"iso_code\": \"" + lookupCountry_ +
                 "\", \"confidence\": 99}}";
    return reply;
}

// The courtier's collection of a present once he has sent one himself:
// the server gives the present up at once and holds its answer
// kCollectionHeldSeconds of the clock (once).
testsupport::CannedReply TheWorld::answerACollection(const testsupport::ReceivedRequest& request)
{
    bool hold = false;
    {
        std::lock_guard<std::mutex> lock(questsMutex_);
        if (!held_ && playerSentAPresent_) {
            held_ = hold = true;
            releaseAt_ = static_cast<int64_t>(model_->clock()) + kCollectionHeldSeconds;
        }
    }
    testsupport::CannedReply reply = model_->handle(request);
    reply.held = hold;
    return reply;
}

// The gadabout's first collection of the reward of a finished quest she
// started herself fails on the server (it never hears of it), once.
testsupport::CannedReply TheWorld::answerACollectionOfAReward(const testsupport::ReceivedRequest& request)
{
    bool fail = false;
    {
        std::lock_guard<std::mutex> lock(questsMutex_);
        if (!rewardCollectionFailed_)
            for (const testsupport::GameServerModel::Quest& quest : model_->quests()) {
                if (quest.state != 2 || quest.participants.empty() || !quest.participants.front().isOwner ||
                    request.body.find("\"" + quest.id + "\"") == std::string::npos)
                    continue;
                fail = request.body.find("\"" + quest.participants.front().userId + "\"") != std::string::npos;
                break;
            }
        rewardCollectionFailed_ = rewardCollectionFailed_ || fail;
    }
    if (fail)
        model_->setFault("/v1/quest/collect-reward", testsupport::GameServerModel::Fault::Status500, 1);
    return model_->handle(request);
}

bool TheWorld::holdingAReply()
{
    std::lock_guard<std::mutex> lock(questsMutex_);
    return held_ && !released_;
}

size_t TheWorld::requestsAnswered() const
{
    return server_->answered();
}

} // namespace playthrough
