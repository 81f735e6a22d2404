#pragma once
// Our stand-in for the phone's game service, as far as players go: who the
// local player is, whether and how the player signs in, the player's friends,
// leaderboard scores and the service's own view. (Achievement reports are the
// achievements simulation's.) Deterministic, able to fail on request, and
// recording every call in calls(); answers come through SimulatedAnswers.
//
// Sign-in follows the phone's handler protocol: the game attaches one
// authentication handler, which the service calls (later) with a sign-in view
// to present, or with none and the player authenticated or not. Presenting the
// view lets the player answer: accepted authenticates and calls the handler
// again, declined calls it again unauthenticated.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Host/SimulatedAnswers.h"

namespace host {

class GameCenterPlayers {
public:
    enum class SignIn {
        authenticated, // the player is signed in on the device
        asksAccepted,  // a sign-in view comes; the player signs in
        asksDeclined,  // a sign-in view comes; the player refuses
        unavailable,   // no service (no account, restricted): no view
    };
    // The handler's arguments: whether a sign-in view is offered, and the error
    // text when there is neither a view nor an authenticated player.
    using AuthenticateHandler = std::function<void(bool signInViewOffered, const std::string& error)>;

    static GameCenterPlayers& shared();

    // ---- set by tests (or play)
    void setSignIn(SignIn signIn) { _signIn = signIn; }
    void setPlayer(std::string id, std::string alias)
    {
        _playerId = std::move(id);
        _alias = std::move(alias);
    }
    void setFriends(std::vector<std::string> ids) { _friends = std::move(ids); }
    void setFriendsLoadFails(bool fails) { _friendsLoadFails = fails; }
    void setDefaultLeaderboard(std::string id) { _defaultLeaderboard = std::move(id); }
    void setScoreReportFails(bool fails) { _scoreReportFails = fails; }
    SimulatedAnswers& answers() { return _answers; }

    // ---- the service's side
    // Keeps the handler and calls it with the current state (later).
    void setAuthenticateHandler(AuthenticateHandler handler);
    // The game is gone: the service calls nobody any more.
    void dropAuthenticateHandler() { _handler = nullptr; }
    bool isAuthenticated() const { return _authenticated; }
    const std::string& playerId() const { return _playerId; }
    const std::string& alias() const { return _alias; }
    // The game presents the view it was offered: the player answers.
    void presentSignInView();
    void loadFriends(std::function<void(bool ok, const std::vector<std::string>& ids)> answer);
    void reportScore(const std::string& leaderboard, int64_t value, std::function<void(bool ok)> answer);
    void loadDefaultLeaderboardIdentifier(std::function<void(bool ok, const std::string& id)> answer);
    // The service's own view (state -1 default, 1 achievements); dismissed at once.
    void presentServiceView(int state);

    // ---- what tests read
    const std::vector<std::string>& calls() const { return _calls; }
    // The last score accepted per leaderboard.
    const std::map<std::string, int64_t>& scores() const { return _scores; }
    void reset();

private:
    void callHandler();
    void record(std::string line) { _calls.push_back(std::move(line)); }

    SignIn _signIn = SignIn::authenticated;
    std::string _playerId = "G:1000000001";
    std::string _alias = "Player";
    std::vector<std::string> _friends;
    bool _friendsLoadFails = false;
    std::string _defaultLeaderboard = "experience";
    bool _scoreReportFails = false;
    bool _authenticated = false;
    bool _declined = false;
    AuthenticateHandler _handler;
    std::map<std::string, int64_t> _scores;
    std::vector<std::string> _calls;
    SimulatedAnswers _answers;
};

} // namespace host
