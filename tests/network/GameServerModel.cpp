/*
 * Answers HTTP requests from in-memory users, kingdoms, presents and quests, so that what one
 * request changes shows in the replies to later ones. handle() first takes any fault set for the
 * path: some faults reply at once and leave the state alone, while the rest let answer() do the
 * work and then delay, hold or reshape its reply. answer() matches the method and path, reads the
 * JSON body and builds the reply in a ModelEnvelope. One mutex guards the stored data and the
 * faults; handle() and answer() each lock it for themselves, so neither may be called with it
 * held.
 */
#include "network/GameServerModel.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <climits>

namespace testsupport {

namespace {

using rapidjson::Document;
using rapidjson::Value;

// "u12", "p3": a record's id, its kind's letter and a running number (built
// by appends: gcc 12 at -O2 warns falsely on a literal added to a string).
std::string idWith(char kind, int number)
{
    // The constructor takes a count and then a character, so this is one copy of the kind's
    // letter.
    std::string id(1, kind);
    id += std::to_string(number);
    return id;
}

// Serialises through RapidJSON's compact writer, so text stored or sent by the model has no added
// whitespace.
std::string modelText(const Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// A missing key, a value of another type and an object that is no object all give "", so callers
// need only one test for "not given".
std::string modelString(const Value& object, const char* key)
{
    if (object.IsObject() && object.HasMember(key) && object[key].IsString())
        return object[key].GetString();
    return {};
}

// IsInt() holds only for whole numbers that fit an int: 3000000000 or "5" gives the fallback, just
// as a missing key does.
int modelInt(const Value& object, const char* key, int fallback)
{
    if (object.IsObject() && object.HasMember(key) && object[key].IsInt())
        return object[key].GetInt();
    return fallback;
}

// The user ids of a {"Friends": [{"UserID": ...}, ...]} body.
std::vector<std::string> modelFriendIds(const Value& body)
{
    std::vector<std::string> ids;
    if (body.IsObject() && body.HasMember("Friends") && body["Friends"].IsArray()) {
        // An entry without a string "UserID" still adds an empty id, so the list keeps the length
        // and order of the request.
        for (const Value& entry : body["Friends"].GetArray())
            ids.push_back(modelString(entry, "UserID"));
    }
    return ids;
}

// Returns a reference into the object, or to a shared null value when the key is absent. The
// result is valid only while the object lives, and callers test its type before using it.
const Value& modelMember(const Value& object, const char* key)
{
    static const Value none;
    return object.IsObject() && object.HasMember(key) ? object[key] : none;
}

// A reply under construction: a JSON object that starts with "code" and takes further members.
// Every value added must be built with this envelope's allocator, because the document owns the
// memory its members point to.
class ModelEnvelope {
public:
    explicit ModelEnvelope(int code)
    {
        _document.SetObject();
        _document.AddMember("code", code, _document.GetAllocator());
    }
    rapidjson::Document::AllocatorType& allocator() { return _document.GetAllocator(); }
    // The key is copied into the allocator, while the value is moved in, as RapidJSON does on
    // AddMember, so no deep copy is made.
    void add(const char* key, Value value) { _document.AddMember(Value(key, allocator()), value, allocator()); }
    void addText(const char* key, const std::string& text) { add(key, Value(text.c_str(), allocator())); }
    CannedReply reply(int status = 200) const { return {status, {"Content-Type: application/json"}, modelText(_document)}; }

private:
    Document _document;
};

// Replies with a bare code, success included. Codes below 500 travel inside HTTP 200:
// modelError(404) is HTTP 200 with {"code":404}, unlike Fault::Status404, which is HTTP 404. From
// 500 up the HTTP status carries the code too.
CannedReply modelError(int code)
{
    return ModelEnvelope(code).reply(code >= 500 ? code : 200);
}

} // namespace

// Replaces any earlier fault on the path along with its remaining count. For deleting presents the
// path to give is "/v1/user/present/" without an id, since handle() looks up that prefix for all
// of them.
void GameServerModel::setFault(const std::string& path, Fault fault, int times)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _faults[path] = {fault, times};
}

// The caller must hold _mutex. Each call uses up one of the path's times: a count of 2 gives the
// fault twice, reaches 0 and then gives None. A negative count is never lowered, so it lasts until
// setFault() replaces it.
GameServerModel::Fault GameServerModel::takeFault(const std::string& path)
{
    auto found = _faults.find(path);
    if (found == _faults.end() || found->second.first == Fault::None || found->second.second == 0)
        return Fault::None;
    if (found->second.second > 0)
        --found->second.second;
    return found->second.first;
}

void GameServerModel::setClock(uint64_t seconds)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _clock = seconds;
}

uint64_t GameServerModel::clock() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _clock;
}

// A given id is kept as it is and uses no number. One counter serves users, presents and quests,
// so ids made in a row may read u1, p2, q3.
std::string GameServerModel::addUser(const User& user)
{
    std::lock_guard<std::mutex> lock(_mutex);
    User added = user;
    if (added.id.empty())
        added.id = idWith('u', _nextId++);
    _users.push_back(added);
    return added.id;
}

void GameServerModel::setKingdomJson(const std::string& userId, const std::string& json)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _kingdoms[userId] = json;
}

// Returns a copy made under the lock, so a test can walk it while requests go on changing the
// model.
std::vector<GameServerModel::Quest> GameServerModel::quests() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _quests;
}

std::vector<GameServerModel::User> GameServerModel::users() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _users;
}

// Always assigns a new id, even over one the caller filled in; addUser() and addQuest() keep a
// given id.
std::string GameServerModel::addPresent(Present present)
{
    std::lock_guard<std::mutex> lock(_mutex);
    present.id = idWith('p', _nextId++);
    _presents.push_back(present);
    return present.id;
}

std::string GameServerModel::addQuest(Quest quest)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (quest.id.empty())
        quest.id = idWith('q', _nextId++);
    _quests.push_back(quest);
    return quest.id;
}

// Checks only that the quest exists and has room. Unlike the join request, it accepts a quest that
// has ended and takes the progress and flags as given.
bool GameServerModel::addParticipant(const std::string& questId, const Participant& participant)
{
    std::lock_guard<std::mutex> lock(_mutex);
    for (Quest& quest : _quests)
        if (quest.id == questId) {
            if (static_cast<int>(quest.participants.size()) >= kMaxParticipants)
                return false;
            quest.participants.push_back(participant);
            return true;
        }
    return false;
}

std::vector<GameServerModel::Present> GameServerModel::presents() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _presents;
}

std::string GameServerModel::lastDeviceToken(const std::string& userId) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    for (const User& user : _users)
        if (user.id == userId)
            return user.deviceToken;
    return {};
}

// The lock is dropped after the fault is taken because answer() locks the same mutex, which is not
// recursive.
CannedReply GameServerModel::handle(const ReceivedRequest& request)
{
    // Without a '?', find() gives npos and substr() keeps the whole target.
    const std::string path = request.target.substr(0, request.target.find('?'));
    Fault fault;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // rfind() from position 0 tests for a prefix. Present ids differ from request to request,
        // so all these paths share one fault entry.
        fault = takeFault(path.rfind("/v1/user/present/", 0) == 0 ? "/v1/user/present/" : path);
    }
    // The cases that return here skip answer(), so the request has no effect on the model. Slow,
    // Held and the three reshaping faults fall to the default and are carried out in full.
    switch (fault) {
    case Fault::Status500:
        return {500, {}, R"({"code": 200})"};
    case Fault::Status404:
        return {404, {}, R"({"code": 404})"};
    case Fault::NotObject:
        return {200, {}, R"([{"code": 200}])"};
    case Fault::NotJson:
        return {200, {}, "Service temporarily unavailable"};
    case Fault::Silent:
        return {200, {}, {}, {}, false, true};
    case Fault::Nested:
        return {200, {}, std::string(200000, '[')};
    case Fault::Endless: {
        CannedReply endless{200, {}, std::string(64 << 10, ' ')};
        endless.endless = true;
        return endless;
    }
    case Fault::RedirectAway:
        // Uses the full target, query included, so the request can be repeated unchanged at the
        // other server.
        return {302, {"Location: " + redirectTarget + request.target}, ""};
    default:
        break;
    }
    CannedReply reply = answer(request);
    if (fault == Fault::Slow)
        reply.delay = slowDelay;
    // By now answer() has already applied the request, so a test can see its effect in the model
    // before the client hears of it.
    reply.held = fault == Fault::Held;
    // These faults change only the reply: the body is parsed, altered and written back, while the
    // stored users and quests keep their real values.
    if (fault == Fault::MissingId || fault == Fault::HugeProgress || fault == Fault::TooManyParticipants) {
        Document document;
        document.Parse(reply.body.c_str());
        if (document.IsObject()) {
            auto& allocator = document.GetAllocator();
            if (fault == Fault::MissingId) {
                document.RemoveMember("QuestID");
                if (document.HasMember("UserData") && document["UserData"].IsObject())
                    document["UserData"].RemoveMember("UserID");
            }
            auto adjust = [&](Value& quest) {
                if (!quest.IsObject() || !quest.HasMember("Participants"))
                    return;
                Value& participants = quest["Participants"];
                if (fault == Fault::HugeProgress) {
                    for (Value& participant : participants.GetArray())
                        participant["QuestProgress"].SetInt(INT_MAX - 1);
                } else {
                    // Fills up to seven, two above kMaxParticipants. A quest with one participant
                    // gains extra0 to extra5, and a full one with five gains extra0 and extra1.
                    for (int extra = 0; participants.Size() < 7; ++extra) {
                        // A deep copy is needed because PushBack() moves its argument and may move
                        // the array's elements to new memory.
                        Value copy(participants[0], allocator);
                        // Passing the allocator makes SetString() copy the text, which would
                        // otherwise point into a temporary string.
                        copy["UserID"].SetString(("extra" + std::to_string(extra)).c_str(), allocator);
                        copy["IsOwner"].SetBool(false);
                        participants.PushBack(copy, allocator);
                    }
                }
            };
            // Single-quest replies carry "QuestData" and the friends' list carries "QuestsData",
            // so both shapes are handled.
            if (document.HasMember("QuestData"))
                adjust(document["QuestData"]);
            if (document.HasMember("QuestsData") && document["QuestsData"].IsArray())
                for (Value& quest : document["QuestsData"].GetArray())
                    adjust(quest);
            reply.body = modelText(document);
        }
    }
    return reply;
}

// Holds the lock for the whole request, which makes each request atomic and keeps pointers into
// the vectors usable. Calling a public method that locks from in here would block on the same
// mutex.
CannedReply GameServerModel::answer(const ReceivedRequest& request)
{
    std::lock_guard<std::mutex> lock(_mutex);
    const std::string path = request.target.substr(0, request.target.find('?'));
    Document body;
    // Parsed before the method is known, but an error counts only for POST; a GET or DELETE with
    // an empty body is still served.
    body.Parse(request.body.c_str(), request.body.size());
    if (request.method == "GET" && path == "/v1/ping") {
        ModelEnvelope envelope(200);
        envelope.add("timestamp", Value(static_cast<uint64_t>(_clock)));
        return envelope.reply();
    }
    if (request.method == "DELETE" && path.rfind("/v1/user/present/", 0) == 0) {
        const std::string id = path.substr(std::string("/v1/user/present/").size());
        const auto before = _presents.size();
        _presents.erase(std::remove_if(_presents.begin(), _presents.end(), [&](const Present& p) { return p.id == id; }),
                        _presents.end());
        // The size tells whether anything was erased, so deleting the same present a second time
        // gives code 404.
        return modelError(before == _presents.size() ? 404 : 200);
    }
    // Every path below is POST only, and from here on the body is known to be an object.
    if (request.method != "POST")
        return modelError(404);
    if (body.HasParseError() || !body.IsObject())
        return modelError(400);

    // The pointer leads into _users and is good only until the vector grows. An empty id matches
    // nobody, so a request that lacks its id counts as an unknown user.
    auto findUser = [&](const std::string& id) -> User* {
        for (User& user : _users)
            if (!id.empty() && user.id == id)
                return &user;
        return nullptr;
    };
    auto findQuest = [&](const std::string& id) -> Quest* {
        for (Quest& quest : _quests)
            if (!id.empty() && quest.id == id)
                return &quest;
        return nullptr;
    };
    // Empty FacebookID, GameCenterID and Name are left out of the object, not sent as empty
    // strings.
    auto userJson = [&](const User& user, ModelEnvelope& envelope) {
        Value object(rapidjson::kObjectType);
        auto& a = envelope.allocator();
        object.AddMember("UserID", Value(user.id.c_str(), a), a);
        if (!user.facebookId.empty())
            object.AddMember("FacebookID", Value(user.facebookId.c_str(), a), a);
        if (!user.gameCenterId.empty())
            object.AddMember("GameCenterID", Value(user.gameCenterId.c_str(), a), a);
        if (!user.name.empty())
            object.AddMember("Name", Value(user.name.c_str(), a), a);
        return object;
    };
    // Reads the stored text back into JSON. No stored kingdom, or text that is not an object,
    // gives an empty object, and a missing "UserID" is filled in, so u3 without a kingdom yields
    // {"UserID":"u3"}.
    auto kingdomJson = [&](const std::string& userId, ModelEnvelope& envelope) {
        Document kingdom(&envelope.allocator());
        auto found = _kingdoms.find(userId);
        kingdom.Parse(found == _kingdoms.end() ? "{}" : found->second.c_str());
        if (!kingdom.IsObject())
            kingdom.SetObject();
        if (!kingdom.HasMember("UserID"))
            kingdom.AddMember("UserID", Value(userId.c_str(), envelope.allocator()), envelope.allocator());
        // Deep copied into the envelope's allocator, so the result does not depend on the local
        // document.
        return Value(kingdom, envelope.allocator());
    };
    auto questJson = [&](const Quest& quest, ModelEnvelope& envelope) {
        auto& a = envelope.allocator();
        Value object(rapidjson::kObjectType);
        object.AddMember("QuestID", Value(quest.id.c_str(), a), a);
        object.AddMember("QuestDefinitionID", quest.definitionId, a);
        object.AddMember("QuestState", quest.state, a);
        Value participants(rapidjson::kArrayType);
        // Keeps the stored order, so the player who started a quest by request comes first. Each
        // entry carries that player's whole kingdom as it is now, not as it was on joining.
        for (const Participant& p : quest.participants) {
            Value entry(rapidjson::kObjectType);
            entry.AddMember("UserID", Value(p.userId.c_str(), a), a);
            entry.AddMember("IsOwner", p.isOwner, a);
            entry.AddMember("QuestProgress", p.progress, a);
            entry.AddMember("ProgressUpdated", p.progressUpdated, a);
            entry.AddMember("RewardCollected", p.rewardCollected, a);
            entry.AddMember("KingdomData", kingdomJson(p.userId, envelope), a);
            // PushBack() moves the entry and leaves it null, which is why a new one is made on
            // each pass.
            participants.PushBack(entry, a);
        }
        object.AddMember("Participants", participants, a);
        return object;
    };

    // Sign-in: finds the user by id or else by a social id, updates that record, or creates one
    // when no id was sent and nothing matched.
    if (path == "/v1/user") {
        const Value& data = modelMember(body, "UserData");
        if (!data.IsObject())
            return modelError(400);
        User incoming{modelString(data, "UserID"), modelString(data, "FacebookID"), modelString(data, "GameCenterID"),
                      modelString(data, "GoogleGamesID"), modelString(data, "Name"), {}};
        if (data.HasMember("Device"))
            incoming.deviceToken = modelString(data["Device"], "Token");
        User* user = findUser(incoming.id);
        // Runs only when the id found nobody, so an id wins over social ids. One matching social
        // id is enough, and the first such user in the list is taken. Empty ids are skipped, or
        // two users without a Facebook id would match each other.
        for (User& known : _users) {
            if (user)
                break;
            if ((!incoming.facebookId.empty() && known.facebookId == incoming.facebookId)
                || (!incoming.gameCenterId.empty() && known.gameCenterId == incoming.gameCenterId)
                || (!incoming.googleGamesId.empty() && known.googleGamesId == incoming.googleGamesId))
                user = &known;
        }
        // An id that was sent but leads to nobody, by itself or through the social ids, is an
        // error and does not create a user.
        if (!incoming.id.empty() && !user)
            return modelError(404);
        if (!user) {
            incoming.id = idWith('u', _nextId++);
            _users.push_back(incoming);
            // Taken after push_back(), which may move the whole vector.
            user = &_users.back();
        } else {
            // Only values that were sent overwrite stored ones, so signing in with just a
            // GameCenterID keeps the known FacebookID and name. The pairs are copies; the pointer
            // in each is what lets the write reach the user.
            for (auto [field, value] : {std::pair{&user->facebookId, incoming.facebookId},
                                        {&user->gameCenterId, incoming.gameCenterId},
                                        {&user->googleGamesId, incoming.googleGamesId}, {&user->name, incoming.name}})
                if (!value.empty())
                    *field = value;
            // Unlike the fields above, the token is replaced even by an empty one: a sign-in
            // without a device token clears it.
            user->deviceToken = incoming.deviceToken;
        }
        ModelEnvelope envelope(200);
        envelope.add("UserData", userJson(*user, envelope));
        return envelope.reply();
    }
    if (path == "/v1/kingdom") {
        if (!body.HasMember("KingdomData") || !body["KingdomData"].IsObject())
            return modelError(400);
        const std::string id = modelString(body["KingdomData"], "UserID");
        if (!findUser(id))
            return modelError(404);
        // Replaces the whole kingdom and merges nothing. It is kept as text because the parsed
        // body ends with this request.
        _kingdoms[id] = modelText(body["KingdomData"]);
        return modelError(200);
    }
    if (path == "/v1/users/friends/getkingdomdata") {
        ModelEnvelope envelope(200);
        Value list(rapidjson::kArrayType);
        // Friends with no stored kingdom are left out, so the list can be shorter than the
        // request; its order follows the request.
        for (const std::string& id : modelFriendIds(body))
            if (_kingdoms.count(id))
                list.PushBack(kingdomJson(id, envelope), envelope.allocator());
        envelope.add("LeaderboardData", std::move(list));
        return envelope.reply();
    }
    if (path == "/v1/user/getfrienddata") {
        ModelEnvelope envelope(200);
        Value list(rapidjson::kArrayType);
        if (body.HasMember("Friends") && body["Friends"].IsArray()) {
            for (const Value& entry : body["Friends"].GetArray()) {
                const std::string fb = modelString(entry, "FacebookID");
                const std::string gc = modelString(entry, "GameCenterID");
                const std::string gg = modelString(entry, "GoogleGamesID");
                // One entry adds a user at most once, even if several of its ids match, but two
                // entries naming the same user add that user twice.
                for (const User& user : _users)
                    if ((!fb.empty() && user.facebookId == fb) || (!gc.empty() && user.gameCenterId == gc)
                        || (!gg.empty() && user.googleGamesId == gg))
                        list.PushBack(userJson(user, envelope), envelope.allocator());
            }
        }
        // No match at all is reported as code 201 without a "Friends" member, not as an empty
        // list.
        if (list.Empty())
            return modelError(201);
        envelope.add("Friends", std::move(list));
        return envelope.reply();
    }
    if (path == "/v1/user/sendpresent") {
        const Value& present = modelMember(body, "Present");
        // The number is drawn before the users are checked, so a refused present still uses one:
        // if p7 is refused, the next id ends in 8.
        Present added{idWith('p', _nextId++), modelString(present, "SenderUserID"),
                      modelString(present, "TargetUserID"),
                      present.IsObject() && present.HasMember("AmbassadorReply") && present["AmbassadorReply"].IsTrue()};
        if (!findUser(added.sender) || !findUser(added.target))
            return modelError(404);
        _presents.push_back(added);
        return modelError(200);
    }
    if (path == "/v1/user/getpresents") {
        const std::string id = body.HasMember("UserData") ? modelString(body["UserData"], "UserID") : "";
        if (!findUser(id))
            return modelError(404);
        ModelEnvelope envelope(200);
        Value list(rapidjson::kArrayType);
        auto& a = envelope.allocator();
        // Both ways: what came for the player, and what the player sent and
        // the friend has not collected yet.
        for (const Present& present : _presents) {
            // Being listed does not remove a present; it stays until a DELETE names its id.
            if (present.target != id && present.sender != id)
                continue;
            Value entry(rapidjson::kObjectType);
            entry.AddMember("PresentID", Value(present.id.c_str(), a), a);
            entry.AddMember("SenderUserID", Value(present.sender.c_str(), a), a);
            entry.AddMember("TargetUserID", Value(present.target.c_str(), a), a);
            entry.AddMember("AmbassadorReply", present.ambassadorReply, a);
            list.PushBack(entry, a);
        }
        envelope.add("Presents", std::move(list));
        return envelope.reply();
    }

    // Royal quests.
    const std::string userId = modelString(body, "UserID");
    if (path == "/v1/quest/started-by-player") {
        ModelEnvelope envelope(200);
        // The newest quest the player owns that the player has not collected.
        for (auto it = _quests.rbegin(); it != _quests.rend(); ++it) {
            auto owner = std::find_if(it->participants.begin(), it->participants.end(),
                                      [&](const Participant& p) { return p.isOwner && p.userId == userId; });
            // A finished or abandoned quest is still returned until its owner collects. A
            // collected one is passed over and the search goes on to older quests; if none is
            // left, the reply is code 200 without "QuestData".
            if (owner != it->participants.end() && !owner->rewardCollected) {
                envelope.add("QuestData", questJson(*it, envelope));
                break;
            }
        }
        return envelope.reply();
    }
    if (path == "/v1/quest/started-by-friends") {
        const std::vector<std::string> ids = modelFriendIds(body);
        ModelEnvelope envelope(200);
        Value list(rapidjson::kArrayType);
        // Every quest a friend started, ended ones too: a friend who helped
        // collects the reward of a finished quest from this list, and hears
        // of its end from it.
        for (const Quest& quest : _quests) {
            // The first participant counts as the one who started the quest, which holds because
            // joining only appends. The emptiness test must come first, since front() needs an
            // element.
            if (!quest.participants.empty()
                && std::find(ids.begin(), ids.end(), quest.participants.front().userId) != ids.end())
                list.PushBack(questJson(quest, envelope), envelope.allocator());
        }
        envelope.add("QuestsData", std::move(list));
        return envelope.reply();
    }
    // The quest requests below need a known user. The two list requests above do not ask for one.
    if (!findUser(userId))
        return modelError(404);
    if (path == "/v1/quest/start") {
        const int definition = modelInt(body, "QuestDefinitionID", -1);
        // A missing or non-integer definition reads as -1 and is refused here, while 0 is
        // accepted.
        if (definition < 0)
            return modelError(400);
        // Starts in state 1 with the user as owner and sole participant, at progress 0. Nothing
        // stops a user from having several running quests.
        Quest quest{idWith('q', _nextId++), definition, 1, {{userId, true, 0, false, false}}};
        _quests.push_back(quest);
        ModelEnvelope envelope(200);
        envelope.addText("QuestID", quest.id);
        envelope.add("QuestData", questJson(quest, envelope));
        return envelope.reply();
    }
    // This pointer and the participant iterator below stay valid because nothing after this point
    // adds to _quests.
    Quest* quest = findQuest(modelString(body, "QuestID"));
    if (!quest)
        return modelError(404);
    auto participant = std::find_if(quest->participants.begin(), quest->participants.end(),
                                    [&](const Participant& p) { return p.userId == userId; });
    const bool inQuest = participant != quest->participants.end();
    if (path == "/v1/quest/join") {
        // Joining again answers as the first time did and adds no second entry. It comes before
        // the state and size checks, so a member gets this answer even when the quest is full or
        // over.
        if (inQuest) {
            ModelEnvelope envelope(200);
            envelope.addText("QuestID", quest->id);
            envelope.add("QuestData", questJson(*quest, envelope));
            return envelope.reply();
        }
        // The limit counts the owner: with kMaxParticipants at 5, four others can join.
        if (quest->state != 1 || static_cast<int>(quest->participants.size()) >= kMaxParticipants)
            return modelError(403);
        // This may move the participants and leave the iterator above invalid, so the rest of this
        // branch uses only the quest.
        quest->participants.push_back({userId, false, 0, false, false});
        ModelEnvelope envelope(200);
        envelope.addText("QuestID", quest->id);
        envelope.add("QuestData", questJson(*quest, envelope));
        return envelope.reply();
    }
    // The requests below use the participant iterator, so it must point to a real entry.
    if (!inQuest)
        return modelError(403);
    if (path == "/v1/quest/update-progress") {
        const int progress = modelInt(body, "QuestProgress", -1);
        if (progress < 0)
            return modelError(400);
        // Progress never goes down: a late report of 40 after 70 leaves 70. Once the quest has
        // ended, a report is answered with 200 but changes nothing.
        if (quest->state == 1) {
            participant->progress = std::max(participant->progress, progress);
            participant->progressUpdated = true;
        }
        return modelError(200);
    }
    // Finish, abandon and collect may be sent again (a queue resends what it
    // heard no answer to): each answers 200 however often it comes.
    if (path == "/v1/quest/finish") {
        // Any participant may finish, not just the owner. Only a running quest changes, so an
        // abandoned one stays at 3.
        if (quest->state == 1)
            quest->state = 2;
        return modelError(200);
    }
    if (path == "/v1/quest/abandon") {
        if (!participant->isOwner)
            return modelError(403);
        // A quest that is already finished stays at 2, so whichever ending comes first is the one
        // that lasts.
        if (quest->state == 1)
            quest->state = 3;
        return modelError(200);
    }
    if (path == "/v1/quest/collect-reward") {
        // Only a running quest is refused; a finished and an abandoned one can both be collected.
        if (quest->state == 1)
            return modelError(403);
        // Marked for this participant alone, so the others can still collect from the same quest.
        participant->rewardCollected = true;
        return modelError(200);
    }
    // An unknown path gets this far only from a participant of a known quest; others are turned
    // away by the earlier checks.
    return modelError(404);
}

} // namespace testsupport
