#pragma once
// A stateful model of the game server's "/v1" API, for the tests and for the
// test server program: users found by any of their social ids, kingdoms,
// presents, royal quests and the server clock. It turns one request into one
// reply; LocalServer carries it over TLS on the loopback address.
//
// Faults stand in for a server having a bad day: a fault set on a path
// answers that path's next requests (all of them while `times` is -1).
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "network/LocalServer.h"

namespace testsupport {

class GameServerModel {
public:
    enum class Fault {
        None,
        Status500, // HTTP 500 with a well-formed {"code": 200} envelope
        Status404, // HTTP 404, {"code": 404}
        NotObject, // HTTP 200, a JSON array
        NotJson, // HTTP 200, plain text
        MissingId, // the normal reply without "QuestID" / "UserID"
        HugeProgress, // every participant's progress near INT32_MAX
        TooManyParticipants, // quests with seven participants
        Slow, // the normal reply after `slowDelay`
        Silent, // never answered
        Held, // done at once, answered only after the server's release()
        Nested, // HTTP 200, 200,000 opening brackets
        Endless, // HTTP 200, a body that never ends
        RedirectAway, // HTTP 302 to another server, which would answer well
    };

    struct Participant {
        std::string userId;
        bool isOwner = false;
        int progress = 0;
        bool progressUpdated = false;
        bool rewardCollected = false;
    };
    struct Quest {
        std::string id;
        int definitionId = -1;
        int state = 1; // 1 running, 2 finished, 3 abandoned
        std::vector<Participant> participants;
    };
    struct User {
        std::string id, facebookId, gameCenterId, googleGamesId, name, deviceToken;
    };
    struct Present {
        std::string id, sender, target;
        bool ambassadorReply = false;
    };

    static constexpr int kMaxParticipants = 5;

    CannedReply handle(const ReceivedRequest& request);

    void setFault(const std::string& path, Fault fault, int times = -1);
    // Where RedirectAway sends a request: an origin of another server.
    std::string redirectTarget;
    std::chrono::milliseconds slowDelay{600}; // well inside the clients' read timeout, on a busy machine too

    // The server clock in seconds since 1970; a test moves it (clock jumps).
    void setClock(uint64_t seconds);
    uint64_t clock() const;

    // Seeds and readers for tests.
    std::string addUser(const User& user); // the new id
    void setKingdomJson(const std::string& userId, const std::string& json);
    std::vector<Quest> quests() const;
    std::vector<User> users() const;
    std::vector<Present> presents() const;
    std::string addPresent(Present present); // the new id
    std::string addQuest(Quest quest);       // the new id when the quest has none
    // A friend's device joins a quest and reports its board, as the server
    // records it; false when the quest is unknown or full.
    bool addParticipant(const std::string& questId, const Participant& participant);
    std::string lastDeviceToken(const std::string& userId) const;

private:
    CannedReply answer(const ReceivedRequest& request);
    Fault takeFault(const std::string& path);

    mutable std::mutex _mutex;
    std::map<std::string, std::pair<Fault, int>> _faults;
    uint64_t _clock = 1800000000;
    int _nextId = 1;
    std::vector<User> _users;
    std::map<std::string, std::string> _kingdoms; // user id -> KingdomData JSON
    std::vector<Present> _presents;
    std::vector<Quest> _quests;
};

} // namespace testsupport
