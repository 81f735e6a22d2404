#pragma once
// The game's client for its own game server: one operation per "/v1" endpoint,
// each sending a JSON body with the two fixed header lines over verified
// HTTPS and handing the parsed reply to its callback on the main thread. It
// also holds whether the server accepted the player in this process and runs
// the authentication exchange. No cache, queue, throttle or retry: those are
// ServerDataManager's.
//
// Every request answers exactly once: with the reply, or with null when no
// usable reply came (transport failure, status 500 or above, a body that is no
// envelope) and at once when the request is not sent at all (switched off, no
// server configured, an id that cannot be sent).
#include <functional>
#include <string>
#include <vector>

class ServerResponseData;
class ServerUserKingdomData;
class ServerPresentData;

class ServerManager {
public:
    using Completion = std::function<void(const ServerResponseData*)>;

    // Request methods as the engine numbers them.
    static constexpr int kMethodGet = 0;
    static constexpr int kMethodPost = 1;
    static constexpr int kMethodDelete = 3;

    static ServerManager* getInstance();
    // Also ends the shared HTTP client, so requests in flight never answer.
    static void destroy();
    static bool exists();

    bool isAuthenticated() const { return mAuthenticated; }
    const std::vector<std::string>& getHeaders() const { return mHeaders; }

    // path is under "/v1/"; the origin comes from the settings.
    void sendHttpRequest(const std::string& path, const std::string& body, int method, Completion done);

    void queryCreateUserOrGetExisting(const std::string& facebookId, const std::string& gameCenterId,
                                      const std::string& googleGamesId, const std::string& name,
                                      const std::string& deviceToken, Completion done);
    void queryUpdateUserData(const std::string& userId, const std::string& facebookId, const std::string& gameCenterId,
                             const std::string& googleGamesId, const std::string& name, const std::string& deviceToken,
                             Completion done);
    void queryUpdateKingdomData(const ServerUserKingdomData& kingdom, Completion done);
    void queryGetFriendsKingdomData(const std::vector<std::string>& friendUserIds, Completion done);
    void querySendPresent(const std::string& senderUserId, const std::string& targetUserId, bool ambassadorReply,
                          Completion done);
    void queryGetPresents(const std::string& userId, Completion done);
    void queryDeletePresent(const ServerPresentData& present, Completion done);
    void queryGetFriendsIds(const std::vector<std::string>& facebookIds, const std::vector<std::string>& gameCenterIds,
                            const std::vector<std::string>& googleGamesIds, Completion done);
    void queryQuestsStartedByPlayer(const std::string& userId, Completion done);
    void queryQuestsStartedByFriends(const std::vector<std::string>& friendUserIds, Completion done);
    void queryStartQuest(const std::string& userId, int questDefinitionId, Completion done);
    void queryUpdateQuestProgress(const std::string& userId, const std::string& questId, int progress, Completion done);
    void queryAbandonQuest(const std::string& userId, const std::string& questId, Completion done);
    void queryJoinQuest(const std::string& userId, const std::string& questId, Completion done);
    void queryFinishQuest(const std::string& userId, const std::string& questId, Completion done);
    void queryCollectQuestReward(const std::string& userId, const std::string& questId, Completion done);
    void queryPing(Completion done);

    // Authentication: the player is known by the ids of the social
    // frameworks; the server answers with the player's server user id.
    void onSocialFrameworkStatusChanged(std::function<void(bool)> done);
    void authenticate(std::function<void(bool)> done);
    void deauthenticate();
    bool isAuthenticating() const { return mAuthenticating; }

    // "%XX" for every byte but letters, digits and "-._~", so that an id can
    // never reach another path.
    static std::string encodePathSegment(const std::string& text);
    // Both switches of the royal-quest requests.
    static bool areQuestRequestsEnabled();

private:
    ServerManager();
    ~ServerManager() = default;

    struct Identity {
        std::string facebookId, gameCenterId, googleGamesId, name, token;
    };
    Identity gatherIdentity() const;
    void onAuthenticationReply(const ServerResponseData* reply, const std::string& facebookId,
                               std::function<void(bool)> done);
    void sendQuestRequest(const char* path, const std::string& userId, const std::string& questId, int progress,
                          int definitionId, Completion done);

    std::vector<std::string> mHeaders;
    bool mAuthenticated = false;
    bool mAuthenticating = false;
    bool mStatusChangePending = false;
    std::function<void(bool)> mPendingStatusCallback;
};
