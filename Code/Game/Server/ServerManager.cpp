/*
 * Turns game calls into JSON requests to the game server and keeps track of whether the player is
 * logged in there. The query methods build a body with the helpers below and pass it to
 * sendHttpRequest, which gives the completion either a parsed reply or null. Royal-quest queries
 * pass a further switch first. Login starts from a change in the social networks: the ids and name
 * are gathered, sent as a user record, and the user id in the reply is stored in
 * ServerDataManager. Two flags, authenticated and authenticating, decide whether a later change
 * updates the user, waits or starts a login.
 */
#include "Server/ServerManager.h"

#include "Ads/Tracking.h"

#include <utility>

#include <rapidjson/document.h>

#include "App/AppVersion.h"
#include "Data/DefinitionsManager.h"
#include "Helpers/JsonHelpers.h"
#include "Notifications/SystemNotificationsManager.h"
#include "Server/ServerDataManager.h"
#include "Server/ServerPresentData.h"
#include "Server/ServerQuestProgressData.h"
#include "Server/ServerResponseData.h"
#include "Server/ServerSettings.h"
#include "Server/ServerUserData.h"
#include "Server/ServerUserKingdomData.h"
#include "Settings/Settings.h"
#include "Social/FacebookManager.h"
#include "Social/GameCenterManager.h"
#include "Social/SocialManager.h"
#include "kiln/base/Log.h"
#include "kiln/network/HttpClient.h"
#include "kiln/network/HttpRequest.h"
#include "kiln/network/HttpResponse.h"

namespace {

ServerManager* sServerManager = nullptr;

bool serverManagerFeaturesOn()
{
    // Until the definitions are loaded there is no switch to read, and requests count as allowed.
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    return !definitions || definitions->serverFeaturesEnabled;
}

// One JSON object built by fill, as the pretty text every body is sent as.
template <typename Fill>
std::string serverRequestBody(Fill fill)
{
    // The document owns the memory of what fill adds, so the text has to be made before it goes
    // out of scope here.
    rapidjson::Document document;
    document.SetObject();
    fill(static_cast<rapidjson::Value&>(document), document.GetAllocator());
    return jsonToString(document, nullptr, true);
}

// {"key": the record}.
template <typename Record>
std::string serverWrappedBody(const char* key, const Record& record)
{
    return serverRequestBody([&](rapidjson::Value& root, auto& allocator) {
        rapidjson::Value object(rapidjson::kObjectType);
        record.writeToJSON(object, allocator);
        // StringRef keeps only the pointer, so key must outlive the document; the callers pass
        // literals. AddMember moves object into root and leaves it null.
        root.AddMember(rapidjson::StringRef(key), object, allocator);
    });
}

// A royal-quest request while either switch is off answers at once, unsent.
bool refuseQuestRequest(const ServerManager::Completion& done)
{
    if (ServerManager::areQuestRequestsEnabled())
        return false;
    if (done)
        done(nullptr);
    // True means done has already been called, so the caller must return without sending or
    // answering again.
    return true;
}

// Builds an array of one-member objects, not of bare strings: the ids "a" and "b" become
// [{"UserID":"a"},{"UserID":"b"}], and no ids give []. The allocator must be that of the document
// the list is added to.
rapidjson::Value serverUserIdList(const std::vector<std::string>& ids, rapidjson::Document::AllocatorType& allocator)
{
    rapidjson::Value list(rapidjson::kArrayType);
    for (const std::string& id : ids) {
        rapidjson::Value entry(rapidjson::kObjectType);
        // The id is copied into the allocator, so the list does not depend on the caller's
        // strings.
        entry.AddMember("UserID", rapidjson::Value(id.c_str(), allocator), allocator);
        list.PushBack(entry, allocator);
    }
    return list;
}

} // namespace

ServerManager* ServerManager::getInstance()
{
    if (!sServerManager)
        sServerManager = new ServerManager();
    return sServerManager;
}

void ServerManager::destroy()
{
    if (!sServerManager)
        return;
    // The pointer is cleared before the delete runs, so exists() is already false while the
    // destructor works. The HTTP client goes with the manager, as the requests here are sent
    // through it.
    delete std::exchange(sServerManager, nullptr);
    kiln::network::HttpClient::destroyInstance();
}

bool ServerManager::exists()
{
    return sServerManager != nullptr;
}

// The version and platform headers are built once here and go out with every request, each as a
// single "name:value" string.
ServerManager::ServerManager()
    : mHeaders{"mw2version:" + AppVersion::GetVersionDescription(), "mw2platform:" + AppVersion::GetPlatformName()}
{
}

// Quest requests need both the royal-quest switch and the general server switch; with no
// definitions loaded they are allowed.
bool ServerManager::areQuestRequestsEnabled()
{
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    return !definitions || (definitions->royalQuestsEnabled && definitions->serverFeaturesEnabled);
}

// Percent-encodes every byte outside the unreserved URL characters, so that an id stays one
// segment of the path. For example "a/b" becomes "a%2Fb": the slash is 0x2F, whose high half gives
// '2' and low half 15 gives 'F'.
std::string ServerManager::encodePathSegment(const std::string& text)
{
    static const char* kHex = "0123456789ABCDEF";
    std::string encoded;
    // The bytes are taken as unsigned because a negative char would index kHex out of range; a
    // UTF-8 byte such as 0xC3 comes out as %C3.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '_' || c == '~') {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 15];
        }
    }
    return encoded;
}

// The single way out for every query. done gets null when nothing was sent or no usable answer
// came, otherwise the parsed reply, which may still report an error in its code. A refused request
// calls done before this function returns, so callers must have their state ready before calling.
void ServerManager::sendHttpRequest(const std::string& path, const std::string& body, int method, Completion done)
{
    // A request not sent answers at once, so that no caller waits for ever.
    auto unanswered = [&done] {
        if (done)
            done(nullptr);
    };
    if (!serverManagerFeaturesOn())
        return unanswered();
    const ServerSettings& settings = ServerSettings::current();
    if (!settings.hasSecureOrigin()) {
        // The address itself stays out of the log.
        kiln::log("ServerManager::sendHttpRequest '%s' not sent: the game server's address is not an https origin",
                  path.c_str());
        return unanswered();
    }

    auto* request = new kiln::network::HttpRequest();
    // The cast maps nothing: the kMethod constants must have the same numeric values as
    // HttpRequest::Type.
    request->setRequestType(static_cast<kiln::network::HttpRequest::Type>(method));
    // Nothing is put between the two parts, so each path brings its own leading slash.
    request->setUrl(settings.serverUrl + path);
    request->setRequestData(body.data(), body.size());
    request->setHeaders(mHeaders);
    request->setCaFile(settings.caFile);
    request->setTimeout(settings.readTimeoutSeconds);
    request->setConnectTimeout(settings.connectTimeoutSeconds);
    // path and done are captured by value because the response arrives after this function has
    // returned.
    request->setResponseCallback([path, done](kiln::network::HttpClient*, kiln::network::HttpResponse* response) {
        const std::vector<char>& bytes = response->getResponseData();
        // The reply lives only as long as this callback; a completion that needs its data later
        // must copy it.
        ServerResponseData reply(std::string(bytes.begin(), bytes.end()));
        const int64_t status = response->getResponseCode();
        // A server error counts as no answer, whatever its body says. A status below 500 is passed
        // on, so a 404 whose body gives a code other than -1 reaches done as a reply, and callers
        // have to check the code themselves.
        if (status >= 500 || reply.code == -1) {
            kiln::log("ServerManager::sendHttpRequest '%s' request returned with HttpCode: %ld.", path.c_str(),
                      static_cast<long>(status));
            if (done)
                done(nullptr);
            return;
        }
        if (done)
            done(&reply);
    });
    kiln::network::HttpClient::getInstance()->send(request);
    // Gives up this function's own hold on the request once the client has been handed it; it must
    // not be used after this.
    request->release();
}

void ServerManager::queryCreateUserOrGetExisting(const std::string& facebookId, const std::string& gameCenterId,
                                                 const std::string& googleGamesId, const std::string& name,
                                                 const std::string& deviceToken, Completion done)
{
    // Creating and updating share one endpoint and one record; the empty user id is what sets this
    // call apart.
    queryUpdateUserData("", facebookId, gameCenterId, googleGamesId, name, deviceToken, std::move(done));
}

void ServerManager::queryUpdateUserData(const std::string& userId, const std::string& facebookId,
                                        const std::string& gameCenterId, const std::string& googleGamesId,
                                        const std::string& name, const std::string& deviceToken, Completion done)
{
    const ServerUserData user(userId, facebookId, gameCenterId, googleGamesId, name, deviceToken, true);
    sendHttpRequest("/v1/user", serverWrappedBody("UserData", user),
                    kMethodPost, std::move(done));
}

void ServerManager::queryUpdateKingdomData(const ServerUserKingdomData& kingdom, Completion done)
{
    sendHttpRequest("/v1/kingdom", serverWrappedBody("KingdomData", kingdom),
                    kMethodPost, std::move(done));
}

void ServerManager::queryGetFriendsKingdomData(const std::vector<std::string>& friendUserIds, Completion done)
{
    sendHttpRequest("/v1/users/friends/getkingdomdata", serverRequestBody([&](rapidjson::Value& root, auto& allocator) {
                        root.AddMember("Friends", serverUserIdList(friendUserIds, allocator), allocator);
                    }),
                    kMethodPost, std::move(done));
}

void ServerManager::querySendPresent(const std::string& senderUserId, const std::string& targetUserId,
                                     bool ambassadorReply, Completion done)
{
    // A present needs both ends. With either id missing, done is answered with null at once and no
    // request is made.
    if (senderUserId.empty() || targetUserId.empty()) {
        // Into the crash reporter's log, where a present that never went out
        // is looked for.
        TrackingManager::getInstance().Log(
            "[%s line %d] ServerManager::querySendPresent senderUserId or targetUserId is empty string",
            "ServerManager.cpp", __LINE__);
        if (done)
            done(nullptr);
        return;
    }
    const ServerPresentData present(senderUserId, targetUserId, ambassadorReply);
    sendHttpRequest("/v1/user/sendpresent", serverWrappedBody("Present", present),
                    kMethodPost, std::move(done));
}

void ServerManager::queryGetPresents(const std::string& userId, Completion done)
{
    const ServerUserData user(userId, "", "", "", "", "", true);
    sendHttpRequest("/v1/user/getpresents", serverWrappedBody("UserData", user),
                    kMethodPost, std::move(done));
}

void ServerManager::queryDeletePresent(const ServerPresentData& present, Completion done)
{
    // An empty id would delete the collection itself.
    if (present.PresentID.empty()) {
        kiln::log("ServerManager::queryDeletePresent a present without an id is not sent");
        if (done)
            done(nullptr);
        return;
    }
    // The id travels in the path and the body is empty. Encoding keeps a slash or question mark in
    // the id from changing which address is deleted.
    sendHttpRequest("/v1/user/present/" + encodePathSegment(present.PresentID), "", kMethodDelete, std::move(done));
}

void ServerManager::queryGetFriendsIds(const std::vector<std::string>& facebookIds,
                                       const std::vector<std::string>& gameCenterIds,
                                       const std::vector<std::string>& googleGamesIds, Completion done)
{
    // One record per id, each with just one network's id filled in: two Facebook ids and one Game
    // Center id give three records. A friend known on two networks therefore appears twice.
    std::vector<ServerUserData> friends;
    for (const std::string& id : facebookIds)
        friends.emplace_back("", id, "", "", "", "", false);
    for (const std::string& id : gameCenterIds)
        friends.emplace_back("", "", id, "", "", "", false);
    for (const std::string& id : googleGamesIds)
        friends.emplace_back("", "", "", id, "", "", false);
    sendHttpRequest("/v1/user/getfrienddata", serverRequestBody([&](rapidjson::Value& root, auto& allocator) {
                        ServerUserData::writeFriendsToJSON(friends, root, allocator);
                    }),
                    kMethodPost, std::move(done));
}

void ServerManager::queryQuestsStartedByPlayer(const std::string& userId, Completion done)
{
    if (refuseQuestRequest(done))
        return;
    const ServerUserData user(userId, "", "", "", "", "", true);
    // Here the user's fields are the root object itself, not wrapped in "UserData" as in
    // queryGetPresents.
    sendHttpRequest("/v1/quest/started-by-player",
                    serverRequestBody([&](rapidjson::Value& root, auto& allocator) { user.writeToJSON(root, allocator); }),
                    kMethodPost, std::move(done));
}

void ServerManager::queryQuestsStartedByFriends(const std::vector<std::string>& friendUserIds, Completion done)
{
    if (refuseQuestRequest(done))
        return;
    sendHttpRequest("/v1/quest/started-by-friends", serverRequestBody([&](rapidjson::Value& root, auto& allocator) {
                        root.AddMember("Friends", serverUserIdList(friendUserIds, allocator), allocator);
                    }),
                    kMethodPost, std::move(done));
}

// Shared by the quest actions, which differ only in path and in the fields they fill. Callers pass
// -1 for a progress or definition id that does not apply to their action.
void ServerManager::sendQuestRequest(const char* path, const std::string& userId, const std::string& questId,
                                     int progress, int definitionId, Completion done)
{
    if (refuseQuestRequest(done))
        return;
    const ServerQuestProgressData record(userId, questId, progress, definitionId);
    sendHttpRequest(path,
                    serverRequestBody([&](rapidjson::Value& root, auto& allocator) { record.writeToJSON(root, allocator); }),
                    kMethodPost, std::move(done));
}

void ServerManager::queryStartQuest(const std::string& userId, int questDefinitionId, Completion done)
{
    // A quest being started has no id yet, so it is named by its definition id and the quest id
    // stays empty.
    sendQuestRequest("/v1/quest/start", userId, "", -1, questDefinitionId, std::move(done));
}

void ServerManager::queryUpdateQuestProgress(const std::string& userId, const std::string& questId, int progress,
                                             Completion done)
{
    sendQuestRequest("/v1/quest/update-progress", userId, questId, progress, -1, std::move(done));
}

void ServerManager::queryAbandonQuest(const std::string& userId, const std::string& questId, Completion done)
{
    sendQuestRequest("/v1/quest/abandon", userId, questId, -1, -1, std::move(done));
}

void ServerManager::queryJoinQuest(const std::string& userId, const std::string& questId, Completion done)
{
    sendQuestRequest("/v1/quest/join", userId, questId, -1, -1, std::move(done));
}

void ServerManager::queryFinishQuest(const std::string& userId, const std::string& questId, Completion done)
{
    sendQuestRequest("/v1/quest/finish", userId, questId, -1, -1, std::move(done));
}

void ServerManager::queryCollectQuestReward(const std::string& userId, const std::string& questId, Completion done)
{
    sendQuestRequest("/v1/quest/collect-reward", userId, questId, -1, -1, std::move(done));
}

void ServerManager::queryPing(Completion done)
{
    // A ping skips the quest switch, but still needs server features on and an https address, or
    // it is answered with null.
    sendHttpRequest("/v1/ping", "", kMethodGet, std::move(done));
}

// ---- Authentication

ServerManager::Identity ServerManager::gatherIdentity() const
{
    // Fields start out empty and are filled only from networks that are available and have their
    // data ready, so an empty id means that network has nothing to offer now.
    Identity identity;
    if (SocialManager::isGameCenterAvailable() && SocialManager::isGameCenterDataReady()) {
        identity.gameCenterId = GameCenterManager::getInstance()->getPlayerId();
        identity.name = GameCenterManager::getInstance()->getPlayerAlias();
    }
    FacebookManager* facebook = FacebookManager::getInstance();
    if (SocialManager::isFacebookAvailable() && facebook->isLoggedIn() && facebook->isFacebookDataReady()
        && !facebook->getUserId().empty()) {
        // Facebook is read after Game Center on purpose of order: with both ready, both ids are
        // kept but the Facebook name replaces the Game Center alias.
        identity.facebookId = facebook->getUserId();
        identity.name = facebook->getUserName();
    }
    // No Play Games here: its id keeps its place in every record, empty.
    const Settings* settings = Settings::getInstance();
    // The device token is left empty when notifications are off or missing, or when meCoppaMode is
    // 2. Missing settings do not hold it back.
    SystemNotificationsManager* notifications = SystemNotificationsManager::getInstance();
    if ((!settings || settings->meCoppaMode != 2) && notifications && SystemNotificationsManager::IsEnabled())
        identity.token = notifications->getDeviceToken();
    // Gathering also overwrites the stored user name, even with an empty one when no network is
    // ready.
    ServerDataManager::getInstance()->setUserName(identity.name);
    return identity;
}

// Call this on any login or logout in a social network. When authenticated it updates the user
// record or ends the session; during a login it parks the change; otherwise it starts a login.
void ServerManager::onSocialFrameworkStatusChanged(std::function<void(bool)> done)
{
    if (mAuthenticated) {
        // The session lasts while at least one network is logged in. Losing one of two leads to an
        // update below, losing the last one to deauthentication.
        if (!SocialManager::isAnySocialFrameworkLoggedIn()) {
            deauthenticate();
            if (done)
                done(false);
            return;
        }
        const std::string userId = ServerDataManager::getInstance()->getUserID();
        const Identity identity = gatherIdentity();
        queryUpdateUserData(userId, identity.facebookId, identity.gameCenterId, identity.googleGamesId, identity.name,
                            identity.token, [done](const ServerResponseData* reply) {
                                const bool success = reply && reply->code == 200;
                                // The reply may come after the data manager was destroyed, hence
                                // the check before using it. A failed update reports false but
                                // leaves the player authenticated.
                                if (success && ServerDataManager::exists())
                                    ServerDataManager::getInstance()->cacheBasicData(true);
                                if (done)
                                    done(success);
                            });
        return;
    }
    if (mAuthenticating) {
        // Only the latest change waiting for the login is answered.
        mPendingStatusCallback = std::move(done);
        // A separate flag is needed because the parked callback may itself be empty, and the
        // change must still be replayed.
        mStatusChangePending = true;
        return;
    }
    authenticate(std::move(done));
}

void ServerManager::authenticate(std::function<void(bool)> done)
{
    if (mAuthenticated || mAuthenticating)
        return;
    const Identity identity = gatherIdentity();
    const bool noSocialId = identity.facebookId.empty() && identity.gameCenterId.empty() && identity.googleGamesId.empty();
    // A name is required in every case. An id from a network is required too, unless a user id is
    // already stored.
    if ((noSocialId && ServerDataManager::getInstance()->getUserID().empty()) || identity.name.empty()) {
        if (done)
            done(false);
        return;
    }
    // Must be set before the query: a request that is refused runs onAuthenticationReply before
    // the call returns, and setting the flag afterwards would leave it true with no login under
    // way.
    mAuthenticating = true;
    queryCreateUserOrGetExisting(identity.facebookId, identity.gameCenterId, identity.googleGamesId, identity.name,
                                 identity.token,
                                 [this, facebookId = identity.facebookId, done](const ServerResponseData* reply) {
                                     onAuthenticationReply(reply, facebookId, done);
                                 });
}

void ServerManager::onAuthenticationReply(const ServerResponseData* reply, const std::string& facebookId,
                                          std::function<void(bool)> done)
{
    ServerDataManager* data = ServerDataManager::getInstance();
    // A 200 that names no user cannot be logged in with.
    if (reply && reply->code == 200 && reply->UserData && !reply->UserData->UserID.empty()) {
        kiln::log("ServerManager::authenticate SUCCESSFULLY AUTHENTICATED!");
        mAuthenticated = true;
        // The user id is stored before cacheBasicData runs, so that the refresh starts with the
        // new user in place.
        data->setUserID(reply->UserData->UserID);
        AttributionManager::getInstance().Login(reply->UserData->UserID, facebookId);
        data->cacheBasicData(true);
    } else {
        kiln::log("ServerManager::authenticate FAILED TO AUTHENTICATE (queryCreateUserOrGetExisting ERROR)");
        // A failed login also drops any user id stored earlier, so the next attempt needs an id
        // from a network.
        data->setUserID("");
    }
    // Cleared before done is called, so that a callback which looks at the login state or reports
    // another change finds the login finished.
    mAuthenticating = false;
    if (done)
        done(mAuthenticated);
    if (mStatusChangePending && mAuthenticated) {
        // The flag is lowered before the replay, which now takes the authenticated path. If
        // Facebook came up during a Game Center login, the replay gathers both ids and sends them
        // as an update.
        mStatusChangePending = false;
        onSocialFrameworkStatusChanged(mPendingStatusCallback);
    }
}

// Purely local: the flag and the stored user id are reset and no request is sent. Does nothing
// when not authenticated.
void ServerManager::deauthenticate()
{
    if (!mAuthenticated)
        return;
    mAuthenticated = false;
    ServerDataManager::getInstance()->setUserID("");
    kiln::log("ServerManager::deauthenticate SUCCESSFULLY DEAUTHENTICATED");
}
